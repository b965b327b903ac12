/// @file
/// nerovane-host: runs the engine as a game would: fills the engine
/// parameters, builds the Engine, runs frames, destroys it.
#include "HostOptions.h"

#include "engine/Engine.h"
#include "core/Error.h"
#include "platform/BackendSelection.h"
#include "platform/Clock.h"
#include "platform/InputScript.h"
#include "platform/PathTranslation.h"
#include "platform/Session.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Shell32.h"
#include "platform/win32/User32.h"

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

/// The backend the options ask for; scripted input always runs headless. Nothing when the script is bad.
std::unique_ptr<Platform::Backend> ChooseBackend(const Host::HostOptions& options)
{
    std::string note;
    if (options.input.empty())
    {
        auto chosen = Platform::CreateBackend(options.backend, note);
        if (!note.empty())
            std::fprintf(stderr, "nerovane-host: %s\n", note.c_str());
        return chosen;
    }
    auto config = Platform::HeadlessConfig::FromEnvironment();
    auto script = Platform::LoadInputScript(options.input, note);
    if (!script)
    {
        std::fprintf(stderr, "nerovane-host: %s\n", note.c_str());
        return nullptr;
    }
    config.script = std::move(*script);
    return std::make_unique<Platform::HeadlessBackend>(std::move(config));
}

/// Dispatches the waiting messages; the headless backend delivers the next frame's script when none waits.
void PumpMessages()
{
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

int Run(const Host::HostOptions& options)
{
    // Until the window backends exist the host always runs headless.
    const long long frames = options.frames > 0 ? options.frames : 180;
    if (options.frames == 0)
        std::printf("nerovane-host: no display backend yet; running %lld headless frames\n", frames);
    auto backend = ChooseBackend(options);
    if (backend == nullptr)
        return 2;
    Platform::Session::Start(std::move(backend));
    Nerovane::Engine engine(MakeParameters(options));
    for (long long frame = 0; frame < frames; ++frame)
    {
        PumpMessages();
        engine.Update();
        engine.EndFrame();
        Platform::Clock::AdvanceFrame();
    }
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
