/*
 * Drives the shell's windows and checks where each result code leads. A test puts a code on one
 * window, runs a dispatch pass and then reads which windows received an opened-from code, which
 * were hidden, and what became of the level and the profile. The fixture keeps one game for a
 * whole test, so the tests start and end levels themselves where a case needs a known state. What
 * should have reached the disk is checked through a second profile manager that loads the same
 * user folder. The last test builds its own game, because it needs one whose windows are not made
 * yet.
 */
#include "core/Config.h"
#include "core/Timer.h"
#include "framework/GUIGameLogicWindowBase.h"
#include "framework/GUIHighScoresWindowBase.h"
#include "framework/GUILevelCompleteWindowBase.h"
#include "framework/GUILoadingWindowBase.h"
#include "framework/GameLogicBase.h"
#include "framework/HighScoresTable.h"
#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"
#include "framework/ScoreKeeper.h"
#include "tools/DataKeeper.h"
#include "support/shell/ShellFrameTest.h"
#include "support/shell/ShellTestGame.h"
#include "support/shell/ShellTestLevel.h"
#include "support/shell/TestProfileManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using GameFramework::WindowResultCode;

namespace
{

// Report and Shown go through this list, so a window left out would be neither cleared nor
// noticed. Its order is also the order of the entries Shown returns.
const std::vector<std::string> kWindows = {
    "logos",      "loading",     "level loading", "welcome",      "exit",         "main menu",
    "profiles",   "new profile", "rename",        "delete",       "name conflict", "start level",
    "continue",   "high scores", "options",       "help",         "in-level",     "pause",
    "in-level menu", "menu exit", "restart",      "game exit",    "level complete", "stage complete",
    "game complete", "game over"};

/// The shell test game with its windows made, a current profile "Ann" and the base handlers acting.
class ScreenFlow : public TestSupport::ShellFrameTest
{
protected:
    // The profile is added once the windows exist and one frame has run. Every test therefore
    // begins with "Ann" as the current profile, which Profile relies on when it dereferences the
    // pointer.
    void SetUp() override
    {
        Start();
        Game().CreateWindows();
        Frame();
        GameFramework::ProfileManagerBase& profiles = *Game().GetProfileManager();
        profiles.SetCurrent(profiles.AddProfile(L"Ann"));
    }
    GameFramework::ProfileBase& Profile() { return *Game().GetProfileManager()->GetCurrent(); }

