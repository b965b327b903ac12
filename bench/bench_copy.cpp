// The copy ceiling beside the render figures, on one pinned core: copying one
// 1024 x 768 x 4-byte buffer to another, filling one, and blending one RGBA8
// buffer over another with a plain per-pixel loop on all four channels.
#include "Pinning.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

constexpr std::size_t Pixels = std::size_t(1024) * 768;

std::vector<std::uint8_t> Pattern(std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(Pixels * 4);
    std::uint32_t x = seed;
    for (std::uint8_t& b : bytes)
    {
        x = x * 1664525u + 1013904223u;
        b = std::uint8_t(x >> 24);
    }
    return bytes;
}

void Report(benchmark::State& state)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Pixels * 4));
    state.counters["pixels_per_second"] = benchmark::Counter(double(Pixels), benchmark::Counter::kIsIterationInvariantRate);
}

void Copy(benchmark::State& state)
{
    const Pinning pinning(true);
    const std::vector<std::uint8_t> source = Pattern(1);
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    Report(state);
}

void Fill(benchmark::State& state)
{
    const Pinning pinning(true);
    std::vector<std::uint32_t> target(Pixels);
    for (auto _ : state)
    {
        std::fill(target.begin(), target.end(), 0xFF203040u);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    Report(state);
}

/// d = (s * a + d * (255 - a) + 127) / 255 on all four channels, a the source alpha.
void Blend(benchmark::State& state)
{
    const Pinning pinning(true);
    const std::vector<std::uint8_t> source = Pattern(2);
    std::vector<std::uint8_t> target = Pattern(3);
    for (auto _ : state)
    {
        for (std::size_t p = 0; p < source.size(); p += 4)
        {
            const unsigned a = source[p + 3];
            for (std::size_t c = 0; c < 4; ++c)
                target[p + c] = std::uint8_t((source[p + c] * a + target[p + c] * (255 - a) + 127) / 255);
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    Report(state);
}

} // namespace

BENCHMARK(Copy)->Name("copy_ceiling/copy")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Fill)->Name("copy_ceiling/fill")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Blend)->Name("copy_ceiling/blend")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
