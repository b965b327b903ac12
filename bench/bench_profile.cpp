// Profile saves, as the café day makes one on every frame of play.
//   ProfileSave/changed:     a profile with 60 results whose score changes before each save: temporary
//                            file, flush, sync, rename over the old file
//   ProfileSave/unchanged:   the same profile saved again with nothing changed: the bytes equal the last
//                            save, so nothing is committed
//   ProfileSave/plain_write: the same bytes written over a file in place with stdio, no sync
//   StartUp/load_profiles:   the tests' profile manager loading a folder of 200 profiles and a list file of
//                            2,000 best times, as the game does at start-up
//   StartUp/high_scores:     the high-score table reading a file of 100 scores (ten keys of ten)
//   StartUp/plain_read_*:    the same files read whole with fread, for comparison
// The files live in a folder made in the current folder (run it from a folder on disk, not tmpfs: the sync
// is the cost). Each benchmark pins itself to one core; compare figures of one run.
#include "Pinning.h"

#include "core/FileManager.h"
#include "formats/ProfileListWriter.h"
#include "formats/ProfileWriter.h"
#include "framework/HighScoresTable.h"
#include "framework/ProfileBase.h"
#include "platform/PathTranslation.h"
#include "support/shell/TestProfileManager.h"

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
constexpr int kStartUpProfiles = 200;
constexpr int kStartUpRecords = 2000;
constexpr int kScoreKeys = 10;
constexpr int kScoresPerKey = 10;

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
    workload.files.Publish(&workload.files);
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

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::u16string PlayerName(int index)
{
    const std::string name = "Player " + std::to_string(index);
    return {name.begin(), name.end()};
}

/// A saved-games folder as a long-played installation leaves it, written once by the fixture writers.
struct StartUpFiles
{
    StartUpFiles()
    {
        const std::filesystem::path saves = folder / "saves";
        std::filesystem::create_directories(saves / "profiles");
        for (int i = 0; i < kStartUpProfiles; ++i)
        {
            Formats::ProfileRecord profile;
            profile.name = PlayerName(i);
            for (int r = 0; r < kResults; ++r)
                profile.results.push_back({0, r / 10, r % 10, 30.0f + static_cast<float>(r)});
            // The tests' profile's own fields after the volumes.
            profile.extra = {7, 0, 0, 0, 1};
            paths.push_back(saves / "profiles" / ("player_" + std::to_string(i) + ".prf"));
            WriteFile(paths.back(), Formats::WriteProfile(profile));
        }
        Formats::ProfileListRecord list;
        list.current.text = PlayerName(0);
        for (int i = 0; i < kStartUpRecords; ++i)
            list.records.push_back({i / 100, i % 100, {PlayerName(i % kStartUpProfiles)}, i % 4, 60.0f});
        paths.push_back(saves / GameFramework::ProfileManagerBase::kListFileName);
        WriteFile(paths.back(), Formats::WriteProfileList(list));

        Formats::HighScoresRecord scores;
        for (int i = 0; i < kScoreKeys * kScoresPerKey; ++i)
            scores.entries.push_back({{PlayerName(i)},
                                      i / kScoresPerKey,
                                      static_cast<std::uint32_t>(10000 - i),
                                      static_cast<std::uint32_t>(i)});
        scores.nextSequence = kScoreKeys * kScoresPerKey;
        scoresPath = saves / GameFramework::HighScoresTable::kFileName;
        WriteFile(scoresPath, Formats::WriteHighScores(scores));
    }
    ~StartUpFiles() { std::filesystem::remove_all(folder); }

    const std::filesystem::path folder =
        std::filesystem::current_path() / ("nerovane-bench-startup-" + std::to_string(getpid()));
    Nerovane::FileManager files{"data", 0, Platform::ToDrivePath(folder.string()), false};
    const std::string saves = Platform::ToDrivePath(folder.string()) + "\\saves";
    /// Every profile file, then the list file.
    std::vector<std::filesystem::path> paths;
    std::filesystem::path scoresPath;
};

StartUpFiles& TheStartUpFiles()
{
    static StartUpFiles startUp;
    startUp.files.Publish(&startUp.files);
    return startUp;
}

/// Reads the whole file with stdio; the bytes read.
std::size_t PlainRead(const std::filesystem::path& path, std::vector<char>& buffer)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr)
        return 0;
    std::size_t total = 0;
    for (std::size_t got = 0; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
        total += got;
    std::fclose(in);
    return total;
}

void BM_StartUp_load_profiles(benchmark::State& state)
{
    const Pinning pinned(true);
    const StartUpFiles& startUp = TheStartUpFiles();
    for (auto _ : state)
    {
        TestSupport::TestProfileManager manager(startUp.saves, nullptr);
        manager.LoadProfiles();
        if (manager.GetProfiles().size() != kStartUpProfiles ||
            manager.GetRecords().size() != kStartUpRecords)
            state.SkipWithError("the start-up files did not load");
        benchmark::DoNotOptimize(manager.GetCurrent());
    }
    state.SetItemsProcessed(state.iterations() * kStartUpProfiles);
}

void BM_StartUp_plain_read_profiles(benchmark::State& state)
{
    const Pinning pinned(true);
    const StartUpFiles& startUp = TheStartUpFiles();
    std::vector<char> buffer(64 * 1024);
    std::size_t bytes = 0;
    for (auto _ : state)
        for (const auto& path : startUp.paths)
            bytes += PlainRead(path, buffer);
    state.SetItemsProcessed(state.iterations() * kStartUpProfiles);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_StartUp_high_scores(benchmark::State& state)
{
    const Pinning pinned(true);
    const StartUpFiles& startUp = TheStartUpFiles();
    for (auto _ : state)
    {
        const GameFramework::HighScoresTable table(startUp.saves);
        if (table.GetEntries().size() != kScoreKeys * kScoresPerKey)
            state.SkipWithError("the high-score file did not load");
        benchmark::DoNotOptimize(table.GetNextSequence());
    }
}

void BM_StartUp_plain_read_high_scores(benchmark::State& state)
{
    const Pinning pinned(true);
    const StartUpFiles& startUp = TheStartUpFiles();
    std::vector<char> buffer(64 * 1024);
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes += PlainRead(startUp.scoresPath, buffer);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

} // namespace

BENCHMARK(BM_ProfileSave_changed)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProfileSave_unchanged)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProfileSave_plain_write)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartUp_load_profiles)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartUp_plain_read_profiles)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartUp_high_scores)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartUp_plain_read_high_scores)->Repetitions(5)->ReportAggregatesOnly(true);
