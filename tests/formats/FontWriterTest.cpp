/*
 * Checks the font writers' output against layouts worked out by hand. The binary glyph file is
 * read back field by field at fixed offsets, while the XML font table is compared as one whole
 * string, so spacing and attribute order count too. The last test feeds the table writer names it
 * must reject with an exception.
 */
#include <gtest/gtest.h>

#include "formats/FontTableWriter.h"
#include "formats/FontWriter.h"

#include "ByteLayout.h"
#include "core/Error.h"

using namespace FormatsTest;

TEST(FontWriter, GlyphRecordsAreTwentyTwoBytesAfterTheCount)
{
    Formats::FontRecord font;
    // The values are exact in binary, so equality holds after the round trip. The second code,
    // 0x0416, needs both bytes and would expose a swapped or truncated character.
    font.glyphs = {{u'A', 0.25f, 0.5f, 0.125f, 0.0625f, 0.75f}, {0x0416, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f}};
    const Bytes bytes = Formats::WriteFont(font);
    // 17 is the 13-byte header plus a 4-byte count; a glyph is a 2-byte character and five floats,
    // 2 + 5 * 4 = 22. Two glyphs make 61 bytes.
    ASSERT_EQ(bytes.size(), 17u + 2 * 22);
    EXPECT_TRUE(HasHeader(bytes, "NVFNT", 201));
    EXPECT_EQ(U32At(bytes, 13), 2u);
    EXPECT_EQ(U16At(bytes, 17), u'A');
    EXPECT_EQ(F32At(bytes, 19), 0.25f);
    EXPECT_EQ(F32At(bytes, 23), 0.5f);
    EXPECT_EQ(F32At(bytes, 27), 0.125f);
    EXPECT_EQ(F32At(bytes, 31), 0.0625f);
    EXPECT_EQ(F32At(bytes, 35), 0.75f);
    // The second record starts at 17 + 22 = 39, and its fifth float at 39 + 2 + 4 * 4 = 57.
    EXPECT_EQ(U16At(bytes, 39), 0x0416u);
    EXPECT_EQ(F32At(bytes, 57), 5.0f);
}

TEST(FontTableWriter, WritesEveryValueWhereTheTableReadsIt)
{
    Formats::FontTableEntry font;
    font.name = "console";
    font.size = 14.5f;
    font.descriptionFile = "ui\\fonts\\console.nvfnt";
    font.colourImage = "ui\\fonts\\console.bmp";
    font.opacityImage = "ui\\fonts\\console_a.tga";
    font.monospace = true;
    // Absent optionals and empty paths must leave no trace in the text: here shift is missing from
    // the properties, the "ru" entry has no colour image, and "en", with nothing set, shrinks to
    // an empty element.
    font.properties = Formats::FontPropertiesRecord{0.3f, std::nullopt, 32.0f};
    font.languages = {{"ru", 16.0f, "ui\\fonts\\ru\\console.nvfnt", "", "ui\\fonts\\ru\\console_a.tga",
                       Formats::FontPropertiesRecord{std::nullopt, 1.0f, std::nullopt}},
                      {"en", std::nullopt, "", "", "", std::nullopt}};
    EXPECT_EQ(Formats::WriteFontTable({font}),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fonts>\n"
              "  <font name=\"console\" size=\"14.5\" monospace=\"1\">\n"
              "    <description_file_path path=\"ui\\fonts\\console.nvfnt\"/>\n"
              "    <diffuse_image_path path=\"ui\\fonts\\console.bmp\"/>\n"
              "    <opacity_image_path path=\"ui\\fonts\\console_a.tga\"/>\n"
              "    <properties space=\"0.3\" virtual_size=\"32\"/>\n"
              "    <ru size=\"16\">\n"
              "      <description_file_path path=\"ui\\fonts\\ru\\console.nvfnt\"/>\n"
              "      <opacity_image_path path=\"ui\\fonts\\ru\\console_a.tga\"/>\n"
              "      <properties shift=\"1\"/>\n    </ru>\n"
              "    <en/>\n"
              "  </font>\n</fonts>\n");
}

TEST(FontTableWriter, RefusesValuesTheReaderWouldMisread)
{
    Formats::FontTableEntry font;
    font.name = "a\"b";
    EXPECT_THROW(Formats::WriteFontTable({font}), Nerovane::Error);
    // The name is made valid again so that the second exception can come only from the space in
    // the language name.
    font.name = "ok";
    font.languages = {{"e n", std::nullopt, "", "", "", std::nullopt}};
    EXPECT_THROW(Formats::WriteFontTable({font}), Nerovane::Error);
}
