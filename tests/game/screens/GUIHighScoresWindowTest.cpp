// The high-score screen in process over a small description with the ten rows, its two fonts and its texts,
// on a table read from a file the project's writer made: which rows show, in which font, with what place,
// name and day, the button's title by where the screen was opened from, and its result.
#include "HighScoreTables.h"
#include "MenuWindowFixture.h"

#include "formats/ProfileListWriter.h"
#include "framework/HighScoresTable.h"
#include "game/screens/GUIHighScoresWindow.h"
#include "gui/GUIButton.h"
#include "platform/InputEvent.h"
#include "support/FontFixtures.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using GameFramework::HighScoresTable;
using Pastrino::GUIHighScoresWindow;

/// The rows from the top, 30 units apart; the button at the bottom.
std::string Description()
{
    // Row r stands at height 400 - 30 * r inside the inner window: row 0 at 400, row 9 at 130. The
    // `no_records` label at 200 lies across the rows' area, so the two are not meant to show
    // together.
    std::string rows;
    for (int r = 0; r < 10; ++r)
        rows += "<window name=\"record_" + std::to_string(r) + "\" position=\"20 " +
                std::to_string(400 - 30 * r) +
                "\" size=\"500 30\"><text_label name=\"place\" size=\"40 30\" font=\"common\"/>"
                "<text_label name=\"name\" position=\"40 0\" size=\"300 30\" font=\"common\"/>"
                "<text_label name=\"score\" position=\"360 0\" size=\"100 30\" font=\"common\" "
                "text=\"high_scores/day\"/></window>";
    // The button's centre on screen is the sum of the offsets and half its size: 100 + 250 + 50 =
    // 400 across and 50 + 20 + 20 = 90 up. The click test aims there, so moving either window
    // means changing it too.
    return R"(<window name="window_high_scores" size="800 600">
  <window name="window" position="100 50" size="600 500" shader="white" fader="fade">)" +
           rows +
           R"(<text_label name="no_records" position="20 200" size="500 30" font="common" text="'none'"/>
    <button name="button_0" position="250 20" size="100 40" shader="white">
      <text_label name="title" size="100 40" font="common" text="common/back"/>
    </button>
  </window>
</window>)";
}

// `SetUp` only writes files; each test then calls `Open` with or without a table, and after it
// `Show`.
class HighScoresWindowTest : public TestSupport::MenuWindows
{
protected:
    void SetUp() override
    {
        Describe("high_scores.xml", Description());
        TestSupport::WriteProportionalFont(temp.Path() / "data", "plain");
        // Both entries draw from the same `plain` font and differ in name and size, so the tests
        // can tell a highlighted row from a plain one by font index.
        temp.Write(
            "data/ui/fonts/fonts_basic.xml",
            Formats::WriteFontTable({TestSupport::FontEntry("common", 16.0f, "plain", ".fnt", ".png"),
                                     TestSupport::FontEntry("common_1", 20.0f, "plain", ".fnt", ".png")}));
        // %DAY% is the place of the entry's score: 95 is shown as "Day 95". The two `common` texts
        // are the button's possible titles.
        temp.Write("data/ui/texts/texts.xml", R"(<texts>
            <high_scores><day><en text="Day %DAY%"/></day></high_scores>
            <common><back><en text="Back"/></back><continue><en text="Continue"/></continue></common>
            </texts>)");
    }
    // The screen was constructed over the table, so it has to go first.
    void TearDown() override
    {
        screen.reset();
        table.reset();
    }

    /// The table over the saved-games folder, from `file` when given.
    void Open(const Formats::HighScoresRecord* file)
    {
        // Without a file the saves folder holds no scores, which is how the tests get an empty
        // table.
        if (file != nullptr)
        {
            // The string is built from the byte range, so zero bytes in the binary file do not cut
            // it short.
            const std::vector<std::uint8_t> bytes = Formats::WriteHighScores(*file);
            temp.Write("saves/high_scores.hsf", std::string(bytes.begin(), bytes.end()));
        }
        StartMenus();
        // The file has to be written before this line, which builds the table over its folder.
        table = std::make_unique<HighScoresTable>(temp.DrivePath() + "\\saves");
        screen = std::make_unique<GUIHighScoresWindow>(manager.get(), audio.get(), Data(), tools.get(),
                                                       nullptr, *table);
    }
    // One frame in a fixed order: messages come first so that the screen's update sees this
    // frame's input.
    void Step()
    {
        session.RunMessages();
        engine->Update();
        screen->Update();
        manager->Update();
        engine->EndFrame();
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }

