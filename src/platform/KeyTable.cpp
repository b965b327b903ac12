/// @file
/// Names, virtual keys and scan codes of the keyboard's keys.
#include "platform/KeyTable.h"

#include "platform/win32/DInput.h"

#include <array>

namespace Platform
{

namespace
{

// Maps key names to the codes that scripted input sends. FindKey walks the table from the top and
// hands out pointers into it, and Keys exposes the same storage, so both stay valid for the whole
// run. Lookup goes by name because a virtual key alone is not unique: ENTER and NUMPAD_ENTER share
// 0x0D and differ only in scan code. Names are compared without regard to ASCII case, so an added
// name that differs from an earlier one only in case would never be found.
constexpr std::array kKeys = {
    KeyInfo{"ESCAPE", 0x1B, DIK_ESCAPE},
    KeyInfo{"1", '1', DIK_1},
    KeyInfo{"2", '2', DIK_2},
    KeyInfo{"3", '3', DIK_3},
    KeyInfo{"4", '4', DIK_4},
    KeyInfo{"5", '5', DIK_5},
    KeyInfo{"6", '6', DIK_6},
    KeyInfo{"7", '7', DIK_7},
    KeyInfo{"8", '8', DIK_8},
    KeyInfo{"9", '9', DIK_9},
    KeyInfo{"0", '0', DIK_0},
    KeyInfo{"-", 0xBD, DIK_MINUS},
    KeyInfo{"=", 0xBB, DIK_EQUALS},
    KeyInfo{"BACKSPACE", 0x08, DIK_BACK},
    KeyInfo{"TAB", 0x09, DIK_TAB},
    KeyInfo{"Q", 'Q', DIK_Q},
    KeyInfo{"W", 'W', DIK_W},
    KeyInfo{"E", 'E', DIK_E},
    KeyInfo{"R", 'R', DIK_R},
    KeyInfo{"T", 'T', DIK_T},
    KeyInfo{"Y", 'Y', DIK_Y},
    KeyInfo{"U", 'U', DIK_U},
    KeyInfo{"I", 'I', DIK_I},
    KeyInfo{"O", 'O', DIK_O},
    KeyInfo{"P", 'P', DIK_P},
    KeyInfo{"[", 0xDB, DIK_LBRACKET},
    KeyInfo{"]", 0xDD, DIK_RBRACKET},
    KeyInfo{"ENTER", 0x0D, DIK_RETURN},
    KeyInfo{"LCTRL", 0xA2, DIK_LCONTROL},
    KeyInfo{"A", 'A', DIK_A},
    KeyInfo{"S", 'S', DIK_S},
    KeyInfo{"D", 'D', DIK_D},
    KeyInfo{"F", 'F', DIK_F},
    KeyInfo{"G", 'G', DIK_G},
    KeyInfo{"H", 'H', DIK_H},
    KeyInfo{"J", 'J', DIK_J},
    KeyInfo{"K", 'K', DIK_K},
    KeyInfo{"L", 'L', DIK_L},
    KeyInfo{";", 0xBA, DIK_SEMICOLON},
    KeyInfo{"'", 0xDE, DIK_APOSTROPHE},
    KeyInfo{"~", 0xC0, DIK_GRAVE},
    KeyInfo{"LSHIFT", 0xA0, DIK_LSHIFT},
    KeyInfo{"\\", 0xDC, DIK_BACKSLASH},
    KeyInfo{"Z", 'Z', DIK_Z},
    KeyInfo{"X", 'X', DIK_X},
    KeyInfo{"C", 'C', DIK_C},
    KeyInfo{"V", 'V', DIK_V},
    KeyInfo{"B", 'B', DIK_B},
    KeyInfo{"N", 'N', DIK_N},
    KeyInfo{"M", 'M', DIK_M},
    KeyInfo{",", 0xBC, DIK_COMMA},
    KeyInfo{".", 0xBE, DIK_PERIOD},
    KeyInfo{"/", 0xBF, DIK_SLASH},
    KeyInfo{"RSHIFT", 0xA1, DIK_RSHIFT},
    KeyInfo{"NUMPAD_MULTIPLY", 0x6A, DIK_MULTIPLY},
    KeyInfo{"LALT", 0xA4, DIK_LMENU},
    KeyInfo{"SPACE", 0x20, DIK_SPACE},
    KeyInfo{"CAPS_LOCK", 0x14, DIK_CAPITAL},
    KeyInfo{"F1", 0x70, DIK_F1},
    KeyInfo{"F2", 0x71, DIK_F2},
    KeyInfo{"F3", 0x72, DIK_F3},
    KeyInfo{"F4", 0x73, DIK_F4},
    KeyInfo{"F5", 0x74, DIK_F5},
    KeyInfo{"F6", 0x75, DIK_F6},
    KeyInfo{"F7", 0x76, DIK_F7},
    KeyInfo{"F8", 0x77, DIK_F8},
    KeyInfo{"F9", 0x78, DIK_F9},
    KeyInfo{"F10", 0x79, DIK_F10},
    KeyInfo{"NUM_LOCK", 0x90, DIK_NUMLOCK},
    KeyInfo{"SCROLL_LOCK", 0x91, DIK_SCROLL},
    KeyInfo{"NUMPAD_7", 0x67, DIK_NUMPAD7},
    KeyInfo{"NUMPAD_8", 0x68, DIK_NUMPAD8},
    KeyInfo{"NUMPAD_9", 0x69, DIK_NUMPAD9},
    KeyInfo{"NUMPAD_MINUS", 0x6D, DIK_SUBTRACT},
    KeyInfo{"NUMPAD_4", 0x64, DIK_NUMPAD4},
    KeyInfo{"NUMPAD_5", 0x65, DIK_NUMPAD5},
    KeyInfo{"NUMPAD_6", 0x66, DIK_NUMPAD6},
    KeyInfo{"NUMPAD_PLUS", 0x6B, DIK_ADD},
    KeyInfo{"NUMPAD_1", 0x61, DIK_NUMPAD1},
    KeyInfo{"NUMPAD_2", 0x62, DIK_NUMPAD2},
    KeyInfo{"NUMPAD_3", 0x63, DIK_NUMPAD3},
    KeyInfo{"NUMPAD_0", 0x60, DIK_NUMPAD0},
    KeyInfo{"NUMPAD_DELETE", 0x6E, DIK_DECIMAL},
    KeyInfo{"OEM_102", 0xE2, DIK_OEM_102},
    KeyInfo{"F11", 0x7A, DIK_F11},
    KeyInfo{"F12", 0x7B, DIK_F12},
    KeyInfo{"NUMPAD_ENTER", 0x0D, DIK_NUMPADENTER},
    KeyInfo{"RCTRL", 0xA3, DIK_RCONTROL},
    KeyInfo{"NUMPAD_DIVIDE", 0x6F, DIK_DIVIDE},
    KeyInfo{"PRINTSCRN", 0x2C, DIK_SYSRQ},
    KeyInfo{"RALT", 0xA5, DIK_RMENU},
    KeyInfo{"PAUSE", 0x13, DIK_PAUSE},
    KeyInfo{"HOME", 0x24, DIK_HOME},
    KeyInfo{"UPARROW", 0x26, DIK_UP},
    KeyInfo{"PAGEUP", 0x21, DIK_PRIOR},
    KeyInfo{"LEFTARROW", 0x25, DIK_LEFT},
    KeyInfo{"RIGHTARROW", 0x27, DIK_RIGHT},
    KeyInfo{"END", 0x23, DIK_END},
    KeyInfo{"DOWNARROW", 0x28, DIK_DOWN},
    KeyInfo{"PAGEDOWN", 0x22, DIK_NEXT},
    KeyInfo{"INSERT", 0x2D, DIK_INSERT},
    KeyInfo{"DELETE", 0x2E, DIK_DELETE},
    KeyInfo{"LWIN", 0x5B, DIK_LWIN},
    KeyInfo{"RWIN", 0x5C, DIK_RWIN},
    KeyInfo{"APPS", 0x5D, DIK_APPS},
};

// Changes only "a" to "z", whatever the locale: "q" becomes "Q", while digits, punctuation and
// bytes above 127 pass through. The comparison in SameName therefore treats non-ASCII bytes as
// distinct unless they are equal.
char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Folds both sides, so neither the table nor the caller has to keep to one case: "lShift" finds
// "LSHIFT".
bool SameName(std::string_view a, std::string_view b)
{
    // Equal lengths keep the index below within both names, and stop "F1" from matching the start
    // of "F10".
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

} // namespace

// A view of the table itself, in table order; nothing is copied.
std::span<const KeyInfo> Keys()
{
    return kKeys;
}

const KeyInfo* FindKey(std::string_view name)
{
    // Must stay a reference: the address of a loop copy would dangle after the return. An empty
    // name matches no entry, as each one has a name, and so gives null.
    for (const KeyInfo& key : kKeys)
        if (SameName(key.name, name))
            return &key;
    return nullptr;
}

} // namespace Platform
