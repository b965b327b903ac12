// The opening comic of a first run as a player sees it, in process on the built data with 1/32 s frames (tenths
// of a second, the longest frame the engine's timer takes, where no frame is counted): it starts with its track
// once the logos are done, waits for a key at its title page and at each balloon, and hands over to loading a
// frame-exact time after the last balloon's click.
#include "core/Random.h"
#include "framework/GUILoadingWindowBase.h"
#include "framework/GameAudio.h"
#include "framework/SoundInstance.h"
#include "game/screens/GUIGameCursor.h"
#include "game/screens/GUIIntroductionWindow.h"
#include "platform/Clock.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <iterator>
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

    ~GameIntroduction() override { Platform::Clock::SetFrameStep(kFineStep); }

    GUIIntroductionWindow& Comic() { return dynamic_cast<GUIIntroductionWindow&>(*game.GetIntroductionWindow()); }
    /// Waits and pages are run with the longest frames; counted frames with the session's.
    static void CoarseFrames(bool coarse) { Platform::Clock::SetFrameStep(coarse ? kCoarseStep : kFineStep); }

    static constexpr std::uint64_t kFineStep = 31'250'000;
    static constexpr std::uint64_t kCoarseStep = 100'000'000;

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
    CoarseFrames(true);
    run.Frames(10 * 20);
    EXPECT_EQ(comic.GetStep(), 7);

    run.Click(run.Next(), 400, 300);
    ASSERT_TRUE(run.RunUntil([&] { return comic.GetStep() == 12; }));
    run.Frames(10 * 20);
    EXPECT_EQ(comic.GetStep(), 12);
    EXPECT_FALSE(comic.IsClicked());
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "comic_first_balloon", run.Screenshot(), 2));
}

TEST_F(GameIntroduction, ClickedThroughTheComicEndsInLoadingWithTheMenuTrackAFrameExactTimeAfterItsLastBalloon)
{
    GUIIntroductionWindow& comic = Comic();
    // Pictures on the way: the letter page before its stamp, the balloon of the second sheet's last panel, the
    // last page with its seagulls flapping, and half way through its fade.
    const struct
    {
        const char* name;
        int step;
        float clock;
    } shots[] = {{"comic_letter_page", 6, 5.0f},
                 {"comic_step_16_balloon", 16, 0.5f},
                 {"comic_last_page", 27, 6.0f},
                 {"comic_last_page_fading", 28, 0.75f}};
    std::size_t shot = 0;
    int balloonSounds = 0;
    float lastSound = BalloonSoundStart(run);
    std::uint64_t lastClick = 0;
    CoarseFrames(true);
    for (int frame = 0; frame < 32 * 200 && game.loadingWindow->openedFrom != 27; ++frame)
    {
        // From the last balloon on, frames are counted.
        if (comic.GetStep() == 25)
            CoarseFrames(false);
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
        if (shot < std::size(shots) && comic.GetStep() == shots[shot].step && comic.GetClock() >= shots[shot].clock)
        {
            EXPECT_TRUE(TestSupport::MatchesReference("game/screens", shots[shot].name, run.Screenshot(), 2));
            ++shot;
        }
    }
    ASSERT_EQ(game.loadingWindow->openedFrom, 27);
    EXPECT_EQ(shot, std::size(shots)) << "a picture's moment never came";
    EXPECT_EQ(balloonSounds, 8);
    // Half a second to the last page (16 frames), its 12.5 s (401), the 3.1 s of the fade (100), and the
    // handler's frame.
    EXPECT_EQ(run.Next() - lastClick, 16u + 401u + 100u + 2u);
    EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"0:0"});
    EXPECT_FALSE(game.GetCursor()->IsVisible());
}

} // namespace
