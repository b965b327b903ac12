/// @file
/// The memory the rasterizer draws into: a colour surface (32-bit X8R8G8B8
/// with the spare byte kept 0, or 16-bit R5G6B5) and a depth/stencil surface
/// (16-bit or 32-bit depth, or 24-bit depth with 8 bits of stencil). Rows are
/// stored top row first at a fixed pitch; the owner (a DirectDraw surface in
/// the stand-in) may lock and read or write the bytes between draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform::Raster
{

enum class ColourFormat
{
    X8R8G8B8,
    R5G6B5,
};

enum class DepthFormat
{
    D16,
    D32,
    /// 24 bits of depth in the low bits, stencil in the top byte.
    D24S8,
};

/// Largest width or height of a surface; keeps every fixed-point edge product inside 64 bits.
inline constexpr int MaxSurfaceSide = 8192;

class ColourSurface
{
public:
    /// Sides are clamped to [0, MaxSurfaceSide]; a zero side makes an empty surface nothing draws into.
    ColourSurface(int width, int height, ColourFormat format);

    int Width() const { return width; }
    int Height() const { return height; }
    ColourFormat Format() const { return format; }
    int BytesPerPixel() const { return format == ColourFormat::X8R8G8B8 ? 4 : 2; }
    std::size_t Pitch() const { return pitch; }
    std::uint8_t* Row(int y) { return bytes.data() + std::size_t(y) * pitch; }
    const std::uint8_t* Row(int y) const { return bytes.data() + std::size_t(y) * pitch; }

    /// The pixel at (x, y) as 0x00RRGGBB (16-bit pixels widened, low bits replicated).
    std::uint32_t ReadRgb(int x, int y) const;

private:
    int width = 0;
    int height = 0;
    ColourFormat format = ColourFormat::X8R8G8B8;
    std::size_t pitch = 0;
    std::vector<std::uint8_t> bytes;
};

class DepthSurface
{
public:
    DepthSurface(int width, int height, DepthFormat format);

    int Width() const { return width; }
    int Height() const { return height; }
    DepthFormat Format() const { return format; }
    bool HasStencil() const { return format == DepthFormat::D24S8; }
    int BytesPerPixel() const { return format == DepthFormat::D16 ? 2 : 4; }
    std::size_t Pitch() const { return pitch; }
    std::uint8_t* Row(int y) { return bytes.data() + std::size_t(y) * pitch; }
    const std::uint8_t* Row(int y) const { return bytes.data() + std::size_t(y) * pitch; }

    /// Largest stored depth value (the far plane): 0xFFFF, 0xFFFFFFFF or 0xFFFFFF.
    std::uint32_t MaxDepth() const;
    std::uint32_t ReadDepth(int x, int y) const;
    std::uint8_t ReadStencil(int x, int y) const;

private:
    int width = 0;
    int height = 0;
    DepthFormat format = DepthFormat::D16;
    std::size_t pitch = 0;
    std::vector<std::uint8_t> bytes;
};

} // namespace Platform::Raster
