/// @file
/// The input event model: what a backend reports (keys, typed characters,
/// the mouse, focus and the window manager's requests). The session turns each
/// event into the key-state table, the cursor and window messages, and hands
/// it to input listeners (DirectInput's buffers), so every view agrees.
#pragma once

#include <cstdint>

namespace Platform
{

struct InputEvent
{
    enum class Kind
    {
        KeyDown,
        KeyUp,
        /// A typed character with no key message of its own (text input).
        Character,
        /// Cursor moved to (x, y) in screen pixels; (dx, dy) is the raw movement, which continues at the
        /// screen's edge.
        MouseMove,
        MouseButtonDown,
        MouseButtonUp,
        MouseWheel,
        FocusLost,
        FocusGained,
        Minimize,
        Restore,
        Maximize,
        /// The window closed from outside (window manager, X window destroyed).
        Close,
        CaptionDoubleClick,
        /// The window manager moved or resized the main window: its client area is now at (x, y) on the
        /// screen and (dx, dy) pixels large.
        ClientPlaced,
    };

    Kind kind = Kind::KeyDown;
    /// Windows virtual-key code (VK_) for key events.
    std::uint8_t virtualKey = 0;
    /// DirectInput key code (DIK_) for key events; 0 when unknown.
    std::uint8_t scanCode = 0;
    /// The ANSI byte a key down types (TranslateMessage posts it as WM_CHAR), or the Character's byte.
    std::uint8_t character = 0;
    /// Mouse button 0..4 (left, right, middle, X1, X2).
    std::uint8_t button = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    /// Raw mouse movement; a backend that reports only positions leaves 0 and the session derives it.
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    /// Wheel movement in Windows units (120 per notch).
    std::int32_t wheel = 0;

    static InputEvent Key(bool down, std::uint8_t virtualKey, std::uint8_t scanCode = 0,
                          std::uint8_t character = 0)
    {
        return InputEvent{down ? Kind::KeyDown : Kind::KeyUp, virtualKey, scanCode, character};
    }
    static InputEvent Typed(std::uint8_t character) { return InputEvent{Kind::Character, 0, 0, character}; }
    static InputEvent MouseTo(std::int32_t x, std::int32_t y)
    {
        return InputEvent{Kind::MouseMove, 0, 0, 0, 0, x, y};
    }
    static InputEvent Button(bool down, std::uint8_t button)
    {
        return InputEvent{down ? Kind::MouseButtonDown : Kind::MouseButtonUp, 0, 0, 0, button};
    }
    static InputEvent Wheel(std::int32_t delta)
    {
        return InputEvent{Kind::MouseWheel, 0, 0, 0, 0, 0, 0, 0, 0, delta};
    }
    static InputEvent Simple(Kind kind) { return InputEvent{kind}; }
    static InputEvent Placed(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
    {
        return InputEvent{Kind::ClientPlaced, 0, 0, 0, 0, x, y, width, height};
    }
};

/// Receives every input event after the key table and the cursor have taken it.
class InputListener
{
public:
    virtual ~InputListener() = default;
    virtual void OnInput(const InputEvent& event) = 0;
};

} // namespace Platform
