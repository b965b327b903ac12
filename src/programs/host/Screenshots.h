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

private:
    std::vector<ScreenshotRequest> requests;
    int failures = 0;
};

} // namespace Host
