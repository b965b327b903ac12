// The won day's window in process over a small description and a letter model whose box falls from 120 units
// above its place onto it over 60 of its 90 frames: each letter starts on its own time, rises to full
// strength, bursts once when it lands, and the window leaves after the last one and answers under the
// scene-change picture half a second later.
#include "MenuWindowFixture.h"

#include "tools/TestFontFixture.h"
#include "formats/ParticleSystemWriter.h"
#include "framework/LevelEntries.h"
#include "game/screens/GUILevelCompleteWindow.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/SpriteGroup.h"
#include "tools/GUITextControl.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Pastrino::GUILevelCompleteWindow;

constexpr float kDrop = 120.0f;

/// Frame f of 90: 120 units up at first, on its place from frame 60 on.
TestSupport::Corners Falling(std::uint32_t frame)
{
    const float up = kDrop * (1.0f - std::min(static_cast<float>(frame), 60.0f) / 60.0f);
    return {-1.0f, up - 1.0f, 1.0f, up + 1.0f};
}

class LevelCompleteWindowTest : public TestSupport::MenuWindows
{
protected:
    /// The window over a title of `text` (a quoted literal) and a letter model of `frames` frames.
    void Build(const std::string& text, std::uint32_t frames = 90)
    {
        TestSupport::WriteTestFonts(temp);
        Describe("level_complete.xml", R"(<window name="window_level_complete" size="800 600">
  <text_label name="day_completed" position="100 260" size="600 80" font="plain" alignment_h="left" text="')" +
                                           text + R"('"/></window>)");
        Model("day_completed", TestSupport::KeyFramedRectangle(frames, Falling));
        Formats::ParticleSystemRecord sparks;
        sparks.particleCount = 16;
        sparks.gravityEnabled = 0;
        sparks.floorEnabled = 0;
        TestSupport::WriteParticles(temp.Path() / "data" / "ui", "particles/day_complete_effect", sparks);
        resources += R"(<particles name="day_complete_effect" file_name="particles\day_complete_effect.nps"/>)";
        Picture("comics/introduction/background", 5);
        StartMenus();
        window = std::make_unique<GUILevelCompleteWindow>(manager.get(), audio.get(), Data(), tools.get(), nullptr);
        screens = {window.get()};
    }
    void TearDown() override
    {
        screens.clear();
        window.reset();
    }

    /// Shown as the game's handler shows it: from 17 with the day and its time.
    void ShowWon()
    {
        GameFramework::LevelEntry day;
        day.stage = 1;
        day.level = 2;
        window->Show(17, day, 321.5f);
    }
    /// Seconds on screen at the end of frame `frame` after the show: the menu-window manager starts the show at
    /// the end of the show's own frame (1), so the window's clock runs from frame 2 on.
    static float Seconds(int frame) { return 0.04f * static_cast<float>(frame - 1); }
    bool EffectShows(std::size_t i) const
    {
        return (window->GetLetterEffects()[i]->spriteGroup->model->flags & Nerovane::ModelVisible) != 0;
    }

    std::unique_ptr<GUILevelCompleteWindow> window;
};

TEST_F(LevelCompleteWindowTest, TenLettersStartInTurnBurstOnceAndTheWindowLeavesAt4Point5AndAnswersAt5)
{
    Build("{rule} A}{rule} B}{rule} C}{rule} D}{rule} E}{rule} F}{rule} G}{rule} H}{rule} I}{rule} J}");
    ASSERT_EQ(window->GetLetterModels().size(), 10u);
    ASSERT_EQ(window->GetLetterEffects().size(), 10u);
    EXPECT_EQ(window->GetLetterModels()[0]->animation->repeat, false);
    ShowWon();
    EXPECT_EQ(window->stage, 1);
    EXPECT_EQ(window->level, 2);
    EXPECT_EQ(window->time, 321.5f);

    std::vector<int> started(10, 0);
    std::vector<int> burst(10, 0);
    std::vector<int> bursts(10, 0);
    std::vector<float> lastTime(10, -1.0f);
    int hidden = 0;
    int answered = 0;
    int answers = 0;
    for (int frame = 1; frame <= 140; ++frame)
    {
        Frame();
        for (std::size_t k = 0; k < 10; ++k)
        {
            if (started[k] == 0 && window->GetLetterModels()[k]->animation->position > 0.0f)
                started[k] = frame;
            if (!EffectShows(k))
                continue;
            if (burst[k] == 0)
                burst[k] = frame;
            // A burst plays its one cycle and stops; a second one would start its clock again.
            const Nerovane::ParticleSystem& effect = *window->GetLetterEffects()[k];
            if (!effect.playing)
                continue;
            if (lastTime[k] < 0.0f || effect.time < lastTime[k])
                ++bursts[k];
            lastTime[k] = effect.time;
        }
        if (hidden == 0 && !window->IsShown())
            hidden = frame;
        if (window->result == GUILevelCompleteWindow::kDone)
        {
            answered = answered == 0 ? frame : answered;
            ++answers;
        }
    }
    for (std::size_t k = 0; k < 10; ++k)
    {
        SCOPED_TRACE(k);
        const float start = 0.3f + 0.17f * static_cast<float>(k);
        // The first frame past its start, and the first past its end 1 / 0.65 s later.
        EXPECT_GT(Seconds(started[k]), start);
        EXPECT_LE(Seconds(started[k] - 1), start + 1e-4f);
        EXPECT_GE(Seconds(burst[k]), start + 1.0f / 0.65f - 1e-3f);
        EXPECT_LT(Seconds(burst[k] - 1), start + 1.0f / 0.65f);
        EXPECT_EQ(bursts[k], 1);
    }
    EXPECT_NEAR(Seconds(hidden), 4.5f, 0.041f);
    EXPECT_GT(Seconds(hidden), 4.5f);
    EXPECT_NEAR(Seconds(answered), 5.0f, 0.041f);
    EXPECT_EQ(answers, 1);
}

