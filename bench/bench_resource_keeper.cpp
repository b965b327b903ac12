// The resource keeper over a headless engine on the real clock, with a
// generated list of 2,000 resources (700 materials over 100 pictures, 700
// key-framed quad models whose materials are preloaded, 600 particle systems),
// all made by the format writers:
//   deferred:   LoadStep once a "frame" until the fixed steps are done; reports
//               the frames, the longest slice (about 0.1 s plus one resource)
//   immediate:  the same list made while it is read
//   raw_read:   every file the list names read whole through FileManager::OpenFile,
//               the reference for the keeper's own work
// Pinned to one core. Reproduce: build/bin/bench-resource-keeper --benchmark_repetitions=3
#include "Pinning.h"

#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "engine/Engine.h"
#include "platform/Clock.h"
#include "platform/PathTranslation.h"
#include "support/HeadlessSession.h"
#include "support/ResourceFixtures.h"
#include "tools/DataKeeper.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kMaterials = 700;
constexpr int kModels = 700;
constexpr int kParticles = 600;
constexpr int kPictures = 100;

class Workload
{
public:
    Workload() : folder(std::filesystem::temp_directory_path() / ("nerovane-bench-keeper-" + std::to_string(getpid())))
    {
        const std::filesystem::path data = folder / "data";
        for (int i = 0; i < kPictures; ++i)
            Add(data, "res/pictures/p" + std::to_string(i) + ".png",
                TestSupport::PicturePng(64, static_cast<std::uint32_t>(i)));
        for (int i = 0; i < kModels; ++i)
        {
            TestSupport::WriteQuadModel(data, "res/models/m" + std::to_string(i), 4);
            for (const char* extension : {".nvm", ".srf", ".png"})
                files.push_back("data\\res\\models\\m" + std::to_string(i) + extension);
        }
        for (int i = 0; i < kParticles; ++i)
        {
            TestSupport::WriteParticles(data, "res/particles/p" + std::to_string(i));
            for (const char* extension : {".nps", ".srf", ".png"})
                files.push_back("data\\res\\particles\\p" + std::to_string(i) + extension);
        }
        std::string list = "<resources>\r\n<materials><loop count='" + std::to_string(kMaterials) +
                           "'><shader name='m%i%' diffuse_file_name='pictures\\p%i%.png'/></loop></materials>\r\n";
        list += "<models><loop count='" + std::to_string(kModels) +
                "'><model name='m%i%' file_name='models\\m%i%.nvm'/></loop></models>\r\n";
        list += "<particles><loop count='" + std::to_string(kParticles) +
                "'><particles name='p%i%' file_name='particles\\p%i%.nps'/></loop></particles>\r\n</resources>\r\n";
        TestSupport::WriteBytes(data, "res/list.xml", TestSupport::Bytes(list.begin(), list.end()));
        files.push_back("data\\res\\list.xml");

        Nerovane::EngineParameters parameters;
        parameters.baseFolder = Platform::ToDrivePath(folder.string());
        parameters.configFolder = parameters.baseFolder;
        parameters.packRoot = "data";
        parameters.usePacks = false;
        engine = std::make_unique<Nerovane::Engine>(parameters);
        // Slices are timed: the keeper's timer reads the machine's clock.
        Platform::Clock::UseReal();
    }
    ~Workload()
    {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;

    std::vector<std::string> files;

private:
    void Add(const std::filesystem::path& data, const std::string& relative, const TestSupport::Bytes& bytes)
    {
        TestSupport::WriteBytes(data, relative, bytes);
        std::string name = "data\\" + relative;
        std::replace(name.begin(), name.end(), '/', '\\');
        files.push_back(name);
    }

    const std::filesystem::path folder;
    Testing::HeadlessSession session;
    std::unique_ptr<Nerovane::Engine> engine;
};

Workload& TheWorkload()
{
    static Workload workload;
    return workload;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

void BM_Deferred(benchmark::State& state)
{
    const Pinning pinning(true);
    TheWorkload();
    double frames = 0;
    double longest = 0;
    for (auto _ : state)
    {
        GameTools::DataKeeper keeper("en");
        keeper.LoadResourceFile("data\\res\\list.xml", false);
        // The base keeper owns no step beyond the fixed ones.
        while (keeper.GetStep() < 101)
        {
            const auto start = Clock::now();
            keeper.LoadStep();
            longest = std::max(longest, Seconds(Clock::now() - start));
            ++frames;
        }
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["longest_slice_s"] = longest;
}

void BM_Immediate(benchmark::State& state)
{
    const Pinning pinning(true);
    TheWorkload();
    for (auto _ : state)
    {
        GameTools::DataKeeper keeper("en");
        keeper.LoadResourceFile("data\\res\\list.xml", true);
        benchmark::DoNotOptimize(keeper.Models().size());
    }
}

void BM_RawRead(benchmark::State& state)
{
    const Pinning pinning(true);
    const Workload& workload = TheWorkload();
    std::vector<std::uint8_t> bytes;
    for (auto _ : state)
        for (const std::string& name : workload.files)
        {
            const std::unique_ptr<Nerovane::FileBinary> file = Nerovane::FileManager::Get()->OpenFile(name, false, 0);
            bytes.resize(static_cast<std::size_t>(file->GetSize()));
            file->Read(static_cast<std::uint32_t>(bytes.size()), bytes.data());
            benchmark::DoNotOptimize(bytes.data());
        }
}

} // namespace

BENCHMARK(BM_Deferred)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Immediate)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->Iterations(2);
