// Described buttons and check boxes under the scripted mouse: the one-frame
// clicked flag and the checked state read through the controls, the body's
// show frames against the state frames of the engine button, and the GUI
// manager's stores after a screen is gone.
#include "tools/GUIButtonControl.h"

#include "DescribedWindowFixture.h"

#include "gui/GUICheckBox.h"
#include "gui/GUIManager.h"
#include "platform/InputEvent.h"
#include "render/AnimationControl.h"
#include "tools/GUIWindowBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using GUITools::GUIWindowBase;

class Buttons : public TestSupport::DescribedWindows
{
protected:
    Buttons()
    {
        Picture("white", 7);
        Model("panel", TestSupport::GrowingPanelModel(5));
        // Eight state cells in one picture, as a skin gives a button or a check box.
        TestSupport::WriteBytes(temp.Path() / "data", "ui/textures/cells.png", TestSupport::PicturePng(16, 3));
        resources += R"(<shader name="cells" diffuse_file_name="textures\cells.png" opacity_file_name="32bit"
                                animation_type="net" net_size="4 2" frame_count="8"/>)";
    }

    std::unique_ptr<GUIWindowBase> Screen(const std::string& body)
    {
        Describe("screen.xml", "<window name=\"screen\" size=\"800 600\">" + body + "</window>");
        Start();
        auto screen = Build("screen");
        Frame(*screen);
        screen->Show(true);
        Frame(*screen);
        return screen;
    }

    /// GUI units from the bottom left; the mouse counts pixels from the top.
    void MouseTo(int x, int y) { Schedule(Platform::InputEvent::MouseTo(x, 599 - y)); }
    void MouseButton(bool down) { Schedule(Platform::InputEvent::Button(down, 0)); }
    void Schedule(const Platform::InputEvent& event)
    {
        session.Backend().Schedule(session.Backend().Frame(), event);
    }
};

TEST_F(Buttons, ClicksAndCheckedStatesReachTheScreenThroughTheControls)
{
    const auto screen = Screen(R"(<button name="ok" position="100 100" size="100 40" shader="white"/>
                                  <check_box name="sound" position="300 100" size="40 40" shader="cells"/>)");
    const Nerovane::GUIButton& ok = *screen->GetButtonControl("screen/ok")->GetButton();
    const Nerovane::GUICheckBox& sound = *screen->GetCheckBoxControl("screen/sound")->GetCheckBox();
    EXPECT_EQ(screen->GetButtonControl("screen/ok")->GetWindow(), &ok);

    MouseTo(150, 120);
    Frame(*screen);
    EXPECT_EQ(ok.GetState(), Nerovane::kButtonHover);
    MouseButton(true);
    Frame(*screen);
    EXPECT_EQ(ok.GetState(), Nerovane::kButtonPressed);
    EXPECT_FALSE(ok.IsClicked());
    MouseButton(false);
    Frame(*screen);
    EXPECT_TRUE(ok.IsClicked());
    Frame(*screen);
    EXPECT_FALSE(ok.IsClicked()); // one frame only

    std::vector<bool> states;
    MouseTo(320, 120);
    Frame(*screen);
    for (int click = 0; click < 2; ++click)
    {
        MouseButton(true);
        Frame(*screen);
        MouseButton(false);
        Frame(*screen);
        states.push_back(sound.checked);
    }
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_FALSE(ok.IsClicked());
}

TEST_F(Buttons, ABodyPlaysItsShowFramesOnlyWhenTheMaterialCarriesTheStateFrames)
{
    // The engine button writes its state frame into an animated material, else into the body's animation.
    const auto screen = Screen(R"(
        <button name="atlas" model="panel" shader="cells" model_start_frame="1" model_end_frame="4"/>
        <check_box name="atlas_box" model="panel" shader="cells" model_start_frame="1" model_end_frame="4"/>
        <button name="still" model="panel" shader="white" model_start_frame="1" model_end_frame="4"/>)");
    Frames(*screen, 15);
    for (const char* name : {"screen/atlas", "screen/atlas_box"})
    {
        const Nerovane::AnimationControl* body = screen->GetControl(name)->GetBodyAnimation();
        ASSERT_NE(body, nullptr) << name;
        EXPECT_EQ(body->frame, 4u) << name;
    }
    const Nerovane::AnimationControl& still = *screen->GetControl("screen/still")->GetWindow()->GetQuad()->GetAnimation();
    // Held where the normal state's frame, position 0, puts it on the show range: its first frame.
    EXPECT_EQ(still.frame, 1u);
}

TEST_F(Buttons, ADeletedScreenLeavesNoneOfItsObjectsInTheStores)
{
    Describe("screen.xml", R"(<window name="screen"><button name="a"/><check_box name="b"/>
                              <window name="w"><button name="c"/></window></window>)");
    Start();
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    const std::int32_t windows = gui.GetWindows().GetCount();
    const std::int32_t buttons = gui.GetButtons().GetCount();
    const std::int32_t checkBoxes = gui.GetCheckBoxes().GetCount();
    {
        const auto screen = Build("screen");
        EXPECT_EQ(gui.GetButtons().GetCount(), buttons + 2);
        EXPECT_EQ(gui.GetCheckBoxes().GetCount(), checkBoxes + 1);
        EXPECT_EQ(screen->GetButtonControl("screen/b"), nullptr); // a check box is no button control
    }
    EXPECT_EQ(gui.GetWindows().GetCount(), windows);
    EXPECT_EQ(gui.GetButtons().GetCount(), buttons);
    EXPECT_EQ(gui.GetCheckBoxes().GetCount(), checkBoxes);
}

} // namespace
