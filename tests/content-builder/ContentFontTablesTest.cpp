// The built font tables as the game reads them: through the font tool, in a headless engine over the tree.
#include "BuiltTree.h"
#include "ContentData.h"

#include "core/XMLNode.h"
#include "gui/GUIFontManager.h"
#include "gui/GUIManager.h"
#include "render/Image.h"
#include "render/ImageStream.h"
#include "support/TempFolder.h"
#include "tools/GUIFontTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using ContentTest::Build;
using ContentTest::BuiltTree;

/// The "name" of every font of a built table.
std::vector<std::string> FontNames(const std::filesystem::path& table)
{
    // Collects the names by parsing the table as XML and reading the root's direct children in
    // document order. Widening the bytes one by one into a wstring keeps the text right as long as
    // the table is ASCII.
    const std::string bytes = ContentTest::ReadText(table.string());
    GameTools::XMLNode* parsed = nullptr;
    GameTools::XMLParser().ParseText(parsed, std::wstring(bytes.begin(), bytes.end()));
    // ParseText hands the tree back through the raw pointer, so the unique_ptr takes it over at
    // once and frees it when the names have been copied out.
    const std::unique_ptr<GameTools::XMLNode> root(parsed);
    std::vector<std::string> out;
    for (const auto& font : root->GetAllChildren())
        out.push_back(font->GetAttribute("name", GameTools::XMLError)->GetString());
    return out;
}

TEST(ContentFontTables, EveryBuiltTableReadsThroughTheFontTool)
{
    // The tree is the one the project's own build made, not a temporary one, so this test needs
    // the content to be built first.
    const std::filesystem::path tree = NEROVANE_BINARY_DIR;
    // The engine over the tree has to stand before the font tool reads anything. Being declared
    // first, it is also destroyed after the tool.
    BuiltTree built(tree);
    GUITools::GUIFontTool tool("en");
    // Brings in the second table. The tests below, whose trees have just fonts_basic.xml, do
    // without this call.
    tool.LoadAdditionalFonts();
    std::size_t count = 0;
    for (const char* table : {"fonts_basic.xml", "fonts_additional.xml"})
        for (const std::string& name : FontNames(tree / "data" / "ui" / "fonts" / table))
        {
            const Nerovane::GUIFont* font = BuiltTree::Font(tool, name);
            // Stops the test here, since the lines below dereference the font.
            ASSERT_NE(font, nullptr) << name;
            EXPECT_GT(font->GetGlyphCount(), 0u) << name;
            EXPECT_NE(font->GetGlyph(L'A'), nullptr) << name;
            // Counts names across both tables, for the comparison with the font manager at the
            // end.
            ++count;
        }
    // Read after the fonts were fetched, so that errors logged while loading them are seen too.
    EXPECT_EQ(built.Errors(), "");
    // The manager must hold as many fonts as the two tables have names. A font loaded beyond those
    // names, or two names ending in one loaded font, breaks the equality.
    EXPECT_EQ(Nerovane::GUIManager::Get()->GetFontManager().GetLoadedFonts().size(), count);
}

// One font name, "text", is built with a Latin file and a "ru" override, then looked up by a tool
// of either language. The override replaces size, files and spacing but gives no virtual size, so
// the 20 of the enclosing font holds for both languages.
TEST(ContentFontTables, ALanguageRecipeGivesThatLanguageItsOwnSizeGlyphsAndSpacing)
{
    TestSupport::TempFolder temp;
    temp.Write("manifest.xml", R"(<content>
  <font out="ui/fonts/en/latin.nvfnt" colour="ui/fonts/en/latin.bmp" opacity="ui/fonts/en/latin_a.bmp"
        face="DejaVuSans.ttf" size="10" characters="65-70" picture-width="64"/>
  <font out="ui/fonts/ru/cyrillic.nvfnt" colour="ui/fonts/ru/cyrillic.bmp" opacity="ui/fonts/ru/cyrillic_a.bmp"
        face="DejaVuSans.ttf" size="12" characters="1040-1045" picture-width="64"/>
  <font-table out="ui/fonts/fonts_basic.xml">
    <font name="text" size="10" file="ui/fonts/en/latin.nvfnt" colour="ui/fonts/en/latin.bmp"
          opacity="ui/fonts/en/latin_a.bmp" space="3" virtual-size="20">
      <language code="ru" size="12" file="ui/fonts/ru/cyrillic.nvfnt" colour="ui/fonts/ru/cyrillic.bmp"
                opacity="ui/fonts/ru/cyrillic_a.bmp" space="4"/>
    </font>
  </font-table>
</content>
)");
    std::string output;
    ASSERT_TRUE(Build(temp.Path() / "manifest.xml", temp.Path() / "tree" / "data", output)) << output;
    struct Case
    {
        const char* language;
        wchar_t glyph;
        float size;
        float space;
        // The virtual size divided by the language's own size: 20 / 10 = 2 for "en" and 20 / 12,
        // about 1.667, for "ru".
        float heightFactor;
    };
    // The two letters are the first of their ranges: 65 is A, and 1040 is 0x410, the Cyrillic A.
    for (const Case& c : {Case{"en", L'A', 10.0f, 3.0f, 2.0f}, Case{"ru", L'\x0410', 12.0f, 4.0f, 20.0f / 12.0f}})
    {
        // Made anew in each turn and gone before the next one, so the fonts and errors of one
        // language are not counted for the other.
        BuiltTree built(temp.Path() / "tree");
        const GUITools::GUIFontTool tool(c.language);
        const Nerovane::GUIFont* font = BuiltTree::Font(tool, "text");
        ASSERT_NE(font, nullptr) << c.language;
        // Both ranges include their ends: 65-70 and 1040-1045 are six characters each.
        EXPECT_EQ(font->GetGlyphCount(), 6u) << c.language;
        EXPECT_NE(font->GetGlyph(c.glyph), nullptr) << c.language;
        EXPECT_EQ(font->size, c.size) << c.language;
        EXPECT_EQ(font->spaceWidth, c.space) << c.language;
        // 20 / 12 has no exact float, hence the tolerant comparison here, while the whole numbers
        // above are compared exactly.
        EXPECT_FLOAT_EQ(font->GetHeightFactor(), c.heightFactor) << c.language;
        EXPECT_EQ(built.Errors(), "") << c.language;
    }
}

} // namespace

