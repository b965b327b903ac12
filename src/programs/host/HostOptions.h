/// @file
/// Command-line options of nerovane-host: the arguments parsed into one
/// record, or a usage error; nothing here starts or prints anything.
#pragma once

#include "platform/DisplayModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Host
{

/// --screenshot FRAME:FILE: the renderer's capture of frame FRAME (counted from 0) as PNG.
struct ScreenshotRequest
{
    long long frame = 0;
    std::string file;
};

struct HostOptions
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
    /// A file of scripted input (implies --headless); empty: none.
    std::string input;
    /// Native path of a WAV file that receives the mixed sound at exit; empty: none.
    std::string audioOut;
    std::vector<ScreenshotRequest> screenshots;
    /// A data file to print through the engine's file service (loose, else packed), then exit; with
    /// backslashes, as the engine names its files.
    std::string printFile;
    bool help = false;
};

/// Parses the arguments (without the program's name); on a usage error returns nothing and sets `error`.
/// Paths are taken with either separator.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& arguments, std::string& error);
/// Every option with its meaning, and the format of input scripts; ends with a newline.
std::string HostUsage();

} // namespace Host
