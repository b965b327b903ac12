/*
 * Writes small font tables, glyph files and pictures into a temporary folder, lets a font tool
 * load them into a headless engine, and checks the outcome in the engine's font manager, material
 * list and message log. Constructing a tool reads the basic table, a separate call adds the
 * additional one, and destroying the tool releases its fonts and materials. Font ids are positions
 * in the font manager's list, which the tool's name lookup returns, or -1 for an unknown name. The
 * managers are engine-wide singletons, so tests keep each tool in its own scope and compare
 * material counts before and after it.
 */
#include "tools/GUIFontTool.h"

#include "core/MessageManager.h"
#include "engine/Engine.h"
#include "formats/FontTableWriter.h"
#include "formats/FontWriter.h"
#include "formats/PngWriter.h"
#include "gui/GUIFontManager.h"
#include "gui/GUIManager.h"
#include "render/ShaderManager.h"
#include "support/FrameImage.h"
#include "support/HeadlessSession.h"
#include "support/StrokeGlyphs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Formats::FontTableEntry;
using GUITools::GUIFontTool;

namespace
{

/// A headless engine over a temporary base folder that holds the fonts and tables of a test.
class FontTool : public ::testing::Test
{
protected:
    // The configuration file has to be in place before the engine is constructed, since the same
    // temporary folder serves as both its configuration folder and its base folder.
    FontTool()
    {
        temp.Write("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 0\r\n");
        Nerovane::EngineParameters parameters;
        parameters.configFolder = temp.DrivePath();
        parameters.baseFolder = temp.DrivePath();
        engine = std::make_unique<Nerovane::Engine>(parameters);
    }

    /// "<stem>.fnt" with one glyph for each of `characters`, "<stem>.png" and "<stem>_a.png" below "data".
    void WriteFontFiles(const std::string& stem, const std::wstring& characters) const
    {
        // The glyphs differ only in their character code, so a test tells which file a font was
        // loaded from by asking which characters it has.
        Formats::FontRecord font;
        for (const wchar_t c : characters)
            font.glyphs.push_back({static_cast<std::uint16_t>(c), 0.0f, 0.0f, 0.5f, 1.0f, 0.5f});
        const std::vector<std::uint8_t> bytes = Formats::WriteFont(font);
        temp.Write("data/" + stem + ".fnt", std::string(bytes.begin(), bytes.end()));
        // 4 by 4 pixels of 3 channels make 48 equal bytes; the same encoded picture serves as
        // colour and opacity image.
        const std::vector<std::uint8_t> pixels(4 * 4 * 3, 200);
        const std::vector<std::uint8_t> png = Formats::WritePng({4, 4, 3, pixels.data()});
        temp.Write("data/" + stem + ".png", std::string(png.begin(), png.end()));
        temp.Write("data/" + stem + "_a.png", std::string(png.begin(), png.end()));
    }
    // Builds a table entry whose three file names share one stem, matching what WriteFontFiles
    // creates for that stem. Language, case, spacing and property settings keep their defaults
    // until a test changes them.
    static FontTableEntry Entry(const std::string& name, float size, const std::string& stem)
    {
        FontTableEntry entry;
        entry.name = name;
        entry.size = size;
        entry.descriptionFile = EnginePath(stem + ".fnt");
        entry.colourImage = EnginePath(stem + ".png");
        entry.opacityImage = EnginePath(stem + "_a.png");
        return entry;
    }
    // Tables name files with backslashes, while the temporary folder is written with forward
    // slashes: "ui/fonts/title.fnt" becomes "ui\fonts\title.fnt". The path is taken by value, so
    // the caller's string is unchanged.
    static std::string EnginePath(std::string path)
    {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }
    // Replaces the whole table, so a test can call it again between two tools to give the second
    // one different fonts.
    void WriteTable(const char* file, const std::vector<FontTableEntry>& fonts) const
    {
        temp.Write(std::string("data/ui/fonts/") + file, Formats::WriteFontTable(fonts));
    }

