/*
 * Input events are delivered to a headless session and read back through the key, mouse and cursor
 * state of the input service. An update takes in the events since the last one, and clearing the
 * pressed keys ends the frame, so the order of these two calls decides what a query sees. Held
 * state lasts across frames, while pressed state covers a single frame. Blocking input and
 * counting cursor visibility also advance only during an update, so those tests step it frame by
 * frame.
 */
#include "ControlsFixture.h"

#include "core/TimerManager.h"
#include "input/KeyNames.h"
#include "platform/win32/User32.h"

namespace
{

using InputTesting::ControlsFixture;

using ControlsKeys = ControlsFixture;

TEST_F(ControlsKeys, NamesCompareWithoutCaseAndUnknownNamesAreNeverDown)
{
    auto& controls = Create();
    // Events are only waiting until the update below; queries before it would not see them. Button
    // 0 becomes MOUSE1.
    Button(true, 0);
    Key(true, "ENTER");
    Key(true, "]");
    controls.Update();
    for (const char* name : {"MOUSE1", "mouse1", "Mouse1", "enter", "Enter", ""})
    {
        EXPECT_TRUE(controls.IsKeyDown(name)) << name;
        EXPECT_TRUE(controls.IsKeyPressed(name)) << name;
    }
    for (const char* name : {"MOUSE9", "ALT", "RETURN", " ENTER"})
    {
        EXPECT_FALSE(controls.IsKeyDown(name)) << name;
        EXPECT_FALSE(controls.IsKeyPressed(name)) << name;
    }
    // Setting an unknown name must not add an entry, so both maps keep their size.
    controls.SetKeyState(true, "NOT A KEY");
    EXPECT_EQ(controls.held.size(), 108u);
    EXPECT_EQ(controls.pressed.size(), 108u);
}

TEST_F(ControlsKeys, PressedLastsOneFrameAndHeldFollowsTheDevice)
{
    auto& controls = Create();
    // Down and up within one frame: pressed that frame, never held.
    Key(true, "SPACE");
    Key(false, "SPACE");
    Key(true, "A");
    controls.Update();
    EXPECT_TRUE(controls.IsKeyPressed("SPACE"));
    // Down means held or pressed in this frame. The held entry is already false, and without the
    // pressed part a quick tap between two updates would be lost.
    EXPECT_TRUE(controls.IsKeyDown("SPACE"));
    EXPECT_FALSE(controls.held.at("SPACE"));
    EXPECT_TRUE(controls.IsKeyDown("A"));
    EXPECT_TRUE(controls.AnyKeyPressed());
    // Removes the one-frame state. SPACE had nothing else to keep it down, while A stays down
    // through its held entry.
    controls.ClearPressed();
    EXPECT_FALSE(controls.IsKeyPressed("SPACE"));
    EXPECT_FALSE(controls.IsKeyDown("SPACE"));
    EXPECT_FALSE(controls.AnyKeyPressed());

    // Next frame: A is still held, not pressed again.
    controls.Update();
    EXPECT_TRUE(controls.IsKeyDown("A"));
    EXPECT_FALSE(controls.IsKeyPressed("A"));
    EXPECT_TRUE(controls.AnyKeyActive());
    Key(false, "A");
    controls.Update();
    EXPECT_FALSE(controls.IsKeyDown("A"));
    EXPECT_FALSE(controls.AnyKeyActive());

    // A down for a key already held does not press it again.
    controls.SetKeyState(true, "B");
    controls.ClearPressed();
    controls.SetKeyState(true, "B");
    // Pressed is set only on the change from up to down, so repeated down reports do not act as
    // new presses.
    EXPECT_FALSE(controls.IsKeyPressed("B"));
}

TEST_F(ControlsKeys, ClearPressedClearsTheWindowKeyEvent)
{
    auto& controls = Create();
    window.keyEvent = true;
    controls.ClearPressed();
    EXPECT_FALSE(window.keyEvent);
}

TEST_F(ControlsKeys, MouseButtonsFollowTheSwapFromTheNextFrame)
{
    Platform::HeadlessConfig config;
    config.desktop.buttonsSwapped = true;
    StartSession(config);
    auto& controls = Create();
    // The swap is read by the base update, after this frame's device read: it names buttons from the next.
    Button(true, 0);
    controls.Update();
    EXPECT_TRUE(controls.buttonsSwapped);
    EXPECT_TRUE(controls.IsKeyDown("MOUSE1"));
    // Done by hand because the release delivered next may be named by the swapped buttons. It
    // would then release MOUSE2 and leave MOUSE1 held for good.
    controls.SetKeyState(false, "MOUSE1");
    Button(false, 0);
    controls.Update();
    controls.ClearPressed();
    Button(true, 0);
    controls.Update();
    EXPECT_TRUE(controls.IsKeyDown("MOUSE2"));
    EXPECT_FALSE(controls.IsKeyDown("MOUSE1"));
    Button(true, 1); // the physically right button is the primary one
    controls.Update();
    EXPECT_TRUE(controls.IsKeyDown("MOUSE1"));
}

TEST_F(ControlsKeys, WheelReportsOneFrameAndDropsTheNext)
{
    auto& controls = Create();
    std::vector<std::int32_t> seen;
    for (int frame = 0; frame < 4; ++frame)
    {
        // A notch arrives in each of the four frames, but the frame after a reported one is
        // dropped, which gives 120, 0, 120, 0.
        session->Session().Deliver(Platform::InputEvent::Wheel(120));
        controls.Update();
        seen.push_back(controls.wheelDelta);
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{120, 0, 120, 0}));
}

