/// @file
/// The in-level window's base.
#include "framework/GUIGameLogicWindowBase.h"

#include "core/Config.h"
#include "framework/ProfileManagerBase.h"

namespace GameFramework
{

// A command that is not idle is still waiting or running. Without a configuration the answer is
// false, so fullScreen is left alone.
bool IsWindowModeChanging()
{
    const Nerovane::Config* config = Nerovane::Config::Get();
    return config != nullptr && !config->IsCommandIdle("v_window_change_mode");
}

GUIGameLogicWindowBase::GUIGameLogicWindowBase(bool& setting, ProfileManagerBase& profiles)
    : fullScreenSetting(setting), profileManager(profiles)
{
}

void GUIGameLogicWindowBase::Update()
{
    GUIFrameworkWindow::Update();
    if (IsWindowModeChanging())
        fullScreen = fullScreenSetting;
}

void GUIGameLogicWindowBase::Show(WindowResultCode code, GameLogicBase* level)
{
    GUIFrameworkWindow::Show(code);
    profile = profileManager.GetCurrent();
    levelLogic = level;
    fullScreen = fullScreenSetting;
    // SetActive is virtual and comes last, so an override already finds the profile, level and
    // full-screen state of this showing.
    SetActive(true);
}

// The profile and level are borrowed, so both pointers are dropped here and may be null outside a
// showing.
void GUIGameLogicWindowBase::Hide()
{
    GUIFrameworkWindow::Hide();
    profile = nullptr;
    levelLogic = nullptr;
}

void GUIGameLogicWindowBase::SetActive(bool value)
{
    active = value;
}

} // namespace GameFramework
