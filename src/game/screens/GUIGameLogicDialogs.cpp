/// @file
/// The pause screen and the quit question over a day.
#include "game/screens/GUIGameLogicDialogs.h"

namespace Pastrino
{

// Gives the two dialogs over a day their shared fading and turns their button clicks into result
// codes. The template sets the faders and then passes `Show` and `Hide` on to the menu screen; the
// two windows add their buttons and an `Update` that runs the base first and answers only while
// visible.
template <class FrameworkBase>
GUIGameLogicDialog<FrameworkBase>::GUIGameLogicDialog(const char* description, GUIMenuWindowManager* manager,
                                                      GameFramework::GameAudio* audio, GameData* tables,
                                                      GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent)
    : GUIMenuScreen<FrameworkBase>(description, manager, audio, tables, tools, parent), faders(*this)
{
}

template <class FrameworkBase> void GUIGameLogicDialog<FrameworkBase>::Show(GameFramework::WindowResultCode code)
{
    // Set before the base shows the window, so that the fade-in starts with these values.
    faders.ChangeBackdrop({.showSpeed = 1.5f, .min = 0.0f, .max = 1.0f});
    GUIMenuScreen<FrameworkBase>::Show(code);
}

template <class FrameworkBase> void GUIGameLogicDialog<FrameworkBase>::Hide()
{
    faders.ChangeBackdrop({.hideSpeed = 1.2f, .min = 0.0f, .max = 1.0f, .hideOffset = 0.0f});
    // Equal limits keep the frame at full strength while the backdrop fades from under it.
    faders.ChangeFrame({.min = 1.0f, .max = 1.0f});
    faders.HoldFrameWhileBackdropHides(0.01f);
    GUIMenuScreen<FrameworkBase>::Hide();
}

// The template's members are defined in this source file, so each framework base in use needs an
// instantiation here; a dialog on another base would otherwise fail to link.
template class GUIGameLogicDialog<GameFramework::GUIGameLogicPauseWindowBase>;
template class GUIGameLogicDialog<GameFramework::GUIGameLogicGameExitWindowBase>;

GUIGameLogicPauseWindow::GUIGameLogicPauseWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio,
                                                 GameData* tables, GUITools::GUIToolManager* tools,
                                                 Nerovane::GUIWindow* parent)
    : GUIGameLogicDialog(kDescription, manager, audio, tables, tools, parent),
      resumeButton(*this, name + "/window/button_0", false)
{
}

// The base update comes first, and the click is read only while the window is visible, so a hidden
// pause screen sets no answer here.
void GUIGameLogicPauseWindow::Update()
{
    GUIGameLogicDialog::Update();
    if (IsVisible() && resumeButton.IsClicked())
        result = kResume;
}

GUIGameLogicGameExitWindow::GUIGameLogicGameExitWindow(GUIMenuWindowManager* manager,
                                                       GameFramework::GameAudio* audio, GameData* tables,
                                                       GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent)
    : GUIGameLogicDialog(kDescription, manager, audio, tables, tools, parent),
      noButton(*this, name + "/window/button_0", false), quitButton(*this, name + "/window/button_1", false)
{
}

void GUIGameLogicGameExitWindow::Update()
{
    GUIGameLogicDialog::Update();
    if (!IsVisible())
        return;
    if (quitButton.IsClicked())
        result = kQuit;
    // Tested after the quit button, so if both report a click in one update, the day resumes.
    if (noButton.IsClicked())
        result = kResume;
}

} // namespace Pastrino
