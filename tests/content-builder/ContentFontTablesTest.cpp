// The built font tables as the game reads them: through the font tool, in a headless engine over the tree.
#include "ContentData.h"

#include "core/MessageManager.h"
#include "core/XMLNode.h"
#include "engine/Engine.h"
#include "gui/GUIFontManager.h"
#include "gui/GUIManager.h"
#include "platform/PathTranslation.h"
#include "support/HeadlessSession.h"
#include "support/TempFolder.h"
#include "tools/GUIFontTool.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

/// A headless engine whose base folder holds a built tree (its data folder and packs).
class BuiltTree
{
public:
    explicit BuiltTree(const std::filesystem::path& tree)
    {
        config.Write("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 0\r\n");
        Nerovane::EngineParameters parameters;
        parameters.configFolder = config.DrivePath();
        parameters.baseFolder = Platform::ToDrivePath(tree.string());
        engine = std::make_unique<Nerovane::Engine>(parameters);
    }

    static const Nerovane::GUIFont* Font(const GUITools::GUIFontTool& tool, const std::string& name)
    {
        return Nerovane::GUIManager::Get()->GetFontManager().GetLoadedFont(tool.FindFont(name));
    }
    static std::string Errors()
    {
        std::string errors;
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            if (entry->level >= Nerovane::LevelError)
                errors += entry->text;
        return errors;
    }

    Testing::HeadlessSession headless;
    TestSupport::TempFolder config;
    std::unique_ptr<Nerovane::Engine> engine;
};

/// The "name" of every font of a built table.
std::vector<std::string> FontNames(const std::filesystem::path& table)
{
    const std::string bytes = ContentTest::ReadText(table.string());
    GameTools::XMLNode* parsed = nullptr;
    GameTools::XMLParser().ParseText(parsed, std::wstring(bytes.begin(), bytes.end()));
    const std::unique_ptr<GameTools::XMLNode> root(parsed);
    std::vector<std::string> out;
    for (const auto& font : root->GetAllChildren())
        out.push_back(font->GetAttribute("name", GameTools::XMLError)->GetString());
    return out;
}

TEST(ContentFontTables, EveryBuiltTableReadsThroughTheFontTool)
{
    const std::filesystem::path tree = NEROVANE_BINARY_DIR;
    BuiltTree built(tree);
    GUITools::GUIFontTool tool("en");
    tool.LoadAdditionalFonts();
    std::size_t count = 0;
    for (const char* table : {"fonts_basic.xml", "fonts_additional.xml"})
        for (const std::string& name : FontNames(tree / "data" / "ui" / "fonts" / table))
        {
            const Nerovane::GUIFont* font = BuiltTree::Font(tool, name);
            ASSERT_NE(font, nullptr) << name;
            EXPECT_GT(font->GetGlyphCount(), 0u) << name;
            EXPECT_NE(font->GetGlyph(L'A'), nullptr) << name;
            ++count;
        }
    EXPECT_EQ(built.Errors(), "");
    EXPECT_EQ(Nerovane::GUIManager::Get()->GetFontManager().GetLoadedFonts().size(), count);
}

/// Runs the content builder; true when it succeeded.
bool Build(const std::filesystem::path& manifest, const std::filesystem::path& out, std::string& output)
{
    const std::string command = std::string(NEROVANE_CONTENT_PROGRAM) + " --manifest '" + manifest.string() +
                                "' --out '" + out.string() + "' --fonts '" + NEROVANE_FONT_FOLDER + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        output += buffer.data();
    return pclose(pipe) == 0;
}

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
        float heightFactor;
    };
    for (const Case& c : {Case{"en", L'A', 10.0f, 3.0f, 2.0f}, Case{"ru", L'\x0410', 12.0f, 4.0f, 20.0f / 12.0f}})
    {
        BuiltTree built(temp.Path() / "tree");
        const GUITools::GUIFontTool tool(c.language);
        const Nerovane::GUIFont* font = BuiltTree::Font(tool, "text");
        ASSERT_NE(font, nullptr) << c.language;
        EXPECT_EQ(font->GetGlyphCount(), 6u) << c.language;
        EXPECT_NE(font->GetGlyph(c.glyph), nullptr) << c.language;
        EXPECT_EQ(font->size, c.size) << c.language;
        EXPECT_EQ(font->spaceWidth, c.space) << c.language;
        EXPECT_FLOAT_EQ(font->GetHeightFactor(), c.heightFactor) << c.language;
        EXPECT_EQ(built.Errors(), "") << c.language;
    }
}

} // namespace
