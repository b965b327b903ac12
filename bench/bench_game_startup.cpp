/// @file
/// The café game's start, in process on the content build's data (<tree>/data) through the tests' game run
/// (headless, 1024 x 768), with the bare engine and the files themselves beside it in the same run:
///
/// start_up/first_run      : from the game's construction to the first frame of the first menu on a first run
///                           (no saved files): start-up, the logos and the introduction answered at once, the
///                           deferred loading one slice a frame as the loading window runs it, then the first
///                           frame of the welcome screen;
/// start_up/later_run      : the same over one player's saved files, to the first frame of the main menu;
///                           both with longest_loading_frame_ms (the longest frame of the deferred loading: its
///                           slice, the frame's update and drawing), loading_frames, and peak_MiB (the process's
///                           peak resident memory with every resource loaded);
/// bare_engine_first_frame : an Engine over the same data folder, from its construction to its first presented
///                           frame;
/// raw_read                : every file below data/ but the tests' fixture folder read whole with fread: the
///                           bytes of the game's content.
///
/// The screens answered at once are bare windows until their own screens exist; loading runs on the machine's
/// clock, so its slices are the keeper's 0.1 s, and each frame waits for the display's refresh as in a window
/// (the CPU time leaves those waits out). Run from the build tree's bin/.
#include "core/EngineParameters.h"
#include "engine/Engine.h"
#include "framework/GUILoadingWindowBase.h"
#include "framework/GUIPlainWindowBases.h"
#include "platform/Clock.h"
#include "platform/PathTranslation.h"
#include "platform/Session.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "support/GameRun.h"
#include "tools/DataKeeper.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double PeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::filesystem::path DataFolder()
{
    return std::filesystem::path(NEROVANE_BINARY_DIR) / "data";
}

/// One start of the game to its first menu; `firstRun` leaves the saved-games folder empty.
struct StartFigures
{
    double milliseconds = 0.0;
    double longestLoadingFrame = 0.0;
    int loadingFrames = 0;
    /// The first menu was shown: the welcome screen on a first run, the main menu on a later one.
    bool reached = false;
};

StartFigures StartToFirstMenu(bool firstRun)
{
    using TestSupport::GameRun;
    TestSupport::GameRunSettings settings;
    if (!firstRun)
        settings.savedFiles = TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann"));
    StartFigures figures;
    const Clock::time_point started = Clock::now();
    GameRun run(std::move(settings));
    // The keeper's slices are timed on the machine's clock, as in a window.
    Platform::Clock::UseReal();
    TestSupport::RunGame& game = run.Game();
    run.Frame();
    GameRun::Answer(game.logosWindow, 1);
    run.Frame();
    if (game.GetIntroductionWindow() != nullptr)
    {
        GameRun::Answer(game.GetIntroductionWindow(), 1);
        run.Frame();
    }
    GameTools::DataKeeper& tables = *game.contentTables;
    while (tables.GetStep() < tables.GetExtraSteps() + 101)
    {
        const Clock::time_point frame = Clock::now();
        tables.LoadStep();
        run.Frame();
        figures.longestLoadingFrame = std::max(figures.longestLoadingFrame, Milliseconds(Clock::now() - frame));
        ++figures.loadingFrames;
    }
    GameRun::Answer(game.loadingWindow, 1);
    run.Frame();
    figures.milliseconds = Milliseconds(Clock::now() - started);
    const GameFramework::GUIFrameworkWindow* menu =
        firstRun ? static_cast<GameFramework::GUIFrameworkWindow*>(game.welcomeWindow) : game.mainMenuWindow;
    figures.reached = menu != nullptr && menu->openedFrom == 3;
    return figures;
}

void StartUp(benchmark::State& state)
{
    const bool firstRun = state.range(0) == 1;
    double longest = 0.0;
    double frames = 0.0;
    for (auto _ : state)
    {
        const StartFigures figures = StartToFirstMenu(firstRun);
        if (!figures.reached)
        {
            state.SkipWithError("the first menu was not shown");
            break;
        }
        state.SetIterationTime(figures.milliseconds / 1000.0);
        longest = std::max(longest, figures.longestLoadingFrame);
        frames += figures.loadingFrames;
    }
    state.counters["longest_loading_frame_ms"] = longest;
    state.counters["loading_frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["peak_MiB"] = PeakMiB();
}

/// A configuration folder asking for the game's 1024 x 768 mode.
std::filesystem::path EngineConfigFolder()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nerovane-bench-game-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Nerovane.ini") << "v_mode 1024x768x32\r\nv_fullscreen 1\r\n";
    return folder;
}

void BareEngineFirstFrame(benchmark::State& state)
{
    const std::filesystem::path config = EngineConfigFolder();
    for (auto _ : state)
    {
        Platform::Session::Start(std::make_unique<Platform::HeadlessBackend>());
        Nerovane::EngineParameters parameters;
        parameters.baseFolder = Platform::ToDrivePath(std::string(NEROVANE_BINARY_DIR));
        parameters.configFolder = Platform::ToDrivePath(config.string());
        auto engine = std::make_unique<Nerovane::Engine>(parameters);
        engine->Update();
        engine->EndFrame();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
}

void RawRead(benchmark::State& state)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DataFolder()))
        if (entry.is_regular_file() && *entry.path().lexically_relative(DataFolder()).begin() != "fixture")
            files.push_back(entry.path());
    std::vector<char> bytes;
    std::uintmax_t total = 0;
    for (auto _ : state)
        for (const std::filesystem::path& path : files)
        {
            std::FILE* file = std::fopen(path.c_str(), "rb");
            if (file == nullptr)
                continue;
            bytes.resize(static_cast<std::size_t>(std::filesystem::file_size(path)));
            total += std::fread(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
            benchmark::DoNotOptimize(bytes.data());
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(total));
    state.counters["files"] = static_cast<double>(files.size());
}

} // namespace

BENCHMARK(StartUp)->Name("start_up")->ArgName("first_run")->Arg(1)->Arg(0)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareEngineFirstFrame)->Name("bare_engine_first_frame")->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(5);
BENCHMARK(RawRead)->Name("raw_read")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
