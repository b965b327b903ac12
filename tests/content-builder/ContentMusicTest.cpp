/// Sounds and music of the content builder: scores rendered through abc2midi and the sound font, loops that are
/// exactly their length and join without a click, machine sounds as long as their machines' animation, and
/// recipes or scores with a mistake refused with their file and line before any data is written.
#include "ContentData.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

/// A 16-bit WAV file's format and samples, read from its chunks.
struct Wav
{
    std::uint32_t channels = 0;
    std::uint32_t rate = 0;
    // Interleaved: the sample of channel c in frame f is at f * channels + c.
    std::vector<std::int16_t> samples;
};

// Reads the whole file into memory and walks its chunks, picking up "fmt " and "data" and stepping
// over others. It trusts the sizes in the file, as it is meant for the builder's own output.
Wav ReadWav(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // WAV numbers are little-endian, so the bytes are put together by hand, lowest first, whatever
    // the machine's byte order.
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
               std::uint32_t(bytes[at + 3]) << 24;
    };
    Wav wav;
    // The first chunk follows the 12 bytes of "RIFF", the size and "WAVE". Each step skips the
    // chunk's 8-byte header and its contents: a 16-byte "fmt " chunk at 12 leads to the next one
    // at 36. The condition makes sure a whole header is left to read.
    for (std::size_t at = 12; at + 8 <= bytes.size(); at += 8 + u32(at + 4))
    {
        const std::string id(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
        if (id == "fmt ")
        {
            // Past the 8-byte header and the 2-byte format tag. The low byte of the channel count
            // will do for fewer than 256 channels.
            wav.channels = bytes[at + 10];
            wav.rate = u32(at + 12);
        }
        // Takes two bytes at a time, low byte first, and leaves out an odd last byte. The cast
        // brings back the sign: the bytes FF FF become -1.
        if (id == "data")
            for (std::size_t i = at + 8; i + 1 < at + 8 + u32(at + 4); i += 2)
                wav.samples.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
    }
    return wav;
}

/// The largest step between neighbouring samples of one channel, and the step from the last to the first.
std::pair<int, int> Steps(const Wav& wav, std::uint32_t channel)
{
    // Needs a format chunk and at least one frame: the channel count is a divisor, and the first
    // and last frames are read below.
    const std::size_t frames = wav.samples.size() / wav.channels;
    int largest = 0;
    for (std::size_t f = 1; f < frames; ++f)
        largest = std::max(largest, std::abs(wav.samples[f * wav.channels + channel] -
                                             wav.samples[(f - 1) * wav.channels + channel]));
    // When a loop repeats, its last frame is followed by its first. Samples 0, 3, 5, 1 give a
    // largest inner step of 4 and a joint of 1.
    return {largest, std::abs(wav.samples[channel] - wav.samples[(frames - 1) * wav.channels + channel])};
}

int Peak(const Wav& wav)
{
    int peak = 0;
    // Widened to int before abs, so that -32768 gives 32768, which a 16-bit sample cannot hold.
    for (const std::int16_t sample : wav.samples)
        peak = std::max(peak, std::abs(int{sample}));
    return peak;
}

/// Two bars of 3/4 at 120 quarters a minute: 3 seconds. The last note and the reverb ring over the loop's end.
const std::string kLoopScore = "X:1\nT:loop\nM:3/4\nL:1/8\nQ:1/4=120\nK:C\n%%MIDI program 0\n"
                               "\"C\"c2 e2 g2 | \"G\"d2 B2 g2 |\n";

/// A room of three machines: the mixer and its second unit animate 0.8 seconds, the grinder 1.2.
const std::string kRoom = R"(<room day_time="60">
  <automatic_machines>
    <mixer layer="4"><animations><animation group="" layer="lower" start_frame="0" end_frame="19" time="0.8"/>
      <animation group="" layer="upper" start_frame="0" end_frame="19" time="0.8"/></animations></mixer>
    <mixer_2 layer="4"><animations><animation group="" layer="lower" start_frame="0" end_frame="19" time="0.8"/></animations></mixer_2>
    <grinder layer="4"><animations><animation group="" layer="lower" start_frame="0" end_frame="29" time="1.2"/></animations></grinder>
  </automatic_machines>
</room>
)";

// Every test gets a fresh folder from this fixture, writes its scores or rooms into it, and then
// calls Build, which adds the manifest and runs the builder over it.
class ContentMusic : public ::testing::Test
{
protected:
    /// Builds a manifest of these recipes with the given score files; returns the status and output.
    std::pair<int, std::string> Build(const std::string& recipes, const std::string& options = "")
    {
        // Recipes are wrapped in the root element in the order given, which is the order in which
        // the builder's messages number them.
        temp.Write("manifest.xml", "<content>\n" + recipes + "\n</content>\n");
        return ContentTest::RunBuilder((temp.Path() / "manifest.xml").string(),
                                       (temp.Path() / "out" / "data").string(), options);
    }

