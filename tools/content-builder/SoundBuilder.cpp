/// @file
/// Sounds synthesised from notes: each note a simple wave shaped by an
/// attack-decay-sustain-release envelope and placed in the stereo field,
/// written as WAV (8 or 16 bits) or Ogg Vorbis.
#include "Builders.h"

#include "OggEncoder.h"
#include "core/StringUtils.h"
#include "formats/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

namespace Content
{

namespace
{

/// PCM beyond this many bytes is streamed by the engine's sound buffers.
constexpr std::size_t kStreamingThreshold = 0x90000;
/// Seconds; keeps a mistyped note from asking for gigabytes.
constexpr double kLongestSound = 600.0;

enum class Wave
{
    Sine,
    Square,
    Triangle,
    Saw,
    Noise,
};

struct Voice
{
    Wave wave = Wave::Sine;
    double volume = 0.5;
    double pan = 0.0;
    double attack = 0.01;
    double decay = 0.05;
    double sustain = 0.7;
    double release = 0.05;
};

struct Note
{
    double start = 0.0;
    double length = 0.0;
    double frequency = 0.0;
    Voice voice;
};

Wave WaveNamed(const std::string& name)
{
    static const std::map<std::string, Wave> waves{{"sine", Wave::Sine},
                                                   {"square", Wave::Square},
                                                   {"triangle", Wave::Triangle},
                                                   {"saw", Wave::Saw},
                                                   {"noise", Wave::Noise}};
    const auto found = waves.find(name);
    if (found == waves.end())
        throw RecipeError("wave \"" + name + "\" is not sine, square, triangle, saw or noise");
    return found->second;
}

Voice ReadVoice(const Recipe& recipe, const Voice& outer)
{
    Voice voice = outer;
    if (recipe.Has("wave"))
        voice.wave = WaveNamed(recipe.Text("wave"));
    voice.volume = recipe.Number("volume", voice.volume);
    voice.pan = std::clamp(recipe.Number("pan", voice.pan), -1.0, 1.0);
    voice.attack = std::max(0.0, recipe.Number("attack", voice.attack));
    voice.decay = std::max(0.0, recipe.Number("decay", voice.decay));
    voice.sustain = std::clamp(recipe.Number("sustain", voice.sustain), 0.0, 1.0);
    voice.release = std::max(0.0, recipe.Number("release", voice.release));
    return voice;
}

/// "A4" is 440 Hz; names C, D, E, F, G, A, B with an optional "#" and an octave from 0 to 9.
double Frequency(const std::string& pitch)
{
    static const std::map<char, int> steps{{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                           {'G', -2}, {'A', 0},  {'B', 2}};
    const auto step = pitch.empty() ? steps.end() : steps.find(pitch[0]);
    const bool sharp = pitch.size() == 3 && pitch[1] == '#';
    const char octave = pitch.empty() ? '\0' : pitch.back();
    if (step == steps.end() || pitch.size() != (sharp ? 3u : 2u) || octave < '0' || octave > '9')
        throw RecipeError("pitch \"" + pitch + "\" is not a note name such as A4 or C#5");
    const int semitones = step->second + (sharp ? 1 : 0) + 12 * (octave - '4');
    return 440.0 * std::pow(2.0, semitones / 12.0);
}

/// A voice's "notes": "pitch:beats" words, "R" for a rest, played `repeat` times from `at` seconds.
void ReadVoiceNotes(const Recipe& recipe, const Voice& voice, double beat, std::vector<Note>& notes)
{
    const int repeat = recipe.Integer("repeat", 1, 1, 1000);
    double time = recipe.Number("at", 0.0);
    for (int pass = 0; pass < repeat; ++pass)
    {
        std::istringstream words(recipe.Text("notes"));
        for (std::string word; words >> word;)
        {
            const std::size_t colon = word.find(':');
            double beats = 0.0;
            if (colon == std::string::npos || !ParseNumber(word.substr(colon + 1), beats) || beats <= 0.0)
                throw RecipeError("note \"" + word + "\" is not pitch:beats");
            const std::string pitch = word.substr(0, colon);
            if (pitch != "R")
                notes.push_back({time, beats * beat * 0.9, Frequency(pitch), voice});
            time += beats * beat;
        }
    }
}

double Envelope(const Voice& voice, double t, double length)
{
    const auto held = [&](double at)
    {
        if (at < voice.attack)
            return at / voice.attack;
        if (at < voice.attack + voice.decay)
            return 1.0 - (1.0 - voice.sustain) * (at - voice.attack) / voice.decay;
        return voice.sustain;
    };
    if (t < length)
        return held(t);
    if (voice.release <= 0.0 || t >= length + voice.release)
        return 0.0;
    return held(length) * (1.0 - (t - length) / voice.release);
}

double WaveAt(Wave wave, double phase, std::uint32_t& seed)
{
    switch (wave)
    {
    case Wave::Sine:
        return std::sin(2.0 * std::numbers::pi * phase);
    case Wave::Square:
        return phase < 0.5 ? 1.0 : -1.0;
    case Wave::Triangle:
        return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Wave::Saw:
        return 2.0 * phase - 1.0;
    case Wave::Noise:
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    }
    return 0.0;
}

/// Interleaved samples of every note, an even number of frames so no chunk is odd-sized.
std::vector<float> Render(const std::vector<Note>& notes, std::uint32_t channels, std::uint32_t rate,
                          double tail)
{
    double end = 0.0;
    for (const Note& note : notes)
    {
        if (note.start < 0.0 || note.length <= 0.0 || note.frequency <= 0.0)
            throw RecipeError(
                "a note needs a start of at least 0, a positive length and a positive frequency");
        end = std::max(end, note.start + note.length + note.voice.release);
    }
    if (tail < 0.0 || end + tail > kLongestSound)
        throw RecipeError("a sound lasts at most " + std::to_string(static_cast<int>(kLongestSound)) +
                          " seconds, with a tail of at least 0");
    auto frames = static_cast<std::size_t>(std::ceil((end + tail) * rate));
    frames += frames % 2;
    std::vector<double> mix(frames * channels, 0.0);
    std::uint32_t seed = 12345;
    for (const Note& note : notes)
    {
        const auto first = static_cast<std::size_t>(note.start * rate);
        const auto last = std::min(
            frames, static_cast<std::size_t>((note.start + note.length + note.voice.release) * rate) + 1);
        const double left = note.voice.volume * std::min(1.0, 1.0 - note.voice.pan);
        const double right = note.voice.volume * std::min(1.0, 1.0 + note.voice.pan);
        for (std::size_t i = first; i < last; ++i)
        {
            const double t = static_cast<double>(i - first) / rate;
            const double phase = std::fmod(note.frequency * t, 1.0);
            const double value = WaveAt(note.voice.wave, phase, seed) * Envelope(note.voice, t, note.length);
            if (channels == 1)
                mix[i] += value * note.voice.volume;
            else
            {
                mix[2 * i] += value * left;
                mix[2 * i + 1] += value * right;
            }
        }
    }
    std::vector<float> samples(mix.size());
    std::transform(mix.begin(), mix.end(), samples.begin(),
                   [](double v) { return static_cast<float>(std::clamp(v, -1.0, 1.0)); });
    return samples;
}

Bytes Pcm(const std::vector<float>& samples, std::uint32_t bits)
{
    Bytes data;
    for (const float sample : samples)
    {
        if (bits == 8)
        {
            data.push_back(static_cast<std::uint8_t>(128 + std::lround(sample * 127.0f)));
            continue;
        }
        const auto value =
            static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(sample * 32767.0f)));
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

void BuildSound(const Recipe& recipe, ContentBuild& build)
{
    const std::string path = recipe.Text("out");
    const auto rate = static_cast<std::uint32_t>(recipe.Integer("rate", 22050, 8000, 48000));
    const auto channels = static_cast<std::uint32_t>(recipe.Integer("channels", 1, 1, 2));
    const double beat = 60.0 / recipe.Number("tempo", 120.0);
    const Voice outer = ReadVoice(recipe, Voice{});
    std::vector<Note> notes;
    for (const Recipe& child : recipe.Children())
    {
        const Voice voice = ReadVoice(child, outer);
        if (child.Kind() == "note")
        {
            const double frequency =
                child.Has("pitch") ? Frequency(child.Text("pitch")) : child.Number("frequency");
            notes.push_back({child.Number("at", 0.0), child.Number("length"), frequency, voice});
        }
        else if (child.Kind() == "voice")
            ReadVoiceNotes(child, voice, beat, notes);
        else
            throw RecipeError("unknown sound part <" + child.Kind() + ">");
    }
    if (notes.empty())
        throw RecipeError("a sound needs at least one note");
    const std::vector<float> samples = Render(notes, channels, rate, recipe.Number("tail", 0.0));

    const std::string extension = Nerovane::ToLower(path.substr(path.rfind('.') + 1));
    const std::uint32_t bits =
        extension == "ogg" ? 16u : static_cast<std::uint32_t>(recipe.Integer("bits", 16, 8, 16));
    if (bits != 8 && bits != 16)
        throw RecipeError("a sound has 8 or 16 bits");
    const std::size_t pcmBytes = samples.size() * bits / 8;
    if (recipe.Flag("stream", false) && pcmBytes <= kStreamingThreshold)
        throw RecipeError("a streamed sound needs more than " + std::to_string(kStreamingThreshold) +
                          " bytes of samples; this one has " + std::to_string(pcmBytes));
    if (extension == "wav")
    {
        Formats::WavRecord wav;
        wav.channels = channels;
        wav.sampleRate = rate;
        wav.bitsPerSample = bits;
        wav.data = Pcm(samples, bits);
        build.Emit(recipe, path, Formats::WriteWav(wav));
        return;
    }
    if (extension == "ogg")
    {
        const float quality = static_cast<float>(recipe.Number("quality", 0.2));
        const int serial = recipe.Integer("serial", SerialFor(path), 0, 0x7FFFFFFF);
        build.Emit(recipe, path, EncodeOgg(samples, channels, rate, quality, serial));
        return;
    }
    throw RecipeError("\"" + path + "\" is not a wav or ogg file");
}

} // namespace Content
