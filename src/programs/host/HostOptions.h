/// @file
/// Command-line options of nerovane-host: the programs' shared options and
/// the host's own --print-file.
#pragma once

#include "common/ProgramOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace Host
{

struct HostOptions : Programs::ProgramOptions
{
    /// A data file to print through the engine's file service (loose, else packed), then exit; with
    /// backslashes, as the engine names its files.
    std::string printFile;
};

/// Parses the arguments (without the program's name); on a usage error returns nothing and sets `error`.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& arguments, std::string& error);
/// Every option with its meaning, and the format of input scripts; ends with a newline.
std::string HostUsage();

} // namespace Host
