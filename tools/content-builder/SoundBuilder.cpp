/// @file
/// Sounds synthesised from notes: each note a simple wave (or noise) that
/// may glide in pitch, pass a filter whose cutoff may glide too, tremble in
/// volume and repeat, shaped by an attack-decay-sustain-release envelope and
/// placed in the stereo field; written as WAV (8 or 16 bits) or Ogg Vorbis.
/// A sound may be cut to an exact length (a machine's: its animation time in
/// the room's table), made a seamless loop, and brought to a loudness.
#include "Builders.h"

#include "AudioOutput.h"
#include "core/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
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

enum class Filter
{
    None,
    LowPass,
    HighPass,
    BandPass,
};

// ReadVoice fills this by layering a recipe's settings over an outer voice. Attack, decay and
// release are seconds, sustain is a level from 0 to 1, and pan runs from -1 (left) to 1 (right).
struct Voice
{
    Wave wave = Wave::Sine;
    double volume = 0.5;
    double pan = 0.0;
    double attack = 0.01;
    double decay = 0.05;
    double sustain = 0.7;
    double release = 0.05;
    Filter filter = Filter::None;
    /// Hz at the note's start and end (the cutoff glides between them).
    double cutoff = 1000.0;
    double cutoffTo = 1000.0;
    // NoteFilter divides by this, so it must stay above 0; a higher value means less damping.
    double resonance = 0.7;
    /// Volume trembling: rate in Hz (0 for none) and depth 0..1.
    double tremolo = 0.0;
    double tremoloDepth = 0.5;
};

// Times are in seconds from the start of the sound and frequencies in Hz. The voice is a copy, so
// a repeated note can fade without touching the voice it came from.
struct Note
{
    double start = 0.0;
    double length = 0.0;
    double frequency = 0.0;
    /// The frequency at the note's end; the pitch glides there evenly in octaves.
    double frequencyTo = 0.0;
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

Filter FilterNamed(const std::string& name)
{
    static const std::map<std::string, Filter> filters{{"none", Filter::None},
                                                       {"lowpass", Filter::LowPass},
                                                       {"highpass", Filter::HighPass},
                                                       {"bandpass", Filter::BandPass}};
    const auto found = filters.find(name);
    if (found == filters.end())
        throw RecipeError("filter \"" + name + "\" is not none, lowpass, highpass or bandpass");
    return found->second;
}

// Settings the recipe leaves out keep the outer value. BuildSound calls this once for the whole
// sound over the defaults, then for its children over that result, so a child overrides just what
// it names.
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
    if (recipe.Has("filter"))
        voice.filter = FilterNamed(recipe.Text("filter"));
    // A new cutoff resets both ends, so a glide inherited from the outer voice does not linger.
    // With an outer glide from 2000 to 500 Hz, a child giving cutoff 800 stays at 800 unless it
    // has its own "cutoff-to".
    if (recipe.Has("cutoff"))
        voice.cutoff = voice.cutoffTo = recipe.Number("cutoff");
    voice.cutoffTo = recipe.Number("cutoff-to", voice.cutoffTo);
    voice.resonance = recipe.Number("resonance", voice.resonance);
    voice.tremolo = recipe.Number("tremolo", voice.tremolo);
    voice.tremoloDepth = std::clamp(recipe.Number("tremolo-depth", voice.tremoloDepth), 0.0, 1.0);
    if (voice.resonance <= 0.0 || voice.tremolo < 0.0)
        throw RecipeError("a voice needs a positive resonance and a tremolo rate of at least 0");
    return voice;
}

