/// @file
/// The "Ogg Vorbis decode" audio workload: the 60-second test signal encoded
/// as Ogg Vorbis (VBR quality 0.4, serial 1, no comments, blocks of 1,024
/// frames) and decoded whole to 16-bit PCM, header parsing included, the
/// output consumed in pieces as a streaming player would; reported as times
/// real time on one core.
///
/// Only decoding is timed: each piece is handed on and dropped, as in the
/// bare library loop it is compared with. The PCM's CRC-32 is taken once, in
/// one more decode outside the timing, and each engine row's must equal
/// vorbisfile's.
///
/// OggVorbis_Decode_Vorbisfile: bare vorbisfile reading the bytes from memory,
///   pieces of up to 4,096 bytes.
/// OggVorbis_Decode_EngineReader: the engine's streaming reader
///   (SoundFileReaderOGG) opening the same bytes as data\signal.ogg through the
///   file manager, pieces of 4,096 bytes.
/// OggVorbis_StreamRefill_Engine: a streaming SoundBuffer_DS7 loading the same
///   file and filling its ring blocks from the reader, block after block,
///   until the minute of music ends (the fake clock holds the mixer still).
#include "AudioSignal.h"

#include "audio/SoundBuffer_DS7.h"
#include "audio/SoundFileReaderOGG.h"
#include "audio/SoundSystem_DS7.h"
#include "core/FileManager.h"
#include "core/TimerManager.h"
#include "platform/Clock.h"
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
    /// Vorbisfile's output: the reference for the engine's rows.
    std::uint32_t pcmCrc = 0;
    std::uint64_t pcmBytes = 0;
};

/// Chains the CRC-32 of the pieces it is given, up to `limit` bytes in all.
struct PieceCrc
{
    std::uint64_t limit = UINT64_MAX;
    std::uint32_t crc = 0;
    std::uint64_t bytes = 0;

    void operator()(const void* data, std::size_t size)
    {
        const auto taken = static_cast<std::size_t>(std::min<std::uint64_t>(size, limit - bytes));
        crc = BenchSupport::Crc32(data, taken, crc);
        bytes += taken;
    }
};

/// The timed runs' consumer: the piece must have been written, nothing more.
void Drop(const void* data, std::size_t)
{
    benchmark::DoNotOptimize(data);
}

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

/// Whole decode with vorbisfile from memory, each piece handed to `consume`; false when it does not open.
template <class Consume> bool DecodeWithVorbisfile(const std::vector<std::uint8_t>& file, Consume&& consume)
{
    MemorySource source{&file};
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&source, &vorbis, nullptr, 0, {&MemoryRead, &MemorySeek, nullptr, &MemoryTell}) < 0)
        return false;
    char piece[kPiece];
    int section = 0;
    for (long got; (got = ov_read(&vorbis, piece, kPiece, 0, 2, 1, &section)) != 0;)
        if (got > 0)
            consume(piece, static_cast<std::size_t>(got));
    ov_clear(&vorbis);
    return true;
}

/// Whole decode of data\signal.ogg with the engine's reader, each piece handed to `consume`.
template <class Consume> void DecodeWithEngineReader(Consume&& consume)
{
    Nerovane::SoundFileReaderOGG reader("signal.ogg");
    std::uint8_t piece[kPiece];
    for (bool end = false; !end;)
    {
        std::uint32_t got = 0;
        reader.Read(piece, kPiece, got, end);
        consume(piece, got);
    }
}

/// Loads data\signal.ogg as a stream and fills its ring, block after block, until the data ends; `consume`
/// gets the device buffer and each block written.
template <class Consume>
void RefillStream(Nerovane::SoundSystem_DS7& system, std::uint8_t* scratch, Consume&& consume)
{
    Nerovane::SoundBuffer_DS7 buffer(system, "signal.ogg", scratch, false);
    buffer.Load(nullptr);
    buffer.CreateDeviceBuffer();
    for (std::uint32_t block = 0; buffer.FillBlock(Nerovane::kSoundBlockSize, block);
         block = (block + 1) % Nerovane::kSoundBlockCount)
        consume(buffer.GetDeviceBuffer(), block);
}

