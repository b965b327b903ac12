/// @file
/// CRC-32 (reflected 0xEDB88320, as PNG and gzip) for checking that a
/// benchmark generated or produced the bytes its workload defines. Output
/// checked in pieces chains: pass the CRC of the bytes before as `previous`.
#pragma once

#include <cstddef>
#include <cstdint>

namespace BenchSupport
{

inline std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t previous = 0)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint32_t crc = ~previous;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace BenchSupport
