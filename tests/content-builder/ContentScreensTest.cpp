// The screens' fonts as baked, and the text tables' merge refusing a key given twice. What the screens look up
// in the built data (descriptions, paths, faders, keys, font tables, start-up lists) is pastrino-lint's.
#include "BuiltTree.h"
#include "ContentData.h"

#include "gui/GUIFont.h"
#include "render/Image.h"
#include "render/ImageStream.h"
#include "support/TempFolder.h"
#include "tools/GUIToolManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace ContentTest;

const std::filesystem::path kTree = NEROVANE_BINARY_DIR;

TEST(ContentScreens, FontsAreBakedSoTheirCellsAreCrispInTheDefaultMode)
{
    const BuiltTree built(kTree);
    GUITools::GUIToolManager tools("en");
    tools.GetFontTool()->LoadAdditionalFonts();
    const std::filesystem::path fonts = kTree / "data" / "ui" / "fonts";
    // The default mode draws a GUI unit on 1.28 pixels: a glyph's cell, in pixels of its picture, is the
    // font's size times that.
    for (const char* name : {"console", "common", "title", "common_0", "common_1", "common_2", "main_menu_0",
                             "main_menu_1", "main_menu_2", "tip"})
    {
        const Nerovane::GUIFont* font = BuiltTree::Font(*tools.GetFontTool(), name);
        ASSERT_NE(font, nullptr) << name;
        Nerovane::Image opacity;
        const std::string file = (fonts / "en" / (std::string(name) + "_alpha.png")).string();
        const std::string bytes = ReadText(file);
        Nerovane::BufferImageStream stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(opacity.LoadFromStream(stream, file, false)) << name;
        const Nerovane::GUIGlyph* glyph = font->GetGlyph(L'A');
        ASSERT_NE(glyph, nullptr) << name;
        EXPECT_NEAR(glyph->dv * static_cast<float>(opacity.height) / font->size, 1.28f, 0.001f) << name;
        EXPECT_NE(font->GetGlyph(L'\x20AC'), nullptr) << name;
        EXPECT_NE(font->GetGlyph(L'\xFF'), nullptr) << name;
        EXPECT_FLOAT_EQ(font->GetHeightFactor(), 1.0f) << name;
    }
}

TEST(ContentScreens, AKeyGivenTwiceAcrossTheAreasStopsTheBuildNamingBothFiles)
{
    TestSupport::TempFolder temp;
    std::filesystem::create_directories(temp.Path() / "ui" / "texts");
    std::filesystem::copy_file(std::filesystem::path(NEROVANE_SOURCE_DIR) / "content/ui/texts/common.xml",
                               temp.Path() / "ui/texts/common.xml");
    temp.Write("house/texts.xml", "<texts><game_title><en text=\"My house\"/></game_title></texts>");
    temp.Write("manifest.xml", R"(<content>
  <text-table out="ui/texts/texts.xml" default-out="ui/texts/default_texts.xml">
    <source file="ui/texts/common.xml"/>
    <source file="house/texts.xml"/>
  </text-table>
</content>
)");
    std::string output;
    EXPECT_FALSE(Build(temp.Path() / "manifest.xml", temp.Path() / "tree" / "data", output));
    EXPECT_NE(output.find("\"game_title\" in \"en\" is in both \"ui/texts/common.xml\" and \"house/texts.xml\""),
              std::string::npos)
        << output;
}

} // namespace
