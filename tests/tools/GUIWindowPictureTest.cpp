// Described windows as the engine draws them, compared with reference pictures.
#include "DescribedWindowFixture.h"

#include "render/AnimationControl.h"
#include "render/RenderSystem.h"
#include "support/FrameImage.h"
#include "support/ReferenceImage.h"
#include "tools/GUIControl.h"
#include "gui/GUIWindow.h"

#include <gtest/gtest.h>

namespace
{

class WindowPictures : public TestSupport::DescribedWindows
{
protected:
    WindowPictures()
    {
        Picture("tile", 1, true);
        Picture("green", 2);
        Model("panel", TestSupport::GrowingPanelModel(5));
        Path("path", {400.0f, 200.0f});
    }

    // Called after the window descriptions are written and before Build. The clear colour is set
    // on the render system after Start, and it shows wherever no window covers the picture, so a
    // new colour means new references for both tests.
    void StartDrawing()
    {
        Start();
        Nerovane::RenderSystem::Get()->clearColour = {0.2f, 0.2f, 0.3f, 1.0f};
    }
    TestSupport::RgbImage Drawn() { return TestSupport::LastFrameImage(session, 4); }
};

// The three panels share one template but override different attributes of its root: the middle
// one its shader and height, the right one its uv. The left one keeps the template's values, so an
// override leaking into the template would show up next to it.
TEST_F(WindowPictures, TemplateSharedPanelsHalfwayThroughATimedFade)
{
    Describe("panels.xml", R"(
<window name="panels" size="800 600">
  <window name="left" template="panel" position="60 100"/>
  <window name="middle" template="panel" position="300 150" shader="green" height="2"/>
  <window name="right" template="panel" position="540 200" uv="2 2"/>
</window>)");
    Describe("panel.xml", R"(
<window name="panel" size="200 300" shader="tile" fader="fade">
  <window name="stripe" position="20 20" size="160 40" shader="green" fader="fade"/>
</window>)");
    Describe("faders.xml", R"(<faders><fader name="fade" show_speed="2"/></faders>)");
    StartDrawing();
    const auto screen = Build("panels");
    // One frame runs while the window is still hidden, so the frames counted below all fall after
    // Show.
    Frame(*screen);
    screen->Show(true);
    // 6 frames of 40 ms at two fades a second: 0.48 of the way.
    Frames(*screen, 6);
    EXPECT_TRUE(TestSupport::MatchesReference("tools", "window_panels_fading", Drawn(), 2));
}

TEST_F(WindowPictures, AControlHalfwayAlongItsAnimatorsPathWhileItsBodyPlaysItsShowRange)
{
    Describe("path.xml", R"(
<window name="path" size="800 600">
  <window name="mover" model="panel" shader="tile" position="100 100" size="200 200" animator_model="path"/>
</window>)");
    StartDrawing();
    const auto screen = Build("path");
    Frame(*screen);
    screen->Show(true);
    // Both animations run at 10 key frames a second over four: after 0.2 s both are halfway.
    Frames(*screen, 5);
    const GUITools::GUIControl& mover = *screen->GetControl("path/mover");
    // The path ends 400 to the right, so halfway adds 200 to the described x of 100.
    EXPECT_NEAR(mover.GetWindow()->position[0], 300.0f, 0.01f);
    // The position counts key frames, not seconds: 0.2 s at 10 a second gives 2.
    EXPECT_NEAR(mover.GetBodyAnimation()->position, 2.0f, 0.001f);
    EXPECT_TRUE(TestSupport::MatchesReference("tools", "window_animator_halfway", Drawn(), 2));
}

} // namespace
