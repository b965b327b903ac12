/*
 * Drives the DirectInput 7 interfaces end to end and compares return codes, buffered events and
 * device state with fixed expectations. Input enters through the session's Deliver and comes out
 * in two ways: GetDeviceData hands over the changes in order, GetDeviceState the keys, buttons and
 * axes as they stand. A device needs a data format before it can be acquired, and its settings are
 * locked while it is acquired, so setup has a fixed order: format, cooperative level, buffer size,
 * Acquire. Failures are armed by call name immediately before the call they are meant to hit.
 */
#include "platform/FailureInjection.h"
#include "platform/KeyTable.h"
#include "platform/win32/DInput.h"
#include "platform/win32/DirectInputControl.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Platform::FailureInjection;
using Platform::InputEvent;

// Deleter that gives back one COM reference instead of deleting, because a COM object frees itself
// when its count reaches zero.
template <typename T>
struct Released
{
    void operator()(T* object) const
    {
        if (object != nullptr)
            object->Release();
    }
};
template <typename T>
using ComPtr = std::unique_ptr<T, Released<T>>;

class DirectInputTest : public ::testing::Test
{
protected:
    // Uses EXPECT and not ASSERT because a function that returns a value cannot contain a fatal
    // googletest assertion.
    ComPtr<IDirectInput7A> CreateDirectInput()
    {
        void* object = nullptr;
        EXPECT_EQ(DirectInputCreateEx(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput7A, &object,
                                      nullptr),
                  DI_OK);
        return ComPtr<IDirectInput7A>(static_cast<IDirectInput7A*>(object));
    }

