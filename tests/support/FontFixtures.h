/// @file
/// Fonts for tests, benchmarks and fuzz targets: font table entries over a
/// font's three files, and a generated proportional font.
#pragma once

#include "formats/FontTableWriter.h"
#include "formats/FontWriter.h"
#include "formats/PngWriter.h"
#include "support/ResourceFixtures.h"

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport
{

/// The entry of a font of `size` whose files are "ui\fonts\<file>" + the three suffixes ("_a" for the opacity).
inline Formats::FontTableEntry FontEntry(const std::string& name, float size, const std::string& file,
                                         const std::string& descriptionSuffix, const std::string& pictureSuffix)
{
    Formats::FontTableEntry entry;
    entry.name = name;
    entry.size = size;
    entry.descriptionFile = "ui\\fonts\\" + file + descriptionSuffix;
    entry.colourImage = "ui\\fonts\\" + file + pictureSuffix;
    entry.opacityImage = "ui\\fonts\\" + file + "_a" + pictureSuffix;
    return entry;
}

/// "ui/fonts/<file>.fnt" below `data`: printable ASCII 0.30 to 0.74 of the size wide and Latin-1 letters 0.6,
/// with the grey pictures "<file>.png" and "<file>_a.png".
inline void WriteProportionalFont(const std::filesystem::path& data, const std::string& file)
{
    Formats::FontRecord font;
    for (std::uint16_t c = u'!'; c <= u'~'; ++c)
        font.glyphs.push_back({c, 0.0f, 0.0f, 0.5f, 1.0f, 0.30f + 0.01f * static_cast<float>(c % 45)});
    for (std::uint16_t c = 0xC0; c <= 0xFF; ++c)
        font.glyphs.push_back({c, 0.0f, 0.0f, 0.5f, 1.0f, 0.6f});
    WriteBytes(data, "ui/fonts/" + file + ".fnt", Formats::WriteFont(font));
    const std::vector<std::uint8_t> pixels(4 * 4 * 3, 200);
    const Bytes png = Formats::WritePng({4, 4, 3, pixels.data()});
    WriteBytes(data, "ui/fonts/" + file + ".png", png);
    WriteBytes(data, "ui/fonts/" + file + "_a.png", png);
}

} // namespace TestSupport
