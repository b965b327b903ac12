/// @file
/// Music from scores: abc2midi turns the ABC text into MIDI, FluidSynth plays
/// it with the General MIDI sound font at fixed settings (one core, the MIDI
/// player timed by samples, fixed reverb, no chorus, a fixed block), so one
/// score gives the same samples on every build. A looping track is kept as its
/// second pass sounds when played twice in a row, so what rings over the loop
/// point is heard at its start.
#include "Builders.h"

#include "AudioOutput.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>

namespace Content
{

namespace
{

/// Seconds; a score longer than this is a mistake.
constexpr double kLongestScore = 600.0;
/// Seconds of reverb and release rendered after a score that does not loop.
constexpr double kRingingTail = 3.0;
/// Frames per synthesis call: FluidSynth's own block, so the player's clock ticks once per call.
constexpr int kBlock = 64;

/// A field of the score's header with the line it is on.
struct ScoreField
{
    std::string value;
    int line = 0;
};

struct ScoreHeader
{
    ScoreField metre;
    ScoreField tempo;
};

[[noreturn]] void FailAt(const std::string& score, int line, const std::string& message)
{
    throw RecipeError(score + ":" + std::to_string(line) + ": " + message);
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    const std::size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

/// "%%MIDI program [channel] n" with n a General MIDI program 0..127.
void CheckProgram(const std::string& score, int line, const std::string& arguments)
{
    std::istringstream words(arguments);
    std::vector<std::string> numbers{std::istream_iterator<std::string>(words), {}};
    double program = -1.0;
    double channel = 1.0;
    const bool read = (numbers.size() == 1 && ParseNumber(numbers[0], program)) ||
                      (numbers.size() == 2 && ParseNumber(numbers[0], channel) && ParseNumber(numbers[1], program));
    if (!read || program < 0.0 || program > 127.0 || program != std::floor(program) || channel < 1.0 ||
        channel > 16.0)
        FailAt(score, line, "\"%%MIDI program " + arguments + "\" is not a General MIDI program 0 to 127");
}

/// "%%MIDI drum <pattern> <drums> <velocities>": one drum and one velocity per "d" of the pattern (abc2midi
/// reads past its list otherwise, and may crash).
void CheckDrumPattern(const std::string& score, int line, const std::string& arguments)
{
    std::istringstream words(arguments);
    std::vector<std::string> parts{std::istream_iterator<std::string>(words), {}};
    const auto hits = parts.empty() ? 0 : std::count(parts[0].begin(), parts[0].end(), 'd');
    if (hits == 0 || parts.size() != 1 + 2 * static_cast<std::size_t>(hits))
        FailAt(score, line, "a drum pattern names one drum and one velocity for each of its hits");
}

/// The metre and tempo the loop length is counted in, and the programs checked; one of each field, since a
/// change inside the tune would make the count wrong.
ScoreHeader ReadScoreHeader(const std::string& score, const std::string& text)
{
    ScoreHeader header;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        line = Trimmed(line);
        if (line.starts_with("%%MIDI program"))
            CheckProgram(score, number, Trimmed(line.substr(14)));
        if (line.starts_with("%%MIDI drum "))
            CheckDrumPattern(score, number, Trimmed(line.substr(12)));
        ScoreField* field = line.starts_with("M:") ? &header.metre : line.starts_with("Q:") ? &header.tempo : nullptr;
        if (field == nullptr)
            continue;
        if (field->line != 0)
            FailAt(score, number, "a second \"" + line.substr(0, 2) + "\" field; a score keeps one metre and tempo");
        *field = {Trimmed(line.substr(2)), number};
    }
    return header;
}

/// "3/4", or "C" (4/4) and "C|" (2/2): the bar as a fraction of a whole note.
std::array<long long, 2> Metre(const std::string& score, const ScoreField& metre)
{
    if (metre.value == "C")
        return {4, 4};
    if (metre.value == "C|")
        return {2, 2};
    static const std::regex kFraction(R"(([0-9]{1,3})/([0-9]{1,3}))");
    std::smatch match;
    if (!std::regex_match(metre.value, match, kFraction) || std::stoll(match[2]) == 0)
        FailAt(score, metre.line, "the metre \"" + metre.value + "\" is not a fraction such as 3/4");
    return {std::stoll(match[1]), std::stoll(match[2])};
}

/// "1/4=120": the beat as a fraction of a whole note and beats per minute.
std::array<long long, 3> Tempo(const std::string& score, const ScoreField& tempo)
{
    static const std::regex kTempo(R"(([0-9]{1,3})/([0-9]{1,3}) *= *([0-9]{1,4}))");
    std::smatch match;
    if (!std::regex_match(tempo.value, match, kTempo) || std::stoll(match[1]) == 0 ||
        std::stoll(match[2]) == 0 || std::stoll(match[3]) == 0)
        FailAt(score, tempo.line, "the tempo \"" + tempo.value + "\" is not a beat and a rate such as 1/4=120");
    return {std::stoll(match[1]), std::stoll(match[2]), std::stoll(match[3])};
}

/// The frames of `bars` bars: bars x metre in whole notes x seconds per whole note x rate, which must come out
/// whole, so the loop repeats on the same sample every time.
std::size_t LoopFrames(const std::string& score, const ScoreHeader& header, long long bars, std::uint32_t rate)
{
    if (header.metre.line == 0 || header.tempo.line == 0)
        FailAt(score, 1, "a looping score needs its metre (M:) and tempo (Q:) fields");
    const auto [barUnits, barUnit] = Metre(score, header.metre);
    const auto [beatUnits, beatUnit, perMinute] = Tempo(score, header.tempo);
    const long long numerator = bars * barUnits * 60 * beatUnit * rate;
    const long long denominator = barUnit * perMinute * beatUnits;
    if (numerator % denominator != 0)
        FailAt(score, header.tempo.line,
               std::to_string(bars) + " bars at this tempo are not a whole number of samples at " +
                   std::to_string(rate) + " Hz");
    return static_cast<std::size_t>(numerator / denominator);
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

Bytes ReadFileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw RecipeError("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// abc2midi's report: any error or warning stops the build at the score's line.
void CheckConverterReport(const std::string& score, const std::string& report)
{
    static const std::regex kPlaced(R"((Error|Warning) in line-char ([0-9]+)-[0-9]+ : (.*))");
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
    {
        line = Trimmed(line);
        std::smatch match;
        if (std::regex_match(line, match, kPlaced))
            FailAt(score, std::stoi(match[2]), match[1].str() + ": " + match[3].str());
        if (line.find("Error") != std::string::npos || line.find("Warning") != std::string::npos)
            throw RecipeError(score + ": " + line);
    }
}

/// The score's MIDI, made by abc2midi in the build tree's scratch folder.
Bytes ConvertScore(const MusicTools& tools, const std::string& score, const std::filesystem::path& source,
                   const std::string& out)
{
    std::filesystem::create_directories(tools.workFolder);
    std::string stem = out;
    std::replace(stem.begin(), stem.end(), '/', '_');
    const std::filesystem::path midi = tools.workFolder / (stem + ".mid");
    std::filesystem::remove(midi);
    const std::string command =
        Quoted(tools.abc2midi.string()) + " " + Quoted(source.string()) + " -o " + Quoted(midi.string()) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw RecipeError("cannot run " + tools.abc2midi.string());
    std::string report;
    std::array<char, 512> chunk{};
    for (std::size_t got = 0; (got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;)
        report.append(chunk.data(), got);
    const int status = pclose(pipe);
    CheckConverterReport(score, report);
    if (status != 0)
        throw RecipeError(score + ": " + tools.abc2midi.string() + " failed: " + Trimmed(report));
    Bytes bytes = ReadFileBytes(midi);
    std::filesystem::remove(midi);
    return bytes;
}

/// FluidSynth's errors and warnings while one score is rendered on this thread.
thread_local std::string synthReport;

void KeepSynthMessage(int level, const char* message, void*)
{
    if (level <= FLUID_WARN)
        synthReport += std::string(synthReport.empty() ? "" : "; ") + message;
}

void KeepSynthMessages()
{
    for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, KeepSynthMessage, nullptr);
    synthReport.clear();
}

using Settings = std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)>;
using Synth = std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)>;
using Player = std::unique_ptr<fluid_player_t, decltype(&delete_fluid_player)>;

/// Fixed settings: the same samples on every machine and every run.
Settings SynthSettings(std::uint32_t rate)
{
    Settings settings(new_fluid_settings(), delete_fluid_settings);
    const bool set =
        fluid_settings_setnum(settings.get(), "synth.sample-rate", rate) == FLUID_OK &&
        fluid_settings_setint(settings.get(), "synth.cpu-cores", 1) == FLUID_OK &&
        fluid_settings_setint(settings.get(), "synth.threadsafe-api", 0) == FLUID_OK &&
        fluid_settings_setint(settings.get(), "synth.polyphony", 256) == FLUID_OK &&
        fluid_settings_setnum(settings.get(), "synth.gain", 0.4) == FLUID_OK &&
        fluid_settings_setint(settings.get(), "synth.chorus.active", 0) == FLUID_OK &&
        fluid_settings_setint(settings.get(), "synth.reverb.active", 1) == FLUID_OK &&
        fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.45) == FLUID_OK &&
        fluid_settings_setnum(settings.get(), "synth.reverb.damp", 0.4) == FLUID_OK &&
        fluid_settings_setnum(settings.get(), "synth.reverb.width", 0.8) == FLUID_OK &&
        fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.5) == FLUID_OK &&
        fluid_settings_setstr(settings.get(), "player.timing-source", "sample") == FLUID_OK &&
        fluid_settings_setint(settings.get(), "player.reset-synth", 0) == FLUID_OK;
    if (!set)
        throw RecipeError("FluidSynth refuses the renderer's settings: " + synthReport);
    return settings;
}

