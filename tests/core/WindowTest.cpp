/*
 * Runs Window against a headless desktop and checks its style, placement, mode changes, messages,
 * keys and failure paths. Input goes in through Deliver and reaches the window procedure when Run
 * pumps the messages; some tests send messages directly instead. The window answers by changing
 * the published Config: it marks commands such as "exit" as no longer idle and sets the
 * full-screen flag. These tests leave those commands pending, so a flag stays raised until
 * ResetCommands clears it. Key and Alt+Enter handling also needs Update, which stands for one
 * frame.
 */
#include "core/Window.h"
#include "core/Config.h"
#include "core/Error.h"
#include "core/MessageManager.h"
#include "platform/FailureInjection.h"
#include "support/HeadlessSession.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

using Nerovane::Config;
using Nerovane::FatalError;
using Nerovane::KeyEvent;
using Nerovane::MessageManager;
using Nerovane::Window;
using Platform::InputEvent;

namespace
{

// The 40 pixels reserved at the bottom make the work area shorter than the display: 1024 - 40 =
// 984 rows on the default desktop.
Platform::HeadlessConfig Desktop(std::uint32_t width, std::uint32_t height)
{
    Platform::HeadlessConfig config;
    config.desktop.mode = Platform::DisplayMode{width, height, 32, 60};
    config.desktop.reserved = RECT{0, 0, 0, 40};
    return config;
}

class WindowTest : public ::testing::Test
{
protected:
    explicit WindowTest(Platform::HeadlessConfig desktop = Desktop(1280, 1024)) : headless(std::move(desktop))
    {
        // Log and config are published once the members exist and before a test builds a window,
        // since window creation writes to the log and adjusts the settings.
        MessageManager::Publish(&log);
        Config::Publish(&config);
    }
    // A test that stops early may leave a failure armed, which would then hit the next window
    // created in the process.
    ~WindowTest() override { Platform::FailureInjection::DisarmAll(); }

    // Position 30, 20 is passed in each case; with `center` set, the window is placed by the work
    // area instead.
    std::unique_ptr<Window> Windowed(int width = 800, int height = 600, bool center = false)
    {
        return std::make_unique<Window>("Game 1.00", width, height, nullptr, 0, false, center, 30, 20);
    }
    void Deliver(const InputEvent& event) { headless.Session().Deliver(event); }
    void Run() { headless.RunMessages(); }
    // A command that is no longer idle has been requested. Since it is not carried out here, this
    // records the request and not its effect.
    bool Exiting() const { return !config.IsCommandIdle("exit"); }
    bool ModeChangeAsked() const { return !config.IsCommandIdle("v_window_change_mode"); }
    void ResetCommands()
    {
        config.SetCommandIdle("exit", true);
        config.SetCommandIdle("v_window_change_mode", true);
    }
    static RECT Rect(HWND window)
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
    bool Logged(const std::string& text) const
    {
        for (const auto& entry : log.messages)
            if (entry->text.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Declared ahead of the config, whose initialiser asks for the folder's path. Members are
    // built in order of declaration.
    TestSupport::TempFolder temp;
    Testing::HeadlessSession headless;
    MessageManager log{"", "", "Test", false, false};
    Config config{"800x600x32", "Game", temp.DrivePath(), false, false, false};
};

} // namespace

TEST_F(WindowTest, WindowedFormIsAFixedFrameAtItsPosition)
{
    const auto window = Windowed();
    ASSERT_NE(window->handle, nullptr);
    EXPECT_EQ(Window::Get(), nullptr) << "the creator publishes it";
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window->handle, GWL_STYLE));
    // Testing the mask against itself requires each of these bits to be set; the next check
    // requires the sizing frame and popup bits to be absent.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_POPUP), 0u);
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(window->handle, GWL_EXSTYLE));
    EXPECT_EQ(exStyle & (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE | WS_EX_TOPMOST), WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);

    RECT client{};
    GetClientRect(window->handle, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    POINT origin{0, 0};
    ClientToScreen(window->handle, &origin);
    // The requested position is that of the client area. The caption and frame lie outside it, so
    // the outer rectangle starts further up and to the left.
    EXPECT_EQ(origin.x, 30);
    EXPECT_EQ(origin.y, 20);
    const RECT outer = Rect(window->handle);
    EXPECT_EQ(outer.left, window->outerLeft);
    EXPECT_EQ(outer.right - outer.left, window->outerWidth);
    EXPECT_EQ(outer.bottom - outer.top, window->outerHeight);
    EXPECT_EQ(window->workHeight, 1024 - 40);
    EXPECT_EQ(GetFocus(), window->handle);
    EXPECT_TRUE(window->HasFocus());
    EXPECT_FALSE(window->fullScreen);
    EXPECT_TRUE(Logged("Window creation:"));
    EXPECT_TRUE(Logged("...Creating a device context..."));
}

