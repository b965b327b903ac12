/// @file
/// The session: routes backend events into the models and model changes to the backend.
#include "platform/Session.h"

#include "platform/BackendSelection.h"
#include "platform/Clock.h"

#include <cstdio>

namespace Platform
{

namespace
{

// Key messages carry the generic Shift, Ctrl and Alt codes; the key table keeps both forms.
std::uint8_t MessageKey(std::uint8_t virtualKey)
{
    // Only the message takes the generic code: VK_RCONTROL is posted as VK_CONTROL, while Deliver
    // stores the sided code in the key table.
    switch (virtualKey)
    {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return virtualKey;
    }
}

// The window manager placed the main window's client area: the frame around it follows.
void PlaceMainClient(WindowModel& windows, const InputEvent& event)
{
    // For this event x and y are the client area's screen corner, dx and dy its size. With the
    // client corner 10,20 inside a 660x510 window whose client is 640x480, a client placed at
    // 200,100 and 800x600 moves the window to 190,80 and makes it 820x630.
    const HWND main = windows.MainWindow();
    RECT outer{};
    RECT inner{};
    POINT origin{0, 0};
    if (main == nullptr || windows.IsMinimized(main) || !windows.WindowRect(main, outer) ||
        !windows.ClientRect(main, inner) || !windows.ClientToScreen(main, origin))
        return;
    const LONG frameWidth = (outer.right - outer.left) - inner.right;
    const LONG frameHeight = (outer.bottom - outer.top) - inner.bottom;
    windows.SetPosition(main, nullptr, event.x - (origin.x - outer.left), event.y - (origin.y - outer.top),
                        event.dx + frameWidth, event.dy + frameHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A reference to the owning pointer, so Start can replace the session through it; the static
// inside is built on first use.
std::unique_ptr<Session>& Current()
{
    static std::unique_ptr<Session> session;
    return session;
}

} // namespace

Session& Session::Get()
{
    if (Current() != nullptr)
        return *Current();
    // Nobody chose a backend: whatever the environment asks, the run goes on, headless when it must.
    BackendChoice choice = ChooseBackend({});
    choice.requested = false;
    std::string note;
    auto chosen = CreateBackend(choice, note);
    // The choice's error takes the place of whatever note CreateBackend left, so one message at
    // most is printed.
    if (!choice.error.empty())
        note = choice.error + "; running headless";
    if (!note.empty())
        std::fprintf(stderr, "nerovane: %s\n", note.c_str());
    return Start(std::move(chosen));
}

Session& Session::Start(std::unique_ptr<Backend> chosen)
{
    // The old session is gone before the new one is built, so two never overlap and references
    // from earlier Get() calls end here. Current() stays empty until the constructor returns: a
    // backend must not call Session::Get() from Start or FillRegistry.
    Current().reset();
    Current().reset(new Session(std::move(chosen)));
    return *Current();
}

// The backend member is declared before the display, so it is already set when its desktop is
// asked for; the pointer must not be null.
Session::Session(std::unique_ptr<Backend> chosen) : backend(std::move(chosen)), display(backend->Desktop())
{
    backend->Start();
    backend->FillRegistry(registry);
}

Session::~Session() = default;

void Session::Deliver(const InputEvent& delivered)
{
    using Kind = InputEvent::Kind;
    InputEvent event = delivered;
    // A move without a relative part gets one from the last cursor position: from 100,50 to 110,45
    // gives 10,-5. This has to happen before MoveCursor overwrites that position.
    if (event.kind == Kind::MouseMove && event.dx == 0 && event.dy == 0)
    {
        event.dx = event.x - input.Cursor().x;
        event.dy = event.y - input.Cursor().y;
    }
    switch (event.kind)
    {
    case Kind::KeyDown:
    case Kind::KeyUp:
    {
        const bool down = event.kind == Kind::KeyDown;
        // Read before SetKey, or an automatic repeat could not be told from a first press.
        const bool wasDown = input.IsDown(event.virtualKey);
        input.SetKey(event.virtualKey, down);
        // Alt and Ctrl are read after SetKey, so pressing or releasing one of them is already
        // counted in its own message.
        windows.PostKey(KeyMessage{down, MessageKey(event.virtualKey), event.scanCode, event.character,
                                   input.IsDown(VK_MENU), input.IsDown(VK_CONTROL), wasDown});
        break;
    }
    case Kind::Character:
        windows.PostCharacter(event.character);
        break;
    case Kind::MouseMove:
        input.MoveCursor(POINT{event.x, event.y}, display.ScreenRect());
        break;
    case Kind::MouseButtonDown:
    case Kind::MouseButtonUp:
        // Buttons live in the same table as keys and post no window message here.
        input.SetKey(InputModel::ButtonKey(event.button), event.kind == Kind::MouseButtonDown);
        break;
    case Kind::MouseWheel:
        break;
    case Kind::FocusLost:
    case Kind::FocusGained:
        windows.ApplicationFocus(event.kind == Kind::FocusGained);
        break;
    case Kind::Minimize:
        // Queued rather than carried out at once, so the window's procedure meets the command in
        // its message loop and may act on it before the default procedure does.
        windows.PostToMainWindow(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case Kind::Restore:
        windows.PostToMainWindow(WM_SYSCOMMAND, SC_RESTORE, 0);
        break;
    case Kind::Maximize:
        windows.PostToMainWindow(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        break;
    case Kind::Close:
        windows.PostToMainWindow(WM_CLOSE, 0, 0);
        break;
    case Kind::CaptionDoubleClick:
        windows.PostToMainWindow(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
        break;
    case Kind::ClientPlaced:
        PlaceMainClient(windows, event);
        break;
    }
    // Last, so the models are up to date when listeners hear of the event; kinds without a case
    // action, such as the wheel, are passed on here too.
    input.Notify(event);
}

void Session::PresentFrame(const FrameView& frame)
{
    // Presented before the clock moves, so a backend reading the time here still sees this
    // frame's.
    backend->Frames().Present(frame);
    Clock::AdvanceFrame();
}

DisplayModel::ChangeResult Session::ChangeDisplayMode(const DisplayMode* mode, bool test)
{
    // Copied before the change: a mere test, or a switch to the mode already set, then compares
    // equal and the backend is not told.
    const DisplayMode before = display.CurrentMode();
    const auto result = display.Change(mode, test);
    if (result == DisplayModel::ChangeResult::Successful && !(display.CurrentMode() == before))
        backend->DisplayModeChanged(display.CurrentMode());
    return result;
}

void Session::PumpEvents()
{
    // The session is the sink, so the backend's events come back through Deliver and fill the
    // queues that Peek is about to search.
    backend->PumpEvents(*this);
}

void Session::FrameStarts()
{
    backend->FrameStarts();
}

void Session::WindowChanged(const WindowView& view)
{
    backend->WindowChanged(view);
}

void Session::WindowDestroyed(HWND window)
{
    // The window's record is already erased at this point; the handle serves only as a name.
    backend->WindowDestroyed(window);
}

RECT Session::WorkArea() const
{
    return display.WorkArea();
}

RECT Session::ScreenRect() const
{
    return display.ScreenRect();
}

} // namespace Platform