    // The control is dereferenced directly, so `row` has to be 0 to 9 and `part` one of place,
    // name and score.
    GUITools::GUITextControl& Text(int row, const char* part) const
    {
        return *screen->GetTextControl("window_high_scores/window/record_" + std::to_string(row) + "/" +
                                       part);
    }
    // The place label speaks for the row; the other two must agree with it, so a row that is only
    // partly enabled fails the test.
    bool RowEnabled(int row) const
    {
        const std::string prefix = "window_high_scores/window/record_" + std::to_string(row) + "/";
        const bool place = screen->IsControlEnabled(prefix + "place");
        EXPECT_EQ(screen->IsControlEnabled(prefix + "name"), place) << row;
        EXPECT_EQ(screen->IsControlEnabled(prefix + "score"), place) << row;
        return place;
    }
    /// Place, name and day as the row's labels lay them out.
    std::wstring Row(int row) const
    {
        std::wstring shown;
        // Each laid-out line is followed by a bar, as in "1.|Player A|Day 120|". A label that
        // wrapped would add a bar and break the comparison, which reading the plain text would not
        // reveal.
        for (const char* part : {"place", "name", "score"})
            for (const auto& line : Text(row, part).GetLines())
                shown += line.text + L"|";
        return shown;
    }
    /// The rows in the highlighted font, checking that each row's three labels share one font.
    std::vector<int> Highlighted() const
    {
        std::vector<int> rows;
        // The names come from the screen's own constants, so the test follows them if they change;
        // the fonts written in `SetUp` must then follow too.
        const std::int32_t highlight = tools->GetFontTool()->FindFont(GUIHighScoresWindow::kHighlightFont);
        const std::int32_t plain = tools->GetFontTool()->FindFont(GUIHighScoresWindow::kFont);
        for (int r = 0; r < 10; ++r)
        {
            // Disabled rows show no entry, so their fonts are not checked.
            if (!RowEnabled(r))
                continue;
            const std::int32_t font = Text(r, "place").GetFontIndex();
            EXPECT_EQ(Text(r, "name").GetFontIndex(), font) << r;
            EXPECT_EQ(Text(r, "score").GetFontIndex(), font) << r;
            EXPECT_TRUE(font == highlight || font == plain) << r;
            if (font == highlight)
                rows.push_back(r);
        }
        return rows;
    }
    std::wstring ButtonTitle() const
    {
        return screen->GetTextControl("window_high_scores/window/button_0/title")->GetText();
    }

    std::unique_ptr<HighScoresTable> table;
    std::unique_ptr<GUIHighScoresWindow> screen;
};

// Row r expects place r + 1, the r-th letter from A and a score of 120 - 10 * r, so the last one
// reads "10.|Player J|Day 30|". An entry of another key among them would shift the rows.
TEST_F(HighScoresWindowTest, TheTenBestOfKeyZeroInTableOrderAndNoOtherKey)
{
    const Formats::HighScoresRecord file = TestSupport::TwelveAndThree();
    Open(&file);
    screen->Show(GUIHighScoresWindow::kFromMainMenu, nullptr);
    // Fifteen frames let the fade bring the labels up before their visibility is checked.
    Steps(15);
    ASSERT_TRUE(screen->IsVisible());
    EXPECT_FALSE(screen->IsControlEnabled("window_high_scores/window/no_records"));
    for (int r = 0; r < 10; ++r)
    {
        ASSERT_TRUE(RowEnabled(r));
        const std::wstring expected = std::to_wstring(r + 1) + L".|Player " + std::wstring(1, L'A' + r) +
                                      L"|Day " + std::to_wstring(120 - 10 * r) + L"|";
        EXPECT_EQ(Row(r), expected) << r;
        EXPECT_TRUE(Text(r, "place").GetWindow()->IsVisible()) << r;
    }
    // The screen was shown with no new entry, so all ten rows keep the plain font.
    EXPECT_EQ(Highlighted(), std::vector<int>{});
    EXPECT_EQ(ButtonTitle(), L"Back");
}

