/*
 * Loads bitmap fonts from records or raw bytes written into a temporary game folder, then checks
 * the glyph table, the text measure and the quads that drawing leaves in an in-memory batch. The
 * glyph aspects are exact in binary, so sizes and positions can be compared with plain equality.
 * Measuring and drawing follow the same pen: a known glyph advances it by its aspect, a missing
 * character by the blank width. Quads gather in the batch until FinishFrame() ends the frame. The
 * closing test runs the command-line tool as a separate process on files written the same way.
 */
#include "GUIFixture.h"

#include "core/BinaryValues.h"
#include "gui/GUIFontManager.h"
#include "gui/GUITextMeasure.h"

#include <cmath>
#include <cstdio>
#include <sys/wait.h>
#include <limits>
#include <numbers>

namespace
{

using GUITesting::ExactFont;
using Nerovane::GUIFont;

// Both loaders write the same f.fnt before they construct the font, so a later load replaces the
// file of an earlier one.
class BitmapFont : public GUITesting::GUIFixture
{
protected:
    std::unique_ptr<GUIFont> Load(const Formats::FontRecord& record)
    {
        WriteFontFile("f.fnt", record);
        return std::make_unique<GUIFont>(models, "f.fnt", nullptr);
    }
    std::unique_ptr<GUIFont> LoadBytes(const std::vector<std::uint8_t>& bytes)
    {
        WriteBytes("f.fnt", bytes);
        return std::make_unique<GUIFont>(models, "f.fnt", nullptr);
    }
    // Only entries at error level count. An empty text is found in any string, so LoggedError("")
    // is true as soon as one error has been logged.
    bool LoggedError(const std::string& text) const
    {
        for (const auto& entry : log.messages)
            if (entry->level == Nerovane::LevelError && entry->text.find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(BitmapFont, LoadsTheGlyphTableFirstRecordWinning)
{
    Formats::FontRecord record = ExactFont();
    // A second 'A' with an aspect of 2. If it replaced the first or were merely counted, the glyph
    // count, the aspect of 'A' or the widest aspect of 1 below would change.
    record.glyphs.push_back({L'A', 0.9f, 0.9f, 0.1f, 0.1f, 2.0f});
    const auto font = Load(record);
    EXPECT_EQ(font->GetGlyphCount(), 5u);
    ASSERT_NE(font->GetGlyph(L'B'), nullptr);
    EXPECT_EQ(font->GetGlyph(L'B')->u, 0.125f);
    EXPECT_EQ(font->GetGlyph(L'B')->dv, 0.25f);
    EXPECT_EQ(font->GetGlyph(L'A')->aspect, 0.5f);
    EXPECT_EQ(font->GetGlyph(L'Z'), nullptr);
    EXPECT_EQ(font->GetWidestAspect(), 1.0f);
    EXPECT_EQ(font->GetLineHeight(), 1.0f);
    font->size = 8.0f;
    font->heightFactor = 1.5f;
    // The line height is size times height factor: 8 * 1.5 = 12.
    EXPECT_EQ(font->GetLineHeight(), 12.0f);
    EXPECT_FALSE(LoggedError(""));
}

TEST_F(BitmapFont, BadFilesAreLoggedAndKeepTheGlyphsReadSoFar)
{
    const std::vector<std::uint8_t> good = Formats::WriteFont(ExactFont());
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
        std::size_t glyphs;
    };
    std::vector<Case> cases;
    auto shortSize = good;
    // The file starts with its own size, so a change to the low byte alone makes it disagree with
    // the real length.
    shortSize[0] = static_cast<std::uint8_t>(shortSize[0] - 1);
    cases.push_back({"size field one less", shortSize, "Incorrect \"f.fnt\" file format", 0});
    auto foreign = good;
    foreign[4] = 'X';
    cases.push_back({"foreign magic", foreign, "Incorrect \"f.fnt\" file format", 0});
    Formats::FontRecord old = ExactFont();
    old.version = 200;
    cases.push_back({"version 200", Formats::WriteFont(old), "Incorrect \"f.fnt\" format version, current is 201", 0});
    auto overrun = good;
    // The glyph count sits at byte 13. With a huge count the reader runs out of file after the
    // five real records, and those five are kept.
    Nerovane::EncodeValue<std::uint32_t>(0xFFFFFFF0u, overrun.data() + 13);
    cases.push_back({"count overruns the file", overrun, "f.fnt", 5});
    auto cut = good;
    // Ten bytes are less than one record, so only the fifth glyph is lost. The size field is then
    // rewritten to the new length; otherwise the size check would reject the file before any
    // record was read.
    cut.resize(cut.size() - 10);
    Nerovane::EncodeValue<std::uint32_t>(static_cast<std::uint32_t>(cut.size()), cut.data());
    cases.push_back({"last record cut", cut, "f.fnt", 4});
    cases.push_back({"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 5), "f.fnt", 0});
    for (const Case& c : cases)
    {
        // Cleared for each case, so that an error from the case before cannot satisfy the check.
        log.messages.clear();
        const auto font = LoadBytes(c.bytes);
        EXPECT_TRUE(LoggedError(c.error)) << c.name;
        EXPECT_EQ(font->GetGlyphCount(), c.glyphs) << c.name;
        // The font stays usable: it measures with its blank width and draws what it has.
        EXPECT_EQ(font->MeasureText(L"zz", 0.0f).first, 2.0f) << c.name;
        // 'A' and 'B' are the first two records and 'z' is in none, so a file that yields four or
        // five glyphs draws two quads and one that yields none draws nothing.
        font->DrawText({0.0f, 0.0f}, 0.0f, {}, L"AzB");
        EXPECT_EQ(font->GetQuadCount(), static_cast<std::int32_t>(std::min<std::size_t>(c.glyphs, 2))) << c.name;
    }
    log.messages.clear();
    const GUIFont missing(models, "none.fnt", nullptr);
    EXPECT_TRUE(LoggedError("none.fnt"));
    EXPECT_EQ(missing.GetGlyphCount(), 0u);
}

TEST_F(BitmapFont, RecordsWithNonFiniteOrNegativeValuesAreSkipped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Formats::FontRecord record;
    // The first 'A' has a NaN aspect. It is skipped before it can claim the character, so the
    // valid second 'A' is the one kept. The other records each carry one infinite or negative
    // value.
    record.glyphs = {{L'A', 0.0f, 0.0f, 0.1f, 0.1f, nan},  {L'A', 0.0f, 0.0f, 0.1f, 0.1f, 0.5f},
                     {L'B', inf, 0.0f, 0.1f, 0.1f, 0.75f}, {L'C', 0.0f, 0.0f, -0.1f, 0.1f, 0.75f},
                     {L'D', 0.0f, 0.0f, 0.1f, 0.1f, inf},  {L'E', 0.0f, 0.0f, 0.1f, 0.1f, -2.0f}};
    const auto font = Load(record);
    EXPECT_EQ(font->GetGlyphCount(), 1u);
    EXPECT_EQ(font->GetGlyph(L'A')->aspect, 0.5f);
    EXPECT_EQ(font->GetWidestAspect(), 0.5f);
    // 'A' advances by 0.5 and the three skipped characters count as missing, with a blank width of
    // 1 each: 0.5 + 3 = 3.5.
    EXPECT_EQ(font->MeasureText(L"ABDE", 0.0f).first, 3.5f);
}

// The width is the distance from the leftmost to the rightmost edge of the glyph boxes, not the
// final pen position. In monospace "AB" the cells are 1 wide: 'A' covers 0.25 to 0.75 and 'B'
// 1.125 to 1.875, which gives 1.625. For " A" the blank's box reaches 1 while 'A' ends at 0.75,
// which gives 1.
TEST_F(BitmapFont, MeasuringFollowsTheGlyphTableAndTheSpacingRules)
{
    const auto font = Load(ExactFont());
    struct Case
    {
        const wchar_t* text;
        float size;
        float advanceFactor;
        float heightFactor;
        std::int32_t monospace;
        // With -1 the pen advances by the font's own size; with 4, 'A' moves it by 4 * 0.5 = 2 and
        // 'B' ends at 2.75.
        float advanceSize;
        float width;
        float height;
    };
    const Case cases[] = {
        {L"", 1, 1, 1, 0, -1, 0, 0},
        {L"A", 1, 1, 1, 0, -1, 0.5f, 1},
        {L"AB", 1, 1, 1, 0, -1, 1.25f, 1},
        {L"AZB", 1, 1, 1, 0, -1, 2.25f, 1},   // a missing character: box and advance of the blank width
        {L" A", 1, 1, 1, 0, -1, 1.0f, 1},     // the blank's box uses the blank width, its advance its glyph
        {L"A ", 1, 1, 1, 0, -1, 1.5f, 1},
        {L"A\nB", 1, 1, 1, 0, -1, 2.25f, 1},  // no new line: a line feed is a missing character
        {L"AB", 2, 0.5f, 1, 0, -1, 2.0f, 2},
        {L"A", 4, 1, 1.5f, 0, -1, 2.0f, 6},
        {L"AB", 1, 1, 1, 0, 4, 2.75f, 1},     // an advance size moves the pen, boxes keep the font's size
        {L"AB", 1, 1, 1, 1, -1, 1.625f, 1},   // monospace: each glyph centred in a cell of the widest
        {L"AZ", 1, 1, 1, 1, -1, 1.75f, 1},
        {L"WW", 2, 1, 1, 1, -1, 4.0f, 2},
    };
    for (const Case& c : cases)
    {
        // The settings are read when the text is measured, so one loaded font serves all the
        // cases.
        font->size = c.size;
        font->advanceFactor = c.advanceFactor;
        font->heightFactor = c.heightFactor;
        font->monospace = c.monospace;
        const auto [width, height] = font->MeasureText(c.text, 0.0f, c.advanceSize);
        EXPECT_EQ(width, c.width) << testing::PrintToString(std::wstring(c.text)) << " size " << c.size;
        EXPECT_EQ(height, c.height) << testing::PrintToString(std::wstring(c.text)) << " size " << c.size;
    }
    // The last case leaves size 2 and monospace on, which would spoil the sizes below. Turned by a
    // quarter circle, the 1.25 x 1 box of "AB" swaps its sides.
    font->size = 1.0f;
    font->advanceFactor = 1.0f;
    font->heightFactor = 1.0f;
    font->monospace = 0;
    const auto [width, height] = font->MeasureText(L"AB", std::numbers::pi_v<float> / 2.0f);
    EXPECT_NEAR(width, 1.0f, 1e-6f);
    EXPECT_NEAR(height, 1.25f, 1e-6f);
}

TEST_F(BitmapFont, ARunningMeasureGivesEachPrefixsSizeAndStartsAfreshWhenCleared)
{
    const auto font = Load(ExactFont());
    font->size = 3.0f;
    font->advanceFactor = 0.75f;
    // Mixes known glyphs, blanks, a line feed and the missing 'Z', so that each prefix adds a
    // different kind of step.
    const std::wstring text = L"AB W\nAZb  BW";
    for (const std::int32_t monospace : {0, 1})
        for (const float angle : {0.0f, 0.3f})
        {
            font->monospace = monospace;
            Nerovane::GUITextMeasure measure(*font, angle, 3.0f, 3.0f);
            EXPECT_EQ(measure.GetSize(), std::make_pair(0.0f, 0.0f));
            // Clear() runs after each pass, so the second pass shows that nothing of the first
            // remains. Sizes are compared exactly, which requires the running measure to reach the
            // same floats as a full one, even for turned text.
            for (int pass = 0; pass < 2; ++pass, measure.Clear())
                for (std::size_t length = 1; length <= text.size(); ++length)
                {
                    measure.Add(text[length - 1]);
                    EXPECT_EQ(measure.GetSize(), font->MeasureText(text.substr(0, length), angle))
                        << "monospace " << monospace << " angle " << angle << " length " << length;
                }
        }
}

TEST_F(BitmapFont, CaseFoldingCopiesTheOtherFormsGlyphs)
{
    auto font = Load(ExactFont());
    // Folding adds 'a' and 'w', which the font lacks, and also overwrites the 'b' it has: 0.5
    // becomes the 0.75 of 'B'.
    font->UseUpperCaseForLower();
    EXPECT_EQ(font->GetCaseMode(), Nerovane::GUIFontCaseMode::UpperForLower);
    ASSERT_NE(font->GetGlyph(L'a'), nullptr);
    EXPECT_EQ(font->GetGlyph(L'a')->aspect, 0.5f);
    EXPECT_EQ(font->GetGlyph(L'b')->aspect, 0.75f); // replaced by the upper-case glyph
    EXPECT_EQ(font->GetGlyph(L'w')->aspect, 1.0f);
    EXPECT_EQ(font->GetGlyph(L' ')->aspect, 0.25f);

    // Loaded again because folding changes the glyph table itself.
    font = Load(ExactFont());
    font->UseLowerCaseForUpper();
    EXPECT_EQ(font->GetCaseMode(), Nerovane::GUIFontCaseMode::LowerForUpper);
    EXPECT_EQ(font->GetGlyph(L'B')->aspect, 0.5f);
    EXPECT_EQ(font->GetGlyph(L'A')->aspect, 0.5f); // no 'a': kept
    EXPECT_EQ(font->GetGlyph(L'a'), nullptr);
    // Only 'B' had a lower-case form to copy, and it was there already, so the count stays at
    // five.
    EXPECT_EQ(font->GetGlyphCount(), 5u);
}

TEST_F(BitmapFont, TheBatchIsOneQuadModelOfAThousandAndTwentyFourQuads)
{
    const auto font = Load(ExactFont());
    auto& batch = Memory(font->GetBatch());
    EXPECT_EQ(batch.GetName(), "font_model");
    EXPECT_EQ(batch.GetFlags(), 0x248C29u);
    // Four vertices and six indices for each of 1024 quads. The last quad therefore starts at
    // vertex 1023 * 4 = 4092 and at index 1023 * 6 = 6138.
    EXPECT_EQ(batch.Vertices().size(), 4096u);
    ASSERT_EQ(batch.Indices().size(), 6144u);
    EXPECT_EQ(batch.GetDepthKey(), -9.0f);
    EXPECT_EQ(batch.GetIndexCount(), 0u);
    const std::uint32_t firstQuad[6] = {0, 1, 2, 2, 1, 3};
    const std::uint32_t lastQuad[6] = {4092, 4093, 4094, 4094, 4093, 4095};
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(batch.Indices()[i], firstQuad[i]);
        EXPECT_EQ(batch.Indices()[6138 + i], lastQuad[i]);
    }
}

TEST_F(BitmapFont, DrawingWritesGlyphQuadsAndSkipsBlanksAndMissingCharacters)
{
    const auto font = Load(ExactFont());
    font->size = 2.0f;
    // At size 2 the pen goes from 10 to 11 after 'A', to 11.5 after the blank, to 13.5 after 'Z'
    // and to 15.5 after the line feed, where 'B' starts.
    font->DrawText({10.0f, 20.0f}, 0.0f, {1.0f, 0.0f, 0.0f, 1.0f}, L"A Z\nB");
    auto& batch = Memory(font->GetBatch());
    ASSERT_EQ(font->GetQuadCount(), 2);
    EXPECT_EQ(batch.GetIndexCount(), 12u);
    struct Corner
    {
        float x, y, u, v;
    };
    // A at 10, then the blank's glyph advance (0.5), 'Z' and the line feed by the blank width (2 each).
    const Corner expected[8] = {{10, 22, 0, 0.75f},      {10, 20, 0, 0.5f},        {11, 22, 0.125f, 0.75f},
                                {11, 20, 0.125f, 0.5f},  {15.5f, 22, 0.125f, 0.75f}, {15.5f, 20, 0.125f, 0.5f},
                                {17, 22, 0.3125f, 0.75f}, {17, 20, 0.3125f, 0.5f}};
    for (std::size_t i = 0; i < 8; ++i)
    {
        const Nerovane::GUIVertex& vertex = batch.Vertices()[i];
        EXPECT_EQ(vertex.x, expected[i].x) << i;
        EXPECT_EQ(vertex.y, expected[i].y) << i;
        EXPECT_EQ(vertex.u, expected[i].u) << i;
        EXPECT_EQ(vertex.v, expected[i].v) << i;
        // The colour is packed with alpha in the top byte and red next to it, so opaque red
        // becomes 0xFFFF0000.
        EXPECT_EQ(vertex.colour, 0xFFFF0000u) << i;
        EXPECT_EQ(vertex.nz, 1.0f) << i;
    }
    // The vertices stay locked after a draw so that later draws in the frame can add to them;
    // FinishFrame() unlocks them.
    EXPECT_TRUE(batch.VerticesLocked());
    font->FinishFrame();
    EXPECT_FALSE(batch.VerticesLocked());
    EXPECT_EQ(font->GetQuadCount(), 0);
    EXPECT_EQ(batch.GetIndexCount(), 12u); // drawn this frame
    // The first call resets the quad count but leaves the index count for rendering. Only a frame
    // without drawing brings the index count to zero.
    font->FinishFrame();
    EXPECT_EQ(batch.GetIndexCount(), 0u); // nothing drawn in the next
}

TEST_F(BitmapFont, GlyphsBeyondTheQuadCapAreDropped)
{
    const auto font = Load(ExactFont());
    // Taken after loading, so that only locks made by the two draws are counted.
    const std::uint32_t locksBefore = Memory(font->GetBatch()).lockCount;
    // Six glyphs more than the batch holds. The 'B' drawn afterwards finds it full and is dropped
    // too.
    font->DrawText({0.0f, 0.0f}, 0.0f, {}, std::wstring(1030, L'A'));
    font->DrawText({0.0f, 0.0f}, 0.0f, {}, L"B");
    EXPECT_EQ(font->GetQuadCount(), 1024);
    auto& batch = Memory(font->GetBatch());
    EXPECT_EQ(batch.GetIndexCount(), 6144u);
    // Vertex 4095 is a right-hand corner of the last quad, whose 'A' starts at 1023 * 0.5.
    EXPECT_EQ(batch.Vertices()[4095].x, 1023.0f * 0.5f + 0.5f);
    EXPECT_EQ(batch.lockCount, locksBefore + 1); // one lock for the frame
}

TEST_F(BitmapFont, MonospaceDrawingCentresGlyphsInCellsOfTheWidest)
{
    const auto font = Load(ExactFont());
    font->monospace = 1;
    font->DrawText({0.0f, 0.0f}, 0.0f, {}, L"AZB");
    auto& batch = Memory(font->GetBatch());
    ASSERT_EQ(font->GetQuadCount(), 2);
    EXPECT_EQ(batch.Vertices()[1].x, 0.25f);
    EXPECT_EQ(batch.Vertices()[3].x, 0.75f);
    // 'Z' takes a whole cell but no quad, so 'B' is the second quad and stands in the third cell:
    // 2 + (1 - 0.75) / 2 = 2.125.
    EXPECT_EQ(batch.Vertices()[5].x, 2.125f);
}

} // namespace

namespace
{

/// Runs nerovane-tool; returns its exit status and what it printed.
std::pair<int, std::string> Tool(const std::string& arguments)
{
    // Standard error is merged into standard output, because the pipe carries only the latter and
    // the tests look for error messages too.
    const std::string command = std::string(NEROVANE_BINARY_DIR) + "/bin/nerovane-tool " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    // A line longer than the buffer arrives in pieces, which the appending joins again.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    const int status = pclose(pipe);
    // pclose() returns a wait status, from which the exit code has to be extracted. A tool that
    // did not exit normally gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST_F(BitmapFont, TheToolPrintsAFontsSummaryOrItsError)
{
    WriteFontFile("f.fnt", GUITesting::ExactFont());
    // The tool is a process of its own and knows nothing of the fixture's file manager, so it gets
    // the full path.
    const auto [status, output] = Tool("font " + (folder.Path() / "data" / "f.fnt").string());
    EXPECT_EQ(status, 0);
    EXPECT_NE(output.find("glyphs 5\nwidest aspect 1\nline height 1\n"), std::string::npos) << output;
    EXPECT_NE(output.find("U+0042 B  u 0.125  v 0.5  du 0.1875  dv 0.25  aspect 0.75\n"), std::string::npos)
        << output;

    Formats::FontRecord old = GUITesting::ExactFont();
    old.version = 200;
    WriteFontFile("old.fnt", old);
    const auto [oldStatus, oldOutput] = Tool("font " + (folder.Path() / "data" / "old.fnt").string());
    // A file of another version has to fail the command as well as print the reason.
    EXPECT_EQ(oldStatus, 1);
    EXPECT_NE(oldOutput.find("format version, current is 201"), std::string::npos) << oldOutput;
}

} // namespace
