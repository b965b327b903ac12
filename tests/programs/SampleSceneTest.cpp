// The host's sample scene driven by a script, headless: the run ends by
// itself when "exit" is typed into the console, its frames match reference pictures, and every GUI sound starts at
// the first sample of the frame whose input caused it, over the music.
#include "support/ReferenceImage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace
{

const std::string kScript = std::string(NEROVANE_SOURCE_DIR) + "/tests/programs/host/sample-scene.txt";
/// Output rate of the scene's sound device and the fake clock's 60 frames a second.
constexpr double kSamplesPerFrame = 22050.0 / 60.0;
/// A GUI sound is louder than this against the music alone.
constexpr int kAudible = 64;

std::pair<int, std::string> RunHost(const std::filesystem::path& appData, const std::string& arguments)
{
    return TestSupport::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY NEROVANE_BACKEND=headless XDG_DATA_HOME='" +
                                   appData.string() + "' '" + NEROVANE_ENGINE_PROGRAM + "' " + arguments + " 2>&1");
}

/// The interleaved 16-bit stereo samples of a WAV file the host wrote (a 44-byte header).
std::vector<std::int16_t> ReadSamples(const std::string& bytes)
{
    std::vector<std::int16_t> samples;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
        samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8));
    return samples;
}

/// Every 4th pixel of a frame the host wrote (see `EveryFourthPixel`); the references compare them exactly.
TestSupport::RgbImage Shrunk(const std::filesystem::path& png)
{
    TestSupport::RgbImage full;
    EXPECT_TRUE(TestSupport::ReadPng(png, full)) << png;
    return TestSupport::EveryFourthPixel(full);
}

class SampleScene : public ::testing::Test
{
protected:
    const TestSupport::TempFolder temp;
    std::string Path(const char* name) const { return (temp.Path() / name).string(); }
};

TEST_F(SampleScene, ScriptedRunEndsByItselfWithItsPicturesAndSounds)
{
    // The same scene without input, the music alone, runs beside the scripted run.
    auto musicRun = std::async(std::launch::async, [&] {
        return RunHost(temp.Path() / "quiet", "--headless --frames 28 --audio-out '" + Path("music.wav") + "'");
    });
    const auto [status, output] =
        RunHost(temp.Path() / "share", "--input '" + kScript + "' --frames 400 --audio-out '" + Path("run.wav") +
                                           "' --screenshot 10:'" + Path("10.png") + "' --screenshot 31:'" +
                                           Path("31.png") + "' --screenshot 41:'" + Path("41.png") + "'");
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("stopped by \"exit\" after 43 frames"), std::string::npos) << output;
    // Every 4th pixel of each frame, exactly. Frame 10: the button under the pointer after its click, the
    // sparks rising in front of the wall. Frame 31: the check box cleared, the typed
    // word in the edit box and the text, the slider's thumb at the right, the pointer over it.
    EXPECT_TRUE(TestSupport::MatchesReference("programs", "sample_scene_10", Shrunk(Path("10.png"))));
    EXPECT_TRUE(TestSupport::MatchesReference("programs", "sample_scene_31", Shrunk(Path("31.png"))));
    // Frame 41: the console down over the scene, the log in it, "exit" typed.
    EXPECT_TRUE(TestSupport::MatchesReference("programs", "sample_scene_41", Shrunk(Path("41.png"))));

    const auto [quietStatus, quietOutput] = musicRun.get();
    ASSERT_EQ(quietStatus, 0) << quietOutput;
    const std::vector<std::int16_t> run = ReadSamples(temp.Read("run.wav"));
    const std::vector<std::int16_t> music = ReadSamples(temp.Read("music.wav"));
    ASSERT_GE(music.size(), static_cast<std::size_t>(2 * 27 * kSamplesPerFrame));
    ASSERT_GE(run.size(), static_cast<std::size_t>(2 * 27 * kSamplesPerFrame));

    // Where the GUI sounds start: the first sample of each run of samples that differ from the music alone.
    std::vector<std::size_t> onsets;
    bool sounding = false;
    int quietSamples = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(27 * kSamplesPerFrame); ++i)
    {
        const bool loud = std::abs(run[2 * i] - music[2 * i]) > kAudible ||
                          std::abs(run[2 * i + 1] - music[2 * i + 1]) > kAudible;
        quietSamples = loud ? 0 : quietSamples + 1;
        if (loud && !sounding)
            onsets.push_back(i);
        // A sound has ended after a quarter of a frame without a difference.
        sounding = loud || (sounding && quietSamples < kSamplesPerFrame / 4);
    }
    // Select and click of the button, of the check box, two typed letters: each at its frame's start.
    const int pressFrames[] = {2, 8, 11, 17, 21, 24};
    ASSERT_EQ(onsets.size(), std::size(pressFrames));
    for (std::size_t i = 0; i < onsets.size(); ++i)
    {
        SCOPED_TRACE(pressFrames[i]);
        const double start = pressFrames[i] * kSamplesPerFrame;
        EXPECT_GE(static_cast<double>(onsets[i]), start - 1.0);
        EXPECT_LT(static_cast<double>(onsets[i]), start + 8.0);
    }
    // The music plays underneath from the first frame on.
    int musicPeak = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(2 * kSamplesPerFrame); ++i)
        musicPeak = std::max(musicPeak, std::abs(static_cast<int>(music[i])));
    EXPECT_GT(musicPeak, 1000);
}

} // namespace
