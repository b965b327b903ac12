/// @file
/// Owner of every timer in a slot table, and the frame clock: raises the
/// multimedia timer's resolution for its lifetime, measures each frame's time
/// (clamped to [0.001, 0.1] s) and counts frames per second.
#pragma once

#include "core/GlobalPointerHolder.h"
#include "core/Timer.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Nerovane
{

class TimerManager : public GlobalPointerHolder<TimerManager>
{
public:
    TimerManager();
    virtual ~TimerManager();
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    /// A new timer, registered.
    Timer* CreateTimer(bool usePerformanceCounter, float startTime = 0.0f);
    /// Takes ownership; the most recently freed slot is reused first.
    Timer* AddTimer(std::unique_ptr<Timer> timer);
    /// Deletes a registered timer; null and timers that are not registered are ignored.
    void DeleteTimer(Timer* timer);
    /// Once per frame: measures the frame time and counts frames per second.
    void Update();

    /// The slot table, a freed slot holding null.
    const std::vector<std::unique_ptr<Timer>>& Slots() const { return timers; }

    /// Minimum multimedia-timer period raised for the manager's life; 0 when the capabilities were
    /// unavailable.
    std::uint32_t period = 0;
    /// The frame clock's timer; other code reads it as a running clock.
    Timer* frameTimer = nullptr;
    /// Seconds between the last two updates, clamped to [0.001, 0.1].
    float frameTime = 0.0f;
    int framesPerSecond = 0;

private:
    std::deque<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> activeSlots;
    std::vector<std::unique_ptr<Timer>> timers;
    float lastTime = 0.0f;
    int frameCount = 0;
    float secondAccumulator = 0.0f;
};

} // namespace Nerovane
