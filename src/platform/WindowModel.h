/// @file
/// The window and message model: window classes, windows (styles, geometry,
/// parent and child, visibility, minimised and maximised state), the keyboard
/// focus, the thread's message queues and the default window procedure, with
/// Windows' order of messages. Sent messages reach the procedure at once;
/// posted ones wait in the posted queue, which is read before the input queue
/// (so TranslateMessage's WM_CHAR comes right after its WM_KEYDOWN). Handles
/// are never reused: a call on a destroyed window fails.
#pragma once

#include "platform/InputModel.h"
#include "platform/win32/User32.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Platform
{

/// What a backend needs to mirror a window.
struct WindowView
{
    HWND handle = nullptr;
    HWND parent = nullptr;
    RECT windowRect{};
    RECT clientRect{};
    std::string title;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    /// The frame lets the user resize the window (WS_THICKFRAME).
    bool resizable = false;
    /// The picture of its class's icon when that is one of the program's icon resources with a picture.
    const CursorPicture* icon = nullptr;
};

/// The model's links to the rest of the session.
class WindowModelListener
{
public:
    virtual ~WindowModelListener() = default;
    /// The queues are empty: fetch what the backend has.
    virtual void PumpEvents() = 0;
    /// An unfiltered peek found nothing: the message loop runs a frame now.
    virtual void FrameStarts() = 0;
    virtual void WindowChanged(const WindowView& view) = 0;
    virtual void WindowDestroyed(HWND window) = 0;
    /// The work area that a maximised window fills.
    virtual RECT WorkArea() const = 0;
    virtual RECT ScreenRect() const = 0;
};

/// A key message as the session posts it from an input event.
struct KeyMessage
{
    bool down = true;
    std::uint8_t virtualKey = 0;
    std::uint8_t scanCode = 0;
    std::uint8_t character = 0;
    bool altDown = false;
    bool controlDown = false;
    bool wasDown = false;
};

class WindowModel
{
public:
    /// Outer sizes and positions are 16-bit in Windows' messages; anything beyond is refused.
    static constexpr int kMaxExtent = 32767;
    /// Frame metrics, also reported by GetSystemMetrics.
    static constexpr LONG kCaption = 19;
    static constexpr LONG kSmallCaption = 15;
    static constexpr LONG kMenu = 19;
    static constexpr LONG kFixedFrame = 3;
    static constexpr LONG kSizeFrame = 4;
    static constexpr LONG kBorder = 1;

    explicit WindowModel(WindowModelListener* listener = nullptr) : listener(listener) {}
    WindowModel(const WindowModel&) = delete;
    WindowModel& operator=(const WindowModel&) = delete;

    ATOM RegisterClass(const WNDCLASSA& windowClass);
    /// What a program's icon resource looks like; windows of a class with that icon show it.
    void SetIconPicture(HICON icon, CursorPicture picture);
    const CursorPicture* FindIconPicture(HICON icon) const;
    bool UnregisterClass(const char* name, HINSTANCE instance);
    HWND CreateWindow(const CREATESTRUCTA& create);
    bool Destroy(HWND window);
    bool IsWindow(HWND window) const;
    HWND Parent(HWND window) const;
    HWND Desktop() const;

    LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Peek(MSG& message, HWND window, UINT filterMin, UINT filterMax, bool remove);
    bool Translate(const MSG& message);
    LRESULT Dispatch(const MSG& message);
    LRESULT DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool Show(HWND window, int command);
    bool IsMinimized(HWND window) const;
    bool SetForeground(HWND window);
    HWND Foreground() const { return foreground; }
    /// Returns the previous focus; null (and nothing changes) for a window that does not exist.
    HWND SetFocus(HWND window);
    HWND Focus() const { return focus; }
    bool SetPosition(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
    LONG SetLong(HWND window, int index, LONG value);
    LONG GetLong(HWND window, int index) const;
    bool SetText(HWND window, const char* text);
    std::string Text(HWND window) const;

    bool WindowRect(HWND window, RECT& rect) const;
    bool ClientRect(HWND window, RECT& rect) const;
    bool ScreenToClient(HWND window, POINT& point) const;
    bool ClientToScreen(HWND window, POINT& point) const;
    /// The frame a style adds around the client area (as AdjustWindowRectEx applies it).
    static RECT FrameInsets(DWORD style, DWORD exStyle, bool menu);

    HDC GetDC(HWND window);
    bool ReleaseDC(HWND window, HDC deviceContext);

    /// Posts a key message (and what TranslateMessage will make of it) to the window with the focus.
    void PostKey(const KeyMessage& key);
    /// Posts a typed character to the window with the focus.
    void PostCharacter(std::uint8_t character);
    /// Posts a window-manager request to the application's main window; false when there is none.
    bool PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam);
    /// The application lost or regained the focus to another program.
    void ApplicationFocus(bool active);
    /// The foreground window, else the newest visible top-level window.
    HWND MainWindow() const;

private:
    struct WindowClass
    {
        std::string name;
        ATOM atom = 0;
        WNDCLASSA description{};
    };

    struct Window
    {
        HWND handle = nullptr;
        HWND parent = nullptr;
        ATOM atom = 0;
        WNDPROC procedure = nullptr;
        std::string title;
        DWORD style = 0;
        DWORD exStyle = 0;
        /// Screen coordinates for a top-level window, the parent's client coordinates for a child.
        RECT rect{};
        RECT restoreRect{};
        bool restoreToMaximized = false;
        HWND focusBeforeMinimize = nullptr;
        bool destroying = false;
        std::uint64_t order = 0;
    };

    Window* Find(HWND window);
    const Window* Find(HWND window) const;
    WindowClass* FindClass(const char* name, HINSTANCE instance);
    const WindowClass* ClassOf(const Window& window) const;
    HWND Root(HWND window) const;
    bool IsInside(HWND window, HWND ancestor) const;
    std::vector<HWND> Subtree(HWND window) const;
    RECT ScreenRectOf(const Window& window) const;
    POINT ClientOrigin(const Window& window) const;
    static bool ValidSize(int width, int height);
    void Minimize(HWND window);
    void Restore(HWND window);
    void Maximize(HWND window);
    void ChangeVisibility(HWND window, bool visible);
    void SendSize(HWND window, WPARAM kind);
    void Notify(HWND window);
    void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, std::uint8_t character);

    WindowModelListener* listener = nullptr;
    std::vector<WindowClass> classes;
    std::map<HICON, CursorPicture> iconPictures;
    std::map<std::uintptr_t, Window> windows;
    std::map<std::uintptr_t, HWND> deviceContexts;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    HWND focus = nullptr;
    HWND foreground = nullptr;
    HWND focusBeforeDeactivation = nullptr;
    ATOM nextAtom = 0xC000;
    std::uint64_t creations = 0;
};

} // namespace Platform
