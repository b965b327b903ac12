/// @file
/// The pixels a picture writer takes: the engine's image layout (R, G, B[, A]
/// or grey bytes, rows bottom-up, no padding) without the engine's Image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Formats
{

struct PictureView
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    /// 1 (grey), 3 (R, G, B) or 4 (R, G, B, A).
    std::uint32_t channels = 3;
    const std::uint8_t* pixels = nullptr;

    const std::uint8_t* Pixel(std::uint32_t x, std::uint32_t row) const
    {
        return pixels + (std::size_t(row) * width + x) * channels;
    }
};

} // namespace Formats
