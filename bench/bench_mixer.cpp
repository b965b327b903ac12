/// @file
/// The "32-voice mix" audio workload: 32 voices over the 60-second test
/// signal (44100 Hz, 16-bit stereo), mixed to 60 s of output in blocks of
/// 1,024 frames, reported as times real time on one core.
///
/// Mixer_32Voice_PlainLoop: the workload's own integer loop (gains in 1/256,
///   32-bit accumulators), checked against the workload's output CRC-32.
/// Mixer_32Voice_SoftwareMixer: the stand-in's mixer (Platform::Mixer) with
///   the same voices sharing one sample memory, looping from the same start
///   frames; each voice's gains become the nearest attenuation and pan in
///   hundredths of a decibel, so its output differs from the plain loop's
///   by the gain law (its own CRC-32 is reported for reproducibility).
#include "AudioSignal.h"
#include "Crc32.h"

#include "platform/mixer/Mixer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr std::uint32_t kRate = BenchSupport::kSignalRate;
constexpr std::uint32_t kFrames = BenchSupport::kSignalFrames;
constexpr std::uint32_t kBlock = 1024;
constexpr int kVoices = 32;
constexpr double kSeconds = BenchSupport::kSignalSeconds;
constexpr std::uint32_t kMixCrc = 0x25abfa81;

using BenchSupport::Signal;
using BenchSupport::TestSignal;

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

using BenchSupport::PinToOneCore;

void ReportRealTime(benchmark::State& state)
{
    BenchSupport::ReportRealTime(state, kSeconds);
}

void PlainMix(const std::int16_t* source, std::vector<std::int16_t>& output)
{
    std::vector<std::int32_t> accumulator(std::size_t{kBlock} * 2);
    for (std::uint32_t done = 0; done < kFrames; done += kBlock)
    {
        const std::uint32_t frames = std::min(kBlock, kFrames - done);
        std::fill(accumulator.begin(), accumulator.end(), 0);
        for (int v = 0; v < kVoices; ++v)
        {
            const VoiceSetup setup = Setup(v);
            std::uint32_t frame = (setup.start + done) % kFrames;
            for (std::uint32_t i = 0; i < frames; ++i)
            {
                accumulator[2 * i] += source[2 * frame] * setup.gainLeft;
                accumulator[2 * i + 1] += source[2 * frame + 1] * setup.gainRight;
                if (++frame == kFrames)
                    frame = 0;
            }
        }
        for (std::uint32_t i = 0; i < 2 * frames; ++i)
            output[2 * std::size_t{done} + i] =
                static_cast<std::int16_t>(std::clamp(accumulator[i] >> 8, -32768, 32767));
    }
}

// Nearest attenuation for a gain in 1/256: 2000 log10(g / 256) hundredths of a decibel.
int Attenuation(std::int32_t gain)
{
    if (gain <= 0)
        return -10000;
    return static_cast<int>(std::lround(2000.0 * std::log10(gain / 256.0)));
}

void MixerMix(const std::shared_ptr<Platform::SampleMemory>& memory, std::vector<std::int16_t>& output)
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
    for (std::uint32_t done = 0; done < kFrames; done += kBlock)
    {
        const std::uint32_t frames = std::min(kBlock, kFrames - done);
        mixer.Render(std::span<std::int16_t>(output.data() + 2 * std::size_t{done}, 2 * std::size_t{frames}));
    }
}

// Pins the run and checks the generated signal; null (and the run skipped) when it is wrong.
const Signal* Prepare(benchmark::State& state)
{
    PinToOneCore();
    const Signal& signal = TestSignal();
    if (signal.valid)
        return &signal;
    state.SkipWithError("generated test signal does not match its CRC-32");
    return nullptr;
}

void Mixer_32Voice_PlainLoop(benchmark::State& state)
{
    const Signal* signal = Prepare(state);
    if (signal == nullptr)
        return;
    std::vector<std::int16_t> output(std::size_t{kFrames} * 2);
    for (auto _ : state)
    {
        PlainMix(signal->samples.data(), output);
        benchmark::DoNotOptimize(output.data());
    }
    if (BenchSupport::Crc32(output.data(), output.size() * 2) != kMixCrc)
        state.SkipWithError("plain mix does not match the workload's CRC-32");
    ReportRealTime(state);
}

void Mixer_32Voice_SoftwareMixer(benchmark::State& state)
{
    const Signal* signal = Prepare(state);
    if (signal == nullptr)
        return;
    auto memory = std::make_shared<Platform::SampleMemory>(signal->samples.size() * 2);
    std::memcpy(memory->data(), signal->samples.data(), memory->size());
    std::vector<std::int16_t> output(std::size_t{kFrames} * 2);
    for (auto _ : state)
    {
        MixerMix(memory, output);
        benchmark::DoNotOptimize(output.data());
    }
    char label[32];
    std::snprintf(label, sizeof label, "output CRC-32 %08x",
                  static_cast<unsigned>(BenchSupport::Crc32(output.data(), output.size() * 2)));
    state.SetLabel(label);
    ReportRealTime(state);
}

} // namespace

BENCHMARK(Mixer_32Voice_PlainLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Mixer_32Voice_SoftwareMixer)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
