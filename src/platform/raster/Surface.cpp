/// @file
/// Colour and depth/stencil surfaces of the software rasterizer.
#include "platform/raster/Surface.h"

#include "platform/raster/PixelMath.h"

#include <algorithm>
#include <cstring>

namespace Platform::Raster
{

namespace
{

// Allocates the colour and depth buffers and reads single pixels back in a common 32-bit form.
// Both constructors clamp the sides first and derive pitch and size from the result; the readers
// then locate a pixel by row and column without checking bounds, so x and y must lie inside the
// surface.
int ClampSide(int side)
{
    return std::clamp(side, 0, MaxSurfaceSide);
}

} // namespace

// Members initialise in declaration order, so pitch and bytes must stay declared after the sides
// and format they use. `this->` picks the clamped member over the parameter: a width of 10000
// counts as 8192.
ColourSurface::ColourSurface(int width, int height, ColourFormat format)
    : width(ClampSide(width)), height(ClampSide(height)), format(format),
      pitch(std::size_t(this->width) * BytesPerPixel()), bytes(pitch * std::size_t(this->height))
{
}

std::uint32_t ColourSurface::ReadRgb(int x, int y) const
{
    if (format == ColourFormat::R5G6B5)
    {
        std::uint16_t pixel = 0;
        // Copying avoids reading the byte storage through a wider pointer type.
        std::memcpy(&pixel, Row(y) + std::size_t(x) * 2, 2);
        return Widen565(pixel);
    }
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, Row(y) + std::size_t(x) * 4, 4);
    return pixel;
}

DepthSurface::DepthSurface(int width, int height, DepthFormat format)
    : width(ClampSide(width)), height(ClampSide(height)), format(format),
      pitch(std::size_t(this->width) * BytesPerPixel()), bytes(pitch * std::size_t(this->height))
{
}

std::uint32_t DepthSurface::MaxDepth() const
{
    switch (format)
    {
    case DepthFormat::D16:
        return 0xFFFF;
    case DepthFormat::D32:
        return 0xFFFFFFFF;
    case DepthFormat::D24S8:
        break;
    }
    return 0xFFFFFF;
}

std::uint32_t DepthSurface::ReadDepth(int x, int y) const
{
    if (format == DepthFormat::D16)
    {
        std::uint16_t value = 0;
        std::memcpy(&value, Row(y) + std::size_t(x) * 2, 2);
        return value;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, Row(y) + std::size_t(x) * 4, 4);
    // A stored 0x12345678 has depth 0x345678 and stencil 0x12.
    return format == DepthFormat::D24S8 ? value & 0xFFFFFF : value;
}

std::uint8_t DepthSurface::ReadStencil(int x, int y) const
{
    // This also keeps the 4-byte read below off 2-byte D16 pixels.
    if (!HasStencil())
        return 0;
    std::uint32_t value = 0;
    std::memcpy(&value, Row(y) + std::size_t(x) * 4, 4);
    return std::uint8_t(value >> 24);
}

} // namespace Platform::Raster
