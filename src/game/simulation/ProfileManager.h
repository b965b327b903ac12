/// @file
/// The framework's profile manager over the café's profile.
#pragma once

#include "framework/ProfileManagerBase.h"

namespace Pastrino
{

class ProfileManager : public GameFramework::ProfileManagerBase
{
public:
    using ProfileManagerBase::ProfileManagerBase;

    /// Throws Nerovane::Error when the file cannot be read: the manager skips it.
    std::unique_ptr<GameFramework::ProfileBase> CreateProfileForLoad(const std::string& fileName) override;
    std::unique_ptr<GameFramework::ProfileBase> CreateProfile(const std::wstring& name) override;
};

} // namespace Pastrino
