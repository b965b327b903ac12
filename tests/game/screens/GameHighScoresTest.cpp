// The high-score screen in the running game on the built data: opened from the main menu over a table the
// project's writer made, over no table, and after the final window with the player's new entry in or out of
// the ten; rows, fonts and the button's text, and pictures of the screen.
#include "HighScoreTables.h"

#include "core/Random.h"
#include "formats/ProfileListWriter.h"
#include "formats/ProfileWriter.h"
#include "framework/HighScoresTable.h"
#include "game/screens/GUIHighScoresWindow.h"
#include "game/screens/Game.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Pastrino::GUIHighScoresWindow;
using TestSupport::GameRun;

/// Ann on `days` days, in mode 0.
Formats::ProfileRecord Ann(std::int32_t days)
{
    Formats::ProfileRecord profile = TestSupport::CafeProfile(u"Ann", TestSupport::kStoryTold);
    Formats::ProfileGameRecord cafe;
    cafe.days = days;
    profile.extra = Formats::WriteProfileGamePart(cafe);
    return profile;
}

// The files a run starts from. A null `scores` adds no table file at all, rather than an empty
// table, and `days` reaches the final window's entry as the player's own count.
TestSupport::GameRunSettings Saves(const Formats::HighScoresRecord* scores, std::int32_t days = 0)
{
    TestSupport::GameRunSettings settings;
    settings.savedFiles = TestSupport::OnePlayerSaves(Ann(days));
    if (scores != nullptr)
        settings.savedFiles.emplace_back(GameFramework::HighScoresTable::kFileName,
                                         Formats::WriteHighScores(*scores));
    return settings;
}

// Each test calls Start before any other helper, because they all go through `run`, which is null
// until then.
class GameHighScores : public testing::Test
{
protected:
    void Start(TestSupport::GameRunSettings settings)
    {
        // One game at a time: the previous one goes before the next starts.
        run.reset();
        // Assigning alone would build the new game before destroying the old one, so the reset
        // above has to come first.
        run = std::make_unique<GameRun>(std::move(settings));
        run->SkipToMenus();
    }
    // The reference belongs to the current run: after another Start it must be fetched again.
    GUIHighScoresWindow& Screen() { return *static_cast<GUIHighScoresWindow*>(run->Game().highScoresWindow); }
    /// The screen's control of `path` clicked, and the frames that see the click.
    void Click(const GUITools::GUIWindowBase& screen, const std::string& path)
    {
        run->ClickControl(run->Next(), screen.GetControl(path));
        run->Frames(3);
    }
    // A failed assertion here leaves only this helper, and the calling test goes on to its own
    // checks. The extra 40 frames run before texts are read or a picture is taken.
    void UntilOnScreen()
    {
        ASSERT_TRUE(run->RunUntil([this] { return Screen().IsVisible(); }, 200));
        run->Frames(40);
    }
    /// From the main menu by its button.
    void OpenFromTheMainMenu()
    {
        const auto* menu = dynamic_cast<Pastrino::GUIMenuWindow*>(run->Game().mainMenuWindow);
        ASSERT_TRUE(run->RunUntil([menu] { return menu->IsVisible(); }, 200));
        run->Frames(40);
        Click(*menu, "window_main_menu/window/high_scores");
        // `openedFrom` tells the ways in apart: 6 from the main menu, 32 after the final window.
        ASSERT_EQ(Screen().openedFrom, 6);
        UntilOnScreen();
    }

    // Rows count from 0, so row 3 with "name" is ".../record_3/name", the fourth place. The
    // control must exist, since the pointer is dereferenced unchecked.
    GUITools::GUITextControl& Text(int row, const char* part)
    {
        return *Screen().GetTextControl("window_high_scores/window/record_" + std::to_string(row) + "/" +
                                        part);
    }
    // A row counts as listed by its name control being enabled, whatever text it holds.
    bool Listed(int row)
    {
        return Screen().IsControlEnabled("window_high_scores/window/record_" + std::to_string(row) + "/name");
    }
    bool NoRecords() { return Screen().IsControlEnabled("window_high_scores/window/no_records"); }
    std::string Title()
    {
        // The key is compared instead of the shown text, so the wording can change without
        // touching the tests.
        return Screen().GetTextControl("window_high_scores/window/button_0/title")->GetKey();
    }
    /// The listed rows' names and the rows in the highlighted font.
    std::vector<std::wstring> Names()
    {
        std::vector<std::wstring> names;
        // The bound is tested first, so record_10 is never asked for. The first row not listed
        // ends the walk, and an empty table gives an empty list.
        for (int r = 0; r < 10 && Listed(r); ++r)
            names.push_back(Text(r, "name").GetText());
        return names;
    }
    std::vector<int> Highlighted()
    {
        const std::int32_t font = run->Game().GetFontTool()->FindFont(GUIHighScoresWindow::kHighlightFont);
        std::vector<int> rows;
        // Name and place must both have the font; a row with only one of them highlighted is left
        // out.
        for (int r = 0; r < 10 && Listed(r); ++r)
            if (Text(r, "name").GetFontIndex() == font && Text(r, "place").GetFontIndex() == font)
                rows.push_back(r);
        return rows;
    }