/// FluidSynth fills its shared default modulators in its first new_fluid_synth without a lock, so a second
/// thread's synthesiser made meanwhile can read them half set (and warn about them): synthesisers are made
/// one at a time.
fluid_synth_t* NewSynth(fluid_settings_t* settings)
{
    static std::mutex creating;
    const std::lock_guard lock(creating);
    return new_fluid_synth(settings);
}

struct Rendering
{
    AudioClip clip;
    /// The frame at which the MIDI player passed the score's last tick.
    std::size_t played = 0;
};

/// Plays the MIDI once and `tail` seconds more, as stereo at `rate`.
Rendering RenderMidi(const Bytes& midi, const std::filesystem::path& soundFont, std::uint32_t rate, double tail)
{
    KeepSynthMessages();
    const Settings settings = SynthSettings(rate);
    const Synth synth(NewSynth(settings.get()), delete_fluid_synth);
    if (!synth || fluid_synth_sfload(synth.get(), soundFont.string().c_str(), 1) == FLUID_FAILED)
        throw RecipeError("cannot load the sound font " + soundFont.string() + ": " + synthReport);
    const Player player(new_fluid_player(synth.get()), delete_fluid_player);
    if (fluid_player_add_mem(player.get(), midi.data(), midi.size()) != FLUID_OK ||
        fluid_player_play(player.get()) != FLUID_OK)
        throw RecipeError("FluidSynth cannot play the score's MIDI: " + synthReport);

    Rendering rendering;
    rendering.clip.channels = 2;
    rendering.clip.rate = rate;
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
    const auto render = [&]
    {
        fluid_synth_write_float(synth.get(), kBlock, left.data(), 0, 1, right.data(), 0, 1);
        for (int i = 0; i < kBlock; ++i)
            rendering.clip.samples.insert(rendering.clip.samples.end(), {left[i], right[i]});
    };
    const auto longest = static_cast<std::size_t>(kLongestScore * rate);
    // The player goes on for a while after the last tick, so the score's end is where its ticks ran out.
    while (fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING)
    {
        if (rendering.clip.Frames() > longest)
            throw RecipeError("the score plays longer than " + std::to_string(static_cast<int>(kLongestScore)) +
                              " seconds");
        render();
        if (rendering.played == 0 &&
            fluid_player_get_current_tick(player.get()) >= fluid_player_get_total_ticks(player.get()))
            rendering.played = rendering.clip.Frames();
    }
    for (std::size_t frame = 0; frame < tail * rate; frame += kBlock)
        render();
    if (!synthReport.empty())
        throw RecipeError("FluidSynth: " + synthReport);
    return rendering;
}

