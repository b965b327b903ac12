/*
 * Sliders and scrolls are driven by pointer input and checked for value, state, sounds and thumb
 * placement. A pointer position is first reduced by half the thumb's width, then turned into the
 * nearest of the evenly spaced positions on the track. Some tests call the control's input handler
 * directly, while others run whole frames through the fixture, which also returns the sounds
 * played. Thumb quads are only placed by the visual update, so a test that reads their matrix runs
 * that first.
 */
#include "GUIControlsFixture.h"

#include "render/ShaderDescriptor.h"

#include <string>
#include <vector>

namespace
{

using Nerovane::GUIScroll;
using Nerovane::GUISlider;
using Strings = std::vector<std::string>;

// Both makers use round numbers so that expected values can be worked out by hand. The slider has
// 11 positions over 100 units, which puts neighbours 10 units apart.
class Sliders : public GUITesting::GUIControlsFixture
{
protected:
    /// A shown horizontal slider at (0, 100), track (0, 0)-(100, 0), thumb 10 x 20, 11 positions.
    GUISlider& MakeSlider()
    {
        GUISlider& slider = *gui->CreateSlider({0.0f, 100.0f}, {120.0f, 20.0f}, nullptr, &material, {0.0f, 0.0f},
                                               {100.0f, 0.0f}, nullptr);
        slider.CreateThumb({10.0f, 20.0f}, nullptr, &material);
        slider.positions = 11;
        slider.SetVisible(true);
        return slider;
    }

    /// A shown scroll at (100, 100) with a track (20, 0)-(180, 0), the down button at its left end and the
    /// up button at its right end, 10 positions.
    GUIScroll& MakeScroll()
    {
        // On screen the down button covers x 100 to 120 and the up button x 280 to 300, both at y
        // 100 to 120. The track lies between them.
        GUIScroll& scroll = *gui->CreateScroll({100.0f, 100.0f}, {200.0f, 20.0f}, nullptr, &material,
                                               {20.0f, 0.0f}, {180.0f, 0.0f}, nullptr);
        scroll.CreateThumb({10.0f, 20.0f}, nullptr, &material);
        scroll.CreateDownButton(nullptr, &material, {0.0f, 0.0f}, {20.0f, 20.0f});
        scroll.CreateUpButton(nullptr, &material, {180.0f, 0.0f}, {20.0f, 20.0f});
        scroll.positions = 10;
        scroll.SetVisible(true);
        return scroll;
    }

