/// @file
/// A window manager on a test's X server (openbox, a light EWMH one), for the
/// real window's tests that must hold with one as without: it frames, places
/// and focuses windows, and carries out full-screen requests itself.
#pragma once

#include <string>
#include <sys/types.h>

namespace Testing
{

class WindowManager
{
public:
    /// Starts the window manager on `display` and waits until it manages the screen; `Running()` is false
    /// when it cannot (not installed, or another one holds the screen).
    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return process > 0; }
    /// Why it did not start.
    const std::string& Error() const { return error; }

private:
    pid_t process = -1;
    std::string error;
};

} // namespace Testing
