/*
 * Feeds simulated keyboard and mouse input to the controls and checks what they report after
 * Update, with the DirectInput devices either buffered (a queue of events) or immediate (the state
 * at the moment of the read). A test gets the immediate mode by making SetProperty fail while
 * Create runs. Later groups force buffer overflows, lost devices and failing creation steps
 * through FailureInjection, which has to be armed before the call that is to fail.
 */
#include "ControlsFixture.h"

#include "core/Error.h"
#include "platform/FailureInjection.h"
#include "platform/win32/DirectInputControl.h"
#include "platform/win32/DirectInputDevice.h"
#include "platform/win32/User32.h"

namespace
{

using InputTesting::ControlsFixture;
using Platform::FailureInjection;

// Key and FindKey take keyName, while held is looked up by controlsName. The two differ for the
// right bracket, which the controls know by an empty string.
struct ViewKey
{
    const char* keyName; // as the keyboard reports it
    const char* controlsName;
};

constexpr ViewKey kViewKeys[] = {{"A", "A"},           {"ESCAPE", "ESCAPE"}, {"1", "1"}, {"LSHIFT", "LSHIFT"},
                                 {"SPACE", "SPACE"},   {"F1", "F1"},         {"]", ""},  {"PRINTSCRN", "PRINTSCRN"}};
constexpr int kViewButtons = 3;

class ControlsViews : public ControlsFixture
{
protected:
    /// Runs frames of key and button changes that fall on frame boundaries, at most 8 per device per
    /// frame, and checks each frame that the service agrees with GetAsyncKeyState. Returns what it held.
    std::vector<std::vector<bool>> RunFrames(bool buffered)
    {
        StartSession({});
        if (!buffered)
        {
            // Armed without a count, SetProperty fails for keyboard and mouse alike until
            // DisarmAll, so neither device becomes buffered.
            FailureInjection::Arm("IDirectInputDevice7::SetProperty");
        }
        auto& controls = Create();
        FailureInjection::DisarmAll();
        EXPECT_EQ(controls.keyboardBuffered, buffered);
        std::uint32_t random = 12345;
        const auto next = [&random](std::uint32_t range)
        {
            // The fixed seed makes both runs replay the same changes. Unsigned arithmetic wraps at
            // 32 bits, and the upper half is used because the low bits of such a generator repeat
            // quickly: the first step gives 3554416254, its upper 16 bits are 54236, and next(9)
            // is 54236 % 9 = 2, so frame 0 has two key changes.
            random = random * 1103515245u + 12345u;
            return (random >> 16) % range;
        };
        std::vector<bool> keys(std::size(kViewKeys)), buttons(kViewButtons);
        std::vector<std::vector<bool>> history;
        for (int frame = 0; frame < 60; ++frame)
        {
            // next(9) yields 0 to 8, which keeps a frame within the keyboard's eight-event buffer;
            // more could overflow and turn the buffered run into a state read.
            for (std::uint32_t change = next(9); change > 0; --change)
            {
                const std::size_t key = next(std::size(kViewKeys));
                keys[key] = !keys[key];
                Key(keys[key], kViewKeys[key].keyName);
            }
            for (std::uint32_t change = next(4); change > 0; --change)
            {
                const std::size_t button = next(kViewButtons);
                buttons[button] = !buttons[button];
                Button(buttons[button], static_cast<std::uint8_t>(button));
            }
            controls.Update();
            std::vector<bool> held;
            for (std::size_t key = 0; key < std::size(kViewKeys); ++key)
            {
                const int vk = Platform::FindKey(kViewKeys[key].keyName)->virtualKey;
                // The high bit means down at this moment. The low bit, which can record an earlier
                // press, is masked off because it says nothing about a held key.
                const bool async = (GetAsyncKeyState(vk) & 0x8000) != 0;
                EXPECT_EQ(controls.held.at(kViewKeys[key].controlsName), async) << "frame " << frame;
                held.push_back(async);
            }
            // Has to stay in the order of buttons 0, 1 and 2, or the index no longer matches
            // MOUSE1 to MOUSE3.
            const int buttonKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
            for (int button = 0; button < kViewButtons; ++button)
            {
                const bool async = (GetAsyncKeyState(buttonKeys[button]) & 0x8000) != 0;
                EXPECT_EQ(controls.held.at("MOUSE" + std::to_string(button + 1)), async) << "frame " << frame;
                held.push_back(async);
            }
            history.push_back(held);
            controls.ClearPressed();
        }
        return history;
    }
};

TEST_F(ControlsViews, BufferedImmediateAndAsyncViewsAgreeOnFrameBoundaries)
{
    const auto buffered = RunFrames(true);
    const auto immediate = RunFrames(false);
    // Equal histories, 60 rows of eight keys and three buttons, confirm that both runs were
    // compared on the same input.
    EXPECT_EQ(buffered, immediate);
    // The immediate mode reads no mouse-button state under the shared codes 1-7: ESCAPE and 1 stay keys.
    EXPECT_FALSE(controls->mouseBuffered);
}

TEST_F(ControlsViews, OnlyTheBufferedViewSeesAPressAndReleaseWithinOneFrame)
{
    // The buffered pass has to come first: the failure armed in the second pass is not disarmed in
    // this test.
    for (const bool buffered : {true, false})
    {
        StartSession({});
        if (!buffered)
        {
            FailureInjection::Arm("IDirectInputDevice7::SetProperty");
        }
        auto& controls = Create();
        // Down and up both happen before Update. The event queue still holds the pair, while a
        // state read finds the key up again and has nothing to report.
        Key(true, "ESCAPE");
        Key(false, "ESCAPE");
        Button(true, 0);
        Button(false, 0);
        controls.Update();
        EXPECT_EQ(controls.IsKeyPressed("ESCAPE"), buffered);
        EXPECT_EQ(controls.IsKeyPressed("MOUSE1"), buffered);
        EXPECT_FALSE(controls.IsKeyDown("MOUSE2")); // ESCAPE shares code 1 with the second button
    }
}

using ControlsRecovery = ControlsFixture;

TEST_F(ControlsRecovery, OverflowFallsBackToTheWholeStateInTheSameFrame)
{
    auto& controls = Create();
    const char* keys[] = {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"};
    for (const char* key : keys)
        Key(true, key);
    // Ten presses and this release make eleven events for eight places. The first eight alone
    // would leave Q held and O and P unknown, so the expected result needs a read of the whole
    // state.
    Key(false, "Q");
    controls.Update();
    for (const char* key : keys)
        EXPECT_EQ(controls.held.at(key), std::string(key) != "Q") << key;
    EXPECT_TRUE(controls.IsKeyPressed("P")); // beyond the buffer, seen by the state read
    controls.ClearPressed();

    // Nothing left in the buffer replays over the state next frame.
    controls.Update();
    for (const char* key : keys)
        EXPECT_EQ(controls.held.at(key), std::string(key) != "Q") << key;
    EXPECT_FALSE(controls.AnyKeyPressed());

    // The mouse buffer holds more than one frame's read: the same holds for buttons.
    for (int round = 0; round < 9; ++round)
    {
        Button(true, 0);
        Button(false, 0);
    }
    Button(true, 1);
    controls.Update();
    controls.Update();
    EXPECT_FALSE(controls.held.at("MOUSE1"));
    EXPECT_TRUE(controls.held.at("MOUSE2"));
}

TEST_F(ControlsRecovery, AQuickPressAmongTheEventsAnOverflowKeepsIsSeen)
{
    // A slow frame: the console key tapped, then typing that overflows the keyboard's eight-event buffer.
    auto& controls = Create();
    // The tap takes two of the eight places, S, D and F fill the other six, and G no longer fits.
    // A state read alone would miss A, which is already up, so the kept events have to be
    // evaluated as well.
    Key(true, "A");
    Key(false, "A");
    for (const char* key : {"S", "D", "F", "G"})
    {
        Key(true, key);
        Key(false, key);
    }
    Button(true, 0);
    Button(false, 0);
    for (int round = 0; round < 8; ++round)
    {
        Button(true, 1);
        Button(false, 1);
    }
    controls.Update();
    EXPECT_TRUE(controls.IsKeyPressed("A"));
    EXPECT_TRUE(controls.IsKeyPressed("MOUSE1"));
    for (const char* key : {"A", "S", "D", "F", "G", "MOUSE1", "MOUSE2"})
        EXPECT_FALSE(controls.held.at(key)) << key;
}

TEST_F(ControlsRecovery, LostDevicesAreAcquiredAgainAndReadWhole)
{
    auto& controls = Create();
    Key(true, "LCTRL");
    Button(true, 2);
    controls.Update();
    controls.ClearPressed();
    Platform::LoseInputDevices();
    Key(true, "Z"); // while lost: no event reaches the buffer
    controls.Update();
    EXPECT_TRUE(controls.IsKeyDown("LCTRL"));
    EXPECT_TRUE(controls.IsKeyDown("MOUSE3"));
    EXPECT_TRUE(controls.IsKeyPressed("Z"));
    controls.ClearPressed();
    Key(false, "Z");
    controls.Update(); // buffered again
    EXPECT_FALSE(controls.IsKeyDown("Z"));
}

TEST_F(ControlsRecovery, AFailingStateReadReleasesEveryKeyAndTheAcquireLoopEnds)
{
    auto& controls = Create();
    Key(true, "LCTRL");
    Button(true, 0);
    controls.Update();
    ASSERT_TRUE(controls.IsKeyDown("LCTRL"));
    Platform::LoseInputDevices();
    // The devices stay lost: every acquire fails.
    FailureInjection::Arm("IDirectInputDevice7::Acquire");
    // Acquire fails without limit here, so this call returns only if the retries are bounded. With
    // no state to read, held keys are released instead of staying stuck.
    controls.Update();
    EXPECT_FALSE(controls.held.at("LCTRL"));
    EXPECT_FALSE(controls.held.at("MOUSE1"));
    // The key and the button were never let go, so the next successful read shows them down again
    // without a new event.
    FailureInjection::Disarm("IDirectInputDevice7::Acquire");
    controls.Update();
    EXPECT_TRUE(controls.held.at("LCTRL"));
    EXPECT_TRUE(controls.held.at("MOUSE1"));
}

TEST_F(ControlsRecovery, MouseAxesComeFromTheStateOnlyInImmediateMode)
{
    FailureInjection::ArmAfter("IDirectInputDevice7::SetProperty", 1); // the keyboard buffers, the mouse not
    auto& controls = Create();
    EXPECT_TRUE(controls.keyboardBuffered);
    EXPECT_FALSE(controls.mouseBuffered);
    session->Session().Deliver(Platform::InputEvent::MouseTo(40, 50));
    session->Session().Deliver(Platform::InputEvent::Wheel(-120));
    controls.Update();
    // MouseTo(40, 50) gives deltas of 40 and -50: the vertical one runs against the screen axis.
    // The wheel value arrives unscaled.
    EXPECT_FLOAT_EQ(controls.mouseDeltaX, 40.0f);
    EXPECT_FLOAT_EQ(controls.mouseDeltaY, -50.0f);
    EXPECT_EQ(controls.wheelDelta, -120);
    EXPECT_EQ(CountLogged("Failed to set the buffered mode, switching to the immediate mode"), 1);
}

using ControlsCreation = ControlsFixture;

TEST_F(ControlsCreation, EachFailedStepEndsWithItsFatalLine)
{
    const struct
    {
        const char* call;
        // Calls let through before the failure. The keyboard is set up before the mouse, so 0 hits
        // the keyboard's call and 1 the mouse's.
        int skip;
        const char* line;
    } cases[] = {
        {"DirectInputCreateEx", 0, "Failed to create a DirectInput object"},
        {"IDirectInput7::CreateDeviceEx", 0, "Failed to obtain an interface to the system keyboard device"},
        {"IDirectInputDevice7::SetDataFormat", 0, "Failed to set the data format"},
        {"IDirectInputDevice7::SetCooperativeLevel", 0, "Failed to set the cooperativity level"},
        {"IDirectInput7::CreateDeviceEx", 1, "Failed to obtain an interface to the system mouse device"},
        {"IDirectInputDevice7::SetDataFormat", 1, "Failed to set the data format"},
        {"IDirectInputDevice7::SetCooperativeLevel", 1, "Failed to set the cooperativity level"},
    };
    for (const auto& c : cases)
    {
        FailureInjection::DisarmAll();
        // Some cases share a message, so a line left in the log could satisfy the check of a later
        // case.
        log.messages.clear();
        FailureInjection::ArmAfter(c.call, c.skip, 1);
        try
        {
            Create();
            ADD_FAILURE() << c.call << " did not fail";
        }
        catch (const Nerovane::FatalError& error)
        {
            EXPECT_EQ(error.message, c.line) << c.call;
            EXPECT_TRUE(Logged(std::string("PROGRAM ABORTING: ") + c.line)) << c.call;
        }
        // When a mouse step fails, the keyboard device exists already and must be released too,
        // although Create never finished.
        EXPECT_EQ(Platform::DirectInputDevice::LiveDevices().size(), 0u) << c.call;
    }
    // The progress lines name each step before it runs.
    FailureInjection::DisarmAll();
    log.messages.clear();
    Create();
    for (const char* line : {"Initialization of DirectInput devices...", "...Creating a DirectInput object...",
                             "...Keyboard:", "......Obtaining an interface to the system keyboard device...",
                             "......Setting the data format...", "......Setting the cooperativity level...",
                             "......Setting the buffered mode...", "...Mouse:",
                             "......Obtaining an interface to the system mouse device..."})
        EXPECT_TRUE(Logged(line)) << line;
    controls.reset();
    for (const char* line : {"DirectInput devices destroying:", "...Keyboard...", "...Mouse...",
                             "...DirectInput object..."})
        EXPECT_TRUE(Logged(line)) << line;
}

} // namespace
