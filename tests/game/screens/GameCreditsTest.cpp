// The ending as a player sees it, in process on the built data with 1/32 s frames: from the hub the credits
// rise over the ending's background, the prompt comes, a key before it is ignored and one after it leads to the
// high scores, while the ending fades out behind them.
#include "core/Random.h"
#include "framework/GUIHighScoresWindowBase.h"
#include "framework/HighScoresTable.h"
#include "game/screens/FinalBackground.h"
#include "game/screens/GUIFinalWindow.h"
#include "game/screens/GUIGameCursor.h"
#include "gui/GUIWindow.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Pastrino::Game;
using Pastrino::GUIFinalWindow;
using TestSupport::GameRun;

class GameCredits : public ::testing::Test
{
protected:
    GameCredits() : run(Saves()), game(run.Game())
    {
        run.SkipToMenus();
        Nerovane::SetRandomSeed(2026);
        Cursor().SetEffectsEnabled(false);
        GameRun::Answer(game.mainMenuWindow, 24);
        run.Frame();
        GameRun::Answer(game.startGameLogicWindow, 31);
        run.Frame();
    }

    static TestSupport::GameRunSettings Saves()
    {
        TestSupport::GameRunSettings settings;
        settings.savedFiles =
            TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann", TestSupport::kStoryTold));
        return settings;
    }
    Pastrino::GUIGameCursor& Cursor() { return static_cast<Pastrino::GUIGameCursor&>(*game.GetCursor()); }
    GUIFinalWindow& Final() { return dynamic_cast<GUIFinalWindow&>(*game.GetOwnWindow(Game::kFinalWindow)); }
    /// Frames until the credits' clock has reached `seconds`.
    void RunTo(double seconds)
    {
        while (Final().GetClock() < seconds - 1.0 / 64.0)
            run.Frame();
    }

    GameRun run;
    TestSupport::RunGame& game;
};

TEST_F(GameCredits, TheCreditsRiseWithTheEndingsTrackAndTheirPromptTakesAKeyOnlyFrom28Seconds)
{
    EXPECT_EQ(Final().openedFrom, 15);
    EXPECT_EQ(Final().GetClock(), 1.0f / 32.0f) << "the credits' first frame is the hub's handler's";
    EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"2:2"});
    // The title and the design credits rising; every line on its way; the last ones resting in the middle.
    for (const double seconds : {8.0, 18.0, 26.0})
    {
        RunTo(seconds);
        EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "credits_" + std::to_string(int(seconds)) + "s",
                                                  run.Screenshot(), 2));
    }

    RunTo(27.875);
    run.Press(run.Next(), "SPACE");
    run.Frames(2);
    EXPECT_LT(Final().GetFade(), 1.0f);
    EXPECT_NE(game.highScoresWindow->openedFrom, 32) << "a key at 27.9 s is ignored";

    RunTo(28.875);
    EXPECT_EQ(Final().GetFade(), GUIFinalWindow::kFadeTop);
    EXPECT_FALSE(Cursor().AreEffectsEnabled()) << "no trail under the prompt";
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "credits_prompt", run.Screenshot(), 2));
    run.Press(run.Next(), "SPACE");
    run.Frames(2);
    EXPECT_EQ(game.highScoresWindow->openedFrom, 32);
    EXPECT_FALSE(Final().IsRunning());
    EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"0:0"});

    // The ending fades out behind the table: the lines and the prompt, then the background, then the window.
    ASSERT_TRUE(run.RunUntil([&] { return !Final().GetMainWindow()->IsVisible(); }, 32 * 4));
    EXPECT_FALSE(Final().GetBackground().IsVisible());
    EXPECT_TRUE(Cursor().AreEffectsEnabled());
}

} // namespace
