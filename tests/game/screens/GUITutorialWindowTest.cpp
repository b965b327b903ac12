// The hint overlay in process over a small description: what each step shows and where, the arrow's rotated
// placement, the right-button icon by step and flags, the hint sound once per hint, what hiding leaves
// behind, and the fatal end of a step outside the table.
#include "MenuWindowFixture.h"

#include "core/Error.h"
#include "formats/ParticleSystemWriter.h"
#include "framework/Tutorial.h"
#include "game/screens/GUIParticlesEffect.h"
#include "game/screens/GUITutorialWindow.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUIManager.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "platform/InputEvent.h"
#include "render/ParticleSystem.h"
#include "support/CapturedLog.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using Pastrino::GUITutorialWindow;

// The positions written here differ from the places the tests expect, so a control found where a
// case says it should be was moved there by the window. The arrow, for instance, starts at (380,
// 300) and step 2 expects it at (457, 368). The two small mouse icons even start on the same
// rectangle.
constexpr const char* kDescription = R"(
<window name="window_tutorial" size="800 600">
  <window name="arrow" position="380 300" size="48 48" model="arrow" fader="fade"/>
  <window name="window" position="250 420" size="300 120" shader="white" fader="fade">
    <text_label name="text" position="20 16" size="210 88"/>
    <window name="mouse" position="238 28" size="48 64" shader="white"/>
  </window>
  <window name="mouse_left_small" position="560 420" size="30 40" shader="white"/>
  <window name="mouse_right_small" position="560 420" size="30 40" shader="white"/>
</window>)";

// The tail that steps 1, 9, 10 and 22 add to their own text. The tests compare the whole joined
// key, not the words it would put on screen.
const std::string kHitMouse =
    "+tutorial/hit_mouse_button_begin+common/hit_mouse_button+tutorial/hit_mouse_button_end";

class TutorialWindowTest : public TestSupport::MenuWindows
{
protected:
    void SetUp() override
    {
        // Data files and the resource list are prepared before StartMenus(). The objects under
        // test come after it, each built on the one before: the profiles, the tutorial, then the
        // window.
        Describe("tutorial.xml", kDescription);
        // The arrow: a unit square on two key frames, looping.
        Model("arrow",
              TestSupport::KeyFramedRectangle(2,
                                              [](std::uint32_t) {
                                                  // Both key frames hold the same corners, so the
                                                  // bounds measured in the arrow test do not depend on
                                                  // where the loop stands.
                                                  return TestSupport::Corners{0.0f, 0.0f, 1.0f, 1.0f};
                                              }));
        Path("tutorial_hint_0", {10.0f, 0.0f});
        Formats::ParticleSystemRecord sparks;
        sparks.particleCount = 16;
        sparks.emissionRate = {20, 20, 20, 20, 20, 20};
        TestSupport::WriteParticles(temp.Path() / "data" / "ui", "particles/tutorial_hint", sparks);
        resources += "<particles name=\"tutorial_hint\" file_name=\"particles\\tutorial_hint.nps\"/>";
        // 2205 samples at 22050 a second make a chime of a tenth of a second.
        const std::vector<std::int16_t> chime(2205, 6000);
        TestSupport::WriteBytes(temp.Path() / "data", "audio/menu/tutorial.wav",
                                Formats::WriteWav(Formats::PcmWav16(chime, 1, 22050)));
        StartMenus();
        // Step() takes the last entry of the audio's sound list for the hint sound, so a sound
        // loaded after this one would break its count.
        audio->LoadSound(GUITutorialWindow::kHintSound,
                         GameFramework::GameAudio::MakeSoundPath("tutorial", "menu"), false, 1, true);
        profiles = std::make_unique<Pastrino::ProfileManager>(temp.DrivePath() + "\\saves", nullptr);
        tutorial = std::make_unique<GameFramework::Tutorial>(*profiles);
        window =
            std::make_unique<GUITutorialWindow>(*tutorial, audio.get(), keeper.get(), tools.get(), nullptr);
    }
    void TearDown() override
    {
        // The window goes while the tutorial, audio and tools it was built on still exist. The
        // modal list belongs to the shared GUI manager, so the null entry one test pushes is
        // dropped here even when that test stops halfway.
        window.reset();
        Nerovane::GUIManager::Get()->modal.clear();
    }

