/*
 * Runs the shell test game from start to exit against a simulated platform and checks what it
 * called, wrote, showed and presented. A test sets its hooks on the settings before it builds the
 * loader; Run then starts the game, calls afterStart, loops until an exit is requested and
 * destroys the game. Values that belong to the game are therefore copied into locals inside the
 * hook and compared after Run returns. The failure tests read the message boxes instead, and the
 * loop tests compare the backend's count of presented frames before and after.
 */
#include "core/Config.h"
#include "engine/Engine.h"
#include "framework/GameBase.h"
#include "gui/Console.h"
#include "gui/GUIManager.h"
#include "platform/FailureInjection.h"
#include "platform/win32/User32.h"
#include "support/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using TestSupport::ShellFixture;
using TestSupport::ShellTestGame;
using TestSupport::ShellTestLoader;
using TestSupport::ShellTestSettings;

namespace
{

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps the "\r\n" line ends that a test searches for. A file that cannot be
    // opened gives an empty string, so a search in it fails.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Ends the run through the console command, the same path a player's typed "exit" takes.
void ExitNow(ShellTestGame&)
{
    Nerovane::Config::Get()->ExecuteLine("exit");
}

TEST(GameShellRun, StartsInOrderWithTheShellsParametersAndLeavesItsFilesAtExit)
{
    ShellFixture fixture;
    ShellTestSettings settings = fixture.Settings();
    // These locals outlive the game, which is gone by the time Run returns, so the hook fills them
    // while it still exists.
    Nerovane::EngineParameters parameters;
    std::string savedGames;
    bool consoleOff = false;
    settings.afterStart = [&](ShellTestGame& game) {
        parameters = game.FilledParameters();
        savedGames = game.GetUserFolder();
        // The console must exist but be closed: a missing console leaves this false as well,
        // without a null access.
        consoleOff = Nerovane::Console::Get() != nullptr && !Nerovane::Console::Get()->enabled;
        EXPECT_FLOAT_EQ(Nerovane::GUIManager::Get()->GetWidth(), 800.0f);
        ExitNow(game);
    };
    ShellTestLoader loader(settings);
    EXPECT_TRUE(loader.Run());

    // The whole record is compared, so an extra, missing or reordered call fails, and the
    // destructor must come last.
    EXPECT_EQ(loader.record,
              (std::vector<std::string>{"FillEngineParameters", "RegisterConsoleCommands", "SetupGUIResolution",
                                        "SetupConsole", "CreateLevelManager", "CreateProfileManager",
                                        "CreateDataKeeper", "CreateCursor", "CreateLogosWindow",
                                        "CreateLoadingWindow", "LoadResources", "~GameBase"}));
    const std::string user = fixture.appData.DrivePath() + "\\Vantor Games\\Pastrino";
    EXPECT_EQ(parameters.title, "Pastrino");
    EXPECT_EQ(parameters.version, 101);
    EXPECT_EQ(parameters.baseFolder, fixture.base.DrivePath());
    EXPECT_EQ(parameters.videoMode, "1024x768x32");
    EXPECT_TRUE(parameters.fullScreen);
    EXPECT_TRUE(parameters.usePacks);
    EXPECT_EQ(parameters.packRoot, "data");
    EXPECT_FALSE(parameters.sound3D);
    EXPECT_TRUE(parameters.saveConfigOnExit);
    EXPECT_TRUE(parameters.centerWindow);
    EXPECT_FALSE(parameters.forceVideoMode);
    EXPECT_FALSE(parameters.forceFullScreen);
    EXPECT_EQ(parameters.logFolder, user);
    EXPECT_EQ(parameters.configFolder, user);
    EXPECT_EQ(parameters.configName, "Pastrino");
    EXPECT_EQ(parameters.logName, "Pastrino");
    EXPECT_TRUE(parameters.logToFile);
    // Without a publisher file the saved games go to "default"; the next test covers the named
    // case.
    EXPECT_EQ(savedGames, user + "\\default");
    EXPECT_TRUE(consoleOff);

    // The settings file appears because saveConfigOnExit is set, so it can be read only after Run
    // has ended.
    EXPECT_NE(ReadFile(fixture.UserFolder() / "Pastrino.ini").find("d_show_statistics 0\r\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(fixture.UserFolder() / "Pastrino.html"));
}

TEST(GameShellRun, ThePublisherNamesTheSavedGamesFolder)
{
    ShellFixture fixture;
    // The name given here replaces "default" as the last part of the saved games path.
    fixture.WritePublisher("<publisher name=\"acme\"/>");
    ShellTestSettings settings = fixture.Settings();
    std::string savedGames;
    settings.afterStart = [&](ShellTestGame& game) {
        savedGames = game.GetUserFolder();
        ExitNow(game);
    };
    ShellTestLoader loader(settings);
    EXPECT_TRUE(loader.Run());
    EXPECT_EQ(savedGames, fixture.appData.DrivePath() + "\\Vantor Games\\Pastrino\\acme");
}

TEST(GameShellRun, CreatesTheWindowsThroughTheFactoriesInOrder)
{
    ShellFixture fixture;
    ShellTestLoader loader(fixture.Settings());
    loader.CreateGame();
    // Drops the calls made during the start, so that the record begins with CreateWindows itself.
    loader.record.clear();
    loader.Game()->CreateWindows();
    EXPECT_EQ(loader.record,
              (std::vector<std::string>{
                  "CreateWindows", "CreateGameLogicLoadingWindow", "CreateTutorialWindow", "CreateWelcomeWindow",
                  "CreateExitWindow", "CreateMainMenuWindow", "CreateProfilesWindow", "CreateNewProfileWindow",
                  "CreateRenameProfileWindow", "CreateDeleteProfileWindow", "CreateProfileNameConflictWindow",
                  "CreateStartGameLogicWindow", "CreateContinueGameLogicWindow", "CreateHighScoresWindow",
                  "CreateOptionsWindow", "CreateHelpWindow", "CreateGameLogicWindow", "CreateGameLogicPauseWindow",
                  "CreateGameLogicMenuWindow", "CreateGameLogicMenuExitWindow", "CreateGameLogicRestartWindow",
                  "CreateGameLogicGameExitWindow", "CreateLevelCompleteWindow", "CreateStageCompleteWindow",
                  "CreateGameCompleteWindow", "CreateGameOverWindow"}));
    loader.DestroyGame();
}

// One failing start. A case uses either an armed platform call or a failure raised by the test
// game, and leaves the other one null or empty.
struct FailureCase
{
    const char* what;
    // Name of the platform function that is made to fail, or null when the failure comes from the
    // game.
    const char* armed;
    const char* failure;
    const char* text;
};

class GameShellFailure : public testing::TestWithParam<FailureCase>
{
};

TEST_P(GameShellFailure, ShowsAFatalErrorBoxAndReturnsFalse)
{
    const FailureCase& c = GetParam();
    ShellFixture fixture;
    if (c.armed != nullptr)
        Platform::FailureInjection::Arm(c.armed);
    ShellTestSettings settings = fixture.Settings();
    settings.failure = c.failure;
    ShellTestLoader loader(settings);
    EXPECT_FALSE(loader.Run()) << c.what;
    EXPECT_EQ(loader.GetGame(), nullptr);
    const auto& boxes = fixture.session.Backend().MessageBoxes();
    // Exactly one box: a failure reported twice on its way out of the start would show here. The
    // assertion also guards the boxes[0] accesses below.
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].caption, "Fatal Error");
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR);
    EXPECT_NE(boxes[0].text.find(c.text), std::string::npos) << boxes[0].text;
    // The game object was never handed to the loader: nothing is left to destroy.
    EXPECT_EQ(std::count(loader.record.begin(), loader.record.end(), "~GameBase"), 0);
    // A failed start must also take down the global objects it had created, or the next game in
    // this process would meet them.
    EXPECT_EQ(Nerovane::Config::Get(), nullptr);
    EXPECT_EQ(Nerovane::Console::Get(), nullptr);
}

