/// @file
/// WINMM calls of the stand-in: the multimedia millisecond clock and its resolution.
#pragma once

#include "platform/win32/Types.h"

using MMRESULT = UINT;

struct TIMECAPS
{
    UINT wPeriodMin;
    UINT wPeriodMax;
};

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

/// Fails with TIMERR_NOCANDO when failure is injected ("timeGetDevCaps").
MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
/// Milliseconds of the platform clock, wrapping at 2^32, in steps of the current
/// resolution: the smallest period begun, else the system's coarse default.
DWORD timeGetTime();
