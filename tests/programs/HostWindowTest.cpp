// nerovane-host on a real (virtual) display: it opens its window, runs frames
// and exits 0 however the window is closed; on the fixed-step clock the
// window shows exactly the headless run's frames, in full screen and after a
// mode change too, its screenshots are the headless ones, and quick typing
// loses no key.
#include "support/FrameGate.h"
#include "support/ProgramProcess.h"
#include "support/ReferenceImage.h"
#include "support/TempFolder.h"
#include "support/WindowManager.h"
#include "support/X11Client.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// Generous: a loaded machine may run the sanitized host slowly, and nothing here judges speed.
constexpr auto kPatience = std::chrono::seconds(300);
// Windowed runs take the headless run's fixed clock, so they show the same frames.
constexpr const char* kFrameStep = "--frame-step 16.667";

enum class CloseBy
{
    WindowManager,
    AltF4,
    DestroyingTheXWindow,
    SigTerm,
};

/// The host, started in the background on the test's display.
class HostProcess : public Testing::ProgramProcess
{
public:
    HostProcess(const std::string& display, const TestSupport::TempFolder& folder, const std::string& arguments = "",
                const std::string& audioDriver = "dummy")
        : ProgramProcess("exec env DISPLAY=" + display + " SDL_VIDEODRIVER=x11 NEROVANE_BACKEND=sdl" +
                             " SDL_AUDIODRIVER=" + audioDriver +
                             // Without OpenGL: the driver it unloads at the end leaves leaks of no
                             // library the suppressions could name.
                             " SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0" + " XDG_DATA_HOME='" +
                             folder.Path().string() + "' '" + NEROVANE_ENGINE_PROGRAM + "' " + arguments,
                         folder.Path() / "host.txt")
    {
    }
};

/// The host's window once it is mapped; 0 when it never is.
unsigned long FindHostWindow(const std::string& display)
{
    return Testing::FindWindow(display, "Nerovane Host");
}

struct Geometry
{
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;

    bool operator==(const Geometry&) const = default;
};

/// Where the window's client area is on the screen, and its size (xdotool would count a window manager's frame
/// twice).
Geometry WindowGeometry(const std::string& display, unsigned long window)
{
    Geometry geometry;
    Testing::X11Client client(display);
    if (client.Connected())
        client.Inside(window, geometry.x, geometry.y, geometry.width, geometry.height);
    return geometry;
}