// The first two cases break the window and the graphics device, the last two stop inside the game.
// A fatal log line shows its function and text in the box, while an exception of an unknown kind
// gets only the general message.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameShellFailure,
    testing::Values(FailureCase{"no window", "CreateWindowExA", "", "window"},
                    FailureCase{"no device", "DirectDrawCreateEx", "", "Direct"},
                    FailureCase{"fatal log line", nullptr, "fatal", "(ShellTestGame::LoadResources): resources refused"},
                    FailureCase{"foreign exception", nullptr, "foreign", "Unhandled exception!"}));

TEST(GameShellRun, AFatalLogLineIsInTheLogFile)
{
    ShellFixture fixture;
    ShellTestSettings settings = fixture.Settings();
    settings.failure = "fatal";
    ShellTestLoader loader(settings);
    EXPECT_FALSE(loader.Run());
    EXPECT_NE(ReadFile(fixture.UserFolder() / "Pastrino.html").find("PROGRAM ABORTING: "), std::string::npos);
}

// Each handled message posts the next, so the queue is not empty until the twentieth one. The loop
// has to work through them all before it draws, which leaves one frame for the whole run.
TEST(GameShellLoop, RunsNoFrameWhileMessagesKeepArriving)
{
    ShellFixture fixture;
    std::vector<std::uint64_t> framesAtMessage;
    constexpr int kMessages = 20;
    fixture.session.handler = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Other messages get no answer from this handler, so the window's ordinary messages are
        // neither counted nor answered with 0.
        if (message != WM_USER)
            return std::nullopt;
        framesAtMessage.push_back(fixture.session.Backend().PresentedFrames());
        // The size already includes the current message: the first 19 calls post a successor and
        // the 20th does not, which makes 20 with the one posted in afterStart.
        if (framesAtMessage.size() < kMessages)
            PostMessageA(window, WM_USER, 0, 0);
        return 0;
    };
    ShellTestSettings settings = fixture.Settings();
    settings.afterStart = [&](ShellTestGame& game) {
        const HWND window = fixture.session.CreateWindow(WS_CHILD, 0, 0, 0, 10, 10,
                                                         Platform::Session::Get().Windows().MainWindow());
        PostMessageA(window, WM_USER, 0, 0);
        // The exit is requested from within the first frame, and that frame is still presented;
        // hence the expected count of before + 1.
        game.GetEngine()->SetBeforePresent([&game] { game.GetEngine()->RequestExit(); });
    };
    ShellTestLoader loader(settings);
    const std::uint64_t before = fixture.session.Backend().PresentedFrames();
    EXPECT_TRUE(loader.Run());
    // Every entry equals the count taken before Run, so neither the start nor the message chain
    // presented a frame.
    EXPECT_EQ(framesAtMessage, std::vector<std::uint64_t>(kMessages, before));
    EXPECT_EQ(fixture.session.Backend().PresentedFrames(), before + 1);
}

