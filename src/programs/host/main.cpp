/// @file
/// nerovane-host: runs the engine as a game would.
#include <cstdio>

int main()
{
    std::puts("nerovane-host");
    return 0;
}
