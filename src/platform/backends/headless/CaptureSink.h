/// @file
/// Headless audio output: every mixed frame is kept in memory, for tests to
/// read and for the host to write as a WAV file.
#pragma once

#include "platform/audio/AudioSink.h"

#include <string>
#include <vector>

namespace Platform
{

class CaptureSink : public AudioSink
{
public:
    bool Open(std::uint32_t rate) override;
    void Close() override {}
    void Write(std::span<const std::int16_t> frames) override;

    std::uint32_t Rate() const { return rate; }
    /// Interleaved left, right.
    const std::vector<std::int16_t>& Samples() const { return samples; }
    void Clear() { samples.clear(); }
    /// Writes the capture as a 16-bit stereo PCM WAV file at a host path; false when it cannot be written.
    bool WriteWav(const std::string& path) const;

private:
    std::uint32_t rate = 22050;
    std::vector<std::int16_t> samples;
};

} // namespace Platform
