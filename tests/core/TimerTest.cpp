/*
 * Drives Timer and TimerManager on a fake clock that moves when a test advances it, so elapsed
 * times are known in advance. The timer tests run once on the millisecond clock and once on the
 * performance counter, chosen by the test parameter. The manager tests cover the choice of clock
 * for the frame timer, the clamping of frame times, the frame count and the reuse of timer slots.
 * Raised clock resolution is a paired resource: each begin needs its end.
 */
#include "core/TimerManager.h"
#include "platform/Clock.h"
#include "platform/FailureInjection.h"
#include "platform/win32/WinMM.h"

#include <gtest/gtest.h>

#include <cmath>

using Nerovane::Timer;
using Nerovane::TimerManager;
using Platform::Clock;

namespace
{

// The fake clock counts in nanoseconds.
constexpr std::uint64_t kMillisecond = 1'000'000;
constexpr std::uint64_t kSecond = 1'000'000'000;

void Wait(double seconds)
{
    // Rounding matters because a product such as 0.0004 x 1e9 may fall just under the whole number
    // and would lose a nanosecond if cut off.
    Clock::Advance(static_cast<std::uint64_t>(std::llround(seconds * 1e9)));
}

// Timers in both modes; the millisecond clock runs at raised resolution, as under the manager.
class TimerTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        Clock::UseFake(0, 5 * kSecond);
        timeBeginPeriod(1);
    }
    void TearDown() override { timeEndPeriod(1); }
};

TEST_P(TimerTest, SpeedScalesAndSetTimeStartsFromTheGivenReading)
{
    Timer timer(GetParam(), 0.0f);
    timer.speed = 2.0f;
    timer.SetTime(10.0f);
    EXPECT_FLOAT_EQ(timer.GetTime(), 10.0f);
    Wait(1.0);
    // One real second at speed 2 adds 2 to the reading of 10. The starting value itself is not
    // scaled.
    EXPECT_FLOAT_EQ(timer.GetTime(), 12.0f);
}

TEST_P(TimerTest, PausedIntervalIsExcludedOnce)
{
    Timer timer(GetParam(), 1.0f);
    Wait(0.5);
    timer.SetPaused(true);
    Wait(2.0);
    // Pausing again must not restart the pause. Otherwise the first 2 seconds would count as
    // running time and the reading would be 3.5.
    timer.SetPaused(true);
    Wait(2.0);
    EXPECT_FLOAT_EQ(timer.GetTime(), 1.5f);
    timer.SetPaused(false);
    // A second resume must not subtract the pause again. From 1.5 the timer runs on for 0.25 to
    // 1.75.
    timer.SetPaused(false);
    Wait(0.25);
    EXPECT_FLOAT_EQ(timer.GetTime(), 1.75f);

    timer.SetPaused(true);
    timer.SetTime(3.0f);
    EXPECT_FALSE(timer.paused) << "SetTime resumes";
    Wait(1.0);
    EXPECT_FLOAT_EQ(timer.GetTime(), 4.0f);
}

TEST_P(TimerTest, OutOfRangeTimesAndZeroSpeedStayDefined)
{
    Timer timer(GetParam(), 0.0f);
    // Placing the start for a given reading involves dividing by the speed, which zero does not
    // allow. The requested 5 is dropped, and the timer counts from the moment of the call.
    timer.speed = 0.0f;
    timer.SetTime(5.0f);
    EXPECT_EQ(timer.GetTime(), 0.0f);
    timer.speed = 1.0f;
    Wait(1.0);
    EXPECT_FLOAT_EQ(timer.GetTime(), 1.0f) << "a zero speed starts from now";

    // Just a finite reading is required here, since neither value can be turned into a clock
    // position.
    timer.SetTime(1e30f);
    EXPECT_TRUE(std::isfinite(timer.GetTime()));
    timer.SetTime(std::nanf(""));
    EXPECT_TRUE(std::isfinite(timer.GetTime()));
    // The negative reading is checked in counter mode only.
    if (GetParam())
    {
        timer.SetTime(-5.0f);
        EXPECT_FLOAT_EQ(timer.GetTime(), -5.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, TimerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PerformanceCounter" : "Milliseconds"; });

TEST(Timer, MillisecondClockWrapIsHarmless)
{
    // Starts the millisecond clock 300 ms before its 32-bit limit. The pause uses 200 ms, so the
    // wrap comes 100 ms into the running second and the clock ends near 900.
    Clock::UseFake(0, ((std::uint64_t{1} << 32) - 300) * kMillisecond);
    timeBeginPeriod(1);
    Timer timer(false, 0.0f);
    timer.SetPaused(true);
    Wait(0.2);
    timer.SetPaused(false);
    Wait(1.0);
    EXPECT_LT(timeGetTime(), 1000u) << "the clock wrapped";
    EXPECT_FLOAT_EQ(timer.GetTime(), 1.0f);
    timeEndPeriod(1);
}

class TimerManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Failures are disarmed before and after each test, so one armed elsewhere cannot reach a
        // manager built here.
        Platform::FailureInjection::DisarmAll();
        Clock::UseFake(0, 5 * kSecond);
    }
    void TearDown() override { Platform::FailureInjection::DisarmAll(); }
};

TEST_F(TimerManagerTest, FrameClockUsesTheMillisecondClockAtRaisedResolution)
{
    {
        TimerManager manager;
        EXPECT_EQ(manager.period, 1u);
        ASSERT_NE(manager.frameTimer, nullptr);
        EXPECT_FALSE(manager.frameTimer->usePerformanceCounter);
        manager.Update();
        Clock::Advance(3 * kMillisecond);
        manager.Update();
        EXPECT_FLOAT_EQ(manager.frameTime, 0.003f);
    }
    // Ending a period that nobody holds gives TIMERR_NOCANDO, so the manager has already given
    // back its own.
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO) << "the period ended with the manager";
}

