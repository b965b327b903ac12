#pragma once
/// @file
/// The message of the file error an action throws, for tests that compare error texts.
#include "core/Error.h"

#include <functional>
#include <string>

namespace TestSupport
{

/// The message of the `FileError` that `action` throws, or "no error".
inline std::string ErrorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Nerovane::FileError& error)
    {
        return error.message;
    }
    return "no error";
}

} // namespace TestSupport