TEST_F(LevelCompleteWindowTest, ALetterRisesFromItsModelsPlaceToFullStrengthAndLandsOnItsLaidOutPlace)
{
    Build("{rule} A}{rule} B}");
    ShowWon();
    GUITools::GUITextControl& text = *window->GetLetterText();
    // Until the first letter starts the title waits out of view.
    Frame();
    EXPECT_EQ(text.position[0], 1100.0f);
    for (int frame = 2; frame <= 9; ++frame)
        Frame();
    // 0.32 s on screen: letter 0 is 0.02 s into its run, letter 1 has not started.
    EXPECT_EQ(text.position[0], 100.0f);
    const GUITools::TextRule& first = text.GetRule(0);
    const GUITools::TextRule& second = text.GetRule(1);
    EXPECT_TRUE(first.hasOffset);
    EXPECT_TRUE(first.hasColour);
    const float position = window->GetLetterModels()[0]->animation->position;
    EXPECT_NEAR(position, (0.32f - 0.3f) * 0.65f * 89.0f, 1e-3f);
    EXPECT_NEAR(first.colour.a, position / 80.0f, 1e-5f);
    EXPECT_GT(first.offset[1], 100.0f);
    EXPECT_EQ(second.colour.a, 0.0f);
    EXPECT_FLOAT_EQ(second.offset[1], kDrop);
    Frames(60);
    // Landed: on its place, opaque.
    EXPECT_FLOAT_EQ(first.offset[1], 0.0f);
    EXPECT_EQ(first.colour.a, 1.0f);
    EXPECT_EQ(second.colour.a, 1.0f);
}

TEST_F(LevelCompleteWindowTest, BadTitlesAndModels)
{
    const struct
    {
        const char* what;
        const char* text;
        std::uint32_t frames;
        std::size_t letters;
        /// Seconds after the show at which the window leaves.
        float leaves;
    } cases[] = {
        {"no rule runs: drawn as laid out", "Great day!", 90, 0, 2.8f},
        {"more runs than letters", "{rule} A}{rule} }{rule} }", 90, 3, 2.8f + 0.51f},
        {"a one-frame letter model", "{rule} A}{rule} B}", 1, 2, 2.8f + 0.34f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Build(c.text, c.frames);
        EXPECT_EQ(window->GetLetterModels().size(), c.letters);
        ShowWon();
        int hidden = 0;
        for (int frame = 1; frame <= 100 && hidden == 0; ++frame)
        {
            Frame();
            if (!window->IsShown())
                hidden = frame;
        }
        EXPECT_NEAR(Seconds(hidden), c.leaves, 0.041f);
        GUITools::GUITextControl& text = *window->GetLetterText();
        for (std::size_t i = 0; i < text.GetRuleCount(); ++i)
            EXPECT_EQ(text.GetRule(i).colour.a, 1.0f) << i;
        for (const Nerovane::GUITextItem& run : text.GetRuns())
            EXPECT_EQ(run.colour.a, 1.0f);
        TearDown();
        screens.clear();
        manager.reset();
        audio.reset();
        tools.reset();
        keeper.reset();
        engine.reset();
        resources.clear();
    }
}

} // namespace
