/// @file
/// The "32-voice mix" audio workload: 32 voices over the 60-second test
/// signal (44100 Hz, 16-bit stereo), mixed to 60 s of output in blocks of
/// 1,024 frames, reported as times real time on one core.
///
/// Only mixing is timed: each block of output is handed on and dropped, as in
/// the plain loop it is compared with. The output's CRC-32 is taken once, in
/// one more mix outside the timing.
///
/// Mixer_32Voice_PlainLoop: the workload's own loop as it defines it (gains in
///   1/256, a 32-bit accumulator per output sample, each voice's frames taken
///   in runs up to the end of the signal, clipped to 16 bits), checked against
///   the workload's CRC-32.
/// Mixer_32Voice_SoftwareMixer: the stand-in's mixer (Platform::Mixer) with
///   the same voices sharing one sample memory, looping from the same start
///   frames; each voice's gains become the nearest attenuation and pan in
///   hundredths of a decibel, so its output differs from the plain loop's
///   by the gain law. Its own CRC-32 is checked, so a faster mixer still makes
///   the same bytes.
#include "AudioSignal.h"
#include "Crc32.h"

#include "platform/mixer/Mixer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

namespace
{

constexpr std::uint32_t kRate = BenchSupport::kSignalRate;
constexpr std::uint32_t kFrames = BenchSupport::kSignalFrames;
constexpr std::uint32_t kBlock = 1024;
constexpr int kVoices = 32;
constexpr std::uint32_t kPlainCrc = 0x25abfa81;
constexpr std::uint32_t kMixerCrc = 0xcb3d019a;

using BenchSupport::Signal;

struct VoiceSetup
{
    std::uint32_t start;
    std::int32_t gainLeft;
    std::int32_t gainRight;
};

VoiceSetup Setup(int v)
{
    const std::int32_t vol = 48 + (v * 29) % 161;
    const std::int32_t pan = (v * 67) % 257;
    return {static_cast<std::uint32_t>((v * 80000) % kFrames), (vol * (256 - pan)) >> 8, (vol * pan) >> 8};
}

/// The timed runs' consumer: the block must have been written, nothing more.
void Drop(std::span<const std::int16_t> block)
{
    benchmark::DoNotOptimize(block.data());
}

/// Chains the CRC-32 of the blocks it is given.
struct BlockCrc
{
    std::uint32_t crc = 0;

    void operator()(std::span<const std::int16_t> block)
    {
        crc = BenchSupport::Crc32(block.data(), block.size_bytes(), crc);
    }
};

// Written as the peers write it, in int: unsigned counters cost gcc its simple view of the strided loop.
template <class Consume> void PlainMix(const std::int16_t* source, Consume&& consume)
{
    constexpr int kSignalFrames = static_cast<int>(kFrames);
    int position[kVoices];
    int left[kVoices];
    int right[kVoices];
    for (int v = 0; v < kVoices; ++v)
    {
        const VoiceSetup setup = Setup(v);
        position[v] = static_cast<int>(setup.start);
        left[v] = setup.gainLeft;
        right[v] = setup.gainRight;
    }
    std::int32_t accumulator[2 * kBlock];
    std::int16_t output[2 * kBlock];
    for (int done = 0; done < kSignalFrames; done += kBlock)
    {
        const int frames = std::min(static_cast<int>(kBlock), kSignalFrames - done);
        std::fill_n(accumulator, 2 * frames, 0);
        for (int v = 0; v < kVoices; ++v)
        {
            const int l = left[v];
            const int r = right[v];
            for (int k = 0; k < frames;)
            {
                const int run = std::min(frames - k, kSignalFrames - position[v]);
                const std::int16_t* s = source + 2 * static_cast<std::size_t>(position[v]);
                std::int32_t* a = accumulator + 2 * k;
                for (int i = 0; i < run; ++i)
                {
                    a[2 * i] += s[2 * i] * l;
                    a[2 * i + 1] += s[2 * i + 1] * r;
                }
                k += run;
                position[v] += run;
                if (position[v] == kSignalFrames)
                    position[v] = 0;
            }
        }
        for (int i = 0; i < 2 * frames; ++i)
            output[i] = static_cast<std::int16_t>(std::clamp(accumulator[i] >> 8, -32768, 32767));
        consume(std::span<const std::int16_t>(output, 2 * static_cast<std::size_t>(frames)));
    }
}

// Nearest attenuation for a gain in 1/256: 2000 log10(g / 256) hundredths of a decibel.
int Attenuation(std::int32_t gain)
{
    if (gain <= 0)
        return -10000;
    return static_cast<int>(std::lround(2000.0 * std::log10(gain / 256.0)));
}

template <class Consume>
void MixerMix(const std::shared_ptr<Platform::SampleMemory>& memory, Consume&& consume)
{
    Platform::Mixer mixer(kRate);
    std::vector<Platform::Voice> voices;
    voices.reserve(kVoices);
    for (int v = 0; v < kVoices; ++v)
    {
        const VoiceSetup setup = Setup(v);
        const int left = Attenuation(setup.gainLeft);
        const int right = Attenuation(setup.gainRight);
        voices.emplace_back(memory, Platform::PcmFormat{2, 16, kRate});
        Platform::Voice& voice = voices.back();
        voice.SetVolume(std::max(left, right));
        // The quieter side loses the difference: pan = right - left.
        voice.SetPan(std::clamp(right - left, -10000, 10000));
        voice.SetFramePosition(setup.start);
        voice.Play(true);
        mixer.Add(&voice);
    }
    std::int16_t output[2 * kBlock];
    for (std::uint32_t done = 0; done < kFrames; done += kBlock)
    {
        const std::span<std::int16_t> block(output, 2 * std::size_t{std::min(kBlock, kFrames - done)});
        mixer.Render(block);
        consume(std::span<const std::int16_t>(block));
    }
}

// Pins the run and checks the generated signal; null (and the run skipped) when it is wrong.
const Signal* Prepare(benchmark::State& state)
{
    BenchSupport::PinToOneCore();
    const Signal& signal = BenchSupport::TestSignal();
    if (signal.valid)
        return &signal;
    state.SkipWithError("generated test signal does not match its CRC-32");
    return nullptr;
}

void Finish(benchmark::State& state, std::uint32_t crc, std::uint32_t expected)
{
    if (crc != expected)
        state.SkipWithError("the output does not match its CRC-32");
    char label[32];
    std::snprintf(label, sizeof label, "output CRC-32 %08x", static_cast<unsigned>(crc));
    state.SetLabel(label);
    BenchSupport::ReportRealTime(state, BenchSupport::kSignalSeconds);
}

void Mixer_32Voice_PlainLoop(benchmark::State& state)
{
    const Signal* signal = Prepare(state);
    if (signal == nullptr)
        return;
    for (auto _ : state)
        PlainMix(signal->samples.data(), Drop);
    BlockCrc output;
    PlainMix(signal->samples.data(), output);
    Finish(state, output.crc, kPlainCrc);
}

void Mixer_32Voice_SoftwareMixer(benchmark::State& state)
{
    const Signal* signal = Prepare(state);
    if (signal == nullptr)
        return;
    auto memory = std::make_shared<Platform::SampleMemory>(signal->samples.size() * 2);
    std::memcpy(memory->data(), signal->samples.data(), memory->size());
    for (auto _ : state)
        MixerMix(memory, Drop);
    BlockCrc output;
    MixerMix(memory, output);
    Finish(state, output.crc, kMixerCrc);
}

} // namespace

BENCHMARK(Mixer_32Voice_PlainLoop)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Mixer_32Voice_SoftwareMixer)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