    /// One dispatch pass over `window` reporting `result`, every opened-from code cleared before.
    void Report(const std::string& window, WindowResultCode result)
    {
        for (const std::string& name : kWindows)
            Game().Window(name).openedFrom = 0;
        // Emptied before the pass, so Hidden answers for this report alone.
        Game().WindowLog().clear();
        Game().Window(window).result = result;
        Game().DispatchWindowEvents();
        // The result is taken back after the pass, or the next dispatch would handle it a second
        // time.
        Game().Window(window).result = 0;
    }
    /// The windows that were shown in the last `Report`, as "name code".
    std::vector<std::string> Shown()
    {
        // A code of 0 stands for not shown, which is why Report clears the codes first.
        std::vector<std::string> shown;
        for (const std::string& name : kWindows)
            if (Game().Window(name).openedFrom != 0)
                shown.push_back(name + " " + std::to_string(Game().Window(name).openedFrom));
        return shown;
    }
    bool Hidden(const std::string& window)
    {
        // Looks for the exact entry "hide " plus the name, so "exit" is not mistaken for "menu
        // exit" or "game exit".
        const auto& log = Game().WindowLog();
        return std::find(log.begin(), log.end(), "hide " + window) != log.end();
    }
    // A request to end the program shows as the "exit" command no longer being idle.
    bool ExitRequested() { return !Nerovane::Config::Get()->IsCommandIdle("exit"); }
};

// One line of the handler table: the window that reports, its code, and the state expected after
// the pass.
struct HandlerRow
{
    const char* window;
    WindowResultCode result;
    /// Shown as "name code"; empty: none.
    const char* shown;
    /// The row runs over a level in play.
    bool inLevel;
    /// The level logic is gone afterwards.
    bool endsLevel;
};

TEST_F(ScreenFlow, EachHandlerHidesItsWindowAndShowsTheNextWithItsOpenedFromCode)
{
    // The number after a shown window tells who opened it, not what was asked for: everything
    // opened from "exit" carries 5 and everything from "main menu" carries 6. The result code, in
    // contrast, selects the target, so 3 leads to the main menu from each window that lists it.
    const HandlerRow rows[] = {
        {"logos", 1, "loading 2", false, false},
        {"welcome", 3, "main menu 4", false, false},
        {"welcome", 4, "exit 4", false, false},
        {"exit", 2, "welcome 5", false, false},
        {"exit", 3, "main menu 5", false, false},
        {"exit", 6, "new profile 5", false, false},
        {"main menu", 4, "exit 6", false, false},
        {"main menu", 5, "profiles 6", false, false},
        {"main menu", 10, "high scores 6", false, false},
        {"main menu", 11, "options 6", false, false},
        {"main menu", 12, "help 6", false, false},
        {"main menu", 24, "start level 6", false, false},
        {"profiles", 3, "main menu 10", false, false},
        {"profiles", 6, "new profile 10", false, false},
        {"profiles", 7, "rename 10", false, false},
        {"profiles", 8, "delete 10", false, false},
        {"new profile", 4, "exit 11", false, false},
        {"new profile", 5, "profiles 11", false, false},
        {"new profile", 9, "name conflict 11", false, false},
        {"rename", 9, "name conflict 12", false, false},
        {"rename", 5, "profiles 12", false, false},
        {"delete", 5, "profiles 13", false, false},
        {"delete", 6, "new profile 13", false, false},
        {"name conflict", 6, "new profile 14", false, false},
        {"name conflict", 7, "rename 14", false, false},
        {"start level", 3, "main menu 15", false, false},
        {"start level", 24, "level loading 15", false, false},
        {"continue", 3, "main menu 21", false, false},
        {"continue", 13, "start level 21", false, false},
        {"continue", 14, "start level 21", false, false},
        {"high scores", 3, "main menu 7", false, false},
        {"options", 3, "main menu 8", false, false},
        {"help", 3, "main menu 9", false, false},
        {"level loading", 1, "in-level 16", false, false},
        {"pause", 19, "", true, false},
        {"in-level menu", 19, "", true, false},
        {"in-level menu", 18, "menu exit 18", true, false},
        {"in-level menu", 17, "restart 18", true, false},
        {"menu exit", 16, "in-level menu 20", true, false},
        {"menu exit", 3, "main menu 20", true, true},
        {"restart", 16, "in-level menu 19", true, false},
        {"restart", 20, "game over 19", true, false},
        {"restart", 13, "start level 19", true, true},
        {"game exit", 19, "", true, false},
        {"level complete", 13, "start level 22", true, true},
        {"level complete", 21, "stage complete 22", true, false},
        {"stage complete", 13, "start level 23", true, true},
        {"stage complete", 22, "game complete 23", true, true},
        {"game complete", 1, "main menu 24", false, false},
        {"game over", 1, "main menu 25", true, true},
        {"game over", 17, "restart 25", true, false},
    };
    for (const HandlerRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.window) + " " + std::to_string(row.result));
        // A level left over from an earlier row is reused or ended, so each row starts with
        // exactly what its `inLevel` asks for.
        if (row.inLevel && Game().Level() == nullptr)
            Game().StartLevel(0, 0);
        if (!row.inLevel && Game().Level() != nullptr)
            Game().EndLevel();
        // Rows over a level that show nothing and do not end it are those that return to play,
        // such as "pause" with 19. The level is paused first, since finding it playing afterwards
        // would otherwise prove nothing.
        const bool resumes = row.inLevel && !row.endsLevel && !*row.shown;
        if (resumes)
            Game().Level()->SetPaused(true);
        Report(row.window, row.result);
        EXPECT_TRUE(Hidden(row.window));
        const std::vector<std::string> expected =
            *row.shown ? std::vector<std::string>{row.shown} : std::vector<std::string>{};
        // The level loading window's result also shows the in-level window, which the level rows start with.
        EXPECT_EQ(Shown(), expected);
        // A level is expected to be absent if the row ends it or never had one. "level loading" is
        // the exception: it starts without a level and its handler makes one.
        EXPECT_EQ(Game().Level() == nullptr, row.endsLevel || (!row.inLevel && std::string(row.window) != "level loading"));
        if (resumes)
        {
            EXPECT_EQ(Game().Level()->GetState(), GameFramework::kLevelPlaying) << "resumed";
            EXPECT_TRUE(Game().GameLogicWindow().active);
        }
    }
    EXPECT_FALSE(ExitRequested());
}

