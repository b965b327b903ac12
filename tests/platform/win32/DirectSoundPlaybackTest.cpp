/*
 * Plays sound buffers through the DirectSound interface and compares the rendered samples with
 * values worked out by hand. A test fills a buffer, starts it and calls Advance, which moves the
 * fake clock and renders that many frames into the capture; nothing sounds between these calls, so
 * frame numbers are exact. Captures and taps hold interleaved stereo, which is why the left sample
 * of frame i is at 2 * i. Both pile up until they are cleared or taken, so the expected indices
 * depend on the frames advanced before. Buffers are released inside the tests, ahead of the device
 * in TearDown.
 */
#include "DirectSoundFixture.h"

#include <cmath>

using namespace DirectSoundTesting;

namespace
{

// Neighbouring samples lie far apart and no value repeats within 60000 samples, so sound from a
// wrong position shows up. The values run from -30000 to 29999 and begin with -29987 and -22068.
// The subtraction wraps around in unsigned arithmetic; the cast to 16 bits brings the negative
// values back.
std::vector<std::int16_t> Pattern(std::size_t count)
{
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < count; ++i)
        samples.push_back(static_cast<std::int16_t>((i * 7919 + 13) % 60000 - 30000));
    return samples;
}

// Equal steps make the play position readable from a sample: value / step is the index. The last
// value, (count - 1) * step, must fit in 16 bits.
std::vector<std::int16_t> Ramp(int count, int step)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(static_cast<std::int16_t>(i * step));
    return samples;
}

} // namespace

class DirectSoundPlayback : public DirectSoundFixture
{
};

// Pan reaches DirectSound buffers only through 3-D positions (see the 3-D test below).
TEST_F(DirectSoundPlayback, VolumeAndFrequencyShapeTheCapture)
{
    const auto source = Pattern(400);
    const struct
    {
        // Hundredths of a decibel; the gain is 10^(volume / 2000), so -600 gives 10^-0.3 =
        // 0.501187.
        LONG volume;
        double gain;
    } cases[] = {{0, 1.0}, {-693, 0.450298}, {-2000, 0.1}, {-600, 0.501187}};
    for (const auto& c : cases)
    {
        capture->Clear();
        IDirectSoundBuffer* buffer = MakeBuffer16(source);
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        // Ten frames past the end: 410 frames make 820 captured values, and the last 20 must be
        // silence, since the buffer does not loop.
        Advance(source.size() + 10);
        const auto& out = capture->Samples();
        ASSERT_EQ(out.size(), 2 * (source.size() + 10));
        for (std::size_t i = 0; i < source.size(); ++i)
        {
            ASSERT_NEAR(out[2 * i], source[i] * c.gain, 1.5) << c.volume << " at " << i;
            ASSERT_NEAR(out[2 * i + 1], source[i] * c.gain, 1.5) << c.volume << " at " << i;
        }
        for (std::size_t i = 2 * source.size(); i < out.size(); ++i)
            ASSERT_EQ(out[i], 0);
        EXPECT_EQ(buffer->Release(), 0u);
    }

    // At 0 dB the samples come through unchanged.
    capture->Clear();
    IDirectSoundBuffer* exact = MakeBuffer16(source);
    ASSERT_EQ(exact->Play(0, 0, 0), DS_OK);
    Advance(source.size());
    EXPECT_EQ(Left(), source);

    // Half the frequency halves the slope of a ramp; the change is heard from the moment it is made.
    capture->Clear();
    IDirectSoundBuffer* ramp = MakeBuffer16(Ramp(200, 100));
    ASSERT_EQ(ramp->Play(0, 0, 0), DS_OK);
    Advance(10);
    // Half of 22050, so the voice moves half a sample for each output frame. It stands at sample
    // 10 (1000) and sample 11 is 1100; the frame between them must be interpolated to 1050.
    ASSERT_EQ(ramp->SetFrequency(11025), DS_OK);
    Advance(20);
    const auto left = Left();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(left[i], i * 100);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(left[10 + i], 1000 + i * 50);
    EXPECT_EQ(exact->Release(), 0u);
    EXPECT_EQ(ramp->Release(), 0u);
}

