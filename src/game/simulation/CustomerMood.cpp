/// @file
/// The mood's levels, its bar and its smile.
#include "game/simulation/CustomerMood.h"

#include "game/simulation/FrameClock.h"
#include "game/simulation/GameData.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace Pastrino
{

namespace
{

// Tolerance for comparing alphas and the remaining share with 0 and 1, which summed frame times
// seldom hit exactly.
constexpr float kSlack = 0.0001f;
constexpr float kBalloonDelay = 0.35f;
// The shares add up to 1. With a total time of 95 seconds the levels drain for 20, 35 and 40
// seconds.
constexpr std::array<float, CustomerMood::kLevelCount> kLevelShares{2.0f / 9.5f, 3.5f / 9.5f, 4.0f / 9.5f};
constexpr Nerovane::ColourRGBA kPopTint{1.0f, 0.5f, 0.5f, 1.0f};
constexpr Nerovane::ColourRGBA kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::int32_t kWindowFlags = Nerovane::kWindowShown | Nerovane::kWindowVertexColours;

std::string PlaceNumber(std::uint32_t place)
{
    // Pads to two digits, as the model names need: place 3 becomes "03".
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%02u", place);
    return digits;
}

Nerovane::GUIBounds TemplateBounds(const GameData& data, const std::string& name)
{
    // The wrapper is temporary and goes at the end of this statement, so the bounds are returned
    // by value. The model must exist, as it is dereferenced at once.
    return Nerovane::GUIManager::Get()->WrapModel(*data.GetModel(name))->GetBounds();
}

Nerovane::AnimationControl* AnimationOf(const Nerovane::GUIWindow& window)
{
    Nerovane::GUIModel* model = window.GetQuad();
    return model != nullptr ? model->GetAnimation() : nullptr;
}

} // namespace

CustomerMood::CustomerMood(Nerovane::GUIWindow* modelWindow, const GameData& gameData, std::uint32_t placeNumber,
                           float moodValue)
    : data(gameData), place(placeNumber), mood(moodValue)
{
    const Nerovane::GUIBounds marker =
        TemplateBounds(data, "customers/models/" + PlaceNumber(place) + "/balloon");
    balloonPosition = {marker.minX, marker.minY};
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    const std::unique_ptr<Nerovane::GUIModel> smile = gui.WrapModel(*data.GetModel("customers/balloon/smile"));
    const Nerovane::GUIBounds box = smile->GetBounds();
    smileCentre = {(box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f};
    smileWindow = gui.CreateWindow(kWindowFlags, balloonPosition, {1.0f, 1.0f}, smile.get(), nullptr, modelWindow);
    smileWindow->SetLayer(kSmileOrder);
    smileWindow->SetAlpha(0.0f);
    // The smile pops about its own centre, which the window's placement cannot express.
    smileWindow->quadFollowsWindow = false;
    // Clip n covers the frames from n to n + 1 times the clip length, so a level's number also
    // picks its clip in StartSmileClip.
    if (Nerovane::AnimationControl* animation = AnimationOf(*smileWindow))
        for (std::uint32_t clip = 0; clip < kLevelCount; ++clip)
            animation->AddRange(static_cast<std::int32_t>(clip), clip * kSmileClipFrames,
                                (clip + 1) * kSmileClipFrames);
    const std::unique_ptr<Nerovane::GUIModel> bar =
        gui.WrapModel(*data.GetModel("customers/balloon/smile_progress"));
    progressWindow = gui.CreateWindow(kWindowFlags, {0.0f, 0.0f}, {1.0f, 1.0f}, bar.get(), nullptr, smileWindow);
    progressWindow->SetAlpha(0.0f);
    // ShowProgress sets the bar's frame by hand, so the animation must not advance by itself.
    if (Nerovane::AnimationControl* animation = AnimationOf(*progressWindow))
        animation->playing = false;
    // The quad no longer follows its window, so it has to be placed once before it is first shown.
    PlaceSmile(1.0f);
}

CustomerMood::~CustomerMood()
{
    // The bar's window is a child of the smile's, so it goes first.
    DeleteWindow(progressWindow);
    DeleteWindow(smileWindow);
}

void CustomerMood::Start()
{
    // Until this is set Update returns at once, and both windows keep the alpha 0 given at
    // construction.
    active = true;
    clock = 0.0f;
}

void CustomerMood::StartFading()
{
    fading = true;
    // Both fades share one clock, so it starts again for the fade-out.
    clock = 0.0f;
}

float CustomerMood::BalloonAlpha() const
{
    // Gone after a third of a second. The fade-in below waits 0.35 seconds and is full at about
    // 0.68.
    if (fading)
        return std::clamp(1.0f - 3.0f * clock, 0.0f, 1.0f);
    return std::clamp((clock - kBalloonDelay) * 3.0f, 0.0f, 1.0f);
}

float CustomerMood::NextBarAlpha(float balloonAlpha) const
{
    const float step = FrameTime();
    // The bar's alpha lives in its window; a bar without vertex colours reads as fully shown.
    const float shown = progressWindow->GetAlpha();
    // The bar moves by 1 per second and rises only under a full balloon. Its fall after a level
    // has ended also times the smile's pop in EndLevel.
    const bool rising = !levelEnded && !done && !fading && balloonAlpha + kSlack > 1.0f;
    return rising ? std::min(shown + step, 1.0f) : std::max(shown - step, 0.0f);
}

void CustomerMood::Update(bool moodRunning)
{
    if (!active)
        return;
    // Mood 0 gives the shortest time and mood 1 the longest. Only draining counts towards it; the
    // fades between levels come on top.
    const float totalTime = data.GetMinMoodTime() + (data.GetMaxMoodTime() - data.GetMinMoodTime()) * mood;
    clock += FrameTime();
    const float balloonAlpha = BalloonAlpha();
    const float barAlpha = NextBarAlpha(balloonAlpha);
    if (!done)
    {
        if (!levelEnded)
            RunLevel(barAlpha, totalTime);
        else
            EndLevel(barAlpha);
    }
    // Comes after the level step and before the patience, so a stopped mood undoes this frame's
    // drain and reports patience 1.
    if (!moodRunning)
    {
        level = 0;
        remaining = 1.0f;
    }
    // Must follow EndLevel, whose colour change writes alpha 1.
    smileWindow->SetAlpha(balloonAlpha);
    // The bar keeps its own fade in its alpha, which the next frame reads back.
    progressWindow->SetAlpha(std::min(balloonAlpha, barAlpha));
    ShowProgress();
    // Each level covers a third, without a jump between them: level 0 empty and level 1 full both
    // give 0.67. Level 1 half drained gives 0.5.
    patience = std::clamp(remaining / 3.0f + static_cast<float>(2 - level) * 0.33333334f, 0.0f, 1.0f);
}

void CustomerMood::RunLevel(float barAlpha, float totalTime)
{
    // Nothing drains until the bar is fully shown, which takes about a second at the start of each
    // level.
    if (barAlpha + kSlack <= 1.0f)
        return;
    remaining -= FrameTime() / (kLevelShares[level] * totalTime);
    if (remaining >= kSlack)
        return;
    remaining = 0.0f;
    levelEnded = true;
    StartSmileClip();
}

void CustomerMood::EndLevel(float barAlpha)
{
    const float b = barAlpha;
    // As the bar's alpha b falls from 1 to 0 the smile swells and returns: scale 1 at b = 1, 1.375
    // at b = 0.5 and 1 again at b = 0.
    PlaceSmile((1.0f - b) * (1.0f - b) + 3.5f * (1.0f - b) * b + b * b);
    if (level == 1)
    {
        // The two weights add up to 1 and carry the colour from white to the tint. At b = 0.5 they
        // are 0.75 and 0.25, so green is 0.625.
        const float first = (1.0f - b) * (1.0f - b) + 2.0f * b * (1.0f - b);
        const float second = b * b;
        smileWindow->SetColor({first * kPopTint.r + second * kWhite.r, first * kPopTint.g + second * kWhite.g,
                               first * kPopTint.b + second * kWhite.b, 1.0f});
    }
    if (b >= kSlack)
        return;
    // Level 2 used up ends the mood there: patience 0, the level never past 2.
    PlaceSmile(1.0f);
    if (level + 1 == kLevelCount)
    {
        done = true;
        return;
    }
    // Refilling the share while the level goes up leaves the patience unchanged, and clearing the
    // flag lets the bar rise again from the next frame.
    ++level;
    remaining = 1.0f;
    levelEnded = false;
}

void CustomerMood::StartSmileClip()
{
    Nerovane::AnimationControl* animation = AnimationOf(*smileWindow);
    if (animation == nullptr)
        return;
    // Runs before the level is raised, so this is the clip of the level that has just ended.
    animation->currentRange = static_cast<std::int32_t>(level);
    animation->position = 0.0f;
    animation->speed = kSmileSpeed;
    animation->Restart();
}

void CustomerMood::PlaceSmile(float scale) const
{
    Nerovane::GUIModel* quad = smileWindow->GetQuad();
    if (quad == nullptr)
        return;
    const auto [x, y] = smileWindow->GetScreenPosition();
    Nerovane::Matrix4 placement = Nerovane::Matrix4::Identity();
    placement.At(0, 0) = scale;
    placement.At(1, 1) = scale;
    // The shift cancels what scaling does to the centre: with a centre at 20 and scale 1.375, 27.5
    // - 7.5 is 20 again.
    placement.At(0, 3) = x + smileCentre.first * (1.0f - scale);
    placement.At(1, 3) = y + smileCentre.second * (1.0f - scale);
    Nerovane::Matrix4 world;
    quad->SetWorld(Nerovane::Matrix4::Multiply(placement, quad->GetBase(), world));
}

void CustomerMood::ShowProgress()
{
    Nerovane::GUIModel* quad = progressWindow->GetQuad();
    if (quad == nullptr)
        return;
    const std::uint32_t frames = quad->GetAnimationFrameCount();
    // A full level shows the last frame and an empty one frame 0; with 31 frames, half is frame
    // 15. The check for zero frames keeps the unsigned subtraction from wrapping.
    quad->SetAnimationPosition(static_cast<float>(frames > 0 ? frames - 1 : 0) * remaining);
}

} // namespace Pastrino