TEST_F(WindowTest, CentredWindowLargerThanTheWorkAreaGetsNegativeOffsets)
{
    const auto window = Windowed(1600, 1200, true);
    POINT origin{0, 0};
    ClientToScreen(window->handle, &origin);
    // (1280 - 1600) / 2 = -160 across and (984 - 1200) / 2 = -108 down. The negative offsets are
    // kept, so the window overhangs the work area evenly on both sides.
    EXPECT_EQ(origin.x, (1280 - 1600) / 2);
    EXPECT_EQ(origin.y, (984 - 1200) / 2);
    EXPECT_LT(origin.y, 0);
}

TEST_F(WindowTest, FullScreenFormIsATopmostPopupAtTheOriginAndClampsGamma)
{
    // Both values lie outside the accepted range of 0 to 2. Creating the full-screen window writes
    // the clamped values back to the settings.
    config.settings.gamma = 3.5f;
    config.settings.brightness = -1.0f;
    // Centring and the position 30, 20 are passed as well, but a full-screen window starts at the
    // origin regardless.
    const Window window("Game", 1024, 768, nullptr, 7, true, true, 30, 20);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window.handle, GWL_STYLE));
    // The caption bits are in the mask but not in the expected value, so this also checks that
    // there is no title bar.
    EXPECT_EQ(style & (WS_POPUP | WS_SYSMENU | WS_CAPTION), WS_POPUP | WS_SYSMENU);
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(window.handle, GWL_EXSTYLE));
    EXPECT_EQ(exStyle & (WS_EX_APPWINDOW | WS_EX_TOPMOST), WS_EX_APPWINDOW | WS_EX_TOPMOST);
    const RECT outer = Rect(window.handle);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, 1024);
    EXPECT_FLOAT_EQ(config.settings.gamma, 2.0f);
    EXPECT_FLOAT_EQ(config.settings.brightness, 0.0f);
}

