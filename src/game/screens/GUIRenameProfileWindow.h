/// @file
/// A profile takes another name: the box starts with the old name; a name
/// another profile has (in any letter case) leads to the name-conflict
/// message, from which the dialog comes back with the name typed.
#pragma once

#include "framework/GUIProfileWindowBases.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"
#include "game/screens/GUIProfileNameEntry.h"

namespace Pastrino
{

class GUIRenameProfileWindow : public GUIMenuScreen<GameFramework::GUIRenameProfileWindowBase>
{
public:
    static constexpr const char* kDescription = "window_rename_profile";
    /// Cancelled, or renamed.
    static constexpr GameFramework::WindowResultCode kDone = 5;
    static constexpr GameFramework::WindowResultCode kNameTaken = 9;

    GUIRenameProfileWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio, GameData* tables,
                           GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                           GameFramework::ProfileManagerBase& profiles);

    using GUIMenuScreen::Show;
    /// With `takeName` the profile to rename is `profile`, and its name goes into the box.
    void Show(GameFramework::WindowResultCode code, bool takeName, const std::wstring& profile) override;
    void Update() override;

    const GUIProfileNameEntry& GetEntry() const { return entry; }

private:
    GUIProfileNameEntry entry;
    GUIMenuButton cancelButton;
};

} // namespace Pastrino
