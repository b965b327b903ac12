/// @file
/// Stopwatch arithmetic over the performance counter or the millisecond clock.
#include "core/Timer.h"

#include "platform/win32/Kernel32.h"
#include "platform/win32/WinMM.h"

#include <algorithm>
#include <cmath>

namespace Nerovane
{

namespace
{

std::int64_t CounterNow()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// A time or speed out of range (huge, negative in 32-bit arithmetic, infinite after a
// zero speed) must not convert with undefined behaviour: clamp, and read NaN as 0.
std::int64_t TruncateClamped(double value)
{
    constexpr double kLimit = 4.0e18;
    if (std::isnan(value))
        return 0;
    return static_cast<std::int64_t>(std::clamp(value, -kLimit, kLimit));
}

// The offset in clock units that makes the timer read `seconds`; a zero speed reads 0 from now on.
std::int64_t Offset(float seconds, float speed, double unitsPerSecond)
{
    if (speed == 0.0f)
        return 0;
    return TruncateClamped(static_cast<double>(seconds / speed) * unitsPerSecond);
}

} // namespace

Timer::Timer(bool useCounter, float startTime) : usePerformanceCounter(useCounter)
{
    if (usePerformanceCounter)
    {
        LARGE_INTEGER counterFrequency{};
        QueryPerformanceFrequency(&counterFrequency);
        frequency = counterFrequency.QuadPart;
    }
    SetTime(startTime);
}

void Timer::SetTime(float seconds)
{
    paused = false;
    if (usePerformanceCounter)
    {
        start = CounterNow() - Offset(seconds, speed, static_cast<double>(frequency));
        return;
    }
    // Modular 32-bit arithmetic, as the clock itself wraps.
    startMs = timeGetTime() - static_cast<std::uint32_t>(Offset(seconds, speed, 1000.0));
}

void Timer::SetPaused(bool pause)
{
    if (pause == paused)
        return;
    paused = pause;
    if (usePerformanceCounter)
    {
        if (pause)
            pauseStart = CounterNow();
        else
            start += CounterNow() - pauseStart;
        return;
    }
    if (pause)
        pauseStartMs = timeGetTime();
    else
        startMs += timeGetTime() - pauseStartMs;
}

float Timer::GetTime() const
{
    if (usePerformanceCounter)
    {
        if (frequency <= 0)
            return 0.0f;
        const std::int64_t ticks = (paused ? pauseStart : CounterNow()) - start;
        const auto seconds = static_cast<float>(static_cast<double>(ticks) / static_cast<double>(frequency));
        return speed * seconds;
    }
    const std::uint32_t elapsed = (paused ? pauseStartMs : timeGetTime()) - startMs;
    const auto seconds = static_cast<float>(elapsed * 0.001);
    return speed * seconds;
}

} // namespace Nerovane
