// Run W, the played-through recording: a first start with an empty user folder (only a "Pastrino.ini" asking
// for the options' smallest mode) played honestly, through input alone, at ten frames a second, until the
// credits, the high scores and the way out. The days' figures are a table compared with its reference; the run
// must reach the credits in 20 to 45 days. A picture of each story event is kept in the build tree for people to
// look at. The run's script, replayed through pastrino, leaves the same files.
//
// It plays some thirty days of about 2,600 frames each, twice (in process and replayed): far longer than the
// rest of the test run together, so it runs only when NEROVANE_LONG_RUNS=1 asks for it.
#include "platform/audio/AudioOutput.h"
#include "platform/backends/headless/DiscardingSink.h"
#include "support/GamePlayer.h"
#include "support/GameRun.h"
#include "support/HonestPlayer.h"
#include "support/ReferenceImage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using TestSupport::GamePlayer;
using TestSupport::GameRun;
using TestSupport::HonestPlayer;

constexpr int kFrameStepMilliseconds = 100;
constexpr const char* kIni = "v_mode 640x480x32\r\n";
constexpr std::uint32_t kFewestDays = 20;
constexpr std::uint32_t kMostDays = 45;

fs::path TableReference()
{
    return fs::path(NEROVANE_SOURCE_DIR) / "tests/programs/game/references/playthrough-days.txt";
}

TestSupport::GameRunSettings FirstStart()
{
    TestSupport::GameRunSettings settings;
    settings.savedFiles = {{"../Pastrino.ini", std::vector<std::uint8_t>(kIni, kIni + std::strlen(kIni))}};
    settings.session.frameStepNanoseconds = kFrameStepMilliseconds * 1'000'000ull;
    settings.session.desktop.mode = {1024, 768, 32, 60};
    return settings;
}

std::string Table(const std::vector<HonestPlayer::DayLine>& days)
{
    std::string table = HonestPlayer::DayLine::Header() + "\n";
    for (const HonestPlayer::DayLine& day : days)
        table += day.Text() + "\n";
    return table;
}

std::string Text(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// Every file of the folder but the log, by relative path.
std::map<std::string, std::string> UserFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() != ".html")
            files[fs::relative(entry.path(), folder).generic_string()] = Text(entry.path());
    return files;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The environment variable is set to "1".
bool Asked(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

TEST(PlayThroughRun, AnHonestPlayerReachesTheCreditsIn20To45DaysAndItsScriptReplaysToTheSameFiles)
{
    if (!Asked("NEROVANE_LONG_RUNS"))
        GTEST_SKIP() << "the played-through run takes long: NEROVANE_LONG_RUNS=1 runs it";
    const auto started = std::chrono::steady_clock::now();
    // Nothing reads the run's sound: a capture would hold two hours of it.
    Platform::AudioOutput::Install(std::make_shared<Platform::DiscardingSink>());
    GameRun run(FirstStart());
    GamePlayer player(run, "W");
    const fs::path pictures = fs::path(NEROVANE_BINARY_DIR) / "playthrough";
    fs::remove_all(pictures);
    fs::create_directories(pictures);
    int events = 0;
    HonestPlayer honest(run, player, [&](const std::string& event) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d ", ++events);
        std::string name = number + event;
        std::ranges::replace(name, ' ', '-');
        TestSupport::WritePng(pictures / (name + ".png"), run.Screenshot(1));
    });
    try
    {
        honest.StartAs("Tess");
        honest.PlayToTheCredits(kMostDays);
    }
    catch (const GamePlayer::WaitFailed& failure)
    {
        FAIL() << failure.what() << "\n" << Table(honest.Days());
    }
    const std::string table = Table(honest.Days());
    std::printf("%s", table.c_str());
    const auto played = static_cast<std::uint32_t>(honest.Days().size());
    EXPECT_TRUE(played >= kFewestDays && played <= kMostDays) << "the credits after " << played << " days";
    if (Asked("NEROVANE_UPDATE_REFERENCES"))
        std::ofstream(TableReference(), std::ios::binary) << table;
    EXPECT_EQ(table, Text(TableReference())) << TableReference() << " (NEROVANE_UPDATE_REFERENCES=1 rewrites it)";
    honest.LeaveAfterTheCredits();
    std::printf("run W in process: %.1f s, %llu frames\n", SecondsSince(started),
                static_cast<unsigned long long>(run.Next()));

    const auto replayStarted = std::chrono::steady_clock::now();
    const TestSupport::TempFolder appData;
    const fs::path user = appData.Path() / fs::relative(run.UserFolder(), run.UserFolder().parent_path().parent_path());
    appData.Write(fs::relative(user / "Pastrino.ini", appData.Path()).string(), kIni);
    const fs::path script = appData.Path() / "input.txt";
    player.WriteScript(script);
    const auto [status, output] = TestSupport::RunCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + appData.Path().string() + "' '" NEROVANE_GAME_PROGRAM
        "' --headless --desktop 1024x768x32 --frame-step " + std::to_string(kFrameStepMilliseconds) +
        " --fail timeGetDevCaps --input '" + script.string() + "' --frames " + std::to_string(run.Next() + 5) +
        " 2>&1");
    EXPECT_EQ(status, 0) << output;
    // The saved games; the .ini is written by the program's exit, which the game in process has not had.
    const fs::path saves = fs::relative(run.SavesFolder(), run.UserFolder());
    EXPECT_EQ(UserFiles(user / saves), UserFiles(run.SavesFolder())) << "run W replayed: the saved games differ";
    std::printf("run W replayed: %.1f s\n", SecondsSince(replayStarted));
}

} // namespace
