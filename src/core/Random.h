/// @file
/// The engine's random generator: one global linear congruential sequence
/// (seed = seed x 1664525 + 1013904223, value = bits 16..30 of the new seed).
/// The seed is 1 at program start; the Engine sets it to GetTickCount() + 1.
/// Every call below advances the sequence exactly once.
#pragma once

#include <cstdint>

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

} // namespace Nerovane
