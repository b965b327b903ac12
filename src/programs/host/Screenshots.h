/// @file
/// The host's --screenshot requests: the renderer's capture of chosen frames, written as PNG.
#pragma once

#include "HostOptions.h"

#include <vector>

namespace Host
{

class Screenshots
{
public:
    explicit Screenshots(std::vector<ScreenshotRequest> requests) : requests(std::move(requests)) {}

    /// Captures every request for `frame`; false when one could not be written (reported on stderr).
    bool Capture(long long frame);
    bool AllWritten() const { return failures == 0; }
    /// The requests whose pictures were written, in the order they were.
    const std::vector<ScreenshotRequest>& Written() const { return written; }

private:
    std::vector<ScreenshotRequest> requests;
    std::vector<ScreenshotRequest> written;
    int failures = 0;
};

} // namespace Host
