// Run W, the played-through recording: a first start with an empty user folder (only a "Pastrino.ini" asking
// for the options' smallest mode) played honestly, through input alone, at ten frames a second, until the
// credits, the high scores and the way out. The days' figures are a table compared with its reference; the run
// must reach the credits in 20 to 45 days. A picture of each story event is kept in the build tree for people to
// look at. The run's script, replayed through pastrino, leaves the same files.
//
// The honest player's run in process plays some thirty days of about 2,600 frames each and then replays its own
// script: too long for every test run, so it runs when NEROVANE_LONG_RUNS=1 asks for it. Its script, the days'
// table and a digest of the files it leaves are kept as references beside the pictures'; every test run replays
// that script through pastrino alone and must reach the same files, so a change of the game that would lead the
// honest player elsewhere fails there, and the long run records the new play.
#include "game/screens/GameLoader.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backends/headless/DiscardingSink.h"
#include "support/GamePlayer.h"
#include "support/GameRun.h"
#include "support/HonestPlayer.h"
#include "support/ReferenceImage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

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
#include <utility>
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

fs::path Reference(const char* name)
{
    return fs::path(NEROVANE_SOURCE_DIR) / "tests/programs/game/references" / name;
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

/// The saved games of a user folder, a line per file: its path, size and CRC-32. The .ini is left out: the
/// program writes it at its exit, which the game in process does not have.
std::string SavesDigest(const fs::path& userFolder)
{
    std::string digest;
    for (const auto& [path, bytes] : UserFiles(userFolder))
    {
        if (path == "Pastrino.ini")
            continue;
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        char line[32];
        std::snprintf(line, sizeof line, " %zu %08lx\n", bytes.size(), crc);
        digest += path + line;
    }
    return digest;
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

/// `text` equals the named reference, which NEROVANE_UPDATE_REFERENCES=1 rewrites first.
void ExpectReference(const std::string& text, const char* name)
{
    if (Asked("NEROVANE_UPDATE_REFERENCES"))
        std::ofstream(Reference(name), std::ios::binary) << text;
    EXPECT_EQ(text, Text(Reference(name))) << Reference(name) << " (NEROVANE_UPDATE_REFERENCES=1 rewrites it)";
}

/// The user folder of a first start below a data folder, as the game names it.
fs::path UserFolderBelow(const fs::path& dataHome)
{
    return dataHome / Pastrino::GameLoader::kMaker / Pastrino::GameLoader::kProduct;
}

/// `pastrino` headless on the run's desktop and clock with the script, from a data folder holding only the
/// run's "Pastrino.ini"; its exit status and output.
std::pair<int, std::string> Replay(const TestSupport::TempFolder& dataHome, const fs::path& script,
                                   std::uint64_t frames)
{
    dataHome.Write(fs::relative(UserFolderBelow(dataHome.Path()) / "Pastrino.ini", dataHome.Path()).string(), kIni);
    return TestSupport::RunCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + dataHome.Path().string() + "' '" NEROVANE_GAME_PROGRAM
        "' --headless --desktop 1024x768x32 --frame-step " + std::to_string(kFrameStepMilliseconds) +
        " --fail timeGetDevCaps --input '" + script.string() + "' --frames " + std::to_string(frames) + " 2>&1");
}

/// The frame of a script's last event.
std::uint64_t LastFrame(const fs::path& script)
{
    std::ifstream lines(script);
    std::uint64_t frame = 0;
    std::uint64_t last = 0;
    std::string rest;
    while (lines >> frame && std::getline(lines, rest))
        last = std::max(last, frame);
    return last;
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
    ExpectReference(table, "playthrough-days.txt");
    honest.LeaveAfterTheCredits();
    std::printf("run W in process: %.1f s, %llu frames\n", SecondsSince(started),
                static_cast<unsigned long long>(run.Next()));

    const auto replayStarted = std::chrono::steady_clock::now();
    const TestSupport::TempFolder dataHome;
    const fs::path script = dataHome.Path() / "input.txt";
    player.WriteScript(script);
    ExpectReference(Text(script), "playthrough-input.txt");
    ExpectReference(SavesDigest(run.UserFolder()), "playthrough-saves.txt");
    const auto [status, output] = Replay(dataHome, script, run.Next() + 5);
    EXPECT_EQ(status, 0) << output;
    const fs::path user = UserFolderBelow(dataHome.Path());
    const fs::path saves = fs::relative(run.SavesFolder(), run.UserFolder());
    EXPECT_EQ(UserFiles(user / saves), UserFiles(run.SavesFolder())) << "run W replayed: the saved games differ";
    std::printf("run W replayed: %.1f s\n", SecondsSince(replayStarted));
}

// The honest player's recorded script, through the real program: the credits, the high scores and the way out,
// leaving the saved games the honest run left.
TEST(PlayThroughReplay, TheHonestPlayersRecordedScriptReachesTheCreditsThroughPastrinoAndLeavesTheSameSavedGames)
{
    const auto started = std::chrono::steady_clock::now();
    const TestSupport::TempFolder dataHome;
    const fs::path script = Reference("playthrough-input.txt");
    // A minute past the last event: the script's last click answers the exit question.
    const auto [status, output] = Replay(dataHome, script, LastFrame(script) + 600);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(SavesDigest(UserFolderBelow(dataHome.Path())), Text(Reference("playthrough-saves.txt")))
        << "the recorded play-through replayed: the saved games differ from the honest run's (NEROVANE_LONG_RUNS=1 "
           "NEROVANE_UPDATE_REFERENCES=1 records the play again)";
    std::printf("run W's script replayed: %.1f s\n", SecondsSince(started));
}

} // namespace
