/// @file
/// The registry of nerovane-tool's sub-commands.
#include "ToolCommand.h"

#include "platform/PathTranslation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace Tool
{

namespace
{

// A function-local static is built on first use, so registrations running during static
// initialization in other files find a live vector, whatever order those files start in.
std::vector<ToolCommand>& Registry()
{
    static std::vector<ToolCommand> commands;
    return commands;
}

} // namespace

const std::vector<ToolCommand>& ToolCommands()
{
    return Registry();
}

ToolCommandRegistration::ToolCommandRegistration(const ToolCommand& command)
{
    auto& commands = Registry();
    commands.push_back(command);
    // Sorted after each insertion because the order of registration across files is not fixed;
    // strcmp compares the text, not the pointers.
    std::sort(commands.begin(), commands.end(),
              [](const ToolCommand& a, const ToolCommand& b) { return std::strcmp(a.name, b.name) < 0; });
}

std::string DrivePath(const std::string& typed)
{
    return Platform::ToDrivePath(std::filesystem::absolute(Platform::ToNativePath(typed)).string());
}

int ToolFailure(const char* name, const std::string& text)
{
    std::fprintf(stderr, "nerovane-tool %s: %s\n", name, text.c_str());
    return 1;
}

} // namespace Tool
