/// @file
/// A tiny bitmap font for drawing tests: the letters L, T and O as one-pixel
/// strokes in a 32 x 8 picture, and the font file that places them.
#pragma once

#include "formats/FontWriter.h"
#include "formats/PngWriter.h"

#include <cstdint>
#include <vector>

namespace TestSupport
{

/// A 32 x 8 glyph picture: 'L' 4 pixels wide, 'T' 6, 'O' 8, white strokes on black.
inline std::vector<std::uint8_t> StrokeGlyphPicture()
{
    constexpr std::uint32_t kWidth = 32;
    constexpr std::uint32_t kHeight = 8;
    std::vector<std::uint8_t> pixels(kWidth * kHeight * 3, 0);
    // Rows bottom-up: row 0 is the baseline.
    const auto stroke = [&](std::uint32_t x, std::uint32_t row) {
        std::uint8_t* p = pixels.data() + (row * kWidth + x) * 3;
        p[0] = p[1] = p[2] = 255;
    };
    for (std::uint32_t row = 0; row < kHeight; ++row)
    {
        stroke(0, row);                 // L: its stem
        stroke(6, row);                 // T: its stem
        stroke(10, row);                // O: left and right
        stroke(17, row);
    }
    for (std::uint32_t x = 0; x < 4; ++x)
        stroke(x, 0);                   // L: its foot
    for (std::uint32_t x = 4; x < 10; ++x)
        stroke(x, kHeight - 1);         // T: its bar
    for (std::uint32_t x = 10; x < 18; ++x)
    {
        stroke(x, 0);                   // O: bottom and top
        stroke(x, kHeight - 1);
    }
    return Formats::WritePng({kWidth, kHeight, 3, pixels.data()});
}

/// Glyph aspects 0.5, 0.75 and 1.
inline Formats::FontRecord StrokeGlyphFont()
{
    Formats::FontRecord font;
    font.glyphs = {{L'L', 0.0f, 0.0f, 4.0f / 32.0f, 1.0f, 0.5f},
                   {L'T', 4.0f / 32.0f, 0.0f, 6.0f / 32.0f, 1.0f, 0.75f},
                   {L'O', 10.0f / 32.0f, 0.0f, 8.0f / 32.0f, 1.0f, 1.0f}};
    return font;
}

} // namespace TestSupport
