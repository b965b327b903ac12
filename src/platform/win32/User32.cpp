/// @file
/// USER32 calls over the session's models: argument checks, failure
/// injection and Windows' result conventions; the behaviour lives in the models.
#include "platform/win32/User32.h"

#include "platform/FailureInjection.h"
#include "platform/Session.h"

#include <algorithm>
#include <cstring>

namespace
{

// Fetched from the session at every call and never cached, so the wrappers below follow whatever
// session Get() returns at that moment. Do not keep these references in statics.
Platform::WindowModel& Windows()
{
    return Platform::Session::Get().Windows();
}
Platform::DisplayModel& Display()
{
    return Platform::Session::Get().Display();
}
Platform::InputModel& Input()
{
    return Platform::Session::Get().Input();
}

BOOL ToBool(bool value)
{
    return value ? TRUE : FALSE;
}

// System icons and cursors, and the program's own numbered resources, get fixed handles.
template <typename Handle> Handle ResourceHandle(HINSTANCE instance, LPCSTR name, std::uintptr_t kind)
{
    // A value above 0xFFFF is a real string pointer, and lookup by text name is not supported.
    // Null would pass the IS_INTRESOURCE test as id 0, so it is refused separately.
    if (name == nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    const std::uintptr_t id = reinterpret_cast<std::uintptr_t>(name);
    // Only null or non-null matters: two different instances with the same id give the same
    // handle.
    const std::uintptr_t owner = instance == nullptr ? 0 : 1;
    // Without an instance only ids 32512 to 32651, both included, name a system resource.
    if (owner == 0 && (id < 32512 || id > 32651))
        return nullptr;
    // An id shifted by 2 ends below bit 18, so it cannot touch the owner bit at 20 or the kind in
    // the top byte. The system arrow, id 32512 (0x7F00), becomes 0x3101FC00 as a cursor; the
    // program's cursor 101 becomes 0x31100194. The same arguments therefore yield the same handle,
    // which lets handles serve as lookup keys.
    return reinterpret_cast<Handle>(kind | (owner << 20) | (id << 2));
}

// Fills only the mode fields; dmSize, dmDeviceName and the rest keep what the caller had there.
// Since dmFields marks all four values, the result can be handed straight to
// ChangeDisplaySettingsA.
void FillMode(const Platform::DisplayMode& from, DEVMODEA& to)
{
    to.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    to.dmBitsPerPel = from.bitsPerPixel;
    to.dmPelsWidth = from.width;
    to.dmPelsHeight = from.height;
    to.dmDisplayFrequency = from.frequency;
    to.dmDisplayFlags = 0;
}

} // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    // A null class returns before ShouldFail is asked. The atom 0 is the failure result.
    if (windowClass == nullptr || Platform::FailureInjection::ShouldFail("RegisterClassA"))
        return 0;
    return Windows().RegisterClass(*windowClass);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    return ToBool(Windows().UnregisterClass(className, instance));
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* menu, HINSTANCE instance, LPVOID param)
{
    if (Platform::FailureInjection::ShouldFail("CreateWindowExA"))
        return nullptr;
    // The initialiser is positional and follows the structure, not the parameter list: height
    // comes before width and y before x. All four are int, so a swap would compile unnoticed. The
    // style needs its cast because braces refuse the narrowing from DWORD to LONG.
    const CREATESTRUCTA create{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    return Windows().CreateWindow(create);
}

BOOL DestroyWindow(HWND window)
{
    return ToBool(Windows().Destroy(window));
}

BOOL IsWindow(HWND window)
{
    return ToBool(window != nullptr && Windows().IsWindow(window));
}

HWND GetParent(HWND window)
{
    return Windows().Parent(window);
}

HWND GetDesktopWindow()
{
    return Windows().Desktop();
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Windows().DefaultProcedure(window, message, wParam, lParam);
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    // The title is set by sending WM_SETTEXT with the text pointer in lParam. The message's result
    // is dropped, so TRUE says only that the window existed.
    if (!IsWindow(window))
        return FALSE;
    SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

int GetWindowTextA(HWND window, LPSTR text, int capacity)
{
    // Must come before the subtraction below: a capacity of 0 would turn into a huge unsigned
    // limit and the copy would overrun the buffer.
    if (text == nullptr || capacity <= 0)
        return 0;
    const std::string title = Windows().Text(window);
    // The capacity includes the terminator. With the title "Settings" and capacity 5, four
    // characters are copied, text becomes "Sett" and 4 is returned; with capacity 1 only the
    // terminator is written.
    const std::size_t copied = std::min<std::size_t>(title.size(), static_cast<std::size_t>(capacity) - 1);
    std::memcpy(text, title.data(), copied);
    text[copied] = '\0';
    return static_cast<int>(copied);
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    return Windows().SetLong(window, index, value);
}

LONG GetWindowLongA(HWND window, int index)
{
    return Windows().GetLong(window, index);
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (message == nullptr)
        return FALSE;
    // Only the PM_REMOVE bit counts; other bits in removeFlags are ignored.
    return ToBool(Windows().Peek(*message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0));
}

BOOL TranslateMessage(const MSG* message)
{
    return ToBool(message != nullptr && Windows().Translate(*message));
}

LRESULT DispatchMessageA(const MSG* message)
{
    // The 0 for a null message looks the same as a window procedure's own 0.
    return message == nullptr ? 0 : Windows().Dispatch(*message);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ToBool(Windows().Post(window, message, wParam, lParam));
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Windows().Send(window, message, wParam, lParam);
}

BOOL ShowWindow(HWND window, int command)
{
    return ToBool(Windows().Show(window, command));
}

BOOL IsIconic(HWND window)
{
    return ToBool(Windows().IsMinimized(window));
}

BOOL SetForegroundWindow(HWND window)
{
    return ToBool(Windows().SetForeground(window));
}

HWND GetForegroundWindow()
{
    return Windows().Foreground();
}

HWND SetFocus(HWND window)
{
    return Windows().SetFocus(window);
}

HWND GetFocus()
{
    return Windows().Focus();
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    return ToBool(Windows().SetPosition(window, insertAfter, x, y, width, height, flags));
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    return ToBool(rect != nullptr && Windows().WindowRect(window, *rect));
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    return ToBool(rect != nullptr && Windows().ClientRect(window, *rect));
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    return ToBool(point != nullptr && Windows().ScreenToClient(window, *point));
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    return ToBool(point != nullptr && Windows().ClientToScreen(window, *point));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (rect == nullptr)
        return FALSE;
    // The insets are signed offsets added to each edge, so growing outwards at the left and top
    // takes negative values there. The result depends on the styles and the menu flag, not on an
    // existing window.
    const RECT insets = Platform::WindowModel::FrameInsets(style, exStyle, menu != FALSE);
    *rect = RECT{rect->left + insets.left, rect->top + insets.top, rect->right + insets.right,
                 rect->bottom + insets.bottom};
    return TRUE;
}

HDC GetDC(HWND window)
{
    // Asked before the model is touched, so an injected failure leaves no device context to
    // release.
    if (Platform::FailureInjection::ShouldFail("GetDC"))
        return nullptr;
    return Windows().GetDC(window);
}

int ReleaseDC(HWND window, HDC deviceContext)
{
    return Windows().ReleaseDC(window, deviceContext) ? 1 : 0;
}

int GetSystemMetrics(int index)
{
    using Platform::WindowModel;
    // The screen size is read from the current mode at each call and so follows a mode change; the
    // frame measures are constants of WindowModel. An index without a case gives 0, which callers
    // cannot tell from a real 0.
    switch (index)
    {
    case SM_CXSCREEN:
        return static_cast<int>(Display().CurrentMode().width);
    case SM_CYSCREEN:
        return static_cast<int>(Display().CurrentMode().height);
    case SM_CYCAPTION:
        return WindowModel::kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return WindowModel::kBorder;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return WindowModel::kFixedFrame;
    case SM_CYMENU:
        return WindowModel::kMenu;
    case SM_SWAPBUTTON:
        return Display().ButtonsSwapped() ? 1 : 0;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
        return WindowModel::kSizeFrame;
    case SM_CYSMCAPTION:
        return WindowModel::kSmallCaption;
    default:
        return 0;
    }
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID pvParam, UINT)
{
    // The work area is the one action answered. pvParam must point to a RECT, which cannot be
    // checked through the void pointer.
    if (action != SPI_GETWORKAREA || pvParam == nullptr)
        return FALSE;
    *static_cast<RECT*>(pvParam) = Display().WorkArea();
    return TRUE;
}

BOOL EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNumber, DEVMODEA* mode)
{
    // There is a single display, reached by a null or empty device name; a named device fails.
    if (mode == nullptr || (deviceName != nullptr && *deviceName != '\0'))
        return FALSE;
    const Platform::DisplayModel& display = Display();
    // The two special numbers are the highest DWORD values, so they must be handled before the
    // range check, which would refuse them.
    if (modeNumber == ENUM_CURRENT_SETTINGS || modeNumber == ENUM_REGISTRY_SETTINGS)
    {
        FillMode(modeNumber == ENUM_CURRENT_SETTINGS ? display.CurrentMode() : display.RegistryMode(), *mode);
        return TRUE;
    }
    // Callers count up from 0 until FALSE: with three modes, 0 to 2 succeed and 3 ends the
    // enumeration.
    if (modeNumber >= display.Modes().size())
        return FALSE;
    FillMode(display.Modes()[modeNumber], *mode);
    return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags)
{
    if (Platform::FailureInjection::ShouldFail("ChangeDisplaySettingsA"))
        return DISP_CHANGE_FAILED;
    Platform::DisplayMode wanted;
    if (mode != nullptr)
    {
        // Only the fields the caller marks count; the others keep the current value.
        wanted.width = (mode->dmFields & DM_PELSWIDTH) != 0 ? mode->dmPelsWidth : 0;
        // A field left unmarked travels as 0. Marking only an 800 by 600 size gives 800, 600, 0,
        // 0, whatever the other members hold.
        wanted.height = (mode->dmFields & DM_PELSHEIGHT) != 0 ? mode->dmPelsHeight : 0;
        wanted.bitsPerPixel = (mode->dmFields & DM_BITSPERPEL) != 0 ? mode->dmBitsPerPel : 0;
        wanted.frequency = (mode->dmFields & DM_DISPLAYFREQUENCY) != 0 ? mode->dmDisplayFrequency : 0;
    }
    using Result = Platform::DisplayModel::ChangeResult;
    // A null mode is passed on as null, which is a different request from a mode with no field
    // marked. Of the flags only CDS_TEST is read. The change goes through the session, not
    // directly to the display model.
    const Result result = Platform::Session::Get().ChangeDisplayMode(mode != nullptr ? &wanted : nullptr,
                                                                     (flags & CDS_TEST) != 0);
    // Any result other than Successful and BadMode is reported as DISP_CHANGE_FAILED.
    return result == Result::Successful ? DISP_CHANGE_SUCCESSFUL
           : result == Result::BadMode  ? DISP_CHANGE_BADMODE
                                        : DISP_CHANGE_FAILED;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    return ResourceHandle<HICON>(instance, name, 0x30000000);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    return ResourceHandle<HCURSOR>(instance, name, 0x31000000);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    // The picture is looked up here, when the cursor is set, so it has to be registered beforehand
    // to reach the backend with this call.
    const HCURSOR previous = Input().SetShape(cursor);
    Platform::Session::Get().CurrentBackend().CursorShape(cursor, Input().FindCursorPicture(cursor));
    return previous;
}

BOOL SetCursorResourcePicture(HINSTANCE instance, WORD id, const Platform::CursorPicture& picture)
{
    // Builds the same handle the program later gets from LoadCursorA for this id, so the picture
    // is found under it.
    const HCURSOR cursor = LoadCursorA(instance, MAKEINTRESOURCEA(id));
    // The instance needs its own test: with a null instance, an id such as 32512 still yields a
    // valid system handle, and the program would replace a system cursor's picture.
    if (cursor == nullptr || instance == nullptr || !picture.IsUsable())
        return FALSE;
    Input().SetCursorPicture(cursor, picture);
    return TRUE;
}

BOOL SetIconResourcePicture(HINSTANCE instance, WORD id, const Platform::CursorPicture& picture)
{
    const HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(id));
    if (icon == nullptr || instance == nullptr || !picture.IsUsable())
        return FALSE;
    // Icon pictures belong to the window model, unlike cursor pictures, which the input model
    // keeps.
    Windows().SetIconPicture(icon, picture);
    return TRUE;
}

