/// @file
/// Ogg Vorbis fixtures made at test time with libvorbisenc (test build only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TestSupport
{

struct OggEncoding
{
    /// Variable bit rate quality, -0.1 .. 1.
    float quality = 0.1f;
    /// Number of the logical stream.
    int serial = 1;
    /// Frames handed to the encoder at a time.
    std::size_t blockFrames = 4096;
};

/// Interleaved 16-bit samples (as floats sample / 32768) encoded as one Ogg Vorbis stream without comments.
std::vector<std::uint8_t> EncodeOgg(const std::vector<std::int16_t>& samples, std::uint32_t channels,
                                    std::uint32_t sampleRate, const OggEncoding& encoding = {});

/// A test tone: a few sines per channel, loud enough to survive the encoder.
std::vector<std::int16_t> ToneSamples(std::uint32_t frames, std::uint32_t channels, std::uint32_t sampleRate);

} // namespace TestSupport
