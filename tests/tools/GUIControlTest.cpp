// Described controls frame by frame on the fake clock (40 ms frames): show and
// hide transitions, offsets, the two kinds of fader, show and hide actions,
// frame ranges, the animator's path and the custom hit area under the
// scripted mouse.
#include "tools/GUIControl.h"

#include "DescribedWindowFixture.h"

#include "gui/GUIWindow.h"
#include "platform/InputEvent.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "tools/GUIWindowBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using GUITools::GUIControl;
using GUITools::GUIWindowBase;

// Plays described controls one 40 ms frame at a time and checks visibility, fade, animation
// ranges, position and hover against values worked out from the elapsed time. Most tests go
// through Screen(), which writes the descriptions, starts the engine, builds the screen and plays
// one hidden frame; the frame range test does these steps itself because it alters models in
// between. Show() only records the wish, and the screen's next update acts on it, so a Frame()
// stands between a show or hide and its effect. Where a value has to be read in the middle of a
// frame, the test calls the engine's update, the screen's update and the end of the frame
// separately.
class Controls : public TestSupport::DescribedWindows
{
protected:
    Controls()
    {
        Picture("white", 7);
        // Five key frames, numbered 0 to 4, so a full pass covers four steps; at 10 a second that
        // is 0.4 s, or ten frames of 40 ms.
        Model("panel", TestSupport::GrowingPanelModel(5));
        // The path's end offset: an animator that has played it through has moved its control by
        // 100 across and 50 up.
        Path("path", {100.0f, 50.0f});
    }

    /// Starts with `body` as the children of a full-screen window "screen" and `faders` as the fader table,
    /// builds the screen and plays one frame, so that every later frame lasts 40 ms. The screen's top window
    /// holds for 5 s after a hide, so that its children can be watched hiding.
    std::unique_ptr<GUIWindowBase> Screen(const std::string& body, const std::string& faders = "")
    {
        Describe("screen.xml", "<window name=\"screen\" size=\"800 600\" fader=\"hold\">" + body + "</window>");
        Describe("faders.xml", "<faders><fader name=\"hold\" min=\"1\" hide_offset=\"5\"/>" + faders + "</faders>");
        Start();
        auto screen = Build("screen");
        Frame(*screen);
        return screen;
    }

    // Reads the engine window's own visibility, which can differ from what was last asked of the
    // control. The name must exist below "screen", since the result of the lookup is used
    // unchecked.
    static bool Visible(const GUIWindowBase& screen, const std::string& name)
    {
        return screen.GetControl("screen/" + name)->GetWindow()->IsVisible();
    }
};

TEST_F(Controls, WithoutFaderOrAnimationAControlAppearsAndGoesAtTheFirstUpdateAndAShowOffsetDelaysIt)
{
    // "plain" has neither fader nor animation and so nothing to wait for; "late" has to sit out
    // its 0.5 s offset first.
    const auto screen = Screen(R"(<window name="plain" shader="white"/><window name="late" model="panel" fader="late"/>)",
                               R"(<fader name="late" type="model_animation" show_offset="0.5"/>)");
    EXPECT_FALSE(Visible(*screen, "plain"));
    screen->Show(true);
    EXPECT_FALSE(Visible(*screen, "plain")); // nothing changes before the screen's update
    const Nerovane::AnimationControl& body = *screen->GetControl("screen/late")->GetBodyAnimation();
    // Twelve frames of 40 ms end just short of the 0.5 s offset; the thirteenth crosses it.
    for (int frame = 1; frame <= 12; ++frame)
    {
        Frame(*screen);
        EXPECT_TRUE(Visible(*screen, "plain")) << frame;
        EXPECT_FALSE(Visible(*screen, "late")) << frame; // 0.48 s
    }
    // The thirteenth frame is played in its separate steps, so that the checks see the show range
    // just after it was chosen, with the position still at 0.
    engine->Update();
    screen->Update();
    EXPECT_TRUE(Visible(*screen, "late")); // 0.52 s
    EXPECT_EQ(body.currentRange, GUIControl::kShowRange);
    EXPECT_TRUE(body.playing);
    EXPECT_EQ(body.position, 0.0f);
    engine->EndFrame();

    screen->Show(false);
    Frame(*screen);
    // "plain" goes at once, while "late" has a body animation and stays visible to play its hide
    // range.
    EXPECT_FALSE(Visible(*screen, "plain"));
    EXPECT_TRUE(Visible(*screen, "late"));
}

