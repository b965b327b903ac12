/// @file
/// Ogg Vorbis fixtures made at test time with libvorbisenc (test build only).
#pragma once

#include <cstdint>
#include <vector>

namespace TestSupport
{

/// Interleaved 16-bit samples encoded as one Ogg Vorbis stream; `serial` numbers the logical stream.
std::vector<std::uint8_t> EncodeOgg(const std::vector<std::int16_t>& samples, std::uint32_t channels,
                                    std::uint32_t sampleRate, int serial = 1);

/// A test tone: a few sines per channel, loud enough to survive the encoder.
std::vector<std::int16_t> ToneSamples(std::uint32_t frames, std::uint32_t channels, std::uint32_t sampleRate);

} // namespace TestSupport
