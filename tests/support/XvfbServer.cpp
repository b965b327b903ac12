/// @file
/// Starting and stopping Xvfb.
#include "support/XvfbServer.h"

#include "support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Testing
{

namespace
{

// Generous: on a loaded machine Xvfb may take long to start, and nothing here judges speed.
constexpr int kStartTimeoutMilliseconds = 60000;

// Reads the display number Xvfb writes once it accepts connections; empty on failure or time-out.
std::string ReadDisplayNumber(int fd)
{
    std::string number;
    pollfd waiting{fd, POLLIN, 0};
    while (poll(&waiting, 1, kStartTimeoutMilliseconds) > 0)
    {
        char c = 0;
        if (read(fd, &c, 1) != 1)
            return {};
        if (c == '\n')
            return number;
        number += c;
    }
    return {};
}

} // namespace

XvfbServer::XvfbServer(int width, int height)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
    {
        error = "no pipe";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(pipeFds[1]);
    process = fork();
    if (process == 0)
    {
        close(pipeFds[0]);
        // A test killed in the middle takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        dup2(quiet, STDOUT_FILENO);
        // Without a reset when the last client leaves: what a test sets up (the pointer's place, key symbols)
        // stays for the program it then starts. Keys repeat only after a minute: on a loaded machine a typed
        // key may stay down for longer than the usual delay, and its repeats would be keys nobody typed.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", "-ardelay", "60000", "-arinterval", "60000", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    const std::string number = process > 0 ? ReadDisplayNumber(pipeFds[0]) : std::string();
    close(pipeFds[0]);
    if (number.empty())
    {
        error = process > 0 ? "Xvfb did not start (is it installed?)" : "cannot start a process";
        Stop();
        return;
    }
    display = ":" + number;
}

XvfbServer::~XvfbServer()
{
    Stop();
}

void XvfbServer::Stop()
{
    EndChildProcess(process);
}

} // namespace Testing
