/*
 * Runs a shell test game frame by frame to check its level logic: the start-up messages, the
 * level's timer, the state changes caused by pausing and ending, and the game state record. The
 * fixture starts the game and runs one frame before each test body. A test then starts a level
 * through Game(), moves time on with Frame or Frames, and looks at the level's state, its timer or
 * the window's log. The parameterised suite at the end adds key presses and compares the log
 * entries they leave.
 */
#include "core/MessageManager.h"
#include "core/Timer.h"
#include "core/TimerManager.h"
#include "framework/GameLogicBase.h"
#include "framework/GameStateRecord.h"
#include "gui/Console.h"
#include "support/shell/ShellFrameTest.h"
#include "support/shell/ShellTestLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using GameFramework::LevelState;
using Strings = std::vector<std::string>;
using TestSupport::ShellTestLevel;

namespace
{

class LevelLogic : public TestSupport::ShellFrameTest
{
protected:
    void SetUp() override
    {
        Start();
        Frame();
    }
    // Compares addresses only and does not dereference the argument, so it can still be asked
    // about a timer that was deleted together with its level.
    bool IsRegistered(const Nerovane::Timer* timer) const
    {
        const auto& slots = Nerovane::TimerManager::Get()->Slots();
        return std::any_of(slots.begin(), slots.end(), [&](const auto& slot) { return slot.get() == timer; });
    }
    // Keeps the entries in the order they were logged, so a comparison with the result also checks
    // the order of the keys.
    Strings DebugKeys()
    {
        Strings keys;
        for (const std::string& entry : Game().WindowLog())
            if (entry.starts_with("debug key"))
                keys.push_back(entry);
        return keys;
    }
};

TEST_F(LevelLogic, ANewLevelLogsItsNumberAndStartsWithItsClockStopped)
{
    Nerovane::MessageManager& log = *Nerovane::MessageManager::Get();
    // Messages from the game's own start would shift the indices checked below, so the log is
    // emptied just before the level starts.
    log.ClearMessages();
    ShellTestLevel& level = Game().StartLevel(1, 1, 5);
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_EQ(log.messages[0]->text, "\n");
    // Stage and level count from zero in the code but from one in the message: StartLevel(1, 1, 5)
    // logs 2-2. The third argument comes back as the carried value.
    EXPECT_EQ(log.messages[1]->text, "Loading level 2-2...\n");
    EXPECT_EQ(log.messages[1]->level, Nerovane::LevelMessage);

    const Nerovane::Timer* timer = &level.GetTimer();
    EXPECT_TRUE(IsRegistered(timer));
    EXPECT_TRUE(timer->paused);
    EXPECT_EQ(timer->speed, 1.0f);
    EXPECT_EQ(level.GetState(), GameFramework::kLevelPlaying);
    EXPECT_FALSE(level.IsStateChanged());
    EXPECT_EQ(level.GetCarriedValue(), 5);
    EXPECT_EQ(level.GetScoreKeeper().score, 0);
    Frames(5);
    EXPECT_EQ(timer->GetTime(), 0.0f);

    Game().EndLevel();
    EXPECT_FALSE(IsRegistered(timer)) << "deleted with the level";
}

TEST_F(LevelLogic, PausingTwiceChangesTheStateOnceAndTheClockLosesThePauseOnce)
{
    ShellTestLevel& level = Game().StartLevel(0, 0);
    Nerovane::Timer& timer = level.GetTimer();
    // A new level's clock is stopped, so without this the frames below would add no time.
    timer.SetPaused(false);
    Frames(10);
    const float played = timer.GetTime();
    ASSERT_GT(played, 0.1f);

    level.SetPaused(true);
    EXPECT_EQ(level.GetState(), GameFramework::kLevelPaused);
    EXPECT_TRUE(level.IsStateChanged());
    // The first pause raised the flag. It has to be cleared here, or the second call could not be
    // seen to leave it alone.
    level.ClearStateChanged();
    level.SetPaused(true);
    EXPECT_EQ(level.GetState(), GameFramework::kLevelPaused);
    EXPECT_FALSE(level.IsStateChanged()) << "no change the second time";
    EXPECT_TRUE(timer.paused);
    Frames(10);
    EXPECT_EQ(timer.GetTime(), played);

    level.SetPaused(false);
    EXPECT_EQ(level.GetState(), GameFramework::kLevelPlaying);
    EXPECT_TRUE(level.IsStateChanged());
    Frames(10);
    // Ten played, ten paused and ten played frames must add up to twice the first stretch. Taking
    // the pause off twice would give only about one stretch. The tolerance allows for rounding.
    EXPECT_NEAR(timer.GetTime(), 2.0f * played, 0.01f) << "the ten paused frames are left out once";
}

TEST_F(LevelLogic, AWonOrLostLevelKeepsItsStateWhenPausedOrResumed)
{
    for (const LevelState outcome : {GameFramework::kLevelWon, GameFramework::kLevelLost})
    {
        ShellTestLevel& level = Game().StartLevel(0, 0);
        level.GetTimer().SetPaused(false);
        // Ending raises the changed flag and nothing in the loop clears it, so it must survive
        // each pause and resume.
        level.End(outcome);
        for (const bool paused : {true, false, true})
        {
            level.SetPaused(paused);
            EXPECT_EQ(level.GetState(), outcome);
            EXPECT_TRUE(level.IsStateChanged()) << "still to be reported";
            EXPECT_EQ(level.GetTimer().paused, paused) << "the clock follows";
        }
        Game().EndLevel();
    }
}

TEST_F(LevelLogic, TheGameStateRecordHoldsTheProfilesModeAndTheRunningLevel)
{
    std::unique_ptr<GameFramework::GameStateRecord> record = Game().NewGameStateRecord();
    ASSERT_NE(record, nullptr);
    Game().FillGameState(*record);
    EXPECT_EQ(record->stage, 0);
    EXPECT_EQ(record->level, 0);
    EXPECT_EQ(record->time, 0.0f) << "nothing without a level";

    ShellTestLevel& level = Game().StartLevel(1, 1);
    // No frame runs between setting the time and filling the record, so exactly 12.5 is expected.
    level.GetTimer().SetTime(12.5f);
    level.GetTimer().SetPaused(true);
    Game().FillGameState(*record);
    EXPECT_EQ(record->mode, 0);
    EXPECT_EQ(record->stage, 1);
    EXPECT_EQ(record->level, 1);
    EXPECT_EQ(record->time, 12.5f);
}

struct DebugKeyCase
{
    // Describes the row for the reader only. The generated test names use the row's index, as
    // GoogleTest names cannot hold spaces.
    const char* what;
    bool consoleOn;
    /// Held through the frame (a shift key), or none.
    const char* held;
    Strings pressed;
    Strings expected;
};

class LevelDebugKeys : public LevelLogic, public testing::WithParamInterface<DebugKeyCase>
{
};

TEST_P(LevelDebugKeys, ReachTheLevelOnlyWhileTheConsoleIsOn)
{
    const DebugKeyCase& keys = GetParam();
    Game().StartLevel(0, 0);
    Nerovane::Console::Get()->enabled = keys.consoleOn;
    Frame();
    if (keys.held != nullptr)
    {
        // Shift goes down at 0, before the other keys at 1, and comes up at 2 along with them, so
        // it is held for as long as they are.
        Key(0, keys.held, true);
        Key(2, keys.held, false);
    }
    for (const std::string& name : keys.pressed)
    {
        Key(1, name.c_str(), true);
        Key(2, name.c_str(), false);
    }
    Frames(3);
    EXPECT_EQ(DebugKeys(), keys.expected);
}

const Strings kAllKeys{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

// The second row presses F12, F1, F7 and expects 1, 7, 12: keys of one frame are logged by number,
// not in the order pressed. Either shift key gives the same suffix, and a shift alone logs
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDebugKeys,
    testing::Values(DebugKeyCase{"console off", false, "LSHIFT", kAllKeys, {}},
                    DebugKeyCase{"console on, every key in order",
                                 true,
                                 nullptr,
                                 {"F12", "F1", "F7"},
                                 {"debug key 1", "debug key 7", "debug key 12"}},
                    DebugKeyCase{"left shift", true, "LSHIFT", {"F2", "F11"}, {"debug key 2 shift", "debug key 11 shift"}},
                    DebugKeyCase{"right shift", true, "RSHIFT", {"F5"}, {"debug key 5 shift"}},
                    DebugKeyCase{"a shift alone", true, "RSHIFT", {}, {}}),
    [](const testing::TestParamInfo<DebugKeyCase>& info) { return "case" + std::to_string(info.index); });

} // namespace
