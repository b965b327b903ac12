// Profile saves, as the café day makes one on every frame of play.
//   ProfileSave/changed:     a profile with 60 results whose score changes before each save: temporary
//                            file, flush, sync, rename over the old file
//   ProfileSave/unchanged:   the same profile saved again with nothing changed: the bytes equal the last
//                            save, so nothing is committed
//   ProfileSave/plain_write: the same bytes written over a file in place with stdio, no sync
// The files live in a folder made in the current folder (run it from a folder on disk, not tmpfs: the sync
// is the cost). Each benchmark pins itself to one core; compare figures of one run.
#include "Pinning.h"

#include "core/FileManager.h"
#include "framework/ProfileBase.h"
#include "platform/PathTranslation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kResults = 60;

class BenchProfile : public GameFramework::ProfileBase
{
public:
    explicit BenchProfile(const std::string& folder) : ProfileBase(folder)
    {
        Create(L"Benchmark player");
        for (int i = 0; i < kResults; ++i)
            AddResult(std::make_unique<GameFramework::GameStateRecord>(
                GameFramework::GameStateRecord{0, i / 10, i % 10, 30.0f + static_cast<float>(i)}));
    }
};

struct Workload
{
    Workload() { files.Publish(&files); }
    ~Workload() { std::filesystem::remove_all(folder); }

    std::vector<char> Saved() const
    {
        std::ifstream saved(folder / "saves" / "profiles" / profile.GetFileName(), std::ios::binary);
        return {std::istreambuf_iterator<char>(saved), {}};
    }

    const std::filesystem::path folder =
        std::filesystem::current_path() / ("nerovane-bench-profile-" + std::to_string(getpid()));
    Nerovane::FileManager files{"data", 0, Platform::ToDrivePath(folder.string()), false};
    BenchProfile profile{Platform::ToDrivePath(folder.string()) + "\\saves"};
};

Workload& TheWorkload()
{
    static Workload workload;
    return workload;
}

void BM_ProfileSave_changed(benchmark::State& state)
{
    const Pinning pinned(true);
    BenchProfile& profile = TheWorkload().profile;
    for (auto _ : state)
    {
        profile.SetScore(profile.GetScore() + 1);
        profile.Save();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ProfileSave_unchanged(benchmark::State& state)
{
    const Pinning pinned(true);
    BenchProfile& profile = TheWorkload().profile;
    profile.Save();
    for (auto _ : state)
        profile.Save();
    state.SetItemsProcessed(state.iterations());
}

void BM_ProfileSave_plain_write(benchmark::State& state)
{
    const Pinning pinned(true);
    const Workload& workload = TheWorkload();
    const std::vector<char> bytes = workload.Saved();
    const std::string path = (workload.folder / "saves" / "plain.prf").string();
    for (auto _ : state)
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

} // namespace

BENCHMARK(BM_ProfileSave_changed)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProfileSave_unchanged)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProfileSave_plain_write)->Repetitions(5)->ReportAggregatesOnly(true);
