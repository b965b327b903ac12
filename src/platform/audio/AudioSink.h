/// @file
/// Where the mixed sound goes: 16-bit stereo frames, interleaved left and
/// right, at the rate the primary buffer's format sets. The headless capture
/// keeps them for tests and WAV files; the SDL2 sink queues them to the
/// audio device.
#pragma once

#include <cstdint>
#include <span>

namespace Platform
{

class AudioSink
{
public:
    virtual ~AudioSink() = default;

    /// Starts output at `rate` Hz; false when there is no device to play on.
    virtual bool Open(std::uint32_t rate) = 0;
    virtual void Close() = 0;
    /// Takes frames in the order they were mixed; only called while open.
    virtual void Write(std::span<const std::int16_t> frames) = 0;
};

} // namespace Platform
