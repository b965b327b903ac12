// The screens' data as the game starts on it: every description with the controls its screen looks up, the
// text keys, the font tables and the start-up lists; and broken copies of it, each found with its name.
#include "ScreenContent.h"

#include "core/Error.h"
#include "gui/GUIFont.h"
#include "render/Image.h"
#include "render/ImageStream.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace
{

using namespace ContentTest;

const std::filesystem::path kTree = NEROVANE_BINARY_DIR;

/// The names below an element of a built table, when the café's tables are in the tree.
std::vector<std::string> TableNames(const std::filesystem::path& tree, const char* file, const std::string& below)
{
    const std::filesystem::path path = tree / "data" / file;
    return std::filesystem::exists(path) ? ChildNames(path, below) : std::vector<std::string>{};
}

/// The transition picture: declared once in the always-loaded list and never in the comic list.
std::vector<std::string> TransitionPictureProblems(const std::filesystem::path& tree)
{
    const auto count = [&tree](const char* list) {
        const std::string text = ReadText((tree / "data" / "ui" / list).string());
        const std::regex declaration(R"(<introduction>\s*<shader name="background")");
        return std::distance(std::sregex_iterator(text.begin(), text.end(), declaration), std::sregex_iterator());
    };
    std::vector<std::string> problems;
    if (count("resources_additional.xml") != 1)
        problems.push_back("ui/comics/introduction/background is not declared once in resources_additional.xml");
    if (count("resources_introduction_comics.xml") != 0)
        problems.push_back("ui/comics/introduction/background is declared in resources_introduction_comics.xml");
    return problems;
}

/// Name boxes longer than a profile file keeps (one length byte), and title letters without their own rule run.
std::vector<std::string> TextRuleProblems(const ScreenTree& screens)
{
    std::vector<std::string> problems;
    std::vector<const GameTools::XMLNode*> open(screens.tools->GetDescriptions().begin(),
                                                screens.tools->GetDescriptions().end());
    while (!open.empty())
    {
        const GameTools::XMLNode* node = open.back();
        open.pop_back();
        for (const auto& child : node->GetAllChildren())
            open.push_back(child.get());
        const GameTools::XMLValue* count = node->GetAttribute("max_character_count", GameTools::XMLSilent);
        if (node->GetName() == "edit_box" && (count == nullptr || count->GetInt() > 254))
            problems.push_back("a name box takes more than 254 characters");
    }
    // Each letter of the day-won title is its own rule run, so each gets its own model.
    const std::wstring title = screens.tools->GetTextTool()->GetText("level_complete/title");
    const std::wstring letters = std::regex_replace(title, std::wregex(LR"(\{rule\} [^ ]\})"), L"");
    if (letters.find_first_not_of(L' ') != std::wstring::npos)
        problems.push_back("the day-won title has letters outside rule runs");
    return problems;
}

/// Every problem of the screens' data in a tree, one line each; empty when the game can start on it.
std::vector<std::string> ScreenProblems(const std::filesystem::path& tree)
{
    ScreenTree screens(tree);
    std::vector<std::string> problems = TransitionPictureProblems(tree);
    const auto add = [&problems](const std::vector<std::string>& more) {
        problems.insert(problems.end(), more.begin(), more.end());
    };
    for (const ScreenDescription& screen : Screens())
    {
        try
        {
            add(screens.MissingControls(screen));
        }
        catch (const Nerovane::FatalError& error)
        {
            problems.push_back(screen.name + ": " + error.message);
        }
    }
    const std::vector<std::string> machines = TableNames(tree, "game_objects/character.xml", "automatic_machines");
    add(screens.MissingResources(CodeResourceNames(machines)));
    for (const char* background : {"ui/background/background.xml", "final/background.xml"})
        add(MissingBackgroundLayers(tree, background, screens.keeper));
    std::vector<std::string> keys = CodeTextKeys(machines, TableNames(tree, "house/upgrades.xml", ""));
    for (const std::string& key : DescriptionTextKeys(*screens.tools))
        keys.push_back(key);
    for (const std::string& key : screens.MissingKeys(keys))
        problems.push_back("the text key \"" + key + "\" is missing");
    add(FontTableProblems(tree, *screens.tools));
    add(TextRuleProblems(screens));
    if (const std::string logged = ScreenTree::Problems(); !logged.empty())
        problems.push_back(logged);
    return problems;
}

TEST(ContentScreens, TheGameStartsOnTheScreensDataWithEveryControlKeyAndFontInPlace)
{
    EXPECT_EQ(ScreenProblems(kTree), std::vector<std::string>{});
}

TEST(ContentScreens, EveryDescriptionBuildsShowsAndFadesInWithACleanLog)
{
    ScreenTree screens(kTree);
    for (const GameTools::XMLNode* description : screens.tools->GetDescriptions())
    {
        if (description->GetName() == "faders")
            continue;
        const std::string name = description->GetAttribute("name", GameTools::XMLError)->GetString();
        SCOPED_TRACE(name);
        GUITools::GUIWindowBase window(&screens.keeper, screens.tools.get(), nullptr, name);
        window.Show(true);
        window.Update();
        window.Show(false);
        window.Update();
    }
    EXPECT_EQ(ScreenTree::Problems(), "");
}

TEST(ContentScreens, InDayDialogsDimTheCafeThroughTheBackdropFader)
{
    ScreenTree screens(kTree);
    for (const std::string& name : InDayDialogs())
    {
        const GUITools::GUIWindowBase window(&screens.keeper, screens.tools.get(), nullptr, name);
        const auto& controls = window.GetControls();
        EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [](const auto& control) {
            return control->fader.name == "background_game_logic_animated";
        })) << name;
    }
}

