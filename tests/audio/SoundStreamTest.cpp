#include "DeviceFixture.h"

#include "audio/SoundFileReader.h"
#include "core/Timer.h"
#include "formats/WavWriter.h"
#include "platform/audio/AudioSink.h"
#include "support/OggEncoder.h"

#include <span>

using namespace Nerovane;
using namespace AudioTest;

namespace
{

/// Stereo 16-bit data at the output rate, a little over three blocks longer than the ring, so that the ring
/// wraps (every 6.7 s) away from the loop point (every 7.5 s).
Bytes StreamData()
{
    return PatternBytes(kSoundRingSize + 3 * kSoundBlockSize + 1000, 7);
}

Bytes StereoWav(const Bytes& data)
{
    Formats::WavRecord record;
    record.channels = 2;
    record.sampleRate = 22050;
    record.data = data;
    return Formats::WriteWav(record);
}

std::size_t Frames(const Bytes& data)
{
    return data.size() / 4;
}

/// The frame of `data` (looped) at which `tap` starts, searched among all frames.
std::optional<std::size_t> FindStart(const Bytes& data, const std::vector<std::int32_t>& tap)
{
    for (std::size_t first = 0; first < Frames(data); ++first)
        if (LoopedStereo(data, first, 16) == std::vector<std::int32_t>(tap.begin(), tap.begin() + 32))
            return first;
    return std::nullopt;
}

class SoundStreamTest : public DeviceFixture
{
};

TEST_F(SoundStreamTest, StreamedWavReachesTheTapExactlyAcrossWrapAndLoop)
{
    const Bytes data = StreamData();
    game.Put("music\\long.wav", StereoWav(data));
    Start();
    Sound_DS7* sound = Create("Music\\Long.wav", false);
    ASSERT_TRUE(sound->GetBuffer()->streaming);
    sound->SetLoop(true);
    ASSERT_TRUE(manager->Play(sound, true));
    Tap(*sound);
    Run(20 * kRate); // three ring laps, two loop points
    const std::vector<std::int32_t> tap = Take(*sound);
    ASSERT_EQ(tap.size(), 2u * 20 * kRate);
    EXPECT_TRUE(tap == LoopedStereo(data, 0, 20 * kRate));
}

TEST_F(SoundStreamTest, StreamedOggGivesVorbisfilesSamples)
{
    const Bytes ogg = TestSupport::EncodeOgg(TestSupport::ToneSamples(170000, 2, kRate), 2, kRate);
    game.Put("theme.ogg", ogg);
    Start();
    Sound_DS7* sound = Create("theme.ogg");
    ASSERT_TRUE(sound->GetBuffer()->streaming);
    const Bytes decoded = [&]
    {
        const auto reader = CreateSoundFileReader("theme.ogg");
        Bytes piece(reader->GetDataSize() + 1);
        std::uint32_t got = 0;
        bool end = false;
        reader->Open();
        reader->Read(piece.data(), static_cast<std::uint32_t>(piece.size()), got, end);
        return Bytes(piece.begin(), piece.begin() + got);
    }();
    ASSERT_EQ(decoded.size(), 170000u * 4);
    sound->SetLoop(true);
    manager->Play(sound, true);
    Tap(*sound);
    Run(12 * kRate);
    EXPECT_TRUE(Take(*sound) == LoopedStereo(decoded, 0, 12 * kRate));
}

TEST_F(SoundStreamTest, NonLoopingStreamEndsByItself)
{
    const Bytes data = StreamData();
    game.Put("long.wav", StereoWav(data));
    Start();
    Sound_DS7* sound = Create("long.wav");
    manager->Play(sound, true);
    Tap(*sound);
    Run(Frames(data) + kRate / 2);
    EXPECT_EQ(sound->GetState(), SoundState::Stopped);
    EXPECT_EQ(sound->GetBuffer()->streamState, StreamState::Stopped);
    EXPECT_EQ(sound->GetDeviceBuffer().GetDeviceBuffer(), nullptr) << "a stream gives its device buffer back";

    // Replaying starts again from the first sample, also in the frame the stream ran out, before the voice
    // has noticed.
    manager->Play(sound, true);
    Tap(*sound);
    Run(kRate);
    EXPECT_TRUE(Take(*sound) == LoopedStereo(data, 0, kRate));
    while (!sound->GetDeviceBuffer().HasEnded())
        Frame(kRate / 20);
    EXPECT_EQ(sound->GetState(), SoundState::Playing);
    manager->Play(sound, true);
    Tap(*sound);
    Run(kRate);
    EXPECT_TRUE(Take(*sound) == LoopedStereo(data, 0, kRate));
    EXPECT_EQ(sound->GetState(), SoundState::Playing);
}

TEST_F(SoundStreamTest, TheEndPlaysSilenceUntilTheLastBlockIsPast)
{
    const Bytes data = StreamData();
    game.Put("long.wav", StereoWav(data));
    Start();
    Sound_DS7* sound = Create("long.wav");
    manager->Play(sound, true);
    Tap(*sound);
    // Until the stream ends: the data, then silence.
    std::vector<std::int32_t> tap;
    while (sound->GetState() == SoundState::Playing && framesAdvanced < 2 * Frames(data))
    {
        Frame(kRate / 50);
        const auto piece = Take(*sound);
        tap.insert(tap.end(), piece.begin(), piece.end());
    }
    ASSERT_EQ(sound->GetState(), SoundState::Stopped);
    ASSERT_GT(tap.size(), data.size() / 2);
    EXPECT_TRUE(std::vector<std::int32_t>(tap.begin(), tap.begin() + data.size() / 2) ==
                LoopedStereo(data, 0, Frames(data)));
    EXPECT_TRUE(std::all_of(tap.begin() + data.size() / 2, tap.end(), [](std::int32_t s) { return s == 0; }));
    // The voice went on for about one block of silence, no more than a frame beyond it.
    const std::size_t silentBytes = (tap.size() - data.size() / 2) * 2;
    EXPECT_GE(silentBytes, kSoundBlockSize);
    EXPECT_LE(silentBytes, kSoundBlockSize + 4 * kRate / 50);
}

TEST_F(SoundStreamTest, AStreamShorterThanItsHeaderSaysEndsWithItsData)
{
    const Bytes data = StreamData();
    Bytes file = StereoWav(data);
    PutU32At(file, file.size() - data.size() - 4, 0x7FFFFFF0); // about three hours of sound promised
    game.Put("cut.wav", file);
    Start();
    Sound_DS7* sound = Create("cut.wav");
    manager->Play(sound, true);
    Tap(*sound);
    Run(Frames(data) + kRate / 2);
    EXPECT_EQ(sound->GetState(), SoundState::Stopped);
}

TEST_F(SoundStreamTest, PauseAndResumeContinueWhereTheyStopped)
{
    const Bytes data = StreamData();
    game.Put("long.wav", StereoWav(data));
    Start();
    Sound_DS7* sound = Create("long.wav");
    sound->SetLoop(true);
    manager->Play(sound, true);
    Tap(*sound);
    Run(5 * kRate);
    manager->QueueCommand(SoundCommandKind::Pause, sound);
    Frame(kRate / 20);
    std::vector<std::int32_t> heard = Take(*sound);
    EXPECT_EQ(sound->GetState(), SoundState::Paused);
    Run(3 * kRate);
    const std::vector<std::int32_t> paused = Take(*sound);
    EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](std::int32_t s) { return s == 0; }));
    manager->Play(sound, true);
    Run(5 * kRate);
    const std::vector<std::int32_t> resumed = Take(*sound);
    heard.insert(heard.end(), resumed.begin(), resumed.end());
    EXPECT_EQ(heard.size(), 2u * (10 * kRate + kRate / 20));
    EXPECT_TRUE(heard == LoopedStereo(data, 0, heard.size() / 2));

    // Pausing a stopped stream does nothing: the next play still fills the ring from the start.
    sound->Stop();
    sound->Pause();
    EXPECT_EQ(sound->GetState(), SoundState::Stopped);
    manager->Play(sound, true);
    Tap(*sound);
    Run(kRate);
    EXPECT_TRUE(Take(*sound) == LoopedStereo(data, 0, kRate));
}

