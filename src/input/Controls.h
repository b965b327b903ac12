/// @file
/// The engine's input service: keys and mouse buttons by name, held and
/// pressed this frame, the cursor in client coordinates (corrected for a 4:3
/// picture shown full screen on a wider or narrower desktop), the system
/// cursor kept shown or hidden, the swapped-buttons setting, and a block on
/// all input until every key is released. The device side derives from it.
#pragma once

#include "core/GlobalPointerHolder.h"
#include "input/ControlsWindow.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Nerovane
{

class Controls : public GlobalPointerHolder<Controls>
{
public:
    virtual ~Controls();
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    /// Once per frame, after the device side has read its devices.
    virtual void Update();
    /// At the end of the frame: clears every pressed flag and the window's key-event flag.
    virtual void ClearPressed();

    /// Held, or pressed this frame (a key pressed and released within the frame counts). Names ignore case.
    bool IsKeyDown(const std::string& name) const;
    bool IsKeyPressed(const std::string& name) const;
    bool AnyKeyPressed() const;
    bool AnyKeyActive() const;

    /// The cursor in client coordinates of the main window, aspect-corrected in full screen.
    std::pair<float, float> GetCursorPosition() const;
    /// Moves the system cursor to client coordinates by the inverse of GetCursorPosition's mapping.
    void SetCursorPosition(float x, float y);

    /// Device side: down sets held (and pressed on an up-to-down change); up clears held only.
    void SetKeyState(bool down, const std::string& name);
    /// Brings the display counter into the shown or hidden range that systemCursorVisible asks for; run by
    /// every update, and at once by code that changes the flag and wants the change in the same frame.
    void KeepSystemCursor() const;

    bool buttonsSwapped = false;
    /// Written by the game's cursor object.
    bool systemCursorVisible = true;
    bool centreCursor = false;
    float cursorScale[2] = {1.0f, 1.0f};
    std::map<std::string, bool> held;
    std::map<std::string, bool> pressed;
    /// The key name each device button 0-7 reports under; the first two follow the swap.
    std::vector<std::string> buttonNames;
    std::int32_t wheelDelta = 0;
    bool wheelReported = false;
    float mouseDeltaX = 0.0f;
    float mouseDeltaY = 0.0f;
    float cursorDeltaX = 0.0f;
    float cursorDeltaY = 0.0f;
    std::int32_t lastCursorX = 0;
    std::int32_t lastCursorY = 0;
    /// While set every key query answers false; it clears itself once no key is held.
    bool inputBlocked = false;
    float blockedTime = 0.0f;

protected:
    explicit Controls(ControlsWindow& window);

    ControlsWindow& window;

private:
    void UpdateButtonNames();
    void MoveCursorBy();
    void UpdateBlock();
    bool AnyKeyDownOnSystem() const;
};

} // namespace Nerovane
