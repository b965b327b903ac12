/// @file
/// The in-level window's base (the HUD of a level in play): the level logic
/// and the current profile it was shown with, whether it takes input, and the
/// full-screen state, read again whenever the window mode changes.
#pragma once

#include "framework/GUIFrameworkWindow.h"

namespace GameFramework
{

class GameLogicBase;
class ProfileBase;
class ProfileManagerBase;

/// True in the frames in which a switch between full screen and windowed is under way.
bool IsWindowModeChanging();

class GUIGameLogicWindowBase : public GUIFrameworkWindow
{
public:
    /// `fullScreenSetting`: the configuration's bound "v_fullscreen" value.
    GUIGameLogicWindowBase(bool& fullScreenSetting, ProfileManagerBase& profiles);

    void Update() override;
    using GUIFrameworkWindow::Show;
    /// Takes the current profile and the level (not owned) and becomes active.
    virtual void Show(WindowResultCode code, GameLogicBase* level);
    void Hide() override;
    /// The game's window takes input only while active.
    virtual void SetActive(bool value);

    bool& fullScreenSetting;
    ProfileManagerBase& profileManager;
    ProfileBase* profile = nullptr;
    GameLogicBase* levelLogic = nullptr;
    bool fullScreen = false;
    bool active = false;
};

} // namespace GameFramework
