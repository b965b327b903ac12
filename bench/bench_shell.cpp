/// @file
/// The game shell, headless, with the shell test game over its fixture data:
///
/// shell_start_up      : from the loader's Run to the first presented frame (engine, console, framework steps);
/// shell_idle_frame    : one frame of GameBase::Update with nothing on screen but the (closed) console;
/// bare_engine_frame   : Engine::Update + Engine::EndFrame of the same engine, the floor under an idle frame.
///
/// The two frame figures run in one process, pinned to the same core, back to back.
#include "Pinning.h"

#include "core/Config.h"
#include "engine/Engine.h"
#include "platform/Clock.h"
#include "platform/Session.h"
#include "support/shell/ShellFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{

using TestSupport::ShellFixture;
using TestSupport::ShellTestLoader;
using TestSupport::ShellTestSettings;

void ShellStartUp(benchmark::State& state)
{
    const Pinning pinning(true);
    for (auto _ : state)
    {
        ShellFixture fixture;
        ShellTestSettings settings = fixture.Settings();
        std::chrono::steady_clock::time_point presented;
        settings.afterStart = [&presented](TestSupport::ShellTestGame& game) {
            Nerovane::Engine& engine = *game.GetEngine();
            engine.SetBeforePresent([&engine, &presented] {
                presented = std::chrono::steady_clock::now();
                engine.RequestExit();
            });
        };
        ShellTestLoader loader(settings);
        const auto started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(loader.Run());
        state.SetIterationTime(std::chrono::duration<double>(presented - started).count());
    }
}
BENCHMARK(ShellStartUp)->Name("shell_start_up")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

/// One started shell for the frame figures; `Frame` runs what the message loop runs when no message waits.
class StartedShell
{
public:
    StartedShell() : loader(fixture.Settings()) { loader.CreateGame(); }
    ~StartedShell() { loader.DestroyGame(); }

    void ShellFrame()
    {
        fixture.session.RunMessages();
        loader.Game()->Update();
    }
    void EngineFrame()
    {
        fixture.session.RunMessages();
        Nerovane::Engine& engine = *loader.Game()->GetEngine();
        engine.Update();
        engine.EndFrame();
    }

private:
    ShellFixture fixture;
    ShellTestLoader loader;
};

template <void (StartedShell::*frame)()>
void Frames(benchmark::State& state)
{
    const Pinning pinning(true);
    StartedShell shell;
    for (int i = 0; i < 10; ++i)
        (shell.*frame)();
    for (auto _ : state)
        (shell.*frame)();
}
BENCHMARK(Frames<&StartedShell::ShellFrame>)->Name("shell_idle_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(Frames<&StartedShell::EngineFrame>)->Name("bare_engine_frame")->Unit(benchmark::kMicrosecond);

} // namespace
