/// @file
/// The café's level entries.
#include "LevelManager.h"

#include "framework/LevelEntries.h"

namespace Pastrino
{

GameFramework::StageEntry* LevelManager::CreateStage()
{
    return new GameFramework::StageEntry;
}

GameFramework::LevelEntry* LevelManager::CreateLevel()
{
    return new GameFramework::LevelEntry;
}

} // namespace Pastrino
