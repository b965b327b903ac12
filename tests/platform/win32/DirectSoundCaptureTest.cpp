/*
 * Renders DirectSound buffers into a capture sink under a fake clock and checks the samples, the
 * output rate and the WAV bytes. Time moves only when a test advances the clock; RenderSoundToNow
 * then produces the samples for the time passed, so expected counts follow from duration times
 * rate, with two samples for each stereo frame. The first test scripts a whole session of its own,
 * while the others use the fixture's device, primary buffer and capture.
 */
#include "DirectSoundFixture.h"

#include "support/TempFolder.h"

#include <fstream>
#include <iterator>

using namespace DirectSoundTesting;

namespace
{

// One session: a few voices of every layout, started, changed and stopped at
// fixed times; `slices` splits each step of the clock into that many renders.
std::vector<std::int16_t> RunScript(int slices)
{
    // The clock and the sink are in place before the device is created, so the run depends on no
    // real time and its output lands in this capture.
    Platform::Clock::UseFake();
    auto capture = std::make_shared<Platform::CaptureSink>();
    Platform::AudioOutput::Install(capture);
    IDirectSound* device = nullptr;
    EXPECT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    device->SetCooperativeLevel(TestWindow(), DSSCL_PRIORITY);
    DSBUFFERDESC primaryDesc = Desc(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, nullptr);
    IDirectSoundBuffer* primary = nullptr;
    device->CreateSoundBuffer(&primaryDesc, &primary, nullptr);
    WAVEFORMATEX outFormat = Pcm(2, 16, 22050);
    primary->SetFormat(&outFormat);

    std::vector<IDirectSoundBuffer*> buffers;
    const WORD layouts[4][2] = {{1, 8}, {2, 8}, {1, 16}, {2, 16}};
    const DWORD rates[4] = {8000, 11025, 22050, 44100};
    for (int i = 0; i < 4; ++i)
    {
        WAVEFORMATEX format = Pcm(layouts[i][0], layouts[i][1], rates[i]);
        DSBUFFERDESC desc = Desc(kControls, 3000 + 1000 * i, &format);
        IDirectSoundBuffer* buffer = nullptr;
        device->CreateSoundBuffer(&desc, &buffer, nullptr);
        void* memory = nullptr;
        DWORD bytes = 0;
        buffer->Lock(0, desc.dwBufferBytes, &memory, &bytes, nullptr, nullptr, 0);
        // A repeatable pattern that differs for each buffer through the factor 37 + i; the slow b
        // / 7 term keeps it from repeating every 256 bytes.
        for (DWORD b = 0; b < bytes; ++b)
            static_cast<std::uint8_t*>(memory)[b] = static_cast<std::uint8_t>((b * (37 + i) + b / 7) & 0xFF);
        buffer->Unlock(memory, bytes, nullptr, 0);
        buffers.push_back(buffer);
    }
    const auto step = [slices](std::uint64_t nanoseconds)
    {
        for (int s = 0; s < slices; ++s)
        {
            // The remainder is handed out one nanosecond at a time so that the slices add up
            // exactly. 33,333,333 ns in 37 slices is 900,900 each with 33 left over, so the first
            // 33 slices get one more.
            Platform::Clock::Advance(nanoseconds / slices +
                                     (s < static_cast<int>(nanoseconds % slices) ? 1 : 0));
            Platform::RenderSoundToNow();
        }
    };
    buffers[0]->Play(0, 0, DSBPLAY_LOOPING);
    buffers[1]->Play(0, 0, 0);
    step(33'333'333);
    buffers[2]->SetVolume(-693);
    buffers[2]->Play(0, 0, DSBPLAY_LOOPING);
    buffers[0]->SetFrequency(12345);
    step(100'000'000);
    buffers[3]->SetVolume(-2500);
    buffers[3]->Play(0, 0, DSBPLAY_LOOPING);
    // Buffer 1 holds 2000 frames at 11025 Hz, about 181 ms. At 133 ms it is still playing, so this
    // call turns a one-shot voice into a looping one.
    buffers[1]->Play(0, 0, DSBPLAY_LOOPING);
    step(16'666'667);
    buffers[2]->Stop();
    primary->SetVolume(-300);
    step(250'000'000);
    for (IDirectSoundBuffer* buffer : buffers)
        buffer->Release();
    primary->Release();
    device->Release();
    Platform::Clock::UseReal();
    return capture->Samples();
}

} // namespace

