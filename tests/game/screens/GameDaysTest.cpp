// Days as the game runs them, in process on the built data: from the hub into a day and back out through the
// menu-exit question, a restart, or a lost day, with the music, the menu background and the cursor each step
// leaves.
#include "core/Timer.h"
#include "framework/GUIGameCursorBase.h"
#include "framework/GUIGameLogicWindowBase.h"
#include "framework/GUILoadingWindowBase.h"
#include "framework/GUIPlainWindowBases.h"
#include "framework/GameAudio.h"
#include "framework/GameLogicBase.h"
#include "framework/SoundFader.h"
#include "game/screens/GUIBackground.h"
#include "game/screens/GUIGameCursor.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "game/simulation/Profile.h"
#include "support/GameRun.h"
#include "tools/GUIWindowBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using GameFramework::FaderState;
using TestSupport::GameRun;

/// A later run of one player, taken to the hub through the main menu's "play".
class GameDays : public testing::Test
{
protected:
    void SetUp() override
    {
        run = std::make_unique<GameRun>(Settings());
        run->SkipToHub();
    }

    static TestSupport::GameRunSettings Settings()
    {
        TestSupport::GameRunSettings settings;
        settings.savedFiles =
            TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann", TestSupport::kStoryTold));
        return settings;
    }

    /// The hub's "start the day": the day's loading answers in the same frame, which begins the day.
    void StartDay()
    {
        GameRun::Answer(Game().startGameLogicWindow, 24);
        run->Frame();
        ASSERT_EQ(Game().gameLogicLoadingWindow->openedFrom, 15);
        ASSERT_NE(Game().GetLevelLogic(), nullptr);
    }

    /// A key of the day's window: down in one frame, where the window answers, handled in the next.
    void PressInTheDay(const char* key)
    {
        run->Press(run->Next(), key);
        run->Frames(2);
    }
    /// A button of the day's window: pressed, released (the click the window answers), handled.
    void ClickInTheDay(const std::string& path)
    {
        const auto& day = dynamic_cast<const GUITools::GUIWindowBase&>(*Game().gameLogicWindow);
        run->ClickControl(run->Next(), day.GetControl(path));
        run->Frames(3);
    }

    bool Effects() { return static_cast<Pastrino::GUIGameCursor*>(Game().GetCursor())->AreEffectsEnabled(); }

    TestSupport::RunGame& Game() { return run->Game(); }

    std::unique_ptr<GameRun> run;
};

/// The background fully in, or on its way in.
void ExpectBackgroundIn(const TestSupport::RunGame& played, bool fading)
{
    EXPECT_TRUE(played.GetBackground()->IsVisible());
    EXPECT_EQ(played.GetBackground()->IsFading(), fading);
}


TEST_F(GameDays, TwoDaysInARowStartTheTwoDayTracksInTurnWithTheBackgroundGoneAtOnce)
{
    EXPECT_EQ(Game().startGameLogicWindow->openedFrom, 6);
    run->Frames(40);
    ExpectBackgroundIn(Game(), false);
    StartDay();
    EXPECT_EQ(Game().gameLogicWindow->openedFrom, 16);
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"5:5"});
    EXPECT_TRUE(run->FadingIn(5, 1.0f));
    EXPECT_FALSE(Game().GetBackground()->IsVisible());
    EXPECT_FALSE(Game().GetBackground()->IsFading());
    EXPECT_FALSE(Effects());
    EXPECT_TRUE(Game().GetCursor()->IsVisible());

    run->EndDay(GameFramework::kLevelWon);
    run->Frame();
    EXPECT_EQ(Game().levelCompleteWindow->openedFrom, 17);
    EXPECT_TRUE(Effects());
    GameRun::Answer(Game().levelCompleteWindow, 13);
    run->Frame();
    // Shown from the finished day, the hub asks for the day's results at its first update.
    EXPECT_EQ(Game().startGameLogicWindow->result, 28);
    EXPECT_EQ(Game().GetLevelLogic(), nullptr);
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"0:0"});
    EXPECT_TRUE(run->FadingIn(0, 1.0f));
    ExpectBackgroundIn(Game(), true);

    StartDay();
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"6:6"});
    EXPECT_FALSE(Game().GetBackground()->IsVisible());
}

TEST_F(GameDays, ASecondAnswerOfTheDaysLoadingLeavesTheDayInPlayAlone)
{
    StartDay();
    run->Frames(10);
    const GameFramework::GameLogicBase* const day = Game().GetLevelLogic();
    const float played = day->GetTimer().GetTime();
    GameRun::Answer(Game().gameLogicLoadingWindow, 1);
    run->Frame();
    // No second day over the first (which would leak it), no restart of its clock, no switch to the next track.
    EXPECT_EQ(Game().GetLevelLogic(), day);
    EXPECT_GT(day->GetTimer().GetTime(), played);
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"5:5"});
    EXPECT_TRUE(Game().gameLogicWindow->active);
    run->Frames(3);
    EXPECT_EQ(Game().GetLevelLogic(), day);
}

