/// @file
/// Sub-commands of nerovane-tool. Each lives in its own file and registers
/// itself with a static ToolCommandRegistration, so adding one is adding a
/// file:
///
///     const Tool::ToolCommandRegistration registration{
///         {"pack", "pack create|list|extract ...", &RunPack}};
#pragma once

#include <string>
#include <vector>

namespace Tool
{

struct ToolCommand
{
    /// The first word on the command line.
    const char* name;
    /// One or more lines for the usage text.
    const char* usage;
    /// Receives the words after the name; returns the program's exit status.
    int (*run)(const std::vector<std::string>& arguments);
};

/// Every registered command, ordered by name.
const std::vector<ToolCommand>& ToolCommands();

struct ToolCommandRegistration
{
    explicit ToolCommandRegistration(const ToolCommand& command);
};

/// The engine's file layer takes Windows paths: a path typed on the command line (relative to the current
/// folder, with either separator) as one.
std::string DrivePath(const std::string& typed);

/// Prints "nerovane-tool <name>: <text>" to standard error and returns 1, the failure status.
int ToolFailure(const char* name, const std::string& text);

} // namespace Tool
