/// @file
/// The "Ogg Vorbis decode" audio workload: the 60-second test signal encoded
/// as Ogg Vorbis (VBR quality 0.4, serial 1, no comments, blocks of 1,024
/// frames) and decoded whole to 16-bit PCM in pieces of up to 4,096 bytes,
/// reported as times real time on one core.
///
/// OggVorbis_Decode_Vorbisfile: vorbisfile reading the bytes from memory.
/// OggVorbis_Decode_EngineReader: the engine's streaming reader
///   (SoundFileReaderOGG) opening the same bytes as a sound file of the data
///   folder and reading them through the engine's file callbacks; its
///   output is checked to equal vorbisfile's.
#include "AudioSignal.h"

#include "audio/SoundFileReaderOGG.h"
#include "core/FileManager.h"
#include "platform/PathTranslation.h"
#include "support/OggEncoder.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

constexpr std::uint32_t kReferenceFileCrc = 0x75334d35;
constexpr std::uint32_t kPiece = 4096;

struct Encoded
{
    std::vector<std::uint8_t> file;
    std::uint32_t fileCrc = 0;
};

const Encoded& EncodedSignal()
{
    static const Encoded encoded = []
    {
        const auto& signal = BenchSupport::TestSignal();
        Encoded made;
        made.file = TestSupport::EncodeOgg(signal.samples, 2, BenchSupport::kSignalRate,
                                           {.quality = 0.4f, .serial = 1, .blockFrames = 1024});
        made.fileCrc = BenchSupport::Crc32(made.file.data(), made.file.size());
        return made;
    }();
    return encoded;
}

/// The game folder holding the encoded file as data\signal.ogg, removed at exit.
class GameFolder
{
public:
    explicit GameFolder(const std::vector<std::uint8_t>& file)
    {
        std::filesystem::create_directories(root / "data");
        std::ofstream(root / "data" / "signal.ogg", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    ~GameFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::string DrivePath() const { return Platform::ToDrivePath(root.string()); }

private:
    const std::filesystem::path root = "/tmp/nerovane-bench-sound-" + std::to_string(getpid());
};

struct MemorySource
{
    const std::vector<std::uint8_t>* bytes;
    std::size_t position = 0;
};

std::size_t MemoryRead(void* destination, std::size_t size, std::size_t count, void* source)
{
    auto& m = *static_cast<MemorySource*>(source);
    const std::size_t n = std::min(size * count, m.bytes->size() - m.position);
    std::memcpy(destination, m.bytes->data() + m.position, n);
    m.position += n;
    return size == 0 ? 0 : n / size;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto& m = *static_cast<MemorySource*>(source);
    const auto base = static_cast<ogg_int64_t>(whence == SEEK_SET   ? 0
                                               : whence == SEEK_CUR ? m.position
                                                                    : m.bytes->size());
    if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(m.bytes->size()))
        return -1;
    m.position = static_cast<std::size_t>(base + offset);
    return 0;
}

long MemoryTell(void* source)
{
    return static_cast<long>(static_cast<MemorySource*>(source)->position);
}

/// Whole decode with vorbisfile; returns the PCM CRC-32.
std::uint32_t DecodeWithVorbisfile(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& pcm)
{
    MemorySource source{&file};
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&source, &vorbis, nullptr, 0, {&MemoryRead, &MemorySeek, nullptr, &MemoryTell}) < 0)
        return 0;
    pcm.clear();
    char piece[kPiece];
    int section = 0;
    for (long got; (got = ov_read(&vorbis, piece, kPiece, 0, 2, 1, &section)) != 0;)
        if (got > 0)
            pcm.insert(pcm.end(), piece, piece + got);
    ov_clear(&vorbis);
    return BenchSupport::Crc32(pcm.data(), pcm.size());
}

std::uint32_t DecodeWithEngineReader(std::vector<std::uint8_t>& pcm)
{
    Nerovane::SoundFileReaderOGG reader("signal.ogg");
    pcm.clear();
    std::uint8_t piece[kPiece];
    for (bool end = false; !end;)
    {
        std::uint32_t got = 0;
        reader.Read(piece, kPiece, got, end);
        pcm.insert(pcm.end(), piece, piece + got);
    }
    return BenchSupport::Crc32(pcm.data(), pcm.size());
}

const Encoded* Prepare(benchmark::State& state)
{
    BenchSupport::PinToOneCore();
    if (!BenchSupport::TestSignal().valid)
    {
        state.SkipWithError("generated test signal does not match its CRC-32");
        return nullptr;
    }
    return &EncodedSignal();
}

void Label(benchmark::State& state, const Encoded& encoded, std::uint32_t pcmCrc, std::size_t pcmBytes)
{
    char label[128];
    std::snprintf(label, sizeof label, "file %zu bytes CRC-32 %08x%s, PCM %zu frames CRC-32 %08x",
                  encoded.file.size(), static_cast<unsigned>(encoded.fileCrc),
                  encoded.fileCrc == kReferenceFileCrc ? " (reference)" : "", pcmBytes / 4,
                  static_cast<unsigned>(pcmCrc));
    state.SetLabel(label);
    BenchSupport::ReportRealTime(state, BenchSupport::kSignalSeconds);
}

void OggVorbis_Decode_Vorbisfile(benchmark::State& state)
{
    const Encoded* encoded = Prepare(state);
    if (encoded == nullptr)
        return;
    std::vector<std::uint8_t> pcm;
    pcm.reserve(std::size_t{BenchSupport::kSignalFrames} * 4);
    std::uint32_t crc = 0;
    for (auto _ : state)
    {
        crc = DecodeWithVorbisfile(encoded->file, pcm);
        benchmark::DoNotOptimize(pcm.data());
    }
    Label(state, *encoded, crc, pcm.size());
}

void OggVorbis_Decode_EngineReader(benchmark::State& state)
{
    const Encoded* encoded = Prepare(state);
    if (encoded == nullptr)
        return;
    const GameFolder folder(encoded->file);
    Nerovane::FileManager files("data", 0, folder.DrivePath(), false);
    Nerovane::FileManager::Publish(&files);
    std::vector<std::uint8_t> pcm;
    pcm.reserve(std::size_t{BenchSupport::kSignalFrames} * 4);
    std::uint32_t crc = 0;
    for (auto _ : state)
    {
        crc = DecodeWithEngineReader(pcm);
        benchmark::DoNotOptimize(pcm.data());
    }
    std::vector<std::uint8_t> reference;
    if (crc != DecodeWithVorbisfile(encoded->file, reference))
        state.SkipWithError("the engine's reader differs from vorbisfile");
    Label(state, *encoded, crc, pcm.size());
}

} // namespace

BENCHMARK(OggVorbis_Decode_Vorbisfile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(OggVorbis_Decode_EngineReader)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
