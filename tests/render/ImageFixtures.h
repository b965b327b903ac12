/// @file
/// Pictures and log capture shared by the render tests.
#pragma once

#include "core/MessageManager.h"
#include "formats/PictureView.h"
#include "render/Image.h"
#include "support/CapturedLog.h"

#include <cstring>
#include <string>
#include <vector>

namespace RenderTest
{

/// A picture in the engine's layout (rows bottom-up) with distinct, known pixels.
struct Picture
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t channels = 3;
    std::vector<std::uint8_t> pixels;

    Formats::PictureView View() const { return {width, height, channels, pixels.data()}; }
    std::vector<std::uint8_t> Pixel(std::uint32_t x, std::uint32_t row) const
    {
        const std::uint8_t* p = pixels.data() + (std::size_t(row) * width + x) * channels;
        return {p, p + channels};
    }
};

/// Channel c of pixel (x, row) is a value no other pixel or channel shares.
inline Picture MakePicture(std::uint32_t width, std::uint32_t height, std::uint32_t channels)
{
    Picture picture{width, height, channels, {}};
    for (std::uint32_t row = 0; row < height; ++row)
        for (std::uint32_t x = 0; x < width; ++x)
            for (std::uint32_t c = 0; c < channels; ++c)
                picture.pixels.push_back(static_cast<std::uint8_t>(row * 61 + x * 13 + c * 71 + 5));
    return picture;
}

inline std::vector<std::uint8_t> Bytes(const Nerovane::Image& image)
{
    if (!image.pixels)
        return {};
    return {image.pixels.get(), image.pixels.get() + image.size};
}

using CapturedLog = TestSupport::CapturedLog;

} // namespace RenderTest