TEST_F(SoundStreamTest, AClockReadABitBehindIsNoLap)
{
    const Bytes data = StreamData();
    game.Put("long.wav", StereoWav(data));
    Start();
    Sound_DS7* sound = Create("long.wav");
    sound->SetLoop(true);
    manager->Play(sound, true);
    Tap(*sound);
    Run(2 * kRate);
    // The stream timer reads a few bytes earlier than at the last update, as rounding can make it.
    SoundBuffer_DS7& buffer = sound->GetDeviceBuffer();
    const std::uint64_t played = buffer.GetPlayedBytes();
    Timer& timer = *buffer.GetStreamTimer();
    timer.SetTime(timer.GetTime() - 0.0001f);
    std::vector<std::uint32_t> blocks;
    buffer.UnqueueProcessedBuffers(&blocks);
    EXPECT_TRUE(blocks.empty());
    EXPECT_EQ(buffer.GetPlayedBytes(), played);
    Run(8 * kRate);
    const std::vector<std::int32_t> tap = Take(*sound);
    EXPECT_TRUE(tap == LoopedStereo(data, 0, tap.size() / 2));
}

TEST_F(SoundStreamTest, LostBuffersAreRestoredAndRefilled)
{
    const Bytes data = StreamData();
    game.Put("long.wav", StereoWav(data));
    const Bytes shortData = PatternBytes(4000 * 4, 3);
    game.Put("short.wav", StereoWav(shortData));
    Start();
    Sound_DS7* stream = Create("long.wav");
    Sound_DS7* once = Create("short.wav");
    stream->SetLoop(true);
    manager->Play(stream, true);
    manager->Play(once, true);
    Run(2 * kRate);
    Platform::LoseSoundBuffers();
    Frame(kRate / 20);
    DWORD status = 0;
    system->GetPrimaryBuffer()->GetStatus(&status);
    EXPECT_EQ(status & DSBSTATUS_BUFFERLOST, 0u) << "the refresh restores the primary buffer";

    // The stream starts again in a new device buffer filled from the start.
    EXPECT_EQ(stream->GetState(), SoundState::Playing);
    Tap(*stream);
    Run(kRate);
    EXPECT_TRUE(Take(*stream) == LoopedStereo(data, 0, kRate));

    // The static sound's memory was written again: replayed, it sounds as the file, not as the noise.
    EXPECT_EQ(once->GetState(), SoundState::Stopped);
    manager->Play(once, true);
    Tap(*once);
    Run(Frames(shortData));
    EXPECT_TRUE(Take(*once) == LoopedStereo(shortData, 0, Frames(shortData)));
}

