/*
 * Checks the window model behind the Win32 calls: creation, messages, focus, sizes, cursors and
 * icons, without a real desktop. Tests act by calling Win32 functions, which reach the window
 * procedure at once, or by scheduling input events, which wait for RunMessages to deliver the
 * frame they belong to. The session records the messages its procedure receives and lets a handler
 * answer them first; what the handler leaves goes on to the default procedure. Results are then
 * read from the recorded messages, from Win32 queries and from the backend's own view of the
 * windows. Since the record keeps growing, tests clear it before the step they want to look at.
 */
#include "platform/FailureInjection.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/Kernel32.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using Platform::InputEvent;
using Testing::HeadlessSession;

namespace
{

// The styles of a framed main window. WS_VISIBLE is part of them, so such a window is shown while
// it is being created.
constexpr DWORD kFramed = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE;

Platform::HeadlessConfig Desktop(std::uint32_t width, std::uint32_t height, std::uint32_t depth = 32)
{
    Platform::HeadlessConfig config;
    config.desktop.mode = Platform::DisplayMode{width, height, depth, 60};
    return config;
}

// A failed query is reported but does not stop the test; the caller then gets an all-zero
// rectangle.
RECT ClientOf(HWND window)
{
    RECT rect{};
    EXPECT_TRUE(GetClientRect(window, &rect));
    return rect;
}

class WindowModelTest : public ::testing::Test
{
protected:
    // The outer size of 646 by 505 leaves a client area of 640 by 480, since the frame and caption
    // take 6 and 25. The window gets the foreground and the focus, and the messages from all this
    // are dropped, so a test sees only what it causes itself.
    HWND CreateMain()
    {
        const HWND window = session.CreateWindow(kFramed, WS_EX_APPWINDOW, 100, 100, 646, 505);
        EXPECT_NE(window, nullptr);
        SetForegroundWindow(window);
        SetFocus(window);
        session.received.clear();
        return window;
    }

    /// Schedules an event `frames` frames from now: 0 arrives at the next RunMessages.
    void Script(std::uint64_t frames, const InputEvent& event)
    {
        // Frame() is the frame that the next RunMessages delivers, so the sum is an absolute frame
        // number. With Frame() at 0, an event 2 frames ahead arrives in the third call.
        session.Backend().Schedule(session.Backend().Frame() + frames, event);
    }

