/// @file
/// The engine's random generator: one global linear congruential sequence
/// (seed = seed x 1664525 + 1013904223, value = bits 16..30 of the new seed).
/// The seed is 1 at program start; the Engine sets it to GetTickCount() + 1.
/// Every call below advances the sequence exactly once.
#pragma once

#include <cstdint>
#include <string_view>

namespace Nerovane
{

void SetRandomSeed(std::uint32_t seed);
std::uint32_t GetRandomSeed();

/// One step of the sequence; its 15-bit value, 0 to 32767. For code that
/// performs the engine's random step inline.
std::uint32_t RandomStep();

/// value modulo n; 0 for n = 0.
std::uint32_t Random(std::uint32_t n);
/// value / 32767: 0.0 and 1.0 both possible.
float RandomFloat();
/// a + (b - a) x RandomFloat.
float RandomFloatRange(float a, float b);
/// low + value modulo (high - low + 1), both ends possible; low when high < low.
std::uint32_t RandomInt(std::uint32_t low, std::uint32_t high);
/// center + spread x (2 x RandomFloat - 1).
float RandomSpread(float center, float spread);

/// A seed of its own for a named user of a sequence of its own (FNV-1a of the name): users of the same name
/// draw alike, users of different names differently.
std::uint32_t RandomSeedFor(std::string_view name);

/// While alive, every draw above comes from `stream` (with the same step) instead of the shared sequence,
/// which goes on afterwards from where it was; `stream` keeps where its draws got to. A null stream leaves
/// the shared sequence in use. A visual effect drawing from a sequence of its own looks the same whatever
/// else drew before it.
class RandomStreamScope
{
public:
    explicit RandomStreamScope(std::uint32_t* stream);
    ~RandomStreamScope();
    RandomStreamScope(const RandomStreamScope&) = delete;
    RandomStreamScope& operator=(const RandomStreamScope&) = delete;

private:
    std::uint32_t* stream;
    std::uint32_t shared;
};

} // namespace Nerovane