/// Takes the output and drops it: hours of capture would not fit in memory.
class DroppingSink : public Platform::AudioSink
{
public:
    bool Open(std::uint32_t) override { return true; }
    void Close() override {}
    void Write(std::span<const std::int16_t>) override {}
};

TEST_F(SoundStreamTest, HoursOfLoopingKeepTheRightData)
{
    Platform::AudioOutput::Install(std::make_shared<DroppingSink>());
    const Bytes data = StreamData();
    game.Put("long.wav", StereoWav(data));
    Start();
    // The hours are mixed at a low output rate; the voice and the stream clock do not depend on it.
    const auto setOutputRate = [this](DWORD rate)
    {
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, rate, rate * 4, 4, 16, 0};
        ASSERT_EQ(system->GetPrimaryBuffer()->SetFormat(&format), DS_OK);
    };
    setOutputRate(100);
    Sound_DS7* sound = Create("long.wav");
    sound->SetLoop(true);
    manager->Play(sound, true);
    // Fourteen hours in frames of four seconds, the first one too: more than 2^32 bytes played.
    constexpr std::uint64_t kHours = 14;
    Run(kHours * 3600 * kRate, 4 * kRate);
    EXPECT_GT(sound->GetDeviceBuffer().GetPlayedBytes(), std::uint64_t{1} << 32);
    setOutputRate(kRate);
    Tap(*sound);
    Run(10 * kRate);
    const std::vector<std::int32_t> tap = Take(*sound);
    const std::uint64_t expectedStart = kHours * 3600 * kRate % Frames(data);
    ASSERT_EQ(FindStart(data, tap), expectedStart);
    EXPECT_TRUE(tap == LoopedStereo(data, expectedStart, 10 * kRate));
}

} // namespace
