/// @file
/// nerovane-host's options: the shared table plus --print-file.
#include "HostOptions.h"

#include <algorithm>

namespace Host
{

namespace
{

// The setter keeps the bare pointer, so the options must outlive the returned list; null will do
// only where no setter runs.
std::vector<Programs::ExtraOption> HostExtras(HostOptions* options)
{
    return {{"--print-file", "NAME",
             "print the data file NAME (e.g. data/music/theme.ogg) as the engine finds it, then exit",
             [options](const std::string& value, std::string&) {
                 options->printFile = value;
                 // data/music/theme.ogg becomes data\music\theme.ogg.
                 std::replace(options->printFile.begin(), options->printFile.end(), '/', '\\');
                 return true;
             }}};
}

} // namespace

std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& arguments, std::string& error)
{
    HostOptions options;
    // The same object goes in twice: the shared table fills its base part, the setter from
    // HostExtras its printFile.
    if (!Programs::ParseProgramOptions(arguments, HostExtras(&options), options, error))
        return std::nullopt;
    return options;
}

std::string HostUsage()
{
    return Programs::ProgramUsage("nerovane-host", HostExtras(nullptr));
}

} // namespace Host