const Encoded& EncodedSignal()
{
    static const Encoded encoded = []
    {
        const auto& signal = BenchSupport::TestSignal();
        Encoded made;
        made.file = TestSupport::EncodeOgg(signal.samples, 2, BenchSupport::kSignalRate,
                                           {.quality = 0.4f, .serial = 1, .blockFrames = 1024});
        made.fileCrc = BenchSupport::Crc32(made.file.data(), made.file.size());
        PieceCrc pcm;
        DecodeWithVorbisfile(made.file, pcm);
        made.pcmCrc = pcm.crc;
        made.pcmBytes = pcm.bytes;
        return made;
    }();
    return encoded;
}

/// The game folder holding the encoded file as data\signal.ogg, published through a file manager; removed
/// at exit.
class GameFolder
{
public:
    explicit GameFolder(const std::vector<std::uint8_t>& file)
    {
        std::filesystem::create_directories(root / "data");
        std::ofstream(root / "data" / "signal.ogg", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        Nerovane::FileManager::Publish(&files);
    }
    ~GameFolder()
    {
        Nerovane::FileManager::Publish(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

private:
    const std::filesystem::path root = "/tmp/nerovane-bench-sound-" + std::to_string(getpid());
    Nerovane::FileManager files{"data", 0, Platform::ToDrivePath(root.string()), false};
};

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

/// Labels the row with the file and `pcm`'s checksum; an engine row whose output is not vorbisfile's is an
/// error.
void Finish(benchmark::State& state, const Encoded& encoded, const PieceCrc& pcm)
{
    if (pcm.crc != encoded.pcmCrc || pcm.bytes != encoded.pcmBytes)
        state.SkipWithError("the output differs from vorbisfile's");
    char label[128];
    std::snprintf(label, sizeof label, "file %zu bytes CRC-32 %08x%s, PCM %llu frames CRC-32 %08x",
                  encoded.file.size(), static_cast<unsigned>(encoded.fileCrc),
                  encoded.fileCrc == kReferenceFileCrc ? " (reference)" : "",
                  static_cast<unsigned long long>(pcm.bytes / 4), static_cast<unsigned>(pcm.crc));
    state.SetLabel(label);
    BenchSupport::ReportRealTime(state, BenchSupport::kSignalSeconds);
}

void OggVorbis_Decode_Vorbisfile(benchmark::State& state)
{
    const Encoded* encoded = Prepare(state);
    if (encoded == nullptr)
        return;
    for (auto _ : state)
        DecodeWithVorbisfile(encoded->file, Drop);
    PieceCrc pcm;
    DecodeWithVorbisfile(encoded->file, pcm);
    Finish(state, *encoded, pcm);
}

void OggVorbis_Decode_EngineReader(benchmark::State& state)
{
    const Encoded* encoded = Prepare(state);
    if (encoded == nullptr)
        return;
    const GameFolder folder(encoded->file);
    for (auto _ : state)
        DecodeWithEngineReader(Drop);
    PieceCrc pcm;
    DecodeWithEngineReader(pcm);
    Finish(state, *encoded, pcm);
}

void OggVorbis_StreamRefill_Engine(benchmark::State& state)
{
    const Encoded* encoded = Prepare(state);
    if (encoded == nullptr)
        return;
    const GameFolder folder(encoded->file);
    Platform::Clock::UseFake();
    Nerovane::TimerManager timers;
    Nerovane::TimerManager::Publish(&timers);
    Nerovane::SoundSystem_DS7 system(false, reinterpret_cast<HWND>(std::uintptr_t{1}));
    const auto scratch = std::make_unique<std::uint8_t[]>(Nerovane::kSoundRingSize);
    for (auto _ : state)
        RefillStream(system, scratch.get(),
                     [](IDirectSoundBuffer* device, std::uint32_t) { Drop(device, 0); });
    // The stream's bytes as the device holds them; the last block's silent padding is not the stream's.
    PieceCrc pcm{.limit = encoded->pcmBytes};
    RefillStream(system, scratch.get(),
                 [&pcm](IDirectSoundBuffer* device, std::uint32_t block)
                 {
                     void* bytes = nullptr;
                     DWORD size = 0;
                     device->Lock(block * Nerovane::kSoundBlockSize, Nerovane::kSoundBlockSize, &bytes, &size,
                                  nullptr, nullptr, 0);
                     pcm(bytes, size);
                     device->Unlock(bytes, size, nullptr, 0);
                 });
    Nerovane::TimerManager::Publish(nullptr);
    Platform::Clock::UseReal();
    Finish(state, *encoded, pcm);
}

} // namespace

BENCHMARK(OggVorbis_Decode_Vorbisfile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(OggVorbis_Decode_EngineReader)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(OggVorbis_StreamRefill_Engine)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