    void Step()
    {
        // One whole frame. The window updates after the engine, so it sees this frame's input, and
        // the sound is read only after the audio's own update.
        session.RunMessages();
        engine->Update();
        window->Update();
        audio->Update();
        engine->EndFrame();
        const float start = audio->GetSounds().back()->lastStart;
        // A changed start time counts as one more start. A sound that merely keeps playing keeps
        // its time and adds nothing, so fifteen frames of one hint still count as 1.
        hintSounds += start != lastHintStart;
        lastHintStart = start;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }
    /// The hint of `step` asked for, then frames until it has faded in.
    void ShowStep(std::uint32_t step, std::uint32_t flags = 0)
    {
        // The zero delay lets the hint appear without a wait, and the flags are always written so
        // that none is left over from an earlier step. The assertion at the end leaves only this
        // helper, not the test that called it.
        tutorial->step = step;
        tutorial->stepFlags = flags;
        tutorial->hintDelay = 0.0f;
        tutorial->hintPending = true;
        Steps(15);
        ASSERT_TRUE(window->shown);
    }
    void EndHint()
    {
        // Only the request is withdrawn; the window has to notice that by itself and fade out
        // during the frames that follow.
        tutorial->hintPending = false;
        Steps(15);
    }

    GUITools::GUIWindowControl& Control(const std::string& part) const
    {
        // Parts are named relative to the root, so the icon inside the text window is
        // "window/mouse". The result is dereferenced unchecked: the part must exist in
        // kDescription.
        return *window->GetWindowControl("window_tutorial/" + part);
    }
    bool OnScreen(const std::string& part) const
    {
        // Both halves are needed: one is the state of the control, the other that of the engine
        // window it drives, which can stay visible while it fades.
        return window->IsControlEnabled("window_tutorial/" + part) && Control(part).GetWindow()->IsVisible();
    }

    // Declared in order of dependence, so that destruction in reverse takes the window before the
    // tutorial and the tutorial before the profiles.
    std::unique_ptr<Pastrino::ProfileManager> profiles;
    std::unique_ptr<GameFramework::Tutorial> tutorial;
    std::unique_ptr<GUITutorialWindow> window;
    int hintSounds = 0;

private:
    // Starts at the value of a sound never played, so the frames before the first hint add nothing
    // to hintSounds.
    float lastHintStart = GameFramework::SoundInstance::kNeverStarted;
};