    HeadlessSession session{Desktop(1280, 1024)};
};

TEST_F(WindowModelTest, CreationPositionChangeAndDestructionReachTheProcedureSynchronously)
{
    const HWND window = session.CreateWindow(kFramed, 0, 10, 20, 646, 505);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(session.Kinds(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    // WM_SIZE carries the client size, height in the high word and width in the low one, not the
    // 646 by 505 asked for.
    EXPECT_EQ(session.Only(WM_SIZE)[0].lParam, (480 << 16) | 640);

    // A procedure that pins its size (as a fixed-size window does) wins over SetWindowPos.
    session.handler = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message == WM_WINDOWPOSCHANGING)
        {
            // The message passes a pointer to the caller's request, so writing to it changes the
            // size that is then applied.
            auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
            position->cx = 646;
            position->cy = 505;
        }
        return std::nullopt;
    };
    session.received.clear();
    EXPECT_TRUE(SetWindowPos(window, HWND_TOPMOST, 0, 0, 900, 700, SWP_SHOWWINDOW | SWP_FRAMECHANGED));
    // The position changes from (10, 20) to (0, 0), hence WM_MOVE. WM_SIZE is expected although
    // the pinned size equals the old one, and WM_SHOWWINDOW is absent because the window was
    // already visible.
    EXPECT_EQ(session.Kinds(),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right - rect.left, 646);
    EXPECT_NE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

    // Destruction: the parent hears WM_DESTROY first, WM_NCDESTROY comes children first.
    const HWND child = session.CreateWindow(WS_CHILD | WS_VISIBLE, 0, 0, 0, 100, 100, window);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), window);
    EXPECT_EQ(GetParent(window), nullptr);
    session.received.clear();
    EXPECT_TRUE(DestroyWindow(window));
    // Only the order of these two messages matters here; anything else sent during the destruction
    // is left out of the comparison.
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& entry : session.received)
        if (entry.message == WM_DESTROY || entry.message == WM_NCDESTROY)
            order.emplace_back(entry.window, entry.message);
    EXPECT_EQ(order,
              (std::vector<std::pair<HWND, UINT>>{
                  {window, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {window, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowModelTest, EveryCallOnADestroyedWindowFails)
{
    const HWND window = CreateMain();
    // The device context and the posted message both date from before the destruction, so the
    // checks below cover leftovers as well as new calls.
    const HDC context = GetDC(window);
    ASSERT_NE(context, nullptr);
    PostMessageA(window, WM_USER, 0, 0);
    ASSERT_TRUE(DestroyWindow(window));
    // Destruction sends messages of its own. They are dropped here so that the record can show
    // that none of the calls below reaches the procedure.
    session.received.clear();

    RECT rect{};
    POINT point{};
    MSG message{};
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
    EXPECT_FALSE(SetWindowPos(window, nullptr, 0, 0, 10, 10, 0));
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_FALSE(SetForegroundWindow(window));
    EXPECT_EQ(SetFocus(window), nullptr);
    // The window held the focus when it was destroyed, and a dead handle must not stay behind as
    // the focus.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(GetWindowRect(window, &rect));
    EXPECT_FALSE(GetClientRect(window, &rect));
    EXPECT_FALSE(ScreenToClient(window, &point));
    EXPECT_EQ(SetWindowLongA(window, GWL_STYLE, 0), 0);
    EXPECT_FALSE(SetWindowTextA(window, "x"));
    EXPECT_EQ(GetDC(window), nullptr);
    EXPECT_EQ(ReleaseDC(window, context), 0);
    EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 0);
    // The message posted before destruction went with the window.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(session.received.empty());
    EXPECT_TRUE(session.Backend().Windows().empty());
}

TEST_F(WindowModelTest, CloseRequestsReachTheProcedure)
{
    const HWND window = CreateMain();
    // The engine turns a close into its own exit and keeps the window.
    session.handler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    { return message == WM_CLOSE ? std::optional<LRESULT>(0) : std::nullopt; };
    Script(0, InputEvent::Key(true, VK_MENU, 0x38));
    Script(0, InputEvent::Key(true, VK_F4, 0x3E));
    session.RunMessages();
    // Alt is down when F4 arrives, which makes F4 a system key. The default procedure turns it
    // into an SC_CLOSE command, and that command into WM_CLOSE.
    const std::vector<UINT> expected{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE};
    EXPECT_EQ(session.Kinds(), expected);
    EXPECT_EQ(session.Only(WM_SYSCOMMAND)[0].wParam, SC_CLOSE);
    EXPECT_TRUE(IsWindow(window));

    // A window closed from outside gets WM_CLOSE; the default procedure destroys it.
    session.handler = nullptr;
    session.received.clear();
    Script(0, InputEvent::Simple(InputEvent::Kind::Close));
    session.RunMessages();
    // Only the first message is compared, because the destruction that follows adds more.
    EXPECT_EQ(session.Kinds().front(), WM_CLOSE);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowModelTest, MinimiseLosesTheFocusAndRestoreGivesItBack)
{
    const HWND window = CreateMain();
    ASSERT_EQ(GetFocus(), window);
    // The game's own minimise button posts the command.
    ASSERT_TRUE(PostMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0));
    // The posted command waits in the queue, so nothing is minimised until the messages run.
    session.RunMessages();
    EXPECT_TRUE(IsIconic(window));
    EXPECT_EQ(GetFocus(), nullptr);
    ASSERT_FALSE(session.Only(WM_SIZE).empty());
    EXPECT_EQ(session.Only(WM_SIZE).back().wParam, SIZE_MINIMIZED);
    EXPECT_EQ(session.Only(WM_KILLFOCUS).size(), 1u);
    EXPECT_TRUE(session.Backend().Windows().at(window).minimized);

    // Keys typed while minimised are not the window's.
    session.received.clear();
    // The key comes in the first frame, while the window is still minimised, and the restore in
    // the second. Two RunMessages calls keep the two effects apart.
    Script(0, InputEvent::Key(true, 'A', 0x1E, 'a'));
    Script(1, InputEvent::Simple(InputEvent::Kind::Restore));
    session.RunMessages();
    EXPECT_TRUE(session.received.empty());
    session.RunMessages();
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(GetFocus(), window);
    EXPECT_EQ(session.Only(WM_SIZE).back().wParam, SIZE_RESTORED);
}

TEST_F(WindowModelTest, MaximiseFillsTheWorkAreaUnlessTheProcedurePinsTheSize)
{
    const HWND window = CreateMain();
    Script(0, InputEvent::Simple(InputEvent::Kind::Maximize));
    session.RunMessages();
    EXPECT_EQ(session.Only(WM_SYSCOMMAND)[0].wParam, SC_MAXIMIZE);
    // The client area alone takes the full 1280 pixels of width and all but 40 of the 1024 rows,
    // so the frame and caption are not subtracted from the work area.
    const RECT client = ClientOf(window);
    EXPECT_EQ(client.right, 1280);
    EXPECT_EQ(client.bottom, 1024 - 40);
    EXPECT_EQ(session.Only(WM_SIZE).back().wParam, SIZE_MAXIMIZED);
    EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZE, 0);

    // Restoring puts the old rectangle back.
    SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    // SendMessageA runs the command before it returns, so the size can be read without another
    // RunMessages. The old outer width of 646 gives 640 again.
    EXPECT_EQ(ClientOf(window).right, 640);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZE, 0u);
}

