/// @file
/// The last presented headless frame as an RGB image for reference comparisons.
#pragma once

#include "support/HeadlessSession.h"
#include "support/ReferenceImage.h"

namespace TestSupport
{

/// Every `step`-th pixel, in both directions, of a picture of 4 bytes a pixel (R, G, B or B, G, R first), rows
/// top first.
inline RgbImage ShrinkPixels(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                             std::uint32_t step, bool bgr)
{
    RgbImage image;
    image.width = static_cast<int>(width / step);
    image.height = static_cast<int>(height / step);
    // Sized once and written through a raw pointer: tests take a picture of many frames in unoptimised builds.
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height) * 3);
    std::uint8_t* out = image.pixels.data();
    const int red = bgr ? 2 : 0;
    const int blue = bgr ? 0 : 2;
    for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(image.height); ++y)
    {
        const std::uint8_t* row = pixels + std::size_t(y * step) * width * 4;
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(image.width); ++x, out += 3)
        {
            const std::uint8_t* p = row + std::size_t(x * step) * 4;
            out[0] = p[red];
            out[1] = p[1];
            out[2] = p[blue];
        }
    }
    return image;
}

/// Every `step`-th pixel of the session's last presented 32-bit frame, rows top first.
inline RgbImage LastFrameImage(Testing::HeadlessSession& headless, int step)
{
    const Platform::CapturedFrame& frame = headless.Backend().LastFrames().back();
    return ShrinkPixels(frame.pixels.data(), frame.width, frame.height, static_cast<std::uint32_t>(step), true);
}

} // namespace TestSupport
