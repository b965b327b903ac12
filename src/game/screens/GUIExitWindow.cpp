/// @file
/// The exit question.
#include "game/screens/GUIExitWindow.h"

namespace Pastrino
{

namespace
{

/// The answer "no" for the screen that opened the question; 0 for one it cannot go back to.
GameFramework::WindowResultCode BackTo(GameFramework::WindowResultCode openedFrom)
{
    switch (openedFrom)
    {
    case 4: // the welcome
        return 2;
    case 6: // the main menu
        return 3;
    case 11: // the new-profile dialog
        return 6;
    default:
        return 0;
    }
}

} // namespace

GUIExitWindow::GUIExitWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio, GameData* tables,
                             GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent)
    : GUIMenuScreen(kDescription, windows, audio, tables, tools, parent),
      noButton(*this, name + "/window/button_0", false), yesButton(*this, name + "/window/button_1", false)
{
}

void GUIExitWindow::Update()
{
    GUIMenuScreen::Update();
    if (!IsVisible())
        return;
    if (yesButton.IsClicked())
        result = kQuit;
    const GameFramework::WindowResultCode back = BackTo(openedFrom);
    if (noButton.IsClicked() && back != 0)
        result = back;
}

} // namespace Pastrino