int ShowCursor(BOOL show)
{
    const int count = Input().ChangeShowCount(show != FALSE);
    // Visibility hangs on the counter, not on the argument: at -2, a call with TRUE that brings
    // the count to -1 still leaves the cursor hidden.
    Platform::Session::Get().CurrentBackend().CursorVisibility(count >= 0);
    return count;
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return FALSE;
    *point = Input().Cursor();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    Input().MoveCursor(POINT{x, y}, Display().ScreenRect());
    // The backend gets the position read back from the model, not x and y, so both agree on where
    // the cursor ended up relative to the screen rectangle.
    Platform::Session::Get().CurrentBackend().WarpCursor(Input().Cursor());
    return TRUE;
}

SHORT GetAsyncKeyState(int virtualKey)
{
    // Bit 15 is the sign bit of a SHORT, so a held key reads as negative. The low bit, which
    // Windows uses for a press since the last call, is never set.
    return static_cast<SHORT>(Input().IsDown(virtualKey) ? 0x8000 : 0);
}

SHORT GetKeyState(int virtualKey)
{
    // Gives the state at the moment of the call, not as of the last message taken, and carries no
    // toggle bit.
    return GetAsyncKeyState(virtualKey);
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    // The owner window is ignored. A null caption becomes "Error", and the answer is whatever the
    // backend returns.
    return Platform::Session::Get().CurrentBackend().ShowMessageBox(
        text != nullptr ? text : "", caption != nullptr ? caption : "Error", type);
}
