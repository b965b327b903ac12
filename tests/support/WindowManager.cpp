/// @file
/// Starting openbox and waiting until it manages the screen.
#include "support/WindowManager.h"

#include "support/ChildProcess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Testing
{

namespace
{

// Generous: on a loaded machine the window manager may take long to start, and nothing here judges speed.
constexpr auto kStartPatience = std::chrono::seconds(60);

/// True once a window manager holds the screen's manager selection and has put up its EWMH check window:
/// from then on it redirects every new window's mapping to itself.
bool Managed(Display* connection)
{
    const int screen = DefaultScreen(connection);
    const std::string selection = "WM_S" + std::to_string(screen);
    if (XGetSelectionOwner(connection, XInternAtom(connection, selection.c_str(), False)) == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(connection, RootWindow(connection, screen),
                                          XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
    const bool checked = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr)
        XFree(data);
    return checked;
}

} // namespace

WindowManager::WindowManager(const std::string& display)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr)
    {
        error = "cannot open " + display;
        return;
    }
    process = fork();
    if (process == 0)
    {
        // A test killed in the middle takes its window manager with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        dup2(quiet, STDOUT_FILENO);
        setenv("DISPLAY", display.c_str(), 1);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartPatience;
    bool managed = false;
    while (process > 0 && !managed && std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        if (waitpid(process, &status, WNOHANG) == process)
        {
            process = -1;
            break;
        }
        managed = Managed(connection);
        if (!managed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(connection);
    if (!managed)
    {
        error = process > 0 ? "openbox did not take the screen in time" : "openbox did not start (is it installed?)";
        EndChildProcess(process);
    }
}

WindowManager::~WindowManager()
{
    EndChildProcess(process);
}

} // namespace Testing
