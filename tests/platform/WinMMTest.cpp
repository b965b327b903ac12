/*
 * Checks the multimedia timer calls against a fake clock: the period limits, the finer steps that
 * timeBeginPeriod brings, and the wrap of the millisecond count at 32 bits. Time moves only
 * through Clock::Advance, so the differences are exact.
 */
#include "platform/win32/WinMM.h"
#include "platform/Clock.h"
#include "platform/FailureInjection.h"

#include <gtest/gtest.h>

namespace
{

TEST(WinMM, RaisedPeriodGivesMillisecondSteps)
{
    Platform::Clock::UseFake(0, 5'000'000'000);
    TIMECAPS caps{};
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);

    const DWORD start = timeGetTime();
    Platform::Clock::Advance(3'000'000);
    EXPECT_EQ(timeGetTime(), start) << "the default resolution is coarse";
    // The 3 ms were already on the clock; raising the period only makes them visible.
    ASSERT_EQ(timeBeginPeriod(caps.wPeriodMin), TIMERR_NOERROR);
    EXPECT_EQ(timeGetTime() - start, 3u);
    EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), TIMERR_NOCANDO) << "ends only what began";
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);

    Platform::FailureInjection::Arm("timeGetDevCaps", 1);
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOCANDO);
    // Two bytes are too few for a TIMECAPS, so the size is refused.
    EXPECT_EQ(timeGetDevCaps(&caps, 2), TIMERR_NOCANDO);
}

TEST(WinMM, MillisecondClockWrapsAt32Bits)
{
    // 20 ms before 2^32 ms. Advancing 30 ms passes the limit and leaves 10, and the unsigned
    // subtraction still gives 30.
    Platform::Clock::UseFake(0, (std::uint64_t{1} << 32) * 1'000'000 - 20'000'000);
    ASSERT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    const DWORD before = timeGetTime();
    EXPECT_EQ(before, 0xFFFFFFFFu - 19u);
    Platform::Clock::Advance(30'000'000);
    EXPECT_EQ(timeGetTime(), 10u);
    EXPECT_EQ(timeGetTime() - before, 30u);
    timeEndPeriod(1);
}

} // namespace