TEST_F(Controls, ATimedFaderEndsItsShowAtMaxAndHidesWhenTheFadeReachesZeroAtMin)
{
    const auto screen = Screen(R"(<window name="faded" shader="white" fader="fade"/>)",
                               R"(<fader name="fade" min="0.2" max="0.8"/>)");
    const Nerovane::GUIWindow& faded = *screen->GetControl("screen/faded")->GetWindow();
    screen->Show(true);
    Frame(*screen);
    // The fade runs linearly from 0 to 1 in one second, 0.04 a frame, and is then mapped onto min
    // to max: 0.2 + 0.6 * 0.04 = 0.224 after the first frame.
    EXPECT_NEAR(faded.GetAlpha(), 0.2f + 0.6f * 0.04f, 0.005f);
    // 31 frames make 1.24 s, past the end of the fade, so the alpha must have stopped at max.
    Frames(*screen, 30);
    EXPECT_NEAR(faded.GetAlpha(), 0.8f, 0.003f);

    screen->Show(false);
    // The hide runs the same second backwards. After frame 24 the fade is 0.04 and the alpha
    // 0.224; the 25th frame brings the fade to 0 and hides the window, although its alpha is still
    // min, 0.2.
    for (int frame = 1; frame <= 24; ++frame)
    {
        Frame(*screen);
        ASSERT_TRUE(faded.IsVisible()) << frame;
        EXPECT_NEAR(faded.GetAlpha(), 0.2f + 0.6f * (1.0f - 0.04f * static_cast<float>(frame)), 0.005f) << frame;
    }
    Frame(*screen);
    EXPECT_FALSE(faded.IsVisible());
    EXPECT_NEAR(faded.GetAlpha(), 0.2f, 0.003f);
    EXPECT_NEAR(screen->GetControl("screen/faded")->GetFadeValue(), 0.2f, 0.0001f);
}

TEST_F(Controls, AModelAnimationFaderFollowsTheAnimationThroughItsRange)
{
    const auto screen = Screen(R"(<window name="faded" model="panel" fader="follow"/>)",
                               R"(<fader name="follow" type="model_animation" min="0" max="1"/>)");
    const GUIControl& faded = *screen->GetControl("screen/faded");
    const Nerovane::AnimationControl& body = *faded.GetBodyAnimation();
    for (const bool show : {true, false})
    {
        screen->Show(show);
        int frames = 0;
        // The body runs at least once, because the range only starts in the screen's update and
        // playing says nothing about it before that. The limit of 20 ends the loop if the
        // animation never stops.
        do
        {
            engine->Update();
            screen->Update();
            // The position counts from the start of the current range, even where the range runs
            // backwards. At position 1 of the hide, which goes from key frame 4 to 0, the share is
            // 0.25 and the fade 0.75.
            const float share = body.position / 4.0f;
            EXPECT_NEAR(faded.GetFadeValue(), show ? share : 1.0f - share, 0.0001f) << show << " " << frames;
            engine->EndFrame();
        } while (++frames < 20 && body.playing);
        // Four key frames at 10 a second.
        EXPECT_GE(frames, 10) << show;
        // 0.4 s is ten frames; the eleventh is allowed for the update that starts the range and
        // leaves the position at 0.
        EXPECT_LE(frames, 11) << show;
    }
    // The loop ends when the animation stops; one more frame gives the control the chance to hide.
    Frame(*screen);
    EXPECT_FALSE(faded.GetWindow()->IsVisible());
}

TEST_F(Controls, HideActionsShowKeepOrLeaveAControlWhileItsWindowHides)
{
    const auto screen =
        Screen(R"(<window name="plain"/><window name="stays" hide_action="show"/><window name="exempt" hide_action="keep"/>)");
    screen->Show(true);
    Frame(*screen);
    screen->Show(false);
    // Five frames are 0.2 s, well inside the 5 s for which the top window holds, so what
    // disappears here does so by its own hide action.
    Frames(*screen, 5);
    EXPECT_FALSE(Visible(*screen, "plain"));
    EXPECT_TRUE(Visible(*screen, "stays"));
    EXPECT_TRUE(Visible(*screen, "exempt"));
    EXPECT_TRUE(screen->GetControl("screen/stays")->IsShown());
    EXPECT_TRUE(screen->IsVisible());
}

