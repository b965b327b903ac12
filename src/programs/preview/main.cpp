/// @file
/// pastrino-preview: shows, through the resource keeper, models of the built
/// data at a frame, a background, or both, as the game would place them;
/// --screenshot writes chosen frames as PNG, --headless runs without a window.
///   pastrino-preview --list game_objects/room_resources.xml --model room/clock/model --frame 40
///                    --headless --frames 1 --screenshot 0:clock.png
#include "PreviewOptions.h"
#include "PreviewScene.h"
#include "common/ProgramSession.h"
#include "common/Screenshots.h"

#include "core/Config.h"
#include "core/EngineParameters.h"
#include "core/Error.h"
#include "engine/Engine.h"
#include "platform/Clock.h"
#include "platform/PathTranslation.h"
#include "platform/Session.h"
#include "platform/win32/User32.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{

/// Headless, nothing outside can close the window: without --frames the run shows this many frames.
constexpr long long kDefaultHeadlessFrames = 2;

/// The folder that holds the built "data": --base, else the executable's folder, else its parent (the build
/// tree, whose programs are in bin/).
std::string BaseFolder(const Preview::PreviewOptions& options)
{
    std::filesystem::path folder = options.baseFolder;
    if (folder.empty())
    {
        folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        if (!std::filesystem::is_directory(folder / "data"))
            folder = folder.parent_path();
    }
    return Platform::ToDrivePath(std::filesystem::absolute(folder).lexically_normal().string());
}

/// Frames as a game's message loop runs them, until "exit" runs or the frames are done.
long long RunFrames(Nerovane::Engine& engine, Preview::PreviewScene& scene, std::optional<long long> frames,
                    Programs::Screenshots& screenshots)
{
    Nerovane::Config& config = *Nerovane::Config::Get();
    long long frame = 0;
    engine.SetBeforePresent([&] { screenshots.Capture(frame); });
    MSG message{};
    while (config.IsCommandIdle("exit") && (!frames || frame < *frames))
    {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        Platform::Clock::RunFrame([&] {
            engine.Update();
            scene.Update();
            engine.EndFrame();
        });
        ++frame;
    }
    engine.SetBeforePresent(nullptr);
    return frame;
}

int Run(const Preview::PreviewOptions& options)
{
    if (!Programs::StartSession(options, "pastrino-preview"))
        return Programs::kUsageStatus;
    const bool headless = Platform::Session::Get().CurrentBackend().Name() == "headless";
    const std::optional<long long> frames =
        options.frames || !headless ? options.frames : std::optional<long long>(kDefaultHeadlessFrames);
    Programs::Screenshots screenshots("pastrino-preview", options.screenshots);
    long long framesRun = 0;
    {
        Nerovane::EngineParameters parameters;
        parameters.title = "Pastrino Preview";
        parameters.version = 100;
        parameters.baseFolder = BaseFolder(options);
        Nerovane::Engine engine(parameters);
        Preview::PreviewScene scene(options);
        framesRun = RunFrames(engine, scene, frames, screenshots);
    }
    const bool reached = Programs::AllReached("pastrino-preview", options.screenshots, framesRun);
    return screenshots.AllWritten() && reached ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = Preview::ParsePreviewOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        std::fprintf(stderr, "pastrino-preview: %s\n%s", error.c_str(), Preview::PreviewUsage().c_str());
        return Programs::kUsageStatus;
    }
    if (options->help)
    {
        std::fputs(Preview::PreviewUsage().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    try
    {
        return Run(*options);
    }
    catch (const Nerovane::Error& failure)
    {
        std::fprintf(stderr, "pastrino-preview: Fatal Error: %s\n", failure.message.c_str());
    }
    catch (const std::exception& failure)
    {
        std::fprintf(stderr, "pastrino-preview: Unhandled exception! %s\n", failure.what());
    }
    return EXIT_FAILURE;
}
