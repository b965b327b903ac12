// The wall clock on the level timer of a fake 1/32 s clock: the hands through
// the day against reference pictures, the bell once, the debug keys and what
// turns them off, and clock models that are missing or not animated.
#include "DayFixture.h"

#include "game/simulation/Clock.h"
#include "render/AnimationControl.h"
#include "support/ReferenceImage.h"

#include <algorithm>

namespace
{

using Pastrino::Clock;
using SimulationTest::DayFixture;
using SimulationTest::PlayedSound;

// Runs a clock over a level timer that the tests can set, pause and step, and compares its
// progress, hands and bell with values worked out from the time. MakeClock loads the café and
// starts the timer at zero. Each Step then updates the clock inside a frame and stores its
// readings in `seen`, which the assertions use instead of asking the clock afterwards. Bell checks
// rely on the fixture's record of played sounds, which pairs each sound with its frame number.
class Clocks : public DayFixture
{
protected:
    /// The café with the 121-frame clock model, and the clock over a day of `dayLength` seconds.
    Clock& MakeClock(float dayLength)
    {
        // The old clock was built on the tables and windows of the previous load, so it goes
        // before the café is loaded again.
        clock.reset();
        Load(TestSupport::CafeFixture(),
             [](const std::filesystem::path& data) { SimulationTest::WriteClockModel(data, 121); });
        levelTimer->SetTime(0.0f);
        clock = std::make_unique<Clock>(*audio, *tables, *levelTimer, dayWindow, dayLength);
        return *clock;
    }
    /// One frame; what the clock shows in it is kept in `seen`, since presenting the frame moves the clock
    /// on.
    TestSupport::RgbImage Step()
    {
        return DayFixture::Step(
            [this]
            {
                clock->Update();
                // A still model has no animation, so the pointer can be null and the hands then
                // read as 0. The window and its quad are used unchecked, so a clock must have both
                // even when its model is missing.
                const Nerovane::AnimationControl* hands = clock->GetWindow()->GetQuad()->GetAnimation();
                seen = {levelTimer->GetTime(), clock->GetProgress(),
                        hands != nullptr ? hands->position : 0.0f, clock->IsDayOver()};
            });
    }

    struct Seen
    {
        float time = 0.0f;
        float progress = 0.0f;
        float hands = 0.0f;
        bool dayOver = false;
    };

