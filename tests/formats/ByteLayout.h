/// @file
/// Reading little-endian fields at fixed offsets of written files.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace FormatsTest
{

using Bytes = std::vector<std::uint8_t>;

// The low byte comes first: 0x16, 0x04 gives 0x0416. Reading past the end throws std::out_of_range
// through at().
inline std::uint32_t U16At(const Bytes& bytes, std::size_t offset)
{
    return bytes.at(offset) | (std::uint32_t{bytes.at(offset + 1)} << 8);
}

// Joins two 16-bit halves, the lower one first, and so keeps the same bounds check.
inline std::uint32_t U32At(const Bytes& bytes, std::size_t offset)
{
    return U16At(bytes, offset) | (U16At(bytes, offset + 2) << 16);
}

// Reinterprets the 32 bits as a float without converting their value, so tests can compare
// exactly.
inline float F32At(const Bytes& bytes, std::size_t offset)
{
    return std::bit_cast<float>(U32At(bytes, offset));
}

// Unlike the number readers this has no bounds check: offset + length must not exceed the size.
inline std::string TextAt(const Bytes& bytes, std::size_t offset, std::size_t length)
{
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

/// The 13-byte header: total size equal to the file's, the magic and the version.
inline ::testing::AssertionResult HasHeader(const Bytes& bytes, const std::string& magic,
                                            std::uint32_t version)
{
    // Must come first: the 4-byte size, 5-byte magic and 4-byte version read below need all 13
    // bytes.
    if (bytes.size() < 13)
        return ::testing::AssertionFailure() << "shorter than a header";
    if (U32At(bytes, 0) != bytes.size())
        return ::testing::AssertionFailure() << "size field " << U32At(bytes, 0) << " for " << bytes.size();
    if (TextAt(bytes, 4, 5) != magic || U32At(bytes, 9) != version)
        return ::testing::AssertionFailure()
               << "magic " << TextAt(bytes, 4, 5) << " version " << U32At(bytes, 9);
    return ::testing::AssertionSuccess();
}

} // namespace FormatsTest
