/// @file
/// TGA writer: grey, 24 or 32 bits (or 16 bits from a 4-channel picture),
/// raw or run-length encoded, bottom-left or top-left origin, optional ID field.
#pragma once

#include "formats/PictureView.h"

#include <vector>

namespace Formats
{

struct TgaOptions
{
    bool runLength = false;
    bool topOrigin = false;
    /// Bytes of ID field written after the header.
    std::uint8_t idLength = 0;
    /// 1-5-5-5 pixels (alpha bit set when A >= 128) from a 4-channel picture.
    bool sixteenBit = false;
};

std::vector<std::uint8_t> WriteTga(const PictureView& picture, const TgaOptions& options = {});

} // namespace Formats