/// The loop as its second pass sounds when played twice in a row: the pass with what rang on after the end of
/// the one before it, which is the pass's own tail laid back over its start (the synthesiser and its reverb add
/// voices linearly). The player ends the score a few ticks after its last bar (abc2midi's closing delay) and
/// on its millisecond clock; beyond that slack the score does not fill its bars or overruns them.
AudioClip FoldedLoop(const std::string& score, const ScoreHeader& header, const Rendering& rendering,
                     std::size_t frames)
{
    const std::uint32_t rate = rendering.clip.rate;
    if (rendering.played < frames || rendering.played > frames + rate / 10)
        FailAt(score, header.metre.line,
               "the score plays " + std::to_string(static_cast<double>(rendering.played) / rate) +
                   " seconds, its loop is " + std::to_string(static_cast<double>(frames) / rate));
    AudioClip clip;
    clip.channels = rendering.clip.channels;
    clip.rate = rate;
    clip.samples.assign(frames * clip.channels, 0.0f);
    for (std::size_t i = 0; i < rendering.clip.samples.size(); ++i)
        clip.samples[i % clip.samples.size()] += rendering.clip.samples[i];
    return clip;
}

/// Drops the silence after the last audible sample.
void TrimSilence(AudioClip& clip)
{
    std::size_t frames = clip.Frames();
    while (frames > 1 && std::fabs(clip.samples[frames * clip.channels - 1]) < 1e-4f &&
           std::fabs(clip.samples[(frames - 1) * clip.channels]) < 1e-4f)
        --frames;
    clip.samples.resize((frames + frames % 2) * clip.channels, 0.0f);
}

