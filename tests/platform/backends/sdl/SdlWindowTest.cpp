// The real window under a private Xvfb: close requests, keys, text and clicks
// against what the headless script delivers, full screen, a display that goes away.
#include "platform/BackendSelection.h"
#include "platform/Session.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/PathTranslation.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/Shell32.h"
#include "support/HeadlessSession.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"
#include "support/SystemLibraries.h"
#include "support/X11Client.h"
#include "support/XvfbServer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Platform::InputEvent;
using Testing::ReceivedMessage;

namespace
{

// No sizing border, so the tests that resize or maximise the window use WS_OVERLAPPEDWINDOW
// instead.
constexpr DWORD kFramed = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
// Generous: a loaded machine may answer slowly, and no verdict here depends on speed.
constexpr auto kPatience = std::chrono::seconds(60);

// A window procedure cannot reach the fixture, so it finds the running test's message list through
// this pointer. Null means that nothing is recorded.
std::vector<ReceivedMessage>* recording = nullptr;

LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the default handling, which may send further messages: a WM_CLOSE thus
    // stands before the WM_DESTROY it causes.
    if (recording != nullptr)
        recording->push_back(ReceivedMessage{window, message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

/// The key and character messages, without the window (handles differ between sessions).
std::vector<std::tuple<UINT, WPARAM, LPARAM>> Typing(const std::vector<ReceivedMessage>& messages)
{
    // The order and both parameters are kept, so a comparison also covers scan codes and key-up
    // bits. The system variants are included so that a stray Alt would show as a difference.
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> typing;
    for (const ReceivedMessage& entry : messages)
        if (entry.message == WM_KEYDOWN || entry.message == WM_KEYUP || entry.message == WM_CHAR ||
            entry.message == WM_SYSKEYDOWN || entry.message == WM_SYSKEYUP || entry.message == WM_SYSCHAR)
            typing.emplace_back(entry.message, entry.wParam, entry.lParam);
    return typing;
}

/// Collects the input events the session hands to its listeners (as DirectInput reads them).
class EventLog : public Platform::InputListener
{
public:
    void OnInput(const InputEvent& event) override { events.push_back(event); }
    std::vector<InputEvent> events;
};

/// A small program around the real window: a class, one window, a message loop.
class SdlWindowTest : public ::testing::Test
{
protected:
    // The full-screen test counts on this 16:9 size. When StartServer skips or fails, the test
    // body does not run, but TearDown still does.
    void SetUp() override { StartServer(1280, 720); }

    void StartServer(int width, int height)
    {
        server = std::make_unique<Testing::XvfbServer>(width, height);
        if (!server->Running())
            GTEST_SKIP() << "no X server for the real window: " << server->Error();
        // Set before the backend is created, because SDL reads both when its video part starts.
        setenv("DISPLAY", server->Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        Testing::KeepSystemLibrariesLoaded();
        std::string error;
        auto sdl = Platform::SdlBackend::Create(error);
        ASSERT_NE(sdl, nullptr) << error;
        // Taken before the move, since the session then owns the backend. The pointer is good only
        // while that session runs.
        backend = sdl.get();
        session = &Platform::Session::Start(std::move(sdl));
        // The session keeps a pointer to a member of the fixture, so EndRealSession has to remove
        // it before the fixture goes.
        session->Input().AddListener(&log);
        // A second, separate connection to the same server: it plays the outside world that reads
        // the screen, asks for a close or destroys the window.
        client = std::make_unique<Testing::X11Client>(server->Display());
        ASSERT_TRUE(client->Connected());
        recording = &received;
    }

    void TearDown() override
    {
        EndRealSession();
        // The real window goes before its server.
        Platform::Session::Start(std::make_unique<Platform::HeadlessBackend>());
        // Closed after the real window and before the server, as the connection must not outlive
        // its server.
        client.reset();
        server.reset();
    }

    /// Stops recording from the real window's session (before a test starts another one).
    void EndRealSession()
    {
        recording = nullptr;
        // The session is null when the set-up ended early, or when a test has already called this
        // itself and TearDown calls it again.
        if (session != nullptr)
            session->Input().RemoveListener(&log);
        session = nullptr;
        backend = nullptr;
    }

    HWND CreateMain(DWORD style, int x, int y, int width, int height)
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &Record;
        windowClass.lpszClassName = "Real window test";
        RegisterClassA(&windowClass);
        const HWND window = CreateWindowExA(WS_EX_APPWINDOW, "Real window test", "Real window", style, x, y,
                                            width, height, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        // Keys go to the focused window of the model, so the test takes the foreground and the
        // focus itself.
        SetForegroundWindow(window);
        SetFocus(window);
        // The backend shows one model window at a time in its real window. The tests reach the X
        // window through the backend, so it has to be this one.
        EXPECT_EQ(backend->Mirrored(), window);
        return window;
    }

    /// Runs the message loop (presenting a frame each round) until `done` holds; false after the patience.
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline)
        {
            MSG message{};
            // The queue is emptied before the condition is asked, so what the messages changed
            // counts in the same round. A frame is presented only if the wait goes on.
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            if (done())
                return true;
            Present();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    /// Runs the loop for a little while so the X server and the window settle.
    void Settle()
    {
        // The condition is the clock itself, so the result needs no check: 300 milliseconds pass
        // long before the patience ends.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        RunUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }

    void Present()
    {
        // Only a test that fills the frame presents anything. The rows have no padding, so one row
        // is the width times four bytes.
        if (!frame.empty())
            session->PresentFrame(Platform::FrameView{frame.data(), frameWidth, frameHeight, frameWidth * 4,
                                                      Platform::PixelFormat::X8R8G8B8});
    }

    /// Runs xdotool against the test's display; the window gets the keyboard focus first.
    void Xdotool(const std::string& arguments)
    {
        // With --sync the command returns only once the window has the focus; otherwise the first
        // keys could go elsewhere. No window manager is there to give it.
        const std::string focus = "xdotool windowfocus --sync " + std::to_string(backend->NativeWindow());
        ASSERT_EQ(std::system(focus.c_str()), 0);
        // xdotool reads its text in the locale it runs in.
        ASSERT_EQ(std::system(("LC_ALL=C.UTF-8 xdotool " + arguments).c_str()), 0) << arguments;
    }

    // Counts since the list was last cleared, so a test that cares about new messages only clears
    // it first.
    std::size_t Count(UINT message) const
    {
        std::size_t count = 0;
        for (const ReceivedMessage& entry : received)
            count += entry.message == message ? 1 : 0;
        return count;
    }

    std::unique_ptr<Testing::XvfbServer> server;
    std::unique_ptr<Testing::X11Client> client;
    // Neither this nor the session is owned here; both are null outside the real window's session.
    Platform::SdlBackend* backend = nullptr;
    Platform::Session* session = nullptr;
    std::vector<ReceivedMessage> received;
    EventLog log;
    // The picture Present shows, four bytes per pixel; empty means none.
    std::vector<std::uint8_t> frame;
    std::uint32_t frameWidth = 0;
    std::uint32_t frameHeight = 0;
};

// The ways a close can begin: a polite request from outside, the keyboard, and the X window
// vanishing without asking.
enum class CloseBy
{
    WindowManager,
    AltF4,
    DestroyingTheXWindow,
};

class SdlWindowClose : public SdlWindowTest, public ::testing::WithParamInterface<CloseBy>
{
};

// Whatever the way, the model's window must get one WM_CLOSE, whose default handling destroys it.
// Exact counts are checked because one cause may be reported by more than one SDL event.
TEST_P(SdlWindowClose, ReachesTheProcedureAsWmCloseAndTheWindowEndsCleanly)
{
    const HWND window = CreateMain(kFramed, 100, 100, 646, 505);
    Settle();
    // Read while the window is alive, for the other client knows it only by this X identifier.
    const unsigned long native = backend->NativeWindow();
    ASSERT_NE(native, 0u);
    switch (GetParam())
    {
    case CloseBy::WindowManager:
        client->RequestClose(native);
        break;
    case CloseBy::AltF4:
        Xdotool("key alt+F4");
        break;
    case CloseBy::DestroyingTheXWindow:
        client->Destroy(native);
        break;
    }
    ASSERT_TRUE(RunUntil([&] { return !IsWindow(window); })) << "the window was not closed";
    EXPECT_EQ(Count(WM_CLOSE), 1u);
    EXPECT_EQ(Count(WM_DESTROY), 1u);
    if (GetParam() == CloseBy::AltF4)
    {
        // Alt and F4 each arrive as a system key press. The default procedure then turns the pair
        // into one WM_SYSCOMMAND, which leads to the WM_CLOSE counted above.
        EXPECT_EQ(Count(WM_SYSKEYDOWN), 2u);
        ASSERT_EQ(Count(WM_SYSCOMMAND), 1u);
    }
    EXPECT_EQ(backend->Mirrored(), nullptr);
}

// Each value runs as a test of its own, with a fresh server, window and message list.
INSTANTIATE_TEST_SUITE_P(Ways, SdlWindowClose,
                         ::testing::Values(CloseBy::WindowManager, CloseBy::AltF4, CloseBy::DestroyingTheXWindow));

TEST_F(SdlWindowTest, KeysAndTypedTextArriveAsTheHeadlessScriptDeliversThem)
{
    // Both letters are typed with xdotool further down, so the display's keyboard is given symbols
    // for them first.
    ASSERT_TRUE(client->AddKeySymbol("eacute"));
    ASSERT_TRUE(client->AddKeySymbol("Cyrillic_zhe"));
    CreateMain(kFramed, 100, 100, 646, 505);
    Settle();
    // Drops the messages from creating and focusing the window, as only typing is compared.
    received.clear();
    Xdotool("key a BackSpace Return");
    {
        const TestSupport::ScopedLocale western("english");
        Xdotool("type \xC3\xA9");
        // The letter is turned into a byte while the loop runs, so the wait must end inside the
        // locale's scope. The three keys before it give one character each (a, 0x08, 0x0D), which
        // makes "é" the fourth.
        ASSERT_TRUE(RunUntil([&] { return Count(WM_CHAR) >= 4; })) << ::testing::PrintToString(Typing(received));
    }
    {
        const TestSupport::ScopedLocale cyrillic("russian");
        Xdotool("type \xD0\xB6");
        ASSERT_TRUE(RunUntil([&] { return Count(WM_CHAR) >= 5; }));
        // Lets key releases or surplus messages that follow the last character arrive, so that
        // they are part of the comparison.
        Settle();
    }
    const auto real = Typing(received);
    // Must come before the headless session starts, because that replaces the one behind the
    // fixture's pointers.
    EndRealSession();

    Testing::HeadlessSession headless;
    const HWND window = headless.CreateWindow(kFramed, 0, 100, 100, 646, 505);
    SetForegroundWindow(window);
    SetFocus(window);
    headless.received.clear();
    // The two letters are scripted as bare characters: 0xE9 is "é" in 1252 and 0xE6 is "ж" in
    // 1251. The real window must therefore deliver them without key-down or key-up messages,
    // unlike the three keys.
    for (const InputEvent& event :
         {InputEvent::Key(true, 'A', 0x1E, 'a'), InputEvent::Key(false, 'A', 0x1E),
          InputEvent::Key(true, VK_BACK, 0x0E, 0x08), InputEvent::Key(false, VK_BACK, 0x0E),
          InputEvent::Key(true, VK_RETURN, 0x1C, 0x0D), InputEvent::Key(false, VK_RETURN, 0x1C),
          InputEvent::Typed(0xE9), InputEvent::Typed(0xE6)})
        headless.Backend().Schedule(0, event);
    headless.RunMessages();
    EXPECT_EQ(real, Typing(headless.received));
}

TEST_F(SdlWindowTest, ClicksMoveTheCursorAndPressTheButtonsAsScriptedOnes)
{
    CreateMain(kFramed, 100, 100, 646, 505);
    Settle();
    RECT client{};
    GetClientRect(backend->Mirrored(), &client);
    // The client area's corner in screen coordinates. xdotool moves on the X screen, so offsets
    // inside the window are added to it.
    POINT origin{0, 0};
    ClientToScreen(backend->Mirrored(), &origin);
    log.events.clear();
    Xdotool("mousemove " + std::to_string(origin.x + 40) + " " + std::to_string(origin.y + 30) + " click 1");
    // The release is the last event of a click, so once it is the newest the whole sequence is in
    // the log.
    ASSERT_TRUE(RunUntil([&] { return !log.events.empty() && log.events.back().kind == InputEvent::Kind::MouseButtonUp; }));
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, origin.x + 40);
    EXPECT_EQ(cursor.y, origin.y + 30);
    std::vector<InputEvent::Kind> kinds;
    // Xdotool focuses the window before it acts, which may log focus changes that are no part of
    // the click.
    for (const InputEvent& event : log.events)
        if (event.kind != InputEvent::Kind::FocusGained && event.kind != InputEvent::Kind::FocusLost)
            kinds.push_back(event.kind);
    EXPECT_EQ(kinds, (std::vector<InputEvent::Kind>{InputEvent::Kind::MouseMove, InputEvent::Kind::MouseButtonDown,
                                                     InputEvent::Kind::MouseButtonUp}));
    // Zero is the left button, as one is the right.
    EXPECT_EQ(log.events.back().button, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);

    // The engine hides the system cursor to draw its own.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // ShowCursor keeps a count and the pointer is visible while it is zero or more: hiding takes
    // it from 0 to -1, showing brings it back to 0. SDL's own state must follow both steps.
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlWindowTest, TheProgramsCursorResourceBecomesTheRealPointer)
{
    CreateMain(kFramed, 100, 100, 646, 505);
    Settle();
    // The handle is loaded before the resource has its picture, so the picture must still be found
    // when the cursor is set.
    const HCURSOR own = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(1000));
    Platform::CursorPicture picture;
    picture.width = 16;
    picture.height = 16;
    // One opaque colour, alpha 0xFF in the top byte.
    picture.pixels.assign(16 * 16, 0xFFE04020u);
    ASSERT_TRUE(SetCursorResourcePicture(GetModuleHandleA(nullptr), 1000, picture));
    SetCursor(own);
    EXPECT_EQ(backend->ColourCursor(), own);
    EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
    Settle();

    // A system cursor has no picture from the program, so the backend has to let go of the
    // coloured one and return to SDL's default.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(backend->ColourCursor(), nullptr);
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
}

TEST_F(SdlWindowTest, TheProgramsIconResourceBecomesTheRealWindowsIcon)
{
    const HINSTANCE module = GetModuleHandleA(nullptr);
    Platform::CursorPicture picture;
    picture.width = 2;
    picture.height = 2;
    // Two opaque pixels, one half transparent and one empty, so a lost alpha channel or a changed
    // pixel order would show.
    picture.pixels = {0xFF2E9A93u, 0xFFF29CBBu, 0x80FFFFFFu, 0x00000000u};
    ASSERT_TRUE(SetIconResourcePicture(module, 101, picture));
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &Record;
    windowClass.hInstance = module;
    // The picture is already set when the icon is loaded. It reaches the window through its class,
    // which is why CreateMain with its fixed class is not used here.
    windowClass.hIcon = LoadIconA(module, MAKEINTRESOURCEA(101));
    windowClass.lpszClassName = "Real window with icon";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    ASSERT_NE(CreateWindowExA(WS_EX_APPWINDOW, "Real window with icon", "Icon", kFramed, 100, 100, 646, 505, nullptr,
                              nullptr, module, nullptr),
              nullptr);
    Settle();

    // The X server holds an icon as its width, its height and then one number per pixel, row by
    // row.
    EXPECT_EQ(client->Icon(backend->NativeWindow()),
              (std::vector<unsigned long>{2, 2, 0xFF2E9A93u, 0xFFF29CBBu, 0x80FFFFFFu, 0x00000000u}));
}

TEST_F(SdlWindowTest, SetCursorPosWarpsThePointerWithoutFeedingDirectInputMovement)
{
    CreateMain(kFramed, 100, 100, 646, 505);
    Settle();
    POINT origin{0, 0};
    ClientToScreen(backend->Mirrored(), &origin);
    // Puts the pointer at a known place away from the target, so that SetCursorPos really has to
    // move it.
    Xdotool("mousemove " + std::to_string(origin.x + 10) + " " + std::to_string(origin.y + 10));
    ASSERT_TRUE(RunUntil([&] {
        POINT cursor{};
        GetCursorPos(&cursor);
        return cursor.x == origin.x + 10 && cursor.y == origin.y + 10;
    }));
    log.events.clear();

    ASSERT_TRUE(SetCursorPos(origin.x + 200, origin.y + 150));
    Settle();
    int x = 0;
    int y = 0;
    // Asks for the pointer's position on the X screen, so the real pointer is checked here and the
    // model's cursor further down.
    SDL_GetGlobalMouseState(&x, &y);
    EXPECT_EQ(x, origin.x + 200);
    EXPECT_EQ(y, origin.y + 150);
    // DirectInput reads movement from these events, so a jump of the program's own making must not
    // appear as one.
    for (const InputEvent& event : log.events)
        EXPECT_NE(event.kind, InputEvent::Kind::MouseMove) << event.dx << "," << event.dy;
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, origin.x + 200);

    // The user's next move counts from where the pointer was put.
    Xdotool("mousemove_relative -- 7 3");
    ASSERT_TRUE(RunUntil([&] { return !log.events.empty(); }));
    ASSERT_EQ(log.events.back().kind, InputEvent::Kind::MouseMove);
    // Counted from the place before the warp, the move would be 190 + 7 = 197 across and 140 + 3 =
    // 143 down.
    EXPECT_EQ(log.events.back().dx, 7);
    EXPECT_EQ(log.events.back().dy, 3);
}

TEST_F(SdlWindowTest, MovingAndResizingTheRealWindowMovesAndResizesTheModelsWindow)
{
    const HWND window = CreateMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 648, 507);
    Settle();
    received.clear();
    const std::string native = std::to_string(backend->NativeWindow());
    // No window manager runs: another client places the window as one would.
    ASSERT_EQ(std::system(("xdotool windowmove --sync " + native + " 300 200").c_str()), 0);
    ASSERT_EQ(std::system(("xdotool windowsize --sync " + native + " 800 600").c_str()), 0);
    // Position and size may arrive in different rounds, so the wait asks for both together.
    ASSERT_TRUE(RunUntil([&] {
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        return origin.x == 300 && origin.y == 200 && client.right == 800 && client.bottom == 600;
    }));
    ASSERT_GE(Count(WM_MOVE), 1u);
    ASSERT_GE(Count(WM_SIZE), 1u);
    // Searched from the end, because earlier WM_SIZE messages may carry a size on the way. The
    // height is in the high word and the width in the low one.
    for (auto it = received.rbegin(); it != received.rend(); ++it)
        if (it->message == WM_SIZE)
        {
            EXPECT_EQ(it->lParam, (600 << 16) | 800);
            break;
        }
    Settle();
    // The model took the placement over: nothing pushes the window elsewhere.
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(backend->RealWindow(), &x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
}

TEST_F(SdlWindowTest, TheWindowManagersMaximiseAndRestoreReachTheModel)
{
    const HWND window = CreateMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 648, 507);
    Settle();
    // The event enters SDL's own queue and takes the normal path from there. It needs the real
    // window's identifier, by which SDL events name their window.
    const auto windowManager = [&](SDL_WindowEventID kind)
    {
        // Xvfb runs no window manager: its report is made by hand.
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(kind);
        event.window.windowID = SDL_GetWindowID(backend->RealWindow());
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    };
    const auto maximized = [&] { return (GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZE) != 0; };
    received.clear();
    windowManager(SDL_WINDOWEVENT_MAXIMIZED);
    ASSERT_TRUE(RunUntil(maximized));
    ASSERT_GE(Count(WM_SIZE), 1u);
    RECT client{};
    GetClientRect(window, &client);
    // Only growth is checked, not an exact size: before this the client area was 640 wide.
    EXPECT_GT(client.right, 640);
    windowManager(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(RunUntil([&] { return !maximized(); }));
    GetClientRect(window, &client);
    // The restore has to bring back the exact earlier size: the frame takes 8 from the 648 and 27
    // from the 507.
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
}

TEST_F(SdlWindowTest, ALoopThatPresentsNothingWaitsForTheRefreshInsteadOfSpinning)
{
    CreateMain(kFramed, 100, 100, 646, 505);
    Settle();
    // The lower bound below is four seconds divided by this rate: at 60 Hz that is about 66.7
    // milliseconds.
    const std::uint32_t refresh = backend->Desktop().mode.frequency;
    const auto started = std::chrono::steady_clock::now();
    MSG message{};
    // Only a peek that finds nothing counts as an idle frame; a message that is still waiting is
    // taken out without counting.
    for (int frame = 0; frame < 6;)
        frame += PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) ? 0 : 1;
    // Four full refresh periods at least lie between the first and the last of six idle frames (input may
    // end one wait early).
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::nanoseconds(4'000'000'000ll / refresh));
}

TEST_F(SdlWindowTest, FullScreenStretchesAFourThreeModeOverTheWholeSixteenNineDisplay)
{
    // Quadrants: red, green / blue, white.
    frameWidth = 640;
    frameHeight = 480;
    frame.resize(std::size_t{frameWidth} * frameHeight * 4);
    for (std::uint32_t y = 0; y < frameHeight; ++y)
        for (std::uint32_t x = 0; x < frameWidth; ++x)
        {
            const std::uint32_t colour = y < 240 ? (x < 320 ? 0xFF0000u : 0x00FF00u) : (x < 320 ? 0x0000FFu : 0xFFFFFFu);
            // Copied as bytes because the buffer is a byte array. The colour lands in the
            // machine's byte order, as X8R8G8B8 expects.
            std::memcpy(&frame[(std::size_t{y} * frameWidth + x) * 4], &colour, 4);
        }
    CreateMain(WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    mode.dmBitsPerPel = 32;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    // The program asks for 640x480, yet the display must stay at 1280x720 with the picture
    // stretched over it, which the probes check.
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);

    struct Probe
    {
        int x;
        int y;
        std::uint32_t colour;
    };
    // The scale is 2 across and 1.5 down, so the quadrants meet at (640, 360). The point (637,
    // 357) comes from about (318, 238) in the frame, which is red. The probes keep a few pixels
    // from edges and seams, where smoothing could mix colours.
    const Probe probes[] = {{2, 2, 0xFF0000},     {637, 357, 0xFF0000},  {642, 2, 0x00FF00}, {1277, 2, 0x00FF00},
                            {2, 717, 0x0000FF},   {2, 362, 0x0000FF},    {1277, 717, 0xFFFFFF}};
    // However long the server takes to show it: the verdict is on the picture, not on the wait.
    RunUntil([&] {
        const TestSupport::RgbImage shown = client->Screen();
        return backend->FullScreen() && shown.width == 1280 &&
               std::all_of(std::begin(probes), std::end(probes),
                           [&](const Probe& probe) { return shown.At(probe.x, probe.y) == probe.colour; });
    });
    EXPECT_TRUE(backend->FullScreen());
    const TestSupport::RgbImage screen = client->Screen();
    ASSERT_EQ(screen.width, 1280);
    bool filled = true;
    for (const Probe& probe : probes)
    {
        EXPECT_EQ(screen.At(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
        filled = filled && screen.At(probe.x, probe.y) == probe.colour;
    }
    // Writes the picture only after a failure, as the numbers alone hardly show how it was placed.
    if (!filled)
        TestSupport::WritePng(std::string(NEROVANE_BINARY_DIR) + "/full-screen-failure.png", screen);

    // The pointer maps back through the same scale.
    log.events.clear();
    // 960 / 2 = 480 and 540 / 1.5 = 360.
    Xdotool("mousemove 960 540");
    ASSERT_TRUE(RunUntil([&] {
        POINT cursor{};
        GetCursorPos(&cursor);
        return cursor.x == 480 && cursor.y == 360;
    }));
}

TEST_F(SdlWindowTest, ADisplayThatGoesAwayClosesTheWindowWithoutACrash)
{
    const HWND window = CreateMain(kFramed, 100, 100, 646, 505);
    Settle();
    // The test's own connection would end the process when the server goes.
    client.reset();
    server->Stop();
    // Losing the display has to reach the model as an ordinary close, with the process still alive
    // to run its message loop.
    ASSERT_TRUE(RunUntil([&] { return !IsWindow(window); }));
    EXPECT_EQ(Count(WM_CLOSE), 1u);
}

TEST(SdlBackendSelection, NoDisplayFallsBackToHeadlessWithAClearNoteUnlessSdlWasAskedFor)
{
    // No server listens on :977 (Xvfb -displayfd numbers its servers from 0). Without SDL_VIDEODRIVER, SDL
    // would take its off-screen driver, which shows nothing.
    setenv("DISPLAY", ":977", 1);
    unsetenv("SDL_VIDEODRIVER");
    std::string error;
    // Failure is a null result plus a reason in the string, which the selection below passes on in
    // its note.
    EXPECT_EQ(Platform::SdlBackend::Create(error), nullptr);
    EXPECT_NE(error.find("cannot open the display (DISPLAY=:977)"), std::string::npos) << error;

    std::string note;
    // The false says that SDL was not asked for by name, so the missing display leads to headless
    // and the note gives the reason.
    const auto chosen = Platform::CreateBackend({"sdl", false, ""}, note);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Name(), "headless");
    EXPECT_EQ(note, error + "; running headless");

    // Asked for by name, SDL is not replaced: there is no backend, and the note is the bare
    // reason.
    EXPECT_EQ(Platform::CreateBackend({"sdl", true, ""}, note), nullptr);
    EXPECT_EQ(note, error);
}

TEST_F(SdlWindowTest, AnOpenedDocumentGoesToTheDesktopsOpenerAsAFileUrl)
{
    // The opener is a script of the test's, found first on the path: it writes the address it was given.
    TestSupport::TempFolder folder;
    // The script writes to a temporary name and renames it when done, so once the .url file exists
    // its content is complete.
    const std::filesystem::path opener =
        folder.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.url\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // Copied into a string because the setenv below may make the pointer from getenv stale, and
    // the old value is needed to restore it.
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", ((folder.Path() / "bin").string() + ":" + path).c_str(), 1);
    folder.Write("My Page.url", "[InternetShortcut]\r\nURL=https://example.invalid/\r\n");
    // ShellExecuteA returns a number in the form of a handle: above 32 is success, anything up to
    // 32 is an error code.
    const auto open = [](const std::string& file) {
        return reinterpret_cast<std::intptr_t>(
            ShellExecuteA(nullptr, "open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    };

    EXPECT_EQ(open(folder.DrivePath() + "\\Missing.url"), SE_ERR_FNF);
    // The file is named in another case than on the disk, as Windows paths allow. The address
    // checked at the end has the spelling of the real file.
    EXPECT_GT(open(folder.DrivePath() + "\\my page.URL"), 32);
    const std::filesystem::path written = opener.string() + ".url";
    // The opener runs as a process of its own, so its output may appear after the call has
    // returned.
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!std::filesystem::exists(written) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Restored before the final check, so later tests get the old path whatever its outcome.
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(folder.Read("bin/xdg-open.url"), Platform::ToFileUrl((folder.Path() / "My Page.url").string()));
}

} // namespace
