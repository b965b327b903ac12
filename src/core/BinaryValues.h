/// @file
/// Little-endian integers and floats over a FileBinary, whatever the host's
/// byte order: every engine file format stores its numbers this way.
#pragma once

#include "core/FileBinary.h"
#include "core/Vector.h"

#include <bit>
#include <cstdint>
#include <type_traits>

namespace Nerovane
{

template <typename T>
concept BinaryValue = (std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_same_v<T, float> ||
                      std::is_same_v<T, double>;

/// The unsigned integer of T's width, through which its bytes are shuffled.
template <typename T>
using BinaryBits =
    std::conditional_t<sizeof(T) == 8, std::uint64_t,
                       std::conditional_t<sizeof(T) == 4, std::uint32_t,
                                          std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint8_t>>>;

/// The value stored little endian in bytes[0 .. sizeof(T)).
template <BinaryValue T> T DecodeValue(const std::uint8_t* bytes)
{
    BinaryBits<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<BinaryBits<T>>(bits | (static_cast<BinaryBits<T>>(bytes[i]) << (8 * i)));
    return std::bit_cast<T>(bits);
}

template <BinaryValue T> void EncodeValue(T value, std::uint8_t* bytes)
{
    const auto bits = std::bit_cast<BinaryBits<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

/// Reads sizeof(T) bytes; throws the read message when fewer remain.
template <BinaryValue T> T ReadValue(FileBinary& file)
{
    std::uint8_t bytes[sizeof(T)];
    file.Read(sizeof(T), bytes);
    return DecodeValue<T>(bytes);
}

template <BinaryValue T> void WriteValue(FileBinary& file, T value)
{
    std::uint8_t bytes[sizeof(T)];
    EncodeValue(value, bytes);
    file.Write(sizeof(T), bytes);
}

/// Three floats: x, y, z.
inline Vector3 ReadVector3(FileBinary& file)
{
    Vector3 v;
    v.x = ReadValue<float>(file);
    v.y = ReadValue<float>(file);
    v.z = ReadValue<float>(file);
    return v;
}

/// Four floats: x, y, z, w.
inline Vector4 ReadVector4(FileBinary& file)
{
    Vector4 v;
    v.x = ReadValue<float>(file);
    v.y = ReadValue<float>(file);
    v.z = ReadValue<float>(file);
    v.w = ReadValue<float>(file);
    return v;
}

} // namespace Nerovane
