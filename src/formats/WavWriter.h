/// @file
/// RIFF/WAVE writer: a format chunk, a data chunk and any other chunks, in the
/// order asked for. Chunks are written without a pad byte after odd sizes,
/// as the engine reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Formats
{

struct WavChunk
{
    /// Four characters.
    std::string id;
    std::vector<std::uint8_t> body;
};

struct WavRecord
{
    std::uint32_t formatTag = 1;
    std::uint32_t channels = 1;
    std::uint32_t sampleRate = 22050;
    std::uint32_t bitsPerSample = 16;
    /// Little-endian sample bytes.
    std::vector<std::uint8_t> data;
    /// Written before the format chunk.
    std::vector<WavChunk> extraChunks;
    /// The data chunk before the format chunk.
    bool dataFirst = false;
};

std::vector<std::uint8_t> WriteWav(const WavRecord& record);

/// 16-bit PCM of the given samples (interleaved when stereo).
WavRecord PcmWav16(const std::vector<std::int16_t>& samples, std::uint32_t channels,
                   std::uint32_t sampleRate);

} // namespace Formats
