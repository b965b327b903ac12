/// @file
/// One music track: its engine sound and the small state machine that fades
/// the sound's volume in or out over time and then pauses or stops it. The
/// engine volume is always level x gain.
#pragma once

#include <cstdint>
#include <string>

namespace Nerovane
{
class Sound;
}

namespace GameFramework
{

enum class FaderState : std::int32_t
{
    Idle = 0,
    FadeIn = 1,
    FadeOutAndPause = 3,
    FadeOutAndStop = 4,
};

class SoundFader
{
public:
    /// A looping sound through the sound manager, which must exist; the reader's errors pass to the caller.
    SoundFader(const std::string& file, std::int32_t index);
    /// Destroys the sound through the sound manager when it still exists.
    ~SoundFader();
    SoundFader(const SoundFader&) = delete;
    SoundFader& operator=(const SoundFader&) = delete;

    /// One step of the fade by the frame's delta, then the engine volume.
    void Update();
    void SetLevel(float value);
    void SetGain(float value);
    /// Idle, and the sound plays at once.
    void Play();
    void Stop();
    /// A speed of 0 or less (or NaN) would never finish the fade: the fade ends at once instead.
    void StartFade(FaderState fade, float levelsPerSecond);

    Nerovane::Sound* GetSound() const { return sound; }
    std::int32_t GetIndex() const { return index; }
    float GetLevel() const { return level; }
    float GetGain() const { return gain; }
    FaderState GetState() const { return state; }
    float GetSpeed() const { return speed; }

private:
    void Step(float delta);
    void FinishFade();
    void ApplyVolume();

    Nerovane::Sound* sound = nullptr;
    std::int32_t index = 0;
    float level = 1.0f;
    float gain = 1.0f;
    FaderState state = FaderState::Idle;
    float speed = 0.0f;
};

} // namespace GameFramework
