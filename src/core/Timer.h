/// @file
/// A pausable stopwatch reporting seconds as a float, scaled by a speed
/// factor. It reads either the multimedia millisecond clock (wrap-safe 32-bit
/// arithmetic) or the high-resolution performance counter.
#pragma once

#include <cstdint>

namespace Nerovane
{

class Timer
{
public:
    /// Reads `startTime` at once; hand the timer to TimerManager::AddTimer unless the manager made it.
    explicit Timer(bool usePerformanceCounter, float startTime = 0.0f);
    virtual ~Timer() = default;

    /// The timer reads `seconds` now and runs on from there; a paused timer resumes.
    void SetTime(float seconds);
    /// Stops or resumes; the current state again changes nothing.
    void SetPaused(bool pause);
    /// Seconds since the timer read 0, times `speed`.
    float GetTime() const;

    bool usePerformanceCounter = false;
    bool paused = false;
    /// Time scale; the owner may change it at any time.
    float speed = 1.0f;
    std::int64_t frequency = 0;
    std::int64_t start = 0;
    std::int64_t pauseStart = 0;
    std::uint32_t startMs = 0;
    std::uint32_t pauseStartMs = 0;
};

} // namespace Nerovane
