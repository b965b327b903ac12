/// @file
/// The café's loader.
#include "GameLoader.h"

#include "Game.h"

namespace Pastrino
{

// Hands the base loader the café's maker and product names with the start-up arguments, and
// creates the game with this loader as its argument.
GameLoader::GameLoader(HINSTANCE instance, HINSTANCE previousInstance, const std::string& commandLine,
                       int showCommand, const std::string& baseFolder)
    : GameLoaderBase(kMaker, kProduct, instance, previousInstance, commandLine, showCommand, baseFolder)
{
}

GameFramework::GameBase* GameLoader::CreateGame()
{
    game = new Game(*this);
    return game;
}

} // namespace Pastrino
