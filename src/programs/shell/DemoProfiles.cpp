/// @file
/// The demo's profiles.
#include "DemoProfiles.h"

namespace ShellDemo
{

DemoProfile::DemoProfile(const std::wstring& name, const std::string& folder) : ProfileBase(folder)
{
    Create(name);
}

DemoProfile::DemoProfile(const std::string& fileName, const std::string& folder) : ProfileBase(folder)
{
    Load(fileName);
}

// The type of the string picks the constructor: a narrow file name reads a stored profile, while
// the wide player name in CreateProfile makes a new one. Mixing them up would create instead of
// load.
std::unique_ptr<GameFramework::ProfileBase>
DemoProfileManager::CreateProfileForLoad(const std::string& fileName)
{
    return std::make_unique<DemoProfile>(fileName, GetFolder());
}

std::unique_ptr<GameFramework::ProfileBase> DemoProfileManager::CreateProfile(const std::wstring& name)
{
    return std::make_unique<DemoProfile>(name, GetFolder());
}

} // namespace ShellDemo