TEST_F(WindowTest, SetModeMovesBetweenWindowedAndFullScreen)
{
    auto window = Windowed(800, 600, true);
    // Shows that switching to full screen clamps the picture settings too, not just creating the
    // window that way.
    config.settings.contrast = 9.0f;
    window->SetMode(true, 1024, 768);
    EXPECT_TRUE(window->fullScreen);
    RECT outer = Rect(window->handle);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.right, 1024);
    EXPECT_EQ(outer.bottom, 768);
    EXPECT_NE(GetWindowLongA(window->handle, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_FLOAT_EQ(config.settings.contrast, 2.0f);
    EXPECT_EQ(GetFocus(), window->handle);

    window->SetMode(false, 640, 480);
    RECT client{};
    GetClientRect(window->handle, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    POINT origin{0, 0};
    ClientToScreen(window->handle, &origin);
    // The window was created centred, so returning to windowed form centres it again for the new
    // width: (1280 - 640) / 2 = 320.
    EXPECT_EQ(origin.x, (1280 - 640) / 2);
    EXPECT_EQ(GetWindowLongA(window->handle, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_NE(GetWindowLongA(window->handle, GWL_STYLE) & WS_CAPTION, 0);
}

TEST_F(WindowTest, OthersCannotResizeIt)
{
    const auto window = Windowed();
    const RECT before = Rect(window->handle);
    // This asks for a new place and a new size in one call. The window refuses both, so the
    // position stays as well.
    SetWindowPos(window->handle, nullptr, 5, 5, 300, 200, SWP_NOZORDER);
    const RECT after = Rect(window->handle);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    // A move that keeps the size is allowed.
    SetWindowPos(window->handle, nullptr, 7, 9, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    EXPECT_EQ(Rect(window->handle).left, 7);
}

TEST_F(WindowTest, CloseRequestsExecuteExit)
{
    const auto window = Windowed();
    // Four routes to the same command: the close event, the system menu, a quit message sent to
    // the window, and Alt+F4 as real key presses. Alt goes down first and comes up last, so that
    // F4 arrives as a system key.
    const std::function<void()> requests[] = {
        [&] { Deliver(InputEvent::Simple(InputEvent::Kind::Close)); },
        [&] { PostMessageA(window->handle, WM_SYSCOMMAND, SC_CLOSE, 0); },
        [&] { PostMessageA(window->handle, WM_QUIT, 0, 0); },
        [&] {
            Deliver(InputEvent::Key(true, VK_MENU));
            Deliver(InputEvent::Key(true, VK_F4));
            Deliver(InputEvent::Key(false, VK_F4));
            Deliver(InputEvent::Key(false, VK_MENU));
        },
    };
    for (std::size_t i = 0; i < std::size(requests); ++i)
    {
        SCOPED_TRACE(i);
        // Clears the request left by the previous route; otherwise one working route would hide
        // the failure of those after it.
        ResetCommands();
        requests[i]();
        Run();
        EXPECT_TRUE(Exiting());
        EXPECT_TRUE(IsWindow(window->handle)) << "the window stays until the engine goes";
    }
}

TEST_F(WindowTest, MaximiseSwitchesToFullScreenOnlyWhileWindowed)
{
    const auto window = Windowed();
    const RECT before = Rect(window->handle);
    Deliver(InputEvent::Simple(InputEvent::Kind::Maximize));
    Run();
    EXPECT_TRUE(config.settings.fullScreen);
    EXPECT_TRUE(ModeChangeAsked());
    // The new setting is written to the ini file at once, without waiting for the mode change to
    // be carried out.
    EXPECT_NE(temp.Read("Game.ini").find("v_fullscreen 1\r\n"), std::string::npos);
    EXPECT_EQ(GetWindowLongA(window->handle, GWL_STYLE) & WS_MAXIMIZE, 0) << "never maximised";
    EXPECT_EQ(Rect(window->handle).right, before.right);

    // The setting already says full screen, so a second maximise is answered with 0 and asks for
    // nothing. The earlier request has to be cleared first, or it would be mistaken for a new one.
    ResetCommands();
    EXPECT_EQ(SendMessageA(window->handle, WM_SYSCOMMAND, SC_MAXIMIZE, 0), 0);
    EXPECT_TRUE(config.settings.fullScreen);
    EXPECT_FALSE(ModeChangeAsked());
}

TEST_F(WindowTest, MinimiseAndRestore)
{
    const auto window = Windowed();
    Deliver(InputEvent::Simple(InputEvent::Kind::Minimize));
    Run();
    EXPECT_TRUE(window->minimized);
    EXPECT_TRUE(IsIconic(window->handle));
    EXPECT_FALSE(window->HasFocus());

    // Minimise while minimised restores, as maximise does.
    SendMessageA(window->handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(window->minimized);
    EXPECT_FALSE(IsIconic(window->handle));
    EXPECT_FALSE(config.settings.fullScreen);

    SendMessageA(window->handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(window->minimized);
    // With the full-screen setting on, restoring the window clamps the picture settings again, so
    // gamma 4.0 comes back as 2.0.
    config.settings.fullScreen = true;
    config.settings.gamma = 4.0f;
    Deliver(InputEvent::Simple(InputEvent::Kind::Restore));
    Run();
    EXPECT_FALSE(window->minimized);
    EXPECT_FALSE(IsIconic(window->handle));
    EXPECT_FLOAT_EQ(config.settings.gamma, 2.0f);
}

TEST_F(WindowTest, SwallowedMessages)
{
    const auto window = Windowed();
    const RECT before = Rect(window->handle);
    // Windows would normally maximise on this double click. Here the size, the setting and the
    // commands all stay as they were.
    Deliver(InputEvent::Simple(InputEvent::Kind::CaptionDoubleClick));
    Run();
    EXPECT_EQ(Rect(window->handle).right, before.right);
    EXPECT_FALSE(config.settings.fullScreen);
    EXPECT_FALSE(ModeChangeAsked());

    // A result of 1 tells Windows that the cursor has been dealt with, which stops the default
    // handling from setting its own.
    EXPECT_EQ(SendMessageA(window->handle, WM_SETCURSOR, 0, 0), 1);
    EXPECT_EQ(SendMessageA(window->handle, WM_SIZE, SIZE_RESTORED, 0), 0);
    // System commands that would resize the window, open system menus or start the screen saver
    // are answered with 0 and go no further.
    for (const WPARAM command : {SC_SIZE, SC_TASKLIST, SC_SCREENSAVE, SC_HOTKEY, SC_MONITORPOWER})
        EXPECT_EQ(SendMessageA(window->handle, WM_SYSCOMMAND, command, 0), 0);
    EXPECT_TRUE(IsWindow(window->handle));
    EXPECT_FALSE(Exiting());
}

TEST_F(WindowTest, KeyEventKeepsTheLastKeyOrPrintableCharacter)
{
    const auto window = Windowed();
    struct Case
    {
        InputEvent event;
        KeyEvent expected;
    };
    // A printable character replaces its key-down, so 'A' arrives as the character 'a'. Backspace
    // and Enter yield control characters, which are not printable, so the virtual key stays. Typed
    // bytes are converted to Unicode: 0x80 becomes the euro sign, 0x20AC. F10 is a system key in
    // Windows and still has to be reported.
    const Case cases[] = {
        {InputEvent::Key(true, 'A', 0x1E, 'a'), {true, true, L'a'}},
        {InputEvent::Key(true, VK_BACK, 0x0E, 8), {true, false, VK_BACK}},
        {InputEvent::Key(true, VK_RETURN, 0x1C, 13), {true, false, VK_RETURN}},
        {InputEvent::Typed(0xE9), {true, true, 0x00E9}},
        {InputEvent::Typed(0x80), {true, true, 0x20AC}},
        {InputEvent::Key(true, VK_F10), {true, false, VK_F10}},
    };
    for (const Case& c : cases)
    {
        // Starts from an empty event, so a case that produces nothing cannot pass on the result of
        // the one before.
        window->keyEvent = KeyEvent{};
        Deliver(c.event);
        Run();
        const KeyEvent& got = window->GetKeyEvent();
        EXPECT_EQ(got.hasEvent, c.expected.hasEvent);
        EXPECT_EQ(got.isCharacter, c.expected.isCharacter);
        EXPECT_EQ(got.code, c.expected.code);
        Deliver(InputEvent::Key(false, c.event.virtualKey));
        Run();
    }
}

/// The key events the window hands out, one a frame as the input layer takes and clears them, until none is left.
std::vector<KeyEvent> HandedOut(Window& window)
{
    std::vector<KeyEvent> events;
    // Each Update may bring forward the next waiting event. The one just taken has to be cleared,
    // as the input layer does, or the loop would not come to an end.
    for (window.Update(); window.keyEvent.hasEvent; window.Update())
    {
        events.push_back(window.keyEvent);
        window.keyEvent.hasEvent = false;
    }
    return events;
}

TEST_F(WindowTest, KeysOfOneFrameComeOutInOrderOneAFrame)
{
    const auto window = Windowed();
    // Typed quickly: each letter's key-down, character and key-up, then Backspace, all before one frame.
    for (const char letter : std::string("abc"))
    {
        // Virtual key codes for letters equal their ASCII capitals, so 'a' is sent as key 'A'
        // along with the character 'a'.
        const auto key = static_cast<std::uint8_t>(letter - 'a' + 'A');
        Deliver(InputEvent::Key(true, key, 0, static_cast<std::uint8_t>(letter)));
        Deliver(InputEvent::Key(false, key));
    }
    Deliver(InputEvent::Key(true, VK_BACK, 0x0E, 8));
    Deliver(InputEvent::Key(false, VK_BACK, 0x0E));
    Run();
    // Nothing was taken while the messages ran, so the events had to wait in the window: one
    // current and the rest queued.
    const std::vector<KeyEvent> events = HandedOut(*window);
    // A character stands for its key-down; Backspace's character is not printable, so its key-down stays.
    const KeyEvent expected[] = {{true, true, L'a'}, {true, true, L'b'}, {true, true, L'c'}, {true, false, VK_BACK}};
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].isCharacter, expected[i].isCharacter) << i;
        EXPECT_EQ(events[i].code, expected[i].code) << i;
    }
}

TEST_F(WindowTest, KeysBeyondTheQueueDropTheOldestWaiting)
{
    const auto window = Windowed();
    // One event is held as the current one and kMaxPendingKeys wait behind it, so 44 more than the
    // queue holds means 43 are dropped.
    const std::size_t typed = Window::kMaxPendingKeys + 44;
    // Letters repeat after 26, and 43 is not a multiple of 26, so a queue that kept the wrong end
    // would show different letters.
    const auto letter = [](std::size_t i) { return static_cast<std::uint8_t>('a' + i % 26); };
    for (std::size_t i = 0; i < typed; ++i)
        Deliver(InputEvent::Typed(letter(i)));
    Run();
    const std::vector<KeyEvent> events = HandedOut(*window);
    // The frame's own event, then the newest that fit.
    ASSERT_EQ(events.size(), Window::kMaxPendingKeys + 1);
    EXPECT_EQ(events.front().code, letter(0));
    // The first letter was already the frame's own event and is not dropped. The queue goes on
    // with typed index 44, so letters 1 to 43 are the ones lost.
    for (std::size_t i = 1; i < events.size(); ++i)
        ASSERT_EQ(events[i].code, letter(typed - Window::kMaxPendingKeys + i - 1)) << i;
}

TEST_F(WindowTest, AltEnterDownAndUpBetweenTwoFramesTogglesOnce)
{
    const auto window = Windowed();
    // Runs a frame before any key, so the whole press falls between two frames.
    window->Update();
    // Both keys are up again before the next Update, so looking at the key state once a frame
    // would miss the press. It has to be noted as the messages arrive.
    const auto pressAndRelease = [&] {
        Deliver(InputEvent::Key(true, VK_LMENU));
        Deliver(InputEvent::Key(true, VK_RETURN));
        Deliver(InputEvent::Key(true, VK_RETURN)); // the key's repeat is the same press
        Deliver(InputEvent::Key(false, VK_RETURN));
        Deliver(InputEvent::Key(false, VK_LMENU));
        Run();
    };
    pressAndRelease();
    window->Update();
    EXPECT_TRUE(config.settings.fullScreen);
    EXPECT_TRUE(ModeChangeAsked());
    // Clears the first request, so the check after the next frame sees only what that frame asks
    // for.
    ResetCommands();
    window->Update();
    EXPECT_TRUE(config.settings.fullScreen) << "once per press";
    EXPECT_FALSE(ModeChangeAsked());
    pressAndRelease();
    window->Update();
    EXPECT_FALSE(config.settings.fullScreen);
    EXPECT_TRUE(ModeChangeAsked());
}

TEST_F(WindowTest, AltEnterTogglesOncePerPressWithFocusAndNotMinimised)
{
    const auto window = Windowed();
    // Alt goes down before Enter, and comes up after it in `release`. The key code is a parameter
    // so that the general, left and right Alt keys can be tried.
    const auto press = [&](int alt) {
        Deliver(InputEvent::Key(true, static_cast<std::uint8_t>(alt)));
        Deliver(InputEvent::Key(true, VK_RETURN));
        Run();
    };
    const auto release = [&](int alt) {
        Deliver(InputEvent::Key(false, VK_RETURN));
        Deliver(InputEvent::Key(false, static_cast<std::uint8_t>(alt)));
        Run();
    };
    press(VK_MENU);
    window->Update();
    EXPECT_TRUE(config.settings.fullScreen);
    EXPECT_TRUE(ModeChangeAsked());
    EXPECT_NE(temp.Read("Game.ini").find("v_fullscreen 1\r\n"), std::string::npos);
    ResetCommands();
    // The keys are still down during these frames. The toggle follows the press, so holding them
    // must not switch the mode back and forth.
    for (int frame = 0; frame < 5; ++frame)
        window->Update();
    EXPECT_TRUE(config.settings.fullScreen) << "held keys toggle once";
    EXPECT_FALSE(ModeChangeAsked());
    release(VK_MENU);
    // A frame with the keys up lets the next press count as a new one.
    window->Update();
    press(VK_RMENU);
    window->Update();
    EXPECT_FALSE(config.settings.fullScreen);
    release(VK_RMENU);
    window->Update();
    // The second toggle left a mode change pending. From here on none may be asked for, which the
    // last check confirms for the unfocused and the minimised press together.
    ResetCommands();

    // Only queued here; `press` pumps it along with the keys, and it comes first because it was
    // delivered first.
    Deliver(InputEvent::Simple(InputEvent::Kind::FocusLost));
    press(VK_LMENU);
    window->Update();
    EXPECT_FALSE(config.settings.fullScreen) << "without focus";
    release(VK_LMENU);
    Deliver(InputEvent::Simple(InputEvent::Kind::FocusGained));
    Run();

    SendMessageA(window->handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    press(VK_MENU);
    window->Update();
    EXPECT_FALSE(config.settings.fullScreen) << "while minimised";
    EXPECT_FALSE(ModeChangeAsked());
}

TEST_F(WindowTest, ChildKeepsItsFormAndEndsWithItsHost)
{
    HWND host = headless.CreateWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 100, 50, 700, 500);
    ASSERT_NE(host, nullptr);
    SetFocus(host);
    const RECT hostRect = Rect(host);
    {
        // Asks for 800 x 600 and full screen, but a window with a parent takes the host's outer
        // size and stays windowed.
        Window child("Game", 800, 600, host, 0, true, false, 0, 0);
        EXPECT_FALSE(child.fullScreen);
        EXPECT_EQ(child.width, hostRect.right - hostRect.left);
        EXPECT_EQ(child.height, hostRect.bottom - hostRect.top);
        EXPECT_NE(GetWindowLongA(child.handle, GWL_STYLE) & WS_CHILD, 0);
        EXPECT_NE(GetWindowLongA(child.handle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
        EXPECT_EQ(GetParent(child.handle), host);
        ASSERT_FALSE(child.parentChain.empty());
        EXPECT_EQ(child.parentChain.front(), host);
        EXPECT_TRUE(child.HasFocus());

        const RECT before = Rect(child.handle);
        // Mode changes and the minimise and maximise commands have no effect on a child, because
        // its form belongs to the host.
        child.SetMode(true, 320, 200);
        EXPECT_FALSE(child.fullScreen);
        EXPECT_EQ(Rect(child.handle).right, before.right);
        EXPECT_EQ(SendMessageA(child.handle, WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
        EXPECT_EQ(SendMessageA(child.handle, WM_SYSCOMMAND, SC_MAXIMIZE, 0), 0);
        EXPECT_FALSE(child.minimized);
        EXPECT_FALSE(config.settings.fullScreen);

        // As long as the host exists, a frame asks for nothing. This shows that the exit further
        // down comes from the host's end.
        child.Update();
        EXPECT_FALSE(Exiting());
        // Destroying a window in Windows destroys its children too, so the child object outlives
        // its own handle. Its next Update notices this and asks for exit.
        DestroyWindow(host);
        child.Update();
        EXPECT_TRUE(Exiting());
    }
    // The class is still unregistered when the child object is destroyed, even though its window
    // had already gone.
    EXPECT_TRUE(Logged("...Unregistering class..."));
}

TEST_F(WindowTest, FailedCreationStepsAreFatalAndLeaveNothingBehind)
{
    // The calls are listed in the order creation makes them, so each later failure has more to
    // undo: the class, then the window as well.
    const std::pair<const char*, const char*> failures[] = {
        {"RegisterClassA", "Failed to register the window class"},
        {"CreateWindowExA", "Failed to create window"},
        {"GetDC", "Failed to create a device context"},
    };
    for (const auto& [call, message] : failures)
    {
        SCOPED_TRACE(call);
        // Arms a single failure, so the next round and the final creation meet a working call
        // again.
        Platform::FailureInjection::Arm(call, 1);
        try
        {
            Windowed();
            ADD_FAILURE() << "no fatal error";
        }
        catch (const FatalError& error)
        {
            EXPECT_EQ(error.message, message);
        }
        // The reason goes to the log as well as into the exception. Clearing the log afterwards
        // keeps it from serving the next case.
        EXPECT_TRUE(Logged(std::string("PROGRAM ABORTING: ") + message));
        log.ClearMessages();
    }
    // The class was unregistered and the window destroyed: creation works again.
    EXPECT_NE(Windowed()->handle, nullptr);
}

TEST_F(WindowTest, BadSizesFailCreationCleanly)
{
    // Covers zero, negative and oversized dimensions. The INT_MAX and INT_MIN cases are those
    // where adding the frame or working out the centre could overflow an int.
    const std::pair<int, int> sizes[] = {{0, 600}, {800, 0}, {-5, 480}, {100000, 100000}, {INT_MAX, INT_MAX},
                                         {INT_MIN, 480}};
    for (const auto& [width, height] : sizes)
    {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // Centring works out its offsets from the size, so bad sizes are tried on both paths, and
        // then in full screen.
        for (const bool center : {false, true})
            EXPECT_THROW(Windowed(width, height, center), FatalError);
        EXPECT_THROW(Window("Game", width, height, nullptr, 0, true, false, 0, 0), FatalError);
    }
    // The size is fine here; the position alone has to be enough to fail creation.
    EXPECT_THROW(Window("Game", 800, 600, nullptr, 0, false, false, INT_MAX, INT_MIN), FatalError);
    EXPECT_NE(Windowed()->handle, nullptr);
}

namespace
{

struct DesktopCase
{
    // The flags exclude each other in these cases, and a desktop may be neither.
    std::uint32_t width, height;
    bool wide, narrow;
};

class DesktopShapeTest : public ::testing::TestWithParam<DesktopCase>
{
};

} // namespace

TEST_P(DesktopShapeTest, AspectSetsWideOrNarrow)
{
    const DesktopCase c = GetParam();
    // The desktop's size is fixed when the session is built, so each case needs its own session,
    // created before the window that measures it.
    Testing::HeadlessSession headless(Desktop(c.width, c.height));
    const Window window("Game", 640, 480, nullptr, 0, false, true, 0, 0);
    EXPECT_FLOAT_EQ(window.desktopAspect, static_cast<float>(c.width) / static_cast<float>(c.height));
    // 1920 / 1080 is about 1.78 and counts as wide, 1280 / 1024 = 1.25 counts as narrow, and 1024
    // / 768, about 1.33, is neither.
    EXPECT_EQ(window.wideDesktop, c.wide);
    EXPECT_EQ(window.narrowDesktop, c.narrow);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopShapeTest,
                         ::testing::Values(DesktopCase{1280, 1024, false, true}, DesktopCase{1920, 1080, true, false},
                                           DesktopCase{1024, 768, false, false}));
