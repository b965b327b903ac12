/// @file
/// The profile screens' bases: the profile list with its selection, and the
/// new, rename and delete dialogs it opens. Renaming goes through the profile
/// manager, which compares names without regard to letter case.
#pragma once

#include "framework/GUIFrameworkWindow.h"

#include <string>

namespace GameFramework
{

class ProfileManagerBase;

class GUIProfilesWindowBase : public GUIFrameworkWindow
{
public:
    /// Handed to the rename and delete dialogs.
    std::wstring selectedName;
};

class GUINewProfileWindowBase : public GUIFrameworkWindow
{
public:
    using GUIFrameworkWindow::Show;
    /// The int tells the game's dialog where it came from; the base keeps only the code.
    virtual void Show(WindowResultCode code, int variant);
};

class GUIRenameProfileWindowBase : public GUIFrameworkWindow
{
public:
    explicit GUIRenameProfileWindowBase(ProfileManagerBase& profiles) : profileManager(profiles) {}

    using GUIFrameworkWindow::Show;
    /// Keeps the name it holds unless `takeName` (back from the name-conflict dialog it keeps the old one).
    virtual void Show(WindowResultCode code, bool takeName, const std::wstring& name);
    /// True when the profile now has `newName`: a change of letter case alone succeeds without a change,
    /// another profile's name (in any case) fails, and so does an old name no profile has any more.
    bool RenameProfile(const std::wstring& newName);

    ProfileManagerBase& profileManager;
    std::wstring oldName;
};

class GUIDeleteProfileWindowBase : public GUIFrameworkWindow
{
public:
    using GUIFrameworkWindow::Show;
    virtual void Show(WindowResultCode code, const std::wstring& name);

    std::wstring profileName;
};

} // namespace GameFramework