TEST(ContentScreens, FontsAreBakedSoTheirCellsAreCrispInTheDefaultMode)
{
    ScreenTree screens(kTree);
    const std::filesystem::path fonts = kTree / "data" / "ui" / "fonts";
    // The default mode draws a GUI unit on 1.28 pixels: a glyph's cell, in pixels of its picture, is the
    // font's size times that.
    for (const char* name : {"console", "common", "title", "common_0", "common_1", "common_2", "main_menu_0",
                             "main_menu_1", "main_menu_2", "tip"})
    {
        const Nerovane::GUIFont* font = BuiltTree::Font(*screens.tools->GetFontTool(), name);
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

/// Rewrites a data file of the copy.
void Edit(const std::filesystem::path& tree, const std::string& file,
          const std::function<std::string(std::string)>& change)
{
    const std::filesystem::path path = tree / "data" / file;
    const std::string text = change(ReadText(path.string()));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ContentScreens, BrokenCopiesOfTheDataAreFoundWithTheirNames)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::filesystem::path&)> breakIt;
        const char* problem;
    };
    const auto bothTables = [](const std::filesystem::path& tree, const std::function<std::string(std::string)>& f) {
        Edit(tree, "ui/texts/texts.xml", f);
        Edit(tree, "ui/texts/default_texts.xml", f);
    };
    const std::vector<Case> cases{
        {"a key missing",
         [&](const std::filesystem::path& tree) {
             bothTables(tree, [](std::string text) {
                 return Replace(text, "<game_title><en text=\"Pastrino\"/></game_title>", "");
             });
         },
         "the text key \"game_title\" is missing"},
        {"a path renamed",
         [](const std::filesystem::path& tree) {
             Edit(tree, "ui/windows/options.xml",
                  [](std::string text) { return Replace(text, "name=\"button_2\"", "name=\"button_ok\""); });
         },
         "window_options/window/button_2"},
        {"a button made a window",
         [](const std::filesystem::path& tree) {
             Edit(tree, "ui/windows/main_menu.xml", [](std::string text) {
                 const std::size_t start = text.find("<button name=\"start\"");
                 text.replace(text.find("</button>", start), 9, "</window>");
                 return text.replace(start, 7, "<window");
             });
         },
         "window_main_menu/window/start"},
        {"a fader missing",
         [](const std::filesystem::path& tree) {
             Edit(tree, "ui/windows/faders.xml", [](std::string text) {
                 return Replace(text, "<fader name=\"menu_late\"", "<fader name=\"menu_later\"");
             });
         },
         "Unknown \"menu_late\" fader"},
        {"console in the additional table",
         [](const std::filesystem::path& tree) {
             Edit(tree, "ui/fonts/fonts_basic.xml",
                  [](std::string text) { return Replace(text, "name=\"console\"", "name=\"console_elsewhere\""); });
         },
         "\"console\" is needed before loading ends but is not in fonts_basic.xml"},
        {"a name box as long as the default",
         [](const std::filesystem::path& tree) {
             Edit(tree, "ui/windows/template_name.xml",
                  [](std::string text) { return Replace(text, " max_character_count=\"20\"", ""); });
         },
         "a name box takes more than 254 characters"},
        {"the transition picture only in the comic list",
         [](const std::filesystem::path& tree) {
             std::string declaration;
             Edit(tree, "ui/resources_additional.xml", [&declaration](std::string text) {
                 const std::size_t from = text.find("<comics>");
                 const std::size_t to = text.find("</comics>") + 9;
                 declaration = text.substr(from, to - from);
                 return text.erase(from, to - from);
             });
             Edit(tree, "ui/resources_introduction_comics.xml",
                  [&declaration](std::string text) { return Replace(text, "</ui>", declaration + "</ui>"); });
         },
         "ui/comics/introduction/background is declared in resources_introduction_comics.xml"},
    };
    for (const Case& c : cases)
    {
        TestSupport::TempFolder temp;
        std::filesystem::copy(kTree / "data", temp.Path() / "data", std::filesystem::copy_options::recursive);
        c.breakIt(temp.Path());
        std::string all;
        for (const std::string& problem : ScreenProblems(temp.Path()))
            all += problem + "\n";
        EXPECT_NE(all.find(c.problem), std::string::npos) << c.what << ":\n" << all;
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
