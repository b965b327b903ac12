/// @file
/// nerovane-tool: the project's command-line tool for its file formats.
#include <cstdio>

int main()
{
    std::puts("nerovane-tool");
    return 0;
}
