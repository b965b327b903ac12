/// @file
/// nerovane-host: runs the engine as a game would: fills the engine
/// parameters, builds the Engine, runs frames, destroys it.
#include "HostOptions.h"

#include "engine/Engine.h"
#include "core/Config.h"
#include "core/Error.h"
#include "platform/BackendSelection.h"
#include "platform/Clock.h"
#include "platform/InputScript.h"
#include "platform/PathTranslation.h"
#include "platform/Session.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/win32/User32.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Shell32.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

/// The user folder "Nerovane" under the application-data folder, created when missing.
std::string UserFolder()
{
    char appData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, appData)))
    {
        std::fprintf(stderr, "nerovane-host: no application-data folder; the log stays in memory\n");
        return {};
    }
    const std::string folder = std::string(appData) + "\\Nerovane";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

Nerovane::EngineParameters MakeParameters(const Host::HostOptions& options)
{
    Nerovane::EngineParameters parameters;
    parameters.title = "Nerovane Host";
    parameters.version = 100;
    parameters.baseFolder = options.baseFolder.empty() ? std::string() : Platform::ToDrivePath(
        std::filesystem::absolute(options.baseFolder).lexically_normal().string());
    const std::string userFolder = UserFolder();
    parameters.logToFile = !userFolder.empty();
    parameters.logFolder = userFolder;
    parameters.configFolder = userFolder;
    parameters.saveConfigOnExit = true;
    return parameters;
}

/// Starts the session the options ask for; false (with the reason printed) when the input script is bad.
bool StartSession(const Host::HostOptions& options)
{
    std::string note;
    if (!options.headless)
    {
        Platform::Session::Start(Platform::CreateBackend(options.backend, note));
        if (!note.empty())
            std::fprintf(stderr, "nerovane-host: %s\n", note.c_str());
        return true;
    }
    Platform::HeadlessConfig config = Platform::HeadlessConfig::FromEnvironment();
    if (options.desktop)
        config.desktop.mode = *options.desktop;
    if (!options.input.empty())
    {
        auto script = Platform::LoadInputScript(options.input, note);
        if (!script)
        {
            std::fprintf(stderr, "nerovane-host: %s\n", note.c_str());
            return false;
        }
        config.script = std::move(*script);
    }
    Platform::Session::Start(std::make_unique<Platform::HeadlessBackend>(config));
    return true;
}

/// Runs frames as a game's message loop does: every waiting message first, then one frame. Returns the
/// number of frames run.
long long RunFrames(Nerovane::Engine& engine, long long frames)
{
    const Nerovane::Config& config = *Nerovane::Config::Get();
    MSG message{};
    long long frame = 0;
    while (config.IsCommandIdle("exit") && (frames == 0 || frame < frames))
    {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        engine.Update();
        engine.EndFrame();
        Platform::Clock::AdvanceFrame();
        ++frame;
    }
    return frame;
}

int Run(const Host::HostOptions& options)
{
    if (!StartSession(options))
        return 2;
    // Headless, nothing outside can close the window: the run is bounded unless the frames are given.
    const bool headless = Platform::Session::Get().CurrentBackend().Name() == "headless";
    const long long frames = options.frames > 0 ? options.frames : headless ? 600 : 0;
    Nerovane::Engine engine(MakeParameters(options));
    for (const std::string& line : options.execLines)
        if (Nerovane::Config::Get()->ExecuteLine(line) == Nerovane::ConsoleResult::Unknown)
            std::fprintf(stderr, "nerovane-host: unknown console variable in \"%s\"\n", line.c_str());
    const long long ran = RunFrames(engine, frames);
    const bool exited = !Nerovane::Config::Get()->IsCommandIdle("exit");
    std::printf("nerovane-host: stopped%s after %lld frames\n", exited ? " by \"exit\"" : "", ran);
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = Host::ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        std::fprintf(stderr, "nerovane-host: %s\n%s", error.c_str(), Host::HostUsage());
        return 2;
    }
    if (options->help)
    {
        std::fputs(Host::HostUsage(), stdout);
        return EXIT_SUCCESS;
    }
    try
    {
        return Run(*options);
    }
    catch (const Nerovane::Error& failure)
    {
        std::fprintf(stderr, "nerovane-host: Fatal Error: %s\n", failure.message.c_str());
    }
    catch (const std::exception& failure)
    {
        std::fprintf(stderr, "nerovane-host: Unhandled exception! %s\n", failure.what());
    }
    return EXIT_FAILURE;
}
