/*
 * Scripts a mouse over buttons and a check box and checks state, displayed frame, click and sounds
 * after each frame. Frame moves the pointer, runs the controls and the GUI, and returns the names
 * of the sounds queued in that frame. A button's state is 0 when idle, 1 under the pointer, 2 when
 * pressed and 3 when disabled, and the same number picks the picture shown. The steps of a script
 * depend on one another, because a click needs a press and a release that both happen over the
 * control.
 */
#include "GUIControlsFixture.h"

#include "render/ShaderDescriptor.h"

#include <string>
#include <vector>

namespace
{

using Nerovane::GUIButton;
using Nerovane::GUICheckBox;
using Strings = std::vector<std::string>;

const std::string kSelect = "gui_default_button_select";
const std::string kClick = "gui_default_button_click";

class Buttons : public GUITesting::GUIControlsFixture
{
protected:
    /// A shown button over (100, 100)-(200, 150) with a unit-square quad.
    GUIButton& MakeButton()
    {
        return *gui->CreateButton(0x3, {100.0f, 100.0f}, {100.0f, 50.0f}, nullptr, &material, nullptr);
    }

    Nerovane::ShaderDescriptor material;
};

TEST_F(Buttons, AScriptedMouseDrivesTheButtonThroughItsStates)
{
    // Created under the pointer: no select sound for it.
    Frame(150.0f, 120.0f, false);
    GUIButton& button = MakeButton();
    struct Step
    {
        const char* what;
        float x, y;
        bool down;
        int state;
        bool clicked;
        Strings sounds;
    };
    // The button remembers where a press began. Dragged off and back it returns to state 2 without
    // a new sound, and a release over it counts as a click. A press begun outside gives only state
    // 1 on entry, and its release is no click.
    const Step script[] = {
        {"created under the pointer", 150, 120, false, 1, false, {}},
        {"leaves", 50, 50, false, 0, false, {}},
        {"enters", 150, 120, false, 1, false, {kSelect}},
        {"presses", 150, 120, true, 2, false, {kClick}},
        {"holds outside", 50, 50, true, 0, false, {}},
        {"holds over it again", 160, 130, true, 2, false, {}},
        {"releases over it", 160, 130, false, 1, true, {}},
        {"clicked lasts one frame", 160, 130, false, 1, false, {}},
        {"presses again", 160, 130, true, 2, false, {kClick}},
        {"releases outside", 20, 20, false, 0, false, {}},
        {"presses outside", 20, 20, true, 0, false, {}},
        {"enters while held", 150, 120, true, 1, false, {kSelect}},
        {"releases over it", 150, 120, false, 1, false, {}},
    };
    for (const Step& step : script)
    {
        // Frame must come first, since the checks below read what it has just updated.
        EXPECT_EQ(Frame(step.x, step.y, step.down), step.sounds) << step.what;
        EXPECT_EQ(button.GetState(), step.state) << step.what;
        EXPECT_EQ(button.GetFrame(), step.state) << step.what;
        EXPECT_EQ(button.IsClicked(), step.clicked) << step.what;
    }
}

TEST_F(Buttons, AButtonHiddenOrDisabledWhileHeldReportsNoClick)
{
    // The button goes out of use between press and release. The release then happens while it
    // cannot react, and bringing it back must not turn the old press into a click.
    for (const bool hide : {true, false})
    {
        GUIButton& button = MakeButton();
        Frame(150.0f, 120.0f, false);
        Frame(150.0f, 120.0f, true);
        ASSERT_TRUE(button.IsHeld());
        if (hide)
            button.SetVisible(false);
        else
            button.SetEnabled(false);
        EXPECT_EQ(Frame(150.0f, 120.0f, false), Strings{});
        EXPECT_FALSE(button.IsClicked());
        // A hidden button keeps the state it had, here 2, while a disabled one reports 3 at once.
        EXPECT_EQ(button.GetState(), hide ? 2 : 3);
        if (hide)
            button.SetVisible(true);
        else
            button.SetEnabled(true);
        // Coming back resets the state to 0 before a frame runs. The next frame finds the pointer
        // over the button and plays no select sound, as for a button created there.
        EXPECT_EQ(button.GetState(), 0);
        EXPECT_EQ(Frame(150.0f, 120.0f, false), Strings{});
        EXPECT_FALSE(button.IsClicked()) << (hide ? "hidden" : "disabled");
        EXPECT_EQ(button.GetState(), 1);
        // Remove only takes the button out of the list, so it is deleted here. Otherwise it would
        // still lie under the pointer in the second pass.
        gui->GetButtons().Remove(&button);
        delete &button;
    }
}

TEST_F(Buttons, ADisabledButtonIgnoresInputAndPlaysNothing)
{
    GUIButton& button = MakeButton();
    button.SetEnabled(false);
    for (const bool down : {false, true, false})
    {
        EXPECT_EQ(Frame(150.0f, 120.0f, down), Strings{});
        // Called directly as well, to show that the button itself refuses the input, whatever the
        // manager does.
        EXPECT_FALSE(button.HandleInput({150.0f, 120.0f}, down, down));
        EXPECT_EQ(button.GetState(), 3);
        EXPECT_FALSE(button.IsClicked());
    }
}

TEST_F(Buttons, TheStateSelectsTheFrameOfTheMaterialStageOrTheModelAnimation)
{
    GUIButton& staged = MakeButton();
    GUIButton& animated = MakeButton();
    GUIButton& still = MakeButton();
    // Several stage frames make the state choose the material's stage. With one stage frame the
    // model's animation is used, and with no more than one of either nothing is set, so the
    // positions stay at -1.
    Memory(staged.GetQuad()).stageFrames = 4;
    Memory(animated.GetQuad()).stageFrames = 1;
    Memory(animated.GetQuad()).animationFrames = 4;
    Memory(still.GetQuad()).animationFrames = 1;
    Frame(150.0f, 120.0f, false);
    Frame(10.0f, 10.0f, false);
    // Entering and pressing fall in the same frame, which leads straight to state 2.
    Frame(150.0f, 120.0f, true);
    EXPECT_EQ(Memory(staged.GetQuad()).stagePosition, 2.0f);
    EXPECT_EQ(Memory(animated.GetQuad()).stagePosition, -1.0f);
    EXPECT_EQ(Memory(animated.GetQuad()).animationPosition, 2.0f);
    EXPECT_EQ(Memory(still.GetQuad()).stagePosition, -1.0f);
    EXPECT_EQ(Memory(still.GetQuad()).animationPosition, -1.0f);
    staged.SetEnabled(false);
    // The new state reaches the quad only when a frame runs.
    Frame(150.0f, 120.0f, false);
    EXPECT_EQ(Memory(staged.GetQuad()).stagePosition, 3.0f);
    // The quad covers the button's rectangle.
    const Nerovane::Matrix4& world = staged.GetQuad()->GetWorld();
    // The quad is a unit square, so the matrix moves it by the position and scales it by the size,
    // 100 by 50.
    EXPECT_EQ(world.At(0, 3), 100.0f);
    EXPECT_EQ(world.At(1, 3), 100.0f);
    EXPECT_EQ(world.At(0, 0), 100.0f);
    EXPECT_EQ(world.At(1, 1), 50.0f);
}

TEST_F(Buttons, ACheckBoxTogglesOnEveryClickAndShowsItsFrames)
{
    GUICheckBox& box = *gui->CreateCheckBox({100.0f, 100.0f}, {20.0f, 20.0f}, nullptr, &material, nullptr);
    Memory(box.GetQuad()).stageFrames = 8;
    EXPECT_FALSE(box.IsVisible());
    EXPECT_EQ(box.GetFlags(), 0x2);
    // A check box starts hidden and would ignore the script.
    box.SetVisible(true);
    struct Step
    {
        float x;
        bool down;
        bool checked;
        int frame;
        Strings sounds;
    };
    // Frames 0 to 2 are idle, selected and pressed while unchecked, and 3 to 5 the same while
    // checked. The mark changes on release: pressed at 2, then 3 + 1 = 4 once checked.
    const Step script[] = {
        {50, false, false, 0, {}},
        {110, false, false, 1, {"gui_default_check_box_select"}},
        {110, true, false, 2, {"gui_default_check_box_click"}},
        {110, false, true, 4, {}},
        {50, false, true, 3, {}},
        {110, true, true, 5, {"gui_default_check_box_click"}},
        {110, false, false, 1, {}},
    };
    for (const Step& step : script)
    {
        EXPECT_EQ(Frame(step.x, 110.0f, step.down), step.sounds) << step.x << " " << step.down;
        EXPECT_EQ(box.checked, step.checked);
        EXPECT_EQ(box.GetFrame(), step.frame);
        EXPECT_EQ(Memory(box.GetQuad()).stagePosition, static_cast<float>(step.frame));
    }
    box.SetEnabled(false);
    // The frame is worked out on request, so no frame has to run. Disabled uses 6 when unchecked
    // and 7 when checked.
    EXPECT_EQ(box.GetFrame(), 6);
    box.checked = true;
    EXPECT_EQ(box.GetFrame(), 7);
}

} // namespace