    TestSupport::TempFolder temp;
};

} // namespace

// Builds one score twice: as a loop of two bars with the default format, and once through with a
// given rate, channel count and length.
TEST_F(ContentMusic, ALoopingScoreIsExactlyItsBarsAndJoinsWithoutAClick)
{
    temp.Write("music/loop.abc", kLoopScore);
    const auto [status, output] = Build("<music out=\"loop.wav\" score=\"music/loop.abc\" loop=\"true\" bars=\"2\" loudness=\"-20\"/>\n"
                    "<music out=\"once.wav\" score=\"music/loop.abc\" rate=\"22050\" channels=\"1\" length=\"2.5\"/>");
    ASSERT_EQ(status, 0) << output;
    const Wav loop = ReadWav(temp.Path() / "out" / "data" / "loop.wav");
    EXPECT_EQ(loop.channels, 2u);
    EXPECT_EQ(loop.rate, 44100u);
    // Two bars of three quarters, at half a second a quarter, last 3 seconds: 3 * 44100 frames of
    // two samples make 264600. The ringing tail must not lengthen the file.
    EXPECT_EQ(loop.samples.size(), 3u * 44100u * 2u);
    for (std::uint32_t channel = 0; channel < 2; ++channel)
    {
        const auto [largest, joint] = Steps(loop, channel);
        // Silence would pass the comparison below as 0 <= 0, so the channel must move at all.
        EXPECT_GT(largest, 0);
        // A click is a jump that stands out from the music, so the joint may not exceed the
        // largest step found inside the loop.
        EXPECT_LE(joint, largest) << channel;
    }
    // What rings on after the last note is heard again at the start, before the first note's attack.
    EXPECT_GT(std::abs(int{loop.samples[0]}) + std::abs(int{loop.samples[1]}), 0);
    // 0.8414 is 10 to the power of -1.5 / 20, a ceiling of -1.5 dBFS: about 27570 of 32767, with 1
    // allowed for rounding.
    EXPECT_LE(Peak(loop), 32767 * 0.8414 + 1);

    const Wav once = ReadWav(temp.Path() / "out" / "data" / "once.wav");
    EXPECT_EQ(once.channels, 1u);
    EXPECT_EQ(once.rate, 22050u);
    // 2.5 seconds at 22050 in one channel, so the 3 seconds of the score are cut short here.
    EXPECT_EQ(once.samples.size(), 55125u);
}

TEST_F(ContentMusic, ALoopingSoundIsExactlyItsLengthAndJoinsWithoutAClick)
{
    // The hum is hard to join by itself: its note is longer than the loop, its frequency slides
    // from 217 to 230, and with no attack or release there is no fade to hide the joint.
    const auto [status, output] = Build("<sound out=\"hum.wav\" length=\"0.5\" loop=\"true\" loudness=\"-18\">"
                    "<note length=\"0.7\" frequency=\"217\" to=\"230\" wave=\"saw\" filter=\"lowpass\" cutoff=\"900\" "
                    "tremolo=\"7\" attack=\"0\" decay=\"0\" sustain=\"1\" release=\"0\"/></sound>\n"
                    "<sound out=\"pops.wav\" length=\"0.3\" loudness=\"-18\">"
                    "<note length=\"0.01\" frequency=\"1\" wave=\"noise\" filter=\"bandpass\" cutoff=\"1500\" "
                    "repeat=\"3\" every=\"0.1\"/></sound>");
    ASSERT_EQ(status, 0) << output;
    const Wav hum = ReadWav(temp.Path() / "out" / "data" / "hum.wav");
    // Sounds without a rate come out with 22050 samples a second: 0.5 seconds make 11025.
    EXPECT_EQ(hum.samples.size(), 11025u);
    const auto [largest, joint] = Steps(hum, 0);
    EXPECT_LE(joint, largest);
    // Brought to the loudness under the peak ceiling of -1.5 dBFS.
    EXPECT_LE(Peak(hum), 32767 * 0.8414 + 1);
    // A lower bound as well, since a silent or nearly silent file would meet the ceiling and the
    // joint check.
    EXPECT_GT(Peak(hum), 32767 * 0.1);
    // The given length of 0.3 seconds decides, 6615 samples, although the three short pops leave
    // silence between and after them.
    EXPECT_EQ(ReadWav(temp.Path() / "out" / "data" / "pops.wav").samples.size(), 6615u);
}

