// nerovane-shell played by a script, headless, from the logos to the exit: its screens at chosen frames
// against reference pictures, and the profile, profile list, high scores and configuration it leaves on disk
// against what the format writers make of the values the run must have reached.
#include "support/ProgramScript.h"
#include "support/ReferenceImage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/XvfbServer.h"

#include "formats/ProfileListWriter.h"
#include "formats/ProfileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

/// The demo's headless frames: the fake clock's step.
constexpr double kFrameSeconds = 1.0 / 60.0;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

using Script = TestSupport::ProgramScript;

/// A dialog's buttons stand in one column at the centre of the screen, 50 units apart, the first at this
/// height.
constexpr double kDialogTop = 360.0;
constexpr double kMenuTop = 380.0;

double DialogButton(int index)
{
    return kDialogTop - 50.0 * index;
}

double MenuButton(int index)
{
    return kMenuTop - 50.0 * index;
}

class ShellDemo : public ::testing::Test
{
protected:
    std::pair<int, std::string> Run(const std::string& arguments) const
    {
        return TestSupport::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" +
                                       appData.Path().string() + "' '" NEROVANE_SHELL_DEMO "' " + arguments +
                                       " 2>&1");
    }
    std::filesystem::path UserFolder() const { return UserFolder(appData.Path()); }
    static std::filesystem::path UserFolder(const std::filesystem::path& dataHome)
    {
        return dataHome / "Vantor Games" / "Nerovane Shell";
    }
    std::filesystem::path SavedGames() const { return UserFolder() / "default"; }
    std::string Shot(int frame) const { return (temp.Path() / (std::to_string(frame) + ".png")).string(); }

    /// The single profile file the run made.
    static std::filesystem::path ProfileFile(const std::filesystem::path& savedGames)
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(savedGames / "profiles"))
            if (entry.path().extension() == ".prf")
                found.push_back(entry.path());
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? std::filesystem::path() : found.front();
    }

    /// Ann won the first level (120 points, 3 carried, in the time the run measured), lost the second (45
    /// points more for the high scores), chose 800x600 full screen and sound at 0.75 in the options.
    static void ExpectSavedFiles(const std::filesystem::path& dataHome)
    {
        const std::filesystem::path savedGames = UserFolder(dataHome) / "default";
        const std::string profile = ReadFile(ProfileFile(savedGames));
        Formats::ProfileRecord expected;
        expected.name = u"Ann";
        expected.score = 120;
        expected.level = 1;
        expected.furthestLevel = 1;
        expected.soundVolume = 0.75f;
        expected.results.push_back({0, 0, 0, WonTime(profile)});
        EXPECT_EQ(profile, Text(Formats::WriteProfile(expected)));

        Formats::ProfileListRecord list;
        list.current.text = u"Ann";
        Formats::BestTimeRecord best;
        best.name.text = u"Ann";
        best.time = WonTime(profile);
        list.records.push_back(best);
        EXPECT_EQ(ReadFile(savedGames / "profiles.pmf"), Text(Formats::WriteProfileList(list)));

        Formats::HighScoresRecord scores;
        scores.nextSequence = 1;
        scores.entries.push_back({{u"Ann"}, 0, 165, 0});
        EXPECT_EQ(ReadFile(savedGames / "high_scores.hsf"), Text(Formats::WriteHighScores(scores)));

        const std::string ini = ReadFile(UserFolder(dataHome) / "Nerovane Shell.ini");
        EXPECT_NE(ini.find("v_mode 800x600x32\r\n"), std::string::npos) << ini;
        EXPECT_NE(ini.find("v_fullscreen 1\r\n"), std::string::npos) << ini;
    }
    /// The won level's time as the profile's one result holds it (its last float before the tutorial flags,
    /// the progress flag and the volumes): four seconds of play, measured in whole frames.
    static float WonTime(const std::string& profile)
    {
        constexpr std::size_t kFromEnd = 4 + 4 + 1 + 4 + 4;
        float time = 0.0f;
        if (profile.size() >= kFromEnd)
            std::memcpy(&time, profile.data() + profile.size() - kFromEnd, sizeof time);
        EXPECT_GE(time, 4.0f);
        EXPECT_LT(time, 4.0f + 2.0f * static_cast<float>(kFrameSeconds));
        return time;
    }

    TestSupport::TempFolder temp;
    TestSupport::TempFolder appData;
};

