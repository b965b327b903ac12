/// @file
/// The keyboard and mouse devices: state, buffer, acquisition and the checks DirectInput makes.
#include "platform/win32/DirectInputDevice.h"

#include "platform/Clock.h"
#include "platform/FailureInjection.h"
#include "platform/Session.h"
#include "platform/win32/User32.h"

#include <algorithm>
#include <cstring>
#include <string>

// SetDataFormat compares the addresses of these objects, not their contents. The fourth value is
// the state size GetDeviceState demands: 256 bytes for the keyboard, one per key.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 16, 0x2, 256, 256};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT), 16, 0x2, sizeof(DIMOUSESTATE2), 11};

namespace Platform
{

namespace
{

// The function-local static is built on first use, so it exists before the first device registers.
std::vector<DirectInputDevice*>& Devices()
{
    static std::vector<DirectInputDevice*> devices;
    return devices;
}

// One sequence for every device, so events of the keyboard and the mouse can be ordered.
DWORD NextSequence()
{
    static DWORD sequence = 0;
    return ++sequence;
}

DWORD Milliseconds()
{
    // A million clock units make one millisecond. The cast keeps the low 32 bits, so time stamps
    // wrap after about 49.7 days.
    return static_cast<DWORD>(Clock::Now() / 1'000'000u);
}

bool Fails(const char* call)
{
    return FailureInjection::ShouldFail(std::string("IDirectInputDevice7::") + call);
}

// Axes wrap as the device's 32-bit counters do.
LONG WrapAdd(LONG a, LONG b)
{
    // Adding as unsigned avoids signed overflow, which is undefined: 2147483647 plus 1 gives
    // -2147483648.
    return static_cast<LONG>(static_cast<DWORD>(a) + static_cast<DWORD>(b));
}

bool IsAxis(DWORD offset)
{
    // The X, Y and Z offsets come first in the mouse state and the buttons follow, so one
    // comparison tells them apart. It means nothing for keyboard offsets, which are scan codes.
    return offset <= DIMOFS_Z;
}

constexpr DWORD kDown = 0x80;
constexpr std::size_t kButtons = 8;

} // namespace

DirectInputDevice::DirectInputDevice(Kind deviceKind) : kind(deviceKind), input(&Session::Get().Input())
{
    // The device listens from creation, not from Acquire, so key and button state is already
    // current when it is acquired.
    input->AddListener(this);
    Devices().push_back(this);
}

DirectInputDevice::~DirectInputDevice()
{
    // A session replaced since creation took its listeners with it.
    if (&Session::Get().Input() == input)
        input->RemoveListener(this);
    Devices().erase(std::remove(Devices().begin(), Devices().end(), this), Devices().end());
}

const std::vector<DirectInputDevice*>& DirectInputDevice::LiveDevices()
{
    // This is the live list itself, not a copy: creating or destroying a device while walking it
    // invalidates the iteration.
    return Devices();
}

ULONG DirectInputDevice::Release()
{
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DirectInputDevice::QueryInterface(REFIID riid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (riid != IID_IUnknown && riid != IID_IDirectInputDevice7A)
        return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IDirectInputDevice7A*>(this);
    return S_OK;
}

// A data format must be set first. Success starts a fresh session: the loss and overflow marks,
// buffered events and pending axis movement go, while keys and buttons keep the state they have.
HRESULT DirectInputDevice::Acquire()
{
    if (format == nullptr)
        return DIERR_INVALIDPARAM;
    // An injected failure stands for a device another program keeps.
    if (Fails("Acquire"))
        return DIERR_INPUTLOST;
    // Acquiring twice is harmless and keeps the buffered events.
    if (acquired)
        return DI_NOEFFECT;
    acquired = true;
    lost = false;
    overflowed = false;
    events.clear();
    mouse.lX = mouse.lY = mouse.lZ = 0;
    return DI_OK;
}

HRESULT DirectInputDevice::Unacquire()
{
    if (!acquired)
        return DI_NOEFFECT;
    acquired = false;
    events.clear();
    return DI_OK;
}

// Unlike Unacquire this sets the lost mark, which stays until Acquire succeeds. A device that is
// not acquired has nothing to lose and is left unmarked.
void DirectInputDevice::Lose()
{
    if (!acquired)
        return;
    acquired = false;
    lost = true;
    events.clear();
}

HRESULT DirectInputDevice::ReadableState(const char* call) const
{
    // Lose clears the acquired flag too, so the lost mark must be tested first or the caller would
    // get DIERR_NOTACQUIRED instead.
    if (Fails(call) || lost)
        return DIERR_INPUTLOST;
    return acquired ? DI_OK : DIERR_NOTACQUIRED;
}

HRESULT DirectInputDevice::GetDeviceState(DWORD size, LPVOID data)
{
    // The exact size match makes the copies below fit, since SetDataFormat admits only the format
    // of this device's kind.
    if (data == nullptr || format == nullptr || size != format->dwDataSize)
        return DIERR_INVALIDPARAM;
    if (const HRESULT state = ReadableState("GetDeviceState"); state != DI_OK)
        return state;
    if (kind == Kind::Keyboard)
    {
        std::memcpy(data, keys.data(), keys.size());
        return DI_OK;
    }
    std::memcpy(data, &mouse, sizeof mouse);
    // Axes are relative: each read reports the movement since the previous one.
    mouse.lX = mouse.lY = mouse.lZ = 0;
    return DI_OK;
}

HRESULT DirectInputDevice::GetDeviceData(DWORD objectSize, LPDIDEVICEOBJECTDATA data, LPDWORD inOut,
                                         DWORD flags)
{
    if (inOut == nullptr || objectSize != sizeof(DIDEVICEOBJECTDATA) || (flags & ~DIGDD_PEEK) != 0)
        return DIERR_INVALIDPARAM;
    if (format == nullptr || bufferSize == 0)
        return DIERR_NOTBUFFERED;
    if (const HRESULT state = ReadableState("GetDeviceData"); state != DI_OK)
    {
        *inOut = 0;
        return state;
    }
    // The caller's count is its capacity on entry and the number of events on return: room for 10
    // with 3 waiting gives 3. With null data nothing is copied, but without the peek flag the
    // events are still removed.
    const std::size_t count = std::min<std::size_t>(*inOut, events.size());
    if (data != nullptr)
        std::copy_n(events.begin(), count, data);
    *inOut = static_cast<DWORD>(count);
    const bool peek = (flags & DIGDD_PEEK) != 0;
    // DI_BUFFEROVERFLOW is a success code: the events delivered are valid, but later ones were
    // dropped. Peeking leaves the mark for the next real read.
    const HRESULT result = overflowed ? DI_BUFFEROVERFLOW : DI_OK;
    if (!peek)
    {
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(count));
        overflowed = false;
    }
    return result;
}

HRESULT DirectInputDevice::SetDataFormat(LPCDIDATAFORMAT newFormat)
{
    if (acquired)
        return DIERR_ACQUIRED;
    if (Fails("SetDataFormat"))
        return DIERR_GENERIC;
    const LPCDIDATAFORMAT expected = kind == Kind::Keyboard ? &c_dfDIKeyboard : &c_dfDIMouse2;
    // Compared by address, so even an identical copy of the format is refused.
    if (newFormat != expected)
        return DIERR_INVALIDPARAM;
    format = newFormat;
    return DI_OK;
}

HRESULT DirectInputDevice::SetCooperativeLevel(HWND window, DWORD flags)
{
    if (Fails("SetCooperativeLevel"))
        return DIERR_GENERIC;
    const DWORD sharing = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD focus = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    // Exactly one sharing flag and one focus flag are required, with no other bits. Foreground
    // with nonexclusive passes; foreground alone does not.
    if ((flags & ~DWORD{0x0F}) != 0 || sharing == 0 || sharing == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) ||
        focus == 0 || focus == (DISCL_FOREGROUND | DISCL_BACKGROUND) || !IsWindow(window))
        return DIERR_INVALIDPARAM;
    // No program may take the keyboard away from every other one while it is not even in front.
    if (kind == Kind::Keyboard && flags == (DISCL_EXCLUSIVE | DISCL_BACKGROUND))
        return DIERR_UNSUPPORTED;
    cooperativeFlags = flags;
    return DI_OK;
}

