/// @file
/// Little-endian output helpers shared by the binary writers.
#pragma once

#include "core/Error.h"

#include <algorithm>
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
/// `FinishTotalSize`.
inline void PutVersionedHeader(std::vector<std::uint8_t>& out, const char (&magic)[6], std::uint32_t version)
{
    PutU32(out, 0);
    out.insert(out.end(), magic, magic + 5);
    PutU32(out, version);
}

/// Writes the file's size into the header's first four bytes.
inline void FinishTotalSize(std::vector<std::uint8_t>& out)
{
    std::vector<std::uint8_t> size;
    PutU32(size, static_cast<std::uint32_t>(out.size()));
    std::copy(size.begin(), size.end(), out.begin());
}

} // namespace Formats