TEST_F(WindowModelTest, CaptionDoubleClickMaximisesOnlyThroughTheDefaultProcedure)
{
    const HWND window = CreateMain();
    Script(0, InputEvent::Simple(InputEvent::Kind::CaptionDoubleClick));
    // Answering the double click keeps it from the default procedure, and that is where the
    // maximise command comes from. The window therefore stays 640 wide.
    session.handler = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        return message == WM_NCLBUTTONDBLCLK && wParam == HTCAPTION ? std::optional<LRESULT>(0)
                                                                    : std::nullopt;
    };
    session.RunMessages();
    ASSERT_EQ(session.Only(WM_NCLBUTTONDBLCLK).size(), 1u);
    EXPECT_EQ(session.Only(WM_NCLBUTTONDBLCLK)[0].wParam, HTCAPTION);
    EXPECT_TRUE(session.Only(WM_SYSCOMMAND).empty());
    EXPECT_EQ(ClientOf(window).right, 640);

    // The same event without a handler now reaches the default procedure and maximises the window.
    session.handler = nullptr;
    Script(0, InputEvent::Simple(InputEvent::Kind::CaptionDoubleClick));
    session.RunMessages();
    EXPECT_EQ(session.Only(WM_SYSCOMMAND).back().wParam, SC_MAXIMIZE);
    EXPECT_EQ(ClientOf(window).right, 1280);
}