    /// A device set up as the engine sets it up: standard format, non-exclusive background, buffered, acquired.
    ComPtr<IDirectInputDevice7A> Device(REFGUID guid, DWORD bufferSize)
    {
        void* object = nullptr;
        EXPECT_EQ(directInput->CreateDeviceEx(guid, IID_IDirectInputDevice7A, &object, nullptr), DI_OK);
        ComPtr<IDirectInputDevice7A> device(static_cast<IDirectInputDevice7A*>(object));
        // The keyboard GUID selects the keyboard format; any other GUID gets the mouse format.
        EXPECT_EQ(device->SetDataFormat(guid == GUID_SysKeyboard ? &c_dfDIKeyboard : &c_dfDIMouse2), DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(GetDesktopWindow(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
        // Zero skips the property and leaves the device as created. The size must be set before
        // Acquire, since an acquired device answers DIERR_ACQUIRED.
        if (bufferSize != 0)
        {
            EXPECT_EQ(SetBufferSize(*device, bufferSize), DI_OK);
        }
        EXPECT_EQ(device->Acquire(), DI_OK);
        return device;
    }

    // DIPH_DEVICE with an object number of 0 addresses the device as a whole. The header carries
    // both the full structure size and its own size, and both have to be filled in.
    static HRESULT SetBufferSize(IDirectInputDevice7A& device, DWORD size)
    {
        DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, size};
        return device.SetProperty(DIPROP_BUFFERSIZE, &property.diph);
    }

    // Takes up to `room` events out of the buffer; flags of 0 remove what is read, so a second
    // call sees only newer events. The count goes in as capacity and comes back as the number
    // delivered, and the vector is cut to it. The lost-device test relies on that count becoming 0
    // on failure, otherwise blank entries would look like events.
    static std::vector<DIDEVICEOBJECTDATA> Read(IDirectInputDevice7A& device, DWORD room, HRESULT& result)
    {
        std::vector<DIDEVICEOBJECTDATA> data(room);
        DWORD count = room;
        result = device.GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data.data(), &count, 0);
        data.resize(count);
        return data;
    }

    // Sends the virtual key together with the scan code from the key table. The ASSERT leaves only
    // this helper, so with an unknown name the calling test runs on without the key.
    void Key(bool down, const char* name)
    {
        const Platform::KeyInfo* key = Platform::FindKey(name);
        ASSERT_NE(key, nullptr);
        session.Session().Deliver(InputEvent::Key(down, key->virtualKey, key->scanCode));
    }

    // Declared before directInput because members are built in order and destroyed in reverse: the
    // session exists before DirectInput is created and outlives it.
    Testing::HeadlessSession session;
    ComPtr<IDirectInput7A> directInput = CreateDirectInput();
};

TEST_F(DirectInputTest, CreationChecksVersionInterfaceAndInjectedFailures)
{
    // Starts as a non-null value so that the later null check proves the refused call cleared it.
    void* object = reinterpret_cast<void*>(1);
    const HINSTANCE module = GetModuleHandleA(nullptr);
    // 0x0500 is older and 0x0800 newer than the interface version 0x0700 used here; each direction
    // has its own error code.
    EXPECT_EQ(DirectInputCreateEx(module, 0x0500, IID_IDirectInput7A, &object, nullptr),
              DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(DirectInputCreateEx(module, 0x0800, IID_IDirectInput7A, &object, nullptr),
              DIERR_BETADIRECTINPUTVERSION);
    EXPECT_EQ(DirectInputCreateEx(module, 0x0700, IID_IDirectInputDevice7A, &object, nullptr), DIERR_NOINTERFACE);
    EXPECT_EQ(DirectInputCreateEx(nullptr, 0x0700, IID_IDirectInput7A, &object, nullptr), DIERR_INVALIDPARAM);
    // The number is how many coming calls fail; after them the call works normally again.
    FailureInjection::Arm("DirectInputCreateEx", 1);
    EXPECT_TRUE(FAILED(DirectInputCreateEx(module, 0x0700, IID_IDirectInput7A, &object, nullptr)));

    EXPECT_EQ(directInput->CreateDeviceEx(IID_IUnknown, IID_IDirectInputDevice7A, &object, nullptr),
              DIERR_DEVICENOTREG);
    EXPECT_EQ(directInput->CreateDeviceEx(GUID_SysMouse, IID_IDirectInput7A, &object, nullptr), DIERR_NOINTERFACE);
    FailureInjection::Arm("IDirectInput7::CreateDeviceEx", 1);
    EXPECT_TRUE(FAILED(directInput->CreateDeviceEx(GUID_SysMouse, IID_IDirectInputDevice7A, &object, nullptr)));
    EXPECT_EQ(object, nullptr);

    EXPECT_EQ(directInput->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A, &object, nullptr), DI_OK);
    const ComPtr<IDirectInputDevice7A> keyboard(static_cast<IDirectInputDevice7A*>(object));
    // The setup calls in the order a device needs them. The flags 0x0A are DISCL_NONEXCLUSIVE (2)
    // plus DISCL_BACKGROUND (8).
    const struct
    {
        const char* call;
        HRESULT (*step)(IDirectInputDevice7A&);
    } steps[] = {
        {"IDirectInputDevice7::SetDataFormat", [](IDirectInputDevice7A& d) { return d.SetDataFormat(&c_dfDIKeyboard); }},
        {"IDirectInputDevice7::SetCooperativeLevel",
         [](IDirectInputDevice7A& d) { return d.SetCooperativeLevel(GetDesktopWindow(), 0x0A); }},
        {"IDirectInputDevice7::SetProperty", [](IDirectInputDevice7A& d) { return SetBufferSize(d, 8); }},
    };
    // Each step runs twice on the same device: the first call uses up the armed failure, the
    // second must succeed, which shows that a failed step does not spoil the device.
    for (const auto& step : steps)
    {
        FailureInjection::Arm(step.call, 1);
        EXPECT_TRUE(FAILED(step.step(*keyboard))) << step.call;
        EXPECT_EQ(step.step(*keyboard), DI_OK) << step.call;
    }
}

TEST_F(DirectInputTest, SetupArgumentsAreChecked)
{
    void* object = nullptr;
    ASSERT_EQ(directInput->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A, &object, nullptr), DI_OK);
    const ComPtr<IDirectInputDevice7A> keyboard(static_cast<IDirectInputDevice7A*>(object));
    EXPECT_EQ(keyboard->Acquire(), DIERR_INVALIDPARAM); // no data format yet
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIMouse2), DIERR_INVALIDPARAM);
    // A level needs one flag from exclusive/non-exclusive and one from foreground/background. 0
    // has neither, the two single flags have half a pair, 0x0F has both of both pairs, and 0x1A
    // adds the 0x10 flag to the otherwise valid 0x0A.
    for (const DWORD flags : {DWORD{0}, DISCL_NONEXCLUSIVE, DISCL_BACKGROUND, DWORD{0x0F}, DWORD{0x1A}})
        EXPECT_EQ(keyboard->SetCooperativeLevel(GetDesktopWindow(), flags), DIERR_INVALIDPARAM) << flags;
    // This is a well-formed pair, hence "unsupported" and not "invalid parameter".
    EXPECT_EQ(keyboard->SetCooperativeLevel(GetDesktopWindow(), DISCL_EXCLUSIVE | DISCL_BACKGROUND),
              DIERR_UNSUPPORTED);
    EXPECT_EQ(keyboard->SetCooperativeLevel(nullptr, 0x0A), DIERR_INVALIDPARAM);

    DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 8};
    // 16 bytes is the header alone, so the structure would claim to have no room for its value.
    property.diph.dwSize = 16;
    EXPECT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &property.diph), DIERR_INVALIDPARAM);
    property.diph.dwSize = sizeof(DIPROPDWORD);
    property.diph.dwHow = 1;
    EXPECT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &property.diph), DIERR_INVALIDPARAM);
    // dwHow is still the refused value 1, yet the answer is DIERR_UNSUPPORTED: the property is
    // judged before its header.
    EXPECT_EQ(keyboard->SetProperty(GUID_SysMouse, &property.diph), DIERR_UNSUPPORTED);

    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    DWORD count = 8;
    DIDEVICEOBJECTDATA data[8];
    // The device is neither buffered nor acquired at this point; the missing buffer is what gets
    // reported.
    EXPECT_EQ(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0), DIERR_NOTBUFFERED);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    // DI_NOEFFECT is a success code, so a repeated Acquire does no harm.
    EXPECT_EQ(keyboard->Acquire(), DI_NOEFFECT);
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
    EXPECT_EQ(SetBufferSize(*keyboard, 8), DIERR_ACQUIRED);
    BYTE state[256];
    // The size must match the 256-byte keyboard format exactly; one byte less is refused.
    EXPECT_EQ(keyboard->GetDeviceState(255, state), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->Unacquire(), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(256, state), DIERR_NOTACQUIRED);
}