TEST_F(TimerManagerTest, WithoutTimerCapabilitiesTheFrameClockUsesTheCounter)
{
    // Makes the capability query fail, which leaves the manager without a period to raise.
    Platform::FailureInjection::Arm("timeGetDevCaps", 1);
    TimerManager manager;
    EXPECT_EQ(manager.period, 0u);
    EXPECT_TRUE(manager.frameTimer->usePerformanceCounter);
    manager.Update();
    // 2.5 ms is not a whole number of milliseconds, so the expected frame time shows that the
    // counter is really in use.
    Clock::Advance(2'500'000);
    manager.Update();
    EXPECT_FLOAT_EQ(manager.frameTime, 0.0025f);
}

TEST_F(TimerManagerTest, FrameTimeIsClampedButFramesPerSecondCountsRealTime)
{
    // Time that passes before the manager exists must not enter its frame clock.
    Wait(30.0);
    TimerManager manager;
    Wait(12.0);
    manager.Update();
    EXPECT_FLOAT_EQ(manager.frameTime, 0.1f) << "a long start-up is one long first frame";

    // Frame times are held between 0.001 and 0.1 seconds: 0.0004 is raised, 0.05 passes unchanged
    // and 0.25 is cut.
    const std::pair<double, float> frames[] = {{0.0, 0.001f}, {0.0004, 0.001f}, {0.05, 0.05f}, {0.25, 0.1f}};
    for (const auto& [duration, expected] : frames)
    {
        Wait(duration);
        manager.Update();
        // Twelve seconds into the frame clock a float reading keeps about a microsecond.
        EXPECT_NEAR(manager.frameTime, expected, 2e-6) << duration;
    }

    // Four quarter-second frames make a second of four frames, though each advanced the game by 0.1 s.
    TimerManager counting;
    counting.Update();
    for (int frame = 0; frame < 4; ++frame)
    {
        Wait(0.25);
        counting.Update();
        EXPECT_FLOAT_EQ(counting.frameTime, 0.1f);
    }
    // Five Update calls fall within this second, counting the one at its start. The four clamped
    // frames add up to only 0.4 s, so the count must follow the real clock.
    EXPECT_EQ(counting.framesPerSecond, 5);
}

TEST_F(TimerManagerTest, FreedSlotsAreReusedMostRecentFirst)
{
    TimerManager manager;
    Timer* const a = manager.CreateTimer(false);
    Timer* const b = manager.CreateTimer(true, 3.0f);
    EXPECT_FLOAT_EQ(b->GetTime(), 3.0f);
    // A reference to the manager's own container, so the checks further down see the slots after
    // later changes.
    const auto& slots = manager.Slots();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].get(), manager.frameTimer);

    manager.DeleteTimer(a);
    manager.DeleteTimer(b);
    manager.DeleteTimer(nullptr);
    Timer stranger(false);
    // A timer the manager does not hold has to be ignored. This one lives on the stack and must
    // not be deleted or leave a free slot.
    manager.DeleteTimer(&stranger);
    // Slot 2 was freed last, so c takes it and d takes slot 1. With no free slot left, e is
    // appended at index 3.
    Timer* const c = manager.CreateTimer(false);
    Timer* const d = manager.AddTimer(std::make_unique<Timer>(true));
    Timer* const e = manager.CreateTimer(false);
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[2].get(), c);
    EXPECT_EQ(slots[1].get(), d);
    EXPECT_EQ(slots[3].get(), e);
}

} // namespace