TEST_F(ControlsKeys, MovementIsMeasuredWithUpwardPositive)
{
    auto& controls = Create();
    session->Session().Deliver(Platform::InputEvent::MouseTo(100, 100));
    // The first update only fixes the starting point at (100, 100); movement is measured from
    // there.
    controls.Update();
    session->Session().Deliver(Platform::InputEvent::MouseTo(130, 90));
    controls.Update();
    EXPECT_FLOAT_EQ(controls.mouseDeltaX, 30.0f);
    // Screen y falls from 100 to 90, and the sign is turned so that moving up gives +10.
    EXPECT_FLOAT_EQ(controls.mouseDeltaY, 10.0f);
    EXPECT_FLOAT_EQ(controls.cursorDeltaX, 30.0f);
    EXPECT_FLOAT_EQ(controls.cursorDeltaY, 10.0f);
    EXPECT_EQ(controls.lastCursorX, 130);

    // A cursor scale moves the cursor by the scaled movement.
    controls.cursorScale[0] = 2.0f;
    controls.cursorScale[1] = 0.5f;
    // The mouse moves 10 right and 20 up. Scaled by 2 and 0.5 that is 20 and 10, so the cursor
    // goes from (130, 90) to (150, 80).
    session->Session().Deliver(Platform::InputEvent::MouseTo(140, 70));
    controls.Update();
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 150);
    EXPECT_EQ(cursor.y, 80);
}

TEST_F(ControlsKeys, BlockHoldsUntilNoKeyIsActiveOrTheSystemReportsNone)
{
    Nerovane::TimerManager timers;
    Nerovane::TimerManager::Publish(&timers);
    auto& controls = Create();
    Key(true, "W");
    controls.Update();
    // From here the queries answer false although W is still held underneath, and the block can
    // only end in an update.
    controls.inputBlocked = true;
    EXPECT_FALSE(controls.IsKeyDown("W"));
    EXPECT_FALSE(controls.AnyKeyActive());
    EXPECT_FALSE(controls.AnyKeyPressed());
    controls.ClearPressed();
    controls.Update();
    EXPECT_TRUE(controls.inputBlocked); // W is held
    Key(false, "W");
    window.keyEvent = true;
    controls.Update();
    EXPECT_TRUE(controls.inputBlocked); // the window still has this frame's key event
    // Clears the window's key event. With no key held either, the next update finds nothing active
    // and lifts the block.
    controls.ClearPressed();
    controls.Update();
    EXPECT_FALSE(controls.inputBlocked);
    EXPECT_EQ(controls.blockedTime, 0.0f);

    // A key the service believes held while the system reports none: polled after more than 2 s.
    controls.SetKeyState(true, "Q");
    controls.inputBlocked = true;
    timers.frameTime = 1.0f;
    controls.Update();
    // Two updates of 1 s make exactly 2 s, which is not yet more than the limit, so the system is
    // not asked.
    controls.Update();
    EXPECT_TRUE(controls.inputBlocked);
    Key(true, "LSHIFT"); // any key down on the system keeps the block
    controls.Update();
    EXPECT_TRUE(controls.inputBlocked);
    EXPECT_FLOAT_EQ(controls.blockedTime, 3.0f);
    Key(false, "LSHIFT");
    // At 4 s the system reports no key down, so the block ends although Q is still marked as held,
    // and the time starts again from zero.
    controls.Update();
    EXPECT_FALSE(controls.inputBlocked);
    EXPECT_EQ(controls.blockedTime, 0.0f);
    // The timer manager is a local and ends with this test, while the input service lives until
    // the fixture is destroyed. Unpublishing keeps a dangling pointer from staying behind.
    Nerovane::TimerManager::Publish(nullptr);
}

TEST_F(ControlsKeys, SystemCursorStaysInItsRangeAndReturnsAtDestruction)
{
    auto& controls = Create();
    controls.systemCursorVisible = false;
    // The system's show count is pushed far out of range in both directions. One update has to
    // bring it back below zero, but not under -10.
    for (int i = 0; i < 25; ++i)
        ShowCursor(TRUE);
    controls.Update();
    EXPECT_LT(session->Session().Input().ShowCount(), 0);
    for (int i = 0; i < 25; ++i)
        ShowCursor(FALSE);
    controls.Update();
    EXPECT_GE(session->Session().Input().ShowCount(), -10);
    EXPECT_LT(session->Session().Input().ShowCount(), 0);
    controls.systemCursorVisible = true;
    // Several frames are allowed for the count to climb to zero or above; it must also stop by 10.
    for (int frame = 0; frame < 20; ++frame)
        controls.Update();
    EXPECT_GE(session->Session().Input().ShowCount(), 0);
    EXPECT_LE(session->Session().Input().ShowCount(), 10);
    controls.systemCursorVisible = false;
    controls.Update();
    // The member is named through this because the local reference hides it. That reference must
    // not be used afterwards. Destruction has to leave the cursor visible again, even though the
    // service last had it hidden.
    this->controls.reset();
    EXPECT_GE(session->Session().Input().ShowCount(), 0);
}

} // namespace
