/// @file
/// Runs one of the project's programs (or any shell command) and collects
/// what it prints on standard output and standard error.
#pragma once

#include <string>
#include <utility>

namespace TestSupport
{

/// The command's exit status (-1 when it did not exit normally) and its output.
std::pair<int, std::string> RunCommand(const std::string& command);

/// Runs build/bin/nerovane-tool with the arguments.
std::pair<int, std::string> RunTool(const std::string& arguments);

} // namespace TestSupport