TEST_F(Controls, FrameRangesClampToTheModelAndEqualEndsGiveAStaticBody)
{
    struct Case
    {
        const char* name;
        std::string attributes;
        /// 0: static on `first`.
        bool animated;
        // The range expected after clamping. For a static body both ends are the same and name the
        // key frame it rests on.
        std::uint32_t first;
        std::uint32_t last;
    };
    // Too large a value is cut to the last key frame, so a start of 9 gives 4 to 4, which is
    // static. An end before the start is raised to it: 3 and 1 give 3 to 3. A value below -1 is
    // not clamped: -5 to 3 gives a static body on 0, not the range 0 to 3.
    const Case cases[] = {
        {"whole", "", true, 0, 4},
        {"inner", "model_start_frame=\"1\" model_end_frame=\"3\"", true, 1, 3},
        {"start_beyond", "model_start_frame=\"9\"", false, 4, 4},
        {"end_before_start", "model_start_frame=\"3\" model_end_frame=\"1\"", false, 3, 3},
        {"end_beyond", "model_start_frame=\"2\" model_end_frame=\"70\"", true, 2, 4},
        {"equal", "model_start_frame=\"2\" model_end_frame=\"2\"", false, 2, 2},
        {"below_minus_one", "model_start_frame=\"-5\" model_end_frame=\"3\"", false, 0, 0},
        {"end_below_minus_one", "model_end_frame=\"-2\"", false, 0, 0},
        {"no_frames", "model=\"empty\"", false, 0, 0},
        {"never_advances", "model=\"frozen\"", false, 0, 0},
    };
    std::string body;
    // The two cases that bring their own model must not get "panel" as well, since XML forbids a
    // repeated attribute. The test for "model=" does not match "model_start_frame=".
    for (const Case& c : cases)
        body += std::string("<window name=\"") + c.name + "\" " +
                (c.attributes.starts_with("model=") ? c.attributes : "model=\"panel\" " + c.attributes) + "/>";
    Describe("screen.xml", "<window name=\"screen\" fader=\"hold\">" + body + "</window>");
    Describe("faders.xml", "<faders><fader name=\"hold\" min=\"1\" hide_offset=\"5\"/></faders>");
    // Separate copies under their own names, so that the changes below leave "panel" as it is for
    // the other cases.
    Model("empty", TestSupport::GrowingPanelModel(5));
    Model("frozen", TestSupport::GrowingPanelModel(5));
    Start();
    // Changed between Start() and Build(): the models have to be loaded by then, and the controls
    // choose between an animated and a static body while they are being set up.
    keeper->GetModel("ui/empty")->animation->frameCount = 0;
    keeper->GetModel("ui/frozen")->animation->speed = 0.0f;
    const auto screen = Build("screen");
    Frame(*screen);
    screen->Show(true);
    // 0.6 s is longer than the longest show, 0.4 s, so every show range has ended before the hide
    // begins. The single frame after the hide then tells the static bodies, already gone, from the
    // animated ones.
    Frames(*screen, 15);
    screen->Show(false);
    Frame(*screen);
    for (const Case& c : cases)
    {
        const GUIControl& control = *screen->GetControl(std::string("screen/") + c.name);
        // Taken from the window's quad, because GetBodyAnimation() returns null for a static body
        // even though its model still has an animation.
        Nerovane::AnimationControl* animation = control.GetWindow()->GetQuad()->GetAnimation();
        ASSERT_NE(animation, nullptr);
        EXPECT_FALSE(animation->repeat) << c.name;
        if (!c.animated)
        {
            EXPECT_EQ(control.GetBodyAnimation(), nullptr) << c.name;
            // With no range chosen, the position is a key frame of the whole model, so it can be
            // compared with the expected frame directly.
            EXPECT_EQ(animation->currentRange, -1) << c.name;
            EXPECT_EQ(animation->position, static_cast<float>(c.first)) << c.name;
            EXPECT_FALSE(control.GetWindow()->IsVisible()) << c.name << ": a static body hides at once";
            continue;
        }
        EXPECT_EQ(control.GetBodyAnimation(), animation) << c.name;
        EXPECT_EQ(animation->ranges.at(GUIControl::kShowRange).first, c.first) << c.name;
        EXPECT_EQ(animation->ranges.at(GUIControl::kShowRange).last, c.last) << c.name;
        // The hide range is the show range with its ends swapped: "inner" shows 1 to 3 and hides 3
        // to 1.
        EXPECT_EQ(animation->ranges.at(GUIControl::kHideRange).first, c.last) << c.name;
        EXPECT_EQ(animation->ranges.at(GUIControl::kHideRange).last, c.first) << c.name;
        EXPECT_EQ(animation->currentRange, GUIControl::kHideRange) << c.name;
        EXPECT_TRUE(control.GetWindow()->IsVisible()) << c.name << ": the hide plays first";
    }
}

