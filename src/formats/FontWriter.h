/// @file
/// Writes bitmap font files ("NVFNT", version 201): the glyph count and one
/// 22-byte record per glyph (UTF-16 character, texture rectangle with its
/// bottom coordinate, and the glyph's width-to-height ratio).
#pragma once

#include <cstdint>
#include <vector>

namespace Formats
{

struct FontGlyphRecord
{
    std::uint16_t character = 0;
    float u = 0.0f;
    /// The bottom edge: texture v grows upwards in the picture.
    float v = 0.0f;
    float du = 0.0f;
    float dv = 0.0f;
    /// Glyph width divided by glyph height.
    float aspect = 0.0f;
};

struct FontRecord
{
    std::uint32_t version = 201;
    std::vector<FontGlyphRecord> glyphs;
};

std::vector<std::uint8_t> WriteFont(const FontRecord& font);

} // namespace Formats
