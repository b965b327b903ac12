/// @file
/// The multimedia clock over Platform::Clock, with its resolution raised by timeBeginPeriod.
#include "platform/win32/WinMM.h"

#include "platform/Clock.h"
#include "platform/FailureInjection.h"

#include <set>

namespace
{

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1'000'000;
// Without a raised period the clock moves in coarse steps, as the system's does.
constexpr UINT kDefaultResolution = 10;

std::multiset<UINT>& Periods()
{
    static std::multiset<UINT> periods;
    return periods;
}

} // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size)
{
    if (caps == nullptr || size < sizeof(TIMECAPS) ||
        Platform::FailureInjection::ShouldFail("timeGetDevCaps"))
        return TIMERR_NOCANDO;
    caps->wPeriodMin = kPeriodMin;
    caps->wPeriodMax = kPeriodMax;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period)
{
    if (period < kPeriodMin || period > kPeriodMax)
        return TIMERR_NOCANDO;
    Periods().insert(period);
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period)
{
    const auto it = Periods().find(period);
    if (it == Periods().end())
        return TIMERR_NOCANDO;
    Periods().erase(it);
    return TIMERR_NOERROR;
}

DWORD timeGetTime()
{
    const UINT resolution =
        Periods().empty() ? kDefaultResolution : std::min(*Periods().begin(), kDefaultResolution);
    const std::uint64_t milliseconds = Platform::Clock::Now() / 1'000'000u;
    return static_cast<DWORD>(milliseconds - milliseconds % resolution);
}
