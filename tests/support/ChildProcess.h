/// @file
/// Ending a helper process a test started (an X server, a window manager).
#pragma once

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>

namespace Testing
{

/// Asks the process to end, waits until it has, and forgets it; nothing when none runs.
inline void EndChildProcess(pid_t& process)
{
    if (process <= 0)
        return;
    kill(process, SIGTERM);
    int status = 0;
    while (waitpid(process, &status, 0) < 0 && errno == EINTR)
    {
    }
    process = -1;
}

} // namespace Testing