HRESULT DirectInputDevice::SetProperty(REFGUID property, LPCDIPROPHEADER header)
{
    if (header == nullptr)
        return DIERR_INVALIDPARAM;
    if (property != DIPROP_BUFFERSIZE)
        return DIERR_UNSUPPORTED;
    if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHeaderSize != sizeof(DIPROPHEADER) ||
        header->dwObj != 0 || header->dwHow != DIPH_DEVICE)
        return DIERR_INVALIDPARAM;
    if (acquired)
        return DIERR_ACQUIRED;
    if (Fails("SetProperty"))
        return DIERR_GENERIC;
    DWORD size = 0;
    // The value lies directly behind the header in DIPROPDWORD; the size check above vouches for
    // it being there.
    std::memcpy(&size, reinterpret_cast<const BYTE*>(header) + sizeof(DIPROPHEADER), sizeof size);
    // A larger request is cut without an error: 5000 becomes 1024. Zero turns buffering off, and
    // GetDeviceData then answers DIERR_NOTBUFFERED.
    bufferSize = std::min(size, kMaxBufferSize);
    return DI_OK;
}

void DirectInputDevice::OnInput(const InputEvent& event)
{
    // Only a foreground device is taken away with the focus; a background one stays acquired and
    // keeps receiving input.
    if (event.kind == InputEvent::Kind::FocusLost && (cooperativeFlags & DISCL_FOREGROUND) != 0)
    {
        Lose();
        return;
    }
    if (kind == Kind::Keyboard)
        OnKey(event);
    else
        OnMouse(event);
}

