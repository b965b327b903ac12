/// @file
/// The café's wall clock. The day starts 2.5 s after the level timer starts
/// and lasts the day length; the clock's model is an animation whose frames
/// show the hands, and the clock puts it at the frame of the day's progress.
/// It rings the bell once when the day is over, and carries the two debug
/// keys that move the level timer while the console is on.
#pragma once

#include <cstdint>

namespace GameFramework
{
class GameAudio;
}

namespace Nerovane
{
class AnimationControl;
class GUIWindow;
class Timer;
} // namespace Nerovane

namespace Pastrino
{

class GameData;

class Clock
{
public:
    /// Seconds of the level timer before the day starts.
    static constexpr float kDayStart = 2.5f;
    /// How far "F9" turns the level timer back.
    static constexpr float kRewind = 20.0f;
    /// The bell, "time_complete".
    static constexpr std::int32_t kBellSound = 29;
    static constexpr std::int32_t kLayerOrder = -4;

    /// The clock window in `parent` with "room/clock/model", its hands at the first frame and stopped.
    Clock(GameFramework::GameAudio& audio, const GameData& data, Nerovane::Timer& levelTimer,
          Nerovane::GUIWindow* parent, float dayLength);
    /// Takes the window out of the GUI and deletes it, unless the GUI no longer holds it.
    virtual ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    /// Once a frame: the debug keys, the hands, then the bell.
    void Update();
    /// The day's progress has reached its end (within a ten-thousandth).
    bool IsDayOver() const;
    /// clamp01((t - 2.5) / day length) for the level timer's time t.
    float GetProgress() const;

    Nerovane::GUIWindow* GetWindow() const { return window; }
    bool HasRung() const { return bellRung; }

private:
    void HandleDebugKeys();

    GameFramework::GameAudio& audio;
    Nerovane::Timer& levelTimer;
    float dayLength = 0.0f;
    Nerovane::GUIWindow* window = nullptr;
    /// The window's own model control; none when the model is not animated.
    Nerovane::AnimationControl* hands = nullptr;
    bool bellRung = false;
};

} // namespace Pastrino