TEST_F(WindowModelTest, AWindowManagersPlacementMovesTheFrameWithTheClientArea)
{
    const HWND window = CreateMain();
    // A placement names the client area in screen coordinates, so the client origin is needed to
    // ask for a move of exactly 50 and 20 pixels.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT frame{};
    GetWindowRect(window, &frame);
    Script(0, InputEvent::Placed(origin.x + 50, origin.y + 20, 800, 600));
    session.RunMessages();
    ASSERT_EQ(session.Only(WM_MOVE).size(), 1u);
    EXPECT_EQ(session.Only(WM_MOVE)[0].lParam, ((origin.y + 20) << 16) | (origin.x + 50));
    ASSERT_EQ(session.Only(WM_SIZE).size(), 1u);
    EXPECT_EQ(session.Only(WM_SIZE)[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(session.Only(WM_SIZE)[0].lParam, (600 << 16) | 800);
    RECT moved{};
    GetWindowRect(window, &moved);
    EXPECT_EQ(moved.left, frame.left + 50);
    EXPECT_EQ(moved.top, frame.top + 20);
    // The frame keeps its thickness: the old 646 - 640 = 6 pixels are added to the new client
    // width, which makes 806.
    EXPECT_EQ(moved.right - moved.left, 800 + (frame.right - frame.left) - 640);
}

TEST_F(WindowModelTest, TranslatedCharacterComesRightAfterItsKeyDown)
{
    const HWND window = CreateMain();
    // The last argument is the character the key produces. It is sent right after its own key
    // down, before the key up that is already waiting. A typed character without a key gives
    // WM_CHAR alone.
    Script(0, InputEvent::Key(true, 'A', 0x1E, 'a'));
    Script(0, InputEvent::Key(false, 'A', 0x1E));
    Script(0, InputEvent::Key(true, VK_BACK, 0x0E, 0x08));
    Script(0, InputEvent::Typed(0xE9));
    session.RunMessages();
    const std::vector<UINT> expected{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_CHAR};
    EXPECT_EQ(session.Kinds(), expected);
    EXPECT_EQ(session.received[0].wParam, static_cast<WPARAM>('A'));
    // Bits 16 to 23 of a key message's lParam hold the scan code.
    EXPECT_EQ((session.received[0].lParam >> 16) & 0xFF, 0x1E);
    EXPECT_EQ(session.received[1].wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(session.received[4].wParam, 0x08u);
    EXPECT_EQ(session.received[5].wParam, 0xE9u);
    EXPECT_EQ(session.received[0].window, window);

    // The key table agrees with the messages.
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    // Backspace was pressed and never released, so its high bit, the one for a key held now, is
    // still set.
    EXPECT_NE(GetAsyncKeyState(VK_BACK) & 0x8000, 0);
}

TEST_F(WindowModelTest, ScriptedEventsWaitForTheirFrame)
{
    CreateMain();
    Script(2, InputEvent::Key(true, VK_RETURN, 0x1C));
    session.RunMessages();
    session.RunMessages();
    // Frames 0 and 1 pass without the key, and neither a message nor the key state may show it
    // early.
    EXPECT_TRUE(session.received.empty());
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
    EXPECT_EQ(session.Backend().Frame(), 2u);
    session.RunMessages();
    EXPECT_EQ(session.Kinds(), std::vector<UINT>{WM_KEYDOWN});
    EXPECT_NE(GetAsyncKeyState(VK_RETURN), 0);
}

TEST_F(WindowModelTest, FocusFollowsTheApplicationAndTheWindows)
{
    const HWND window = CreateMain();
    const HWND child = session.CreateWindow(WS_CHILD | WS_VISIBLE, 0, 5, 6, 100, 50, window);
    // SetFocus returns the window that had the focus before, here the parent.
    EXPECT_EQ(SetFocus(child), window);
    EXPECT_EQ(GetFocus(), child);
    Script(0, InputEvent::Simple(InputEvent::Kind::FocusLost));
    session.RunMessages();
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    Script(0, InputEvent::Simple(InputEvent::Kind::FocusGained));
    session.RunMessages();
    // The focus returns to the child that had it, not to its parent, so the loss of the
    // application's focus must not forget which window it was. The foreground window is the
    // top-level one throughout.
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(GetForegroundWindow(), window);

    // Keys go to the focus; with no focus the active window gets them as system keys.
    SetFocus(nullptr);
    session.received.clear();
    Script(0, InputEvent::Key(true, 'B', 0x30, 'b'));
    session.RunMessages();
    EXPECT_EQ(session.Kinds(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCHAR}));
    EXPECT_EQ(session.received[0].window, window);

    // A child's client origin is inside its parent's client area.
    POINT point{0, 0};
    ClientToScreen(child, &point);
    POINT parentOrigin{0, 0};
    ClientToScreen(window, &parentOrigin);
    // The child was created at (5, 6), and that offset counts from the parent's client origin, not
    // from the corner of its frame.
    EXPECT_EQ(point.x, parentOrigin.x + 5);
    EXPECT_EQ(point.y, parentOrigin.y + 6);
    // The reverse conversion must give back the point it started from.
    ScreenToClient(child, &point);
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);
}

TEST_F(WindowModelTest, InjectedFailuresReturnFailure)
{
    using Platform::FailureInjection;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.lpszClassName = "Other class";
    // A count of 1 fails one call. The next call with the same arguments succeeds, which shows
    // that the failed one registered nothing.
    FailureInjection::Arm("RegisterClassA", 1);
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    EXPECT_NE(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(RegisterClassA(&windowClass), 0) << "a class is registered once";

    FailureInjection::Arm("CreateWindowExA", 1);
    EXPECT_EQ(session.CreateWindow(kFramed, 0, 0, 0, 200, 200), nullptr);
    // The refused creation uses up the armed failure, so the same request now works.
    const HWND window = session.CreateWindow(kFramed, 0, 0, 0, 200, 200);
    ASSERT_NE(window, nullptr);

    FailureInjection::Arm("GetDC", 1);
    EXPECT_EQ(GetDC(window), nullptr);
    const HDC context = GetDC(window);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(ReleaseDC(window, context), 1);
    // The context has already been given back, so a second release finds nothing to release.
    EXPECT_EQ(ReleaseDC(window, context), 0);

    // Failures armed by the backend's configuration hold from the start.
    Platform::HeadlessConfig config;
    // A name without a count, given before the session starts, makes the very first creation fail.
    config.failures = "CreateWindowExA";
    HeadlessSession failing(config);
    EXPECT_EQ(failing.CreateWindow(kFramed, 0, 0, 0, 200, 200), nullptr);
}

TEST_F(WindowModelTest, BadSizesFailCleanly)
{
    // Sizes that no window can have: zero, negative, or beyond 32767 in one direction. The framed
    // 6 by 25 is positive, but the frame and caption use up all of it and leave a client area of 0
    // by 0. The last row is the smallest int, which has no positive counterpart.
    struct Case
    {
        DWORD style;
        int width;
        int height;
    };
    const Case cases[] = {
        {WS_POPUP, 0, 480},      {WS_POPUP, 640, 0},
        {WS_POPUP, -1, 480},     {WS_POPUP, 640, -480},
        {WS_POPUP, 100000, 480}, {WS_POPUP, 640, 2'000'000'000},
        {kFramed, 6, 25},        {WS_POPUP, -2147483647 - 1, 480},
    };
    for (const Case& bad : cases)
    {
        SCOPED_TRACE(testing::Message() << bad.width << "x" << bad.height);
        EXPECT_EQ(session.CreateWindow(bad.style, 0, 0, 0, bad.width, bad.height), nullptr);
    }
    EXPECT_TRUE(session.received.empty()) << "refused before any message";

    // The largest size exists without pixels behind it; resizing to a bad size changes nothing.
    const HWND window = session.CreateWindow(WS_POPUP, 0, 0, 0, 32767, 32767);
    ASSERT_NE(window, nullptr);
    // The framed row is skipped because its 6 by 25 is too small only with a frame, and this
    // window is a pop-up.
    for (const Case& bad : cases)
    {
        if (bad.style != WS_POPUP)
            continue;
        EXPECT_FALSE(SetWindowPos(window, nullptr, 0, 0, bad.width, bad.height, SWP_NOZORDER));
    }
    // The width still being 32767 shows that none of the refused calls changed part of the size.
    EXPECT_EQ(ClientOf(window).right, 32767);
}

TEST_F(WindowModelTest, CentredWindowLargerThanTheWorkAreaOverlapsItEqually)
{
    // The Win32 calls below answer for this newer session, with its 1024 by 768 desktop, and no
    // longer for the fixture's larger one.
    HeadlessSession small(Desktop(1024, 768));
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 768 - 40);
    const int width = 1280;
    const int height = 1024;
    // The window is larger than the work area, so the difference is negative: (1024 - 1280) / 2 =
    // -128 and (728 - 1024) / 2 = -148. Each side then sticks out by the same amount.
    const int left = work.left + ((work.right - work.left) - width) / 2;
    const int top = work.top + ((work.bottom - work.top) - height) / 2;
    EXPECT_EQ(left, -128);
    EXPECT_EQ(top, -148);
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    RECT outer{left, top, left + width, top + height};
    // The rectangle goes in as the client area and comes out as the whole window, so its left and
    // top edges move outwards by the frame and, at the top, the caption as well.
    ASSERT_TRUE(AdjustWindowRectEx(&outer, style, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE));
    EXPECT_EQ(outer.left, left - GetSystemMetrics(SM_CXFIXEDFRAME));
    EXPECT_EQ(outer.top, top - GetSystemMetrics(SM_CYFIXEDFRAME) - GetSystemMetrics(SM_CYCAPTION));

    const HWND window =
        small.CreateWindow(style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_APPWINDOW, outer.left, outer.top,
                           outer.right - outer.left, outer.bottom - outer.top);
    ASSERT_NE(window, nullptr);
    // Creating the window from the outer rectangle must give back the client area it was computed
    // from. If creation and AdjustWindowRectEx measured the frame differently, the size or the
    // origin would be off here.
    const RECT client = ClientOf(window);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, left);
    EXPECT_EQ(origin.y, top);
}

TEST_F(WindowModelTest, TitleStylesResourcesAndMessageBoxes)
{
    const HWND window = CreateMain();
    ASSERT_TRUE(SetWindowTextA(window, "Pastrino 1.01"));
    // Eight bytes hold seven characters and the terminator. The returned length leaves the
    // terminator out, and the stored title is not shortened.
    char title[8]{};
    EXPECT_EQ(GetWindowTextA(window, title, sizeof title), 7);
    EXPECT_STREQ(title, "Pastrin");
    EXPECT_EQ(session.Backend().Windows().at(window).title, "Pastrino 1.01");

    // SetWindowLongA returns the style that was there before. The outer size stays as it was, so
    // without a frame the client area grows from 640 to the full 646.
    EXPECT_EQ(static_cast<DWORD>(SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU))),
              kFramed);
    EXPECT_EQ(ClientOf(window).right, 646) << "a pop-up has no frame";

    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    // The number only has to be a module handle that is not null. Resource 1000 exists for a
    // module but not for the system, which a null module stands for.
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x400000});
    EXPECT_NE(LoadCursorA(module, MAKEINTRESOURCE(1000)), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCE(1000)), nullptr);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    SetCursor(arrow);
    // SetCursor returns the cursor it replaces, and a null one can be set as well.
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);

    // The box answers at once with IDOK and is recorded, so a test never waits for someone to
    // press a button.
    EXPECT_EQ(MessageBoxA(nullptr, "Failed to create window", "Fatal Error", MB_OK | MB_ICONERROR), IDOK);
    ASSERT_EQ(session.Backend().MessageBoxes().size(), 1u);
    EXPECT_EQ(session.Backend().MessageBoxes()[0].caption, "Fatal Error");
    EXPECT_EQ(session.Backend().MessageBoxes()[0].type, MB_OK | MB_ICONERROR);
}

