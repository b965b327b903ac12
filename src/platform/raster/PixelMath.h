/// @file
/// Integer colour arithmetic shared by every pixel path, so that the general
/// path and the fast paths round alike. Channels are 0..255; a product of two
/// channels is rounded to nearest (x / 255 never lies half-way, 255 being odd).
#pragma once

#include <cstdint>

namespace Platform::Raster
{

/// round(x / 255) for 0 <= x <= 2 * 255 * 255 + 127.
inline std::uint32_t Div255(std::uint32_t x)
{
    return ((x + 127) * 32897u) >> 23;
}

/// round(a * b / 255): modulation of two channels.
inline std::uint32_t Mul255(std::uint32_t a, std::uint32_t b)
{
    return Div255(a * b);
}

/// A 5- or 6-bit channel widened to 8 bits by replicating its top bits.
inline std::uint32_t Widen5(std::uint32_t v)
{
    return (v << 3) | (v >> 2);
}

inline std::uint32_t Widen6(std::uint32_t v)
{
    return (v << 2) | (v >> 4);
}

/// An R5G6B5 pixel as 0x00RRGGBB.
inline std::uint32_t Widen565(std::uint16_t pixel)
{
    return Widen5(pixel >> 11) << 16 | Widen6((pixel >> 5) & 63) << 8 | Widen5(pixel & 31);
}

/// 8-bit channels rounded to nearest 5/6/5 levels, no dither.
inline std::uint16_t Pack565(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return std::uint16_t(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
}

struct Rgba8
{
    std::uint32_t r = 0;
    std::uint32_t g = 0;
    std::uint32_t b = 0;
    std::uint32_t a = 0;
};

inline Rgba8 Unpack8888(std::uint32_t argb)
{
    return {(argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24};
}

inline std::uint32_t Pack8888(const Rgba8& c)
{
    return c.a << 24 | c.r << 16 | c.g << 8 | c.b;
}

} // namespace Platform::Raster