TEST_F(HighScoresWindowTest, AnEmptyTableShowsOnlyNoRecords)
{
    // No file is given, so the screen opens on a table without entries.
    Open(nullptr);
    screen->Show(25, nullptr);
    Steps(15);
    EXPECT_TRUE(screen->IsControlEnabled("window_high_scores/window/no_records"));
    EXPECT_TRUE(screen->GetTextControl("window_high_scores/window/no_records")->GetWindow()->IsVisible());
    for (int r = 0; r < 10; ++r)
    {
        // Enabled state and visibility are checked apart: a disabled label must also be gone from
        // the screen.
        EXPECT_FALSE(RowEnabled(r)) << r;
        EXPECT_FALSE(Text(r, "name").GetWindow()->IsVisible()) << r;
    }
    EXPECT_EQ(ButtonTitle(), L"Continue");
}

TEST_F(HighScoresWindowTest, TheNewEntryIsHighlightedOnlyWhenItMadeTheTen)
{
    // With 120, 110 and 100 ahead of it the new 95 lands at index 3, the row expected to be
    // highlighted, and pushes the old fourth entry down.
    const Formats::HighScoresRecord file = TestSupport::TwelveAndThree();
    Open(&file);
    // Between the third (100) and the fourth (90): place 4.
    const GameFramework::HighScoreEntry* entry = table->AddScore(L"Newcomer", 0, 95);
    // The pointer tells the screen which row is new; with null the highlight check below would
    // have nothing to test.
    ASSERT_NE(entry, nullptr);
    screen->Show(24, entry);
    Steps(15);
    EXPECT_EQ(Highlighted(), std::vector<int>{3});
    EXPECT_EQ(Row(3), L"4.|Newcomer|Day 95|");
    EXPECT_EQ(ButtonTitle(), L"Continue");

    // Hidden, then shown again after a score outside the ten: the earlier entry is no longer the new one.
    screen->Hide();
    // The hide gets time to run out before the screen is shown again.
    Steps(15);
    // A score of 1 does not make the ten, so the table returns null and the screen is told of no
    // new entry.
    EXPECT_EQ(table->AddScore(L"Late", 0, 1), nullptr);
    screen->Show(25, nullptr);
    Steps(15);
    EXPECT_EQ(Highlighted(), std::vector<int>{});
    // The newcomer keeps its place and text; just its font went back to plain.
    EXPECT_EQ(Row(3), L"4.|Newcomer|Day 95|");
}

TEST_F(HighScoresWindowTest, TheButtonClosesOnlyWhileTheScreenIsOnScreen)
{
    Open(nullptr);
    screen->Show(GUIHighScoresWindow::kFromMainMenu);
    // The title is already right before a frame has run, so `Show` itself sets it.
    EXPECT_EQ(ButtonTitle(), L"Back");
    Steps(15);
    // Aims at the button's centre at height 90; mouse rows count down from the top, so 599 - 90
    // gives row 509.
    const Platform::InputEvent at = Platform::InputEvent::MouseTo(400, 599 - 90);
    // Move and press are scheduled for the coming frame and the release for the one after, so the
    // second of the two steps below completes the click.
    session.Backend().Schedule(session.Backend().Frame(), at);
    session.Backend().Schedule(session.Backend().Frame(), Platform::InputEvent::Button(true, 0));
    session.Backend().Schedule(session.Backend().Frame() + 1, Platform::InputEvent::Button(false, 0));
    Steps(2);
    EXPECT_EQ(screen->result, GUIHighScoresWindow::kClose);
    // The result lasts one frame: the next update sets it back to 0.
    Step();
    EXPECT_EQ(screen->result, 0);
}

// 254 letters share a label 300 units wide, little more than one unit each. The text must be kept
// whole and the layout must still produce lines.
TEST_F(HighScoresWindowTest, ALongNameIsLaidOutWithoutHarm)
{
    Formats::HighScoresRecord file;
    file.entries.push_back({{std::u16string(254, u'W')}, 0, 7, 0});
    file.nextSequence = 1;
    Open(&file);
    screen->Show(GUIHighScoresWindow::kFromMainMenu, nullptr);
    Steps(15);
    ASSERT_TRUE(RowEnabled(0));
    EXPECT_FALSE(RowEnabled(1));
    EXPECT_EQ(Text(0, "name").GetText(), std::wstring(254, L'W'));
    EXPECT_FALSE(Text(0, "name").GetLines().empty());
}

} // namespace
