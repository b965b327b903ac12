/// @file
/// pastrino: the café game. The program start hands the game's loader the
/// entry point's four values and turns its end into the exit status.
#include "common/GameProgram.h"
#include "game/screens/GUIGameCursor.h"
#include "game/screens/Game.h"
#include "game/screens/GameLoader.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"

#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string commandLine;
    for (const std::string& argument : arguments)
        commandLine += (commandLine.empty() ? "" : " ") + argument;
    return Programs::RunGameProgram(
        arguments, "pastrino",
        [&commandLine](const std::string& baseFolder)
        {
            return std::make_unique<Pastrino::GameLoader>(GetModuleHandleA(nullptr), nullptr, commandLine,
                                                          SW_SHOWDEFAULT, baseFolder);
        },
        {{Pastrino::GUIGameCursor::kCursorResource, "data\\ui\\cursors\\pointer.png"},
         {static_cast<WORD>(Pastrino::Game::kIconResource), "data\\ui\\icons\\icon.png",
          Programs::PictureResource::Kind::Icon}});
}