/// "A4" is 440 Hz; names C, D, E, F, G, A, B with an optional "#" and an octave from 0 to 9.
double Frequency(const std::string& pitch)
{
    // Semitones from the A of the same octave. Octave numbers change at C, so C to G lie below
    // that A and B lies above it.
    static const std::map<char, int> steps{{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                           {'G', -2}, {'A', 0},  {'B', 2}};
    const auto step = pitch.empty() ? steps.end() : steps.find(pitch[0]);
    const bool sharp = pitch.size() == 3 && pitch[1] == '#';
    const char octave = pitch.empty() ? '\0' : pitch.back();
    // The length test refuses trailing characters, and "A#" fails because its last character is no
    // digit.
    if (step == steps.end() || pitch.size() != (sharp ? 3u : 2u) || octave < '0' || octave > '9')
        throw RecipeError("pitch \"" + pitch + "\" is not a note name such as A4 or C#5");
    // C5 is -9 + 12 = 3 semitones above A4, about 523.25 Hz; C#5 is 4, about 554.37 Hz.
    const int semitones = step->second + (sharp ? 1 : 0) + 12 * (octave - '4');
    return 440.0 * std::pow(2.0, semitones / 12.0);
}

/// A pitch name or a frequency in Hz.
double FrequencyOrPitch(const std::string& text)
{
    double hertz = 0.0;
    // The number is tried first; text that does not parse as one must be a valid note name, or
    // Frequency throws.
    return ParseNumber(text, hertz) ? hertz : Frequency(text);
}

/// A <note>, played `repeat` times `every` seconds apart, each repeat `step` semitones higher and `fade` times
/// as loud as the one before.
void ReadNote(const Recipe& recipe, const Voice& voice, std::vector<Note>& notes)
{
    const double frequency =
        recipe.Has("pitch") ? Frequency(recipe.Text("pitch")) : recipe.Number("frequency");
    // Without "to" both ends are equal and the pitch stays constant.
    const double frequencyTo = recipe.Has("to") ? FrequencyOrPitch(recipe.Text("to")) : frequency;
    const int repeat = recipe.Integer("repeat", 1, 1, 1000);
    const double every = recipe.Number("every", 0.0);
    // Semitones turned into a frequency ratio: a step of 12 doubles the frequency, and 0 leaves it
    // unchanged.
    const double step = std::pow(2.0, recipe.Number("step", 0.0) / 12.0);
    const double fade = recipe.Number("fade", 1.0);
    Note note{recipe.Number("at", 0.0), recipe.Number("length"), frequency, frequencyTo, voice};
    // The note is stored before it is changed, so the first pass plays as written. Volume 0.5 with
    // repeat 3, every 0.5 and fade 0.5 starts at 0, 0.5 and 1 s after "at", with volumes 0.5, 0.25
    // and 0.125.
    for (int pass = 0; pass < repeat; ++pass)
    {
        notes.push_back(note);
        note.start += every;
        note.frequency *= step;
        note.frequencyTo *= step;
        note.voice.volume *= fade;
    }
}

/// A voice's "notes": "pitch:beats" words, "R" for a rest, played `repeat` times from `at` seconds.
void ReadVoiceNotes(const Recipe& recipe, const Voice& voice, double beat, std::vector<Note>& notes)
{
    const int repeat = recipe.Integer("repeat", 1, 1, 1000);
    // Runs on across the passes, so a repeat starts where the last word ended; a closing rest
    // therefore delays the next pass.
    double time = recipe.Number("at", 0.0);
    for (int pass = 0; pass < repeat; ++pass)
    {
        std::istringstream words(recipe.Text("notes"));
        for (std::string word; words >> word;)
        {
            const std::size_t colon = word.find(':');
            double beats = 0.0;
            // Rests need a beat count too, as in "R:1". Zero or negative beats would stall or
            // reverse the time.
            if (colon == std::string::npos || !ParseNumber(word.substr(colon + 1), beats) || beats <= 0.0)
                throw RecipeError("note \"" + word + "\" is not pitch:beats");
            const std::string pitch = word.substr(0, colon);
            if (pitch != "R")
            {
                const double frequency = Frequency(pitch);
                // The note is held for nine tenths of its time, which leaves a gap before the
                // next. At tempo 120 a beat is 0.5 s, so "A4:2" takes 1 s and is held for 0.9 s;
                // the release follows within the gap or overlaps the next note.
                notes.push_back({time, beats * beat * 0.9, frequency, frequency, voice});
            }
            time += beats * beat;
        }
    }
}

// The volume factor at t seconds into a note held for `length` seconds. With attack 0.01, decay
// 0.05 and sustain 0.7, t = 0.035 is halfway through the decay and gives 0.85.
double Envelope(const Voice& voice, double t, double length)
{
    // A zero attack or decay makes its span empty, so its division by zero is not reached.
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
    // The release starts from the level reached when the note ends, not from the sustain level, so
    // a note ending inside its attack fades without a jump. Length 0.005 with attack 0.01 fades
    // from 0.5.
    return held(length) * (1.0 - (t - length) / voice.release);
}

// The phase is a fraction of one cycle, from 0 up to but not including 1. Noise ignores it and
// advances the caller's seed instead.
double WaveAt(Wave wave, double phase, std::uint32_t& seed)
{
    switch (wave)
    {
    case Wave::Sine:
        return std::sin(2.0 * std::numbers::pi * phase);
    case Wave::Square:
        return phase < 0.5 ? 1.0 : -1.0;
    case Wave::Triangle:
        // Rises from -1 at phase 0 to 1 at phase 0.5 and falls back, crossing 0 at 0.25 and 0.75.
        return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Wave::Saw:
        return 2.0 * phase - 1.0;
    case Wave::Noise:
        // Unsigned arithmetic wraps at 32 bits, which this generator relies on.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits, 0 to 16777215, are mapped to the range from -1 to just below 1.
        return static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    }
    return 0.0;
}

/// A state-variable filter (trapezoidal), stable while its cutoff moves sample by sample.
class NoteFilter
{
public:
    NoteFilter(Filter kind, double resonance) : kind(kind), damping(1.0 / resonance) {}

    // Must be called once per sample and in order, since both states carry over from the sample
    // before.
    double Step(double input, double cutoff, double rate)
    {
        if (kind == Filter::None)
            return input;
        // The tangent grows without bound as the cutoff nears half the rate; CheckNote keeps the
        // cutoff below that. A cutoff at a quarter of the rate gives g = 1.
        const double g = std::tan(std::numbers::pi * cutoff / rate);
        const double a1 = 1.0 / (1.0 + g * (g + damping));
        const double v3 = input - state2;
        // v1 is the band-pass output and v2 the low-pass one. Both must be computed from the old
        // states before the states are updated.
        const double v1 = a1 * state1 + g * a1 * v3;
        const double v2 = state2 + g * a1 * state1 + g * g * a1 * v3;
        state1 = 2.0 * v1 - state1;
        state2 = 2.0 * v2 - state2;
        switch (kind)
        {
        case Filter::LowPass:
            return v2;
        case Filter::HighPass:
            // What remains of the input once the damped band and the low part are taken away.
            return input - damping * v1 - v2;
        // Reached for BandPass alone, since None has returned above.
        default:
            return v1;
        }
    }

private:
    Filter kind;
    double damping;
    double state1 = 0.0;
    double state2 = 0.0;
};

/// `from` at the start of a span, `to` at its end, evenly in octaves.
double Glide(double from, double to, double progress)
{
    // From 440 to 880 Hz, progress 0.5 gives about 622 Hz, half an octave up. The clamp holds the
    // end value during a note's release, where progress exceeds 1. Both ends must be positive for
    // the ratio to work.
    return from == to ? from : from * std::pow(to / from, std::clamp(progress, 0.0, 1.0));
}

// Render runs this on the notes before mixing, because AddNote, Glide and NoteFilter rely on these
// ranges without checking them.
void CheckNote(const Note& note, double nyquist)
{
    if (note.start < 0.0 || note.length <= 0.0 || note.frequency <= 0.0 || note.frequencyTo <= 0.0)
        throw RecipeError("a note needs a start of at least 0, a positive length and a positive frequency");
    // A glide stays between its two ends, so testing the ends covers the whole note. The cutoffs
    // count only when a filter is used: an unfiltered voice may carry an unusable one. At a rate
    // of 22050 the limit is 11025 Hz.
    const double highest = std::max({note.frequency, note.frequencyTo,
                                     note.voice.filter == Filter::None ? 0.0 : note.voice.cutoff,
                                     note.voice.filter == Filter::None ? 0.0 : note.voice.cutoffTo});
    if (highest >= nyquist)
        throw RecipeError("a frequency of " + std::to_string(highest) + " Hz is not below the Nyquist frequency " +
                          std::to_string(nyquist) + " Hz of the sound's rate");
    if (note.voice.filter != Filter::None && std::min(note.voice.cutoff, note.voice.cutoffTo) <= 0.0)
        throw RecipeError("a filter needs a positive cutoff");
}

/// One note added into the interleaved mix.
void AddNote(const Note& note, std::uint32_t channels, std::uint32_t rate, std::uint32_t& seed,
             std::vector<double>& mix)
{
    const std::size_t frames = mix.size() / channels;
    const auto first = static_cast<std::size_t>(note.start * rate);
    const double sounding = note.length + note.voice.release;
    // The extra frame covers a fraction lost in rounding down; the minimum keeps the writes inside
    // the mix.
    const auto last = std::min(frames, static_cast<std::size_t>((note.start + sounding) * rate) + 1);
    // Panning lowers the far side and leaves the near one at full volume: pan 0.5 gives left half
    // the volume and right all of it, and pan 0 gives both the full volume.
    const double left = note.voice.volume * std::min(1.0, 1.0 - note.voice.pan);
    const double right = note.voice.volume * std::min(1.0, 1.0 + note.voice.pan);
    // A fresh filter per note, so no ringing from an earlier note leaks in.
    NoteFilter filter(note.voice.filter, note.voice.resonance);
    double phase = 0.0;
    for (std::size_t i = first; i < last; ++i)
    {
        const double t = static_cast<double>(i - first) / rate;
        const double progress = t / note.length;
        double value = WaveAt(note.voice.wave, phase, seed) * Envelope(note.voice, t, note.length);
        // The phase is accumulated step by step rather than computed from t, so a gliding pitch
        // has no jumps. It advances after the sample is taken, so a note starts at phase 0.
        phase = std::fmod(phase + Glide(note.frequency, note.frequencyTo, progress) / rate, 1.0);
        // The filter comes after the envelope, so it receives the already shaped wave, and its
        // cutoff glides over the note's length like the pitch.
        value = filter.Step(value, Glide(note.voice.cutoff, note.voice.cutoffTo, progress), rate);
        // The factor starts at 1 and dips to 1 - depth once per tremolo cycle; a depth of 0.5
        // swings between full and half volume.
        if (note.voice.tremolo > 0.0)
            value *= 1.0 - note.voice.tremoloDepth * 0.5 *
                               (1.0 - std::cos(2.0 * std::numbers::pi * note.voice.tremolo * t));
        // Mono uses the plain volume, so pan has no effect there.
        if (channels == 1)
            mix[i] += value * note.voice.volume;
        else
        {
            mix[2 * i] += value * left;
            mix[2 * i + 1] += value * right;
        }
    }
}

/// Interleaved samples of every note, an even number of frames so no chunk is odd-sized.
AudioClip Render(const std::vector<Note>& notes, std::uint32_t channels, std::uint32_t rate, double tail)
{
    double end = 0.0;
    for (const Note& note : notes)
    {
        CheckNote(note, rate / 2.0);
        end = std::max(end, note.start + note.length + note.voice.release);
    }
    // Checked before the mix is allocated, so an overlong sound fails without claiming the memory.
    if (tail < 0.0 || end + tail > kLongestSound)
        throw RecipeError("a sound lasts at most " + std::to_string(static_cast<int>(kLongestSound)) +
                          " seconds, with a tail of at least 0");
    auto frames = static_cast<std::size_t>(std::ceil((end + tail) * rate));
    frames += frames % 2;
    std::vector<double> mix(frames * channels, 0.0);
    // A fixed seed makes the noise the same in each build. It runs on through the notes, so two
    // noise notes differ, and adding or lengthening one changes the noise of those after it.
    std::uint32_t seed = 12345;
    for (const Note& note : notes)
        AddNote(note, channels, rate, seed, mix);
    AudioClip clip;
    clip.channels = channels;
    clip.rate = rate;
    clip.samples.resize(mix.size());
    // Notes are summed in double without a limit and cut to -1..1 only once the mix is complete,
    // so the order of the notes does not affect clipping.
    std::transform(mix.begin(), mix.end(), clip.samples.begin(),
                   [](double v) { return static_cast<float>(std::clamp(v, -1.0, 1.0)); });
    return clip;
}

// A stream drops trailing zeros, so messages say "1.5 s" where std::to_string would give
// "1.500000".
std::string FormatSeconds(double seconds)
{
    std::ostringstream text;
    text << seconds << " s";
    return text.str();
}

/// The animation time of one machine of the room's file: every clip of it lasts that long.
double MachineSeconds(const GameTools::XMLNode& room, const std::string& roomFile, const std::string& machine)
{
    // A missing step leaves a null pointer that passes down the chain, so the single test below
    // covers a missing list, machine or "animations".
    const GameTools::XMLNode* machines = room.GetChild("automatic_machines", GameTools::XMLSilent);
    const GameTools::XMLNode* record = machines != nullptr ? machines->GetChild(machine, GameTools::XMLSilent) : nullptr;
    const GameTools::XMLNode* animations =
        record != nullptr ? record->GetChild("animations", GameTools::XMLSilent) : nullptr;
    if (animations == nullptr)
        throw RecipeError(roomFile + ": there is no machine \"" + machine + "\" with animations");
    std::optional<double> seconds;
    for (const Recipe& clip : Recipe(*animations).Children())
    {
        const double time = clip.Number("time");
        // The comparison is exact, with no tolerance for nearly equal times.
        if (seconds && *seconds != time)
            throw RecipeError(roomFile + ": the clips of the machine \"" + machine + "\" last " +
                              FormatSeconds(*seconds) + " and " + FormatSeconds(time));
        seconds = time;
    }
    if (!seconds)
        throw RecipeError(roomFile + ": the machine \"" + machine + "\" has no animation");
    return *seconds;
}

/// A machine's sound lasts as long as the animation of the machines that play it ("room" and "machines"),
/// which therefore share one animation time; any other sound as long as its "length", if it has one.
std::optional<double> SoundLength(const Recipe& recipe, const ContentBuild& build)
{
    if (!recipe.Has("room"))
        return recipe.Has("length") ? std::optional<double>(recipe.Number("length")) : std::nullopt;
    if (recipe.Has("length"))
        throw RecipeError("a machine's sound takes its length from the room, not from \"length\"");
    const std::string roomFile = recipe.Text("room");
    const std::unique_ptr<GameTools::XMLNode> room = ParseNamedXml(roomFile, ReadSourceText(build, roomFile));
    std::istringstream names(recipe.Text("machines"));
    std::optional<double> seconds;
    // Kept for the error message, which names the first machine beside the one that disagrees.
    std::string first;
    for (std::string machine; names >> machine;)
    {
        const double time = MachineSeconds(*room, roomFile, machine);
        if (seconds && *seconds != time)
            throw RecipeError(roomFile + ": the machines \"" + first + "\" and \"" + machine +
                              "\" share a sound but animate " + FormatSeconds(*seconds) + " and " +
                              FormatSeconds(time));
        if (!seconds)
            first = machine;
        seconds = time;
    }
    // Reached when "machines" holds no names.
    if (!seconds)
        throw RecipeError("a machine's sound names its \"machines\"");
    return seconds;
}

/// The length cuts or pads the sound to that many seconds; with "loop" the tail after it fades into the start.
/// 8-bit mono keeps an even number of frames, so no chunk is odd-sized.
void ShapeLength(const Recipe& recipe, const ContentBuild& build, std::uint32_t bits, AudioClip& clip)
{
    const std::optional<double> sound = SoundLength(recipe, build);
    if (!sound)
    {
        if (recipe.Flag("loop", false))
            throw RecipeError("a looping sound needs its \"length\"");
        return;
    }
    const double length = *sound;
    if (length <= 0.0 || length > kLongestSound)
        throw RecipeError("a sound's length is above 0 and at most " +
                          std::to_string(static_cast<int>(kLongestSound)) + " seconds");
    auto frames = static_cast<std::size_t>(std::lround(length * clip.rate));
    // A frame of 8-bit mono is a single byte, while other formats have an even number of bytes per
    // frame. Render's own rounding does not help here, since the clip is now brought to a new
    // length.
    if (bits == 8 && clip.channels == 1)
        frames += frames % 2;
    // "fade" is in seconds: the default 0.02 at a rate of 22050 is 441 frames.
    if (recipe.Flag("loop", false))
        CrossfadeLoop(clip, frames, static_cast<std::size_t>(recipe.Number("fade", 0.02) * clip.rate));
    else
        CutTo(clip, frames);
}

} // namespace

