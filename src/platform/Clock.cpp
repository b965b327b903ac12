/// @file
/// Real and fake time for the stand-in.
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace Platform
{

namespace
{

// Keeps one process-wide time source that is either the steady clock or a counter moved by hand.
// Every Clock method goes through the single state object, and the fake flag decides which source
// Now reads and whether Advance and Sleep move the counter.
struct ClockState
{
    bool fake = false;
    std::uint64_t fakeNow = 0;
    std::uint64_t frameStep = 16'666'667;
    // Taken when State first runs, so real time counts from the first use of the clock.
    std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
};

ClockState& State()
{
    // Built on first use, which makes the clock usable from other files' static initialisers.
    static ClockState state;
    return state;
}

} // namespace

void Clock::UseFake(std::uint64_t frameStepNanoseconds, std::uint64_t startNanoseconds)
{
    State().fake = true;
    State().frameStep = frameStepNanoseconds;
    State().fakeNow = startNanoseconds;
}

void Clock::UseReal() { State().fake = false; }

bool Clock::IsFake() { return State().fake; }

std::uint64_t Clock::Now()
{
    const ClockState& state = State();
    if (state.fake)
        return state.fakeNow;
    const auto elapsed = std::chrono::steady_clock::now() - state.origin;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

void Clock::AdvanceFrame() { Advance(State().frameStep); }

void Clock::Advance(std::uint64_t nanoseconds)
{
    if (State().fake)
        State().fakeNow += nanoseconds;
}

void Clock::SetFrameStep(std::uint64_t nanoseconds) { State().frameStep = nanoseconds; }

std::uint64_t Clock::FrameStep() { return State().frameStep; }

void Clock::Sleep(std::uint32_t milliseconds)
{
    if (State().fake)
    {
        // Widened before multiplying: 5000 ms is 5,000,000,000 ns, which does not fit in 32 bits.
        Advance(std::uint64_t{milliseconds} * 1'000'000u);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace Platform
