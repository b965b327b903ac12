// nerovane-host on a real (virtual) display: it opens its window, runs frames
// and exits 0 however the window is closed; on the fixed-step clock the
// window shows exactly the headless run's frames, in full screen and after a
// mode change too, its screenshots are the headless ones, and quick typing
// loses no key.
#include "support/ReferenceImage.h"
#include "support/TempFolder.h"
#include "support/WindowManager.h"
#include "support/X11Client.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// Generous: a loaded machine may run the sanitized host slowly, and nothing here judges speed.
constexpr auto kPatience = std::chrono::seconds(300);
constexpr int kPatienceMilliseconds = 300'000;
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
class HostProcess
{
public:
    HostProcess(const std::string& display, const TestSupport::TempFolder& folder, const std::string& arguments = "",
                const std::string& audioDriver = "dummy")
        : log(folder.Path() / "host.txt")
    {
        const std::string command = "exec env DISPLAY=" + display + " SDL_VIDEODRIVER=x11 NEROVANE_BACKEND=sdl" +
                                    " SDL_AUDIODRIVER=" + audioDriver +
                                    // Without OpenGL: the driver it unloads at the end leaves leaks of no
                                    // library the suppressions could name.
                                    " SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0" +
                                    " XDG_DATA_HOME='" + folder.Path().string() + "' '" +
                                    NEROVANE_ENGINE_PROGRAM + "' " + arguments + " > '" + log.string() + "' 2>&1";
        process = fork();
        if (process == 0)
        {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    ~HostProcess()
    {
        if (process > 0)
        {
            kill(process, SIGKILL);
            waitpid(process, nullptr, 0);
        }
    }

    /// The exit status, or -1 when the host did not end in time (it is killed then) or did not exit normally.
    int Wait()
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (waitpid(process, &status, WNOHANG) == process)
            {
                process = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    void Signal(int signal) const { kill(process, signal); }

    std::string Output() const
    {
        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path log;
    pid_t process = -1;
};

/// The id of the host's visible window, once it shows; 0 when it never does.
/// The host's window once it is mapped. A search can end without a window while a window manager is still
/// taking over the new window, so it is repeated until the program's patience runs out.
unsigned long FindHostWindow(const std::string& display)
{
    const std::string command = "DISPLAY=" + display + " timeout 300 xdotool search --sync --onlyvisible --name " +
                                "'Nerovane Host' 2>/dev/null";
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline)
    {
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return 0;
        unsigned long window = 0;
        const bool found = std::fscanf(pipe, "%lu", &window) == 1;
        pclose(pipe);
        if (found && window != 0)
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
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

/// Runs xdotool on the display with `arguments`; false when it fails.
bool XdoTool(const std::string& display, const std::string& arguments)
{
    const std::string command = "DISPLAY=" + display + " xdotool " + arguments + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

/// Puts the X pointer at `x`, `y` of the screen; false when xdotool cannot.
bool MovePointer(const std::string& display, int x, int y)
{
    return XdoTool(display, "mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
}

/// The largest difference of any channel between `picture`, stretched `scale` times, and the part of `screen` it
/// covers from `x`, `y`.
int LargestDifference(const TestSupport::RgbImage& screen, const TestSupport::RgbImage& picture, int x, int y,
                      int scale = 1)
{
    int largest = 0;
    for (int row = 0; row < picture.height * scale; ++row)
        for (int column = 0; column < picture.width * scale; ++column)
        {
            const std::uint32_t p = screen.At(x + column, y + row);
            const std::uint32_t q = picture.At(column / scale, row / scale);
            for (int shift = 0; shift < 24; shift += 8)
                largest = std::max(largest, std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)));
        }
    return largest;
}

/// A screenshot file that is a pipe: the host, writing the picture of its frame, waits until the test reads
/// it, so the window goes on showing the frame before for as long as the test looks.
class FrameGate
{
public:
    explicit FrameGate(const std::filesystem::path& path) : path(path)
    {
        if (mkfifo(path.c_str(), 0600) != 0)
            return;
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // The smallest pipe: any picture fills it, so the host waits in the middle of writing.
        if (fd >= 0)
            fcntl(fd, F_SETPIPE_SZ, 4096);
    }
    ~FrameGate()
    {
        if (fd >= 0)
            close(fd);
    }
    FrameGate(const FrameGate&) = delete;
    FrameGate& operator=(const FrameGate&) = delete;

    /// The `--screenshot` option that makes frame `frame` wait here.
    std::string Option(long long frame) const
    {
        return " --screenshot " + std::to_string(frame) + ":'" + path.string() + "'";
    }
    /// True once the host writes (and so waits).
    bool Held() const
    {
        pollfd waiting{fd, POLLIN, 0};
        return fd >= 0 && poll(&waiting, 1, kPatienceMilliseconds) > 0 && (waiting.revents & POLLIN) != 0;
    }
    /// Takes the whole picture, which lets the host go on.
    void Release() const
    {
        char buffer[65536];
        pollfd waiting{fd, POLLIN, 0};
        while (poll(&waiting, 1, kPatienceMilliseconds) > 0)
        {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EAGAIN))
                return;
        }
    }

private:
    std::filesystem::path path;
    int fd = -1;
};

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
    const FrameGate gate(folder.Path() / "gate.png");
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
    EXPECT_EQ(LargestDifference(screen, expected, x, y), 0);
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
    const FrameGate started(folder.Path() / "started.png");
    const FrameGate windowed(folder.Path() / "windowed.png");
    const FrameGate toFull(folder.Path() / "to-full.png");
    const FrameGate full(folder.Path() / "full.png");
    const FrameGate toWindow(folder.Path() / "to-window.png");
    const FrameGate back(folder.Path() / "back.png");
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
    ASSERT_TRUE(XdoTool(server.Display(), altEnter));
    windowed.Release();

    ASSERT_TRUE(toFull.Held()) << host.Output();
    EXPECT_TRUE(SettlesAt(server.Display(), window, Geometry{0, 0, 1600, 1200}))
        << "full screen covers the display";
    toFull.Release();

    ASSERT_TRUE(full.Held()) << host.Output();
    const TestSupport::RgbImage fullScreen = client.Screen();
    ASSERT_TRUE(MovePointer(server.Display(), before.x + 400, before.y + 300));
    ASSERT_TRUE(XdoTool(server.Display(), altEnter));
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
    EXPECT_EQ(LargestDifference(inWindow, expected[0], before.x, before.y), 0);
    EXPECT_EQ(LargestDifference(fullScreen, expected[1], 0, 0, 2), 0);
    EXPECT_EQ(LargestDifference(windowedAgain, expected[2], before.x, before.y), 0);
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
    const FrameGate gate(folder.Path() / "gate.png");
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
    EXPECT_EQ(LargestDifference(screenshot, expected[0], 0, 0), 0);
    ASSERT_EQ(geometry.width, 1024);
    ASSERT_EQ(geometry.height, 768);
    EXPECT_EQ(LargestDifference(screen, expected[1], geometry.x, geometry.y), 0) << "what the window shows";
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
    EXPECT_EQ(LargestDifference(actual, expected, 0, 0), 0);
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
    const FrameGate running(folder.Path() / "running.png");
    const FrameGate open(folder.Path() / "open.png");
    HostProcess host(server.Display(), folder, std::string(kFrameStep) + running.Option(5) + open.Option(40));
    const unsigned long window = FindHostWindow(server.Display());
    ASSERT_NE(window, 0u) << host.Output();
    const std::string focus = "windowfocus --sync " + std::to_string(window) + " ";
    ASSERT_TRUE(running.Held()) << host.Output();
    ASSERT_TRUE(XdoTool(server.Display(), focus + "key grave"));
    running.Release();
    ASSERT_TRUE(open.Held()) << host.Output();
    // Many keys a frame: the console variable that is saved takes the alphabet; "exit" is typed after it,
    // so the run ends only once everything before it has arrived.
    ASSERT_TRUE(XdoTool(server.Display(), focus + "type --delay 5 'ui_console_key abcdefghijklmnopqrstuvwxyz'"));
    ASSERT_TRUE(XdoTool(server.Display(), focus + "key --delay 5 Return e x i t Return"));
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
