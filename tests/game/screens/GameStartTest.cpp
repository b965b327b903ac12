// The game's start as a player sees it, in process on the built data: the logos, the introduction on a first
// run, loading, and the first menu, with the music each step starts.
#include "framework/GUIGameCursorBase.h"
#include "framework/GameAudio.h"
#include "framework/GUILoadingWindowBase.h"
#include "framework/GUIPlainWindowBases.h"
#include "framework/SoundFader.h"
#include "support/GameRun.h"
#include "tools/DataKeeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using GameFramework::FaderState;
using TestSupport::GameRun;



// A window's answer takes effect in the next frame, so each step is an answer, a frame, then the
// checks. In these checks openedFrom tells which transition opened a window, and 0 stands for one
// not opened yet.
TEST(GameStart, LaterRunGoesFromTheLogosThroughLoadingToTheMainMenuWithTheMenuTrack)
{
    TestSupport::GameRunSettings settings;
    // The saved player is what makes this a later run: with it there is no introduction window,
    // and "ui/comic_page" is not among the shader users.
    settings.savedFiles = TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann"));
    GameRun run(std::move(settings));
    TestSupport::RunGame& game = run.Game();
    EXPECT_EQ(game.GetIntroductionWindow(), nullptr);
    EXPECT_FALSE(game.contentTables->ShaderUsers().contains("ui/comic_page"));
    EXPECT_EQ(game.logosWindow->openedFrom, 1);
    // A frame without an answer moves nothing on: loading stays unopened and no track plays.
    run.Frame();
    EXPECT_EQ(game.loadingWindow->openedFrom, 0);
    EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>());

    GameRun::Answer(game.logosWindow, 1);
    run.Frame();
    EXPECT_EQ(game.loadingWindow->openedFrom, 2);
    EXPECT_EQ(game.loadingWindow->contentTables, game.contentTables);
    EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"0:0"});
    EXPECT_TRUE(run.FadingIn(0, 0.5f));

    // Loading answers once every resource is in: the windows made after it use them.
    run.LoadContent();
    GameRun::Answer(game.loadingWindow, 1);
    run.Frame();
    ASSERT_NE(game.mainMenuWindow, nullptr);
    EXPECT_EQ(game.mainMenuWindow->openedFrom, 3);
    EXPECT_EQ(game.welcomeWindow->openedFrom, 0);
    EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"0:0"});
}

// With no saved files the introduction comes between the logos and loading, so loading opens from
// 27 here instead of 2. The introduction window outlives its own answer and goes only after
// loading's.
TEST(GameStart, FirstRunPlaysTheIntroductionBeforeLoadingAndDropsItOnceLoadingIsDone)
{
    GameRun run;
    TestSupport::RunGame& game = run.Game();
    EXPECT_TRUE(game.contentTables->ShaderUsers().contains("ui/comic_page"));
    ASSERT_NE(game.GetIntroductionWindow(), nullptr);
    EXPECT_EQ(game.GetIntroductionWindow()->openedFrom, 2);
    run.Frame();

    GameRun::Answer(game.logosWindow, 1);
    run.Frame();
    EXPECT_EQ(game.loadingWindow->openedFrom, 0);
    EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"1:1"});
    EXPECT_TRUE(run.FadingIn(1, 0.5f));
    EXPECT_TRUE(game.GetCursor()->IsVisible());

    GameRun::Answer(game.GetIntroductionWindow(), 1);
    run.Frame();
    EXPECT_EQ(game.loadingWindow->openedFrom, 27);
    EXPECT_EQ(game.loadingWindow->contentTables, game.contentTables);
    // The two channels overlap here: channel 0 fades in while channel 1 is still fading out, and
    // PlayingTracks already leaves the fading one out.
    EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"0:0"});
    EXPECT_TRUE(run.FadingIn(0, 1.0f));
    EXPECT_EQ(run.Audio().GetChannelTrack(1)->GetState(), FaderState::FadeOutAndStop);
    // The cursor shown for the introduction is hidden again while loading runs.
    EXPECT_FALSE(game.GetCursor()->IsVisible());
    ASSERT_NE(game.GetIntroductionWindow(), nullptr);

    run.LoadContent();
    GameRun::Answer(game.loadingWindow, 1);
    run.Frame();
    EXPECT_EQ(game.GetIntroductionWindow(), nullptr);
    ASSERT_NE(game.welcomeWindow, nullptr);
    EXPECT_EQ(game.welcomeWindow->openedFrom, 3);
}

} // namespace