    // A member rather than a local, because the controls are given its address and the makers
    // return before the test uses them.
    Nerovane::ShaderDescriptor material;
};

TEST_F(Sliders, ThePointerPicksTheNearestPositionHalvesRoundingUp)
{
    GUISlider& slider = MakeSlider();
    struct Case
    {
        bool inverted;
        float x;
        std::uint32_t value;
    };
    // Half the thumb, 5, comes off x first. So 59.5 gives 54.5, or 5.45 steps, and picks 5, while
    // 60.5 gives 5.55 and picks 6. Positions past either end are clamped. Inverted, the result
    // counts from the other end: x 5 is step 0 and reads as 10.
    const Case cases[] = {{false, 55.0f, 5},  {false, 59.5f, 5}, {false, 60.5f, 6}, {false, 200.0f, 10},
                          {false, -50.0f, 0}, {true, 55.0f, 5},  {true, 5.0f, 10},  {true, 105.0f, 0}};
    for (const Case& c : cases)
    {
        slider.inverted = c.inverted;
        // The last argument marks the press itself and starts the drag; the next call keeps the
        // button down without it, and only then does the case's x count.
        ASSERT_TRUE(slider.HandleInput({50.0f, 110.0f}, true, true));
        ASSERT_TRUE(slider.IsDragging());
        slider.HandleInput({c.x, 110.0f}, true, false);
        EXPECT_EQ(slider.value, c.value) << c.x << (c.inverted ? " inverted" : "");
        // Releasing ends the drag so that the next case starts with a fresh press.
        slider.HandleInput({c.x, 110.0f}, false, false);
    }
    // A track shorter than one unit divides by one; fewer than two positions count as two.
    slider.inverted = false;
    // With x 5.6 the offset is 0.6. Divided by one and spread over two steps it gives 1.2, so
    // value 1; dividing by the real length of 0.5 would give 2.4 and value 2.
    slider.SetTrackEnd({0.5f, 0.0f});
    slider.positions = 3;
    slider.HandleInput({5.6f, 110.0f}, true, true);
    EXPECT_EQ(slider.value, 1u);
    for (const std::uint32_t positions : {0u, 1u})
    {
        // The button is still down from the press above, so these calls continue that drag.
        // Counting as two positions leaves one step: 0.6 rounds to 1, and x 0 clamps to 0.
        slider.positions = positions;
        slider.HandleInput({5.6f, 110.0f}, true, false);
        EXPECT_EQ(slider.value, 1u);
        slider.HandleInput({0.0f, 110.0f}, true, false);
        EXPECT_EQ(slider.value, 0u);
        gui->UpdateVisuals();
        EXPECT_EQ(slider.GetThumb().GetQuad()->GetWorld().At(0, 3), 0.0f);
    }
}

TEST_F(Sliders, ADragMovesTheValueAndTheThumbQuad)
{
    GUISlider& slider = MakeSlider();
    // The thumb's window is wider than its drawing: the 100 units of track plus its own 10, so a
    // press anywhere along the track lands on it.
    EXPECT_EQ(slider.GetThumb().size[0], 110.0f);
    EXPECT_FLOAT_EQ(slider.GetThumb().GetZ(), slider.GetZ() - 0.01f);
    struct Step
    {
        float x;
        bool down;
        std::uint32_t value;
        int state;
        bool dragging;
        Strings sounds;
    };
    // The select sound plays on entering and the click sound on pressing. At x 400 the pointer has
    // left, so the state falls to 0, yet the drag goes on and holds the value at 10 until the
    // button is released.
    const Step script[] = {
        {300, false, 0, 0, false, {}},
        {30, false, 0, 1, false, {"gui_default_slider_toddler_select"}},
        {35, true, 3, 1, true, {"gui_default_slider_toddler_click"}},
        {85, true, 8, 1, true, {}},
        {400, true, 10, 0, true, {}},
        {400, false, 10, 0, false, {}},
    };
    for (const Step& step : script)
    {
        EXPECT_EQ(Frame(step.x, 110.0f, step.down), step.sounds) << step.x;
        EXPECT_EQ(slider.value, step.value) << step.x;
        EXPECT_EQ(slider.GetState(), step.state) << step.x;
        EXPECT_EQ(slider.IsDragging(), step.dragging) << step.x;
    }
    // The thumb quad sits at the value along the track, scaled to the thumb size.
    slider.value = 4;
    gui->UpdateVisuals();
    const Nerovane::Matrix4& world = slider.GetThumb().GetQuad()->GetWorld();
    // Value 4 at 10 units a step puts the quad at x 40. The scale is the thumb's drawn size, 10 by
    // 20, not the 110 of its hit area.
    EXPECT_FLOAT_EQ(world.At(0, 3), 40.0f);
    EXPECT_FLOAT_EQ(world.At(0, 0), 10.0f);
    EXPECT_FLOAT_EQ(world.At(1, 3), 100.0f);
    EXPECT_FLOAT_EQ(world.At(1, 1), 20.0f);
    slider.inverted = true;
    gui->UpdateVisuals();
    // Inversion mirrors the thumb along the track: 100 less 40 is 60, with the value unchanged.
    EXPECT_FLOAT_EQ(slider.GetThumb().GetQuad()->GetWorld().At(0, 3), 60.0f);
}

TEST_F(Sliders, EnablingColourAndAlphaReachTheThumbAndTheScrollButtons)
{
    GUISlider& slider = MakeSlider();
    GUIScroll& scroll = MakeScroll();
    // Gives the quad a stage to select; after a frame its stage position equals the control's
    // state, which is 2 when disabled.
    Memory(slider.GetQuad()).stageCount = 1;
    slider.SetEnabled(false);
    scroll.SetEnabled(false);
    EXPECT_EQ(slider.GetState(), 2);
    EXPECT_FALSE(slider.GetThumb().IsEnabled());
    for (const Nerovane::GUIButton* button : {&scroll.GetThumb(), &scroll.GetUpButton(), &scroll.GetDownButton()})
        EXPECT_FALSE(button->IsEnabled());
    // A press inside the disabled slider must neither play a sound nor change the value.
    EXPECT_EQ(Frame(50.0f, 110.0f, true), Strings{});
    EXPECT_EQ(slider.value, 0u);
    EXPECT_EQ(Memory(slider.GetQuad()).stagePosition, 2.0f);
    scroll.SetEnabled(true);
    for (const Nerovane::GUIButton* button : {&scroll.GetThumb(), &scroll.GetUpButton(), &scroll.GetDownButton()})
        EXPECT_TRUE(button->IsEnabled());

    scroll.SetColor({0.25f, 0.5f, 0.75f, 1.0f});
    scroll.SetAlpha(0.5f);
    for (const Nerovane::GUIWindow* window :
         {static_cast<const Nerovane::GUIWindow*>(&scroll), static_cast<const Nerovane::GUIWindow*>(&scroll.GetThumb()),
          static_cast<const Nerovane::GUIWindow*>(&scroll.GetUpButton()),
          static_cast<const Nerovane::GUIWindow*>(&scroll.GetDownButton())})
    {
        // One step of an 8-bit channel is allowed, as 0.5 cannot be stored exactly in 255 steps.
        EXPECT_NEAR(window->GetColor().g, 0.5f, 1.0f / 255.0f);
        EXPECT_NEAR(window->GetAlpha(), 0.5f, 1.0f / 255.0f);
    }
    // A scroll's thumb is set off by 0.02, twice the slider's 0.01.
    EXPECT_FLOAT_EQ(scroll.GetThumb().GetZ(), scroll.GetZ() - 0.02f);
    EXPECT_EQ(scroll.GetUpButton().selectSound, "gui_default_scroll_navigation_select");
    EXPECT_EQ(scroll.GetThumb().clickSound, "gui_default_scroll_toddler_click");
}

TEST_F(Sliders, HoldingANavigationButtonStepsAtOnceThenEveryFifteenHundredthsOfFrameTime)
{
    GUIScroll& scroll = MakeScroll();
    // These are the centres of the two buttons, so a press there cannot be taken for one on the
    // track.
    const float up = 290.0f;
    const float down = 110.0f;
    struct Step
    {
        float x;
        bool down;
        int milliseconds;
        std::uint32_t value;
    };
    // Repeats fall at 0.15, 0.30 and 0.45 s of holding, and the remainder is carried over. That is
    // why 0.49 s already gives a step after the one at 0.39 s; a timer reset to zero at each step
    // would not be due until 0.54 s. The next one is due at 0.60 s, so 0.59 s adds nothing.
    const Step script[] = {
        {up, false, 20, 0},
        {up, true, 50, 1},   // at the press
        {up, true, 50, 1},   // 0.10 s held
        {up, true, 90, 2},   // 0.19 s
        {up, true, 100, 2},  // 0.29 s
        {up, true, 500, 3},  // counts as 0.1 s: 0.39 s
        {up, true, 100, 4},  // 0.49 s
        {up, true, 100, 4},  // 0.59 s
        {up, false, 20, 4},  // released: the repeat starts over
        {up, true, 20, 5},
        {up, true, 100, 5},
        {down, false, 20, 5},
        {down, true, 20, 4},
    };
    for (const Step& step : script)
    {
        Frame(step.x, 110.0f, step.down, step.milliseconds);
        EXPECT_EQ(scroll.value, step.value) << step.x << " " << step.milliseconds;
    }
    EXPECT_EQ(Frame(down, 110.0f, false), Strings{});
    EXPECT_EQ(scroll.GetRepeatTime(), 0.0f);

    // Steps stop at both ends; inverted, the buttons swap.
    scroll.step = 3;
    scroll.value = 8;
    // The pointer arrives and presses in the same frame, and only the click is heard, without the
    // select sound.
    EXPECT_EQ(Frame(up, 110.0f, true), Strings{"gui_default_scroll_navigation_click"});
    EXPECT_EQ(scroll.value, 9u);
    Frame(up, 110.0f, false);
    scroll.value = 2;
    Frame(down, 110.0f, true);
    EXPECT_EQ(scroll.value, 0u);
    Frame(down, 110.0f, false);
    scroll.inverted = true;
    Frame(down, 110.0f, true);
    EXPECT_EQ(scroll.value, 3u);
    // Holding a navigation button counts as dragging too, not only moving the thumb.
    EXPECT_TRUE(scroll.IsDragging());
}

} // namespace