TEST_F(ScreenFlow, InLevelCodesPauseTheLevelUnderTheirDialog)
{
    // The three codes that open a dialog from play. The level window stays visible beneath it but
    // becomes inactive, and the level itself is paused.
    const std::pair<WindowResultCode, const char*> rows[] = {{4, "game exit 17"}, {15, "pause 17"},
                                                             {16, "in-level menu 17"}};
    for (const auto& [code, shown] : rows)
    {
        SCOPED_TRACE(code);
        // Each code gets a new level, because the one before was left paused.
        GameFramework::GameLogicBase& level = Game().StartLevel(0, 0);
        Report("in-level", code);
        EXPECT_EQ(Shown(), std::vector<std::string>{shown});
        EXPECT_FALSE(Hidden("in-level"));
        EXPECT_FALSE(Game().GameLogicWindow().active);
        EXPECT_EQ(level.GetState(), GameFramework::kLevelPaused);
        Game().EndLevel();
    }
}

TEST_F(ScreenFlow, CodesAHandlerDoesNotListChangeNothing)
{
    Game().StartLevel(0, 0);
    // These codes have no entry in the handler table apart from 2 on "exit", which opens the
    // welcome window and is skipped below. The level must survive every pass, so an unlisted code
    // may not end it either.
    for (const std::string& window : kWindows)
        for (const WindowResultCode code : {2, 25, 33, -1})
        {
            if (window == "exit" && code == 2)
                continue;
            SCOPED_TRACE(window + " " + std::to_string(code));
            Report(window, code);
            EXPECT_TRUE(Shown().empty());
            EXPECT_FALSE(Hidden(window));
            ASSERT_NE(Game().Level(), nullptr);
        }
    EXPECT_FALSE(ExitRequested());
}

TEST_F(ScreenFlow, TheExitDialogsEndTheProgramAfterTheFrame)
{
    for (const char* window : {"exit", "game exit"})
    {
        SCOPED_TRACE(window);
        // Set back to idle before each round, so the request made by the first dialog cannot pass
        // for one made by the second.
        Nerovane::Config::Get()->SetCommandIdle("exit", true);
        Report(window, 23);
        EXPECT_TRUE(ExitRequested());
        EXPECT_TRUE(Shown().empty());
    }
}

TEST_F(ScreenFlow, PlayResetsAProfileWithoutAGameAndOffersToContinueOne)
{
    // Both values differ from those of a new game, 3 and 0, so the reset becomes visible.
    Profile().SetCarriedValue(7);
    Profile().SetScore(120);
    Report("main menu", 24);
    EXPECT_EQ(Shown(), std::vector<std::string>{"start level 6"});
    EXPECT_EQ(Profile().GetCarriedValue(), 3);
    EXPECT_EQ(Profile().GetScore(), 0);

    // With a game in progress the same code leads to "continue" instead and leaves the score of 50
    // alone.
    Profile().SetGameInProgress(true);
    Profile().SetScore(50);
    Report("main menu", 24);
    EXPECT_EQ(Shown(), std::vector<std::string>{"continue 6"});
    EXPECT_EQ(Profile().GetScore(), 50);

    // Code 13 gives up the running game: the mark is cleared and the score returns to 0 before a
    // level is chosen.
    Report("continue", 13);
    EXPECT_EQ(Shown(), std::vector<std::string>{"start level 21"});
    EXPECT_FALSE(Profile().IsGameInProgress());
    EXPECT_EQ(Profile().GetScore(), 0);
    // A separate manager reads the profile from disk, so the check does not depend on the object
    // in memory.
    TestSupport::TestProfileManager reread(Game().GetUserFolder(), nullptr);
    reread.LoadProfiles();
    ASSERT_NE(reread.FindProfile(L"Ann"), nullptr);
    EXPECT_FALSE(reread.FindProfile(L"Ann")->IsGameInProgress()) << "saved before the reset";
}