TEST_F(ContentMusic, AMachineSoundLastsAsLongAsTheAnimationOfItsMachinesInTheRoom)
{
    temp.Write("cafe/room.xml", kRoom);
    // The first sound serves two machines, which works because both animate 0.8 seconds. Neither
    // recipe has a length of its own: the room gives it.
    const auto [status, output] = Build("<sound out=\"mixer.wav\" room=\"cafe/room.xml\" machines=\"mixer mixer_2\">"
                                        "<note length=\"2\" pitch=\"A3\"/></sound>\n"
                                        "<sound out=\"grinder.wav\" room=\"cafe/room.xml\" machines=\"grinder\">"
                                        "<note length=\"0.5\" pitch=\"A3\"/></sound>");
    ASSERT_EQ(status, 0) << output;
    // Cut to 0.8 seconds, and padded to 1.2.
    EXPECT_EQ(ReadWav(temp.Path() / "out" / "data" / "mixer.wav").samples.size(), 17640u);
    // 0.8 * 22050 is 17640 and 1.2 * 22050 is 26460, whatever the length of the notes.
    EXPECT_EQ(ReadWav(temp.Path() / "out" / "data" / "grinder.wav").samples.size(), 26460u);
}

// Each case brings one mistake in a score, a recipe or the command line, and the build must fail
// with a message that leads to it.
TEST_F(ContentMusic, AScoreOrSoundWithAMistakeStopsTheBuildNamingItsFileAndLine)
{
    temp.Write("cafe/room.xml", kRoom);
    const std::string header = "X:1\nT:bad\nM:3/4\nL:1/8\nQ:1/4=120\nK:C\n";
    const struct
    {
        std::string score;
        // Empty means the default music recipe below, a loop of 3 bars. With a recipe of its own,
        // a case does not use its score.
        std::string recipe;
        std::string options;
        // A part of the expected output. For the tempo of 97, three bars are 9 * 60 / 97 seconds,
        // which at 44100 is about 245505.15 samples, so no whole number of them closes the loop.
        std::string message;
    } cases[] = {
        {header + "%%MIDI program 130\nc6 |\n", "", "", "music/bad.abc:7: \"%%MIDI program 130\" is not"},
        {header + "c2 e2 q2 |\n", "", "", "music/bad.abc:7: Warning: Ignoring reserved character q"},
        {header + "c6 | c2 e2 | e6 |\n", "", "", "music/bad.abc:7: Warning: Track 0 Bar 1 has 2 time units"},
        {header + "%%MIDI drum dzd 35 38 100\nc6 |\n", "", "", "music/bad.abc:7: a drum pattern names"},
        {header + "c6 | e6 |\n", "", "", "music/bad.abc:3: the score plays 3.0"},
        {"X:1\nT:bad\nM:3/4\nL:1/8\nQ:1/4=97\nK:C\nc6 | e6 | g6 |\n", "", "",
         "music/bad.abc:5: 3 bars at this tempo are not a whole number of samples"},
        {kLoopScore, "", "--sound-font /nonexistent/missing.sf2", "cannot load the sound font /nonexistent/missing.sf2"},
        {kLoopScore, "<sound out=\"bad.wav\"><note length=\"-1\" frequency=\"440\"/></sound>", "",
         "a positive length"},
        {kLoopScore, "<sound out=\"bad.wav\" rate=\"22050\"><note length=\"1\" frequency=\"12000\"/></sound>", "",
         "is not below the Nyquist frequency 11025"},
        {kLoopScore,
         "<sound out=\"bad.wav\"><note length=\"1\" frequency=\"1\" wave=\"noise\" filter=\"lowpass\" "
         "cutoff=\"20000\"/></sound>",
         "", "Nyquist"},
        {kLoopScore,
         "<sound out=\"bad.wav\" room=\"cafe/room.xml\" machines=\"mixer grinder\"><note length=\"1\" pitch=\"A4\"/>"
         "</sound>",
         "", "cafe/room.xml: the machines \"mixer\" and \"grinder\" share a sound but animate 0.8 s and 1.2 s"},
        {kLoopScore,
         "<sound out=\"bad.wav\" room=\"cafe/room.xml\" machines=\"blender\"><note length=\"1\" pitch=\"A4\"/>"
         "</sound>",
         "", "cafe/room.xml: there is no machine \"blender\" with animations"},
        {kLoopScore,
         "<sound out=\"bad.wav\" room=\"cafe/room.xml\" machines=\"mixer\" length=\"2\"><note length=\"1\" "
         "pitch=\"A4\"/></sound>",
         "", "takes its length from the room"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.score + c.recipe + c.options);
        temp.Write("music/bad.abc", c.score);
        const std::string recipe =
            c.recipe.empty() ? "<music out=\"bad.ogg\" score=\"music/bad.abc\" loop=\"true\" bars=\"3\"/>" : c.recipe;
        // A correct sound comes first, which makes the faulty recipe number 2 and shows that a
        // good recipe before it does not get its file written either.
        const auto [status, output] =
            Build("<sound out=\"ok.wav\"><note length=\"0.1\" pitch=\"A4\"/></sound>\n" + recipe, c.options);
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find("recipe 2 <"), std::string::npos) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // The cases share one folder, so output left behind by one of them would also show in
        // those after it.
        EXPECT_FALSE(std::filesystem::exists(temp.Path() / "out")) << output;
    }
}
