/// @file
/// Where presented frames go: the headless backend keeps the last few for
/// tests, the SDL backend shows them.
#pragma once

#include <cstdint>
#include <memory>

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

/// A presented picture: `height` rows of `pitch` bytes, each starting with `width` pixels.
struct FrameView
{
    const std::uint8_t* pixels = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;
    PixelFormat format = PixelFormat::X8R8G8B8;
    /// Set when the picture's draws may still wait (frames deferred, see Raster::Device): the pixels are this
    /// surface's, which it keeps alive and which shows the frame until the next presentation; whoever reads
    /// them calls Raster::Device::FlushAllUsing(waitingSurface.get()) first.
    std::shared_ptr<const void> waitingSurface;
};

class FrameSink
{
public:
    virtual ~FrameSink() = default;
    /// Takes a copy of what it keeps, or the view of a waiting picture; the caller's buffer may change right
    /// after (a waiting picture's, only at the next presentation).
    virtual void Present(const FrameView& frame) = 0;
};

} // namespace Platform
