/// @file
/// nerovane-host: runs the engine as a game would: fills the engine
/// parameters, builds the Engine, runs frames, destroys it.
#include "HostOptions.h"
#include "SampleScene.h"
#include "common/ProgramSession.h"
#include "common/Screenshots.h"

#include "audio/SoundSystem.h"
#include "engine/Engine.h"
#include "core/Config.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/MessageManager.h"
#include "core/TimerManager.h"
#include "core/Window.h"
#include "gui/Console.h"
#include "gui/GUIManager.h"
#include "input/Controls.h"
#include "platform/audio/AudioOutput.h"
#include "render/RenderSystem.h"
#include "platform/backends/headless/CaptureSink.h"
#include "platform/BackendSelection.h"
#include "platform/Clock.h"
#include "platform/InputScript.h"
#include "platform/PathTranslation.h"
#include "platform/Session.h"
#include "platform/raster/FrameStatistics.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/win32/DirectSoundControl.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Shell32.h"
#include "platform/win32/User32.h"

#include <chrono>
#include <csignal>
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

/// The folder that holds the built "data": the executable's own folder, else its parent (the build tree,
/// whose programs are in bin/).
std::string DefaultBaseFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error || std::filesystem::is_directory(folder / "data") ||
        !std::filesystem::is_directory(folder.parent_path() / "data"))
        return {};
    return folder.parent_path().string();
}

Nerovane::EngineParameters MakeParameters(const Host::HostOptions& options)
{
    Nerovane::EngineParameters parameters;
    parameters.title = "Nerovane Host";
    parameters.version = 100;
    const std::string base = options.baseFolder.empty() ? DefaultBaseFolder() : options.baseFolder;
    parameters.baseFolder = base.empty() ? std::string() : Platform::ToDrivePath(
        std::filesystem::absolute(base).lexically_normal().string());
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

/// The data is a "data" folder in the base folder or a pack; without either the program has nothing to show.
bool DataFound()
{
    const Nerovane::FileManager& files = *Nerovane::FileManager::Get();
    if (files.PathExists("data") || files.GetPackCount() > 0)
        return true;
    const std::string base = Platform::ToNativePath(files.GetBaseFolder());
    std::fprintf(stderr,
                 "nerovane-host: the data folder was not found: no \"data\" folder and no pack in \"%s\" "
                 "(--base names the folder that holds \"data\")\n",
                 base.c_str());
    return false;
}

/// Without a sound device the engine runs on silently: said once, here and in the log.
void NoteSilence()
{
    if (Nerovane::SoundSystem::Get() != nullptr)
        return;
    std::fprintf(stderr, "nerovane-host: no audio device could be opened; the program runs silently\n");
    Nerovane::MessageManager::Get()->LogWarning("No audio device could be opened: the program runs silently");
}

/// Headless, nothing outside can close the window: without --frames the run stops after this many frames,
/// paced to the wall clock so that it shows for a few seconds.
constexpr long long kDefaultFrames = 180;

/// A headless run that nobody watches leaves pictures of two frames in "screenshots" beside the data.
std::vector<Programs::ScreenshotRequest> WatchedFrames(const Host::HostOptions& options, long long frames)
{
    if (!options.screenshots.empty())
        return options.screenshots;
    std::string base = options.baseFolder.empty() ? DefaultBaseFolder() : options.baseFolder;
    if (base.empty())
        base = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const std::filesystem::path folder = std::filesystem::absolute(base) / "screenshots";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::vector<Programs::ScreenshotRequest> requests;
    for (const long long frame : {frames / 3, frames - 1})
        requests.push_back({frame, (folder / ("frame-" + std::to_string(frame) + ".png")).lexically_normal().string()});
    return requests;
}

void WarnWhenTheLogIsNotWritten(const Nerovane::EngineParameters& parameters)
{
    const Nerovane::MessageManager* log = Nerovane::MessageManager::Get();
    if (parameters.logToFile && log != nullptr && !log->IsFileOpen())
        std::fprintf(stderr, "nerovane-host: cannot write the log \"%s\"; it stays in memory\n",
                     log->FilePath().c_str());
}

/// What a game's framework does on "v_window_change_mode": the renderer chooses the configured mode again and
/// remakes its device at that size, which gives the window its form and size; textures follow at their next bind.
void ApplyWindowMode(Nerovane::Config& config)
{
    if (config.IsCommandIdle("v_window_change_mode"))
        return;
    config.SetCommandIdle("v_window_change_mode", true);
    Nerovane::RenderSystem& renderer = *Nerovane::RenderSystem::Get();
    renderer.RequestModeChange();
    if (renderer.resetNeeded)
        renderer.Reset(1);
}

/// The console as a game makes it, in the game's GUI space, written with the sample scene's console font.
/// The engine deletes it.
void MakeConsole(const Nerovane::Engine& engine)
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    gui.SetSize(800.0f, 600.0f);
    const Nerovane::ConsoleServices services{gui,
                                             *Nerovane::Config::Get(),
                                             *Nerovane::Controls::Get(),
                                             Nerovane::Window::Get()->GetKeyEvent(),
                                             *Nerovane::TimerManager::Get(),
                                             Nerovane::MessageManager::Get()};
    auto* const console = new Nerovane::Console(
        services, Nerovane::ShaderDescriptor("ui\\console\\console.jpg", "32bit"), engine.GetTitle(), Host::SampleScene::kConsoleFontId, "~",
        0.95f, 308.0f, 1000.0f);
    Nerovane::Console::Publish(console);
}