void DirectInputDevice::OnKey(const InputEvent& event)
{
    using K = InputEvent::Kind;
    if ((event.kind != K::KeyDown && event.kind != K::KeyUp) || event.scanCode == 0)
        return;
    const BYTE state = event.kind == K::KeyDown ? kDown : 0;
    // Auto-repeat sends more downs of a held key; the device reports changes only.
    if (keys[event.scanCode] == state)
        return;
    // The state is updated even when not acquired; Push then discards the event by itself.
    keys[event.scanCode] = state;
    Push(event.scanCode, state);
}

void DirectInputDevice::OnMouse(const InputEvent& event)
{
    using K = InputEvent::Kind;
    switch (event.kind)
    {
    case K::MouseMove:
        // Movement is relative, so whatever happens while the device is not acquired is ignored
        // rather than saved up.
        if (!acquired)
            return;
        mouse.lX = WrapAdd(mouse.lX, event.dx);
        mouse.lY = WrapAdd(mouse.lY, event.dy);
        // The immediate state and the buffer are fed separately, so reading one does not consume
        // movement from the other.
        PushAxis(DIMOFS_X, event.dx);
        PushAxis(DIMOFS_Y, event.dy);
        return;
    case K::MouseWheel:
        if (!acquired)
            return;
        mouse.lZ = WrapAdd(mouse.lZ, event.wheel);
        PushAxis(DIMOFS_Z, event.wheel);
        return;
    case K::MouseButtonDown:
    case K::MouseButtonUp:
        SetButton(event.button, event.kind == K::MouseButtonDown);
        return;
    default:
        return;
    }
}

void DirectInputDevice::SetButton(std::uint8_t button, bool down)
{
    if (button >= kButtons)
        return;
    const BYTE state = down ? kDown : 0;
    if (mouse.rgbButtons[button] == state)
        return;
    mouse.rgbButtons[button] = state;
    Push(DIMOFS_BUTTON0 + button, state);
}

void DirectInputDevice::PushAxis(DWORD offset, LONG delta)
{
    if (delta == 0 || !acquired)
        return;
    // Merge into the same axis' element of the trailing run of movements.
    for (auto it = events.rbegin(); it != events.rend() && IsAxis(it->dwOfs); ++it)
        if (it->dwOfs == offset)
        {
            it->dwData += static_cast<DWORD>(delta);
            return;
        }
    Push(offset, static_cast<DWORD>(delta));
}

void DirectInputDevice::Push(DWORD offset, DWORD data)
{
    if (!acquired || bufferSize == 0)
        return;
    // When full, the oldest events are kept and the new one is dropped: with a size of 16 the 17th
    // is lost, and the next read reports it. Merged movement needs no room, so it still gets in.
    if (events.size() >= bufferSize)
    {
        overflowed = true;
        return;
    }
    events.push_back(DIDEVICEOBJECTDATA{offset, data, Milliseconds(), NextSequence()});
}

} // namespace Platform
