/// @file
/// IDirectInputDevice7 of the stand-in: the system keyboard or the system
/// mouse. It listens to the session's input events: the key and button state
/// follows them always; while acquired, axis movement accumulates for the
/// immediate state and events go into the device buffer. Consecutive mouse
/// movements merge into one element per axis until the next button or
/// read, so a burst of motion never pushes button events out of a small buffer.
#pragma once

#include "platform/InputEvent.h"
#include "platform/win32/DInput.h"

#include <array>
#include <deque>
#include <vector>

namespace Platform
{

class InputModel;

class DirectInputDevice final : public IDirectInputDevice7A, private InputListener
{
public:
    enum class Kind
    {
        Keyboard,
        Mouse,
    };

    /// The most events a device buffers, whatever size is asked for.
    static constexpr DWORD kMaxBufferSize = 1024;

    explicit DirectInputDevice(Kind kind);
    ~DirectInputDevice() override;
    DirectInputDevice(const DirectInputDevice&) = delete;
    DirectInputDevice& operator=(const DirectInputDevice&) = delete;

    /// Every device alive, in creation order.
    static const std::vector<DirectInputDevice*>& LiveDevices();

    HRESULT QueryInterface(REFIID riid, LPVOID* object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, LPVOID data) override;
    HRESULT GetDeviceData(DWORD objectSize, LPDIDEVICEOBJECTDATA data, LPDWORD inOut, DWORD flags) override;
    HRESULT SetDataFormat(LPCDIDATAFORMAT format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) override;

    /// The device is taken away: unacquired, its buffer emptied; reads answer DIERR_INPUTLOST until acquired.
    void Lose();

private:
    void OnInput(const InputEvent& event) override;
    void OnKey(const InputEvent& event);
    void OnMouse(const InputEvent& event);
    void SetButton(std::uint8_t button, bool down);
    void Push(DWORD offset, DWORD data);
    void PushAxis(DWORD offset, LONG delta);
    /// The common checks of both reads; DI_OK when the read may go on.
    HRESULT ReadableState(const char* call) const;

    const Kind kind;
    ULONG references = 1;
    InputModel* input = nullptr;
    LPCDIDATAFORMAT format = nullptr;
    DWORD cooperativeFlags = 0;
    DWORD bufferSize = 0;
    bool acquired = false;
    bool lost = false;
    bool overflowed = false;
    std::deque<DIDEVICEOBJECTDATA> events;
    std::array<BYTE, 256> keys{};
    DIMOUSESTATE2 mouse{};
};

} // namespace Platform
