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
    for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(image.height); ++y)
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(image.width); ++x)
        {
            const std::uint8_t* p = pixels + (std::size_t(y * step) * width + x * step) * 4;
            image.pixels.insert(image.pixels.end(), {p[bgr ? 2 : 0], p[1], p[bgr ? 0 : 2]});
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
