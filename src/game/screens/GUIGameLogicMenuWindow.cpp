/// @file
/// The menu of a day.
#include "game/screens/GUIGameLogicMenuWindow.h"

#include "framework/GUIGameLogicWindowBase.h"
#include "gui/GUICheckBox.h"
#include "tools/GUIButtonControl.h"

namespace Pastrino
{

// Runs the menu opened during a day: volume sliders, a full-screen box and three buttons that
// leave, restart or resume. `Show` picks the fade by where the menu was opened from and fills the
// controls from the current settings; `Update` applies changes as they are made and sets the
// result; `Hide` reads that result to choose the closing fade, so it must still be in place when
// `Hide` is called.
GUIGameLogicMenuWindow::GUIGameLogicMenuWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio,
                                               GameData* tables, GUITools::GUIToolManager* tools,
                                               Nerovane::GUIWindow* parent, bool& fullScreenSetting,
                                               GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(kDescription, manager, audio, tables, tools, parent, fullScreenSetting, *audio, profiles),
      faders(*this), volumes(*this), leaveButton(*this, name + "/window/button_0", false),
      restartButton(*this, name + "/window/button_1", false), resumeButton(*this, name + "/window/button_2", false)
{
    // The box is optional: without it the pointer stays null and both `SetBox` and `Update` pass
    // over it.
    if (GUITools::GUICheckBoxControl* box = GetCheckBoxControl(name + "/window/fullscreen"))
        fullScreenBox = box->GetCheckBox();
}

void GUIGameLogicMenuWindow::SetBox(bool checked) const
{
    if (fullScreenBox != nullptr)
        fullScreenBox->checked = checked;
}

void GUIGameLogicMenuWindow::Show(GameFramework::WindowResultCode code)
{
    GameFramework::GUIGameLogicMenuWindowBase::Show(code);
    if (code == kFromDay)
    {
        faders.ChangeBackdrop({.showSpeed = 1.5f, .min = 0.0f, .max = 1.0f});
        faders.ChangeTitle({.fadeOffset = 0.0f});
    }
    else
        faders.ChangeBackdrop({.min = 1.0f, .max = 1.0f});
    GUIMenuWindow::Show(true);
    volumes.Set(soundVolume, musicVolume);
    SetBox(fullScreen);
}

void GUIGameLogicMenuWindow::Hide()
{
    // Only resuming fades the backdrop away to the day; leaving or restarting keeps it at full
    // strength.
    if (result == kResume)
    {
        faders.ChangeBackdrop({.hideSpeed = 1.2f, .min = 0.0f, .max = 1.0f, .hideOffset = 0.0f});
        faders.HoldFrameWhileBackdropHides(0.01f);
    }
    else
    {
        faders.ChangeBackdrop({.min = 1.0f, .max = 1.0f, .hideOffset = 10.0f});
        faders.ChangeTitle({.hideSpeed = 0.1f, .fadeOffset = 10.0f, .hideOffset = 0.0f});
        faders.ChangeFrame({.hideSpeed = 1000000.0f});
    }
    faders.ChangeFrame({.min = 1.0f, .max = 1.0f});
    GUIMenuScreen::Hide();
}

void GUIGameLogicMenuWindow::Update()
{
    GUIMenuScreen::Update();
    // The window mode was turned elsewhere (Alt+Enter): the base took the flag again, the box follows it.
    if (GameFramework::IsWindowModeChanging())
        SetBox(fullScreen);
    // The box is synchronised above this test, so it follows a mode change even while the menu is
    // hidden.
    if (!IsVisible())
        return;
    volumes.ApplyLiveVolumes(audio);
    volumes.UpdateSliderSound(audio);
    if (fullScreenBox != nullptr && fullScreenBox->IsClicked())
    {
        // `ApplyFullScreen` takes no argument, so the flag has to be stored before the call.
        fullScreen = fullScreenBox->checked;
        ApplyFullScreen();
    }
    if (leaveButton.IsClicked())
        result = kLeave;
    if (restartButton.IsClicked())
        result = kRestart;
    // The last test wins: if several buttons report a click in one update, resume overrides
    // restart, and restart overrides leave.
    if (resumeButton.IsClicked())
        result = kResume;
}

} // namespace Pastrino
