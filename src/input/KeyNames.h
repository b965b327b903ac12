/// @file
/// The engine's key names: every key and mouse button the engine asks for,
/// by a fixed name, with the device code it is read under (mouse buttons
/// 0-7, then DirectInput key codes). The right-bracket key's name is empty.
#pragma once

#include "platform/win32/DInput.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Nerovane
{

// Fixed lookup data that ties each key name to the code it is read under. The named constants feed
// their own rows of the table, so a spelling changed there changes in the table as well. Codes
// alone don't identify a row: mouse button codes 0-7 overlap the lowest DirectInput key codes, so
// code 1 belongs to both MOUSE2 and ESCAPE. The row's position settles it, because indexes below
// kMouseButtonRows are mouse buttons and the rest are keys.
struct KeyNameRow
{
    // Views a string literal, which lives as long as the program, so rows can be copied freely and
    // own nothing.
    std::string_view name;
    // Read it together with the row's index, since the mouse and keyboard ranges overlap.
    std::int32_t code;
};

// Row 0 of the table is built from this constant; button names count from 1 while codes count from
// 0.
inline constexpr std::string_view kKeyMouse1 = "MOUSE1";
// Paired with DIK_SYSRQ, the DirectInput name for the Print Screen key.
inline constexpr std::string_view kKeyPrintScreen = "PRINTSCRN";
// Paired with DIK_GRAVE, so it means the physical key and not the typed character; Shift makes no
// difference.
inline constexpr std::string_view kKeyConsole = "~";

/// The first rows are the eight mouse buttons; the rest are keyboard keys.
inline constexpr std::size_t kMouseButtonRows = 8;

// The mouse rows must stay first and in order, so that index and code agree there: MOUSE3 is row 2
// with code 2. The keyboard rows are sorted by neither name nor code, so a binary search would not
// work on them. Keep the array size equal to the number of rows: too small fails to compile, while
// too large adds rows whose code is 0, the same as MOUSE1.
inline constexpr std::array<KeyNameRow, 108> kKeyNames = {{
    {kKeyMouse1, 0},           {"MOUSE2", 1},
    {"MOUSE3", 2},             {"MOUSE4", 3},
    {"MOUSE5", 4},             {"MOUSE6", 5},
    {"MOUSE7", 6},             {"MOUSE8", 7},
    {"CAPS_LOCK", DIK_CAPITAL}, {"NUM_LOCK", DIK_NUMLOCK},
    {"SCROLL_LOCK", DIK_SCROLL}, {"0", DIK_0},
    {"1", DIK_1},              {"2", DIK_2},
    {"3", DIK_3},              {"4", DIK_4},
    {"5", DIK_5},              {"6", DIK_6},
    {"7", DIK_7},              {"8", DIK_8},
    {"9", DIK_9},              {"A", DIK_A},
    {"B", DIK_B},              {"C", DIK_C},
    {"D", DIK_D},              {"E", DIK_E},
    {"F", DIK_F},              {"G", DIK_G},
    {"H", DIK_H},              {"I", DIK_I},
    {"J", DIK_J},              {"K", DIK_K},
    {"L", DIK_L},              {"M", DIK_M},
    {"N", DIK_N},              {"O", DIK_O},
    {"P", DIK_P},              {"Q", DIK_Q},
    {"R", DIK_R},              {"S", DIK_S},
    {"T", DIK_T},              {"U", DIK_U},
    {"V", DIK_V},              {"W", DIK_W},
    {"X", DIK_X},              {"Y", DIK_Y},
    {"Z", DIK_Z},              {"BACKSPACE", DIK_BACK},
    {"TAB", DIK_TAB},          {"SPACE", DIK_SPACE},
    {"ENTER", DIK_RETURN},     {"ESCAPE", DIK_ESCAPE},
    {"RSHIFT", DIK_RSHIFT},    {"LSHIFT", DIK_LSHIFT},
    {"RCTRL", DIK_RCONTROL},   {"LCTRL", DIK_LCONTROL},
    {"RALT", DIK_RMENU},       {"LALT", DIK_LMENU},
    {"PAGEUP", DIK_PRIOR},     {"PAGEDOWN", DIK_NEXT},
    {"END", DIK_END},          {"HOME", DIK_HOME},
    {kKeyPrintScreen, DIK_SYSRQ}, {"INSERT", DIK_INSERT},
    {"DELETE", DIK_DELETE},    {"PAUSE", DIK_PAUSE},
    {"LEFTARROW", DIK_LEFT},   {"UPARROW", DIK_UP},
    {"RIGHTARROW", DIK_RIGHT}, {"DOWNARROW", DIK_DOWN},
    {"NUMPAD_0", DIK_NUMPAD0}, {"NUMPAD_1", DIK_NUMPAD1},
    {"NUMPAD_2", DIK_NUMPAD2}, {"NUMPAD_3", DIK_NUMPAD3},
    {"NUMPAD_4", DIK_NUMPAD4}, {"NUMPAD_5", DIK_NUMPAD5},
    {"NUMPAD_6", DIK_NUMPAD6}, {"NUMPAD_7", DIK_NUMPAD7},
    {"NUMPAD_8", DIK_NUMPAD8}, {"NUMPAD_9", DIK_NUMPAD9},
    {"NUMPAD_MULTIPLY", DIK_MULTIPLY}, {"NUMPAD_PLUS", DIK_ADD},
    {"NUMPAD_MINUS", DIK_SUBTRACT}, {"NUMPAD_DELETE", DIK_DECIMAL},
    {"NUMPAD_DIVIDE", DIK_DIVIDE}, {"F1", DIK_F1},
    {"F2", DIK_F2},            {"F3", DIK_F3},
    {"F4", DIK_F4},            {"F5", DIK_F5},
    {"F6", DIK_F6},            {"F7", DIK_F7},
    {"F8", DIK_F8},            {"F9", DIK_F9},
    {"F10", DIK_F10},          {"F11", DIK_F11},
    {"F12", DIK_F12},          {kKeyConsole, DIK_GRAVE},
    {";", DIK_SEMICOLON},      {"=", DIK_EQUALS},
    {",", DIK_COMMA},          {"-", DIK_MINUS},
    {".", DIK_PERIOD},         {"/", DIK_SLASH},
    {"[", DIK_LBRACKET},       {"\\", DIK_BACKSLASH},
    {"", DIK_RBRACKET},        {"'", DIK_APOSTROPHE},
}};

} // namespace Nerovane
