/// @file
/// Command-line options shared by the programs that run the engine (the game
/// and nerovane-host): the arguments parsed into one record, or a usage
/// error; nothing here starts or prints anything. A program adds its own
/// options through `ExtraOption`.
#pragma once

#include "platform/DisplayModel.h"
#include "platform/RegistryModel.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Programs
{

/// --screenshot FRAME:FILE: the renderer's capture of frame FRAME (counted from 0) as PNG.
struct ScreenshotRequest
{
    long long frame = 0;
    std::string file;
};

struct ProgramOptions
{
    /// The folder that holds "data"; empty means the executable's folder, else its parent.
    std::string baseFolder;
    /// Frames to run before exiting (0: start and stop); none: until "exit" (headless: a default count).
    std::optional<long long> frames;
    /// "headless", "sdl" or empty: NEROVANE_BACKEND, else SDL when a display is present.
    std::string backend;
    /// Console lines executed once after start-up, in order (--exec, repeatable).
    std::vector<std::string> execLines;
    /// Nanoseconds the clock advances per presented frame (--frame-step MS); set, a window runs on the same
    /// fixed-step clock as a headless run instead of the real one.
    std::optional<std::uint64_t> frameStepNanoseconds;
    /// Forces the headless backend (--headless); --desktop and --input imply it.
    bool headless = false;
    /// The headless desktop (--desktop WxHxBITS).
    std::optional<Platform::DisplayMode> desktop;
    /// A file of scripted input, played headless or in a window; empty: none.
    std::string input;
    /// Native path of a WAV file that receives the mixed sound at exit; empty: none.
    std::string audioOut;
    std::vector<ScreenshotRequest> screenshots;
    /// Registry values the run starts with (--registry, repeatable).
    std::vector<Platform::RegistryAssignment> registry;
    /// Stand-in calls that fail from the start, comma-separated (--fail).
    std::string failures;
    bool help = false;
};

/// An option of one program only: its value (or the empty text) goes to `apply`, which may refuse it.
struct ExtraOption
{
    const char* name;
    /// What the value is, for the usage text; null for an option without a value.
    const char* value;
    const char* meaning;
    std::function<bool(const std::string& value, std::string& error)> apply;
};

/// Parses the arguments (without the program's name) into `options`; on a usage error returns false and sets
/// `error`. Paths are taken with either separator.
bool ParseProgramOptions(const std::vector<std::string>& arguments, const std::vector<ExtraOption>& extras,
                         ProgramOptions& options, std::string& error);
/// "usage: PROGRAM [options]", every option with its meaning, and the format of input scripts.
std::string ProgramUsage(const std::string& program, const std::vector<ExtraOption>& extras);

} // namespace Programs
