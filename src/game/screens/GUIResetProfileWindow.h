/// @file
/// The question whether the current player starts the café's story again
/// from the first day; either answer leads back to the hub.
#pragma once

#include "framework/GUIFrameworkWindow.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"

namespace GameFramework
{
class ProfileManagerBase;
}

namespace Pastrino
{

class GUIResetProfileWindow : public GUIMenuScreen<GameFramework::GUIFrameworkWindow>
{
public:
    static constexpr const char* kDescription = "window_reset_profile";
    static constexpr GameFramework::WindowResultCode kAnswered = 13;

    /// `profiles` is the game's manager: its profiles are the café's.
    GUIResetProfileWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio, GameData* tables,
                          GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                          const GameFramework::ProfileManagerBase& profiles);

    void Update() override;

private:
    const GameFramework::ProfileManagerBase& profileManager;
    GUIMenuButton yesButton;
    GUIMenuButton noButton;
};

} // namespace Pastrino
