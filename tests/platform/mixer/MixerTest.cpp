/*
 * Drives the software mixer and checks its 16-bit stereo output sample by sample. A test builds
 * sample memory, wraps it in a Voice with a PcmFormat, adds the voice to a Mixer by address,
 * starts it and renders a number of frames. Volume, pan and 3-D placement end up as attenuations
 * in hundredths of a decibel, which GainFromAttenuation turns into fixed-point gains. Rendering
 * moves a voice's position forward, so consecutive Render calls continue the same sound. The
 * closing test fixes a complex mix by its checksum.
 */
#include "platform/mixer/Mixer.h"
#include "platform/mixer/Gain.h"
#include "platform/mixer/Spatial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Platform;

namespace
{

// Stores the samples in the byte order of the host, two bytes each. The voices read 16-bit data
// low byte first, so this matches on a little-endian machine.
std::shared_ptr<SampleMemory> Memory16(const std::vector<std::int16_t>& samples)
{
    auto memory = std::make_shared<SampleMemory>(samples.size() * 2);
    std::memcpy(memory->data(), samples.data(), memory->size());
    return memory;
}

// Each frame is a left sample followed by a right one, so frame i sits at out[2 * i] and out[2 * i
// + 1].
std::vector<std::int16_t> Render(Mixer& mixer, std::size_t frames)
{
    std::vector<std::int16_t> out(frames * 2);
    mixer.Render(out);
    return out;
}

std::shared_ptr<SampleMemory> NoiseMemory(std::size_t bytes, std::uint32_t seed)
{
    auto memory = std::make_shared<SampleMemory>(bytes);
    for (std::uint8_t& byte : *memory)
    {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of a generator modulo 2^32 repeat after short
        // periods. Equal seeds give equal bytes, which the golden checksum depends on.
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return memory;
}

// The caller keeps the values within 16 bits: 997 steps of 41 from -20000 end at 20836.
std::vector<std::int16_t> Ramp(int count, int start, int step)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(static_cast<std::int16_t>(start + i * step));
    return samples;
}

} // namespace

