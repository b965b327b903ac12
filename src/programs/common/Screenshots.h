/// @file
/// The --screenshot requests of a program: the renderer's capture of chosen frames, written as PNG.
#pragma once

#include "ProgramOptions.h"

#include <string>
#include <vector>

namespace Programs
{

class Screenshots
{
public:
    /// `program` names the program in its messages.
    Screenshots(std::string program, std::vector<ScreenshotRequest> requests)
        : program(std::move(program)), requests(std::move(requests))
    {
    }

    /// Captures every request for `frame`; false when one could not be written (reported on stderr).
    bool Capture(long long frame);
    bool AllWritten() const { return failures == 0; }
    /// The requests whose pictures were written, in the order they were.
    const std::vector<ScreenshotRequest>& Written() const { return written; }

private:
    std::string program;
    std::vector<ScreenshotRequest> requests;
    std::vector<ScreenshotRequest> written;
    int failures = 0;
};

/// Requests for frames at or after `framesRun` are said to be missing (after "PROGRAM: "): the run did not do
/// its job.
bool AllReached(const std::string& program, const std::vector<ScreenshotRequest>& requests, long long framesRun);

} // namespace Programs
