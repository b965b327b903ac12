/// @file
/// DirectInput devices: creation, the per-frame reads and release.
#include "input/Controls_DI7.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "input/KeyNames.h"
#include "platform/win32/User32.h"

#include <array>
#include <cstring>

namespace Nerovane
{

namespace
{

// Turns DirectInput keyboard and mouse data into SetKeyState calls and per-frame movement for the
// base class. The constructor configures and acquires both devices, then builds the maps between
// key names and codes. Update reads the devices before the base update, which works on the fresh
// values. A buffered read replays events in order, so a tap within one frame still registers; any
// result other than DI_OK leads to reacquiring, emptying the buffer and reading the whole state.
constexpr DWORD kKeyboardBufferSize = 8;
// Larger than the 8 events taken per frame; after a read that returns DI_OK, the remainder waits
// for the next frame.
constexpr DWORD kMouseBufferSize = 16;
// DirectInput sets this bit in a key or button event's data on a press and clears it on a release.
constexpr DWORD kDownBit = 0x80;
constexpr DWORD kAllEvents = 0xFFFFFFFF;

void Log(const std::string& text)
{
    if (MessageManager* log = MessageManager::Get())
        log->LogMessage(text);
}

[[noreturn]] void Fatal(const std::string& text)
{
    // The exception is thrown with or without a message manager; only the log line depends on it.
    if (MessageManager* log = MessageManager::Get())
        log->LogFatalError(text);
    throw FatalError(text);
}

bool SetBufferSize(IDirectInputDevice7A* device, DWORD size)
{
    DIPROPDWORD property{};
    property.diph.dwSize = sizeof(DIPROPDWORD);
    property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    // With DIPH_DEVICE the property applies to the whole device, and the object field must be 0.
    property.diph.dwObj = 0;
    property.diph.dwHow = DIPH_DEVICE;
    property.dwData = size;
    // DirectInput accepts a buffer size only while the device is not acquired, so this has to come
    // before Acquire.
    return !FAILED(device->SetProperty(DIPROP_BUFFERSIZE, &property.diph));
}

} // namespace

Controls_DI7::Controls_DI7(ControlsWindow& mainWindow) : Controls(mainWindow)
{
    // A constructor that throws does not run its own destructor, so whatever was created so far is
    // released here.
    try
    {
        CreateDevices();
    }
    catch (...)
    {
        ReleaseDevices();
        throw;
    }
    for (const KeyNameRow& row : kKeyNames)
        keyCodes.emplace(std::string(row.name), row.code);
    // In name order the first name keeps a shared code: keyboard keys win over mouse buttons 2-8.
    for (const auto& [name, code] : keyCodes)
        keyNamesByCode.emplace(code, name);
}

void Controls_DI7::CreateDevices()
{
    Log("Initialization of DirectInput devices...");
    Log("...Creating a DirectInput object...");
    void* object = nullptr;
    if (FAILED(DirectInputCreateEx(window.Facts().instance, DIRECTINPUT_VERSION, IID_IDirectInput7A, &object,
                                   nullptr)))
        Fatal("Failed to create a DirectInput object");
    directInput = static_cast<IDirectInput7A*>(object);

    Log("...Keyboard:");
    CreateDevice(keyboard, GUID_SysKeyboard, &c_dfDIKeyboard, kKeyboardBufferSize, keyboardBuffered,
                 "......Obtaining an interface to the system keyboard device...",
                 "Failed to obtain an interface to the system keyboard device");
    Log("...Mouse:");
    CreateDevice(mouse, GUID_SysMouse, &c_dfDIMouse2, kMouseBufferSize, mouseBuffered,
                 "......Obtaining an interface to the system mouse device...",
                 "Failed to obtain an interface to the system mouse device");
}

void Controls_DI7::CreateDevice(IDirectInputDevice7A*& device, REFGUID guid, LPCDIDATAFORMAT format,
                                DWORD bufferSize, bool& buffered, const char* obtainLine, const char* obtainError)
{
    Log(obtainLine);
    void* object = nullptr;
    if (FAILED(directInput->CreateDeviceEx(guid, IID_IDirectInputDevice7A, &object, nullptr)))
        Fatal(obtainError);
    // Kept in its field before the next step can fail, so that a failure releases it.
    device = static_cast<IDirectInputDevice7A*>(object);

    Log("......Setting the data format...");
    if (FAILED(device->SetDataFormat(format)))
        Fatal("Failed to set the data format");
    Log("......Setting the cooperativity level...");
    // Background and non-exclusive access keeps input readable when another window is in front and
    // leaves the devices usable by other programs.
    if (FAILED(device->SetCooperativeLevel(GetDesktopWindow(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND)))
        Fatal("Failed to set the cooperativity level");
    if (buffered)
    {
        Log("......Setting the buffered mode...");
        if (!SetBufferSize(device, bufferSize))
        {
            // The flag is the caller's member, so clearing it sends all later reads of this device
            // down the whole-state path.
            buffered = false;
            if (MessageManager* log = MessageManager::Get())
                log->LogError("Failed to set the buffered mode, switching to the immediate mode");
        }
    }
    // The result is not checked: if this fails, the frame's read fails too and tries to acquire
    // again.
    device->Acquire();
}

Controls_DI7::~Controls_DI7()
{
    Log("\nDirectInput devices destroying:");
    Log("...Keyboard...");
    // Both devices are released before the DirectInput object that created them.
    ReleaseDevice(keyboard);
    Log("...Mouse...");
    ReleaseDevice(mouse);
    Log("...DirectInput object...");
    if (directInput != nullptr)
        directInput->Release();
    directInput = nullptr;
    systemCursorVisible = true;
    KeepSystemCursor();
}

void Controls_DI7::ReleaseDevices()
{
    // Copes with a setup that stopped at any step, since fields not yet filled are null and are
    // skipped.
    ReleaseDevice(keyboard);
    ReleaseDevice(mouse);
    if (directInput != nullptr)
        directInput->Release();
    directInput = nullptr;
}

void Controls_DI7::ReleaseDevice(IDirectInputDevice7A*& device)
{
    if (device == nullptr)
        return;
    // The device is given up before its last reference may go, and the field is then cleared so a
    // second call does nothing.
    device->Unacquire();
    device->Release();
    device = nullptr;
}

void Controls_DI7::Update()
{
    // The reads come first because the base update flips the sign of mouseDeltaY and tests the key
    // flags to end the input block.
    ReadKeyboard();
    ReadMouse();
    Controls::Update();
}

void Controls_DI7::ClearPressed()
{
    Controls::ClearPressed();
}

void Controls_DI7::Reacquire(IDirectInputDevice7A* device)
{
    // A device that stays lost must not hold up the frame: after a few attempts the state read decides.
    for (int attempt = 0; attempt < kMaxAcquireAttempts; ++attempt)
        if (device->Acquire() != DIERR_INPUTLOST)
            return;
}

void Controls_DI7::RecoverBufferedRead(IDirectInputDevice7A* device)
{
    Reacquire(device);
    // Events left behind an overflow are older than the state read that follows; replayed next frame
    // they would undo it (a release lost to the overflow would leave its key held).
    DWORD all = kAllEvents;
    // A null array with an unlimited count and no peek flag removes the events without copying
    // them.
    device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &all, 0);
}

void Controls_DI7::ReadKeyboard()
{
    if (!keyboardBuffered)
    {
        ReadKeyboardState();
        return;
    }
    std::array<DIDEVICEOBJECTDATA, kEventsPerFrame> events{};
    // Holds the array's capacity going in and the number of events delivered coming out.
    DWORD count = kEventsPerFrame;
    const HRESULT read = keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events.data(), &count, 0);
    // An overflow still hands out the oldest events, which are valid: a quick press among them (the console
    // key before a burst of typing in a slow frame) would be lost to the state read alone.
    if (read != DI_OK && read != DI_BUFFEROVERFLOW)
        count = 0;
    for (DWORD i = 0; i < count && i < kEventsPerFrame; ++i)
    {
        // Codes without a name in the table are skipped.
        const auto name = keyNamesByCode.find(static_cast<std::int32_t>(events[i].dwOfs));
        if (name != keyNamesByCode.end())
            SetKeyState((events[i].dwData & kDownBit) != 0, name->second);
    }
    // Compared with DI_OK itself, because an overflow is a success code that a FAILED test would
    // let through.
    if (read == DI_OK)
        return;
    // The buffer is emptied before the state read, so the state is the newer of the two.
    RecoverBufferedRead(keyboard);
    ReadKeyboardState();
}

