/// @file
/// PNG writer over libpng: grey, RGB, RGBA or palette (with tRNS for
/// transparent entries), optionally interlaced.
#pragma once

#include "formats/PictureView.h"

#include <vector>

namespace Formats
{

enum class PngColour
{
    /// Grey for 1 channel, RGB for 3, RGBA for 4.
    AsPicture,
    /// A palette of the picture's colours (at most 256), tRNS when any alpha is below 255.
    Palette,
};

struct PngOptions
{
    PngColour colour = PngColour::AsPicture;
    bool interlaced = false;
    int compressionLevel = 6;
    /// zlib's "filtered" strategy with per-row adaptive filters, in IDAT chunks of this many bytes.
    std::size_t idatSize = 8192;
};

/// Throws std::runtime_error when libpng refuses the picture.
std::vector<std::uint8_t> WritePng(const PictureView& picture, const PngOptions& options = {});

} // namespace Formats
