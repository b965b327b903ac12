/// @file
/// The frame's time step in seconds, as the engine's timers measured it; 0 without timers.
#pragma once

#include "core/TimerManager.h"

namespace Pastrino
{

inline float FrameTime()
{
    const Nerovane::TimerManager* timers = Nerovane::TimerManager::Get();
    return timers != nullptr ? timers->frameTime : 0.0f;
}

} // namespace Pastrino
