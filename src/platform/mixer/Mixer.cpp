/// @file
/// Summing, master gain and clipping.
#include "platform/mixer/Mixer.h"

#include "platform/mixer/Gain.h"

#include <algorithm>

namespace Platform
{

void Mixer::SetMasterVolume(int hundredths)
{
    // The volume is stored clamped and its gain worked out here, so Render needs no table lookup.
    masterVolume = std::clamp(hundredths, kSilentAttenuation, 0);
    masterGain = GainFromAttenuation(masterVolume);
}

void Mixer::Add(Voice* voice)
{
    // A voice listed twice would be mixed twice per Render. Only the pointer is kept, so the voice
    // must outlive its entry here.
    if (std::find(voices.begin(), voices.end(), voice) == voices.end())
        voices.push_back(voice);
}

void Mixer::Remove(Voice* voice)
{
    std::erase(voices, voice);
}

void Mixer::Render(std::span<std::int16_t> output)
{
    // Two samples make one frame.
    const auto frames = static_cast<std::uint32_t>(output.size() / 2);
    accumulator.assign(output.size(), 0);
    for (Voice* voice : voices)
    {
        if (!voice->IsTapping())
        {
            voice->MixInto(accumulator.data(), frames, outputRate);
            continue;
        }
        // A tapped voice is mixed alone first, so the tap receives it without the other voices and
        // before master gain; it then joins the sum.
        tapScratch.assign(output.size(), 0);
        voice->MixInto(tapScratch.data(), frames, outputRate);
        voice->Tap().insert(voice->Tap().end(), tapScratch.begin(), tapScratch.end());
        for (std::size_t i = 0; i < output.size(); ++i)
            accumulator[i] += tapScratch[i];
    }
    if (masterGain == kUnityGain)
    {
        // Unity scales by nothing: a plain clip, which the compiler vectorises.
        for (std::size_t i = 0; i < output.size(); ++i)
            output[i] = static_cast<std::int16_t>(std::clamp(accumulator[i], -32768, 32767));
        return;
    }
    for (std::size_t i = 0; i < output.size(); ++i)
    {
        // The product needs 64 bits: a sum of 100000 at gain 32768 is 3276800000, which shifts
        // down to 50000 and clips to 32767. Clipping after the gain lets loud sums come back into
        // range.
        const std::int64_t scaled = (std::int64_t{accumulator[i]} * masterGain) >> 16;
        output[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(scaled, -32768, 32767));
    }
}

} // namespace Platform
