/// @file
/// nerovane-tool: the project's command-line tool for its file formats.
#include "ImageCommand.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "image") == 0)
        return RunImageCommand(argc, argv);
    std::puts("nerovane-tool");
    std::puts("  image FILE OUT.png   decode a BMP, TGA, JPEG, PNG or DDS picture and write it as PNG");
    return 0;
}