TEST_F(WindowModelTest, CursorKeysAndShowCounter)
{
    // Input listeners (DirectInput) see every event, with the raw movement even where the cursor stops.
    struct Listener : Platform::InputListener
    {
        void OnInput(const InputEvent& event) override { events.push_back(event); }
        std::vector<InputEvent> events;
    } listener;
    // The session keeps a pointer to this local object and outlives it, so the listener is removed
    // again before the test ends.
    session.Session().Input().AddListener(&listener);

    const HWND window = CreateMain();
    // A position outside the desktop is moved to its nearest edge, so x = 5000 becomes 1279 and y
    // = -20 becomes 0.
    EXPECT_TRUE(SetCursorPos(5000, -20));
    POINT point{};
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 1279);
    EXPECT_EQ(point.y, 0);

    Script(0, InputEvent::MouseTo(300, 200));
    Script(0, InputEvent::Button(true, 1));
    Script(0, InputEvent::Key(true, VK_RMENU));
    session.RunMessages();
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 300);
    ScreenToClient(window, &point);
    // The window's outer left edge is at 100, and the client area begins one frame width further
    // right.
    EXPECT_EQ(point.x, 300 - 100 - GetSystemMetrics(SM_CXFIXEDFRAME));
    // Button 1 is the right button; the left one must not change with it.
    EXPECT_NE(GetAsyncKeyState(VK_RBUTTON) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    EXPECT_NE(GetAsyncKeyState(VK_MENU) & 0x8000, 0) << "either Alt holds the generic key";
    EXPECT_EQ(GetAsyncKeyState(VK_LMENU), 0);
    // Key codes outside 0 to 255 read as not pressed.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);
    Script(0, InputEvent::MouseTo(-50, 200));
    session.RunMessages();
    // Three events in the first frame and one in the second. SetCursorPos is not among them,
    // because the listener hears input events and not the program's own moves.
    ASSERT_EQ(listener.events.size(), 4u);
    EXPECT_EQ(listener.events[0].dx, 300 - 1279);
    // From x = 300 to -50 is a movement of -350, although the cursor itself stops at 0 after 300
    // pixels.
    EXPECT_EQ(listener.events[3].dx, -350);
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 0);
    session.Session().Input().RemoveListener(&listener);

    // The show counter starts at 0 and each call returns its new value, so two hides need two
    // shows to undo them.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
}

