/// @file
/// The font table of the described-control tests: fonts "plain" and "other"
/// of size 20 over one font file whose printable ASCII glyphs are half as
/// wide as they are high (a blank is as wide as the size), and a text table
/// of a few keys.
#pragma once

#include "formats/FontTableWriter.h"
#include "formats/FontWriter.h"
#include "formats/PngWriter.h"
#include "support/TempFolder.h"

#include <string>
#include <vector>

namespace TestSupport
{

/// `names` are the table's fonts, all over the one file.
inline void WriteTestFonts(const TempFolder& temp, const std::vector<std::string>& names = {"plain", "other"})
{
    Formats::FontRecord font;
    for (wchar_t c = L'!'; c <= L'~'; ++c)
        font.glyphs.push_back({static_cast<std::uint16_t>(c), 0.0f, 0.0f, 0.5f, 1.0f, 0.5f});
    const std::vector<std::uint8_t> bytes = Formats::WriteFont(font);
    temp.Write("data/ui/fonts/plain.fnt", std::string(bytes.begin(), bytes.end()));
    const std::vector<std::uint8_t> pixels(4 * 4 * 3, 200);
    const std::vector<std::uint8_t> png = Formats::WritePng({4, 4, 3, pixels.data()});
    temp.Write("data/ui/fonts/plain.png", std::string(png.begin(), png.end()));
    std::vector<Formats::FontTableEntry> table;
    for (const std::string& name : names)
    {
        Formats::FontTableEntry entry;
        entry.name = name;
        entry.size = 20.0f;
        entry.descriptionFile = "ui\\fonts\\plain.fnt";
        entry.colourImage = "ui\\fonts\\plain.png";
        entry.opacityImage = "ui\\fonts\\plain.png";
        table.push_back(entry);
    }
    temp.Write("data/ui/fonts/fonts_basic.xml", Formats::WriteFontTable(table));
    temp.Write("data/ui/texts/texts.xml", R"(<texts>
        <start><en text="start the GAME"/></start><hello><en text="Hello"/></hello>
        <world><en text="World"/></world><money><en text="You have %MONEY% coins"/></money></texts>)");
}

} // namespace TestSupport
