/// @file
/// The software mixer: voices, in the order they were added, summed in 32-bit
/// integers, scaled by the master gain and clipped to 16-bit stereo at the
/// output rate. It knows nothing of Windows; the DirectSound stand-in drives it.
#pragma once

#include "platform/mixer/Voice.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Platform
{

class Mixer
{
public:
    explicit Mixer(std::uint32_t outputRate = 22050) : outputRate(outputRate) {}

    void SetOutputRate(std::uint32_t hertz) { outputRate = hertz; }
    std::uint32_t OutputRate() const { return outputRate; }
    /// Attenuation of the whole mix in hundredths of a decibel, -10000 .. 0.
    void SetMasterVolume(int hundredths);
    int MasterVolume() const { return masterVolume; }

    /// The mixer does not own its voices; a voice is removed before it dies.
    void Add(Voice* voice);
    void Remove(Voice* voice);

    /// Fills `output` (interleaved left, right; its size is twice the frame count).
    void Render(std::span<std::int16_t> output);

private:
    std::uint32_t outputRate;
    int masterVolume = 0;
    std::int32_t masterGain = 1 << 16;
    std::vector<Voice*> voices;
    std::vector<std::int32_t> accumulator;
    std::vector<std::int32_t> tapScratch;
};

} // namespace Platform
