/// @file
/// Reading each sound back and measuring it.
#include "GameSoundCheck.h"

#include "GameSounds.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundFileReader.h"
#include "core/Error.h"
#include "core/FileManager.h"
#include "framework/GameAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace Pastrino
{

namespace
{

/// Effects and GUI sounds: 22050 Hz, 16 bits, mono, loaded whole. Tracks: 44100 Hz stereo, streamed.
constexpr std::uint32_t kEffectRate = 22050;
constexpr std::uint32_t kTrackRate = 44100;
/// A sample at or above -1 dBFS counts as clipped: the mixer and the decoders need that headroom.
const double kClipLevel = 32767.0 * std::pow(10.0, -1.0 / 20.0);
/// Seconds a length may differ from the plan by (a sample or two of rounding).
constexpr double kLengthSlack = 0.002;
/// Decibels the tracks' loudness may spread over.
constexpr double kTrackLoudnessSpread = 1.0;

/// The planned length in seconds of every sound, GUI sounds and effects by name, tracks by theirs.
const std::map<std::string, double>& PlannedSeconds()
{
    // Built once, on the first call. A name absent here passes `CheckLength` without a fault, and
    // a name also found in the machine map is held to that limit instead.
    static const std::map<std::string, double> seconds{
        {"button_select_0", 0.06}, {"button_select_1", 0.06}, {"button_click", 0.1},
        {"edit_box_print", 0.04},  {"vantor_logo", 2.5},      {"volume_slider", 0.5},
        {"window_appear", 0.35},   {"house_complete", 3.0},   {"house_no_money", 0.5},
        {"house_upgrade", 1.2},    {"charge_money", 0.5},     {"charge_cafe_class", 0.6},
        {"charge_qualification", 0.6}, {"get_new_cafe_class", 1.5}, {"get_new_qualification", 1.5},
        {"change_mood_good", 0.9}, {"change_mood_bad", 0.9},  {"balloon", 0.25},
        {"tutorial", 0.6},         {"level_complete", 2.5},   {"customer_appear", 0.6},
        {"customer_disappear_good", 0.8}, {"customer_disappear_bad", 0.8}, {"cursor_good", 0.1},
        {"cursor_deliver", 0.3},   {"cursor_bad", 0.25},      {"machine_dustbin", 0.8},
        {"machine_cola", 1.5},     {"machine_coffee", 2.0},   {"machine_cream", 1.0},
        {"machine_ice_cream", 1.5}, {"machine_candyfloss", 2.0}, {"machine_pop_corn", 1.5},
        {"time_complete", 1.5},    {"menu_main", 90.0},       {"menu_intro", 60.0},
        {"menu_final", 90.0},      {"menu_building", 60.0},   {"menu_upgrade", 60.0},
        {"game0", 120.0},          {"game1", 120.0},
    };
    return seconds;
}

/// One file the game loads and what it must be.
struct Expected
{
    std::string name;
    std::string group;
    // Chooses the expected format, demands streaming instead of loading whole, and enters the file
    // in the loudness comparison.
    bool track = false;
    bool looping = false;
};

std::vector<Expected> ExpectedFiles()
{
    std::vector<Expected> files;
    // The GUI table may give one name several times. Each name is kept once, and since all of them
    // share one group, comparing names is enough.
    for (const GameGuiSound& sound : kGameGuiSounds)
        if (std::none_of(files.begin(), files.end(), [&](const Expected& e) { return e.name == sound.name; }))
            files.push_back({sound.name, kGuiSoundGroup});
    for (const GameSoundEffect& effect : kGameSoundEffects)
        files.push_back({effect.name, effect.group, false, effect.looping});
    for (const char* track : kGameMusicTracks)
        files.push_back({track, kMusicGroup, true, true});
    return files;
}

/// A file's decoded samples, 16-bit, interleaved.
struct Decoded
{
    std::uint32_t channels = 0;
    std::uint32_t bits = 0;
    std::uint32_t rate = 0;
    std::uint32_t dataSize = 0;
    std::vector<std::int16_t> samples;

    // `samples` counts every channel, so 88200 samples in stereo at 44100 Hz last 1 second. A zero
    // rate or channel count gives 0 instead of a division by zero.
    double Seconds() const { return rate == 0 || channels == 0 ? 0.0 : double(samples.size()) / channels / rate; }
};

Decoded Decode(const std::string& path)
{
    const std::unique_ptr<Nerovane::SoundFileReader> reader = Nerovane::CreateSoundFileReader(path);
    // The getters follow the order of the struct's fields. All four are plain integers, so
    // swapping two would still compile.
    Decoded decoded{reader->GetChannels(), reader->GetBitsPerSample(), reader->GetSampleRate(),
                    reader->GetDataSize(), {}};
    // Other depths come back with no samples, since the code below pairs bytes into 16-bit values.
    // `CheckDecoded` then reports the format and goes no further.
    if (decoded.bits != 16)
        return decoded;
    reader->Open();
    std::vector<std::uint8_t> buffer(0x10000);
    std::vector<std::uint8_t> bytes;
    // The size test also stops a file that yields more than its stated size. It is `<=` so that a
    // read can still follow the last stated byte and set `end`.
    for (bool end = false; !end && bytes.size() <= decoded.dataSize;)
    {
        std::uint32_t got = 0;
        reader->Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), got, end);
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    }
    // An odd last byte is dropped, as it makes no whole sample.
    decoded.samples.resize(bytes.size() / 2);
    // Low byte first: 0x34, 0x12 becomes 0x1234, and 0xFF, 0xFF becomes -1.
    for (std::size_t i = 0; i < decoded.samples.size(); ++i)
        decoded.samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return decoded;
}

