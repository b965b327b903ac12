/// @file
/// BMP writer: 8-bit palette (from the picture's own colours), 24 or 32 bits,
/// bottom-up or top-down rows.
#pragma once

#include "formats/PictureView.h"

#include <vector>

namespace Formats
{

struct BmpOptions
{
    /// 8, 24 or 32. An 8-bit file needs a picture of at most 256 colours.
    std::uint32_t bitCount = 24;
    bool topDown = false;
};

/// Throws std::invalid_argument for a picture the options cannot hold.
std::vector<std::uint8_t> WriteBmp(const PictureView& picture, const BmpOptions& options = {});

} // namespace Formats
