/// @file
/// The menu-sized background the background and menu-screen benchmarks draw:
/// full-screen model layers at 60 % alpha and a particle layer of about 200
/// live sprites, written below a temporary folder's "data", and the engine
/// started headless at 1024 x 768 over that folder; their frame-rate counter.
#pragma once

#include "engine/Engine.h"
#include "formats/ParticleSystemWriter.h"
#include "gui/GUIManager.h"
#include "support/ResourceFixtures.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace BenchSupport
{

/// The pieces to wrap in a resource list and a background description.
struct MenuBackgroundFiles
{
    /// Resource list entries, relative to `group`.
    std::string resources;
    /// Background description layers.
    std::string layers;
};

/// `layers` quads "layer<i>" and the sparks "sparks" in the folder `group` below `data`.
inline MenuBackgroundFiles WriteMenuBackground(const std::filesystem::path& data, const std::string& group,
                                               int layers)
{
    MenuBackgroundFiles files;
    for (int i = 0; i < layers; ++i)
    {
        const std::string name = "layer" + std::to_string(i);
        TestSupport::WriteScreenQuad(data / group, name, 800.0f, 600.0f);
        files.resources += "<model name=\"" + name + "\" file_name=\"" + name + ".nvm\"/>";
        files.layers += "<model name=\"" + name + "\" color=\"1 1 1 0.6\"/>";
    }
    Formats::ParticleSystemRecord sparks;
    sparks.particleCount = 256;
    sparks.emissionRate = {100, 100, 100, 100, 100, 100};
    sparks.lifetime = {2, 2, 2, 2, 2, 2};
    sparks.gravityEnabled = 0;
    sparks.floorEnabled = 0;
    sparks.size = {6, 6, 6, 6, 6, 6};
    sparks.direction = {{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}};
    sparks.emitterType = 1;
    sparks.boxMin = {-400, -20, 0};
    sparks.boxMax = {400, 20, 0};
    TestSupport::WriteParticles(data / group, "sparks", sparks);
    files.resources += "<particles name=\"sparks\" file_name=\"sparks.nps\"/>";
    files.layers += "<particles name=\"sparks\"/>";
    return files;
}

inline void WriteText(const std::filesystem::path& data, const std::string& relative, const std::string& text)
{
    TestSupport::WriteBytes(data, relative, TestSupport::Bytes(text.begin(), text.end()));
}

/// Windowed at 1024 x 768 with an 800 x 600 GUI, without packs.
inline std::unique_ptr<Nerovane::Engine> StartEngine(const TestSupport::TempFolder& folder)
{
    folder.Write("Nerovane.ini", "v_mode 1024x768x32\r\nv_fullscreen 0\r\n");
    Nerovane::EngineParameters parameters;
    parameters.baseFolder = folder.DrivePath();
    parameters.configFolder = folder.DrivePath();
    parameters.usePacks = false;
    auto engine = std::make_unique<Nerovane::Engine>(parameters);
    Nerovane::GUIManager::Get()->SetSize(800.0f, 600.0f);
    return engine;
}

/// Iterations as frames per second.
inline void CountFrames(benchmark::State& state)
{
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace BenchSupport
