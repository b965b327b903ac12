// A customer's mood frame by frame on the fake clock of 1/32 s frames: the
// patience time scaled by the mood value, the levels' patience marks, the
// bar's fades that hold the levels, and a mood held full.
#include "CustomerCafe.h"

#include "game/simulation/CustomerMood.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"

#include <memory>

namespace
{

using Pastrino::CustomerMood;

// Runs a customer's mood alone, without a customer, on a bare window that stands in for the
// customer's model. A test loads the customer tables, makes a mood on a fresh window, starts it
// and then steps it frame by frame, reading patience, level and window alphas. The fixture owns
// the window through a raw pointer and holds one at a time, so a test that makes a second mood
// must first free the first window.
class Moods : public SimulationTest::CustomerCafe
{
protected:
    std::unique_ptr<CustomerMood> MakeMood(float value)
    {
        modelWindow = Nerovane::GUIManager::Get()->CreateWindow(nullptr, Nerovane::kWindowShown);
        return std::make_unique<CustomerMood>(modelWindow, *tables, 0, value);
    }

    void Step(CustomerMood& mood, bool running = true)
    {
        // The engine's update comes first so that the mood reads this frame's time.
        headless.engine.Update();
        mood.Update(running);
        headless.engine.EndFrame();
    }

    ~Moods() override
    {
        // The window leaves the GUI's list before it is deleted, or the list would keep a dangling
        // pointer. After the first test the pointer is already null and the delete does nothing.
        if (Nerovane::GUIManager* gui = Nerovane::GUIManager::Get())
            gui->GetWindows().Remove(modelWindow);
        delete modelWindow;
    }

    Nerovane::GUIWindow* modelWindow = nullptr;
};

TEST_F(Moods, PatienceRunsOutAfterThePatienceTimeAndTheFadesAndPassesTheLevelMarks)
{
    LoadCustomers(Cafe({}));
    struct Case
    {
        float mood;
        float patienceTime;
    };
    for (const Case& c : {Case{0.0f, kMinMoodTime}, Case{1.0f, kMaxMoodTime}})
    {
        SCOPED_TRACE(c.mood);
        const auto mood = MakeMood(c.mood);
        mood->Start();
        int frame = 0;
        std::uint32_t level = 0;
        float previous = 1.0f;
        // The limit of 2000 frames, 62.5 s, ends the loop if the patience never runs out.
        while (mood->GetPatience() >= 0.0001f && frame < 2000)
        {
            Step(*mood);
            ++frame;
            EXPECT_LE(mood->GetPatience(), previous);
            previous = mood->GetPatience();
            if (mood->GetLevel() != level)
            {
                level = mood->GetLevel();
                // Level 1 must begin at patience 2/3 and level 2 at 1/3.
                EXPECT_NEAR(mood->GetPatience(), (3.0f - static_cast<float>(level)) / 3.0f, 1e-6f) << level;
            }
        }
        EXPECT_EQ(level, 2u);
        // The balloon's 0.35 + 1/3 s, three fade-ins and two fade-outs of one second: one frame's slack each.
        EXPECT_NEAR(static_cast<float>(frame) / 32.0f, c.patienceTime + 0.35f + 1.0f / 3.0f + 5.0f, 6.0f / 32.0f);
        EXPECT_TRUE(mood->HasLevelEnded());
        // Level 2's bar fades out, then the mood is done at level 2 with no patience.
        for (int more = 0; more < 64; ++more)
            Step(*mood);
        EXPECT_TRUE(mood->IsDone());
        EXPECT_EQ(mood->GetLevel(), 2u);
        EXPECT_EQ(mood->GetPatience(), 0.0f);
        EXPECT_EQ(mood->GetProgressWindow()->GetAlpha(), 0.0f);
        Nerovane::GUIManager::Get()->GetWindows().Remove(modelWindow);
        delete modelWindow;
        // Cleared so that the destructor does not delete the window again.
        modelWindow = nullptr;
    }
}

TEST_F(Moods, HeldFullTheSmileStaysAtLevelZeroWithFullPatience)
{
    LoadCustomers(Cafe({}));
    const auto mood = MakeMood(0.0f);
    mood->Start();
    // 192 frames are 6 s, well past the balloon's opening and the bar's first fade-in.
    for (int frame = 0; frame < 32 * 6; ++frame)
    {
        Step(*mood, false);
        ASSERT_EQ(mood->GetLevel(), 0u) << frame;
        ASSERT_EQ(mood->GetPatience(), 1.0f) << frame;
    }
    EXPECT_EQ(mood->GetSmileWindow()->GetAlpha(), 1.0f);
    EXPECT_EQ(mood->GetProgressWindow()->GetAlpha(), 1.0f);
}

TEST_F(Moods, NothingRunsBeforeTheStartAndAPaidMoodKeepsItsPatience)
{
    LoadCustomers(Cafe({}));
    const auto mood = MakeMood(0.0f);
    for (int frame = 0; frame < 64; ++frame)
        Step(*mood);
    EXPECT_EQ(mood->GetSmileWindow()->GetAlpha(), 0.0f);
    EXPECT_EQ(mood->GetRemaining(), 1.0f);
    mood->Start();
    // 3 s outlast the 0.68 s balloon and the one-second fade-in, so some patience is gone.
    for (int frame = 0; frame < 96; ++frame)
        Step(*mood);
    const float patience = mood->GetPatience();
    EXPECT_LT(patience, 1.0f);
    mood->SetDone();
    for (int frame = 0; frame < 64; ++frame)
        Step(*mood);
    EXPECT_EQ(mood->GetPatience(), patience);
    EXPECT_EQ(mood->GetProgressWindow()->GetAlpha(), 0.0f);
    mood->StartFading();
    // 11 frames are 0.344 s, just over a third of a second.
    for (int frame = 0; frame < 11; ++frame)
        Step(*mood);
    EXPECT_EQ(mood->GetSmileWindow()->GetAlpha(), 0.0f);
}

} // namespace
