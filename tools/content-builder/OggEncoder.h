/// @file
/// Ogg Vorbis encoding with libvorbisenc. The logical stream's serial
/// number is given, never drawn, so the same samples give the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace Content
{

/// Interleaved samples in [-1, 1] encoded at the given quality (-0.1 to 1).
std::vector<std::uint8_t> EncodeOgg(const std::vector<float>& samples, std::uint32_t channels,
                                    std::uint32_t sampleRate, float quality, int serial);

} // namespace Content
