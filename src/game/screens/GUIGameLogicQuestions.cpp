/// @file
/// The leave and restart questions.
#include "game/screens/GUIGameLogicQuestions.h"

#include "game/simulation/GameData.h"
#include "gui/GUIWindow.h"

namespace Pastrino
{

// Drives both questions from one template: a click on "no" sets its answer directly, while "yes"
// only starts the picture and hides the window. From then on the picture's timer, not the window,
// decides when the stored answer goes into the result. That works because the picture is advanced
// in each update before the visibility check, and because the flag that marks the answer as given
// starts out set.
template <class FrameworkBase>
GUIGameLogicQuestion<FrameworkBase>::GUIGameLogicQuestion(const char* description, GameFramework::WindowResultCode yes,
                                                          bool hold, GUIMenuWindowManager* manager,
                                                          GameFramework::GameAudio* audio, GameData* tables,
                                                          GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent)
    : GUIMenuScreen<FrameworkBase>(description, manager, audio, tables, tools, parent), yesAnswer(yes),
      holdPicture(hold), faders(*this), noButton(*this, this->name + "/window/button_0", false),
      yesButton(*this, this->name + "/window/button_1", false), picture(*tables, parent)
{
}

template <class FrameworkBase> void GUIGameLogicQuestion<FrameworkBase>::Show(GameFramework::WindowResultCode code)
{
    faders.ChangeBackdrop({.min = 1.0f, .max = 1.0f});
    GUIMenuScreen<FrameworkBase>::Show(code);
}

template <class FrameworkBase> void GUIGameLogicQuestion<FrameworkBase>::Hide()
{
    // While the question is not shown the call ends here, so neither the base's hide nor the fader
    // changes run a second time.
    if (!this->IsShown())
        return;
    FrameworkBase::Hide();
    if (this->result == GUIGameLogicMenuExitWindow::kLeave)
        faders.ChangeBackdrop({.hideSpeed = 4.0f, .min = 0.0f, .max = 1.0f, .hideOffset = 0.0f});
    else
        faders.ChangeBackdrop({.min = 1.0f, .max = 1.0f, .hideOffset = 10.0f});
    faders.ChangeTitle({.hideSpeed = 0.1f, .fadeOffset = 10.0f, .hideOffset = 0.0f});
    GUIMenuWindow::Show(false);
}

template <class FrameworkBase> void GUIGameLogicQuestion<FrameworkBase>::Update()
{
    GUIMenuScreen<FrameworkBase>::Update();
    UpdatePicture();
    if (!this->IsVisible())
        return;
    // "no" leaves the window up; it only sets the result, and hiding is up to whoever reads it.
    if (noButton.IsClicked())
        this->result = kNo;
    if (!yesButton.IsClicked())
        return;
    // The timer goes back to the start before the answer is armed. Armed with an old timer already
    // past the halfway point, the next update would answer before the picture had covered
    // anything.
    picture.Restart();
    done = false;
    Hide();
}

template <class FrameworkBase> void GUIGameLogicQuestion<FrameworkBase>::UpdatePicture()
{
    picture.UpdateFadeInAndOut();
    const float timer = picture.GetTimer();
    if (timer < GUITransitionPicture::kHalfSeconds)
        return;
    // The timer stays past the halfway point for many updates, so the flag keeps the result from
    // being written again after it has been read.
    if (!done)
    {
        this->result = yesAnswer;
        done = true;
    }
    // Restarting, the day starts again under the picture, which leaves at once when it ends.
    if (holdPicture && timer < 2.0f * GUITransitionPicture::kHalfSeconds)
        picture.GetWindow()->SetAlpha(1.0f);
}

// The member definitions live in this source file, so each framework base needs its instantiation
// here; a further question on a new base would not link without one.
template class GUIGameLogicQuestion<GameFramework::GUIGameLogicMenuExitWindowBase>;
template class GUIGameLogicQuestion<GameFramework::GUIGameLogicRestartWindowBase>;

GUIGameLogicMenuExitWindow::GUIGameLogicMenuExitWindow(GUIMenuWindowManager* manager,
                                                       GameFramework::GameAudio* audio, GameData* tables,
                                                       GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent)
    : GUIGameLogicQuestion(kDescription, kLeave, false, manager, audio, tables, tools, parent)
{
}

GUIGameLogicRestartWindow::GUIGameLogicRestartWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio,
                                                     GameData* tables, GUITools::GUIToolManager* tools,
                                                     Nerovane::GUIWindow* parent)
    : GUIGameLogicQuestion(kDescription, kRestart, true, manager, audio, tables, tools, parent)
{
}

} // namespace Pastrino