/// The walk: a name typed on the welcome screen, the options (800x600 and the sound lowered), the high scores,
/// a level won with a pause on the way, a second one lost, game over with a high score, exit.
Script Walk()
{
    Script script;
    script.Screen(1024, 768);
    // The welcome screen: a name typed into the box, then OK.
    script.Click(150, 400, 308);
    script.Type(155, "Ann");
    script.Click(165, 400, 240);
    // Options: the mode twice round to 800x600, the sound a step down, OK.
    script.Click(200, 400, MenuButton(2));
    script.Click(220, 400, 360);
    script.Click(230, 400, 360);
    script.Click(240, 285, 260);
    script.Click(260, 305, 180);
    // From here the screen is 800 x 600. High scores and back.
    script.Screen(800, 600);
    script.Click(290, 400, MenuButton(3));
    script.Click(310, 400, 170);
    // Play, start, pause and resume.
    script.Click(330, 400, MenuButton(0));
    script.Click(350, 400, DialogButton(0));
    script.Click(420, 520, 570);
    script.Click(440, 400, DialogButton(0));
    // The first level is won: next, start the second, which is lost; game over, the high scores, back.
    script.Click(680, 400, DialogButton(0));
    script.Click(700, 400, DialogButton(0));
    script.Click(940, 400, DialogButton(0));
    script.Click(970, 400, 170);
    // Exit, yes.
    script.Click(990, 400, MenuButton(5));
    script.Click(1010, 400, DialogButton(0));

    return script;
}

// The logos, the loading bar, the welcome screen, the main menu, the options (800x600 and the sound lowered),
// the high scores, the start of a level, the pause, a level in play, the level won, the game over, the high
// scores with the new entry marked, the exit question.
const std::vector<int> kWalkShots{60, 110, 140, 190, 255, 300, 345, 430, 520, 670, 930, 960, 1000};

TEST_F(ShellDemo, AScriptedRunWalksTheScreenFlowAndLeavesItsFiles)
{
    const Script script = Walk();
    std::string arguments = "--input '" + script.Write(temp.Path() / "run.txt") + "' --frames 1100";
    for (const int frame : kWalkShots)
        arguments += " --screenshot " + std::to_string(frame) + ":'" + Shot(frame) + "'";
    const auto [status, output] = Run(arguments);
    ASSERT_EQ(status, 0) << output;
    const std::string log = ReadFile(UserFolder() / "Nerovane Shell.html");
    EXPECT_NE(log.find("Exiting..."), std::string::npos);

    ExpectSavedFiles(appData.Path());
    for (const int frame : kWalkShots)
    {
        TestSupport::RgbImage picture;
        ASSERT_TRUE(TestSupport::ReadPng(Shot(frame), picture)) << frame;
        EXPECT_TRUE(TestSupport::MatchesReference("programs", "shell_demo_" + std::to_string(frame),
                                                  TestSupport::EveryFourthPixel(picture), 2));
    }
}

/// The mean difference of two pictures of one size, over every channel of every pixel.
double MeanDifference(const TestSupport::RgbImage& a, const TestSupport::RgbImage& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        sum += std::abs(static_cast<int>(a.pixels[i]) - static_cast<int>(b.pixels[i]));
    return a.pixels.empty() ? 0.0 : sum / static_cast<double>(a.pixels.size());
}

TEST_F(ShellDemo, InARealWindowTheWalkLooksLikeTheHeadlessRunAndLeavesTheSameFiles)
{
    const Testing::XvfbServer server(1280, 1024);
    if (!server.Running())
        GTEST_SKIP() << "no X server for the real window: " << server.Error();
    // The same script on the same desktop; the window keeps the headless run's fixed-step clock and leaves the
    // user's input out, so the same frames show the same screens.
    const std::string script = Walk().Write(temp.Path() / "run.txt");
    std::string headless = "--desktop 1280x1024x32 --frames 1100 --input '" + script + "'";
    std::string windowed = "--frame-step 16.667 --frames 1100 --input '" + script + "'";
    for (const int frame : kWalkShots)
    {
        headless += " --screenshot " + std::to_string(frame) + ":'" + Shot(frame) + "'";
        windowed += " --screenshot " + std::to_string(frame) + ":'" + Shot(10000 + frame) + "'";
    }
    const auto [headlessStatus, headlessOutput] = Run(headless);
    ASSERT_EQ(headlessStatus, 0) << headlessOutput;
    const std::filesystem::path windowData = appData.Path() / "window";
    const auto [status, output] = TestSupport::RunCommand(
        "env DISPLAY=" + server.Display() +
        " NEROVANE_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software "
        "SDL_FRAMEBUFFER_ACCELERATION=0 XDG_DATA_HOME='" +
        windowData.string() + "' '" + NEROVANE_SHELL_DEMO "' " + windowed + " 2>&1");
    ASSERT_EQ(status, 0) << output;
    ExpectSavedFiles(windowData);
    for (const int frame : kWalkShots)
    {
        TestSupport::RgbImage expected;
        TestSupport::RgbImage shown;
        ASSERT_TRUE(TestSupport::ReadPng(Shot(frame), expected)) << frame;
        ASSERT_TRUE(TestSupport::ReadPng(Shot(10000 + frame), shown)) << frame << output;
        ASSERT_EQ(shown.width, expected.width) << frame;
        ASSERT_EQ(shown.height, expected.height) << frame;
        EXPECT_LT(MeanDifference(shown, expected), 1.0) << frame;
    }
}

} // namespace
