/// @file
/// Where presented frames go: the headless backend keeps the last few for
/// tests, the SDL backend shows them.
#pragma once

#include <cstdint>

namespace Platform
{

enum class PixelFormat
{
    R5G6B5,
    X8R8G8B8,
};

constexpr std::uint32_t BytesPerPixel(PixelFormat format)
{
    return format == PixelFormat::R5G6B5 ? 2 : 4;
}

/// A presented picture: `height` rows of `pitch` bytes, each starting with `width` pixels; no pixels when the
/// frame was presented without drawing its picture (frames deferred, see Raster::Device).
struct FrameView
{
    const std::uint8_t* pixels = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;
    PixelFormat format = PixelFormat::X8R8G8B8;
};

class FrameSink
{
public:
    virtual ~FrameSink() = default;
    /// Takes a copy of what it keeps; the caller's buffer may change right after.
    virtual void Present(const FrameView& frame) = 0;
};

} // namespace Platform