// A way to stop the loop and the number of frames that may still be presented.
struct StopCase
{
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they reach
    // what they need through the game or the global objects.
    void (*start)(ShellTestGame&);
    std::uint64_t frames;
};

class GameShellStop : public testing::TestWithParam<StopCase>
{
};

TEST_P(GameShellStop, EndsTheLoopAfterTheIterationThatRanExit)
{
    const StopCase& c = GetParam();
    ShellFixture fixture;
    ShellTestSettings settings = fixture.Settings();
    settings.afterStart = c.start;
    ShellTestLoader loader(settings);
    const std::uint64_t before = fixture.session.Backend().PresentedFrames();
    EXPECT_TRUE(loader.Run()) << c.what;
    // The difference is used because the backend's counter need not start at zero.
    EXPECT_EQ(fixture.session.Backend().PresentedFrames() - before, c.frames) << c.what;
}

// A close message is handled before the first frame, giving 0. An "exit" run inside the third
// frame lets that frame finish, giving 3. With the "exit" variable unregistered the loop stops
// after a single frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameShellStop,
    testing::Values(StopCase{"close message",
                             [](ShellTestGame&) {
                                 // Posted rather than sent, so that the message waits in the queue
                                 // until the loop picks it up.
                                 PostMessageA(Platform::Session::Get().Windows().MainWindow(), WM_CLOSE, 0, 0);
                             },
                             0},
                    StopCase{"exit during the third frame",
                             [](ShellTestGame& game) {
                                 // The counter lives in the lambda itself, which is why it is
                                 // mutable; it counts 1, 2, 3 over successive frames.
                                 game.GetEngine()->SetBeforePresent([frame = 0]() mutable {
                                     if (++frame == 3)
                                         Nerovane::Config::Get()->ExecuteLine("exit");
                                 });
                             },
                             3},
                    StopCase{"unbound exit",
                             [](ShellTestGame&) { Nerovane::Config::Get()->UnregisterVariable("exit"); }, 1}));

} // namespace
