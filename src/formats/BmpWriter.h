/// @file
/// BMP writer: 8-bit palette (from the picture's own colours), 24 or 32 bits,
/// bottom-up or top-down rows; the 40-byte information header or a V4/V5 one,
/// BI_BITFIELDS masks and a gap before the pixels for the readers' tests.
#pragma once

#include "formats/PictureView.h"

#include <array>
#include <vector>

namespace Formats
{

struct BmpOptions
{
    /// 8, 24 or 32. An 8-bit file needs a picture of at most 256 colours.
    std::uint32_t bitCount = 24;
    bool topDown = false;
    /// 40, 108 (V4) or 124 (V5).
    std::uint32_t infoHeaderSize = 40;
    /// 32 bits only: BI_BITFIELDS, each pixel packed by `masks` (R, G, B, A; each a whole byte of the
    /// pixel). The 40-byte header carries no alpha mask, so alpha is then left out.
    bool bitFields = false;
    std::array<std::uint32_t, 4> masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    /// Unused bytes between the headers (and palette) and the pixel data.
    std::uint32_t gap = 0;
};

/// Throws std::invalid_argument for a picture the options cannot hold.
std::vector<std::uint8_t> WriteBmp(const PictureView& picture, const BmpOptions& options = {});

} // namespace Formats
