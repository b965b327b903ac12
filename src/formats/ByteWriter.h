/// @file
/// Little-endian output helpers shared by the binary writers.
#pragma once

#include <cstdint>
#include <vector>

namespace Formats
{

inline void PutU8(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
}

inline void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutU8(out, value);
    PutU8(out, value >> 8);
}

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutU16(out, value);
    PutU16(out, value >> 16);
}

} // namespace Formats
