/// @file
/// nerovane-host: runs the engine as a game would: fills the engine
/// parameters, builds the Engine, runs frames, destroys it.
#include "HostOptions.h"

#include "engine/Engine.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "platform/BackendSelection.h"
#include "platform/Clock.h"
#include "platform/PathTranslation.h"
#include "platform/Session.h"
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

/// Copies a file, opened the way every engine reader opens one, to standard output.
int PrintFile(const std::string& name)
{
    const auto file = Nerovane::FileManager::Get()->OpenFile(name, false, 0);
    std::vector<char> bytes(static_cast<std::size_t>(file->GetSize()));
    file->Read(static_cast<std::uint32_t>(bytes.size()), bytes.data());
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return EXIT_SUCCESS;
}

int Run(const Host::HostOptions& options)
{
    // Until the window backends exist the host always runs headless.
    const long long frames = options.frames > 0 ? options.frames : 180;
    if (options.frames == 0)
        std::printf("nerovane-host: no display backend yet; running %lld headless frames\n", frames);
    std::string note;
    Platform::Session::Start(Platform::CreateBackend(options.backend, note));
    if (!note.empty())
        std::fprintf(stderr, "nerovane-host: %s\n", note.c_str());
    Nerovane::Engine engine(MakeParameters(options));
    if (!options.printFile.empty())
        return PrintFile(options.printFile);
    for (long long frame = 0; frame < frames; ++frame)
    {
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