/// Puts the X pointer at `x`, `y` of the screen; false when xdotool cannot.
bool MovePointer(const std::string& display, int x, int y)
{
    return Testing::XdoTool(display, "mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
}

/// The pictures of frames `frames` of one headless run, which a window shows while its next frame waits on
/// its gate; empty pictures when the run fails.
std::vector<TestSupport::RgbImage> HeadlessFrames(const TestSupport::TempFolder& folder,
                                                  const std::vector<long long>& frames,
                                                  const std::string& arguments = "")
{
    std::string command = "env -u DISPLAY NEROVANE_BACKEND=headless XDG_DATA_HOME='" + folder.Path().string() +
                          "' '" + NEROVANE_ENGINE_PROGRAM + "' " + kFrameStep + " --frames " +
                          std::to_string(*std::max_element(frames.begin(), frames.end()) + 1) + " " + arguments;
    const auto file = [&](long long frame) {
        return (folder.Path() / ("headless-" + std::to_string(frame) + ".png")).string();
    };
    for (const long long frame : frames)
        command += " --screenshot " + std::to_string(frame) + ":'" + file(frame) + "'";
    const bool ran = std::system((command + " > /dev/null 2>&1").c_str()) == 0;
    std::vector<TestSupport::RgbImage> pictures(frames.size());
    for (std::size_t i = 0; ran && i < frames.size(); ++i)
        TestSupport::ReadPng(file(frames[i]), pictures[i]);
    return pictures;
}

TestSupport::RgbImage HeadlessFrame(const TestSupport::TempFolder& folder, long long frame)
{
    return HeadlessFrames(folder, {frame}).front();
}

TEST(HostWindowScene, TheWindowShowsTheHeadlessFramesExactly)
{
    const TestSupport::TempFolder folder;
    const TestSupport::RgbImage expected = HeadlessFrame(folder, 29);
    ASSERT_GT(expected.width, 0);

    const Testing::XvfbServer server(1280, 720);
    if (!server.Running())
        GTEST_SKIP() << "no X server for the real window: " << server.Error();
    // The pointer where a headless run has its cursor: the pictures show the scene's cursor there.
    ASSERT_TRUE(MovePointer(server.Display(), 0, 0));
    const Testing::FrameGate gate(folder.Path() / "gate.png");
    HostProcess host(server.Display(), folder, std::string(kFrameStep) + gate.Option(30));
    const unsigned long window = FindHostWindow(server.Display());
    ASSERT_NE(window, 0u) << host.Output();
    const auto [x, y, width, height] = WindowGeometry(server.Display(), window);
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    ASSERT_TRUE(gate.Held()) << host.Output();
    Testing::X11Client client(server.Display());
    ASSERT_TRUE(client.Connected());
    const TestSupport::RgbImage screen = client.Screen();
    ASSERT_GE(screen.width, x + expected.width);
    ASSERT_GE(screen.height, y + expected.height);
    EXPECT_EQ(TestSupport::LargestDifference(screen, expected, x, y), 0);
    gate.Release();
    client.RequestClose(window);
    EXPECT_EQ(host.Wait(), 0) << host.Output();
}

/// Whether the window comes to stand at `wanted`. A window manager carries a switch out in its own time: the
/// host waits at a gate meanwhile, so the frame the test looks at is drawn in the window's new form.
bool SettlesAt(const std::string& display, unsigned long window, const Geometry& wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (WindowGeometry(display, window) == wanted)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

/// Whether a window manager runs on the display: it frames, places and focuses the window and carries out
/// full screen itself; without one the program does it all.
class HostWindowFullScreen : public ::testing::TestWithParam<bool>
{
};

TEST_P(HostWindowFullScreen, AltEnterSwitchesBackAndForthAndEveryPictureIsTheHeadlessOne)
{
    // Twice the 800 x 600 mode: full screen stretches every pixel to a 2 x 2 block, with nothing to round.
    const Testing::XvfbServer server(1600, 1200);
    if (!server.Running())
        GTEST_SKIP() << "no X server for the real window: " << server.Error();
    std::unique_ptr<Testing::WindowManager> manager;
    if (GetParam())
    {
        manager = std::make_unique<Testing::WindowManager>(server.Display());
        if (!manager->Running())
            GTEST_SKIP() << "no window manager: " << manager->Error();
    }
    const TestSupport::TempFolder folder;
    ASSERT_TRUE(MovePointer(server.Display(), 0, 0));
    // Each switch: Alt+Enter while the host waits at one gate, the window's new form awaited at the next, the
    // picture taken at the one after, drawn wholly in that form.
    const Testing::FrameGate started(folder.Path() / "started.png");
    const Testing::FrameGate windowed(folder.Path() / "windowed.png");
    const Testing::FrameGate toFull(folder.Path() / "to-full.png");
    const Testing::FrameGate full(folder.Path() / "full.png");
    const Testing::FrameGate toWindow(folder.Path() / "to-window.png");
    const Testing::FrameGate back(folder.Path() / "back.png");
    HostProcess host(server.Display(), folder,
                     std::string(kFrameStep) + started.Option(20) + windowed.Option(40) + toFull.Option(60) +
                         full.Option(100) + toWindow.Option(120) + back.Option(160));
    const unsigned long window = FindHostWindow(server.Display());
    ASSERT_NE(window, 0u) << host.Output();
    const std::string altEnter = "windowfocus --sync " + std::to_string(window) + " key alt+Return";
    Testing::X11Client client(server.Display());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(started.Held()) << host.Output();
    const Geometry before = WindowGeometry(server.Display(), window);
    ASSERT_EQ(before.width, 800);
    ASSERT_EQ(before.height, 600);
    // The pointer over the client's point (400, 300) in each form: the scene draws its cursor there.
    ASSERT_TRUE(MovePointer(server.Display(), before.x + 400, before.y + 300));
    started.Release();

    ASSERT_TRUE(windowed.Held()) << host.Output();
    const TestSupport::RgbImage inWindow = client.Screen();
    ASSERT_TRUE(MovePointer(server.Display(), 800, 600));
    ASSERT_TRUE(Testing::XdoTool(server.Display(), altEnter));
    windowed.Release();

    ASSERT_TRUE(toFull.Held()) << host.Output();
    EXPECT_TRUE(SettlesAt(server.Display(), window, Geometry{0, 0, 1600, 1200}))
        << "full screen covers the display";
    toFull.Release();

    ASSERT_TRUE(full.Held()) << host.Output();
    const TestSupport::RgbImage fullScreen = client.Screen();
    ASSERT_TRUE(MovePointer(server.Display(), before.x + 400, before.y + 300));
    ASSERT_TRUE(Testing::XdoTool(server.Display(), altEnter));
    full.Release();

    ASSERT_TRUE(toWindow.Held()) << host.Output();
    EXPECT_TRUE(SettlesAt(server.Display(), window, before)) << "the window's place and size again";
    toWindow.Release();

    ASSERT_TRUE(back.Held()) << host.Output();
    const TestSupport::RgbImage windowedAgain = client.Screen();
    EXPECT_EQ(WindowGeometry(server.Display(), window), before) << "the window's place and size again";
    back.Release();
    client.RequestClose(window);
    EXPECT_EQ(host.Wait(), 0) << host.Output();

    // The headless run on the same desktop has its client area at the top left corner, where the program asks for
    // it, its cursor on the same client point. A window manager may place the real window elsewhere (its frame
    // takes that corner); the program follows it.
    std::ofstream(folder.Path() / "pointer.txt") << "0 move 400 300\n";
    const auto expected = HeadlessFrames(folder, {39, 99, 159},
                                         "--desktop 1600x1200x32 --input '" +
                                             (folder.Path() / "pointer.txt").string() + "'");
    ASSERT_EQ(expected[2].width, 800);
    EXPECT_EQ(TestSupport::LargestDifference(inWindow, expected[0], before.x, before.y), 0);
    EXPECT_EQ(TestSupport::LargestDifference(fullScreen, expected[1], 0, 0, 2), 0);
    EXPECT_EQ(TestSupport::LargestDifference(windowedAgain, expected[2], before.x, before.y), 0);
    if (HasFailure())
        for (const auto& [name, picture] : {std::pair{"window", &inWindow}, std::pair{"full", &fullScreen},
                                            std::pair{"back", &windowedAgain}})
            TestSupport::WritePng(std::string(NEROVANE_BINARY_DIR) + "/full-screen-" + (GetParam() ? "wm-" : "") +
                                      name + ".png",
                                  *picture);
}

INSTANTIATE_TEST_SUITE_P(Desktops, HostWindowFullScreen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithAWindowManager" : "WithoutAWindowManager";
                         });

TEST(HostWindowMode, AModeChangeAtRunTimeGivesTheNewModesPicture)
{
    const std::string change = " --exec 'v_mode 1024x768x32' --exec v_window_change_mode";
    const Testing::XvfbServer server(1280, 1024);
    if (!server.Running())
        GTEST_SKIP() << "no X server for the real window: " << server.Error();
    const TestSupport::TempFolder folder;
    ASSERT_TRUE(MovePointer(server.Display(), 0, 0));
    const Testing::FrameGate gate(folder.Path() / "gate.png");
    const auto inWindow = folder.Path() / "window.png";
    HostProcess host(server.Display(), folder,
                     std::string(kFrameStep) + change + " --screenshot 3:'" + inWindow.string() + "'" +
                         gate.Option(10));
    const unsigned long window = FindHostWindow(server.Display());
    ASSERT_NE(window, 0u) << host.Output();
    ASSERT_TRUE(gate.Held()) << host.Output();
    const Geometry geometry = WindowGeometry(server.Display(), window);
    Testing::X11Client client(server.Display());
    ASSERT_TRUE(client.Connected());
    const TestSupport::RgbImage screen = client.Screen();
    gate.Release();
    client.RequestClose(window);
    EXPECT_EQ(host.Wait(), 0) << host.Output();

    const auto expected = HeadlessFrames(folder, {3, 9}, "--desktop 1280x1024x32" + change);
    ASSERT_EQ(expected[0].width, 1024) << "the headless screenshot";
    ASSERT_EQ(expected[0].height, 768);
    TestSupport::RgbImage screenshot;
    ASSERT_TRUE(TestSupport::ReadPng(inWindow, screenshot)) << host.Output();
    ASSERT_EQ(screenshot.width, 1024) << "the screenshot in a window";
    ASSERT_EQ(screenshot.height, 768);
    EXPECT_EQ(TestSupport::LargestDifference(screenshot, expected[0], 0, 0), 0);
    ASSERT_EQ(geometry.width, 1024);
    ASSERT_EQ(geometry.height, 768);
    EXPECT_EQ(TestSupport::LargestDifference(screen, expected[1], geometry.x, geometry.y), 0) << "what the window shows";
}

TEST(HostWindowScreenshot, IsTheHeadlessRunsPicture)
{
    const TestSupport::TempFolder folder;
    const TestSupport::RgbImage expected = HeadlessFrame(folder, 2);
    ASSERT_GT(expected.width, 0);
    const auto inWindow = folder.Path() / "window.png";
    const Testing::XvfbServer server(1280, 720);
    if (!server.Running())
        GTEST_SKIP() << "no X server for the real window: " << server.Error();
    ASSERT_TRUE(MovePointer(server.Display(), 0, 0));
    HostProcess host(server.Display(), folder,
                     std::string("--backend sdl ") + kFrameStep + " --frames 3 --screenshot 2:'" +
                         inWindow.string() + "'");
    ASSERT_EQ(host.Wait(), 0) << host.Output();
    TestSupport::RgbImage actual;
    ASSERT_TRUE(TestSupport::ReadPng(inWindow, actual)) << host.Output();
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    EXPECT_EQ(TestSupport::LargestDifference(actual, expected, 0, 0), 0);
}

/// The engine log of a host run that used `folder` as its application-data folder.
std::string EngineLog(const TestSupport::TempFolder& folder)
{
    std::ifstream file(folder.Path() / "Nerovane" / "Nerovane Host.html");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(HostWindowSound, InAWindowTheSoundGoesToTheAudioDevice)
{
    const Testing::XvfbServer server(640, 480);
    if (!server.Running())
        GTEST_SKIP() << "no X server for the real window: " << server.Error();
    {
        const TestSupport::TempFolder folder;
        HostProcess host(server.Display(), folder, "--frames 20");
        ASSERT_EQ(host.Wait(), 0) << host.Output();
        EXPECT_NE(EngineLog(folder).find("Set primary buffer format"), std::string::npos) << EngineLog(folder);
    }
    // Without a usable device the engine runs silently rather than mixing for nobody.
    const TestSupport::TempFolder folder;
    HostProcess host(server.Display(), folder, "--frames 20", "no-such-driver");
    ASSERT_EQ(host.Wait(), 0) << host.Output();
    EXPECT_NE(EngineLog(folder).find("Failed to create a device"), std::string::npos) << EngineLog(folder);
}

TEST(HostWindowKeyboard, TheAlphabetTypedQuicklyArrivesWholeInTheConsole)
{
    const Testing::XvfbServer server(1280, 720);
    if (!server.Running())
        GTEST_SKIP() << "no X server for the real window: " << server.Error();
    const TestSupport::TempFolder folder;
    // Keys go in while the host waits at a gate, so each burst reaches it between two frames however loaded
    // the machine is: the console key first, the typing once the console has slid open (a third of a
    // second), as a player sees it open before typing into it.
    const Testing::FrameGate running(folder.Path() / "running.png");
    const Testing::FrameGate open(folder.Path() / "open.png");
    HostProcess host(server.Display(), folder, std::string(kFrameStep) + running.Option(5) + open.Option(40));
    const unsigned long window = FindHostWindow(server.Display());
    ASSERT_NE(window, 0u) << host.Output();
    const std::string focus = "windowfocus --sync " + std::to_string(window) + " ";
    ASSERT_TRUE(running.Held()) << host.Output();
    ASSERT_TRUE(Testing::XdoTool(server.Display(), focus + "key grave"));
    running.Release();
    ASSERT_TRUE(open.Held()) << host.Output();
    // Many keys a frame: the console variable that is saved takes the alphabet; "exit" is typed after it,
    // so the run ends only once everything before it has arrived.
    ASSERT_TRUE(Testing::XdoTool(server.Display(), focus + "type --delay 5 'ui_console_key abcdefghijklmnopqrstuvwxyz'"));
    ASSERT_TRUE(Testing::XdoTool(server.Display(), focus + "key --delay 5 Return e x i t Return"));
    open.Release();
    ASSERT_EQ(host.Wait(), 0) << host.Output();
    std::ifstream file(folder.Path() / "Nerovane" / "Nerovane.ini");
    std::stringstream saved;
    saved << file.rdbuf();
    EXPECT_NE(saved.str().find("ui_console_key abcdefghijklmnopqrstuvwxyz"), std::string::npos) << saved.str();
}

class HostWindow : public ::testing::TestWithParam<CloseBy>
{
};

TEST_P(HostWindow, ClosingTheWindowEndsTheHostWithStatusZero)
{
    const Testing::XvfbServer server(1280, 720);
    if (!server.Running())
        GTEST_SKIP() << "no X server for the real window: " << server.Error();
    const TestSupport::TempFolder folder;
    HostProcess host(server.Display(), folder);
    const unsigned long window = FindHostWindow(server.Display());
    ASSERT_NE(window, 0u) << host.Output();
    Testing::X11Client client(server.Display());
    ASSERT_TRUE(client.Connected());
    switch (GetParam())
    {
    case CloseBy::WindowManager:
        client.RequestClose(window);
        break;
    case CloseBy::AltF4:
    {
        const std::string keys = "DISPLAY=" + server.Display() + " xdotool windowfocus --sync " +
                                 std::to_string(window) + " key alt+F4";
        ASSERT_EQ(std::system(keys.c_str()), 0);
        break;
    }
    case CloseBy::DestroyingTheXWindow:
        client.Destroy(window);
        break;
    case CloseBy::SigTerm:
        host.Signal(SIGTERM);
        break;
    }
    EXPECT_EQ(host.Wait(), 0) << host.Output();
    // Each way is told as what it was: none of them is the console's "exit".
    const char* const told =
        GetParam() == CloseBy::SigTerm ? "stopped by SIGTERM" : "stopped by closing the window";
    EXPECT_NE(host.Output().find(told), std::string::npos) << host.Output();
}

INSTANTIATE_TEST_SUITE_P(Ways, HostWindow,
                         ::testing::Values(CloseBy::WindowManager, CloseBy::AltF4, CloseBy::DestroyingTheXWindow,
                                           CloseBy::SigTerm));

} // namespace
