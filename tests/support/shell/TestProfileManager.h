/// @file
/// A game's profile manager as the tests see one: the framework manager over
/// the tests' derived profile.
#pragma once

#include "framework/ProfileManagerBase.h"

namespace TestSupport
{

class TestProfileManager : public GameFramework::ProfileManagerBase
{
public:
    using ProfileManagerBase::ProfileManagerBase;

    std::unique_ptr<GameFramework::ProfileBase> CreateProfileForLoad(const std::string& fileName) override;
    std::unique_ptr<GameFramework::ProfileBase> CreateProfile(const std::wstring& name) override;
};

} // namespace TestSupport
