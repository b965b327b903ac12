/// @file
/// What tests and backends do to DirectSound from outside the engine: lose
/// the buffers (another application took the device), render the mix at a
/// frame's end, and tap one buffer's own output.
#pragma once

#include "platform/win32/DSound.h"

#include <cstdint>
#include <vector>

namespace Platform
{

/// Every buffer of the open device reads DSBSTATUS_BUFFERLOST, stopped, until restored.
void LoseSoundBuffers();
/// Mixes the open device's output up to the clock's time (the backend calls it once per frame).
void RenderSoundToNow();
/// Starts recording the buffer's own stereo contribution (after volume and pan, before clipping).
void TapSoundBuffer(IDirectSoundBuffer* buffer);
/// Returns what was recorded since the last call, interleaved left, right.
std::vector<std::int32_t> TakeSoundBufferTap(IDirectSoundBuffer* buffer);

} // namespace Platform