TEST_F(DirectInputTest, KeyboardBuffersChangesInOrderAndKeepsTheState)
{
    const auto keyboard = Device(GUID_SysKeyboard, 8);
    Key(true, "A");
    Key(true, "A"); // auto-repeat: no change, no event
    Key(true, "LSHIFT");
    Key(false, "A");
    HRESULT result = E_FAIL;
    const auto events = Read(*keyboard, 8, result);
    EXPECT_EQ(result, DI_OK);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].dwOfs, DIK_A);
    // Bit 0x80 of the data is set for a press and clear for a release.
    EXPECT_EQ(events[0].dwData & 0x80, 0x80u);
    EXPECT_EQ(events[1].dwOfs, DIK_LSHIFT);
    EXPECT_EQ(events[2].dwOfs, DIK_A);
    EXPECT_EQ(events[2].dwData & 0x80, 0u);
    EXPECT_LT(events[0].dwSequence, events[1].dwSequence);

    BYTE state[256] = {};
    ASSERT_EQ(keyboard->GetDeviceState(256, state), DI_OK);
    // A went down and up again, so its state is 0 although both changes were buffered; the shift
    // is still held.
    EXPECT_EQ(state[DIK_A], 0);
    EXPECT_EQ(state[DIK_LSHIFT], 0x80);
    // The same key as the other views see it.
    EXPECT_NE(GetAsyncKeyState(VK_LSHIFT) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(DirectInputTest, OverflowKeepsTheOldestEventsAndReportsOnce)
{
    // Room for two events and three presses: Q and W stay, E is dropped.
    const auto keyboard = Device(GUID_SysKeyboard, 2);
    for (const char* key : {"Q", "W", "E"})
        Key(true, key);
    HRESULT result = E_FAIL;
    const auto events = Read(*keyboard, 8, result);
    EXPECT_EQ(result, DI_BUFFEROVERFLOW);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].dwOfs, DIK_W);
    // The first read already reported the overflow and emptied the buffer, so this one returns
    // plain DI_OK.
    Read(*keyboard, 8, result);
    EXPECT_EQ(result, DI_OK);
    BYTE state[256] = {};
    ASSERT_EQ(keyboard->GetDeviceState(256, state), DI_OK);
    EXPECT_EQ(state[DIK_E], 0x80); // the state never overflows
}

