/// @file
/// The host's sample scene, headless at 1024 x 768 on a 1920 x 1080 desktop:
///
/// sample_scene/cores:1  : frames a second with the engine made on one core (so the rasterizer has one thread);
/// sample_scene/cores:0  : frames a second on every core;
/// first_frame           : from the Engine's construction to the first presented frame (scene loaded);
///
/// each with the process's peak resident memory so far (peak_MiB). A frame is what the host's loop runs:
/// Engine::Update, the scene's update, Engine::EndFrame with the draw and presentation. Run from the build
/// tree's bin/ (the scene loads <tree>/data and <tree>/content.pak).
#include "SampleSceneWorkload.h"

#include <benchmark/benchmark.h>

namespace
{

using SampleSceneWorkload::Frame;
using SampleSceneWorkload::PeakMiB;
using SampleSceneWorkload::StartEngine;

void FirstFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto engine = StartEngine();
        Host::SampleScene scene;
        Frame(*engine, scene);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = PeakMiB();
}

} // namespace

BENCHMARK(SampleSceneWorkload::Frames)->Name("sample_scene")->ArgName("cores")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(FirstFrame)->Name("first_frame")->Unit(benchmark::kMillisecond)->UseRealTime();