TEST_F(ScreenFlow, ALevelStartsAtTheProfilesPlaceBroughtInsideTheList)
{
    // The list has stages of 3 and 2 levels. The stage is brought into range first and the level
    // then within that stage: 7,9 becomes stage 1 and its last level 1, while 0,5 becomes 0,2.
    // Negative values become 0.
    const struct
    {
        int stage, level;
        unsigned expectedStage, expectedLevel;
    } rows[] = {{1, 0, 1, 0}, {0, 2, 0, 2}, {7, 9, 1, 1}, {0, 5, 0, 2}, {-3, -1, 0, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.stage) + "," + std::to_string(row.level));
        Profile().SetStage(row.stage);
        Profile().SetLevel(row.level);
        Profile().SetCarriedValue(4);
        // Two passes are needed: the first chooses the level and opens the loading window, the
        // second reports loading as done and starts the level.
        Report("start level", 24);
        Report("level loading", 1);
        ASSERT_NE(Game().Level(), nullptr);
        EXPECT_EQ(Game().Level()->GetLevel().stage, row.expectedStage);
        EXPECT_EQ(Game().Level()->GetLevel().level, row.expectedLevel);
        EXPECT_EQ(Game().Level()->GetCarriedValue(), 4);
        EXPECT_EQ(Game().GameLogicWindow().openedFrom, 16);
        Game().EndLevel();
    }
}

TEST_F(ScreenFlow, StartingALevelKeepsThePreviousLevelsDataAndLoadsTheNewOnesLists)
{
    // A reference, so the lines the loader adds during the test are seen by the filter below.
    const std::vector<std::string>& record = loader->record;
    // Collects the deletions so far. The record is not cleared between the rows, so each row lists
    // all deletions up to that point and not just its own.
    const auto deleted = [&record] {
        std::vector<std::string> lines;
        std::copy_if(record.begin(), record.end(), std::back_inserter(lines),
                     [](const std::string& line) { return line.rfind("~LevelData", 0) == 0; });
        return lines;
    };
    // At most two sets of data are alive after a start. The second start keeps 0,1 as the previous
    // data beside 1,0; the third makes 1,0 the previous and only then deletes 0,1.
    const struct
    {
        int stage, level;
        const char* pending;
        std::vector<std::string> deleted;
    } rows[] = {{0, 1, "levels/day_0_1", {}}, {1, 0, "levels/day_1_0", {}}, {0, 2, "levels/day_0_2", {"~LevelData 0 1"}}};
    // Null for the first row, where no level was loaded before and so no previous data may exist.
    const TestSupport::ShellTestLevelData* before = nullptr;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pending);
        Profile().SetStage(row.stage);
        Profile().SetLevel(row.level);
        Report("start level", 24);
        const TestSupport::ShellTestLevelData* data = Game().LevelData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->stage, static_cast<unsigned>(row.stage));
        EXPECT_EQ(data->level, static_cast<unsigned>(row.level));
        EXPECT_EQ(Game().PreviousLevelData(), before) << "the current data became the previous";
        EXPECT_EQ(deleted(), row.deleted) << "only the previous data before it is deleted";
        ASSERT_EQ(data->PendingEntries().size(), 1u) << "the level's list, deferred for the loading window";
        EXPECT_EQ(data->PendingEntries()[0]->name, row.pending);
        // The loading window must be given the very data object whose list is still pending, as
        // that is what it has to load.
        EXPECT_EQ(static_cast<GameFramework::GUILoadingWindowBase&>(Game().Window("level loading")).contentTables, data);
        before = data;
    }
}