    std::unique_ptr<Clock> clock;
    Seen seen;
};

TEST_F(Clocks, TheHandsStandStillForTwoAndAHalfSecondsThenSweepTheDayAndTheBellRingsOnceAtItsEnd)
{
    constexpr float kDay = 2.0f;
    MakeClock(kDay);
    EXPECT_EQ(clock->GetWindow()->GetOrder(), Clock::kLayerOrder);
    EXPECT_EQ(clock->GetWindow()->GetParent(), dayWindow);
    EXPECT_EQ(clock->GetWindow()->GetQuad()->GetAnimation()->frameCount, 121u);
    // The day's start, its middle and its end: t = 0, 3.5 and 4.5 s.
    const std::map<std::int32_t, std::string> pictures{
        {0, "clock_start"}, {112, "clock_noon"}, {144, "clock_end"}};
    for (std::int32_t i = 0; i < 150; ++i)
    {
        const TestSupport::RgbImage picture = Step();
        const float t = static_cast<float>(i) / 32.0f;
        // The day starts at 2.5 s. Frame 112 is t = 3.5, giving p = (3.5 - 2.5) / 2 = 0.5 and
        // hands at 60; frame 144 is t = 4.5, giving p = 1 and hands at 120, the last of 121
        // frames.
        const float p = std::clamp((t - 2.5f) / kDay, 0.0f, 1.0f);
        // Exact comparison works because multiples of 1/32 and halves of them have exact float
        // values.
        ASSERT_EQ(seen.time, t) << "frame " << i;
        ASSERT_EQ(seen.progress, p) << "frame " << i;
        ASSERT_FLOAT_EQ(seen.hands, 120.0f * p) << "frame " << i;
        if (t <= 2.5f)
        {
            ASSERT_EQ(seen.hands, 0.0f);
        }
        EXPECT_EQ(seen.dayOver, i >= 144) << "frame " << i;
        if (const auto name = pictures.find(i); name != pictures.end())
        {
            EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", name->second, picture));
        }
    }
    // Five more frames follow frame 144 with the day already over, so a single entry also shows
    // that the bell does not repeat.
    EXPECT_EQ(Played(kBellSound), (std::vector<PlayedSound>{{144, kBellSound}}));
    EXPECT_TRUE(clock->HasRung());
}

TEST_F(Clocks, TheDebugKeysMoveTheLevelTimerWhileTheConsoleIsOnAndTheTimerRuns)
{
    constexpr float kDay = 150.0f;
    struct Case
    {
        const char* what;
        bool console;
        bool enabled;
        bool paused;
        float start;
        const char* key;
        float after;
    };
    // With a day of 150 s the end lies at 2.5 + 150 = 152.5, so F10 goes to 151.5 from wherever
    // the timer stands. F9 takes off 20 s but stops at 2.5, which moves a timer at 1.0 forward.
    const Case cases[] = {
        {"F9 early in the day: its start, never before", true, true, false, 3.0f, "F9", 2.5f},
        {"F9 before the day: its start", true, true, false, 1.0f, "F9", 2.5f},
        {"F9 gives 20 s back", true, true, false, 100.0f, "F9", 80.0f},
        {"F10 leaves one second", true, true, false, 10.0f, "F10", 151.5f},
        {"no console", false, false, false, 100.0f, "F9", 100.0f},
        {"the console not in cheat mode", true, false, false, 100.0f, "F10", 100.0f},
        {"a paused level timer", true, true, true, 100.0f, "F9", 100.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.console)
            PublishConsole(c.enabled);
        MakeClock(kDay);
        levelTimer->SetTime(c.start);
        levelTimer->SetPaused(c.paused);
        Press(0, c.key);
        Step();
        EXPECT_EQ(seen.time, c.after);
        // The console made for one case must not outlive it, since the "no console" case has to
        // run without one.
        delete Nerovane::Console::Get();
    }
}

TEST_F(Clocks, F10LeavesTheLastSecondAndTheBellRingsOnceThoughF9ThenTurnsTheDayBack)
{
    constexpr float kDay = 150.0f;
    PublishConsole(true);
    MakeClock(kDay);
    Step();
    Press(0, "F10");
    Step();
    EXPECT_EQ(seen.time, kDay + 1.5f);
    // At 151.5 s, 149 of the day's 150 seconds have passed, so progress is about 0.9933 and the
    // hands stand near 119.2.
    EXPECT_FLOAT_EQ(seen.progress, 1.0f - 1.0f / kDay);
    EXPECT_FLOAT_EQ(seen.hands, 120.0f * (1.0f - 1.0f / kDay));
    EXPECT_FALSE(seen.dayOver);
    for (int i = 0; i < 40; ++i)
        Step();
    // The bell one second (32 frames) after F10.
    EXPECT_EQ(Played(kBellSound), (std::vector<PlayedSound>{{33, kBellSound}}));
    Press(0, "F9");
    Step();
    // The day-over state follows the timer back, but the bell remembers that it has rung: passing
    // the end a second time below adds no sound.
    EXPECT_FALSE(seen.dayOver);
    Press(0, "F10");
    for (int i = 0; i < 40; ++i)
        Step();
    EXPECT_TRUE(seen.dayOver);
    EXPECT_EQ(Played(kBellSound).size(), 1u);
}

TEST_F(Clocks, ClockModelsOfOneFrameWithoutFramesOrMissingShowTheDayWithoutFailing)
{
    struct Case
    {
        const char* what;
        std::uint32_t frames;
        bool remove;
    };
    // With one frame the last index is 0, so the hands stay at 0 for any progress. Zero frames
    // means no animated model is written and the café's still one is used.
    const Case cases[] = {{"one frame", 1, false}, {"a still model", 0, false}, {"no model", 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::CafeFixture cafe;
        if (c.remove)
            std::erase_if(cafe.models,
                          [](const TestSupport::CafeModel& m) { return m.name == "room/clock/model"; });
        Load(cafe,
             [&c](const std::filesystem::path& data)
             {
                 if (c.frames > 0)
                     SimulationTest::WriteClockModel(data, c.frames);
             });
        const std::size_t windows = Nerovane::GUIManager::Get()->GetWindows().GetCount();
        // Built directly because MakeClock would write the 121-frame model over the one under
        // test.
        clock = std::make_unique<Clock>(*audio, *tables, *levelTimer, dayWindow, 2.0f);
        // Before the day, in its middle and at its end.
        for (const float t : {1.0f, 3.5f, 4.5f})
        {
            levelTimer->SetTime(t);
            Step();
            EXPECT_EQ(seen.hands, 0.0f) << t;
        }
        EXPECT_TRUE(seen.dayOver);
        EXPECT_EQ(log.Contains("There is no \"room/clock/model\" resource"), c.remove) << log.Text();
        clock.reset();
        // Counted after loading and again once the clock is gone, so every window the clock added
        // must have been removed with it.
        EXPECT_EQ(Nerovane::GUIManager::Get()->GetWindows().GetCount(), windows);
    }
    // The record runs on across the cases: one ring from each of the three clocks, whatever its
    // model.
    EXPECT_EQ(Played(kBellSound).size(), 3u);
}

} // namespace
