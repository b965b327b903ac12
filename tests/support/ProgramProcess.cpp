/// @file
/// Programs in the background, their windows, and xdotool.
#include "support/ProgramProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Testing
{

namespace
{

// Generous: a loaded machine may run a sanitized program slowly, and nothing here judges speed.
constexpr auto kPatience = std::chrono::seconds(300);

} // namespace

ProgramProcess::ProgramProcess(const std::string& command, std::filesystem::path output) : output(std::move(output))
{
    // The parameter `output` has been moved from by now, so the path is read from the member. The
    // quotes keep a path with spaces in one piece, and `2>&1` comes after the file redirection so
    // that standard error follows standard output into the file.
    const std::string redirected = command + " > '" + this->output.string() + "' 2>&1";
    // A failed fork leaves -1 here, which the other methods take as "no program".
    process = fork();
    if (process == 0)
    {
        execl("/bin/sh", "sh", "-c", redirected.c_str(), static_cast<char*>(nullptr));
        // Reached only when `execl` fails. `_exit` leaves without running the exit handlers or
        // flushing the stdio buffers copied from the test process.
        _exit(127);
    }
}

ProgramProcess::~ProgramProcess()
{
    // `kill` with 0 or -1 would signal a whole group of processes, the test itself among them.
    if (process <= 0)
        return;
    kill(process, SIGKILL);
    // Reaps the killed child, which would otherwise stay a zombie until the test process ends.
    waitpid(process, nullptr, 0);
}

int ProgramProcess::Wait()
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (Running())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return exitStatus;
}

bool ProgramProcess::Running()
{
    int status = 0;
    // With WNOHANG, `waitpid` gives 0 while the child still runs, so this returns true for a live
    // child and false when there is none.
    if (process <= 0 || waitpid(process, &status, WNOHANG) != process)
        return process > 0;
    // A reaped process number may be reused by the system, so it is forgotten before anything can
    // signal it again.
    process = -1;
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

void ProgramProcess::Signal(int signal) const
{
    if (process > 0)
        kill(process, signal);
}

std::string ProgramProcess::Output() const
{
    std::ifstream file(output);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

unsigned long FindWindow(const std::string& display, const std::string& name)
{
    const std::string command = "DISPLAY=" + display + " timeout 300 xdotool search --sync --onlyvisible --name '" +
                                name + "' 2>/dev/null";
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline)
    {
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return 0;
        unsigned long window = 0;
        // Only the first number printed is taken, so further matches are ignored.
        const bool found = std::fscanf(pipe, "%lu", &window) == 1;
        pclose(pipe);
        if (found && window != 0)
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

bool XdoTool(const std::string& display, const std::string& arguments)
{
    const std::string command = "DISPLAY=" + display + " xdotool " + arguments + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace Testing