std::string Number(double value)
{
    std::ostringstream text;
    text.precision(3);
    text << std::fixed << value;
    return text.str();
}

/// The step from the last sample to the first is no larger than the largest step inside, in every channel.
bool JoinsWithoutClick(const Decoded& decoded)
{
    // Counts whole frames, one sample per channel. `max` keeps a channel count of 0 from dividing
    // by zero, and with fewer than two frames there is no inner step to compare with.
    const std::size_t frames = decoded.samples.size() / std::max(1u, decoded.channels);
    if (frames < 2)
        return true;
    for (std::uint32_t c = 0; c < decoded.channels; ++c)
    {
        int largest = 0;
        for (std::size_t f = 1; f < frames; ++f)
            largest = std::max(largest, std::abs(decoded.samples[f * decoded.channels + c] -
                                                 decoded.samples[(f - 1) * decoded.channels + c]));
        // For mono samples 0, 10, 20, 5 the largest inner step is 15 and the joint is 5, which
        // passes. For 0, 10, 20 the joint is 20 against 10, which fails.
        const int joint = std::abs(decoded.samples[c] - decoded.samples[(frames - 1) * decoded.channels + c]);
        if (joint > largest)
            return false;
    }
    return true;
}

// Loudness over all channels together, relative to full scale: a steady level of 16384 gives about
// -6.02 dB. Silence and an empty file give -200, because the logarithm of 0 is not finite.
double RmsDecibels(const Decoded& decoded)
{
    double sum = 0.0;
    for (const std::int16_t sample : decoded.samples)
        sum += double(sample) * sample;
    const double rms = decoded.samples.empty() ? 0.0 : std::sqrt(sum / double(decoded.samples.size())) / 32768.0;
    return rms > 0.0 ? 20.0 * std::log10(rms) : -200.0;
}

// Gathers faults as text rather than stopping at the first. `Check` runs once per file and stores
// each track's loudness, so `CheckTrackLoudness` must come after the last track.
class SoundChecker
{
public:
    explicit SoundChecker(const std::map<std::string, double>& machineSeconds) : machineSeconds(machineSeconds) {}

    void Check(const Expected& expected)
    {
        const std::string stem = "audio\\" + expected.group + "\\" + expected.name;
        // Without a file manager both tests are false, and the file is reported as missing.
        const Nerovane::FileManager* files = Nerovane::FileManager::Get();
        const bool wav = files != nullptr && files->FileExists("data\\" + stem + ".wav");
        const bool ogg = files != nullptr && files->FileExists("data\\" + stem + ".ogg");
        // Having both is a fault but does not end the check: the file at the path made below is
        // still measured.
        if (wav && ogg)
            Fault(stem, "is both a .wav and an .ogg; the .wav is loaded and the .ogg never");
        const std::string path = GameFramework::GameAudio::MakeSoundPath(expected.name, expected.group);
        if (!wav && !ogg)
        {
            Fault(path, "is missing");
            return;
        }
        // An engine error while opening or decoding becomes a fault of this file, so the remaining
        // files are still checked.
        try
        {
            CheckDecoded(expected, path, Decode(path));
        }
        catch (const Nerovane::Error& error)
        {
            Fault(path, "cannot be read: " + error.message);
        }
    }

