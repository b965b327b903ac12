/// @file
/// nerovane-shell: a small game on the game framework, its screens plain
/// described windows and its levels scripted, that walks the framework's
/// screen flow from the logos to the exit.
#include "ShellDemoGame.h"

#include "common/GameProgram.h"
#include "game/screens/GUIGameCursor.h"

#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return Programs::RunGameProgram(
        std::vector<std::string>(argv + 1, argv + argc), "nerovane-shell",
        [](const std::string& baseFolder)
        { return std::make_unique<ShellDemo::ShellDemoLoader>(baseFolder); },
        {{Pastrino::GUIGameCursor::kCursorResource, "data\\ui\\cursors\\pointer.png"}});
}