TEST_F(DirectInputTest, LostDeviceAnswersInputLostUntilAcquiredAgain)
{
    const auto keyboard = Device(GUID_SysKeyboard, 8);
    Key(true, "SPACE");
    Platform::LoseInputDevices();
    HRESULT result = E_FAIL;
    EXPECT_TRUE(Read(*keyboard, 8, result).empty());
    EXPECT_EQ(result, DIERR_INPUTLOST);
    BYTE state[256];
    EXPECT_EQ(keyboard->GetDeviceState(256, state), DIERR_INPUTLOST);
    // A device another program keeps cannot be acquired.
    FailureInjection::Arm("IDirectInputDevice7::Acquire", 2);
    // Two failures were armed, so the third attempt is the one that gets through.
    EXPECT_EQ(keyboard->Acquire(), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->Acquire(), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    ASSERT_EQ(keyboard->GetDeviceState(256, state), DI_OK);
    EXPECT_EQ(state[DIK_SPACE], 0x80); // acquiring reads the keys as they are
    EXPECT_TRUE(Read(*keyboard, 8, result).empty()); // events of the lost time are gone
    EXPECT_EQ(result, DI_OK);
    // An injected failure here shows up as a lost device even though the device is acquired.
    FailureInjection::Arm("IDirectInputDevice7::GetDeviceState", 1);
    EXPECT_EQ(keyboard->GetDeviceState(256, state), DIERR_INPUTLOST);
}

TEST_F(DirectInputTest, MouseMotionMergesSoButtonsAreNeverStarved)
{
    const auto mouse = Device(GUID_SysMouse, 4);
    const auto motion = [&](std::int32_t dx, std::int32_t dy)
    {
        // The position stays the same each time; only dx and dy, set by hand, carry the movement
        // that the device reports.
        InputEvent event = InputEvent::MouseTo(100, 100);
        event.dx = dx;
        event.dy = dy;
        session.Session().Deliver(event);
    };
    // Fifty moves of (1, -1) merge into one X event of 50 and one Y event of -50, taking two of
    // the four places.
    for (int step = 1; step <= 50; ++step)
        motion(1, -1);
    // The press takes the third place and ends the run, so later motion starts new events and is
    // not added to the earlier X and Y.
    session.Session().Deliver(InputEvent::Button(true, 0));
    // Wheel 120 takes the last place. The X motion of 10 then finds none, but -240 still merges
    // into the waiting wheel event: 120 - 240 = -120.
    session.Session().Deliver(InputEvent::Wheel(120));
    motion(10, 0);
    session.Session().Deliver(InputEvent::Wheel(-240));
    session.Session().Deliver(InputEvent::Button(false, 0));
    HRESULT result = E_FAIL;
    const auto events = Read(*mouse, 8, result);
    // X, Y, the button, then a run of wheel and motion where X finds no room; the release is lost too.
    EXPECT_EQ(result, DI_BUFFEROVERFLOW);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].dwOfs, DIMOFS_X);
    EXPECT_EQ(static_cast<LONG>(events[0].dwData), 50);
    EXPECT_EQ(events[1].dwOfs, DIMOFS_Y);
    EXPECT_EQ(static_cast<LONG>(events[1].dwData), -50);
    EXPECT_EQ(events[2].dwOfs, DIMOFS_BUTTON0);
    EXPECT_EQ(events[2].dwData & 0x80, 0x80u);
    EXPECT_EQ(events[3].dwOfs, DIMOFS_Z);
    EXPECT_EQ(static_cast<LONG>(events[3].dwData), -120);

    // The state follows input that the full buffer dropped: button 0 reads as released although
    // its release event was lost.
    DIMOUSESTATE2 state{};
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lZ, -120);
    EXPECT_EQ(state.rgbButtons[0], 0);
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 0); // axes report the movement since the previous read
    EXPECT_EQ(state.lZ, 0);
}

} // namespace
