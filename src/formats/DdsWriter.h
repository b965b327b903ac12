/// @file
/// DDS writer: the 128-byte head and the level data, either 32-bit pixels
/// (A8R8G8B8 or X8R8G8B8 masks) or DXT1 to DXT5 blocks given as bytes.
#pragma once

#include "formats/PictureView.h"

#include <string>
#include <vector>

namespace Formats
{

struct DdsDescription
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    /// "DXT1" to "DXT5", or empty for 32-bit pixels.
    std::string fourCC;
    /// Written with its flag when non-zero; may claim more levels than given.
    std::uint32_t mipCount = 0;
    /// 32-bit pixels only: whether the alpha mask is set.
    bool alpha = true;
};

std::vector<std::uint8_t> WriteDds(const DdsDescription& description,
                                   const std::vector<std::vector<std::uint8_t>>& levels);

/// One level of 32-bit pixels in file order (rows top-down, B, G, R, A bytes);
/// a picture without alpha gets 255 in the fourth byte.
std::vector<std::uint8_t> DdsPixelLevel(const PictureView& picture);

} // namespace Formats
