/// @file
/// The question whether to delete a profile, naming it in quotation marks.
/// Deleting the last profile leads to the new-profile dialog.
#pragma once

#include "framework/GUIProfileWindowBases.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"

namespace Pastrino
{

class GUIDeleteProfileWindow : public GUIMenuScreen<GameFramework::GUIDeleteProfileWindowBase>
{
public:
    static constexpr const char* kDescription = "window_delete_profile";
    /// Cancelled, or deleted with profiles left.
    static constexpr GameFramework::WindowResultCode kDone = 5;
    static constexpr GameFramework::WindowResultCode kNoneLeft = 6;

    GUIDeleteProfileWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio, GameData* tables,
                           GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                           GameFramework::ProfileManagerBase& profiles);

    using GUIMenuScreen::Show;
    void Show(GameFramework::WindowResultCode code, const std::wstring& profile) override;
    void Update() override;

private:
    GameFramework::ProfileManagerBase& profileManager;
    GUIMenuButton cancelButton;
    GUIMenuButton deleteButton;
};

} // namespace Pastrino
