/// @file
/// SDL2 keys to Windows key codes. The scan code (what DirectInput reports)
/// follows the key's position; the virtual key follows the layout where the key
/// types a letter or a digit, else the position.
#pragma once

#include <cstdint>

namespace Platform
{

struct WindowsKey
{
    /// VK_ code; 0 for a key Windows has no code for.
    std::uint8_t virtualKey = 0;
    /// DIK_ code (scan code set 1, 0x80 added for extended keys); 0 when unknown.
    std::uint8_t scanCode = 0;
};

/// The Windows codes of an SDL_Scancode and SDL_Keycode pair.
WindowsKey MapSdlKey(int scancode, int keycode);

/// The character TranslateMessage makes of a key that SDL types no text for
/// (Backspace, Tab, Enter, Escape, and Ctrl with a letter); 0 for none.
std::uint8_t KeyCharacter(std::uint8_t virtualKey, bool controlDown, bool altDown);

} // namespace Platform