TEST_F(TutorialWindowTest, EachStepShowsItsTextWindowArrowAndIcons)
{
    // Where arrow is false, the arrow and left icon places stay empty and are not compared. The
    // angle is compared exactly and is not reduced to one turn: step 20 keeps 8.8, although a full
    // turn is about 6.28.
    const struct
    {
        std::uint32_t step;
        std::string text;
        std::array<float, 2> textWindow;
        bool arrow;
        std::array<float, 2> arrowAt;
        std::array<float, 2> leftIcon;
        float angle;
        bool mouse;
    } cases[] = {
        {1, "tutorial/introduction" + kHitMouse, {200, 210}, false, {}, {}, 0.0f, false},
        {2, "tutorial/cracker_0", {431, 326}, true, {457, 368}, {335, 201}, 3.65f, false},
        {6, "tutorial/deliver_right_click", {418, 323}, false, {}, {}, 0.0f, true},
        {8, "tutorial/dustbin", {40, 283}, true, {335, 221}, {514, 147}, 5.8f, false},
        {9, "tutorial/serve_customers" + kHitMouse, {200, 210}, false, {}, {}, 0.0f, false},
        {10, "tutorial/coffee" + kHitMouse, {200, 210}, false, {}, {}, 0.0f, false},
        {20, "tutorial/coffee_put", {440, 175}, true, {664, 427}, {448, 405}, 8.8f, false},
        {22, "tutorial/coffee_finish" + kHitMouse, {200, 210}, false, {}, {}, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        ShowStep(c.step);
        EXPECT_EQ(window->GetTextControl("window_tutorial/window/text")->GetKey(), c.text);
        EXPECT_EQ(Control("window").position, c.textWindow);
        EXPECT_TRUE(OnScreen("window"));
        // The sparkles move with the text window: in step 8 both must be at (40, 283).
        EXPECT_EQ(window->GetHintEffect().position, c.textWindow);
        EXPECT_EQ(OnScreen("arrow"), c.arrow);
        // The left icon has no column of its own, because it comes and goes with the arrow.
        EXPECT_EQ(OnScreen("mouse_left_small"), c.arrow);
        EXPECT_EQ(OnScreen("window/mouse"), c.mouse);
        // The cases pass no flags and leave out steps 18 and 21, so nothing here calls for the
        // right-button icon.
        EXPECT_FALSE(OnScreen("mouse_right_small"));
        EXPECT_EQ(window->GetArrowAngle(), c.angle);
        if (c.arrow)
        {
            EXPECT_EQ(Control("arrow").position, c.arrowAt);
            EXPECT_EQ(Control("mouse_left_small").position, c.leftIcon);
        }
        // Ending the hint inside the loop makes each case start from a hidden overlay instead of
        // inheriting the last one's controls.
        EndHint();
        EXPECT_FALSE(window->GetOwnWindow()->IsVisible());
    }
}

TEST_F(TutorialWindowTest, TheArrowIsTurnedAboutItsCentreOverTheControlsRectangle)
{
    ShowStep(2);
    const Nerovane::GUIWindow& arrow = *Control("arrow").GetWindow();
    EXPECT_FALSE(arrow.quadFollowsWindow);
    const Nerovane::GUIBounds box = arrow.GetQuad()->GetBounds();
    // The 48-unit square at (457, 368) turned by 3.65 about its centre (481, 392).
    const float half = 24.0f * (std::fabs(std::cos(3.65f)) + std::fabs(std::sin(3.65f)));
    // Turning about a corner would give a box of the same size, so only the centre shows which
    // point the arrow was turned about: 457 + 24 = 481 and 368 + 24 = 392.
    EXPECT_NEAR((box.minX + box.maxX) * 0.5f, 481.0f, 0.01f);
    EXPECT_NEAR((box.minY + box.maxY) * 0.5f, 392.0f, 0.01f);
    // The box of a turned square is its side times the sum of |cos| and |sin|: 48 x 1.360 is about
    // 65.3. An arrow left unturned would measure 48.
    EXPECT_NEAR(box.maxX - box.minX, 2.0f * half, 0.01f);
    EXPECT_NEAR(box.maxY - box.minY, 2.0f * half, 0.01f);
    EXPECT_GT(window->GetTimer(), 0.5f);
}

TEST_F(TutorialWindowTest, TheRightButtonIconFollowsTheCursorInStep18AndStaysPutInStep21)
{
    const auto cursor = []
    {
        // The expected place is taken from the GUI manager's cursor, not from the numbers sent,
        // because the event and the GUI may measure the height from different edges.
        const float* at = Nerovane::GUIManager::Get()->GetInputCursor().position;
        return std::array<float, 2>{at[0], at[1]};
    };
    const auto moveTo = [&](int x, int y)
    {
        session.Backend().Schedule(session.Backend().Frame(), Platform::InputEvent::MouseTo(x, y));
        Steps(2);
    };
    ShowStep(18);
    EXPECT_TRUE(OnScreen("mouse_right_small"));
    EXPECT_TRUE(OnScreen("window/mouse"));
    // Two places, since an icon fixed at one spot could match a single one. A cursor read as (300,
    // 399) puts the icon at (292, 360).
    for (const auto& [x, y] : {std::pair{300, 200}, std::pair{520, 90}})
    {
        moveTo(x, y);
        const std::array<float, 2> at = cursor();
        EXPECT_EQ(Control("mouse_right_small").position, (std::array<float, 2>{at[0] - 8.0f, at[1] - 39.0f}));
    }
    EndHint();

    ShowStep(21);
    // An icon that still followed the cursor would end up near x = 92, far from the expected 508.
    moveTo(100, 100);
    EXPECT_TRUE(OnScreen("mouse_right_small"));
    EXPECT_EQ(Control("mouse_right_small").position, (std::array<float, 2>{508.0f, 405.0f}));
}

TEST_F(TutorialWindowTest, TheStepFlagsShowTheRightIconAndHideTheArrowThroughTheirActions)
{
    ShowStep(13, GUITutorialWindow::kRightIconFlag);
    EXPECT_TRUE(OnScreen("arrow"));
    EXPECT_TRUE(Control("mouse_right_small").IsShown());
    EXPECT_TRUE(OnScreen("mouse_right_small"));

    // The flags change while the same hint is up. Replacing the value also clears the right icon's
    // flag, so one assignment must hide that icon as well as the arrow and its left icon.
    tutorial->stepFlags = GUITutorialWindow::kHideArrowFlag;
    Steps(15);
    EXPECT_FALSE(Control("mouse_right_small").IsShown());
    EXPECT_FALSE(Control("arrow").IsShown());
    EXPECT_FALSE(Control("mouse_left_small").IsShown());
    EXPECT_FALSE(Control("arrow").GetWindow()->IsVisible());
    EXPECT_TRUE(OnScreen("window"));

    // A hint that ends with its arrow hidden leaves the arrow and its icon off for the next one.
    EndHint();
    EXPECT_FALSE(window->IsControlEnabled("window_tutorial/arrow"));
    EXPECT_FALSE(window->IsControlEnabled("window_tutorial/mouse_left_small"));
}

TEST_F(TutorialWindowTest, OneHintSoundPerHintAndHidingFreesTheScreenAndStopsTheSparkles)
{
    ShowStep(2);
    EXPECT_EQ(hintSounds, 1);
    // The reference is kept across both hints, so the later checks show the same particle system
    // being stopped and started again.
    const auto& systems = window->GetHintEffect().GetParticleSystems();
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_TRUE(systems[0]->playing);
    Nerovane::GUIManager::Get()->modal.push_back(nullptr);
    EndHint();
    EXPECT_TRUE(Nerovane::GUIManager::Get()->modal.empty());
    EXPECT_FALSE(systems[0]->playing);
    EXPECT_FALSE(window->shown);

    ShowStep(3);
    EXPECT_EQ(hintSounds, 2);
    EXPECT_TRUE(systems[0]->playing);
}

TEST_F(TutorialWindowTest, AStepOutsideTheTableIsFatal)
{
    // The values on either side of the range: steps 1 and 22 are shown in the cases above.
    for (const std::uint32_t step : {0u, 23u})
    {
        const TestSupport::CapturedLog log;
        tutorial->step = step;
        tutorial->hintDelay = 0.0f;
        tutorial->hintPending = true;
        const std::string message = "Unknown tutorial (" + std::to_string(step) + ")";
        try
        {
            // Called directly instead of through Step(), so the error is caught before any other
            // part of the frame runs.
            window->Update();
            ADD_FAILURE() << "step " << step << " showed";
        }
        catch (const Nerovane::FatalError& error)
        {
            EXPECT_EQ(error.message, message);
        }
        EXPECT_TRUE(log.Contains(message)) << log.Text();
        // The error cuts the showing short, so the flag is cleared by hand to let the next step
        // start as a new hint.
        window->shown = false;
    }
}

} // namespace