TEST_F(ScreenFlow, WinningALevelMovesTheProfileOnAndRecordsIt)
{
    // The list holds stages of 3 and 2 levels.
    const struct
    {
        const char* place;
        unsigned stage, level;
        int nextStage, nextLevel;
        bool last;
    } rows[] = {
        {"middle of a stage", 0, 1, 0, 2, false},
        {"last of a stage", 0, 2, 1, 0, false},
        {"last of the last stage", 1, 1, 1, 1, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.place);
        // The rows share one profile, so what the previous win moved forward is set back before
        // the next.
        Profile().SetFurthestStage(0);
        Profile().SetFurthestLevel(0);
        Profile().SetCompleted(false);
        Profile().SetScore(100);
        TestSupport::ShellTestLevel& level = Game().StartLevel(row.stage, row.level, 3);
        level.GetScoreKeeper().score = 40;
        level.GetTimer().SetTime(75.0f);
        // End only sets the outcome here; the checks on the profile and the window follow the
        // dispatch pass.
        level.End(GameFramework::kLevelWon);
        Game().WindowLog().clear();
        Game().DispatchWindowEvents();

        const GameFramework::ProfileBase& profile = Profile();
        EXPECT_EQ(profile.GetStage(), row.nextStage);
        EXPECT_EQ(profile.GetLevel(), row.nextLevel);
        EXPECT_EQ(profile.GetFurthestStage(), row.nextStage);
        EXPECT_EQ(profile.GetFurthestLevel(), row.nextLevel);
        EXPECT_EQ(profile.IsCompleted(), row.last);
        EXPECT_EQ(profile.IsGameInProgress(), !row.last);
        EXPECT_EQ(profile.GetCarriedValue(), 3);
        // The profile's 100 and the level's 40 are added up. The level's own score then goes to 0,
        // so that it cannot be counted again.
        EXPECT_EQ(profile.GetScore(), 140);
        EXPECT_EQ(level.GetScoreKeeper().score, 0);
        ASSERT_FALSE(profile.GetResults().empty());
        EXPECT_EQ(profile.GetResults().back()->stage, static_cast<int>(row.stage));
        EXPECT_EQ(profile.GetResults().back()->level, static_cast<int>(row.level));
        EXPECT_FLOAT_EQ(profile.GetResults().back()->time, 75.0f);
        auto& complete = static_cast<GameFramework::GUILevelCompleteWindowBase&>(Game().Window("level complete"));
        EXPECT_EQ(complete.openedFrom, 17);
        // The window receives the place of the level just won, although the profile already points
        // to the next one.
        EXPECT_EQ(complete.stage, static_cast<int>(row.stage));
        EXPECT_EQ(complete.level, static_cast<int>(row.level));
        EXPECT_FLOAT_EQ(complete.time, 75.0f);
        EXPECT_FALSE(Game().GameLogicWindow().active);

        // The test itself calls no Save, so what is found here was written by the handling of the
        // win.
        TestSupport::TestProfileManager reread(Game().GetUserFolder(), nullptr);
        reread.LoadProfiles();
        const GameFramework::ProfileBase* saved = reread.FindProfile(L"Ann");
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->GetStage(), row.nextStage);
        EXPECT_EQ(saved->GetLevel(), row.nextLevel);
        EXPECT_EQ(saved->IsCompleted(), row.last);
        EXPECT_EQ(saved->GetScore(), 140);
        const auto& records = reread.GetRecords();
        // The record is searched for rather than expected at an index, because the wins of earlier
        // rows are in the list too. The time of 75 seconds is exact as a float and can be compared
        // directly.
        const bool recorded = std::any_of(records.begin(), records.end(), [&](const auto& record) {
            return record->stage == static_cast<int>(row.stage) && record->level == static_cast<int>(row.level) &&
                   record->name == L"Ann" && record->time == 75.0f;
        });
        EXPECT_TRUE(recorded);
        Game().EndLevel();
    }
}

TEST_F(ScreenFlow, AbandoningALevelStepsTheProfileBackOneLevel)
{
    // One level back from 1,0 is the last level of the stage before, 0,2. The very first level has
    // nothing before it and stays at 0,0.
    const struct
    {
        unsigned stage, level;
        int backStage, backLevel;
    } rows[] = {{0, 2, 0, 1}, {1, 0, 0, 2}, {0, 0, 0, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.stage) + "," + std::to_string(row.level));
        Game().StartLevel(row.stage, row.level);
        // AbandonLevel is called directly and not through Report, so the codes have to be cleared
        // here for Shown to be meaningful.
        for (const std::string& name : kWindows)
            Game().Window(name).openedFrom = 0;
        Game().AbandonLevel();
        EXPECT_EQ(Profile().GetStage(), row.backStage);
        EXPECT_EQ(Profile().GetLevel(), row.backLevel);
        EXPECT_EQ(Game().Level(), nullptr);
        // The start level window opens with 6, the same code as when it is opened from the main
        // menu.
        EXPECT_EQ(Shown(), std::vector<std::string>{"start level 6"});
        TestSupport::TestProfileManager reread(Game().GetUserFolder(), nullptr);
        reread.LoadProfiles();
        EXPECT_EQ(reread.FindProfile(L"Ann")->GetLevel(), row.backLevel);
    }
}