// The law is 10^(hundredths / 2000), so -2000 gives 0.1. With a unity gain of 65536, -9999 still
// comes to about 0.66 and rounds to a gain of 1, whereas -10000 and below must be exactly 0.
// Positive values are held at unity.
TEST(MixerGain, FollowsTheDecibelLawDownToSilence)
{
    const struct
    {
        int hundredths;
        double gain;
    } cases[] = {{0, 1.0},           {-693, 0.450298}, {-2000, 0.1},  {-6000, 0.001},
                 {-9999, 0.0000101}, {-10000, 0.0},    {-20000, 0.0}, {500, 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(GainFromAttenuation(c.hundredths), c.gain * kUnityGain, 0.5) << c.hundredths;
}

// 8-bit data is unsigned around 0x80: 0xFF becomes (255 - 128) * 256 = 32512. A mono sample goes
// to both sides. The third frame lies past the end, so it is silent, the voice stops and its
// position returns to 0.
TEST(MixerVoice, ReadsEveryPcmLayoutAtUnityGain)
{
    // Two frames; 8-bit 0x00/0xFF/0x80 map to -32768/32512/0.
    const struct
    {
        PcmFormat format;
        std::vector<std::uint8_t> bytes;
        std::vector<std::int16_t> expected;
    } cases[] = {
        {{1, 8, 22050}, {0x00, 0xFF}, {-32768, -32768, 32512, 32512}},
        {{2, 8, 22050}, {0x00, 0x80, 0xFF, 0x81}, {-32768, 0, 32512, 256}},
        {{1, 16, 22050}, {0x34, 0x12, 0x00, 0x80}, {0x1234, 0x1234, -32768, -32768}},
        {{2, 16, 22050}, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}, {1, -1, -32768, 32767}},
    };
    for (const auto& c : cases)
    {
        Mixer mixer(22050);
        Voice voice(std::make_shared<SampleMemory>(c.bytes), c.format);
        mixer.Add(&voice);
        voice.Play(false);
        EXPECT_EQ(Render(mixer, 3), (std::vector<std::int16_t>{c.expected[0], c.expected[1], c.expected[2],
                                                               c.expected[3], 0, 0}))
            << c.format.channels << "x" << c.format.bitsPerSample;
        EXPECT_FALSE(voice.IsPlaying());
        EXPECT_EQ(voice.FramePosition(), 0u);
    }
}

// Pan attenuates one side and adds to the volume: positive pan lowers the left, negative the
// right. Volume -600 with pan -600 leaves the left at -600 and puts the right at -1200, a gain of
// 0.251189.
TEST(MixerVoice, VolumeAndPanScaleEachSideByTheLaw)
{
    const struct
    {
        int volume;
        int pan;
        double left;
        double right;
    } cases[] = {{-693, 0, 0.450298, 0.450298},    {0, 600, 0.501187, 1.0}, {0, -2000, 1.0, 0.1},
                 {-600, -600, 0.501187, 0.251189}, {0, 10000, 0.0, 1.0},    {-10000, 0, 0.0, 0.0}};
    const std::vector<std::int16_t> source = {20000, -20000, 12345, -1};
    for (const auto& c : cases)
    {
        Mixer mixer;
        Voice voice(Memory16(source), {1, 16, 22050});
        voice.SetVolume(c.volume);
        voice.SetPan(c.pan);
        mixer.Add(&voice);
        voice.Play(true);
        const auto out = Render(mixer, source.size());
        for (std::size_t i = 0; i < source.size(); ++i)
        {
            // The slack of 1.5 covers the rounding of the gain and of the product.
            EXPECT_NEAR(out[2 * i], source[i] * c.left, 1.5) << c.volume << "/" << c.pan;
            EXPECT_NEAR(out[2 * i + 1], source[i] * c.right, 1.5) << c.volume << "/" << c.pan;
        }
    }
}

TEST(MixerVoice, AtTheOutputRateEachSampleIsTheExactProductOfItsGain)
{
    // Extreme and noisy samples of every layout, gains on both sides of 0x8000 and at unity, renders that
    // end off a multiple of eight frames and wrap mid-render: each output sample must be the plain 64-bit
    // (sample * gain) >> 16.
    const auto memory = NoiseMemory(2006, 11);
    // Read as 16-bit samples these start with -32768, 32767, -1, 1 and 0, the values where sign
    // and overflow mistakes show.
    const std::uint8_t extremes[] = {0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF};
    std::copy(std::begin(extremes), std::end(extremes), memory->begin());
    // Reference decoder, independent of the mixer. Mono ignores the channel, so both sides read
    // the same sample. The cast to 16 bits restores the sign: bytes 00 80 give 0x8000, which is
    // -32768.
    const auto sample = [&](const PcmFormat& format, std::size_t frame, int channel) -> std::int64_t
    {
        const std::size_t at =
            frame * format.BlockAlign() + (format.channels == 2 ? channel : 0) * format.bitsPerSample / 8;
        if (format.bitsPerSample == 8)
            return (std::int64_t{(*memory)[at]} - 128) * 256;
        return static_cast<std::int16_t>((*memory)[at] | (*memory)[at + 1] << 8);
    };
    const struct
    {
        PcmFormat format;
        int volume;
        int pan;
        std::uint32_t start;
    } cases[] = {
        {{2, 16, 22050}, 0, 0, 5},       {{2, 16, 22050}, -601, 604, 498}, {{1, 16, 22050}, -1, -6000, 0},
        {{2, 8, 22050}, -300, 2500, 17}, {{1, 8, 22050}, -602, 0, 1999},   {{2, 16, 22050}, -10000, 0, 3},
    };
    // 1203 is 150 * 8 + 3, so the render ends three frames into a group of eight. In the mono
    // 8-bit case, starting at 1999 of 2006 frames, the voice wraps after seven.
    constexpr std::size_t kFrames = 1203;
    for (const auto& c : cases)
    {
        Mixer mixer(22050);
        Voice voice(memory, c.format);
        voice.SetVolume(c.volume);
        voice.SetPan(c.pan);
        voice.SetFramePosition(c.start);
        mixer.Add(&voice);
        voice.Play(true);
        const auto out = Render(mixer, kFrames);
        // Left first, then right. Volume -601 with pan 604 gives -1205 on the left and -601 on the
        // right. Volume -602 gives a gain of about 32770, just above 0x8000.
        const std::int64_t gains[] = {GainFromAttenuation(c.volume - std::max(c.pan, 0)),
                                      GainFromAttenuation(c.volume + std::min(c.pan, 0))};
        // The shift rounds toward negative infinity, so a sample of -1 stays -1 at half gain,
        // where a division would give 0.
        std::vector<std::int16_t> expected;
        for (std::size_t i = 0; i < kFrames; ++i)
            for (const int channel : {0, 1})
                expected.push_back(static_cast<std::int16_t>(
                    (sample(c.format, (c.start + i) % voice.FrameCount(), channel) * gains[channel]) >> 16));
        EXPECT_EQ(out, expected) << c.format.channels << "x" << c.format.bitsPerSample << " " << c.volume
                                 << "/" << c.pan;
        EXPECT_EQ(voice.FramePosition(), (c.start + kFrames) % voice.FrameCount());
    }
}

TEST(MixerVoice, FrequencyResamplesLinearly)
{
    // A ramp stays a ramp under linear interpolation: half speed halves its slope.
    Mixer mixer(22050);
    Voice slow(Memory16(Ramp(64, 0, 100)), {1, 16, 22050});
    slow.SetFrequency(11025);
    mixer.Add(&slow);
    slow.Play(false);
    auto out = Render(mixer, 130);
    // Output frame 126 falls on source frame 63, the last sample: 126 * 50 = 6300.
    for (int i = 0; i <= 126; ++i)
        ASSERT_EQ(out[2 * i], i * 50) << i;
    // Frame 127 lies halfway between the last sample and the silence after it, hence half of 6300.
    // Frame 128 is past the end.
    EXPECT_EQ(out[2 * 127], 6300 / 2);
    EXPECT_EQ(out[2 * 128], 0);
    EXPECT_FALSE(slow.IsPlaying());
    mixer.Remove(&slow);

    Voice fast(Memory16(Ramp(64, 0, 100)), {1, 16, 44100});
    mixer.Add(&fast);
    fast.Play(false);
    out = Render(mixer, 40);
    // At twice the output rate each output frame skips one source sample, so frame i reads sample
    // 2 * i, worth i * 200, and 64 samples fill 32 frames. The right channel is checked this time.
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(out[2 * i + 1], i * 200) << i;
    EXPECT_EQ(out[2 * 32], 0);
    EXPECT_FALSE(fast.IsPlaying());
}

// Four frames of a three-frame loop leave the position at 1. Stop keeps it, so the next Play
// resumes with the sample 2; reaching the end without looping resets it to 0.
TEST(MixerVoice, LoopingWrapsAndStopKeepsPosition)
{
    Mixer mixer;
    Voice voice(Memory16({1, 2, 3}), {1, 16, 22050});
    mixer.Add(&voice);
    voice.Play(true);
    EXPECT_EQ(Render(mixer, 4), (std::vector<std::int16_t>{1, 1, 2, 2, 3, 3, 1, 1}));
    voice.Stop();
    EXPECT_EQ(voice.FramePosition(), 1u);
    EXPECT_EQ(Render(mixer, 1), (std::vector<std::int16_t>{0, 0}));
    voice.Play(false);
    EXPECT_EQ(Render(mixer, 3), (std::vector<std::int16_t>{2, 2, 3, 3, 0, 0}));
    EXPECT_EQ(voice.FramePosition(), 0u);
}

TEST(MixerVoice, LiveMemoryIsReadAtMixTime)
{
    auto memory = Memory16({100, 100});
    Mixer mixer;
    Voice voice(memory, {1, 16, 22050});
    mixer.Add(&voice);
    voice.Play(true);
    // Moves the voice on to frame 1, whose bytes 2 and 3 are rewritten next. A voice that had
    // copied its samples would still play 100.
    Render(mixer, 1);
    (*memory)[2] = 7;
    (*memory)[3] = 0;
    EXPECT_EQ(Render(mixer, 1), (std::vector<std::int16_t>{7, 7}));
}

TEST(Mixer, SplitRendersMatchOneRender)
{
    const auto build = [](Mixer& mixer, std::vector<Voice>& voices)
    {
        voices.emplace_back(Memory16(Ramp(997, -20000, 41)), PcmFormat{1, 16, 8000});
        voices.emplace_back(std::make_shared<SampleMemory>(331, 0x30), PcmFormat{2, 8, 44100});
        // 9173 against the output rate gives a fractional step, so the fraction has to survive
        // from one Render call to the next.
        voices[0].SetFrequency(9173);
        voices[1].SetPan(-1234);
        // Both voices are in the vector before the first Add, because a later emplace_back could
        // move a voice the mixer already points to.
        for (auto& voice : voices)
        {
            mixer.Add(&voice);
            voice.Play(true);
        }
    };
    Mixer whole;
    std::vector<Voice> wholeVoices;
    wholeVoices.reserve(2);
    build(whole, wholeVoices);
    const auto expected = Render(whole, 5000);

    Mixer pieces;
    std::vector<Voice> pieceVoices;
    pieceVoices.reserve(2);
    build(pieces, pieceVoices);
    std::vector<std::int16_t> joined;
    // The sizes run 1, 4, 13, 40, 121, 107 and so on. The + 1 keeps them above zero, so the loop
    // moves on, and the min trims the last piece to the frames left.
    for (std::size_t size = 1; joined.size() < expected.size(); size = size * 3 % 257 + 1)
    {
        const auto part = Render(pieces, std::min(size, (expected.size() - joined.size()) / 2));
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(joined, expected);
}

TEST(Mixer, SumsClipsAndTapsEachVoice)
{
    Mixer mixer;
    Voice a(Memory16({30000, -30000}), {1, 16, 22050});
    Voice b(Memory16({30000, -30000}), {1, 16, 22050});
    b.SetTapping(true);
    mixer.Add(&a);
    mixer.Add(&b);
    a.Play(false);
    b.Play(false);
    EXPECT_EQ(Render(mixer, 2), (std::vector<std::int16_t>{32767, 32767, -32768, -32768}));
    // The tap holds voice b alone, before the sum of 60000 is clipped to 32767.
    EXPECT_EQ(b.Tap(), (std::vector<std::int32_t>{30000, 30000, -30000, -30000}));

    mixer.SetMasterVolume(-2000);
    // Voice a starts again from frame 0 while b has finished, so the master gain of 0.1 applies to
    // 30000 alone.
    a.Play(false);
    EXPECT_EQ(Render(mixer, 1), (std::vector<std::int16_t>{3000, 3000}));
}

// Attenuation follows -2000 * log10(distance): 10 gives -2000, 3 gives -954 and 2 gives -602.
// Nearer than 1 it stays 0, and far away it stops at -10000. Positive side pan means the source is
// to the right.
TEST(MixerSpatial, DistanceAndSide)
{
    const ListenerPose ahead;
    const struct
    {
        ListenerPose listener;
        Vector3f source;
        int attenuation;
        int sidePan;
    } cases[] = {
        {ahead, {0, 0, 0}, 0, 0},
        {ahead, {0, 0, 0.5f}, 0, 0},
        {ahead, {0, 0, 10}, -2000, 0},
        {ahead, {10, 0, 0}, -2000, kMaxSidePan},
        {ahead, {-3, 0, 0}, -954, -kMaxSidePan},
        {ahead, {0, 0, 1e9f}, -10000, 0},
        // Turned to face +x, a source at +z is on the left.
        {{{}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 2}, -602, -kMaxSidePan},
        {{{5, 0, 5}, {0, 0, 1}, {0, 1, 0}}, {5, 0, 15}, -2000, 0},
    };
    for (const auto& c : cases)
    {
        const SpatialMix mix = Spatialise(c.listener, c.source);
        EXPECT_EQ(mix.attenuation, c.attenuation) << c.source.x << "," << c.source.z;
        EXPECT_EQ(mix.sidePan, c.sidePan) << c.source.x << "," << c.source.z;
    }
}

TEST(Mixer, OutputIsTheSameInEveryBuild)
{
    // Every layout, resampling, looping, volume, pan and 3-D gains in one mix; the golden
    // CRC-32 holds for the optimised and the sanitizer builds alike.
    const auto memory = NoiseMemory(40000, 7);
    Mixer mixer(22050);
    std::vector<Voice> voices;
    // Needed here: Add takes each voice's address while the vector is still growing, and a
    // reallocation would leave the mixer with dangling pointers.
    voices.reserve(8);
    for (int v = 0; v < 8; ++v)
    {
        // Channels alternate, the first four voices are 8-bit and the rest 16-bit, and rates run
        // from 8000 to 43000.
        voices.emplace_back(memory, PcmFormat{static_cast<std::uint16_t>(1 + v % 2),
                                              static_cast<std::uint16_t>(v < 4 ? 8 : 16),
                                              static_cast<std::uint32_t>(8000 + v * 5000)});
        Voice& voice = voices.back();
        voice.SetVolume(-v * 300);
        voice.SetPan((v - 4) * 1100);
        voice.SetFrequency(v == 3 ? 31337 : 0);
        const SpatialMix spatial = Spatialise(ListenerPose{}, {static_cast<float>(v) - 3.5f, 0.5f, 2.0f});
        voice.SetSpatial(spatial.attenuation, spatial.sidePan);
        voice.SetFramePosition(static_cast<std::uint32_t>(v * 777));
        voice.Play(v != 5);
        mixer.Add(&voice);
    }
    const auto out = Render(mixer, 44100);
    // Standard reflected CRC-32, starting from all ones and inverted at the end. Each sample is
    // fed low byte first by shifting, so the result does not depend on the host's byte order.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::int16_t sample : out)
        for (const int shift : {0, 8})
        {
            crc ^= static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> shift);
            // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, which applies the
            // polynomial without a branch.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    // Any change to the noise seed, the voice settings or the rounding in the mixer changes this
    // value.
    EXPECT_EQ(~crc, 0x5572091fu);
}
