/// @file
/// The step windows' answers.
#include "GUIStepWindows.h"

namespace Pastrino
{

namespace
{

/// The answer stands at once; an open window's result outlives the reset pass that follows.
void AnswerAtOnce(GameFramework::GUIFrameworkWindow& window, GameFramework::WindowResultCode answer)
{
    window.result = answer;
    window.closed = false;
}

} // namespace

void GUIStageCompleteWindow::Show(GameFramework::WindowResultCode code, const GameFramework::LevelEntry& level)
{
    GUIStageCompleteWindowBase::Show(code, level);
    AnswerAtOnce(*this, kAnswer);
}

void GUIGameCompleteWindow::Show(GameFramework::WindowResultCode code)
{
    GUIGameCompleteWindowBase::Show(code);
    AnswerAtOnce(*this, kAnswer);
}

void GUIGameOverWindow::Show(GameFramework::WindowResultCode code)
{
    GUIGameOverWindowBase::Show(code);
    AnswerAtOnce(*this, kAnswer);
}

} // namespace Pastrino