    /// The tracks sound equally loud at one music volume.
    void CheckTrackLoudness()
    {
        // Empty when no track got past the format check. The search below would then return the
        // end iterator, which must not be dereferenced.
        if (trackLoudness.empty())
            return;
        const auto [quietest, loudest] = std::minmax_element(
            trackLoudness.begin(), trackLoudness.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        // Only the two extremes are compared, giving one fault at most. Tracks at -14.2, -15.0 and
        // -15.5 dB spread over 1.3 dB, and the first is named against the last.
        if (loudest->second - quietest->second > kTrackLoudnessSpread)
            Fault(loudest->first, "is " + Number(loudest->second - quietest->second) + " dB louder than " +
                                      quietest->first + "; tracks keep within " + Number(kTrackLoudnessSpread) +
                                      " dB of each other");
    }

    std::vector<std::string> faults;

private:
    void Fault(const std::string& path, const std::string& message) { faults.push_back(path + " " + message); }

    void CheckDecoded(const Expected& expected, const std::string& path, const Decoded& decoded)
    {
        const std::uint32_t rate = expected.track ? kTrackRate : kEffectRate;
        const std::uint32_t channels = expected.track ? 2 : 1;
        // A wrong format ends the check, since the size, length and loudness limits below assume
        // the right one.
        if (decoded.rate != rate || decoded.channels != channels || decoded.bits != 16)
        {
            Fault(path, "is " + std::to_string(decoded.rate) + " Hz, " + std::to_string(decoded.bits) + " bits, " +
                            std::to_string(decoded.channels) + " channels instead of " + std::to_string(rate) +
                            " Hz, 16 bits, " + std::to_string(channels));
            return;
        }
        // Data larger than the ring counts as streamed, and data of exactly its size as loaded
        // whole. The fault arises when that differs from what the kind of sound needs.
        if ((decoded.dataSize > Nerovane::kSoundRingSize) != expected.track)
            Fault(path, expected.track ? "is short enough to be loaded whole; a track is streamed"
                                       : "is long enough to be streamed; an effect is loaded whole");
        CheckLength(expected, path, decoded.Seconds());
        const auto [low, high] = std::minmax_element(decoded.samples.begin(), decoded.samples.end());
        // The empty test must come first, because `low` and `high` are then end iterators.
        // Negating as a double keeps -32768 in range. The limit is about 29203.6, so a peak of
        // 29203 passes and 29204 fails.
        if (!decoded.samples.empty() && std::max(-double(*low), double(*high)) >= kClipLevel)
            Fault(path, "is clipped: it peaks above -1 dBFS");
        if (expected.looping && !JoinsWithoutClick(decoded))
            Fault(path, "clicks where its loop joins: its last sample steps to its first further than any two "
                        "samples inside it");
        // Reached even after a length, clipping or loop fault, so such a track still counts in the
        // comparison.
        if (expected.track)
            trackLoudness.emplace_back(path, RmsDecibels(decoded));
    }

    void CheckLength(const Expected& expected, const std::string& path, double seconds)
    {
        const auto machine = machineSeconds.find(expected.name);
        if (machine != machineSeconds.end())
        {
            // An upper limit only: a sound shorter than its machine's animation passes, whatever
            // length the plan gives.
            if (seconds > machine->second + kLengthSlack)
                Fault(path, "lasts " + Number(seconds) + " s, longer than the " + Number(machine->second) +
                                " s animation of the machines that play it");
            return;
        }
        const auto planned = PlannedSeconds().find(expected.name);
        // The plan binds both ways: for 0.1 s, a sound of 0.101 s passes, while 0.097 s and 0.103
        // s fail.
        if (planned != PlannedSeconds().end() && std::fabs(seconds - planned->second) > kLengthSlack)
            Fault(path, "lasts " + Number(seconds) + " s instead of " + Number(planned->second));
    }

    // A reference to the caller's map, which must outlive the checker.
    const std::map<std::string, double>& machineSeconds;
    std::vector<std::pair<std::string, double>> trackLoudness;
};

} // namespace

// Returns the faults in the order checked: GUI sounds, effects, tracks, then the loudness
// comparison. The list is empty when no check failed.
std::vector<std::string> CheckGameSounds(const std::map<std::string, double>& machineSeconds)
{
    SoundChecker checker(machineSeconds);
    for (const Expected& expected : ExpectedFiles())
        checker.Check(expected);
    checker.CheckTrackLoudness();
    return checker.faults;
}

} // namespace Pastrino
