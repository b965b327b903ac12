/// @file
/// Command-line parsing of nerovane-host.
#include "HostOptions.h"

#include <charconv>

namespace Host
{

namespace
{

bool ParseCount(const std::string& text, long long& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && value >= 0;
}

} // namespace

const char* HostUsage()
{
    return "usage: nerovane-host [options]\n"
           "  --base DIR     folder that holds \"data\" (default: the executable's folder)\n"
           "  --frames N     run N frames, then exit (default: until \"exit\")\n"
           "  --backend NAME headless or sdl (default: NEROVANE_BACKEND, else sdl with a display)\n"
           "  --exec LINE    execute a console line after start-up (repeatable; \"exit\" ends the run)\n"
           "  --headless     run on the headless backend (without --frames: 180 frames)\n"
           "  --desktop WxHxBITS  the headless desktop, e.g. 1920x1080x32 (implies --headless)\n"
           "  --input FILE   play scripted input from FILE (implies --headless; format in README.md)\n"
           "  --audio-out FILE  write the mixed sound of the run to FILE as a WAV file\n"
           "  --screenshot FRAME:FILE.png  write the picture of frame FRAME (from 0) as PNG (repeatable)\n"
           "  --print-file NAME  print the data file NAME as the engine reads it (loose, else packed), then "
           "exit\n"
           "  --help         show this text\n";
}

std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& arguments, std::string& error)
{
    HostOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--help" || argument == "-h")
            options.help = true;
        else if (argument == "--base" && hasValue)
            options.baseFolder = arguments[++i];
        else if (argument == "--backend" && hasValue)
            options.backend = arguments[++i];
        else if (argument == "--exec" && hasValue)
            options.execLines.push_back(arguments[++i]);
        else if (argument == "--headless")
            options.headless = true;
        else if (argument == "--desktop" && hasValue)
        {
            options.desktop = Platform::ParseDisplayMode(arguments[++i]);
            if (!options.desktop)
            {
                error = "--desktop takes WIDTHxHEIGHTxBITS, not \"" + arguments[i] + "\"";
                return std::nullopt;
            }
            options.headless = true;
        }
        else if (argument == "--audio-out" && hasValue)
            options.audioOut = arguments[++i];
        else if (argument == "--input" && hasValue)
        {
            options.input = arguments[++i];
            options.headless = true;
        }
        else if (argument == "--screenshot" && hasValue)
        {
            const std::string& value = arguments[++i];
            const std::size_t colon = value.find(':');
            ScreenshotRequest request;
            if (colon == std::string::npos || colon + 1 == value.size() ||
                !ParseCount(value.substr(0, colon), request.frame))
            {
                error = "--screenshot takes FRAME:FILE.png, not \"" + value + "\"";
                return std::nullopt;
            }
            request.file = value.substr(colon + 1);
            options.screenshots.push_back(request);
        }
        else if (argument == "--print-file" && hasValue)
            options.printFile = arguments[++i];
        else if (argument == "--frames" && hasValue)
        {
            if (!ParseCount(arguments[++i], options.frames))
            {
                error = "--frames takes a whole number of frames, not \"" + arguments[i] + "\"";
                return std::nullopt;
            }
        }
        else
        {
            error = hasValue || argument.rfind("--", 0) != 0 ? "unknown option \"" + argument + "\""
                                                             : "option \"" + argument + "\" needs a value";
            return std::nullopt;
        }
    }
    return options;
}

} // namespace Host
