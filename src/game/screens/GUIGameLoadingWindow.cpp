/// @file
/// Start-up loading with its bar.
#include "game/screens/GUIGameLoadingWindow.h"

#include "core/MessageManager.h"
#include "render/AnimationControl.h"
#include "tools/DataKeeper.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

#include <string>

namespace Pastrino
{

namespace
{

/// Loading ends once the keeper's step reaches its extra steps plus this.
constexpr std::uint32_t kLastStepAfterExtra = 101;

} // namespace

// Looks up the bar and the percentage text by path and takes over the bar's animation. Each may be
// missing, and `ShowProgress` then skips it, so loading does not depend on them.
GUIGameLoadingWindow::GUIGameLoadingWindow(GameFramework::GameAudio* audio, GameData* keeper,
                                           GUITools::GUIToolManager* tools, GUIMenuWindowManager* windows,
                                           Nerovane::GUIWindow* parent)
    : GUIMenuScreen(kDescription, windows, audio, keeper, tools, parent),
      progressControl(GetWindowControl(name + "/loading_progress/progress")),
      progressText(GetTextControl(name + "/loading_progress/text"))
{
    if (progressControl != nullptr)
        progressAnimation = progressControl->TakeBodyAnimation();
    if (progressAnimation == nullptr)
    {
        if (progressControl != nullptr)
            if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
                log->LogError("(GUIGameLoadingWindow::GUIGameLoadingWindow): \"" + progressControl->GetPath() +
                              "\" has no animated bar");
        return;
    }
    // The bar shows the frame of the progress over every frame of its model.
    progressAnimation->currentRange = -1;
    // The animation must not run by itself: `ShowProgress` alone sets its position.
    progressAnimation->repeat = false;
    progressAnimation->position = 0.0f;
    progressAnimation->playing = false;
}

// Clears `ready`, so no step is loaded until `Update` has found the title printed, and puts bar
// and text back to 0, where an earlier run may have left them further on.
void GUIGameLoadingWindow::Show(GameFramework::WindowResultCode code, GameTools::DataKeeper* tables)
{
    GUILoadingWindowBase::Show(code, tables);
    if (GetAnimatedControl() != nullptr)
        EnableControl(GetAnimatedControl()->GetPath(), false);
    GUIMenuWindow::Show(true);
    ready = false;
    ShowProgress(0.0f);
}

void GUIGameLoadingWindow::Update()
{
    GUIMenuScreen::Update();
    if (!IsVisible())
        return;
    // `ready` is set at the end of this method, so the first step runs one update after the title
    // is done. `done` stops further steps and keeps the result from being set again.
    if (ready && !done && contentTables != nullptr)
    {
        contentTables->LoadStep();
        // With 20 extra steps, loading ends at step 121.
        done = contentTables->GetStep() >= contentTables->GetExtraSteps() + kLastStepAfterExtra;
        progressShown = true;
        ShowProgress(contentTables->GetProgress());
        if (done)
            result = 1;
    }
    const GUITools::GUITextControl* title = GetTitleControl();
    // A missing title counts as printed; otherwise loading would never start.
    if (title == nullptr || (title->IsVisible() && title->IsPrintingDone()))
        ready = true;
}

void GUIGameLoadingWindow::Hide()
{
    GUIMenuScreen::Hide();
    // Without tables `Update` loads nothing more, and the cleared flags make the window ready for
    // another `Show`.
    contentTables = nullptr;
    done = false;
    progressShown = false;
    GUITools::GUIWindowControl* animated = GetAnimatedControl();
    if (animated == nullptr)
        return;
    EnableControl(animated->GetPath(), false);
    animated->Show(true, true);
}

// Takes progress from 0 to 1. The last frame is `frameCount - 1`, so with 11 frames 0.5 gives
// position 5. The percentage is cut, not rounded: 0.999 shows 99, and 100 appears only at full
// progress.
void GUIGameLoadingWindow::ShowProgress(float progress)
{
    if (progressAnimation != nullptr)
        progressAnimation->position = static_cast<float>(progressAnimation->frameCount - 1) * progress;
    if (progressText != nullptr)
        progressText->SetVariable(L"PROGRESS", std::to_wstring(static_cast<int>(progress * 100.0f)));
}

} // namespace Pastrino