TEST_F(DirectSoundPlayback, LockWrapsInTwoRegionsAndMemoryIsReadLive)
{
    IDirectSoundBuffer* buffer = MakeBuffer(1, 16, kRate, 16);
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    // The buffer holds 16 bytes, so 8 bytes from offset 12 split into 4 up to the end and 4 from
    // the start. Values 1 and 2 land in samples 6 and 7, values 3 and 4 in samples 0 and 1.
    ASSERT_EQ(buffer->Lock(12, 8, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    EXPECT_EQ(firstBytes, 4u);
    EXPECT_EQ(secondBytes, 4u);
    const std::int16_t values[4] = {1, 2, 3, 4};
    std::memcpy(first, values, 4);
    std::memcpy(second, values + 2, 4);
    ASSERT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
    // Without a second pointer the lock stops at the end.
    ASSERT_EQ(buffer->Lock(12, 8, &first, &firstBytes, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(firstBytes, 4u);
    ASSERT_EQ(buffer->Unlock(first, firstBytes, nullptr, 0), DS_OK);

    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Advance(8);
    // The zeros are samples 2 to 5, which nobody wrote: a new buffer is expected to be silent.
    EXPECT_EQ(Left(), (std::vector<std::int16_t>{3, 4, 0, 0, 0, 0, 1, 2}));
    const std::int16_t changed = 9;
    // Byte 4 is sample 2. The voice has just finished one round of 8 samples, so the change must
    // be heard in the next round without a new Play.
    Write(buffer, 4, &changed, 2);
    Advance(8);
    EXPECT_EQ(Left(8), (std::vector<std::int16_t>{3, 4, 9, 0, 0, 0, 1, 2}));
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(DirectSoundPlayback, StopKeepsThePositionAndTheEndRewinds)
{
    IDirectSoundBuffer* buffer = MakeBuffer16(Ramp(100, 10));
    DWORD status = 0;
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // One round of 100 samples and 30 of the next: frame 129 holds sample 29 (290), and the voice
    // stops at sample 30. After 5 silent frames, frame 135 must go on with 300.
    Advance(130);
    ASSERT_EQ(buffer->Stop(), DS_OK);
    Advance(5);
    // Playing again without looping takes the new flag and goes on from the kept position.
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    Advance(2);
    // Play on a playing buffer changes nothing but the loop flag.
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    Advance(1);
    // The natural end stops the voice at position 0.
    Advance(100);
    // The voice was at sample 33 in frame 138, so the last sample, 990, falls on frame 204 and the
    // rest of the 100 frames is silent.
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    Advance(2);
    // A position inside a frame starts at that frame.
    ASSERT_EQ(buffer->Stop(), DS_OK);
    // The position is in bytes: 199 lies in the 2-byte frame 99, which begins at 198. One sample
    // of 990 is left before the end, then silence.
    ASSERT_EQ(buffer->SetCurrentPosition(199), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    Advance(3);

    const auto left = Left();
    const struct
    {
        std::size_t at;
        std::int16_t value;
    } expected[] = {{99, 990},  {100, 0},   {129, 290}, {130, 0},   {134, 0},   {135, 300},
                    {136, 310}, {137, 320}, {204, 990}, {205, 0},   {237, 0},   {238, 0},
                    {239, 10},  {240, 990}, {241, 0},   {242, 0}};
    ASSERT_EQ(left.size(), 243u);
    for (const auto& e : expected)
        EXPECT_EQ(left[e.at], e.value) << "frame " << e.at;
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(DirectSoundPlayback, DuplicatesShareMemoryAndOutliveTheirSource)
{
    const auto source = Pattern(64);
    IDirectSoundBuffer* original = MakeBuffer16(source);
    ASSERT_EQ(original->SetVolume(-2000), DS_OK);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(device->DuplicateSoundBuffer(original, &copy), DS_OK);
    Platform::TapSoundBuffer(original);
    Platform::TapSoundBuffer(copy);
    // The copy starts with the original's volume.
    ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);
    Advance(4);
    ASSERT_EQ(copy->Stop(), DS_OK);
    ASSERT_EQ(copy->SetCurrentPosition(0), DS_OK);
    auto copyTap = Platform::TakeSoundBufferTap(copy);
    ASSERT_EQ(copyTap.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(copyTap[2 * i], source[i] * 0.1, 1.0) << i;
    // Taking a tap empties it. This drops the original's 4 silent frames, so that both taps below
    // begin at the same frame.
    Platform::TakeSoundBufferTap(original);
    // From here the two volumes differ, which shows that the copy shares the samples but has a
    // volume of its own.
    ASSERT_EQ(copy->SetVolume(0), DS_OK);

    ASSERT_EQ(original->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Advance(10);
    // Byte 80 is sample 40. The copy's tap first gets 10 silent frames while the original plays
    // alone, then 10 frames from sample 40 on.
    ASSERT_EQ(copy->SetCurrentPosition(80), DS_OK);
    ASSERT_EQ(copy->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Advance(10);
    const auto originalTap = Platform::TakeSoundBufferTap(original);
    copyTap = Platform::TakeSoundBufferTap(copy);
    ASSERT_EQ(originalTap.size(), 40u);
    ASSERT_EQ(copyTap.size(), 40u);
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_NEAR(originalTap[2 * i], source[i] * 0.1, 1.0) << i;
    for (std::size_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(copyTap[2 * i], 0);
        EXPECT_EQ(copyTap[2 * (10 + i)], source[40 + i]);
    }

    // Released source: the copy plays on from the shared memory.
    EXPECT_EQ(original->Release(), 0u);
    // The copy goes on from sample 50: 14 frames reach the end of the 64 samples, and the other 16
    // come from the start again.
    Advance(30);
    copyTap = Platform::TakeSoundBufferTap(copy);
    ASSERT_EQ(copyTap.size(), 60u);
    for (std::size_t i = 0; i < 30; ++i)
        EXPECT_EQ(copyTap[2 * i], source[(50 + i) % 64]) << i;
    EXPECT_EQ(copy->Release(), 0u);
}

TEST_F(DirectSoundPlayback, LostBuffersAreRestoredWithNoiseUntilRefilled)
{
    const auto source = Pattern(32);
    IDirectSoundBuffer* buffer = MakeBuffer16(source);
    Platform::TapSoundBuffer(buffer);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Advance(4);
    Platform::LoseSoundBuffers();

    DWORD status = 0;
    ASSERT_EQ(primary->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
    void* first = nullptr;
    DWORD firstBytes = 0;
    EXPECT_EQ(buffer->Lock(0, 4, &first, &firstBytes, nullptr, nullptr, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
    // Makes the next Restore fail, after which the buffer must still be lost; the second Restore
    // then succeeds.
    Platform::FailureInjection::Arm("IDirectSoundBuffer::Restore", 1);
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);

    ASSERT_EQ(buffer->Restore(), DS_OK);
    ASSERT_EQ(primary->Restore(), DS_OK);
    ASSERT_EQ(primary->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    Platform::TakeSoundBufferTap(buffer);
    ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Advance(32);
    auto tap = Platform::TakeSoundBufferTap(buffer);
    int differing = 0;
    // At least 25 of the 32 samples must differ; a few may match the old content by chance.
    for (std::size_t i = 0; i < 32; ++i)
        differing += tap[2 * i] != source[i];
    EXPECT_GT(differing, 24);

    // The 32 frames just played are one whole round, so the voice is back at sample 0 and the next
    // 32 frames line up with `source`.
    Write(buffer, 0, source.data(), source.size() * 2);
    Advance(32);
    tap = Platform::TakeSoundBufferTap(buffer);
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_EQ(tap[2 * i], source[i]);
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(DirectSoundPlayback, DeferredThreeDSettingsWaitForTheCommit)
{
    IDirectSound3DListener* listener = nullptr;
    ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), S_OK);
    const std::vector<std::int16_t> constant(64, 10000);
    IDirectSoundBuffer* buffer = MakeBuffer16(constant, 1, kRate, DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME);
    IDirectSound3DBuffer* buffer3D = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&buffer3D)), S_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    // The source ends up 10 to the right of the listener and 10 ahead, at distance sqrt(200) =
    // 14.14. Until the commit the first two frames must keep the full 10000; after it the right
    // channel falls to about 707 and the left to about 139.
    ASSERT_EQ(buffer3D->SetPosition(10, 0, 20, DS3D_DEFERRED), DS_OK);
    ASSERT_EQ(listener->SetPosition(0, 0, 10, DS3D_DEFERRED), DS_OK);
    ASSERT_EQ(listener->SetOrientation(0, 0, 1, 0, 1, 0, DS3D_DEFERRED), DS_OK);
    // Both vectors point the same way, so they give no orientation. This call and the next, whose
    // apply flag is neither immediate nor deferred, must leave the pending settings alone, because
    // the levels below are worked out from them.
    EXPECT_EQ(listener->SetOrientation(0, 1, 0, 0, 2, 0, DS3D_DEFERRED), DSERR_INVALIDPARAM);
    EXPECT_EQ(listener->SetPosition(0, 0, 0, 2), DSERR_INVALIDPARAM);
    Advance(2);
    ASSERT_EQ(listener->CommitDeferredSettings(), DS_OK);
    Advance(2);
    // Distance 14.14: -2301 hundredths; the source is ahead and to the right, so the left ear loses more.
    const auto& out = capture->Samples();
    EXPECT_EQ(out[0], 10000);
    EXPECT_EQ(out[3], 10000);
    const double distanceGain = std::pow(10.0, -2301 / 2000.0);
    const double leftGain = std::pow(10.0, (-2301 - static_cast<int>(std::sqrt(0.5) * 2000)) / 2000.0);
    EXPECT_NEAR(out[4], 10000 * leftGain, 1.5);
    EXPECT_NEAR(out[5], 10000 * distanceGain, 1.5);

    // Puts the source exactly where the listener is: at distance 0 there is no loss, and the
    // change needs no commit.
    ASSERT_EQ(buffer3D->SetPosition(0, 0, 10, DS3D_IMMEDIATE), DS_OK);
    Advance(1);
    EXPECT_EQ(out[8], 10000);
    EXPECT_EQ(buffer3D->Release(), 0u);
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(listener->Release(), 0u);
}
