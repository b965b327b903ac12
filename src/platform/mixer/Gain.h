/// @file
/// The mixer's volume law: attenuations in hundredths of a decibel (0 down to
/// -10000, silence) become 16.16 fixed-point gains through one table, so every
/// build and every run scales samples by the same integers.
#pragma once

#include <cstdint>

namespace Platform
{

constexpr int kSilentAttenuation = -10000;
constexpr std::int32_t kUnityGain = 1 << 16;

/// 10^(hundredths / 2000) in 16.16, rounded; clamped to 0 .. -10000, where -10000 is silence.
std::int32_t GainFromAttenuation(int hundredths);

} // namespace Platform
