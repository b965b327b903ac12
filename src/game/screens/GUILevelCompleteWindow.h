/// @file
/// The won day's celebration: the letters of the title fall into place one
/// after another, each carried by its own copy of a small animated model,
/// each bursting into sparks when it lands; when all are done the window
/// hides itself, the scene-change picture fades in and the window answers 13
/// half a second later. The title's mark-up gives each letter its own
/// "{rule" run; a run is one letter here. A title without runs is drawn as
/// laid out and the window leaves 2.8 seconds after showing.
#pragma once

#include "framework/GUILevelCompleteWindowBase.h"
#include "game/screens/GUIMenuScreen.h"
#include "game/screens/GUITransitionPicture.h"

#include <array>
#include <memory>
#include <vector>

namespace Nerovane
{
class Model;
class ParticleSystem;
} // namespace Nerovane

namespace Pastrino
{

class GUILevelCompleteWindow : public GUIMenuScreen<GameFramework::GUILevelCompleteWindowBase>
{
public:
    static constexpr const char* kDescription = "window_level_complete";
    static constexpr const char* kLetterModel = "ui/day_completed";
    static constexpr const char* kLetterEffect = "ui/day_complete_effect";
    static constexpr GameFramework::WindowResultCode kDone = 13;
    /// The first letter starts this long after the show, each next one this much later.
    static constexpr float kFirstLetter = 0.3f;
    static constexpr float kLetterGap = 0.17f;
    /// Of a letter's animation per second: each runs 1 / 0.65 s.
    static constexpr float kLetterSpeed = 0.65f;
    /// How long the window stays after the last letter started.
    static constexpr float kStay = 2.5f;
    /// Frames of the letter's animation over which it becomes opaque.
    static constexpr float kOpaqueFrames = 80.0f;

    GUILevelCompleteWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                           GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent);
    ~GUILevelCompleteWindow() override;

    using GUIMenuScreen::Show;
    /// Records the day, moves the title out of view until its letters start, hides the sparks, shows.
    void Show(GameFramework::WindowResultCode code, const GameFramework::LevelEntry& level, float seconds) override;
    /// Only while shown.
    void Hide() override;
    void Update() override;

    GUITools::GUITextControl* GetLetterText() const { return letterText; }
    const std::vector<std::unique_ptr<Nerovane::Model>>& GetLetterModels() const { return letterModels; }
    const std::vector<Nerovane::ParticleSystem*>& GetLetterEffects() const { return letterEffects; }
    const GUITransitionPicture& GetPicture() const { return picture; }

private:
    void UpdatePicture();
    /// Steps 2 and 3: the letters' animation positions; the time left after the last letter's start.
    float AnimateLetters();
    void PlaceRuns();
    void Burst(std::size_t index, const std::array<std::array<float, 2>, 2>& corners) const;

    GUITools::GUITextControl* letterText = nullptr;
    /// Where the description puts the title; it waits out of view until the first letter starts.
    std::array<float, 2> textPosition{0.0f, 0.0f};
    std::vector<std::unique_ptr<Nerovane::Model>> letterModels;
    /// One per letter model; registered with the particle-system service.
    std::vector<Nerovane::ParticleSystem*> letterEffects;
    GUITransitionPicture picture;
    bool done = true;
    float letterTimer = 0.0f;
};

} // namespace Pastrino
