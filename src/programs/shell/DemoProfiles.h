/// @file
/// The demo's profiles: the framework's profile file as it is, and the
/// manager that makes them.
#pragma once

#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"

#include <memory>
#include <string>

namespace ShellDemo
{

class DemoProfile : public GameFramework::ProfileBase
{
public:
    /// A new profile for `name`, saved at once.
    DemoProfile(const std::wstring& name, const std::string& folder);
    /// A profile read from `fileName`; throws Nerovane::Error when it cannot be read.
    DemoProfile(const std::string& fileName, const std::string& folder);
};

class DemoProfileManager : public GameFramework::ProfileManagerBase
{
public:
    using ProfileManagerBase::ProfileManagerBase;
    std::unique_ptr<GameFramework::ProfileBase> CreateProfileForLoad(const std::string& fileName) override;
    std::unique_ptr<GameFramework::ProfileBase> CreateProfile(const std::wstring& name) override;
};

} // namespace ShellDemo
