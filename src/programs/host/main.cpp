/// @file
/// nerovane-host: runs the engine as a game would: fills the engine
/// parameters, builds the Engine, runs frames, destroys it.
#include "HostOptions.h"

#include "engine/Engine.h"
#include "core/Error.h"
#include "core/MessageManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backends/headless/CaptureSink.h"
#include "platform/BackendSelection.h"
#include "platform/Clock.h"
#include "platform/PathTranslation.h"
#include "platform/Session.h"
#include "platform/win32/DirectSoundControl.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Shell32.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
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

/// Frames run without --frames until the engine can be asked to exit. Headless,
/// they are paced to the wall clock, so the run shows for a few seconds.
constexpr long long kDefaultFrames = 180;

std::shared_ptr<Platform::CaptureSink> InstallCapture(const Host::HostOptions& options)
{
    if (options.audioOut.empty())
        return nullptr;
    auto capture = std::make_shared<Platform::CaptureSink>();
    Platform::AudioOutput::Install(capture);
    return capture;
}

void WarnWhenTheLogIsNotWritten(const Nerovane::EngineParameters& parameters)
{
    const Nerovane::MessageManager* log = Nerovane::MessageManager::Get();
    if (parameters.logToFile && log != nullptr && !log->IsFileOpen())
        std::fprintf(stderr, "nerovane-host: cannot write the log \"%s\"; it stays in memory\n",
                     log->FilePath().c_str());
}

int Run(const Host::HostOptions& options)
{
    std::string note;
    auto backend = Platform::CreateBackend(options.backend, note);
    if (!note.empty())
        std::fprintf(stderr, "nerovane-host: %s\n", note.c_str());
    const bool showRun = options.frames == 0 && backend->Name() == "headless";
    const long long frames = options.frames > 0 ? options.frames : kDefaultFrames;
    Platform::Session::Start(std::move(backend));
    const auto capture = InstallCapture(options);
    if (showRun)
        std::printf("nerovane-host: no window; running headless for %lld frames (about %lld seconds)\n", frames,
                    frames * static_cast<long long>(Platform::Clock::FrameStep()) / 1'000'000'000);
    {
        const Nerovane::EngineParameters parameters = MakeParameters(options);
        Nerovane::Engine engine(parameters);
        WarnWhenTheLogIsNotWritten(parameters);
        for (long long frame = 0; frame < frames; ++frame)
        {
            engine.Update();
            engine.EndFrame();
            Platform::Clock::AdvanceFrame();
            if (showRun)
                std::this_thread::sleep_for(std::chrono::nanoseconds(Platform::Clock::FrameStep()));
        }
        Platform::RenderSoundToNow();
    }
    if (capture && !capture->WriteWav(options.audioOut))
    {
        std::fprintf(stderr, "nerovane-host: cannot write the sound to \"%s\"\n", options.audioOut.c_str());
        return EXIT_FAILURE;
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