    std::unique_ptr<GameRun> run;
};

TEST_F(GameHighScores, TheTenBestDaysOfKeyZeroFromTheFileAndBackToTheMainMenu)
{
    const Formats::HighScoresRecord scores = TestSupport::TwelveAndThree();
    Start(Saves(&scores));
    OpenFromTheMainMenu();
    std::vector<std::wstring> expected;
    // Row 0 expects "Player A" and row 9 "Player J", so both the choice of the ten and their order
    // are checked.
    for (int r = 0; r < 10; ++r)
        expected.push_back(L"Player " + std::wstring(1, static_cast<wchar_t>(L'A' + r)));
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Text(0, "place").GetText(), L"1.");
    EXPECT_EQ(Text(9, "place").GetText(), L"10.");
    EXPECT_FALSE(NoRecords());
    // Coming from the main menu brings no new entry, so no row may stand out.
    EXPECT_EQ(Highlighted(), std::vector<int>{});
    EXPECT_EQ(Title(), "common/back");
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "high_scores_table", run->Screenshot()));

    Click(Screen(), "window_high_scores/window/button_0");
    run->Frame();
    // Leaving is checked on both sides: the main menu was opened again with 7, and this screen has
    // closed.
    EXPECT_EQ(run->Game().mainMenuWindow->openedFrom, 7);
    EXPECT_TRUE(Screen().closed);
}

TEST_F(GameHighScores, WithoutAFileOnlyNoRecordsShows)
{
    // Null leaves the score file out of the saves.
    Start(Saves(nullptr));
    OpenFromTheMainMenu();
    EXPECT_TRUE(NoRecords());
    EXPECT_EQ(Names(), std::vector<std::wstring>{});
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "high_scores_empty", run->Screenshot()));
}

TEST_F(GameHighScores, TheFinalWindowsNewEntryIsHighlightedOnlyWithinTheTen)
{
    const Formats::HighScoresRecord scores = TestSupport::TwelveAndThree();
    // 94 days enter as 95, inside the ten; 0 days enter as 1 and must highlight nothing. Each
    // value gets a fresh game on the same starting table, so the first entry cannot affect the
    // second pass.
    for (const std::int32_t days : {94, 0})
    {
        SCOPED_TRACE(days);
        Start(Saves(&scores, days));
        // The windows are answered directly instead of clicked through. The frame after each
        // answer lets the game act on it before the next window is answered, so the order must
        // stay.
        GameRun::Answer(run->Game().mainMenuWindow, 24);
        run->Frame();
        GameRun::Answer(run->Game().startGameLogicWindow, 31);
        run->Frame();
        GameRun::Answer(run->Game().GetOwnWindow(Pastrino::Game::kFinalWindow), 10);
        run->Frame();
        ASSERT_EQ(Screen().openedFrom, 32);
        UntilOnScreen();
        EXPECT_EQ(Title(), "common/continue");
        if (days == 0)
        {
            // The remaining checks need the player's own row, which this pass does not have.
            EXPECT_EQ(Highlighted(), std::vector<int>{});
            continue;
        }
        // Days + 1 = 95: between the third (100) and the fourth (90).
        EXPECT_EQ(Highlighted(), std::vector<int>{3});
        EXPECT_EQ(Text(3, "name").GetText(), L"Ann");
        EXPECT_TRUE(
            TestSupport::MatchesReference("game/screens", "high_scores_new_entry", run->Screenshot()));
    }
}

} // namespace
