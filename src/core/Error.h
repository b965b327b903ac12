/// @file
/// The program's exceptions: every failure an operation reports upward
/// travels as one of these, carrying one user-readable message.
#pragma once

#include <string>

namespace Nerovane
{

class Error
{
public:
    explicit Error(std::string text) : message(std::move(text)) {}
    Error(const Error&) = default;
    Error& operator=(const Error&) = default;
    virtual ~Error() = default;

    std::string message;
};

/// File access and file-format failures (opening, reading, magic and version checks, XML syntax).
class FileError : public Error
{
public:
    using Error::Error;
};

/// Thrown only by MessageManager::LogFatalError, after the fatal line is logged.
class FatalError : public Error
{
public:
    using Error::Error;
};

} // namespace Nerovane
