/// @file
/// The café's loader: the game's names, and `Pastrino::Game` as its game.
#pragma once

#include "framework/GameLoaderBase.h"

#include <string>

namespace Pastrino
{

class GameLoader : public GameFramework::GameLoaderBase
{
public:
    static constexpr const char* kProduct = "Pastrino";
    static constexpr const char* kMaker = "Vantor Games";

    /// `baseFolder`: as the base's (empty: found beside or above the program).
    GameLoader(HINSTANCE instance, HINSTANCE previousInstance, const std::string& commandLine, int showCommand,
               const std::string& baseFolder = {});

    GameFramework::GameBase* CreateGame() override;
};

} // namespace Pastrino