TEST(DirectSoundCapture, SameScriptSameBytesWhateverTheFrameSlicing)
{
    // The four steps of the script add up to exactly 400,000,000 ns.
    const auto first = RunScript(1);
    // 400 ms at 22050 Hz.
    EXPECT_EQ(first.size(), 2u * 8820u);
    // An equal second run shows that nothing carries over between sessions; 37 slices then show
    // that render boundaries leave no trace in the samples.
    EXPECT_EQ(RunScript(1), first);
    EXPECT_EQ(RunScript(37), first);
    // Guards against captures that are equal merely because they are silent: fewer than a tenth of
    // the samples may be zero.
    int silent = 0;
    for (const std::int16_t sample : first)
        silent += sample == 0;
    EXPECT_LT(silent, static_cast<int>(first.size() / 10));
}

class DirectSoundOutput : public DirectSoundFixture
{
};

TEST_F(DirectSoundOutput, PrimaryFormatSetsTheOutputRate)
{
    IDirectSoundBuffer* buffer = MakeBuffer16(std::vector<std::int16_t>(100, 1000), 1, 44100);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Advance(10);
    WAVEFORMATEX format = Pcm(2, 16, 44100);
    ASSERT_EQ(primary->SetFormat(&format), DS_OK);
    EXPECT_EQ(capture->Rate(), 44100u);
    // One millisecond at the new rate is 44.1 frames, of which 44 are complete. The 10 frames
    // rendered before the change stay in the capture.
    Platform::Clock::Advance(1'000'000);
    Platform::RenderSoundToNow();
    EXPECT_EQ(capture->Samples().size(), 2u * (10 + 44));
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(DirectSoundOutput, CaptureIsWrittenAsWav)
{
    IDirectSoundBuffer* buffer = MakeBuffer16({-2, 1000});
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    Advance(3);
    TestSupport::TempFolder folder;
    const auto path = (folder.Path() / "out.wav").string();
    ASSERT_TRUE(capture->WriteWav(path));
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The lengths are given explicitly because the literals contain zero bytes, which would
    // otherwise end the strings early. The last 12 bytes are three stereo frames: -2 and 1000,
    // each on both channels, then silence after the buffer's end.
    const std::string expected =
        std::string("RIFF\x30\0\0\0WAVEfmt "
                    "\x10\0\0\0\x01\0\x02\0\x22\x56\0\0\x88\x58\x01\0\x04\0\x10\0data\x0c\0\0\0",
                    44) +
        std::string("\xfe\xff\xfe\xff\xe8\x03\xe8\x03\0\0\0\0", 12);
    EXPECT_EQ(bytes, expected);
    // WriteWav does not create the absent folder; it returns false.
    EXPECT_FALSE(capture->WriteWav((folder.Path() / "missing" / "out.wav").string()));
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(DirectSoundOutput, ClockJumpsRestartTheTimelineInsteadOfFlooding)
{
    Advance(100);
    ASSERT_EQ(capture->Samples().size(), 200u);
    // A clock set back (a new fake clock) and a jump of minutes both start the timeline afresh.
    Platform::Clock::UseFake(16'666'667, 1'000);
    // The first render after the jump adds no samples and only sets the new starting point. The
    // millisecond after it gives 22 frames (22.05 at 22050 Hz).
    Platform::RenderSoundToNow();
    Platform::Clock::Advance(1'000'000);
    Platform::RenderSoundToNow();
    EXPECT_EQ(capture->Samples().size(), 200u + 2u * 22u);
    // Ten minutes would be 13,230,000 frames; the capture grows only by the 22 of the following
    // millisecond.
    Platform::Clock::Advance(600'000'000'000);
    Platform::RenderSoundToNow();
    Platform::Clock::Advance(1'000'000);
    Platform::RenderSoundToNow();
    EXPECT_EQ(capture->Samples().size(), 200u + 4u * 22u);
}
