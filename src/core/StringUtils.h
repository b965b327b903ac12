/// @file
/// String helpers of the engine's two string types: narrow strings (bytes in
/// the current ANSI code page) and wide strings (UTF-16 units).
#pragma once

#include <string>

namespace Nerovane
{

/// Full path of the running executable in drive form, cut before its last "\".
std::string GetExecutableDirectory();

} // namespace Nerovane
