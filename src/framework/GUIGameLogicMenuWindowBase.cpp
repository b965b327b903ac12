/// @file
/// The in-level menu's base.
#include "framework/GUIGameLogicMenuWindowBase.h"

#include "core/Config.h"
#include "framework/GUIGameLogicWindowBase.h"
#include "framework/GameAudio.h"
#include "framework/ProfileManagerBase.h"

namespace GameFramework
{

GUIGameLogicMenuWindowBase::GUIGameLogicMenuWindowBase(bool& setting, GameAudio& player, ProfileManagerBase& profiles)
    : fullScreenSetting(setting), audio(player), profileManager(profiles)
{
}

// While the switch is under way, fullScreen is overwritten from the setting, so a choice made in
// those frames does not last.
void GUIGameLogicMenuWindowBase::Update()
{
    GUIFrameworkWindow::Update();
    if (IsWindowModeChanging())
        fullScreen = fullScreenSetting;
}

void GUIGameLogicMenuWindowBase::Show(WindowResultCode code)
{
    GUIFrameworkWindow::Show(code);
    // Starting from the setting means ApplyFullScreen does nothing until the menu changes
    // fullScreen.
    fullScreen = fullScreenSetting;
    soundVolume = audio.GetSoundVolume();
    musicVolume = audio.GetMusicVolume();
}

// The configuration is saved even when there is no current profile; in that case just the volumes
// are not stored.
void GUIGameLogicMenuWindowBase::Hide()
{
    GUIFrameworkWindow::Hide();
    if (Nerovane::Config* config = Nerovane::Config::Get())
        config->Save();
    if (ProfileBase* profile = profileManager.GetCurrent())
        profileManager.StoreAudioSettings(*profile);
}

void GUIGameLogicMenuWindowBase::ApplyFullScreen()
{
    if (fullScreen == fullScreenSetting)
        return;
    // The setting refers to the configuration's bound value, so it must be written before Save for
    // the new state to reach the file. Marking the command as not idle also makes
    // IsWindowModeChanging true, and Update then copies the setting back.
    fullScreenSetting = fullScreen;
    Nerovane::Config* config = Nerovane::Config::Get();
    if (config == nullptr)
        return;
    config->Save();
    // The game base completes the switch: the renderer changes mode two frames later.
    config->SetCommandIdle("v_window_change_mode", false);
}

} // namespace GameFramework
