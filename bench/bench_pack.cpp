// Small pack entries opened through the file manager and read whole, as the
// engine's loaders do: 1,000 entries of 256 to 4,351 bytes in one pack under
// "data\", opened in a fixed shuffled order. Each open first tests for a loose
// file on disk (none exists), then looks the entry up in the pack.
//   memory:       the pack is held in memory; entries are served without copies
//   stream:       the pack stays on its stream; every read seeks and reads
//   stream_copy:  on the stream, but each entry is copied out once at open
// Reported: entries per second (items_per_second) and bytes per second.
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "formats/PackWriter.h"
#include "platform/PathTranslation.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sched.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{

constexpr int kEntries = 1000;

struct Workload
{
    Workload()
    {
        // One core, so that figures do not depend on migrations.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(static_cast<unsigned>(sched_getcpu()), &one);
        sched_setaffinity(0, sizeof one, &one);

        folder = std::filesystem::temp_directory_path() / ("nerovane-bench-pack-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "data");
        Formats::PackWriter writer;
        std::uint32_t state = 12345;
        for (int i = 0; i < kEntries; ++i)
        {
            state = state * 1664525u + 1013904223u;
            const std::size_t size = 256 + (state >> 8) % 4096;
            writer.Add("ui\\entry" + std::to_string(i) + ".xml", Formats::Bytes(size, static_cast<std::uint8_t>(i)));
            names.push_back("data\\ui\\entry" + std::to_string((i * 7919) % kEntries) + ".xml");
        }
        writer.WriteFile(Platform::ToDrivePath((folder / "data" / "bench.pak").string()));
        // Installed data are old: the path layer keeps scans only of folders that have settled.
        for (const auto& path : {folder, folder / "data"})
            std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    ~Workload() { std::filesystem::remove_all(folder); }

    std::string Base() const { return Platform::ToDrivePath(folder.string()); }

    std::filesystem::path folder;
    std::vector<std::string> names;
};

const Workload& TheWorkload()
{
    static const Workload workload;
    return workload;
}

void OpenAndRead(benchmark::State& state, std::uint32_t packThreshold, std::uint32_t openThreshold)
{
    const Workload& workload = TheWorkload();
    Nerovane::FileManager files("data", packThreshold, workload.Base(), true);
    std::vector<std::uint8_t> buffer(8192);
    std::size_t next = 0;
    std::int64_t bytes = 0;
    for (auto _ : state)
    {
        const auto file = files.OpenFile(workload.names[next], false, openThreshold);
        const auto size = static_cast<std::uint32_t>(file->GetSize());
        file->Read(size, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
        bytes += size;
        next = (next + 1) % workload.names.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}

void BM_PackEntry_memory(benchmark::State& state) { OpenAndRead(state, 1u << 30, 0); }
void BM_PackEntry_stream(benchmark::State& state) { OpenAndRead(state, 0, 0); }
void BM_PackEntry_stream_copy(benchmark::State& state) { OpenAndRead(state, 0, 1u << 20); }

} // namespace

BENCHMARK(BM_PackEntry_memory)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PackEntry_stream)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PackEntry_stream_copy)->Repetitions(5)->ReportAggregatesOnly(true);
