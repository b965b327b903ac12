/// @file
/// The last presented headless frame as an RGB image for reference comparisons.
#pragma once

#include "support/HeadlessSession.h"
#include "support/ReferenceImage.h"

namespace TestSupport
{

/// Every `step`-th pixel of the session's last presented 32-bit frame, rows top first.
inline RgbImage LastFrameImage(Testing::HeadlessSession& headless, int step)
{
    const Platform::CapturedFrame& frame = headless.Backend().LastFrames().back();
    RgbImage image;
    image.width = static_cast<int>(frame.width) / step;
    image.height = static_cast<int>(frame.height) / step;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const std::size_t at =
                (static_cast<std::size_t>(y * step) * frame.width + static_cast<std::size_t>(x * step)) * 4;
            image.pixels.insert(image.pixels.end(), {frame.pixels[at + 2], frame.pixels[at + 1], frame.pixels[at]});
        }
    return image;
}

} // namespace TestSupport
