/// @file
/// The video-mode text of "v_mode": width x height x bits.
#pragma once

#include <cstdint>
#include <string>

namespace Nerovane
{

/// Reads "1024x768x32" (either case of "x"). Text without two separators reads as 640 x 480 x 16;
/// parts that do not start with digits read as 0. Each result is stored only when its pointer is set.
void ParseVideoMode(const std::string& text, std::uint32_t* width, std::uint32_t* height, std::uint32_t* bits);

} // namespace Nerovane
