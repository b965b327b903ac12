// Saved files and texture packs through the game tools' versioned files.
//   ProfileSave/safe:      a 332-byte profile (a name and 71 numbers) saved field by field through
//                          VersionedFile: temporary file, header filled in at Close, flush, sync and
//                          rename over the old profile
//   ProfileSave/in_place:  the same bytes written over the old file in place with stdio, no sync
//   TexturePack/read:      a pack of 1,000 textures (two rectangles each, 85,907 bytes) read into its table
//   TexturePack/raw_read:  the same file read whole with stdio into one buffer
// Each benchmark pins itself to one core; compare figures of one run.
#include "Pinning.h"

#include "core/BinaryValues.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "formats/TexturePackWriter.h"
#include "platform/PathTranslation.h"
#include "tools/TexturePack.h"
#include "tools/VersionedFile.h"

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

constexpr int kTextures = 1000;

/// Profile-like fields: a name, then numbers.
void WriteProfile(Nerovane::FileBinary& file)
{
    file.WriteWString(L"Benchmark player");
    for (int i = 0; i < 71; ++i)
        Nerovane::WriteValue<std::int32_t>(file, i * 37);
}

struct Workload
{
    Workload()
    {
        std::filesystem::create_directories(folder / "data");
        std::vector<Formats::TexturePackTextureRecord> textures;
        for (int i = 0; i < kTextures; ++i)
        {
            const float f = static_cast<float>(i) / kTextures;
            textures.push_back({"ui/textures/texture_" + std::to_string(i),
                                {{i, {{f, 0}, {f + 0.001f, 1}, {0, 0}}}, {i + 1, {{0, f}, {1, f}, {2, 2}}}}});
        }
        const std::vector<std::uint8_t> pack = Formats::WriteTexturePack(textures);
        packPath = folder / "data" / "textures.tpf";
        std::ofstream(packPath, std::ios::binary).write(reinterpret_cast<const char*>(pack.data()),
                                                        static_cast<std::streamsize>(pack.size()));
        files.Publish(&files);
        GameTools::VersionedFile file("PTPRF", 108);
        file.Open(GameTools::VersionedFile::Writing, "saves\\profile.prf");
        WriteProfile(*file.GetFile());
        file.Close();
        std::ifstream saved(folder / "saves" / "profile.prf", std::ios::binary);
        profile.assign(std::istreambuf_iterator<char>(saved), {});
    }
    ~Workload() { std::filesystem::remove_all(folder); }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nerovane-bench-saved-" + std::to_string(getpid()));
    std::filesystem::path packPath;
    /// The saved profile's bytes, header included.
    std::vector<char> profile;
    Nerovane::FileManager files{"data", 0, Platform::ToDrivePath(folder.string()), false};
};

Workload& TheWorkload()
{
    static Workload workload;
    return workload;
}

void BM_ProfileSave_safe(benchmark::State& state)
{
    const Pinning pinned(true);
    TheWorkload();
    GameTools::VersionedFile file("PTPRF", 108);
    for (auto _ : state)
    {
        file.Open(GameTools::VersionedFile::Writing, "saves\\profile.prf");
        WriteProfile(*file.GetFile());
        file.Close();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ProfileSave_in_place(benchmark::State& state)
{
    const Pinning pinned(true);
    const Workload& workload = TheWorkload();
    const std::vector<char>& bytes = workload.profile;
    const std::string path = (workload.folder / "saves" / "in_place.prf").string();
    for (auto _ : state)
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TexturePack_read(benchmark::State& state)
{
    const Pinning pinned(true);
    TheWorkload();
    for (auto _ : state)
    {
        const GameTools::TextureTable table = GameTools::TexturePack::ReadTable("textures.tpf");
        benchmark::DoNotOptimize(table.size());
    }
    state.SetItemsProcessed(state.iterations() * kTextures);
}

void BM_TexturePack_raw_read(benchmark::State& state)
{
    const Pinning pinned(true);
    const Workload& workload = TheWorkload();
    std::vector<std::uint8_t> buffer(std::filesystem::file_size(workload.packPath));
    for (auto _ : state)
    {
        std::FILE* in = std::fopen(workload.packPath.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), in));
        std::fclose(in);
    }
    state.SetItemsProcessed(state.iterations() * kTextures);
}

} // namespace

BENCHMARK(BM_ProfileSave_safe)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProfileSave_in_place)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TexturePack_read)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TexturePack_raw_read)->Repetitions(5)->ReportAggregatesOnly(true);
