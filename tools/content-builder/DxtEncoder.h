/// @file
/// A small block compressor for DDS files: DXT1 (opaque), DXT3 and DXT5.
/// Each block takes the extreme colours of its pixels as end points and
/// every pixel the nearest of the palette; plain and deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Content
{

/// `rgba`: width x height pixels of R, G, B, A bytes, rows top-down. Returns the level's blocks in file
/// order; `fourCC` is "DXT1", "DXT3" or "DXT5".
std::vector<std::uint8_t> EncodeDxt(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                    std::uint32_t height, const std::string& fourCC);

} // namespace Content