/// A signal that asks the program to end (SIGTERM, SIGINT); 0 while none came. Installed before SDL starts,
/// so SDL keeps its hands off them and a signal is not mistaken for a closed window.
volatile std::sig_atomic_t stopSignal = 0;

void StopOnSignal(int signal)
{
    stopSignal = signal;
    // A second one ends the program at once, should the orderly end hang.
    std::signal(signal, SIG_DFL);
}

/// What ended a run before its last frame: a signal, else the window (closed from outside, by the window
/// manager or by Alt+F4) when "exit" ran while one of its messages was handled, else the console's "exit".
std::string StopReason(bool whileHandlingAMessage)
{
    if (stopSignal != 0)
        return stopSignal == SIGINT ? "SIGINT" : "SIGTERM";
    return whileHandlingAMessage ? "closing the window" : "\"exit\"";
}

struct RunOutcome
{
    long long frames = 0;
    /// What stopped the run ("\"exit\"", "closing the window", "SIGTERM" ...); empty: it ran every frame.
    std::string stoppedBy;
};

/// Runs frames as a game's message loop does: every waiting message first, then one frame, until "exit"
/// runs, a signal comes or `frames` (none: no limit) have run.
RunOutcome RunFrames(Nerovane::Engine& engine, Host::SampleScene& scene, std::optional<long long> frames,
                     bool paced, Programs::Screenshots& screenshots)
{
    Nerovane::Config& config = *Nerovane::Config::Get();
    MSG message{};
    RunOutcome outcome;
    long long& frame = outcome.frames;
    engine.SetBeforePresent([&] { screenshots.Capture(frame); });
    const auto running = [&] { return config.IsCommandIdle("exit") && stopSignal == 0; };
    while (running() && (!frames || frame < *frames))
    {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            // The window procedure runs "exit" when the window is closed.
            if (!running())
                outcome.stoppedBy = StopReason(true);
            continue;
        }
        Platform::Clock::RunFrame([&] {
            engine.Update();
            scene.Update();
            ApplyWindowMode(config);
            engine.EndFrame();
        });
        ++frame;
        if (paced)
            std::this_thread::sleep_for(std::chrono::nanoseconds(Platform::Clock::FrameStep()));
    }
    engine.SetBeforePresent(nullptr);
    if (!running() && outcome.stoppedBy.empty())
        outcome.stoppedBy = StopReason(false);
    return outcome;
}

int Run(const Host::HostOptions& options)
{
    if (!Programs::StartSession(options, "nerovane-host"))
        return Programs::kUsageStatus;
    const bool headless = Platform::Session::Get().CurrentBackend().Name() == "headless";
    const bool showRun = !options.frames && options.printFile.empty() && headless;
    const std::optional<long long> frames = options.frames ? options.frames
                                            : headless     ? std::optional<long long>(kDefaultFrames)
                                                           : std::nullopt;
    const auto capture = Programs::InstallCapture(options);
    const std::vector<Programs::ScreenshotRequest> requests =
        showRun ? WatchedFrames(options, *frames) : options.screenshots;
    RunOutcome outcome;
    Programs::Screenshots screenshots("nerovane-host", requests);
    {
        const Nerovane::EngineParameters parameters = MakeParameters(options);
        Nerovane::Engine engine(parameters);
        WarnWhenTheLogIsNotWritten(parameters);
        if (!DataFound())
            return EXIT_FAILURE;
        if (!options.printFile.empty())
            return PrintFile(options.printFile);
        NoteSilence();
        Host::SampleScene scene;
        MakeConsole(engine);
        for (const std::string& line : options.execLines)
            if (Nerovane::Config::Get()->ExecuteLine(line) == Nerovane::ConsoleResult::Unknown)
                std::fprintf(stderr, "nerovane-host: unknown console variable in \"%s\"\n", line.c_str());
        if (showRun && Nerovane::Config::Get()->IsCommandIdle("exit"))
            std::printf("nerovane-host: no window; running the sample scene headless for %lld frames "
                        "(about %lld seconds)\n",
                        *frames, *frames * static_cast<long long>(Platform::Clock::FrameStep()) / 1'000'000'000);
        outcome = RunFrames(engine, scene, frames, showRun, screenshots);
        Platform::RenderSoundToNow();
    }
    if (showRun)
        for (const Programs::ScreenshotRequest& request : screenshots.Written())
            std::printf("nerovane-host: frame %lld was written to %s\n", request.frame, request.file.c_str());
    const std::string by = outcome.stoppedBy.empty() ? "" : " by " + outcome.stoppedBy;
    std::printf("nerovane-host: stopped%s after %lld frames\n", by.c_str(), outcome.frames);
    std::printf("nerovane-host: %llu pixels shaded in the last frame\n",
                static_cast<unsigned long long>(Platform::Raster::FrameStatistics::PixelsShadedLastFrame()));
    if (capture && !capture->WriteWav(options.audioOut))
    {
        std::fprintf(stderr, "nerovane-host: cannot write the sound to \"%s\"\n", options.audioOut.c_str());
        return EXIT_FAILURE;
    }
    const bool reached = Programs::AllReached("nerovane-host", options.screenshots, outcome.frames);
    return screenshots.AllWritten() && reached ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = Host::ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        std::fprintf(stderr, "nerovane-host: %s\n%s", error.c_str(), Host::HostUsage().c_str());
        return Programs::kUsageStatus;
    }
    if (options->help)
    {
        std::fputs(Host::HostUsage().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    std::signal(SIGTERM, StopOnSignal);
    std::signal(SIGINT, StopOnSignal);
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
