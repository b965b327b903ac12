/// @file
/// One of the project's programs run in the background by a test, as a player
/// (or a desktop) runs it: started by a shell command with its output kept in
/// a file, waited for with patience, signalled, and killed when the test ends
/// first. Also finding its window on a test's X server and driving that
/// server with xdotool.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace Testing
{

class ProgramProcess
{
public:
    /// Runs `command` (a shell command line; prefix it with "exec" so that signals reach the program itself)
    /// with its standard output and error going to `output`.
    ProgramProcess(const std::string& command, std::filesystem::path output);
    /// Kills the program when it still runs.
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    /// The exit status, or -1 when the program did not end in time (it is killed then) or did not exit normally.
    int Wait();
    /// True while the program runs; once it has ended, `Wait` gives its status at once.
    bool Running();
    void Signal(int signal) const;
    /// What it printed so far.
    std::string Output() const;

private:
    std::filesystem::path output;
    pid_t process = -1;
    int exitStatus = -1;
};

/// The first visible window called `name` on the display once it shows; 0 when none shows in time. A search can
/// end without a window while a window manager is still taking over a new one, so it is repeated.
unsigned long FindWindow(const std::string& display, const std::string& name);

/// Runs xdotool on the display with `arguments`; false when it fails.
bool XdoTool(const std::string& display, const std::string& arguments);

} // namespace Testing