TEST_F(WindowModelTest, TheProgramsCursorPictureReachesTheBackendWithItsShape)
{
    const HINSTANCE module = GetModuleHandleA(nullptr);
    const HCURSOR own = LoadCursorA(module, MAKEINTRESOURCE(1000));
    Platform::CursorPicture picture;
    picture.width = 2;
    picture.height = 2;
    // One value for each pixel, 2 * 2 = 4. The hot spot (1, 0) is the last column of the first
    // row, still inside the picture.
    picture.pixels = {0xFF000000u, 0xFFFFFFFFu, 0x80FF0000u, 0x00000000u};
    picture.hotSpot = POINT{1, 0};

    // Pictures that cannot be a cursor, or not the program's, are refused.
    Platform::CursorPicture shortPixels = picture;
    // Each bad picture breaks one rule: three pixels for a 2 by 2 size, a hot spot at x = 2 where
    // the columns are 0 and 1, a side one over the limit with the right number of pixels, and a
    // picture left at its defaults.
    shortPixels.pixels.pop_back();
    Platform::CursorPicture hotSpotOutside = picture;
    hotSpotOutside.hotSpot = POINT{2, 0};
    Platform::CursorPicture tooLarge = picture;
    tooLarge.width = tooLarge.height = Platform::CursorPicture::kMaxSide + 1;
    tooLarge.pixels.assign(std::size_t(tooLarge.width) * std::size_t(tooLarge.height), 0u);
    Platform::CursorPicture empty;
    for (const Platform::CursorPicture* bad : {&shortPixels, &hotSpotOutside, &tooLarge, &empty})
        EXPECT_FALSE(SetCursorResourcePicture(module, 1000, *bad));
    EXPECT_FALSE(SetCursorResourcePicture(nullptr, 1000, picture));
    // A refused picture must leave nothing behind under the program's cursor.
    EXPECT_EQ(session.Session().Input().FindCursorPicture(own), nullptr);

    // The picture is stored under the module and the resource number, and is then found through
    // the handle that LoadCursorA returned earlier for the same pair.
    ASSERT_TRUE(SetCursorResourcePicture(module, 1000, picture));
    SetCursor(own);
    EXPECT_EQ(session.Session().Input().Shape(), own);
    EXPECT_EQ(session.Backend().Shape(), own);
    EXPECT_TRUE(session.Backend().ShapePictured());
    ASSERT_NE(session.Session().Input().FindCursorPicture(own), nullptr);
    EXPECT_EQ(session.Session().Input().FindCursorPicture(own)->pixels, picture.pixels);

    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_EQ(SetCursor(arrow), own);
    EXPECT_EQ(session.Backend().Shape(), arrow);
    // The system's arrow has no stored picture, so the backend must drop the picture of the cursor
    // before it.
    EXPECT_FALSE(session.Backend().ShapePictured());
}

