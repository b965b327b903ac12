// The hub's ways out to the café's own screens and back, the final window's high-score entry, and "play" with a
// game in progress, in process on the built data; saved files are compared with the project's writers.
#include "formats/ProfileListWriter.h"
#include "formats/ProfileWriter.h"
#include "framework/HighScoresTable.h"
#include "game/screens/GUIContinueGameLogicWindow.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using GameFramework::WindowResultCode;
using Pastrino::Game;
using TestSupport::GameRun;

Formats::ProfileRecord Ann(std::uint32_t days, std::uint8_t gameInProgress = 0)
{
    Formats::ProfileRecord profile = TestSupport::CafeProfile(u"Ann");
    profile.mode = 1;
    profile.gameInProgress = gameInProgress;
    Formats::ProfileGameRecord cafe;
    // Past the meeting and the first day's word: a visit of the hub tells nothing.
    cafe.flags = 0x3;
    cafe.days = days;
    profile.extra = Formats::WriteProfileGamePart(cafe);
    return profile;
}

Formats::HighScoresRecord OldScores()
{
    Formats::HighScoresRecord scores;
    scores.nextSequence = 1;
    scores.entries = {{{u"Old"}, 1, 100, 0}};
    return scores;
}

TestSupport::GameRunSettings Saves(const Formats::ProfileRecord& profile)
{
    TestSupport::GameRunSettings settings;
    settings.savedFiles = TestSupport::OnePlayerSaves(profile);
    settings.savedFiles.emplace_back(GameFramework::HighScoresTable::kFileName,
                                     Formats::WriteHighScores(OldScores()));
    return settings;
}

/// A later run of a player on day 4, in the hub after the main menu's "play".
class GameHub : public testing::Test
{
protected:
    GameHub() : run(Saves(Ann(4))), game(run.Game())
    {
        run.SkipToHub();
    }

    GameRun run;
    TestSupport::RunGame& game;
};

TEST_F(GameHub, EachWayOutOfTheHubShowsItsScreenWithItsTrackAndComesBackWithItsCode)
{
    struct Row
    {
        WindowResultCode hub;
        Game::OwnWindow window;
        /// The tracks playing once the screen shows, and once the hub is back.
        const char* shownTracks;
        WindowResultCode back;
        const char* backTracks;
    };
    const Row rows[] = {
        {25, Game::kHouseWindow, "3:3", 26, "0:0"},
        {27, Game::kUpgradeWindow, "4:4", 28, "0:0"},
        {28, Game::kDayCompleteWindow, "0:0", 29, "0:0"},
        {29, Game::kMeetingWindow, "0:0", 30, "0:0"},
        {32, Game::kResetProfileWindow, "0:0", 33, "0:0"},
        // The mechanic's scene leads on to his shop through the hub.
        {30, Game::kMechanicWindow, "0:0", 31, "4:4"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.hub);
        GameFramework::GUIFrameworkWindow* screen = game.GetOwnWindow(row.window);
        GameRun::Answer(game.startGameLogicWindow, row.hub);
        run.Frame();
        EXPECT_EQ(screen->openedFrom, 15);
        EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{row.shownTracks});
        GameRun::Answer(screen, 13);
        run.Frame();
        EXPECT_EQ(game.startGameLogicWindow->openedFrom, row.back);
        EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{row.backTracks});
    }
}

TEST_F(GameHub, TheFinalWindowsEndAddsTheDaysPlusOneAsAHighScoreAndShowsItsEntry)
{
    GameRun::Answer(game.startGameLogicWindow, 31);
    run.Frame();
    GameFramework::GUIFrameworkWindow* final = game.GetOwnWindow(Game::kFinalWindow);
    EXPECT_EQ(final->openedFrom, 15);
    EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"2:2"});
    EXPECT_TRUE(run.FadingIn(2, 1.0f));

    GameRun::Answer(final, 10);
    run.Frame();
    EXPECT_EQ(game.highScoresWindow->openedFrom, 32);
    EXPECT_EQ(game.highScoresWindow->newEntry, 1u);
    Formats::HighScoresRecord expected = OldScores();
    expected.nextSequence = 2;
    expected.entries.push_back({{u"Ann"}, 1, 5, 1});
    EXPECT_EQ(run.ReadSaved(GameFramework::HighScoresTable::kFileName), Formats::WriteHighScores(expected));
    EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"0:0"});
}

TEST_F(GameHub, AHighScoreThatCannotBeWrittenLeavesTheOldFileAsItWas)
{
    GameRun::Answer(game.startGameLogicWindow, 31);
    run.Frame();
    GameRun::Answer(game.GetOwnWindow(Game::kFinalWindow), 10);
    run.FailAt(run.Next(), "MoveFileExA");
    run.Frame();
    EXPECT_EQ(game.highScoresWindow->openedFrom, 32);
    EXPECT_EQ(run.ReadSaved(GameFramework::HighScoresTable::kFileName), Formats::WriteHighScores(OldScores()));
}

TEST(GamePlay, PlayWithAGameInProgressPassesTheContinueWindowToTheHubUnseenAndSavesTheProfile)
{
    GameRun run(Saves(Ann(4, 1)));
    TestSupport::RunGame& game = run.Game();
    run.SkipToMenus();
    auto& continuing = dynamic_cast<Pastrino::GUIContinueGameLogicWindow&>(*game.continueGameLogicWindow);
    GameRun::Answer(game.mainMenuWindow, 24);
    run.Frame();
    EXPECT_EQ(game.continueGameLogicWindow->openedFrom, 6);
    // The saved game was given up: the hub's visit from the continue window is a plain one.
    EXPECT_EQ(game.startGameLogicWindow->openedFrom, 0);
    EXPECT_EQ(run.ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(4, 0)));
    for (int frame = 0; frame < 60; ++frame)
    {
        EXPECT_FALSE(continuing.IsVisible()) << "frame " << frame;
        run.Frame();
    }
    // The hub itself is shown, asking nothing of the day given up.
    const auto& hub = dynamic_cast<Pastrino::GUIStartGameLogicWindow&>(*game.startGameLogicWindow);
    EXPECT_TRUE(hub.IsShown() && hub.IsVisible());
    EXPECT_EQ(hub.result, 0);
    EXPECT_EQ(game.GetLevelLogic(), nullptr);
}

} // namespace
