/// @file
/// A customer's patience and its display in the order balloon: a smile with
/// three levels, from happy to angry, and a progress bar that empties while
/// the current level lasts. The levels last 2/9.5, 3.5/9.5 and 4/9.5 of the
/// customer's patience time, counted only while the bar is fully shown; the
/// bar fades in over a second once the balloon is full and out over a second
/// after each level, while the smile pops and plays its clip to the next face.
/// Patience runs from 1 through 2/3 and 1/3 (as levels 1 and 2 start) to 0,
/// when the customer leaves unserved.
#pragma once

#include <cstdint>
#include <utility>

namespace Nerovane
{
class GUIWindow;
}

namespace Pastrino
{

class GameData;

class CustomerMood
{
public:
    static constexpr std::uint32_t kLevelCount = 3;
    static constexpr float kSmileSpeed = 12.0f;
    static constexpr std::uint32_t kSmileClipFrames = 16;
    static constexpr std::int32_t kSmileOrder = 3;

    /// The smile in `modelWindow` at the place's balloon marker, the bar in the smile; both start hidden.
    CustomerMood(Nerovane::GUIWindow* modelWindow, const GameData& data, std::uint32_t place, float mood);
    /// Removes and deletes both windows.
    virtual ~CustomerMood();
    CustomerMood(const CustomerMood&) = delete;
    CustomerMood& operator=(const CustomerMood&) = delete;

    /// One frame; nothing before `Start`. Without `moodRunning` the mood is held full at level 0.
    void Update(bool moodRunning);
    /// The balloon starts to appear: the clock from 0.
    void Start();
    /// The customer has paid: patience stays as it is.
    void SetDone() { done = true; }
    /// The verdict is shown: everything fades out, the clock from 0.
    void StartFading();

    std::uint32_t GetLevel() const { return level; }
    float GetPatience() const { return patience; }
    float GetRemaining() const { return remaining; }
    bool IsActive() const { return active; }
    bool IsDone() const { return done; }
    bool IsFading() const { return fading; }
    bool HasLevelEnded() const { return levelEnded; }
    Nerovane::GUIWindow* GetSmileWindow() const { return smileWindow; }
    Nerovane::GUIWindow* GetProgressWindow() const { return progressWindow; }

private:
    float BalloonAlpha() const;
    float NextBarAlpha(float balloonAlpha) const;
    void RunLevel(float barAlpha, float totalTime);
    void EndLevel(float barAlpha);
    void StartSmileClip();
    /// The smile's quad, scaled by `scale` about the smile's box centre, at the smile window's place.
    void PlaceSmile(float scale) const;
    void ShowProgress();

    const GameData& data;
    std::uint32_t place = 0;
    float mood = 0.0f;
    std::pair<float, float> balloonPosition{0.0f, 0.0f};
    std::pair<float, float> smileCentre{0.0f, 0.0f};
    Nerovane::GUIWindow* smileWindow = nullptr;
    Nerovane::GUIWindow* progressWindow = nullptr;
    bool active = false;
    bool done = false;
    bool fading = false;
    bool levelEnded = false;
    std::uint32_t level = 0;
    float remaining = 1.0f;
    float patience = 1.0f;
    float clock = 0.0f;
};

} // namespace Pastrino
