// Described sliders and scrolls: the thumb's size and track reaching the
// engine slider, the case-sensitive orientation, the navigation buttons'
// alignment, and values changed by a drag and by held buttons under the
// scripted mouse.
#include "tools/GUISliderControl.h"

#include "DescribedWindowFixture.h"

#include "gui/GUIScroll.h"
#include "platform/InputEvent.h"
#include "tools/GUIWindowBase.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using GUITools::GUISliderControl;
using GUITools::GUIWindowBase;

// The helpers dereference screen, so Screen has to run first. Mouse events are only queued; a test
// must run a frame for the controls to see them.
class Sliders : public TestSupport::DescribedWindows
{
protected:
    Sliders() { Picture("white", 7); }

    void Screen(const std::string& body)
    {
        Describe("screen.xml", "<window name=\"screen\" size=\"800 600\">" + body + "</window>");
        Start();
        screen = Build("screen");
        screen->Show(true);
        Frames(*screen, 2);
    }
    // The cast is unchecked, so the name must belong to a slider or a scroll in the current
    // screen.
    Nerovane::GUISlider& Slider(const std::string& name) const
    {
        return *static_cast<GUISliderControl*>(screen->GetControl("screen/" + name))->GetSlider();
    }
    /// GUI units from the bottom left; the mouse counts pixels from the top.
    void MouseTo(int x, int y) { Schedule(Platform::InputEvent::MouseTo(x, 599 - y)); }
    void MouseButton(bool down) { Schedule(Platform::InputEvent::Button(down, 0)); }
    // Queues the event for the backend's current frame. Events queued without a frame between them
    // share that frame, so tests run one between moving and pressing.
    void Schedule(const Platform::InputEvent& event)
    {
        session.Backend().Schedule(session.Backend().Frame(), event);
    }

    std::unique_ptr<GUIWindowBase> screen;
};

TEST_F(Sliders, TheDescribedThumbTrackAndOrientationReachTheEngineSlider)
{
    Screen(R"(<slider name="plain" position="100 300" size="200 20" toddler_size="20 10"
                      toddler_min_position="0 5" toddler_max_position="180 5" toddler_selection_size="4 4"/>
              <slider name="capital" orientation="Vertical" toddler_size="20 10"/>
              <slider name="vertical" orientation="is vertical" toddler_size="20 10"/>)");
    const Nerovane::GUISlider& plain = Slider("plain");
    // The thumb's window covers the track plus one thumb.
    EXPECT_EQ(plain.GetThumb().size[0], 200.0f);
    // The track's ends differ by 180 across and 0 in height, so with a 20 by 10 thumb the window
    // is 180 + 20 by 0 + 10.
    EXPECT_EQ(plain.GetThumb().size[1], 10.0f);
    EXPECT_TRUE(plain.GetThumb().hitRectOn);
    // The selection size limits the part of the thumb that reacts to the mouse; "capital"
    // describes none and has no such rectangle.
    EXPECT_EQ(plain.GetThumb().hitSize[0], 4.0f);
    EXPECT_EQ(plain.orientation, 0);
    const Nerovane::GUISlider& capital = Slider("capital");
    // The capital letter keeps "Vertical" from being recognised, so the slider stays horizontal.
    EXPECT_EQ(capital.orientation, 0);
    EXPECT_EQ(capital.GetThumb().size[0], 20.0f); // no track: zero length
    EXPECT_FALSE(capital.GetThumb().hitRectOn);
    // The value need not be the bare word: "is vertical" is accepted.
    EXPECT_EQ(Slider("vertical").orientation, 1);
    EXPECT_EQ(screen->GetScrollControl("screen/plain"), nullptr); // a slider is no scroll
}

TEST_F(Sliders, ButtonsAlignmentLowerPutsTheButtonsUnderTheScroll)
{
    Screen(R"(<scroll name="lower" height="3" buttons_alignment="lower"/>
              <scroll name="upper" height="3" buttons_alignment="Lower"/>
              <scroll name="none" height="3"/>)");
    struct Case
    {
        const char* name;
        std::int32_t buttons;
        std::int32_t scroll;
    };
    // By default the buttons come one below the scroll's order of 3. With "lower" they drop to -1
    // and the scroll rises to 4. "Lower" with a capital gives the same orders as no alignment.
    for (const Case& c : {Case{"lower", -1, 4}, Case{"upper", 2, 3}, Case{"none", 2, 3}})
    {
        const Nerovane::GUIScroll& scroll = *screen->GetScrollControl(std::string("screen/") + c.name)->GetScroll();
        EXPECT_EQ(scroll.GetUpButton().GetOrder(), c.buttons) << c.name;
        EXPECT_EQ(scroll.GetDownButton().GetOrder(), c.buttons) << c.name;
        EXPECT_EQ(scroll.GetOrder(), c.scroll) << c.name;
    }
}

TEST_F(Sliders, DraggingTheThumbAndHoldingTheButtonsChangeTheValue)
{
    Screen(R"(<scroll name="scroll" position="100 100" size="200 20" shader="white" toddler_shader="white"
                      toddler_size="20 20" toddler_max_position="180 0"
                      increase_button_shader="white" increase_button_position="220 0" increase_button_size="20 20"
                      decrease_button_shader="white" decrease_button_position="-40 0" decrease_button_size="20 20"/>)");
    Nerovane::GUIScroll& scroll = *screen->GetScrollControl("screen/scroll")->GetScroll();
    // Ten positions give the values 0 to 9, so the far end of the track is 9.
    scroll.positions = 10;
    Frame(*screen);

    // The scroll starts at 100, 100 and its thumb is 20 by 20, so this is the thumb's centre at
    // value 0. The height 110 is sent as 599 - 110 = 489.
    MouseTo(110, 110);
    Frame(*screen);
    MouseButton(true);
    Frame(*screen);
    // Moves 180 to the right, the full length of the track, while the button is held.
    MouseTo(290, 110);
    Frames(*screen, 2);
    MouseButton(false);
    Frame(*screen);
    EXPECT_EQ(scroll.value, 9u);

    // Down: one step at the press, then one per 0.15 s while held.
    MouseTo(70, 110);
    // The decrease button lies 40 left of the scroll, from 60 to 80, so 70 is its middle.
    Frame(*screen);
    MouseButton(true);
    Frame(*screen);
    EXPECT_EQ(scroll.value, 8u);
    // These four frames must reach the repeat time once but not twice, so a change of the frame
    // time or the repeat time affects the expected 7.
    Frames(*screen, 4);
    EXPECT_EQ(scroll.value, 7u);
    MouseButton(false);
    // More frames than the repeat needed, so a button that kept stepping after its release would
    // show.
    Frames(*screen, 5);
    EXPECT_EQ(scroll.value, 7u);
}

} // namespace
