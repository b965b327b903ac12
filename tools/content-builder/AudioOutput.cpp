/// @file
/// Levels, loops and files of built sounds.
#include "AudioOutput.h"

#include "OggEncoder.h"
#include "core/StringUtils.h"
#include "formats/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Content
{

namespace
{

double Decibels(double amplitude)
{
    return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

double Rms(const std::vector<float>& samples, std::size_t first, std::size_t last)
{
    double sum = 0.0;
    for (std::size_t i = first; i < last; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

Bytes Pcm(const std::vector<float>& samples, std::uint32_t bits)
{
    Bytes data;
    data.reserve(samples.size() * bits / 8);
    for (const float sample : samples)
    {
        const float clamped = std::clamp(sample, -1.0f, 1.0f);
        if (bits == 8)
        {
            data.push_back(static_cast<std::uint8_t>(128 + std::lround(clamped * 127.0f)));
            continue;
        }
        const auto value =
            static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767.0f)));
        data.push_back(static_cast<std::uint8_t>(value));
        data.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return data;
}

/// A fixed serial number per file, from its name.
int SerialFor(const std::string& path)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : path)
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return static_cast<int>(hash & 0x7FFFFFFF);
}

} // namespace

double PeakLevel(const AudioClip& clip)
{
    float peak = 0.0f;
    for (const float sample : clip.samples)
        peak = std::max(peak, std::fabs(sample));
    return Decibels(peak);
}

double Loudness(const AudioClip& clip, bool whole)
{
    if (whole)
        return Decibels(Rms(clip.samples, 0, clip.samples.size()));
    const std::size_t window = std::max<std::size_t>(1, clip.rate / 10) * clip.channels;
    const std::size_t hop = std::max<std::size_t>(clip.channels, window / 4 / clip.channels * clip.channels);
    double loudest = Rms(clip.samples, 0, std::min(window, clip.samples.size()));
    for (std::size_t first = hop; first + window <= clip.samples.size(); first += hop)
        loudest = std::max(loudest, Rms(clip.samples, first, first + window));
    return Decibels(loudest);
}

void Normalise(AudioClip& clip, double target, bool whole)
{
    const double loudness = Loudness(clip, whole);
    const double peak = PeakLevel(clip);
    if (!std::isfinite(loudness))
        throw RecipeError("the sound is silent");
    const double gain = std::min(target - loudness, kPeakCeiling - peak);
    if (gain < target - loudness - 0.5)
        throw RecipeError("its peaks allow a loudness of at most " + std::to_string(loudness + gain) +
                          " dBFS, not the " + std::to_string(target) + " asked for");
    const auto factor = static_cast<float>(std::pow(10.0, gain / 20.0));
    for (float& sample : clip.samples)
        sample *= factor;
}

void CrossfadeLoop(AudioClip& clip, std::size_t frames, std::size_t fade)
{
    // A sound that has died away before its end fades in its silence.
    clip.samples.resize(std::max(clip.Frames(), frames + fade) * clip.channels, 0.0f);
    for (std::size_t frame = 0; frame < fade; ++frame)
    {
        const float in = static_cast<float>(frame) / static_cast<float>(fade);
        for (std::uint32_t c = 0; c < clip.channels; ++c)
        {
            float& start = clip.samples[frame * clip.channels + c];
            start = start * in + clip.samples[(frames + frame) * clip.channels + c] * (1.0f - in);
        }
    }
    clip.samples.resize(frames * clip.channels);
}

void CutTo(AudioClip& clip, std::size_t frames)
{
    const std::size_t had = clip.Frames();
    clip.samples.resize(frames * clip.channels, 0.0f);
    if (had <= frames)
        return;
    const std::size_t fade = std::min<std::size_t>(frames, clip.rate / 50);
    for (std::size_t frame = 0; frame < fade; ++frame)
        for (std::uint32_t c = 0; c < clip.channels; ++c)
            clip.samples[(frames - 1 - frame) * clip.channels + c] *=
                static_cast<float>(frame) / static_cast<float>(fade);
}

void EmitAudio(const Recipe& recipe, ContentBuild& build, const std::string& path, const AudioClip& clip,
               std::uint32_t bits, float quality)
{
    const std::string extension = Nerovane::ToLower(path.substr(path.rfind('.') + 1));
    if (extension == "wav")
    {
        Formats::WavRecord wav;
        wav.channels = clip.channels;
        wav.sampleRate = clip.rate;
        wav.bitsPerSample = bits;
        wav.data = Pcm(clip.samples, bits);
        build.Emit(recipe, path, Formats::WriteWav(wav));
        return;
    }
    if (extension == "ogg")
    {
        const auto chosen = static_cast<float>(recipe.Number("quality", quality));
        const int serial = recipe.Integer("serial", SerialFor(path), 0, 0x7FFFFFFF);
        build.Emit(recipe, path, EncodeOgg(clip.samples, clip.channels, clip.rate, chosen, serial));
        return;
    }
    throw RecipeError("\"" + path + "\" is not a wav or ogg file");
}

} // namespace Content
