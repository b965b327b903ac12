// nerovane-host on a real (virtual) display: it opens its window, runs frames
// and exits 0 however the window is closed; the sample scene it shows there
// looks like the headless run's picture, and its screenshots are the headless ones.
#include "support/ReferenceImage.h"
#include "support/TempFolder.h"
#include "support/X11Client.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr auto kPatience = std::chrono::seconds(30);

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
unsigned long FindHostWindow(const std::string& display)
{
    const std::string command = "DISPLAY=" + display + " timeout 20 xdotool search --sync --onlyvisible --name " +
                                "'Nerovane Host' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return 0;
    unsigned long window = 0;
    if (std::fscanf(pipe, "%lu", &window) != 1)
        window = 0;
    pclose(pipe);
    return window;
}

/// The window's top-left corner on the screen.
std::pair<int, int> WindowPosition(const std::string& display, unsigned long window)
{
    const std::string command =
        "DISPLAY=" + display + " xdotool getwindowgeometry --shell " + std::to_string(window) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {-1, -1};
    int x = -1;
    int y = -1;
    char line[128];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
    {
        std::sscanf(line, "X=%d", &x);
        std::sscanf(line, "Y=%d", &y);
    }
    pclose(pipe);
    return {x, y};
}

/// The share of pixels of `b` (placed at `x`, `y` of `a`) whose channels are all within 48 of `a`'s.
double ShareAlike(const TestSupport::RgbImage& a, const TestSupport::RgbImage& b, int x, int y)
{
    long alike = 0;
    for (int row = 0; row < b.height; ++row)
        for (int column = 0; column < b.width; ++column)
        {
            const std::uint32_t p = a.At(x + column, y + row);
            const std::uint32_t q = b.At(column, row);
            bool close = true;
            for (int shift = 0; shift < 24; shift += 8)
                close = close && std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)) <= 48;
            alike += close ? 1 : 0;
        }
    return double(alike) / double(b.width * b.height);
}

TEST(HostWindowScene, TheSampleSceneInTheWindowLooksLikeTheHeadlessPicture)
{
    const TestSupport::TempFolder folder;
    const std::string headless = (folder.Path() / "headless.png").string();
    const std::string command = "env -u DISPLAY NEROVANE_BACKEND=headless XDG_DATA_HOME='" + folder.Path().string() +
                                "' '" + NEROVANE_ENGINE_PROGRAM + "' --frames 31 --screenshot 30:'" + headless +
                                "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    TestSupport::RgbImage expected;
    ASSERT_TRUE(TestSupport::ReadPng(headless, expected));

    const Testing::XvfbServer server(1280, 720);
    if (!server.Running())
        GTEST_SKIP() << "no X server for the real window: " << server.Error();
    HostProcess host(server.Display(), folder);
    const unsigned long window = FindHostWindow(server.Display());
    ASSERT_NE(window, 0u) << host.Output();
    const auto [x, y] = WindowPosition(server.Display(), window);
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    // Half a second of frames: the scene has moved on by then, so the comparison is loose.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Testing::X11Client client(server.Display());
    ASSERT_TRUE(client.Connected());
    const TestSupport::RgbImage screen = client.Screen();
    ASSERT_GE(screen.width, x + expected.width);
    ASSERT_GE(screen.height, y + expected.height);
    EXPECT_GT(ShareAlike(screen, expected, x, y), 0.8);
    client.RequestClose(window);
    EXPECT_EQ(host.Wait(), 0) << host.Output();
}

TEST(HostWindowScreenshot, IsTheHeadlessRunsPicture)
{
    const TestSupport::TempFolder folder;
    const auto headless = folder.Path() / "headless.png";
    const auto inWindow = folder.Path() / "window.png";
    const std::string command = "env -u DISPLAY NEROVANE_BACKEND=headless XDG_DATA_HOME='" + folder.Path().string() +
                                "' '" + NEROVANE_ENGINE_PROGRAM + "' --frames 3 --screenshot 2:'" +
                                headless.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const Testing::XvfbServer server(1280, 720);
    if (!server.Running())
        GTEST_SKIP() << "no X server for the real window: " << server.Error();
    HostProcess host(server.Display(), folder, "--backend sdl --frames 3 --screenshot 2:'" + inWindow.string() + "'");
    ASSERT_EQ(host.Wait(), 0) << host.Output();
    TestSupport::RgbImage expected;
    TestSupport::RgbImage actual;
    ASSERT_TRUE(TestSupport::ReadPng(headless, expected));
    ASSERT_TRUE(TestSupport::ReadPng(inWindow, actual)) << host.Output();
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    // The window runs on the real clock and the real pointer: the scene has moved a little, the cursor is elsewhere.
    EXPECT_GT(ShareAlike(actual, expected, 0, 0), 0.9);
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
