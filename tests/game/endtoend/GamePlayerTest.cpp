// The scripted player's own promises, on the game in process over the built data: a wait that runs out fails
// at once with what it waited for, where the run stood and what was on screen, and never hangs.
#include "support/GamePlayer.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using TestSupport::GamePlayer;
using TestSupport::GameRun;

TestSupport::GameRunSettings LaterRun()
{
    TestSupport::GameRunSettings settings;
    settings.savedFiles = TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann"));
    return settings;
}

TEST(GamePlayer, AWaitThatRunsOutNamesWhatItWaitedForTheMomentAndTheWindowsOnScreen)
{
    GameRun run(LaterRun());
    GamePlayer player(run, "T");
    player.Phase("menus");
    try
    {
        // A window that never appears.
        player.WaitFor("the credits", [] { return false; }, 5);
        FAIL() << "the wait returned";
    }
    catch (const GamePlayer::WaitFailed& failure)
    {
        EXPECT_EQ(std::string(failure.what()),
                  "run T, phase menus, frame 5: waited for the credits (5 frames); on screen: logos");
    }
    EXPECT_EQ(run.Next(), 5u);
}

} // namespace
