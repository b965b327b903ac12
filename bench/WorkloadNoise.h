/// @file
/// The hash and value-noise generators the render and picture workloads are
/// defined with, in the defined u32 arithmetic.
#pragma once

#include <cstdint>

namespace BenchSupport
{

inline std::uint32_t Mix32(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

/// H(s, x, y): a hash of a seed and a lattice point.
inline std::uint32_t Hash(std::uint32_t s, std::uint32_t x, std::uint32_t y)
{
    return Mix32(Mix32(Mix32(s) ^ x) ^ y);
}

/// N(seed, g, x, y): bilinear value noise on a g-texel lattice, 0 to 255.
inline std::uint32_t Noise(std::uint32_t seed, std::uint32_t g, std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t i = x / g, j = y / g, fx = x % g, fy = y % g;
    const std::uint32_t l00 = Hash(seed, i, j) & 255, l10 = Hash(seed, i + 1, j) & 255;
    const std::uint32_t l01 = Hash(seed, i, j + 1) & 255, l11 = Hash(seed, i + 1, j + 1) & 255;
    const std::uint32_t top = l00 * (g - fx) + l10 * fx;
    const std::uint32_t bottom = l01 * (g - fx) + l11 * fx;
    return (top * (g - fy) + bottom * fy) / (g * g);
}

} // namespace BenchSupport