TEST_F(WindowModelTest, TheProgramsIconPictureReachesTheBackendWithTheWindowsOfItsClass)
{
    const HINSTANCE module = GetModuleHandleA(nullptr);
    Platform::CursorPicture picture;
    picture.width = 1;
    picture.height = 2;
    picture.pixels = {0xFF2E9A93u, 0x80FFFFFFu};
    // As with cursors, a picture needs the program's module and real contents, and a refused call
    // does not stop a later good one.
    EXPECT_FALSE(SetIconResourcePicture(nullptr, 101, picture));
    EXPECT_FALSE(SetIconResourcePicture(module, 101, Platform::CursorPicture{}));
    // The picture is in place before the classes and windows are made, so the windows can show it
    // from their creation.
    ASSERT_TRUE(SetIconResourcePicture(module, 101, picture));

    // Classes with the program's icon 101, another of its icons and the system's: only the first is pictured.
    const std::vector<std::pair<const char*, HICON>> classes{{"Pictured", LoadIconA(module, MAKEINTRESOURCEA(101))},
                                                             {"Other", LoadIconA(module, MAKEINTRESOURCEA(102))},
                                                             {"System", LoadIconA(nullptr, IDI_APPLICATION)}};
    std::vector<HWND> windows;
    for (const auto& [name, icon] : classes)
    {
        // Each class differs only in its name and icon, so a difference between the windows' views
        // can come only from the icon.
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcA;
        windowClass.hInstance = module;
        windowClass.hIcon = icon;
        windowClass.lpszClassName = name;
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        windows.push_back(
            CreateWindowExA(0, name, name, kFramed, 10, 10, 320, 240, nullptr, nullptr, module, nullptr));
        ASSERT_NE(windows.back(), nullptr);
    }
    const auto& views = session.Backend().Windows();
    // Checked first and fatally, because the next line reads through the pointer.
    ASSERT_NE(views.at(windows[0]).icon, nullptr);
    EXPECT_EQ(views.at(windows[0]).icon->pixels, picture.pixels);
    EXPECT_EQ(views.at(windows[1]).icon, nullptr);
    EXPECT_EQ(views.at(windows[2]).icon, nullptr);
    // These windows belong to classes registered here and not to the session's own, and are
    // destroyed before the test ends.
    for (const HWND window : windows)
        DestroyWindow(window);
}

} // namespace
