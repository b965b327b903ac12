/// @file
/// The message that a name is taken; it leads back to the dialog that
/// opened it.
#pragma once

#include "framework/GUIPlainWindowBases.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"

namespace Pastrino
{

class GUIProfileNameConflictWindow : public GUIMenuScreen<GameFramework::GUIProfileNameConflictWindowBase>
{
public:
    static constexpr const char* kDescription = "window_profile_name_conflict";
    /// The opened-from code of the new-profile dialog.
    static constexpr GameFramework::WindowResultCode kFromNewProfile = 11;
    static constexpr GameFramework::WindowResultCode kBackToNewProfile = 6;
    static constexpr GameFramework::WindowResultCode kBackToRename = 7;

    GUIProfileNameConflictWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio,
                                 GameData* tables, GUITools::GUIToolManager* tools,
                                 Nerovane::GUIWindow* parent);

    /// A click or "ENTER".
    void Update() override;

private:
    GUIMenuButton okButton;
};

} // namespace Pastrino
