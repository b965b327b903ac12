/// @file
/// The one clock behind every time the stand-in reports (tick count,
/// performance counter, multimedia time, Sleep) and that the mixer follows.
/// Real: the monotonic clock. Fake (headless): advances only by a fixed step
/// at each presented frame and by the requested time at each Sleep, never
/// per read, so runs are reproducible.
#pragma once

#include <cstdint>

namespace Platform
{

class Clock
{
public:
    /// Switches to the fake clock, starting at `startNanoseconds`.
    static void UseFake(std::uint64_t frameStepNanoseconds = 16'666'667, std::uint64_t startNanoseconds = 1'000'000'000);
    static void UseReal();
    static bool IsFake();

    /// Nanoseconds since an arbitrary origin (process start for the real clock).
    static std::uint64_t Now();

    /// Called once per presented frame; the fake clock advances by its frame step.
    static void AdvanceFrame();
    /// Moves the fake clock forward; ignored by the real clock.
    static void Advance(std::uint64_t nanoseconds);
    static void SetFrameStep(std::uint64_t nanoseconds);
    static std::uint64_t FrameStep();

    /// Suspends the caller: a real sleep, or a fake advance.
    static void Sleep(std::uint32_t milliseconds);

    /// Runs one frame of a loop; a frame that presented nothing (so did not move the clock) moves it by a step,
    /// so that a loop whose frames are not shown still sees time pass.
    template <typename Body>
    static void RunFrame(Body&& body)
    {
        const std::uint64_t started = Now();
        body();
        if (Now() == started)
            AdvanceFrame();
    }
};

} // namespace Platform