TEST_F(Controls, TheAnimatorCarriesTheControlByItsBoxCentre)
{
    const auto screen = Screen(R"(<window name="carried" position="200 100" animator_model="path"/>
                                  <window name="short" position="200 100" animator_model="path"
                                          animator_model_end_frame="2"/>)");
    const GUIControl& carried = *screen->GetControl("screen/carried");
    const Nerovane::GUIWindow& window = *carried.GetWindow();
    ASSERT_NE(carried.GetAnimatorModel(), nullptr);
    const std::int32_t models = ModelCount();
    // Each update advances the animator by one frame time: 0.4 of the four key frames to the end.
    screen->Show(true);
    Frame(*screen);
    // One frame is 0.4 of a key frame, a tenth of the path: 200 + 10 = 210 across and 100 + 5 =
    // 105 up.
    EXPECT_NEAR(window.position[0], 200.0f + 100.0f * 0.4f / 4.0f, 0.01f);
    EXPECT_NEAR(window.position[1], 100.0f + 50.0f * 0.4f / 4.0f, 0.01f);
    // Five updates make 5 * 0.4 = 2 key frames, half of the path. The ten after them would lead to
    // 6, past the end, so the control must rest at 4.
    Frames(*screen, 4);
    EXPECT_NEAR(window.position[0], 250.0f, 0.01f);
    EXPECT_NEAR(window.position[1], 125.0f, 0.01f);
    Frames(*screen, 10);
    EXPECT_NEAR(window.position[0], 300.0f, 0.01f);
    EXPECT_NEAR(window.position[1], 150.0f, 0.01f);
    // Its animator ends at key frame 2, so it stops halfway while "carried" goes on to the end.
    const Nerovane::GUIWindow& shortWindow = *screen->GetControl("screen/short")->GetWindow();
    EXPECT_NEAR(shortWindow.position[0], 250.0f, 0.01f);
    EXPECT_NEAR(shortWindow.position[1], 125.0f, 0.01f);
    // Never registered: the model service neither draws nor advances it.
    EXPECT_EQ(ModelCount(), models);

    // The hide plays the path back; the control goes once the animator has stopped.
    screen->Show(false);
    int frames = 0;
    while (window.IsVisible() && frames < 20)
    {
        // Checked before each frame, while the window is still visible: the way back must not
        // overshoot the described position.
        EXPECT_GE(window.position[0], 200.0f - 0.01f);
        Frame(*screen);
        ++frames;
    }
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 12);
    EXPECT_NEAR(window.position[0], 200.0f, 0.01f);
    EXPECT_NEAR(window.position[1], 100.0f, 0.01f);
}

TEST_F(Controls, TheCustomHitAreaFollowsTheSelectionAttributes)
{
    // The selection position counts from the window's corner: 100 + 150 = 250, so the area spans
    // 250 to 270 both ways. "whole" has no selection attributes and reacts over its full box, 400
    // to 500 across.
    const auto screen = Screen(R"(<window name="custom" position="100 100" size="200 200" shader="white"
                                          selection_position="150 150" selection_size="20 20"/>
                                  <window name="whole" position="400 100" size="100 100" shader="white"/>)");
    screen->Show(true);
    Frame(*screen);
    struct Point
    {
        int x;
        int y;
        bool custom;
        bool whole;
    };
    // GUI units from the bottom left; the mouse counts pixels from the top.
    const Point points[] = {{260, 260, true, false}, {120, 120, false, false}, {450, 150, false, true},
                            {275, 260, false, false}};
    for (const Point& point : points)
    {
        session.Backend().Schedule(session.Backend().Frame(),
                                   Platform::InputEvent::MouseTo(point.x, 599 - point.y));
        Frames(*screen, 2);
        EXPECT_EQ(screen->GetControl("screen/custom")->GetWindow()->hover, point.custom) << point.x << ", " << point.y;
        EXPECT_EQ(screen->GetControl("screen/whole")->GetWindow()->hover, point.whole) << point.x << ", " << point.y;
    }
}

} // namespace
