/// @file
/// The in-level menu's base: the player's volumes and the full-screen switch
/// while a level is paused. Leaving it saves the configuration and the
/// volumes into the current profile.
#pragma once

#include "framework/GUIFrameworkWindow.h"

namespace GameFramework
{

class GameAudio;
class ProfileManagerBase;

class GUIGameLogicMenuWindowBase : public GUIFrameworkWindow
{
public:
    /// `fullScreenSetting`: the configuration's bound "v_fullscreen" value.
    GUIGameLogicMenuWindowBase(bool& fullScreenSetting, GameAudio& audio, ProfileManagerBase& profiles);

    /// As the in-level window's: the full-screen state follows a window-mode change.
    void Update() override;
    /// Remembers the volumes the player had when the menu opened.
    void Show(WindowResultCode code) override;
    /// Saves the configuration, and the player's volumes into the current profile when there is one.
    void Hide() override;
    /// A full-screen state that differs from the setting is written, saved and switched to.
    void ApplyFullScreen();

    bool& fullScreenSetting;
    GameAudio& audio;
    ProfileManagerBase& profileManager;
    bool fullScreen = false;
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
};

} // namespace GameFramework
