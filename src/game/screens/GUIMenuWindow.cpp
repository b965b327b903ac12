/// @file
/// A menu window's appearance, one at a time through the manager.
#include "game/screens/GUIMenuWindow.h"

#include "framework/GameAudio.h"
#include "game/screens/GUIMenuWindowManager.h"
#include "game/simulation/GameData.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ShaderUser.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

namespace Pastrino
{

namespace
{

// Lets menu windows take turns on screen through one place held by the shared manager. Show
// records what is wanted and starts a hide at once, but an appearance waits for UpdateTransition,
// which takes the place when it is free, runs the base's update, gives the place back once hiding
// has finished and plays the sound when the frame comes into view. `menuShown` therefore tells
// what was last asked for, and `showPending` that the appearance has not begun.
bool IsPlaying(const Nerovane::AnimationControl* animation)
{
    return animation != nullptr && animation->playing;
}

} // namespace

GUIMenuWindow::GUIMenuWindow(const std::string& windowName, GUIMenuWindowManager* manager,
                             GameFramework::GameAudio* audio, GameData* keeper,
                             GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent)
    : GUIWindowBase(keeper, tools, parent, windowName), audioPlayer(audio), gameData(keeper),
      menuManager(manager)
{
    // Paired with Remove in the destructor, so the manager does not keep a window that is gone.
    if (menuManager != nullptr)
        menuManager->Add(*this);
    FindOptionalControls();
    if (frameControl != nullptr)
    {
        // The frame is drawn whichever way its model's triangles wind.
        Nerovane::GUIModel* quad = frameControl->GetWindow()->GetQuad();
        if (quad != nullptr)
            quad->SetFlags(quad->GetFlags() &
                           ~(Nerovane::ModelCullCounterClockwise | Nerovane::ModelCullClockwise));
    }
    ApplyAdditionalLogos(*this, gameData);
}

GUIMenuWindow::~GUIMenuWindow()
{
    if (menuManager != nullptr)
        menuManager->Remove(*this);
}

void GUIMenuWindow::FindOptionalControls()
{
    // Each name is tested before it is looked up, so a part the description lacks leaves its
    // pointer null, and later code tests for that.
    if (HasWindowControl(name + "/window_animated"))
        animatedControl = GetWindowControl(name + "/window_animated");
    if (HasWindowControl(name + "/window"))
        frameControl = GetWindowControl(name + "/window");
    if (HasControl(TextControls, name + "/title"))
        titleControl = GetTextControl(name + "/title");
    if (HasControl(TextControls, name + "/window/text"))
        textControl = GetTextControl(name + "/window/text");
}

void GUIMenuWindow::ApplyAdditionalLogos(GUITools::GUIWindowBase& window, const GameData* keeper)
{
    for (std::uint32_t index = 0; index < 2; ++index)
    {
        const std::string path = window.GetName() + "/logo_additional_" + std::to_string(index);
        if (!window.HasWindowControl(path))
            continue;
        // With no game data or no logo for this index the control is switched off, so no empty
        // picture stays in the window.
        const Nerovane::ShaderUser* logo = keeper != nullptr ? keeper->GetSmallLogo(index) : nullptr;
        if (logo == nullptr)
            window.EnableControl(path, false);
        else if (Nerovane::GUIModel* quad = window.GetWindowControl(path)->GetWindow()->GetQuad())
            quad->SetMaterial(*logo);
    }
}

void GUIMenuWindow::Update() {}

void GUIMenuWindow::Show(bool show)
{
    // Asked again while wanted on screen, the window keeps its appearance going: a restart would fade it in
    // from nothing and play the appearance sound once more on every request.
    if (show && menuShown)
        return;
    // A hide also clears a waiting request, so a window withdrawn before its turn does not appear
    // later.
    showPending = show;
    if (!show && menuShown)
        GUIWindowBase::Show(false);
    menuShown = show;
}

bool GUIMenuWindow::IsVisible() const
{
    // `menuShown` alone is already true while the window waits for its turn, so its own window
    // must be on screen too.
    return menuShown && ownWindow->IsVisible();
}

void GUIMenuWindow::UpdateTransition()
{
    if (menuManager == nullptr)
        return;
    // The order matters: a show begun here is advanced by the base update in the same pass, and
    // the release and sound steps then read the state after that update.
    StartPendingShow();
    GUIWindowBase::Update();
    ReleaseAfterHiding();
    PlayAppearSound();
}

void GUIMenuWindow::StartPendingShow()
{
    // A window asked back while it is still hiding already holds the place, so it may start
    // without the manager being free.
    if (!showPending || !(menuManager->IsFree() || menuManager->GetCurrent() == this))
        return;
    showPending = false;
    if (menuManager->IsFree())
        menuManager->Take(*this);
    GUIWindowBase::Show(true);
    // The sound waits for a frame to come into view; without a frame there is none, and
    // PlayAppearSound can rely on the pointer.
    if (frameControl != nullptr)
        soundPending = true;
}

void GUIMenuWindow::ReleaseAfterHiding()
{
    if (menuShown || menuManager->IsFree())
        return;
    const GUIMenuWindow* holder = menuManager->GetCurrent();
    // Another window's hold is left alone, and this one keeps its own until its hiding has played
    // out, so the next window does not appear over it.
    if ((holder != this && holder != nullptr) || !HasFinishedHiding())
        return;
    if (holder == this)
        menuManager->Release();
    // Tested first, as this step can be reached again on later updates while the manager is not
    // free.
    if ((ownWindow->GetFlags() & Nerovane::kWindowShown) != 0)
        ownWindow->SetVisible(false);
}

bool GUIMenuWindow::HasFinishedHiding() const
{
    // Any one of these holds the window back: a body or animator animation still playing, a frame
    // still visible, or a visible title that has not finished printing. A window with none of
    // these controls counts as hidden at once.
    if (animatedControl != nullptr && (IsPlaying(animatedControl->GetBodyAnimation()) ||
                                       IsPlaying(animatedControl->GetAnimatorAnimation())))
        return false;
    if (frameControl != nullptr && frameControl->IsVisible())
        return false;
    return titleControl == nullptr || !titleControl->IsVisible() || titleControl->IsPrintingDone();
}

void GUIMenuWindow::PlayAppearSound()
{
    if (!soundPending || !frameControl->IsVisible() || !frameControl->GetWindow()->IsVisible())
        return;
    // Cleared before playing, so each appearance sounds once, and a missing audio player does not
    // leave the request standing.
    soundPending = false;
    if (audioPlayer != nullptr)
        audioPlayer->PlaySound(kAppearSound);
}

} // namespace Pastrino