// Reads the notes, renders them, fits the length, adjusts the loudness and writes the result. The
// loudness step follows the length step so that it works on the clip as it will be heard, and the
// streaming check needs the final sample count.
void BuildSound(const Recipe& recipe, ContentBuild& build)
{
    const std::string path = recipe.Text("out");
    const auto rate = static_cast<std::uint32_t>(recipe.Integer("rate", 22050, 8000, 48000));
    const auto channels = static_cast<std::uint32_t>(recipe.Integer("channels", 1, 1, 2));
    // Seconds per beat: tempo 120 gives 0.5.
    const double beat = 60.0 / recipe.Number("tempo", 120.0);
    const Voice outer = ReadVoice(recipe, Voice{});
    std::vector<Note> notes;
    for (const Recipe& child : recipe.Children())
    {
        const Voice voice = ReadVoice(child, outer);
        if (child.Kind() == "note")
            ReadNote(child, voice, notes);
        else if (child.Kind() == "voice")
            ReadVoiceNotes(child, voice, beat, notes);
        else
            throw RecipeError("unknown sound part <" + child.Kind() + ">");
    }
    if (notes.empty())
        throw RecipeError("a sound needs at least one note");
    // The extension decides the format, whatever its case. For Ogg the "bits" setting is not read
    // and 16 is used, which also sets the size computed for the streaming check.
    const bool ogg = Nerovane::ToLower(path).ends_with(".ogg");
    const std::uint32_t bits = ogg ? 16u : static_cast<std::uint32_t>(recipe.Integer("bits", 16, 8, 16));
    // The range given to Integer still lets 9 to 15 through.
    if (bits != 8 && bits != 16)
        throw RecipeError("a sound has 8 or 16 bits");
    AudioClip clip = Render(notes, channels, rate, recipe.Number("tail", 0.0));
    ShapeLength(recipe, build, bits, clip);
    if (recipe.Has("loudness"))
        Normalise(clip, recipe.Number("loudness"), false);
    // The size of the uncompressed samples, for Ogg as well. The threshold is 589824 bytes, so
    // 16-bit mono at 22050 Hz must last longer than about 13.4 s to be streamed.
    const std::size_t pcmBytes = clip.samples.size() * bits / 8;
    if (recipe.Flag("stream", false) && pcmBytes <= kStreamingThreshold)
        throw RecipeError("a streamed sound needs more than " + std::to_string(kStreamingThreshold) +
                          " bytes of samples; this one has " + std::to_string(pcmBytes));
    EmitAudio(recipe, build, path, clip, bits, 0.2f);
}

} // namespace Content
