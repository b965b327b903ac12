/// @file
/// Little-endian output helpers shared by the binary writers.
#pragma once

#include "core/Error.h"

#include <bit>
#include <cstdint>
#include <string>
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

inline void PutF32(std::vector<std::uint8_t>& out, float value)
{
    PutU32(out, std::bit_cast<std::uint32_t>(value));
}

/// The engine's on-disk string: a length byte and the characters. Throws Nerovane::Error over 255 bytes.
inline void PutShortString(std::vector<std::uint8_t>& out, const std::string& text)
{
    if (text.size() > 255)
        throw Nerovane::Error("text over 255 bytes cannot be stored: " + text);
    PutU8(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

/// The versioned header every engine format begins with; the total size is a placeholder until
/// `FinishTotalSize`. Written byte by byte: g++ 12 at -O3 misjudges a range insert into a vector that
/// has just grown as an overflow.
inline void PutVersionedHeader(std::vector<std::uint8_t>& out, const char (&magic)[6], std::uint32_t version)
{
    PutU32(out, 0);
    for (std::size_t i = 0; i < 5; ++i)
        PutU8(out, static_cast<std::uint8_t>(magic[i]));
    PutU32(out, version);
}

/// Writes the file's size into the header's first four bytes.
inline void FinishTotalSize(std::vector<std::uint8_t>& out)
{
    const auto size = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < 4 && i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(size >> (8 * i));
}

} // namespace Formats
