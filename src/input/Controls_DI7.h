/// @file
/// The device side of the input service: the system keyboard and mouse read
/// through DirectInput 7, buffered (at most 8 events per device and frame)
/// with a whole-state read whenever the buffered read fails or overflows.
#pragma once

#include "input/Controls.h"
#include "platform/win32/DInput.h"

#include <cstdint>
#include <map>
#include <string>

namespace Nerovane
{

class Controls_DI7 final : public Controls
{
public:
    /// Sets up both devices; a failed step logs its fatal line and throws FatalError.
    explicit Controls_DI7(ControlsWindow& window);
    ~Controls_DI7() override;

    void Update() override;
    void ClearPressed() override;

    /// How often a lost device is acquired again before the frame falls back to a whole-state read.
    static constexpr int kMaxAcquireAttempts = 8;
    /// Buffered events taken from each device per frame.
    static constexpr DWORD kEventsPerFrame = 8;

    IDirectInput7A* directInput = nullptr;
    IDirectInputDevice7A* keyboard = nullptr;
    IDirectInputDevice7A* mouse = nullptr;
    std::map<std::string, std::int32_t> keyCodes;
    std::map<std::int32_t, std::string> keyNamesByCode;
    bool keyboardBuffered = true;
    bool mouseBuffered = true;

private:
    void CreateDevices();
    void CreateDevice(IDirectInputDevice7A*& device, REFGUID guid, LPCDIDATAFORMAT format, DWORD bufferSize,
                      bool& buffered, const char* obtainLine, const char* obtainError);
    void ReleaseDevices();
    static void ReleaseDevice(IDirectInputDevice7A*& device);
    void ReadKeyboard();
    void ReadKeyboardState();
    void ReadMouse();
    void ReadMouseState();
    static void Reacquire(IDirectInputDevice7A* device);
    /// After a buffered read that did not succeed: acquire again and drop what the buffer still holds.
    static void RecoverBufferedRead(IDirectInputDevice7A* device);
};

} // namespace Nerovane
