/// @file
/// The won day's letters.
#include "game/screens/GUILevelCompleteWindow.h"

#include "core/Random.h"
#include "game/screens/GUIEffectSystem.h"
#include "game/simulation/GameData.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/SpriteGroup.h"
#include "tools/GUITextControl.h"
#include "tools/GUIToScene.h"

#include <algorithm>

namespace Pastrino
{

namespace
{

/// Sparks drawn just behind the title.
constexpr float kEffectDepthOffset = 0.001f;
// Added to both coordinates of the title, so its text waits off screen until the first letter
// starts.
constexpr float kOutOfView = 1000.0f;
/// A letter has landed within this many frames of its last.
constexpr float kLandedFrames = 0.01f;

float LastFrame(const Nerovane::Model& model)
{
    // The index of the last frame: 100 frames give 99. One frame or none gives 0, which keeps
    // positions from going negative.
    return model.animation->frameCount > 1 ? static_cast<float>(model.animation->frameCount - 1) : 0.0f;
}

// The model's visibility flag doubles as the mark that a letter has already burst, so no separate
// list is kept.
bool IsShowing(const Nerovane::ParticleSystem& effect)
{
    return (effect.spriteGroup->model->flags & Nerovane::ModelVisible) != 0;
}

void SetVisible(Nerovane::ParticleSystem& effect, bool visible)
{
    std::uint32_t& flags = effect.spriteGroup->model->flags;
    flags = visible ? (flags | Nerovane::ModelVisible) : (flags & ~Nerovane::ModelVisible);
}

} // namespace

GUILevelCompleteWindow::GUILevelCompleteWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio,
                                               GameData* tables, GUITools::GUIToolManager* tools,
                                               Nerovane::GUIWindow* parent)
    : GUIMenuScreen(kDescription, manager, audio, tables, tools, parent), picture(*tables, parent)
{
    // The title is optional. Without it `letterText` stays null and both letter lists stay empty,
    // which the other methods test for or loop over harmlessly.
    if (!HasControl(TextControls, name + "/day_completed"))
        return;
    letterText = GetTextControl(name + "/day_completed");
    textPosition = letterText->position;
    // The text is built before its runs are counted, as the count decides how many models and
    // effects are made.
    letterText->BuildText();
    Nerovane::Camera* camera = Nerovane::GUIManager::Get()->GetCamera();
    const float depth = letterText->GetWindow()->GetZ() + kEffectDepthOffset;
    for (std::size_t i = 0; i < letterText->GetRuleCount(); ++i)
    {
        // Never registered with the model service: the window moves it and reads where it is, nothing draws it.
        auto& model = letterModels.emplace_back(
            std::make_unique<Nerovane::Model>(*tables->GetModel(kLetterModel), camera, Nerovane::ModelVisible));
        // The later steps read `animation` without a test, so a still model gets a one-frame
        // animation.
        if (!model->animation)
            model->animation = std::make_unique<Nerovane::AnimationControl>(1, Nerovane::AnimationControl::ModeNormal);
        // No repeat and zero speed: AnimateLetters sets the position from the window's own timer,
        // and the model must not advance it as well.
        model->animation->repeat = false;
        model->animation->speed = 0.0f;
        Nerovane::ParticleSystem* effect = CreateGUIEffectSystem(*tables, kLetterEffect, depth);
        // Each letter's burst its own, not a copy of its neighbours'.
        effect->UseOwnRandom(Nerovane::RandomSeedFor(kLetterEffect + std::to_string(i)));
        SetVisible(*effect, false);
        effect->playing = false;
        letterEffects.push_back(effect);
    }
}

GUILevelCompleteWindow::~GUILevelCompleteWindow()
{
    letterModels.clear();
    // The effects are held as raw pointers, so clearing the vector would not delete them.
    for (Nerovane::ParticleSystem* effect : letterEffects)
        DeleteGUIEffectSystem(effect);
}

void GUILevelCompleteWindow::Show(GameFramework::WindowResultCode code, const GameFramework::LevelEntry& entry,
                                  float seconds)
{
    // The base is called directly, not through GUIMenuScreen, so that the menu part is asked to
    // appear only after the title, the sparks and the timer are reset.
    GUILevelCompleteWindowBase::Show(code, entry, seconds);
    if (letterText != nullptr)
        letterText->position = {textPosition[0] + kOutOfView, textPosition[1] + kOutOfView};
    for (Nerovane::ParticleSystem* effect : letterEffects)
        SetVisible(*effect, false);
    letterTimer = 0.0f;
    GUIMenuWindow::Show(true);
}

