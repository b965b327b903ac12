/// @file
/// nerovane-tool: the project's command-line tool for its file formats. The
/// first argument names a sub-command (see ToolCommand.h); the rest is its own.
#include "ToolCommand.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

int Usage(std::FILE* out)
{
    std::fprintf(out, "usage: nerovane-tool <command> [arguments]\n\ncommands:\n");
    for (const Tool::ToolCommand& command : Tool::ToolCommands())
        std::fprintf(out, "%s\n", command.usage);
    return out == stdout ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage(stderr);
    const std::string name = argv[1];
    if (name == "help" || name == "--help" || name == "-h")
        return Usage(stdout);
    for (const Tool::ToolCommand& command : Tool::ToolCommands())
        if (name == command.name)
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr, "nerovane-tool: unknown command \"%s\"\n", name.c_str());
    return Usage(stderr);
}