namespace
{

/// Opaque pixels of a built font's pictures: how many there are, and how many of them are dark in its colour
/// picture.
struct Ink
{
    std::size_t opaque = 0;
    // Counted among the opaque pixels, so it never exceeds them and opaque - dark cannot wrap
    // round.
    std::size_t dark = 0;
};

// A picture that fails to load gives zero counts. The caller's checks then fail, because they ask
// for counts greater than some number.
Ink ReadInk(const std::filesystem::path& colourFile, const std::filesystem::path& opacityFile)
{
    const auto load = [](const std::filesystem::path& file, Nerovane::Image& image) {
        const std::string bytes = ContentTest::ReadText(file.string());
        Nerovane::BufferImageStream stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        return image.LoadFromStream(stream, file.string(), true);
    };
    Nerovane::Image colour;
    Nerovane::Image opacity;
    if (!load(colourFile, colour) || !load(opacityFile, opacity))
        return {};
    Ink ink;
    // Walks the opacity picture and reads the colour picture at the same coordinates, so the two
    // must have the same size.
    for (std::uint32_t y = 0; y < opacity.height; ++y)
        for (std::uint32_t x = 0; x < opacity.width; ++x)
        {
            // The first byte of the pixel stands for its opacity. Soft glyph edges, with values
            // below 255, are left out, so blended pixels do not blur the count.
            if (opacity.Row(y)[x * opacity.BytesPerPixel()] != 255)
                continue;
            ++ink.opaque;
            // One channel is enough to tell dark from light because the test's two colours, white
            // and black, are greys.
            if (colour.Row(y)[x * colour.BytesPerPixel()] < 64)
                ++ink.dark;
        }
    return ink;
}

// The same two letters are built twice from the same face and size, once plain and once with an
// outline of 2, so that the differences in ink and cell size come from the outline.
TEST(ContentFontTables, AnOutlinedFontStrokesItsGlyphsInTheOutlineColourInCellsWidenedByTheStroke)
{
    TestSupport::TempFolder temp;
    temp.Write("manifest.xml", R"(<content>
  <font out="ui/fonts/plain.nvfnt" colour="ui/fonts/plain.png" opacity="ui/fonts/plain_a.png"
        face="DejaVuSans-Bold.ttf" size="20" characters="73-73 79-79" picture-width="64" tint="#ffffff"/>
  <font out="ui/fonts/outlined.nvfnt" colour="ui/fonts/outlined.png" opacity="ui/fonts/outlined_a.png"
        face="DejaVuSans-Bold.ttf" size="20" characters="73-73 79-79" picture-width="64" tint="#ffffff"
        outline="2" outline-colour="#000000"/>
  <font-table out="ui/fonts/fonts_basic.xml">
    <font name="plain" size="20" file="ui/fonts/plain.nvfnt" colour="ui/fonts/plain.png"
          opacity="ui/fonts/plain_a.png"/>
    <font name="outlined" size="20" file="ui/fonts/outlined.nvfnt" colour="ui/fonts/outlined.png"
          opacity="ui/fonts/outlined_a.png"/>
  </font-table>
</content>
)");
    std::string output;
    ASSERT_TRUE(Build(temp.Path() / "manifest.xml", temp.Path() / "tree" / "data", output)) << output;
    const std::filesystem::path fonts = temp.Path() / "tree" / "data" / "ui" / "fonts";
    const Ink plain = ReadInk(fonts / "plain.png", fonts / "plain_a.png");
    const Ink outlined = ReadInk(fonts / "outlined.png", fonts / "outlined_a.png");
    ASSERT_GT(plain.opaque, 0u);
    EXPECT_EQ(plain.dark, 0u);
    // Half the plain glyphs' ink is a loose bound that does not depend on the exact raster. This
    // line asks for a substantial black stroke, the next for a white body still showing inside it.
    EXPECT_GT(outlined.dark, plain.opaque / 2);
    EXPECT_GT(outlined.opaque - outlined.dark, plain.opaque / 2);

    BuiltTree built(temp.Path() / "tree");
    const GUITools::GUIFontTool tool("en");
    for (const wchar_t c : {L'I', L'O'})
    {
        const Nerovane::GUIGlyph* thin = BuiltTree::Font(tool, "plain")->GetGlyph(c);
        const Nerovane::GUIGlyph* wide = BuiltTree::Font(tool, "outlined")->GetGlyph(c);
        ASSERT_TRUE(thin != nullptr && wide != nullptr);
        // Both pictures are 64 pixels wide; the cells grow by the stroke on each side, in width and height.
        EXPECT_NEAR(wide->du * 64.0f, thin->du * 64.0f + 4.0f, 0.01f);
        // The cell height is taken as du / aspect, in units of the picture's width, because the
        // recipes fix just the width of the pictures. The outline of 2 on both sides adds 4
        // pixels: a cell 16 pixels wide has du 0.25 and becomes 20 pixels, du 0.3125.
        EXPECT_NEAR(wide->du / wide->aspect * 64.0f, thin->du / thin->aspect * 64.0f + 4.0f, 0.01f);
    }
    EXPECT_EQ(built.Errors(), "");
}

} // namespace
