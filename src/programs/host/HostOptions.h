/// @file
/// Command-line options of nerovane-host.
#pragma once

#include "platform/DisplayModel.h"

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
    /// The folder that holds "data"; empty means the executable's folder.
    std::string baseFolder;
    /// Frames to run before exiting; 0 runs until the "exit" command.
    long long frames = 0;
    /// "headless" or "sdl"; empty: NEROVANE_BACKEND, else SDL when a display is present.
    std::string backend;
    /// Console lines executed once after start-up, in order (--exec, repeatable).
    std::vector<std::string> execLines;
    /// Forces the headless backend (--headless); --desktop implies it.
    bool headless = false;
    /// The headless desktop (--desktop WxHxBITS).
    std::optional<Platform::DisplayMode> desktop;
    /// A file of scripted input (implies --headless); empty: none.
    std::string input;
    /// Native path of a WAV file that receives the mixed sound at exit; empty: none.
    std::string audioOut;
    std::vector<ScreenshotRequest> screenshots;
    /// A file to print through the engine's file service (loose, else packed), then exit.
    std::string printFile;
    bool help = false;
};

/// Parses the arguments; on a bad argument returns nothing and sets `error`.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& arguments, std::string& error);
const char* HostUsage();

} // namespace Host
