/// @file
/// The menu of a day: the sound and music volumes on two scrolls that the
/// player hears change while dragging, full screen on a check box, and leave
/// (18), restart (17) and resume (19). Opened from the day its backdrop fades
/// in; back from the leave or restart question it stands at full strength at
/// once. Leaving it saves the configuration and the volumes in the profile;
/// on resume the backdrop fades away, towards a question it stays.
#pragma once

#include "framework/GUIGameLogicMenuWindowBase.h"
#include "game/screens/GUIDialogFaders.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"
#include "game/screens/GUIVolumeScrolls.h"

namespace Nerovane
{
class GUICheckBox;
}

namespace Pastrino
{

class GUIGameLogicMenuWindow : public GUIMenuScreen<GameFramework::GUIGameLogicMenuWindowBase>
{
public:
    static constexpr const char* kDescription = "window_game_logic_menu";
    /// The day's window opens the menu with this code; the questions come back with others.
    static constexpr GameFramework::WindowResultCode kFromDay = 17;
    static constexpr GameFramework::WindowResultCode kLeave = 18;
    static constexpr GameFramework::WindowResultCode kRestart = 17;
    static constexpr GameFramework::WindowResultCode kResume = 19;

    /// `fullScreenSetting`: the configuration's bound "v_fullscreen" value.
    GUIGameLogicMenuWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                           GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent, bool& fullScreenSetting,
                           GameFramework::ProfileManagerBase& profiles);

    using GUIMenuScreen::Show;
    /// The base's show (code, full screen, volumes), the backdrop by where it came from, then the scrolls at
    /// the volumes and the box at full screen.
    void Show(GameFramework::WindowResultCode code) override;
    /// The backdrop by the result, then the base's hide (configuration and profile saved).
    void Hide() override;
    void Update() override;

    Nerovane::GUIScroll* GetSoundScroll() const { return volumes.GetSound(); }
    Nerovane::GUIScroll* GetMusicScroll() const { return volumes.GetMusic(); }
    Nerovane::GUICheckBox* GetFullScreenBox() const { return fullScreenBox; }
    const GUIDialogFaders& GetFaders() const { return faders; }

private:
    void SetBox(bool checked) const;

    GUIDialogFaders faders;
    GUIVolumeScrolls volumes;
    Nerovane::GUICheckBox* fullScreenBox = nullptr;
    GUIMenuButton leaveButton;
    GUIMenuButton restartButton;
    GUIMenuButton resumeButton;
};

} // namespace Pastrino
