/// @file
/// A private X server for tests of the real window: Xvfb on a display number
/// it picks itself (so parallel tests never collide), stopped at the end.
#pragma once

#include <string>
#include <sys/types.h>

namespace Testing
{

class XvfbServer
{
public:
    /// Starts one screen of `width` x `height` at 24 bits; `Running()` is false when Xvfb cannot start.
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Running() const { return process > 0; }
    /// ":N"
    const std::string& Display() const { return display; }
    /// Why it did not start.
    const std::string& Error() const { return error; }
    /// Ends the server now, as a display that goes away.
    void Stop();

private:
    pid_t process = -1;
    std::string display;
    std::string error;
};

} // namespace Testing
