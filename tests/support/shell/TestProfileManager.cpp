/// @file
/// The tests' profile manager.
#include "support/shell/TestProfileManager.h"

#include "support/shell/TestProfile.h"

namespace TestSupport
{

// Both factory methods return a TestProfile in the manager's folder; the argument type picks its
// constructor, a narrow file name loading and a wide name creating.
std::unique_ptr<GameFramework::ProfileBase> TestProfileManager::CreateProfileForLoad(const std::string& fileName)
{
    return std::make_unique<TestProfile>(fileName, GetFolder());
}

std::unique_ptr<GameFramework::ProfileBase> TestProfileManager::CreateProfile(const std::wstring& name)
{
    return std::make_unique<TestProfile>(name, GetFolder());
}

} // namespace TestSupport
