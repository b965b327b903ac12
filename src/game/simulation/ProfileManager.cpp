/// @file
/// The café's profile factories.
#include "game/simulation/ProfileManager.h"

#include "game/simulation/Profile.h"

namespace Pastrino
{

// Builds café profiles for the base manager, passing its folder to the Profile constructor that
// either loads a file or creates and saves a new game.
std::unique_ptr<GameFramework::ProfileBase> ProfileManager::CreateProfileForLoad(const std::string& fileName)
{
    return std::make_unique<Profile>(fileName, GetFolder());
}

std::unique_ptr<GameFramework::ProfileBase> ProfileManager::CreateProfile(const std::wstring& name)
{
    return std::make_unique<Profile>(name, GetFolder());
}

} // namespace Pastrino
