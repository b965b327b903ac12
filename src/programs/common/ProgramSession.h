/// @file
/// The session a program's options ask for: the backend (headless with its
/// desktop and input script, or SDL), the registry values and the failures
/// armed from the start, and the sound capture of --audio-out.
#pragma once

#include "ProgramOptions.h"

#include <memory>
#include <string>

namespace Platform
{
class CaptureSink;
}

namespace Programs
{

/// The exit status of a run refused before it starts: its options or environment cannot be followed.
constexpr int kUsageStatus = 2;

/// Starts the session; false, with the reason printed after "PROGRAM: ", when it cannot be followed.
bool StartSession(const ProgramOptions& options, const std::string& program);
/// The capture that receives the mixed sound when --audio-out asks for it; null otherwise, when a headless run
/// drops the sound.
std::shared_ptr<Platform::CaptureSink> InstallCapture(const ProgramOptions& options);

} // namespace Programs
