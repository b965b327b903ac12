// The opening comic of a first run as a player sees it, in process on the built data with 1/32 s frames: it
// starts with its track once the logos are done, waits for a key at its title page and at each balloon, and
// hands over to loading a frame-exact time after the last balloon's click.
#include "core/Random.h"
#include "framework/GUILoadingWindowBase.h"
#include "framework/GameAudio.h"
#include "framework/SoundInstance.h"
#include "game/screens/GUIGameCursor.h"
#include "game/screens/GUIIntroductionWindow.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using Pastrino::GUIIntroductionWindow;
using TestSupport::GameRun;

/// The title page's hint and each balloon wait for a click.
bool WaitsForClick(const GUIIntroductionWindow& comic)
{
    static const std::set<int> kClickSteps{7, 12, 14, 15, 16, 18, 19, 20, 25};
    return kClickSteps.contains(comic.GetStep()) && !comic.IsClicked();
}

float BalloonSoundStart(GameRun& run)
{
    for (const auto& sound : run.Audio().GetSounds())
        if (sound->id == GUIIntroductionWindow::kBalloonSound)
            return sound->lastStart;
    return GameFramework::SoundInstance::kNeverStarted;
}

class GameIntroduction : public ::testing::Test
{
protected:
    GameIntroduction() : game(run.Game())
    {
        Nerovane::SetRandomSeed(2026);
        static_cast<Pastrino::GUIGameCursor*>(game.GetCursor())->SetEffectsEnabled(false);
        run.Frame();
        GameRun::Answer(game.logosWindow, 1);
        run.Frame();
    }

    GUIIntroductionWindow& Comic() { return dynamic_cast<GUIIntroductionWindow&>(*game.GetIntroductionWindow()); }

    GameRun run;
    TestSupport::RunGame& game;
};

TEST_F(GameIntroduction, TheComicWaitsForAKeyAtItsTitlePageAndAtEachBalloon)
{
    GUIIntroductionWindow& comic = Comic();
    EXPECT_EQ(comic.GetStep(), 2) << "started by the logos' handler";
    EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"1:1"});
    ASSERT_TRUE(run.RunUntil([&] { return comic.GetStep() == 7; }));
    // 2.5 s into the title page: its hint at full strength.
    run.Frames(80);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "comic_title_hint", run.Screenshot(), 2));
    run.Frames(32 * 20);
    EXPECT_EQ(comic.GetStep(), 7);

    run.Click(run.Next(), 400, 300);
    ASSERT_TRUE(run.RunUntil([&] { return comic.GetStep() == 12; }));
    run.Frames(32 * 20);
    EXPECT_EQ(comic.GetStep(), 12);
    EXPECT_FALSE(comic.IsClicked());
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "comic_first_balloon", run.Screenshot(), 2));
}

TEST_F(GameIntroduction, ClickedThroughTheComicEndsInLoadingWithTheMenuTrackAFrameExactTimeAfterItsLastBalloon)
{
    GUIIntroductionWindow& comic = Comic();
    int balloonSounds = 0;
    float lastSound = BalloonSoundStart(run);
    std::uint64_t lastClick = 0;
    for (int frame = 0; frame < 32 * 200 && game.loadingWindow->openedFrom != 27; ++frame)
    {
        // Each wait is clicked away once its half second has passed.
        if (WaitsForClick(comic) && comic.GetClock() >= 0.5f)
        {
            lastClick = run.Next();
            run.Click(lastClick, 400, 300);
        }
        run.Frame();
        const float sound = BalloonSoundStart(run);
        balloonSounds += sound != lastSound;
        lastSound = sound;
    }
    ASSERT_EQ(game.loadingWindow->openedFrom, 27);
    EXPECT_EQ(balloonSounds, 8);
    // Half a second to the last page (16 frames), its 12.5 s (401), the 3.1 s of the fade (100), and the
    // handler's frame.
    EXPECT_EQ(run.Next() - lastClick, 16u + 401u + 100u + 2u);
    EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"0:0"});
    EXPECT_FALSE(game.GetCursor()->IsVisible());
}

} // namespace
