/// @file
/// The meeting and mechanic scenes.
#include "game/screens/GUISceneWindows.h"

#include "framework/ProfileManagerBase.h"
#include "game/screens/GUICharacterWindow.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/simulation/FrameClock.h"
#include "game/simulation/GameData.h"
#include "game/simulation/Profile.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "render/Model.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

namespace Pastrino
{

namespace
{

/// Balloon kinds (GUITextBalloonWindow::Kind) by balloon index.
constexpr std::array<std::int32_t, GUISceneWindow::kBalloonCount> kBalloonKinds{2, 3, 0, 0};

} // namespace

// Plays a four-line conversation as a small state machine driven once per frame. Show resets the
// poses, the balloons and the step; Update moves the characters and balloons on and then lets
// RunScript take at most one step. A step that needs the previous line gone returns until that
// balloon is no longer active. The last one clears the poses and starts endClock, and the result
// follows once the clock passes kEndDelay.
const StoryScene GUIMeetingWindow::kScene{
    "window_meeting",
    "owner_hello",
    "girl_hello",
    "owner_stand",
    {"meeting/owner_hello", "meeting/girl_hello", "meeting/owner_how_fly", "meeting/girl_how_fly"}};

const StoryScene GUIMechanicWindow::kScene{
    "window_mechanic",
    "mechanic_hello",
    "girl_hello",
    "mechanic_stand",
    {"mechanic/mechanic_hello", "mechanic/girl_hello", "mechanic/mechanic_text_0", "mechanic/girl_text_1"}};

// Keeps storyScene by reference, so the data must outlive the window, as the static kScene objects
// do. The layer window is made first because the characters and balloons are created inside it.
GUISceneWindow::GUISceneWindow(const StoryScene& storyScene, GUIMenuWindowManager* manager,
                               GameFramework::GameAudio* audio, GameData* tables, GUITools::GUIToolManager* tools,
                               Nerovane::GUIWindow* parent, GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(storyScene.description, manager, audio, tables, tools, parent), scene(storyScene),
      profileManager(profiles)
{
    layerWindow = Nerovane::GUIManager::Get()->CreateWindow(parent, Nerovane::kWindowShown);
    layerWindow->SetLayer(kLayerOrder);
    speaker = std::make_unique<GUICharacterWindow>(gameData, layerWindow, kSpeakerName);
    girl = std::make_unique<GUICharacterWindow>(gameData, layerWindow, kGirlName);
    // The hint is drawn as text: these balloons have no faded hint control to show.
    for (std::size_t i = 0; i < kBalloonCount; ++i)
        balloons[i] = std::make_unique<GUITextBalloonWindow>(kBalloonKinds[i], layerWindow, audio, gameData, tools,
                                                              kBalloonName, false);
}

GUISceneWindow::~GUISceneWindow()
{
    // The balloons and characters live in the layer window, so they go first.
    for (auto& balloon : balloons)
        balloon.reset();
    speaker.reset();
    girl.reset();
    DeleteRegisteredWindow(layerWindow);
}

void GUISceneWindow::Show(GameFramework::WindowResultCode code)
{
    GUIFrameworkWindow::Show(code);
    // A profile with 0 finished days shows day 1. Widening before the addition makes the sum a
    // 64-bit one.
    if (const auto* profile = static_cast<const Profile*>(profileManager.GetCurrent()))
        if (GUITools::GUITextControl* title = GetTitleControl())
            title->SetVariable(L"DAY", std::to_wstring(static_cast<std::uint64_t>(profile->GetDays()) + 1));
    // The two other culling flags are cleared before the clockwise one is set, so the quad is left
    // with a single mode.
    if (GUITools::GUIWindowControl* frame = GetFrameControl())
        if (Nerovane::GUIModel* quad = frame->GetWindow()->GetQuad())
            quad->SetFlags((quad->GetFlags() & ~(Nerovane::ModelCullCounterClockwise | Nerovane::ModelTwoSided)) |
                           Nerovane::ModelCullClockwise);
    GUIMenuWindow::Show(true);
    speaker->SetPose(scene.speakerHello);
    girl->SetPose(scene.girlHello);
    // A showing that ended early may have left a line in use; the script starts again without it.
    for (auto& balloon : balloons)
        if (balloon->IsActive())
            balloon->Dismiss();
    // Null pointers make UpdateBalloons skip both until the first line is said. The endClock field
    // needs no reset here, since step 4 zeroes it before Update reads it.
    speakerBalloon = nullptr;
    girlBalloon = nullptr;
    step = 0;
}

void GUISceneWindow::Update()
{
    GUIMenuScreen::Update();
    if (!IsVisible())
        return;
    // Tested before RunScript, so the frame that reaches the last step zeroes endClock and
    // counting begins in the next one.
    if (step == kLastStep)
    {
        endClock += FrameTime();
        if (endClock > kEndDelay)
            result = kClose;
    }
    speaker->Update();
    girl->Update();
    UpdateBalloons();
    RunScript();
}

void GUISceneWindow::UpdateBalloons()
{
    // A balloon linked to another follows it within the same frame.
    const bool girlFirst = speakerBalloon != nullptr && speakerBalloon->linkedBalloon != nullptr;
    GUITextBalloonWindow* first = girlFirst ? girlBalloon : speakerBalloon;
    GUITextBalloonWindow* second = girlFirst ? speakerBalloon : girlBalloon;
    for (GUITextBalloonWindow* balloon : {first, second})
        if (balloon != nullptr)
            balloon->Update();
}

// The line index must be 0 to 3. The returned pointer does not own the balloon, which stays in the
// array.
GUITextBalloonWindow* GUISceneWindow::Say(Balloon balloon, std::size_t line, float delay)
{
    GUITextBalloonWindow& said = *balloons[balloon];
    said.AddTextByKey("center", scene.lines[line], "center", true, {0.0f, 0.0f}, {1.0f, 1.0f}, 0);
    said.Show(delay);
    return &said;
}

void GUISceneWindow::RunScript()
{
    switch (step)
    {
    case 0:
        speakerBalloon = Say(kSpeakerSmall, 0, kFirstLineDelay);
        break;
    case 1:
        if (speakerBalloon->IsActive())
            return;
        girlBalloon = Say(kGirlFirst, 1, 0.0f);
        break;
    case 2:
        if (girlBalloon->IsActive())
            return;
        speaker->SetPose(scene.speakerStand);
        girl->SetPose(kGirlStand);
        speakerBalloon = Say(kSpeakerSmall, 2, 0.0f);
        break;
    case 3:
        if (speakerBalloon->IsActive())
            return;
        girlBalloon = Say(kGirlFirst, 3, 0.0f);
        break;
    case 4:
        if (girlBalloon->IsActive())
            return;
        speaker->SetPose("");
        girl->SetPose("");
        endClock = 0.0f;
        break;
    default:
        return;
    }
    ++step;
}

} // namespace Pastrino
