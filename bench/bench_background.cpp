// Layered backgrounds and weighted random choice, in one run beside their references:
//   background_frame:  a menu-sized background (five full-screen model layers and a particle layer of
//                      about 200 live sprites) shown and updated, headless at 1024 x 768, one whole engine
//                      frame per iteration (fps counter)
//   bare_frame:        the same engine frame without a background
//   select:            one Select of a 6-entry selecter (weights 1, at most one repeat)
//   random_step:       one step of the engine's random sequence
// Pinned to one core. Reproduce: taskset -c 2 build/bin/bench-background --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true
#include "MenuBackgroundWorkload.h"
#include "Pinning.h"

#include "core/Random.h"
#include "support/HeadlessSession.h"
#include "tools/DataKeeper.h"
#include "tools/GUIBackgroundBase.h"
#include "tools/RandomSelecter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

constexpr int kScreenLayers = 5;

class Workload
{
public:
    Workload()
    {
        const std::filesystem::path data = folder.Path() / "data";
        const BenchSupport::MenuBackgroundFiles files =
            BenchSupport::WriteMenuBackground(data, "menu", kScreenLayers);
        BenchSupport::WriteText(data, "menu/list.xml",
                                "<resources><menu>" + files.resources + "</menu></resources>");
        BenchSupport::WriteText(data, "menu/background.xml",
                                "<background resources_prefix=\"menu\">" + files.layers + "</background>");
        engine = BenchSupport::StartEngine(folder);
        keeper = std::make_unique<GameTools::DataKeeper>("en");
        keeper->LoadResourceFile("data\\menu\\list.xml", true);
    }
    ~Workload()
    {
        keeper.reset();
        engine.reset();
    }
    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;

    void Frame(GUITools::GUIBackgroundBase* background)
    {
        engine->Update();
        if (background != nullptr)
            background->Update();
        engine->EndFrame();
    }

    std::unique_ptr<GUITools::GUIBackgroundBase> MakeBackground()
    {
        auto background =
            std::make_unique<GUITools::GUIBackgroundBase>("data\\menu\\background.xml", *keeper, nullptr);
        background->LoadBasicLayers();
        background->SetVisible(true, false, 1.0f);
        return background;
    }

private:
    Testing::HeadlessSession session;
    const TestSupport::TempFolder folder;
    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<GameTools::DataKeeper> keeper;
};

Workload& TheWorkload()
{
    static Workload workload;
    return workload;
}

void BM_BackgroundFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload& workload = TheWorkload();
    const std::unique_ptr<GUITools::GUIBackgroundBase> background = workload.MakeBackground();
    // Two seconds of frames: the particle layer reaches its steady count.
    for (int frame = 0; frame < 120; ++frame)
        workload.Frame(background.get());
    for (auto _ : state)
        workload.Frame(background.get());
    BenchSupport::CountFrames(state);
}

void BM_BareFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload& workload = TheWorkload();
    for (auto _ : state)
        workload.Frame(nullptr);
    BenchSupport::CountFrames(state);
}

void BM_Select(benchmark::State& state)
{
    const Pinning pinning(true);
    GameTools::RandomSelecter selecter(1);
    for (std::int32_t kind = 0; kind < 6; ++kind)
        selecter.AddEntry(kind, 1);
    Nerovane::SetRandomSeed(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(selecter.Select());
}

void BM_RandomStep(benchmark::State& state)
{
    const Pinning pinning(true);
    Nerovane::SetRandomSeed(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(Nerovane::RandomStep());
}

} // namespace

BENCHMARK(BM_BackgroundFrame)->Name("background_frame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFrame)->Name("bare_frame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Select)->Name("select");
BENCHMARK(BM_RandomStep)->Name("random_step");
