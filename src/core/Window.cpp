/// @file
/// The main window: creation by form, the window procedure, Alt+Enter.
#include "core/Window.h"

#include "core/Config.h"
#include "core/Error.h"
#include "core/MessageManager.h"
#include "core/StringUtils.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/Kernel32.h"

#include <algorithm>

namespace Nerovane
{

namespace
{

/// Far beyond any window size, and far from int overflow when the frame is added.
constexpr std::int64_t kCoordinateLimit = std::int64_t{1} << 30;
/// Ancestors of a child window: deeper nesting than this is not followed.
constexpr int kMaxAncestors = 256;

// Creates the window so that its client area gets the requested size, and turns its messages into
// key events and console commands. Windows calls Procedure, which hands each message to the object
// in procedureWindow. Key presses wait in keyEvent, with later ones behind it in pendingKeys, and
// Update moves one up per call once keyEvent is free. Alt+Enter and maximising change the
// full-screen setting, save it and set a console command; SetMode is what restyles and moves the
// window. The outer rectangle must be stored before the window is sized, because the message
// handler enforces it.
void Log(const std::string& text)
{
    if (MessageManager* log = MessageManager::Get())
        log->LogMessage(text);
}

// The exception leaves Create through the constructor's catch block, which releases whatever was
// made so far.
[[noreturn]] void Fatal(const std::string& text)
{
    if (MessageManager* log = MessageManager::Get())
        log->LogFatalError(text);
    throw FatalError(text);
}

void RunConsoleLine(const char* line)
{
    if (Config* config = Config::Get())
        config->ExecuteLine(line);
}

/// Any of the top four bits of the key state: the key is down.
bool IsHeld(int virtualKey)
{
    return (static_cast<std::uint16_t>(GetAsyncKeyState(virtualKey)) & 0xF000u) != 0;
}

LONG ToCoordinate(std::int64_t value)
{
    return static_cast<LONG>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

} // namespace

Window::Window(const std::string& title, std::int32_t givenWidth, std::int32_t givenHeight, HWND parentWindow,
               std::uint32_t iconResource, bool givenFullScreen, bool center, std::int32_t givenX,
               std::int32_t givenY)
    : centerWindow(center), x(givenX), y(givenY), width(givenWidth), height(givenHeight),
      fullScreen(givenFullScreen), parent(parentWindow)
{
    keyEvent.hasEvent = false;
    // Set before Create, since CreateWindowExA already sends messages to the procedure before it
    // returns.
    procedureWindow = this;
    try
    {
        Create(title, iconResource);
    }
    catch (...)
    {
        // Nothing created may outlive a failed construction: a later engine registers the class again.
        Release();
        throw;
    }
}

// Each handle is set to null once it is given back, so the closing call to Release finds only the
// class, the parent chain and procedureWindow left to deal with.
Window::~Window()
{
    Log("\nWindow destroying:");
    Log("...Releasing device context...");
    if (deviceContext != nullptr)
        ReleaseDC(handle, deviceContext);
    deviceContext = nullptr;
    Log("...Releasing window...");
    if (handle != nullptr)
        DestroyWindow(handle);
    handle = nullptr;
    Log("...Unregistering class...");
    Release();
}

// Works on a half-built window too: each step tests its own handle or flag and clears it, so a
// second call does nothing. The order matters, as Windows refuses to unregister a class that still
// has a window.
void Window::Release()
{
    if (deviceContext != nullptr)
        ReleaseDC(handle, deviceContext);
    deviceContext = nullptr;
    if (handle != nullptr)
        DestroyWindow(handle);
    handle = nullptr;
    if (classRegistered)
        UnregisterClassA(kClassName, instance);
    classRegistered = false;
    parentChain.clear();
    if (procedureWindow == this)
        procedureWindow = nullptr;
}

void Window::Create(const std::string& title, std::uint32_t iconResource)
{
    Log(" ");
    Log("Window creation:");
    instance = GetModuleHandleA(nullptr);
    cursor = LoadCursorA(nullptr, IDC_ARROW);
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &Window::Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = iconResource != 0
                            ? LoadIconA(instance, MAKEINTRESOURCEA(static_cast<WORD>(iconResource)))
                            : LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;

    Log("...Registering the window class...");
    if (RegisterClassA(&windowClass) == 0)
        Fatal("Failed to register the window class");
    classRegistered = true;

    if (IsChild())
        fullScreen = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    ChooseStyles(style, exStyle);

    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    workLeft = work.left;
    workTop = work.top;
    workWidth = work.right - work.left;
    workHeight = work.bottom - work.top;

    std::int64_t left = 0;
    std::int64_t top = 0;
    // A child ignores the requested size and takes that of its parent's window rectangle. Its
    // origin stays 0, 0 because child positions count from the parent's client area.
    if (IsChild())
    {
        RECT host{};
        GetWindowRect(parent, &host);
        width = host.right - host.left;
        height = host.bottom - host.top;
    }
    else
        ClientOrigin(left, top);
    SetOuterRectangle(left, top, style, exStyle);

    handle = CreateWindowExA(exStyle, kClassName, title.c_str(), style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, outerLeft,
                             outerTop, outerWidth, outerHeight, parent, nullptr, instance, nullptr);
    if (handle == nullptr)
        Fatal("Failed to create window");
    SetWindowPos(handle, fullScreen ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);

    Log("...Creating a device context...");
    deviceContext = GetDC(handle);
    if (deviceContext == nullptr)
        Fatal("Failed to create a device context");

    ShowWindow(handle, SW_SHOW);
    SetForegroundWindow(handle);
    if (!IsChild())
        SetFocus(handle);
    if (fullScreen)
        ClampGamma();

    keyEvent.hasEvent = false;
    // Recorded once for HasFocus, which lets a child count as focused when an ancestor holds the
    // focus.
    if (IsChild())
        for (HWND ancestor = GetParent(handle);
             ancestor != nullptr && parentChain.size() < static_cast<std::size_t>(kMaxAncestors);
             ancestor = GetParent(ancestor))
            parentChain.push_back(ancestor);
    ReadDesktopShape();
}

// Being a child outranks full screen. The windowed style has no sizing border, and the two clip
// styles are left for the callers to add, since they do not affect the frame size.
void Window::ChooseStyles(DWORD& style, DWORD& exStyle) const
{
    if (IsChild())
    {
        style = WS_CHILD;
        exStyle = WS_EX_TOOLWINDOW;
    }
    else if (fullScreen)
    {
        style = WS_POPUP | WS_SYSMENU;
        exStyle = WS_EX_APPWINDOW;
    }
    else
    {
        style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    }
}

// Gives the corner of the client area, not of the frame. In a work area 1920 wide starting at 0, a
// centred 800-wide client begins at 560 and a 2000-wide one at -40.
void Window::ClientOrigin(std::int64_t& left, std::int64_t& top) const
{
    if (fullScreen)
    {
        left = 0;
        top = 0;
    }
    else if (centerWindow)
    {
        // Signed: a window larger than the work area overlaps it equally on both sides.
        left = workLeft + (std::int64_t{workWidth} - width) / 2;
        top = workTop + (std::int64_t{workHeight} - height) / 2;
    }
    else
    {
        left = x;
        top = y;
    }
}

// Grows the client rectangle by the frame its styles need. With a frame of 8 pixels at the sides
// and bottom and 31 on top, an 800 x 600 client at 560, 200 gives an 816 x 639 window at 552, 169.
void Window::SetOuterRectangle(std::int64_t left, std::int64_t top, DWORD style, DWORD exStyle)
{
    RECT outer{ToCoordinate(left), ToCoordinate(top), ToCoordinate(left + width), ToCoordinate(top + height)};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    outerLeft = outer.left;
    outerTop = outer.top;
    outerWidth = outer.right - outer.left;
    outerHeight = outer.bottom - outer.top;
}

// Uses the mode stored in the registry, so a temporary full-screen mode does not count. 1920 x
// 1080 gives 1.78 and is wide, 1280 x 1024 gives 1.25 and is narrow, and 1024 x 768 is neither, as
// is the fallback when the query fails.
void Window::ReadDesktopShape()
{
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    desktopAspect = 1.3333334f;
    if (EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &mode) && mode.dmPelsHeight != 0)
        desktopAspect = static_cast<float>(mode.dmPelsWidth) / static_cast<float>(mode.dmPelsHeight);
    wideDesktop = desktopAspect > 1.34f;
    narrowDesktop = !wideDesktop && desktopAspect < 1.3266667f;
}

void Window::SetMode(bool full, std::int32_t newWidth, std::int32_t newHeight)
{
    if (IsChild())
        return;
    fullScreen = full;
    width = newWidth;
    height = newHeight;
    DWORD style = 0;
    DWORD exStyle = 0;
    ChooseStyles(style, exStyle);
    std::int64_t left = 0;
    std::int64_t top = 0;
    ClientOrigin(left, top);
    // Must come before SetWindowPos: the WM_WINDOWPOSCHANGING handler would replace the new size
    // with the old stored one.
    SetOuterRectangle(left, top, style, exStyle);
    SetWindowLongA(handle, GWL_EXSTYLE, static_cast<LONG>(exStyle));
    SetWindowLongA(handle, GWL_STYLE, static_cast<LONG>(style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    // SWP_FRAMECHANGED makes the new styles take effect, and SWP_SHOWWINDOW is needed because the
    // style just written lacks WS_VISIBLE.
    SetWindowPos(handle, full ? HWND_TOPMOST : HWND_NOTOPMOST, outerLeft, outerTop, outerWidth, outerHeight,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    SetFocus(handle);
    if (full)
        ClampGamma();
    else
        ChangeDisplaySettingsA(nullptr, 0);
}

void Window::QueueKeyEvent(const KeyEvent& event)
{
    // The slot is filled directly only when nothing older is waiting; otherwise a new key would
    // overtake the queue.
    if (!keyEvent.hasEvent && pendingKeys.empty())
    {
        keyEvent = event;
        return;
    }
    if (pendingKeys.size() == kMaxPendingKeys)
        pendingKeys.pop_front();
    pendingKeys.push_back(event);
}

void Window::QueueCharacter(const KeyEvent& character)
{
    // A character stands for the key-down it was translated from, which comes just before it: readers see
    // the character in that key's frame, and a console's own key never types into the console it opens.
    KeyEvent& last = pendingKeys.empty() ? keyEvent : pendingKeys.back();
    if (last.hasEvent && !last.isCharacter)
    {
        last = character;
        return;
    }
    // Reached when no event is waiting, or when the last one is itself a character, which must not
    // be overwritten.
    QueueKeyEvent(character);
}

void Window::Update()
{
    if (!keyEvent.hasEvent && !pendingKeys.empty())
    {
        keyEvent = pendingKeys.front();
        pendingKeys.pop_front();
    }
    if (IsChild())
    {
        if (!IsWindow(parent))
            RunConsoleLine("exit");
        return;
    }
    // One toggle per press: holding the keys down over many frames must not flip the mode back and forth.
    // A press that went down and up between two frames counts as held for this one.
    const bool held = (IsHeld(VK_MENU) || IsHeld(VK_LMENU) || IsHeld(VK_RMENU)) && IsHeld(VK_RETURN);
    // The flag set by the message handler catches a press shorter than a frame; the comparison
    // with the last call catches the start of a longer one.
    const bool pressed = altEnterPressed || (held && !altEnterHeld);
    // Updated before the early return, so a press made while minimized or unfocused is used up and
    // not acted on later.
    altEnterHeld = held;
    altEnterPressed = false;
    if (!pressed || minimized || !HasFocus())
        return;
    Config* config = Config::Get();
    if (config == nullptr)
        return;
    config->settings.fullScreen = !config->settings.fullScreen;
    config->Save();
    config->SetCommandIdle("v_window_change_mode", false);
}

// GetFocus knows only windows of the calling thread's message queue, so this belongs on the
// window's own thread. For a child, only focus on a recorded ancestor counts, not on the child
// itself.
bool Window::HasFocus() const
{
    const HWND focus = GetFocus();
    if (focus == nullptr)
        return false;
    if (!IsChild())
        return focus == handle;
    return std::find(parentChain.begin(), parentChain.end(), focus) != parentChain.end();
}

void Window::ClampGamma()
{
    Config* config = Config::Get();
    if (config == nullptr)
        return;
    EngineSettings& settings = config->settings;
    settings.brightness = std::clamp(settings.brightness, 0.0f, 2.0f);
    settings.contrast = std::clamp(settings.contrast, 0.0f, 2.0f);
    settings.gamma = std::clamp(settings.gamma, 0.0f, 2.0f);
}

// One way only: when the setting is already on, nothing is saved or set again.
void Window::SwitchToFullScreen()
{
    Config* config = Config::Get();
    if (config == nullptr || config->settings.fullScreen)
        return;
    config->settings.fullScreen = true;
    config->Save();
    config->SetCommandIdle("v_window_change_mode", false);
}

LRESULT Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (procedureWindow == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    return procedureWindow->HandleMessage(window, message, wParam, lParam);
}

LRESULT Window::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    // Returning 0 keeps DefWindowProcA from destroying the window on WM_CLOSE; that is left to the
    // destructor.
    case WM_CLOSE:
    case WM_QUIT:
        RunConsoleLine("exit");
        return 0;
    case WM_SETCURSOR:
        SetCursor(cursor);
        return 1;
    case WM_WINDOWPOSCHANGING:
        // Nobody else resizes the window: a proposal of another size gets the stored rectangle back.
        if (auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
            position != nullptr && (position->cx != outerWidth || position->cy != outerHeight))
        {
            position->x = outerLeft;
            position->y = outerTop;
            position->cx = outerWidth;
            position->cy = outerHeight;
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION)
            return 0;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Bit 29: Alt is down; bit 30: the key was down already (a repeat, not a new press).
        if (wParam == VK_RETURN && (lParam & (LPARAM{1} << 29)) != 0 && (lParam & (LPARAM{1} << 30)) == 0)
            altEnterPressed = true;
        // Repeats are queued too. The break still passes the key to DefWindowProcA, which turns
        // Alt+F4 into SC_CLOSE.
        QueueKeyEvent(KeyEvent{true, false, static_cast<std::uint16_t>(wParam)});
        break;
    case WM_CHAR:
        // Control characters such as Enter (13) or Backspace (8) are skipped, leaving their
        // key-down events in the queue.
        if (wParam >= 32)
        {
            std::wstring wide;
            // The class is registered with the ANSI call, so the character arrives as a code-page
            // byte and has to be widened.
            NarrowToWide(std::string(1, static_cast<char>(wParam & 0xFF)), wide);
            QueueCharacter(KeyEvent{true, true, static_cast<std::uint16_t>(wide.empty() ? 0x41 : wide[0])});
        }
        break;
    // Default handling of WM_SYSKEYUP would activate the window menu when Alt is released alone.
    case WM_SIZE:
    case WM_SYSKEYUP:
        return 0;
    case WM_SYSCOMMAND:
        return HandleSystemCommand(window, wParam, lParam);
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT Window::HandleSystemCommand(HWND window, WPARAM command, LPARAM lParam)
{
    switch (command)
    {
    case SC_SIZE:
    case SC_TASKLIST:
    case SC_SCREENSAVE:
    case SC_HOTKEY:
    case SC_MONITORPOWER:
        return 0;
    case SC_MINIMIZE:
        if (IsChild())
            return 0;
        // Minimizing twice restores: minimized is still true, so SC_MAXIMIZE passes on to
        // SC_RESTORE, which ends the chain.
        if (minimized)
            return HandleSystemCommand(window, SC_MAXIMIZE, lParam);
        minimized = true;
        break;
    case SC_MAXIMIZE:
        if (IsChild())
            return 0;
        if (minimized)
            return HandleSystemCommand(window, SC_RESTORE, lParam);
        // A window is never maximised: maximise means full screen.
        SwitchToFullScreen();
        return 0;
    case SC_RESTORE:
        if (handle != nullptr && IsWindow(handle))
        {
            minimized = false;
            const Config* config = Config::Get();
            if (config != nullptr && config->settings.fullScreen && !IsChild())
                ClampGamma();
        }
        break;
    case SC_CLOSE:
        RunConsoleLine("exit");
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, WM_SYSCOMMAND, command, lParam);
}

} // namespace Nerovane
