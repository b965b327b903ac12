/// @file
/// The audio workloads' 60-second test signal: 44,100 Hz, 16-bit stereo,
/// generated as the workload defines it and checked against its CRC-32.
#pragma once

#include "Crc32.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sched.h>
#include <vector>

namespace BenchSupport
{

constexpr std::uint32_t kSignalRate = 44100;
constexpr std::uint32_t kSignalFrames = 2'646'000;
constexpr double kSignalSeconds = 60.0;
constexpr std::uint32_t kSignalCrc = 0x19b07aec;

struct Signal
{
    std::vector<std::int16_t> samples;
    bool valid = false;
};

inline std::int16_t ToSample(double value)
{
    const double scaled = std::nearbyint(32767.0 * value);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

// The workload's test signal, evaluated as written (double arithmetic, C sin).
inline const Signal& TestSignal()
{
    static const Signal signal = []
    {
        Signal made;
        made.samples.resize(std::size_t{kSignalFrames} * 2);
        std::uint32_t state = 99;
        const auto below = [&state](std::uint32_t n)
        {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % n;
        };
        const double twoPi = 6.283185307179586;
        for (std::uint32_t n = 0; n < kSignalFrames; ++n)
        {
            const double t = n / 44100.0;
            const double nl = (static_cast<double>(below(65536)) - 32768.0) / 32768.0;
            const double nr = (static_cast<double>(below(65536)) - 32768.0) / 32768.0;
            const double l = 0.20 * (0.6 + 0.4 * std::sin(twoPi * 0.5 * t)) * std::sin(twoPi * 220.0 * t) +
                             0.15 * std::sin(twoPi * 277.18 * t) +
                             0.10 * std::sin(twoPi * (100.0 * t + (95.0 / 6.0) * t * t)) + 0.05 * nl;
            const double r = 0.20 * (0.6 + 0.4 * std::sin(twoPi * 0.25 * t)) * std::sin(twoPi * 330.0 * t) +
                             0.15 * std::sin(twoPi * 440.0 * t) +
                             0.10 * std::sin(twoPi * (2000.0 * t - (95.0 / 6.0) * t * t)) + 0.05 * nr;
            made.samples[2 * n] = ToSample(l);
            made.samples[2 * n + 1] = ToSample(r);
        }
        made.valid = Crc32(made.samples.data(), made.samples.size() * 2) == kSignalCrc;
        return made;
    }();
    return signal;
}

/// Keeps the run on the core it started on: the workloads are timed on one core.
inline void PinToOneCore()
{
    static const bool pinned = []
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(static_cast<unsigned>(std::max(sched_getcpu(), 0)), &set);
        return sched_setaffinity(0, sizeof set, &set) == 0;
    }();
    (void)pinned;
}

/// "x_realtime": seconds of audio handled per second of run time (wall clock with UseRealTime, as the peers
/// time).
inline void ReportRealTime(benchmark::State& state, double audioSeconds)
{
    state.counters["x_realtime"] = benchmark::Counter(audioSeconds * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

} // namespace BenchSupport
