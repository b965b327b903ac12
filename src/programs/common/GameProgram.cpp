/// @file
/// The game program's start: options through the engine, the loader's run, exit status.
#include "GameProgram.h"

#include "ProgramSession.h"
#include "Screenshots.h"

#include "core/Config.h"
#include "engine/Engine.h"
#include "framework/GameBase.h"
#include "platform/PathTranslation.h"
#include "platform/Session.h"
#include "platform/backends/headless/CaptureSink.h"
#include "platform/raster/Device.h"

#include <cstdio>
#include <filesystem>
#include <optional>

namespace Programs
{

namespace
{

/// Headless, nothing outside can close the window: without --frames the run stops after this many frames.
constexpr long long kDefaultHeadlessFrames = 180;

std::string DriveFolder(const std::string& folder)
{
    // Empty stays empty, because absolute() must not turn a missing option into a real folder: the
    // loader searches by itself only when given nothing.
    if (folder.empty())
        return {};
    return Platform::ToDrivePath(std::filesystem::absolute(folder).lexically_normal().string());
}

/// What the options ask of a started game: lines executed, frames captured, the run's end.
class StartedRun
{
public:
    StartedRun(const ProgramOptions& options, const std::string& program, std::optional<long long> frames)
        : options(options), program(program), frames(frames), screenshots(program, options.screenshots)
    {
    }

    void Start(GameFramework::GameBase& game)
    {
        Nerovane::Engine& engine = *game.GetEngine();
        // The hook keeps pointers to this object and the engine, so both must outlive the last
        // present.
        engine.SetBeforePresent([this, &engine] { FramePresented(engine); });
        // With --frames 0 the exit has to be asked for here, since the check in FramePresented
        // runs only once a frame is presented.
        if (frames && *frames == 0)
            engine.RequestExit();
        for (const std::string& line : options.execLines)
            if (Nerovane::Config::Get()->ExecuteLine(line) == Nerovane::ConsoleResult::Unknown)
                std::fprintf(stderr, "%s: unknown console variable in \"%s\"\n", program.c_str(), line.c_str());
    }

    bool AllWritten() const
    {
        // Compares the requested screenshots with the final frame count, so call it after the run
        // has ended.
        return screenshots.AllWritten() && AllReached(program, options.screenshots, frame);
    }

private:
    void FramePresented(Nerovane::Engine& engine)
    {
        // Captured before the count goes up, so the first frame is number 0. With --frames 3,
        // frames 0, 1 and 2 can be captured and the exit is requested during the third present.
        screenshots.Capture(frame);
        ++frame;
        if (frames && frame >= *frames)
            engine.RequestExit();
    }

    // A reference: the options must outlive this object.
    const ProgramOptions& options;
    std::string program;
    std::optional<long long> frames;
    Screenshots screenshots;
    long long frame = 0;
};

} // namespace

int RunGameProgram(const std::vector<std::string>& arguments, const std::string& program,
                   const LoaderFactory& makeLoader, const std::vector<PictureResource>& pictures)
{
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(arguments, {}, options, error))
    {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), ProgramUsage(program, {}).c_str());
        return kUsageStatus;
    }
    if (options.help)
    {
        std::fputs(ProgramUsage(program, {}).c_str(), stdout);
        return 0;
    }
    if (!StartSession(options, program))
        return kUsageStatus;
    const bool headless = Platform::Session::Get().CurrentBackend().Name() == "headless";
    // Headless, the presented frames go nowhere and a screenshot reads the back buffer, which draws what waits:
    // only the frames read are rasterized.
    Platform::Raster::Device::SetFramesDeferred(headless);
    // An explicit --frames wins in both modes. Without it a headless run gets 180 frames, and a
    // windowed run stays without a limit.
    const std::optional<long long> frames =
        options.frames || !headless ? options.frames : std::optional<long long>(kDefaultHeadlessFrames);
    const auto capture = InstallCapture(options);
    // Declared outside the block below so that it outlives the loader, whose callback refers to
    // it.
    StartedRun run(options, program, frames);
    bool ran = false;
    {
        // The block ends the loader's life before the results are checked and the sound is
        // written.
        const std::unique_ptr<GameFramework::GameLoaderBase> loader = makeLoader(DriveFolder(options.baseFolder));
        RegisterPictureResources(loader->GetExecutableFolder(), pictures);
        // Must be set before Run, which is what starts the game and leads to the callback.
        loader->SetAfterStart([&run](GameFramework::GameBase& game) { run.Start(game); });
        ran = loader->Run();
    }
    bool written = run.AllWritten();
    // Written even when the run failed, so the sound up to that point is kept; capture is empty
    // when none was installed.
    if (capture && !capture->WriteWav(options.audioOut))
    {
        std::fprintf(stderr, "%s: cannot write the sound to \"%s\"\n", program.c_str(), options.audioOut.c_str());
        written = false;
    }
    return ran && written ? 0 : 1;
}

} // namespace Programs