TEST_F(GameDays, TheLastDayOfAStagePassesStageCompleteToTheHubWithTheMenuTrackAndTheBackgroundFadingIn)
{
    StartDay();
    run->EndDay(GameFramework::kLevelWon);
    run->Frame();
    GameRun::Answer(Game().levelCompleteWindow, 21);
    run->Frame();
    EXPECT_EQ(Game().stageCompleteWindow->openedFrom, 22);
    EXPECT_EQ(Game().startGameLogicWindow->openedFrom, 23);
    EXPECT_EQ(Game().GetLevelLogic(), nullptr);
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"0:0"});
    EXPECT_TRUE(run->FadingIn(0, 1.0f));
    ExpectBackgroundIn(Game(), true);
}

TEST_F(GameDays, LeavingThroughTheMenuExitQuestionGivesTheMainMenuWithItsTrackAndTheBackgroundFadingIn)
{
    StartDay();
    PressInTheDay("ESCAPE");
    EXPECT_EQ(Game().gameLogicMenuWindow->openedFrom, 17);
    EXPECT_TRUE(Effects());
    GameRun::Answer(Game().gameLogicMenuWindow, 18);
    run->Frame();
    EXPECT_EQ(Game().gameLogicMenuExitWindow->openedFrom, 18);

    GameRun::Answer(Game().gameLogicMenuExitWindow, 3);
    run->Frame();
    EXPECT_EQ(Game().mainMenuWindow->openedFrom, 20);
    EXPECT_EQ(Game().GetLevelLogic(), nullptr);
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"0:0"});
    EXPECT_TRUE(run->FadingIn(0, 0.5f));
    EXPECT_EQ(run->Audio().GetChannelTrack(5)->GetState(), FaderState::FadeOutAndStop);
    ExpectBackgroundIn(Game(), true);
}

TEST_F(GameDays, ARestartGivesTheHubWithTheBackgroundInAndTheDayTrackPlayingOn)
{
    StartDay();
    PressInTheDay("ESCAPE");
    GameRun::Answer(Game().gameLogicMenuWindow, 17);
    run->Frame();
    EXPECT_EQ(Game().gameLogicRestartWindow->openedFrom, 18);

    GameRun::Answer(Game().gameLogicRestartWindow, 13);
    run->Frame();
    // Shown from the restart, the hub starts the next day at its first update, never seen.
    EXPECT_EQ(Game().startGameLogicWindow->result, 24);
    EXPECT_EQ(Game().GetLevelLogic(), nullptr);
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"5:5"});
    ExpectBackgroundIn(Game(), true);
    auto& hub = dynamic_cast<Pastrino::GUIStartGameLogicWindow&>(*Game().startGameLogicWindow);
    EXPECT_FALSE(hub.IsShown() || hub.IsShowPending());
    run->Frame();
    EXPECT_EQ(Game().gameLogicLoadingWindow->openedFrom, 15);
    EXPECT_NE(Game().GetLevelLogic(), nullptr);
    EXPECT_FALSE(hub.IsShown() || hub.IsShowPending());
    // The day begun again takes the other day track, as any next day does.
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"6:6"});
}

TEST_F(GameDays, ResumingFromEachDialogTakesTheMenuEffectsAwayAgain)
{
    StartDay();
    // Close asks whether to quit, "P" pauses, "ESCAPE" opens the menu.
    const std::pair<const char*, GameFramework::GUIFrameworkWindow*> rows[] = {
        {"close", Game().gameLogicGameExitWindow}, {"P", Game().gameLogicPauseWindow},
        {"ESCAPE", Game().gameLogicMenuWindow}};
    for (const auto& [input, dialog] : rows)
    {
        SCOPED_TRACE(input);
        if (input == std::string("close"))
            ClickInTheDay("window_game_logic/close");
        else
            PressInTheDay(input);
        EXPECT_TRUE(Effects());
        EXPECT_EQ(dialog->openedFrom, 17);
        GameRun::Answer(dialog, 19);
        run->Frame();
        EXPECT_FALSE(Effects());
        EXPECT_TRUE(Game().gameLogicWindow->active);
    }
}

TEST_F(GameDays, ALostDayPassesTheGameOverWindowToTheMainMenuInThePassItWasLost)
{
    Pastrino::Profile& profile = *run->Profile();
    StartDay();
    profile.SetGameInProgress(true);
    run->EndDay(GameFramework::kLevelLost);
    run->Frame();
    EXPECT_EQ(Game().gameOverWindow->openedFrom, 17);
    EXPECT_EQ(Game().mainMenuWindow->openedFrom, 25);
    EXPECT_EQ(Game().highScoresWindow->openedFrom, 0);
    EXPECT_EQ(Game().GetLevelLogic(), nullptr);
    EXPECT_FALSE(profile.IsGameInProgress());
    EXPECT_TRUE(Effects());
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"0:0"});
    EXPECT_TRUE(run->FadingIn(0, 1.0f));
    ExpectBackgroundIn(Game(), false);
}

} // namespace
