/// @file
/// The question whether to leave the game from the menus; "no" goes back to
/// the screen that asked, which the opened-from code names.
#pragma once

#include "framework/GUIPlainWindowBases.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"

namespace Pastrino
{

class GUIExitWindow : public GUIMenuScreen<GameFramework::GUIExitWindowBase>
{
public:
    static constexpr const char* kDescription = "window_exit";
    static constexpr GameFramework::WindowResultCode kQuit = 23;

    GUIExitWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio, GameData* tables,
                  GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent);

    /// "no" answers only for the screens it can go back to; otherwise the result stays as set.
    void Update() override;

private:
    GUIMenuButton noButton;
    GUIMenuButton yesButton;
};

} // namespace Pastrino