void Controls_DI7::ReadKeyboardState()
{
    std::array<BYTE, 256> state{};
    if (FAILED(keyboard->GetDeviceState(static_cast<DWORD>(state.size()), state.data())))
    {
        Reacquire(keyboard);
        // All keys then count as released for this frame, so losing the device leaves none held;
        // the reacquired device is read next frame.
        state.fill(0);
    }
    // Only keyboard rows: codes 1-7 are also mouse buttons 2-8, which the mouse read owns.
    for (std::size_t row = kMouseButtonRows; row < kKeyNames.size(); ++row)
        SetKeyState(state[static_cast<std::size_t>(kKeyNames[row].code)] != 0, std::string(kKeyNames[row].name));
}

void Controls_DI7::ReadMouse()
{
    // Cleared each frame because the buffered path adds to these values.
    mouseDeltaX = 0.0f;
    mouseDeltaY = 0.0f;
    wheelDelta = 0;
    if (!mouseBuffered)
    {
        ReadMouseState();
        return;
    }
    std::array<DIDEVICEOBJECTDATA, kEventsPerFrame> events{};
    DWORD count = kEventsPerFrame;
    const HRESULT read = mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events.data(), &count, 0);
    if (read != DI_OK && read != DI_BUFFEROVERFLOW)
        count = 0;
    for (DWORD i = 0; i < count && i < kEventsPerFrame; ++i)
    {
        const DIDEVICEOBJECTDATA& event = events[i];
        // Movement is signed but arrives in an unsigned field: 0xFFFFFFFD is -3.
        const auto delta = static_cast<std::int32_t>(event.dwData);
        // Axis events carry relative steps that add up: x steps of 5 and -3 give 2.
        if (event.dwOfs == DIMOFS_X)
            mouseDeltaX += static_cast<float>(delta);
        else if (event.dwOfs == DIMOFS_Y)
            mouseDeltaY += static_cast<float>(delta);
        else if (event.dwOfs == DIMOFS_Z)
            wheelDelta = static_cast<std::int32_t>(static_cast<std::uint32_t>(wheelDelta) + event.dwData);
        else if (event.dwOfs >= DIMOFS_BUTTON0 && event.dwOfs <= DIMOFS_BUTTON7)
            SetKeyState((event.dwData & kDownBit) != 0, buttonNames[event.dwOfs - DIMOFS_BUTTON0]);
    }
    if (read == DI_OK)
        return;
    RecoverBufferedRead(mouse);
    // Corrects the buttons after lost events; the movement summed above is kept.
    ReadMouseState();
}

void Controls_DI7::ReadMouseState()
{
    DIMOUSESTATE2 state{};
    if (FAILED(mouse->GetDeviceState(sizeof state, &state)))
    {
        Reacquire(mouse);
        // A failed read counts as no movement and all buttons up.
        std::memset(&state, 0, sizeof state);
    }
    // Names already follow the swapped-buttons setting, so the device index is used directly; the
    // loop stops at the shorter of the two lists.
    for (std::size_t i = 0; i < buttonNames.size() && i < std::size(state.rgbButtons); ++i)
        SetKeyState(state.rgbButtons[i] != 0, buttonNames[i]);
    // In buffered mode the axes were already summed from events, and the assignments below would
    // overwrite those sums.
    if (mouseBuffered)
        return;
    wheelDelta = state.lZ;
    mouseDeltaX = static_cast<float>(state.lX);
    mouseDeltaY = static_cast<float>(state.lY);
}

} // namespace Nerovane