TEST_F(ScreenFlow, ALostLevelLeadsToGameOverAndItsScoreToTheHighScores)
{
    Profile().SetGameInProgress(true);
    Profile().SetScore(0);
    TestSupport::ShellTestLevel& level = Game().StartLevel(0, 0);
    level.End(GameFramework::kLevelLost);
    Game().DispatchWindowEvents();
    Game().ResetWindowEvents();
    EXPECT_FALSE(Profile().IsGameInProgress());
    // The lost level reports through the in-level window, hence 17, and the game in progress is
    // over at once, before the dialog is answered.
    EXPECT_EQ(Game().Window("game over").openedFrom, 17);

    // A total of 0: back to the menu, the table untouched.
    Report("game over", 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"main menu 25"});
    EXPECT_TRUE(Game().GetHighScores()->GetEntries().empty());

    // The level's score and the profile's together.
    Profile().SetScore(30);
    // The level is not ended by hand: the handler needs its score, adds the profile's 30 to the 12
    // for an entry of 42, and then removes the level.
    Game().StartLevel(0, 1).GetScoreKeeper().score = 12;
    Report("game over", 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"high scores 25"});
    ASSERT_EQ(Game().GetHighScores()->GetEntries().size(), 1u);
    const GameFramework::HighScoreEntry& entry = *Game().GetHighScores()->GetEntries()[0];
    EXPECT_EQ(entry.score, 42u);
    EXPECT_EQ(entry.name, L"Ann");
    EXPECT_EQ(entry.key, Profile().GetMode());
    auto& scores = static_cast<GameFramework::GUIHighScoresWindowBase&>(Game().Window("high scores"));
    // The high scores window has to know which entry was just added, so that it can tell it from
    // the older ones.
    EXPECT_TRUE(scores.IsNewEntry(entry));
    EXPECT_EQ(Game().Level(), nullptr);

    // Game complete adds the profile's score alone.
    Profile().SetScore(90);
    Report("game complete", 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"high scores 24"});
    ASSERT_EQ(Game().GetHighScores()->GetEntries().size(), 2u);
    // The entry of 90 was added after the one of 42 but stands first, so the table is ordered by
    // falling score.
    EXPECT_EQ(Game().GetHighScores()->GetEntries()[0]->score, 90u);
}

TEST(ScreenFlowStart, TheLoadingWindowMakesTheWindowsAndOpensTheMenuOrTheWelcome)
{
    // Both starts are tried with a game of their own, since the windows are made once per game and
    // the second round would otherwise find them present.
    for (const bool withProfile : {false, true})
    {
        SCOPED_TRACE(withProfile);
        TestSupport::ShellFixture fixture;
        TestSupport::ShellTestLoader loader(fixture.Settings());
        loader.CreateGame();
        TestSupport::ShellTestGame& game = *loader.Game();
        if (withProfile)
            game.GetProfileManager()->SetCurrent(game.GetProfileManager()->AddProfile(L"Ben"));
        ASSERT_NE(game.GetCursor(), nullptr);
        // Hidden on purpose, so that the visible cursor below is the work of the dispatch pass.
        game.GetCursor()->Show(false);
        game.Window("loading").result = 1;
        game.DispatchWindowEvents();
        EXPECT_TRUE(game.GetCursor()->IsVisible());
        EXPECT_EQ(std::count(loader.record.begin(), loader.record.end(), "CreateWindows"), 1);
        EXPECT_EQ(game.Window(withProfile ? "main menu" : "welcome").openedFrom, 3);
        // Exactly one of the two windows may open: without a profile the welcome, with one the
        // main menu.
        EXPECT_EQ(game.Window(withProfile ? "welcome" : "main menu").openedFrom, 0);
        // The game is destroyed while the loader and the fixture it was built on still exist.
        loader.DestroyGame();
    }
}

} // namespace