void MixToMono(AudioClip& clip)
{
    std::vector<float> mono(clip.Frames());
    for (std::size_t frame = 0; frame < mono.size(); ++frame)
        mono[frame] = 0.5f * (clip.samples[2 * frame] + clip.samples[2 * frame + 1]);
    clip.samples = std::move(mono);
    clip.channels = 1;
}

} // namespace

void BuildMusic(const Recipe& recipe, ContentBuild& build)
{
    const std::string out = recipe.Text("out");
    const std::string score = recipe.Text("score");
    const std::filesystem::path source = build.SourceFile(score);
    const Bytes text = ReadFileBytes(source);
    const ScoreHeader header = ReadScoreHeader(score, {text.begin(), text.end()});
    const auto rate = static_cast<std::uint32_t>(recipe.Integer("rate", 44100, 8000, 48000));
    const auto channels = static_cast<std::uint32_t>(recipe.Integer("channels", 2, 1, 2));
    const bool loop = recipe.Flag("loop", false);
    const std::size_t frames = loop ? LoopFrames(score, header, recipe.Integer("bars", 0, 1, 10000), rate) : 0;

    const Bytes midi = ConvertScore(build.Music(), score, source, out);
    const Rendering rendering = RenderMidi(midi, build.Music().soundFont, rate, kRingingTail);
    AudioClip clip = loop ? FoldedLoop(score, header, rendering, frames) : rendering.clip;
    if (!loop && recipe.Has("length"))
        CutTo(clip, static_cast<std::size_t>(std::lround(recipe.Number("length") * rate)));
    else if (!loop)
        TrimSilence(clip);
    if (channels == 1)
        MixToMono(clip);
    Normalise(clip, recipe.Number("loudness", loop ? -20.0 : -14.0), loop);
    EmitAudio(recipe, build, out, clip, 16, 0.35f);
}

} // namespace Content