    static Nerovane::GUIFontManager& Fonts() { return Nerovane::GUIManager::Get()->GetFontManager(); }
    // Useful only as a difference: the engine and windows may hold materials of their own, so
    // tests take a count before the tool exists and compare against it.
    static std::size_t MaterialCount() { return Nerovane::ShaderManager::Get()->users.size(); }
    // Compares the complete text with the log's framing added, so the message "x" matches only
    // "\nError: x!\n\n". Callers leave out the final exclamation mark, and a message that merely
    // contains the text does not count.
    static bool LoggedError(const std::string& message)
    {
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            if (entry->level == Nerovane::LevelError && entry->text == "\nError: " + message + "!\n\n")
                return true;
        return false;
    }
    // Counts errors since the log was last cleared; the comparison adds 1 for an error and 0 for
    // other levels.
    static std::size_t ErrorCount()
    {
        std::size_t count = 0;
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            count += entry->level == Nerovane::LevelError;
        return count;
    }
    // Joins messages of every level. Tests print it when a check fails, and search it where the
    // exact wording does not matter.
    static std::string LogText()
    {
        std::string text;
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            text += entry->text;
        return text;
    }

    // Members are destroyed in reverse order, so the engine goes first, while the headless session
    // and the folder it was given still exist. Keep the engine last.
    Testing::HeadlessSession headless;
    TestSupport::TempFolder temp;
    std::unique_ptr<Nerovane::Engine> engine;
};

TEST_F(FontTool, LanguageElementValuesWinAndPropertiesApplyGeneralThenLanguage)
{
    WriteFontFiles("ui/fonts/title", L"B");
    // The two files hold different letters, so the glyph found shows whether the general or the
    // English description file was used.
    WriteFontFiles("ui/fonts/en/title", L"E");
    FontTableEntry title = Entry("title", 16.0f, "ui/fonts/title");
    title.properties = Formats::FontPropertiesRecord{3.0f, 0.5f, 32.0f};
    // English overrides the size, the files and the space, but leaves shift and virtual size
    // unset, so those two must come from the general properties.
    Formats::FontLanguageRecord english{"en", 20.0f, "ui\\fonts\\en\\title.fnt", "ui\\fonts\\en\\title.png", "",
                                        Formats::FontPropertiesRecord{7.0f, std::nullopt, std::nullopt}};
    title.languages = {english};
    WriteTable("fonts_basic.xml", {title});

    struct Case
    {
        const char* language;
        float size;
        wchar_t glyph;
        float space;
        float heightFactor;
    };
    const Case cases[] = {
        // 32 / 16: the virtual size over the font element's size.
        {"ru", 16.0f, L'B', 3.0f, 2.0f},
        // The language's size divides the general virtual size; its space replaces the general one.
        {"en", 20.0f, L'E', 7.0f, 1.6f},
    };
    for (const Case& c : cases)
    {
        // The tool is destroyed at the end of each pass, which frees id 0 for the next language's
        // font.
        const GUIFontTool tool(c.language);
        ASSERT_EQ(tool.FindFont("title"), 0) << c.language;
        const Nerovane::GUIFont& font = *Fonts().GetLoadedFont(0);
        EXPECT_EQ(font.size, c.size) << c.language;
        EXPECT_NE(font.GetGlyph(c.glyph), nullptr) << c.language;
        // A count of one shows that the language's file replaces the general file instead of
        // adding its glyphs to it.
        EXPECT_EQ(font.GetGlyphCount(), 1u) << c.language;
        EXPECT_EQ(font.spaceWidth, c.space) << c.language;
        // English sets no shift, so both languages expect the general 0.5.
        EXPECT_EQ(font.GetAdvanceFactor(), 0.5f) << c.language;
        EXPECT_FLOAT_EQ(font.GetHeightFactor(), c.heightFactor) << c.language;
    }
    EXPECT_EQ(ErrorCount(), 0u) << LogText();
}

TEST_F(FontTool, IdsRunOnAcrossTheBasicAndAdditionalTablesWithTheirSwitches)
{
    WriteFontFiles("f", L"Aa");
    FontTableEntry plain = Entry("plain", 12.0f, "f");
    plain.letterCase = "Upper"; // only the exact words fold case
    FontTableEntry mono = Entry("mono", 14.0f, "f");
    mono.monospace = true;
    mono.letterCase = "upper";
    FontTableEntry lower = Entry("lower", 24.0f, "f");
    lower.letterCase = "lower";
    lower.temporaryTextures = true;
    WriteTable("fonts_basic.xml", {plain, mono});
    WriteTable("fonts_additional.xml", {lower});

    GUIFontTool tool("en");
    // The constructor reads the basic table only, so the additional font is unknown until
    // LoadAdditionalFonts runs.
    EXPECT_EQ(tool.FindFont("lower"), -1);
    tool.LoadAdditionalFonts();
    EXPECT_EQ(tool.FindFont("plain"), 0);
    EXPECT_EQ(tool.FindFont("mono"), 1);
    // The basic table's two fonts hold ids 0 and 1, so the first additional font continues at 2
    // instead of starting again at 0.
    EXPECT_EQ(tool.FindFont("lower"), 2);
    // Names are matched with their case: "Plain" does not find "plain".
    EXPECT_EQ(tool.FindFont("Plain"), -1);
    EXPECT_EQ(tool.FindFont("unknown"), -1);
    EXPECT_EQ(Fonts().GetLoadedFonts().size(), 3u);

    const Nerovane::GUIFont& first = *Fonts().GetLoadedFont(0);
    const Nerovane::GUIFont& second = *Fonts().GetLoadedFont(1);
    const Nerovane::GUIFont& third = *Fonts().GetLoadedFont(2);
    EXPECT_EQ(first.monospace, 0);
    EXPECT_EQ(first.GetCaseMode(), Nerovane::GUIFontCaseMode::None);
    EXPECT_EQ(second.monospace, 1);
    EXPECT_EQ(second.GetCaseMode(), Nerovane::GUIFontCaseMode::UpperForLower);
    EXPECT_EQ(third.GetCaseMode(), Nerovane::GUIFontCaseMode::LowerForUpper);
    EXPECT_EQ(third.size, 24.0f);
    EXPECT_EQ(ErrorCount(), 0u) << LogText();
}

TEST_F(FontTool, AnElementLackingARequiredValueIsLoggedAndTakesNoIdOrMaterial)
{
    WriteFontFiles("f", L"A");
    const std::string files = R"(<description_file_path path="f.fnt"/><diffuse_image_path path="f.png"/>)"
                              R"(<opacity_image_path path="f_a.png"/>)";
    struct Case
    {
        std::string element;
        std::string error;
    };
    // A zero, negative, infinite or NaN size is reported as if it were absent. The English size of
    // 0 is rejected too: it overrides the valid 12 and the font does not fall back. The nameless
    // font is reported by its position counted from 0, so the second element has index 1. A path
    // element without its path attribute counts as a missing file.
    const Case cases[] = {
        {"<font size=\"12\">" + files + "</font>", "font with \"1\" index have not name"},
        {"<font name=\"n\">" + files + "</font>", "font with \"n\" name have not size"},
        {"<font name=\"n\" size=\"0\">" + files + "</font>", "font with \"n\" name have not size"},
        {"<font name=\"n\" size=\"-3\">" + files + "</font>", "font with \"n\" name have not size"},
        {"<font name=\"n\" size=\"nan\">" + files + "</font>", "font with \"n\" name have not size"},
        {"<font name=\"n\" size=\"inf\">" + files + "</font>", "font with \"n\" name have not size"},
        {"<font name=\"n\" size=\"12\"><en size=\"0\"/>" + files + "</font>", "font with \"n\" name have not size"},
        {R"(<font name="n" size="12"><diffuse_image_path path="f.png"/><opacity_image_path path="f_a.png"/>)"
         R"(<description_file_path/></font>)",
         "font with \"n\" name have not description file"},
        {R"(<font name="n" size="12"><description_file_path path="f.fnt"/><opacity_image_path path="f_a.png"/>)"
         R"(</font>)",
         "font with \"n\" name have not diffuse image"},
        {R"(<font name="n" size="12"><description_file_path path="f.fnt"/><diffuse_image_path path="f.png"/>)"
         R"(</font>)",
         "font with \"n\" name have not opacity image"},
    };
    const std::size_t materials = MaterialCount();
    for (const Case& c : cases)
    {
        // A good font on either side: the one after the bad element takes the next id.
        temp.Write("data/ui/fonts/fonts_basic.xml",
                   "<fonts><first name=\"a\" size=\"10\">" + files + "</first>" + c.element +
                       "<last name=\"b\" size=\"10\">" + files + "</last></fonts>");
        // Starts each case with an empty log, so the single expected error cannot come from an
        // earlier pass.
        Nerovane::MessageManager::Get()->messages.clear();
        {
            const GUIFontTool tool("en");
            EXPECT_TRUE(LoggedError("(GUIFontTool::GUIFontTool): " + c.error)) << c.element << "\n" << LogText();
            EXPECT_EQ(ErrorCount(), 1u) << c.element << "\n" << LogText();
            EXPECT_EQ(tool.FindFont("n"), -1) << c.element;
            // The good fonts' elements are called "first" and "last", so loading does not depend
            // on the element name. The rejected one between them leaves no gap: "a" is 0 and "b"
            // is 1.
            EXPECT_EQ(tool.FindFont("b"), 1) << c.element;
            EXPECT_EQ(Fonts().GetLoadedFonts().size(), 2u) << c.element;
            // Two good fonts with two materials each make 4; a rejected font that still created
            // its material would push the count higher.
            EXPECT_EQ(MaterialCount(), materials + 4) << c.element; // each font batch has its own instance too
        }
        // Checked outside the tool's scope, so its destructor has run and the next case starts
        // from the same count.
        EXPECT_EQ(MaterialCount(), materials);
    }
}

TEST_F(FontTool, NonFinitePropertiesAreIgnored)
{
    WriteFontFiles("f", L"A");
    temp.Write("data/ui/fonts/fonts_basic.xml",
               R"(<fonts><font name="n" size="10"><description_file_path path="f.fnt"/>)"
               R"(<diffuse_image_path path="f.png"/><opacity_image_path path="f_a.png"/>)"
               R"(<properties space="4" shift="2" virtual_size="20"/>)"
               R"(<en><properties space="nan" shift="inf" virtual_size="-inf"/></en></font></fonts>)");
    // With "en", the language's properties apply after the general ones, so accepting its NaN or
    // infinite values would overwrite the finite 4, 2 and 20.
    const GUIFontTool tool("en");
    const Nerovane::GUIFont& font = *Fonts().GetLoadedFont(tool.FindFont("n"));
    EXPECT_EQ(font.spaceWidth, 4.0f);
    EXPECT_EQ(font.GetAdvanceFactor(), 2.0f);
    // The general virtual size 20 over the font size 10 gives 2.
    EXPECT_EQ(font.GetHeightFactor(), 2.0f);
}

TEST_F(FontTool, TheDestructorLeavesNoFontCopyOrMaterialAndASecondToolDrawsWithItsOwnFonts)
{
    WriteFontFiles("one", L"1");
    WriteFontFiles("two", L"2");
    WriteTable("fonts_basic.xml", {Entry("f", 10.0f, "one"), Entry("g", 10.0f, "one")});
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    const Nerovane::ShaderDescriptor plain;
    // Created before the material count is taken, so whatever the window itself uses is part of
    // the baseline. The window outlives the first tool, and its text refers to the font by id.
    Nerovane::GUIWindow& window = *gui.CreateWindow(0x1 | 0x2, {10, 10}, {200, 50}, nullptr, &plain, nullptr);
    const std::size_t materials = MaterialCount();
    {
        const GUIFontTool tool("en");
        EXPECT_EQ(MaterialCount(), materials + 4); // each font batch has its own instance too
        window.AddText({0, 0}, {1, 1, 1, 1}, 0, tool.FindFont("f"), L"1");
        engine->Update();
        engine->EndFrame();
        // Drawing the text must have produced depth copies, otherwise finding none after the tool
        // is gone would prove nothing.
        ASSERT_FALSE(Fonts().GetDepthCopies().empty());
        // Added after the frame has ended, so the window still holds text with this font id when
        // the tool and its fonts are destroyed.
        window.AddText({0, 0}, {1, 1, 1, 1}, 0, tool.FindFont("f"), L"1");
    }
    EXPECT_TRUE(Fonts().GetLoadedFonts().empty());
    EXPECT_TRUE(Fonts().GetDepthCopies().empty());
    EXPECT_EQ(MaterialCount(), materials);

    // Reuses the name "f" with other files. The new font takes id 0 again, the same id the
    // window's remaining text holds.
    WriteTable("fonts_basic.xml", {Entry("f", 10.0f, "two")});
    const GUIFontTool second("en");
    const Nerovane::GUIFont& font = *Fonts().GetLoadedFont(second.FindFont("f"));
    EXPECT_NE(font.GetGlyph(L'2'), nullptr);
    // The old glyph must be absent, or the new font would still carry data of the released one
    // with the same name and id.
    EXPECT_EQ(font.GetGlyph(L'1'), nullptr);
    // The window's text of the first tool's id now draws with the second tool's font.
    engine->Update();
    engine->EndFrame();
    EXPECT_EQ(ErrorCount(), 0u) << LogText();
}

TEST_F(FontTool, ADuplicatedNameIsLoggedTheLaterFontWinsAndBothAreReleased)
{
    WriteFontFiles("one", L"1");
    WriteFontFiles("two", L"2");
    // Different sizes tell the two fonts apart: 10 is the earlier one, 12 the later.
    WriteTable("fonts_basic.xml", {Entry("d", 10.0f, "one"), Entry("d", 12.0f, "two")});
    const std::size_t materials = MaterialCount();
    {
        const GUIFontTool tool("en");
        EXPECT_TRUE(LoggedError("(GUIFontTool::GUIFontTool): font with \"d\" name is dublicated")) << LogText();
        // Both fonts are loaded, as ids 0 and 1, but the name leads to the later one.
        EXPECT_EQ(tool.FindFont("d"), 1);
        EXPECT_EQ(Fonts().GetLoadedFont(1)->size, 12.0f);
        EXPECT_EQ(Fonts().GetLoadedFonts().size(), 2u);
    }
    // The earlier font can no longer be reached by name, so this shows that release does not
    // depend on the name lookup.
    EXPECT_TRUE(Fonts().GetLoadedFonts().empty());
    EXPECT_EQ(MaterialCount(), materials);
}

TEST_F(FontTool, UnreadableTablesAndFilesAreLoggedAndNeverFatal)
{
    struct Case
    {
        const char* name;
        std::string table;
        std::int32_t id;
    };
    // A complete element whose files do not exist. In the malformed and wrongly rooted tables it
    // shows that even a well-formed font is not taken over.
    const std::string good = R"(<font name="f" size="10"><description_file_path path="missing.fnt"/>)"
                             R"(<diffuse_image_path path="missing.png"/><opacity_image_path path="m_a.png"/></font>)";
    const Case cases[] = {
        {"missing table", "", -1},
        {"empty table", " ", -1},
        // What was read before the error does not count either.
        {"malformed table", "<fonts>" + good + "<font", -1},
        {"other document element", "<faces>" + good + "</faces>", -1},
        // The files are missing: the font keeps its id and draws what glyphs exist (none).
        {"missing files", "<fonts>" + good + "</fonts>", 0},
    };
    for (const Case& c : cases)
    {
        // Clears the table of the previous case, so a case without table text runs with no file at
        // all. When there is nothing to delete, as on the first pass, the call returns false and
        // does not throw.
        std::filesystem::remove(temp.Path() / "data/ui/fonts/fonts_basic.xml");
        if (!c.table.empty())
            temp.Write("data/ui/fonts/fonts_basic.xml", c.table);
        const GUIFontTool tool("en");
        EXPECT_EQ(tool.FindFont("f"), c.id) << c.name;
    }
    // The log is not cleared between cases, so these searches cover the messages of all five.
    EXPECT_TRUE(LogText().find("fonts_basic.xml") != std::string::npos) << LogText();
    EXPECT_TRUE(LogText().find("missing.fnt") != std::string::npos) << LogText();
}

TEST_F(FontTool, UpperCaseAndMonospaceFontsDrawAsTheirTableSays)
{
    const std::vector<std::uint8_t> font = Formats::WriteFont(TestSupport::StrokeGlyphFont());
    temp.Write("data/ui/fonts/en/strokes.fnt", std::string(font.begin(), font.end()));
    const std::vector<std::uint8_t> picture = TestSupport::StrokeGlyphPicture();
    temp.Write("data/ui/fonts/en/strokes.png", std::string(picture.begin(), picture.end()));
    temp.Write("data/ui/fonts/en/strokes_a.png", std::string(picture.begin(), picture.end()));
    FontTableEntry plain = Entry("plain", 40.0f, "ui/fonts/en/strokes");
    // Must come before the copies below: upper and mono are copied from plain and so also take
    // their opacity from the colour picture.
    plain.opacityImage = plain.colourImage;
    FontTableEntry upper = plain;
    upper.name = "upper";
    upper.letterCase = "upper";
    FontTableEntry mono = plain;
    mono.name = "mono";
    mono.monospace = true;
    WriteTable("fonts_basic.xml", {plain, upper, mono});

    const GUIFontTool tool("en");
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    // Matches the 800x600 video mode, so the window positions below are in pixels.
    gui.SetSize(800.0f, 600.0f);
    const Nerovane::ShaderDescriptor blank;
    struct Line
    {
        const char* font;
        const wchar_t* text;
        float y;
    };
    // Lower-case letters only draw with the upper-case font; the monospace line spaces every letter as "O".
    const Line lines[] = {{"plain", L"lot LOT", 420}, {"upper", L"lot LOT", 250}, {"mono", L"LTOL", 80}};
    for (const Line& line : lines)
    {
        // Each sample gets its own window. At a height of 100 they cover 80 to 180, 250 to 350 and
        // 420 to 520, so the lines cannot overlap in the picture.
        Nerovane::GUIWindow& area = *gui.CreateWindow(0x1 | 0x2, {40, line.y}, {720, 100}, nullptr, &blank, nullptr);
        area.SetColor({0.1f, 0.2f, 0.5f, 1.0f});
        area.AddText({20, 30}, {1.0f, 1.0f, 0.0f, 1.0f}, 0, tool.FindFont(line.font), line.text);
    }
    engine->Update();
    engine->EndFrame();
    // Stops the test here if nothing was presented, because the comparison below reads the last
    // frame.
    ASSERT_FALSE(headless.Backend().LastFrames().empty());
    EXPECT_TRUE(TestSupport::MatchesReference(
        "tools", "font_table_upper_and_monospace", TestSupport::LastFrameImage(headless, 2)));
}

} // namespace
