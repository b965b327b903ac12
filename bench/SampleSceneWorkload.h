// The host's sample scene, headless at 1024 x 768 on a 1920 x 1080 desktop, as a figure of frames a second:
// the scene's benchmark and the ground other frame rates are read beside. A frame is what the host's loop runs:
// Engine::Update, the scene's update, Engine::EndFrame with the draw and presentation. Run from the build tree's
// bin/ (the scene loads <tree>/data and <tree>/content.pak).
#pragma once

#include "Pinning.h"
#include "SampleScene.h"

#include "core/EngineParameters.h"
#include "engine/Engine.h"
#include "platform/Clock.h"
#include "platform/PathTranslation.h"
#include "platform/Session.h"
#include "platform/backends/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace SampleSceneWorkload
{

inline std::filesystem::path BuildTree()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

/// A configuration folder asking for the 1024 x 768 window.
inline std::filesystem::path ConfigFolder()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nerovane-bench-scene-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Nerovane.ini") << "v_mode 1024x768x32\r\nv_fullscreen 0\r\n";
    return folder;
}

inline std::unique_ptr<Nerovane::Engine> StartEngine()
{
    Platform::HeadlessConfig config;
    config.desktop.mode = {1920, 1080, 32, 60};
    Platform::Session::Start(std::make_unique<Platform::HeadlessBackend>(config));
    Nerovane::EngineParameters parameters;
    parameters.baseFolder = Platform::ToDrivePath(BuildTree().string());
    parameters.configFolder = Platform::ToDrivePath(ConfigFolder().string());
    return std::make_unique<Nerovane::Engine>(parameters);
}

inline void Frame(Nerovane::Engine& engine, Host::SampleScene& scene)
{
    Platform::Clock::RunFrame([&] {
        engine.Update();
        scene.Update();
        engine.EndFrame();
    });
}

/// The process's peak resident memory so far.
inline double PeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// Frames a second of the scene with the engine made on one core (`state.range(0)` 1: the rasterizer has one
/// thread) or on every core (0).
inline void Frames(benchmark::State& state)
{
    const Pinning pinning(state.range(0) == 1);
    auto engine = StartEngine();
    Host::SampleScene scene;
    // Past the first frames' texture uploads.
    for (int i = 0; i < 10; ++i)
        Frame(*engine, scene);
    for (auto _ : state)
        Frame(*engine, scene);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = PeakMiB();
}

} // namespace SampleSceneWorkload
