/// @file
/// JPEG writer over libjpeg: baseline, JFIF, 4:2:0 chroma, standard tables
/// scaled to the quality, accurate integer DCT; grey for 1-channel pictures.
#pragma once

#include "formats/PictureView.h"

#include <vector>

namespace Formats
{

/// Throws std::runtime_error when libjpeg refuses the picture.
std::vector<std::uint8_t> WriteJpeg(const PictureView& picture, int quality = 90);

} // namespace Formats
