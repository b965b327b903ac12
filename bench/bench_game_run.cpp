/// @file
/// The café game's opening as a new player plays it (the logos, the comic clicked through, loading, the name
/// typed into the welcome, the main menu's "start": about 80 s of game time, the comic taking 70 of them),
/// replayed from its input script in process on the content build's data (<tree>/data) through the tests' game
/// run: headless at 1024 x 768, the end-to-end runs' ten frames a second. Beside it, in the same run, the host's
/// sample scene:
///
/// game_run/cores:1     : frames a second of the replay with the game made on one core (the rasterizer has one
///                        thread), from the game's construction to the opening's last frame;
/// game_run/cores:0     : the same on every core;
/// sample_scene/cores:1 : the sample scene's frames a second on one core, as bench-sample-scene measures them;
/// sample_scene/cores:0 : on every core;
///
/// each with the process's peak resident memory so far (peak_MiB). The script is recorded once, untimed, by the
/// tests' scripted player. Run from the build tree's bin/.
#include "Pinning.h"
#include "SampleSceneWorkload.h"

#include "game/screens/GUIMainMenuWindow.h"
#include "game/screens/GUIWelcomeWindow.h"
#include "platform/InputScript.h"
#include "support/GamePlayer.h"
#include "support/GameRun.h"
#include "tools/GUIWindowControl.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

constexpr int kFramesPerSecond = 10;
/// The frame limit of each of the player's waits.
constexpr int kLimit = 120 * kFramesPerSecond;

TestSupport::GameRunSettings NewPlayer()
{
    TestSupport::GameRunSettings settings;
    settings.session.frameStepNanoseconds = 1'000'000'000 / kFramesPerSecond;
    settings.session.desktop.mode = {1024, 768, 32, 60};
    return settings;
}

/// What a new player does in the opening, as the scripted player plays it: the events by frame, and the frames.
struct Opening
{
    std::vector<Platform::ScriptedEvent> script;
    std::uint64_t frames = 0;
};

Opening PlayOpening()
{
    TestSupport::GameRun run(NewPlayer());
    TestSupport::GamePlayer player(run, "bench");
    TestSupport::RunGame& game = run.Game();
    player.ClickThroughComic(kLimit);
    // The welcome is made once loading is done.
    player.WaitFor(
        "the welcome",
        [&] {
            const auto* welcome = dynamic_cast<const Pastrino::GUIWelcomeWindow*>(game.welcomeWindow);
            return welcome != nullptr && welcome->IsVisible() && welcome->GetFrameControl()->GetFadeValue() >= 1.0f;
        },
        kLimit);
    player.Type("Tess");
    player.Key("ENTER");
    const auto* menu = dynamic_cast<const Pastrino::GUIMainMenuWindow*>(game.mainMenuWindow);
    if (menu == nullptr)
        throw std::logic_error("no main menu");
    player.Click(*menu, "/window/start");
    std::string error;
    auto events = Platform::ParseInputScript(player.Script(), error);
    if (!events)
        throw std::logic_error("the recorded script: " + error);
    return {std::move(*events), run.Next()};
}

void GameRunFrames(benchmark::State& state)
{
    static const Opening opening = PlayOpening();
    const Pinning pinning(state.range(0) == 1);
    for (auto _ : state)
    {
        TestSupport::GameRunSettings settings = NewPlayer();
        settings.session.script = opening.script;
        auto run = std::make_unique<TestSupport::GameRun>(std::move(settings));
        run->Frames(static_cast<int>(opening.frames));
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations() * opening.frames),
                                               benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = SampleSceneWorkload::PeakMiB();
}

} // namespace

BENCHMARK(GameRunFrames)->Name("game_run")->ArgName("cores")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(SampleSceneWorkload::Frames)->Name("sample_scene")->ArgName("cores")->Arg(1)->Arg(0)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