void GUILevelCompleteWindow::Hide()
{
    // Keeps a repeated hide from closing the framework part again.
    if (IsShown())
        GUIMenuScreen::Hide();
}

void GUILevelCompleteWindow::Update()
{
    // This clears the last result, so it must come before UpdatePicture, which may set a new one.
    GUIMenuScreen::Update();
    // Runs even while the window is hidden, because the picture's fade and the answer come after
    // the window has left.
    UpdatePicture();
    if (!IsVisible())
        return;
    letterTimer += Nerovane::FrameTime();
    const float left = AnimateLetters();
    PlaceRuns();
    // With 10 letters `left` is the timer less 0.3 and ten gaps of 0.17, so the window leaves once
    // the timer passes 4.5 seconds. With no letters it is 0.3 + 2.5 = 2.8.
    if (left <= kStay)
        return;
    picture.Restart();
    // Arms the answer in UpdatePicture. Hide then makes IsVisible false at once, so this branch
    // runs once per show.
    done = false;
    Hide();
}

void GUILevelCompleteWindow::UpdatePicture()
{
    picture.UpdateFadeInAndOut();
    // `done` starts true, so nothing is answered before the window has first left, and it is set
    // again below so that each leaving answers once.
    if (done || picture.GetTimer() < GUITransitionPicture::kHalfSeconds)
        return;
    result = kDone;
    done = true;
}

float GUILevelCompleteWindow::AnimateLetters()
{
    // One running time serves all letters, each seeing it a gap later than the one before. At 1.0
    // s the first has 0.7 s and stands at 0.455 of its animation, the second has 0.53 s and stands
    // at 0.3445. A letter whose time is still negative is held at frame 0.
    float t = letterTimer - kFirstLetter;
    if (t > 0.0f && letterText != nullptr)
        letterText->position = textPosition;
    for (const auto& model : letterModels)
    {
        model->animation->position = std::clamp(t * kLetterSpeed, 0.0f, 1.0f) * LastFrame(*model);
        t -= kLetterGap;
        // Updated after its position is set and before PlaceRuns reads the model's box for the
        // offset.
        model->Update(false);
    }
    return t;
}

void GUILevelCompleteWindow::PlaceRuns()
{
    if (letterText == nullptr)
        return;
    for (std::size_t i = 0; i < letterText->GetRuleCount(); ++i)
    {
        GUITools::TextRule& run = letterText->GetRule(i);
        // The models were counted in the constructor. A run beyond them gets neither offset nor
        // colour and is skipped.
        run.hasOffset = i < letterModels.size();
        run.hasColour = run.hasOffset;
        if (!run.hasOffset)
            continue;
        const Nerovane::Model& model = *letterModels[i];
        const float position = model.animation->position;
        const float last = LastFrame(model);
        run.offset = {model.box.center.x, model.box.center.y};
        // A short animation still ends opaque.
        const float opaqueAt = std::min(kOpaqueFrames, last);
        // Alpha grows with the frame: with a last frame of 199, frame 40 gives 40 / 80 = 0.5,
        // while a last frame of 40 is opaque at 40. A last frame of 0 gives 1 and avoids a
        // division by zero.
        run.colour = {1.0f, 1.0f, 1.0f, opaqueAt > 0.0f ? std::clamp(position / opaqueAt, 0.0f, 1.0f) : 1.0f};
        // The shown effect blocks a second burst on later frames, until Show hides it again.
        if (position >= last - kLandedFrames && !IsShowing(*letterEffects[i]))
            Burst(i, run.drawnCorners);
    }
}

void GUILevelCompleteWindow::Burst(std::size_t index, const std::array<std::array<float, 2>, 2>& corners) const
{
    Nerovane::ParticleSystem& effect = *letterEffects[index];
    // The sparks start from the middle of the letter as drawn: corners (100, 40) and (140, 80)
    // give (120, 60), converted from window to scene coordinates.
    effect.position =
        GameTools::GUIToScene((corners[0][0] + corners[1][0]) * 0.5f, (corners[0][1] + corners[1][1]) * 0.5f);
    SetVisible(effect, true);
    effect.Restart();
}

} // namespace Pastrino
