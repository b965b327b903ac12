/// @file
/// Standard error redirected and restored.
#include "platform/backends/sdl/QuietStandardError.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Platform
{

// Points descriptor 2 at /dev/null and keeps a duplicate of the old one for the destructor to put
// back; if any step fails, standard error stays as it was.
QuietStandardError::QuietStandardError()
{
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return;
    saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved >= 0 && dup2(null, STDERR_FILENO) < 0)
    {
        close(saved);
        saved = -1;
    }
    close(null);
}

QuietStandardError::~QuietStandardError()
{
    if (saved < 0)
        return;
    // Text buffered while redirected must drain before the descriptor is switched back.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

} // namespace Platform
