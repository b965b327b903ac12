/// @file
/// The reset question.
#include "game/screens/GUIResetProfileWindow.h"

#include "framework/ProfileManagerBase.h"
#include "game/simulation/Profile.h"

namespace Pastrino
{

// Waits for one of two buttons and reports kAnswered for either, resetting the current profile's
// game first when it was the yes button.
GUIResetProfileWindow::GUIResetProfileWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio,
                                             GameData* tables, GUITools::GUIToolManager* tools,
                                             Nerovane::GUIWindow* parent,
                                             const GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(kDescription, windows, audio, tables, tools, parent), profileManager(profiles),
      yesButton(*this, name + "/window/button_1", false), noButton(*this, name + "/window/button_0", false)
{
}

void GUIResetProfileWindow::Update()
{
    GUIMenuScreen::Update();
    if (!IsVisible())
        return;
    if (yesButton.IsClicked())
    {
        // With no current profile nothing is reset, yet the question still counts as answered. The
        // cast is not checked at run time, so the manager must hold objects of type Profile.
        if (auto* profile = static_cast<Profile*>(profileManager.GetCurrent()))
            profile->ResetGame();
        result = kAnswered;
    }
    if (noButton.IsClicked())
        result = kAnswered;
}

} // namespace Pastrino
