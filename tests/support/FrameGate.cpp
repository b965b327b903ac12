/// @file
/// A screenshot pipe that holds a program at a frame.
#include "support/FrameGate.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Testing
{

namespace
{

// Generous: a loaded machine may run a sanitized program slowly, and nothing here judges speed.
constexpr int kPatienceMilliseconds = 300'000;

} // namespace

FrameGate::FrameGate(const std::filesystem::path& path) : path(path)
{
    if (mkfifo(path.c_str(), 0600) != 0)
        return;
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The smallest pipe: any picture fills it, so the program waits in the middle of writing.
    if (fd >= 0)
        fcntl(fd, F_SETPIPE_SZ, 4096);
}

FrameGate::~FrameGate()
{
    if (fd >= 0)
        close(fd);
}

std::string FrameGate::Option(long long frame) const
{
    return " --screenshot " + std::to_string(frame) + ":'" + path.string() + "'";
}

bool FrameGate::Held() const
{
    pollfd waiting{fd, POLLIN, 0};
    return fd >= 0 && poll(&waiting, 1, kPatienceMilliseconds) > 0 && (waiting.revents & POLLIN) != 0;
}

void FrameGate::Release() const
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

} // namespace Testing
