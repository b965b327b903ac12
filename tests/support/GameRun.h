/// @file
/// The café game in process, as a player runs it: `Pastrino::Game` over the
/// content build's data (or a given folder holding "data") on a headless
/// session with exact 1/32 s frames, and a temporary application-data folder
/// ($XDG_DATA_HOME) that holds the log, the .ini and the saved games. Saved
/// files made by the project's writers can be put in place before the game
/// starts. Each `Frame` is one step of the message loop: the waiting window
/// messages, then the game's `Update`.
///
/// Scripting is by frame index (0 is the first frame run after start-up):
/// input events, failures armed and the test's own actions (answering a
/// screen that is still a bare framework window) run before that frame. A
/// result set between frames is what a window's update sets in the frame
/// before: the next frame's first dispatch pass hands it to the handler.
///
/// Every framework window, the level logic, the content tables and the
/// audio player are readable at any time through `Game()`.
#pragma once

#include "formats/ProfileWriter.h"
// Every framework window base, so that a test reads any window the game holds.
#include "framework/GUIFrameworkWindow.h"
#include "framework/GUIGameLogicMenuWindowBase.h"
#include "framework/GUIGameLogicWindowBase.h"
#include "framework/GUIHighScoresWindowBase.h"
#include "framework/GUILevelCompleteWindowBase.h"
#include "framework/GUILoadingWindowBase.h"
#include "framework/GUIOptionsWindowBase.h"
#include "framework/GUIPlainWindowBases.h"
#include "framework/GUIProfileWindowBases.h"
#include "framework/GUITutorialWindowBase.h"
#include "framework/GameLogicBase.h"
#include "game/screens/Game.h"
#include "support/HeadlessSession.h"
#include "support/ReferenceImage.h"
#include "support/TempFolder.h"
#include "support/shell/ShellFixture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Nerovane
{
class GUIWindow;
}

namespace GUITools
{
class GUIControl;
}

namespace Pastrino
{
class GameLoader;
class Profile;
}

namespace TestSupport
{

/// The game itself, with the game base's windows and state readable by the test; it overrides nothing.
class RunGame final : public Pastrino::Game
{
public:
    using Game::Game;

    using GameBase::contentTables;
    using GameBase::continueGameLogicWindow;
    using GameBase::deleteProfileWindow;
    using GameBase::exitWindow;
    using GameBase::gameCompleteWindow;
    using GameBase::gameLogicGameExitWindow;
    using GameBase::gameLogicLoadingWindow;
    using GameBase::gameLogicMenuExitWindow;
    using GameBase::gameLogicMenuWindow;
    using GameBase::gameLogicPauseWindow;
    using GameBase::gameLogicRestartWindow;
    using GameBase::gameLogicWindow;
    using GameBase::gameOverWindow;
    using GameBase::helpWindow;
    using GameBase::highScoresWindow;
    using GameBase::levelCompleteWindow;
    using GameBase::levelData;
    using GameBase::loadingWindow;
    using GameBase::logosWindow;
    using GameBase::mainMenuWindow;
    using GameBase::newProfileWindow;
    using GameBase::optionsWindow;
    using GameBase::profileNameConflictWindow;
    using GameBase::profilesWindow;
    using GameBase::renameProfileWindow;
    using GameBase::stageCompleteWindow;
    using GameBase::startGameLogicWindow;
    using GameBase::tutorialWindow;
    using GameBase::welcomeWindow;
};

using SavedFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

struct GameRunSettings
{
    /// The folder that holds "data"; empty: the content build's.
    std::filesystem::path base;
    /// Files put below the saved-games folder before start, by relative path ("profiles.pmf",
    /// "profiles/ann.prf", "high_scores.hsf").
    SavedFiles savedFiles;
    Platform::HeadlessConfig session = Testing::ThirtyTwoFrames();
};

/// The story flags of a player whose hub events before the last task are all told: the meeting, the first
/// day's word, the shop, the first machine, building and the first part, the café's and the house's
/// completion. A visit of the hub then tells nothing and saves nothing.
constexpr std::uint32_t kStoryTold = 0x77F;

/// A café profile of that name with the writer's defaults and the café's default part with `storyFlags`.
Formats::ProfileRecord CafeProfile(const std::u16string& name, std::uint32_t storyFlags = 0);
/// A café profile of a player past the start: mode 1, every tutorial hint seen (a pending hint would hold the
/// GUI's input), and `cafe` as its café part.
Formats::ProfileRecord SeasonedProfile(const std::u16string& name, const Formats::ProfileGameRecord& cafe);
/// A later run of one player: `profile` as "profiles\<fileName>" and the profile list naming it current.
SavedFiles OnePlayerSaves(const Formats::ProfileRecord& profile, const std::string& fileName = "player.prf");

class GameRun
{
public:
    /// Starts the game (its constructor's whole start-up); the first frame has not run yet.
    explicit GameRun(GameRunSettings settings = {});
    /// Deletes the game (unless `EndGame` did), then the session and the folders.
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    /// One step of the message loop: the scripted actions of this frame, the messages, the game's `Update`.
    void Frame();
    void Frames(int count);
    /// Runs frames until `done` holds (asked before each frame); false when `limit` frames ran without.
    bool RunUntil(const std::function<bool()>& done, int limit = 2000);
    /// The index of the frame that runs next.
    std::uint64_t Next() const { return next; }

    /// `action` runs before frame `frame`'s messages and update.
    void At(std::uint64_t frame, std::function<void()> action);
    /// The key (a name of the key table: "A", "SPACE", "F10") goes down before `frame` and up one frame later.
    void Press(std::uint64_t frame, const std::string& key);
    /// The UTF-8 text typed from `frame` on, one character a frame as a player types: a character narrowed to
    /// the code page ("?" when it lacks it) comes on its key's down, as a keyboard types it, or alone, as text
    /// input delivers a character no key of the table types.
    void Type(std::uint64_t frame, const std::string& text);
    /// The mouse moves to the client pixel, and the left button goes down before `frame` and up one later.
    void Click(std::uint64_t frame, int x, int y);
    /// The mouse moves to the point of the GUI (800 x 600 units, y up, as controls report their rectangles)
    /// before `frame`. The pixel is worked out then, as the game maps the cursor: in full screen on a desktop
    /// of another aspect a plain 800 x 600 scale misses small controls.
    void MoveGui(std::uint64_t frame, float x, float y);
    /// The left button goes down (or up) before `frame`, after the moves scripted for that frame: a drag.
    void Button(std::uint64_t frame, bool down);
    /// `Click` on the point of the GUI.
    void ClickGui(std::uint64_t frame, float x, float y);
    /// `ClickGui` on the centre of the window's screen rectangle as it lies before `frame`; the window lives
    /// until then.
    void ClickControl(std::uint64_t frame, const Nerovane::GUIWindow* window);
    void ClickControl(std::uint64_t frame, const GUITools::GUIControl* control);
    /// The client pixel the game maps to the point of the GUI now.
    static std::pair<int, int> GuiPixel(float x, float y);
    /// The next `times` calls of `call` fail from `frame` on.
    void FailAt(std::uint64_t frame, const std::string& call, int times = 1);
    /// A bare window's answer before the next frame, handled in that frame's first dispatch pass.
    static void Answer(GameFramework::GUIFrameworkWindow* window, GameFramework::WindowResultCode result);

    /// Deletes the game as the loader does after its loop; the session and the folders stay to be read.
    void EndGame();
    /// Past a later run's start at once: the logos and loading answered, the content loaded; the main menu (or
    /// the welcome window) has been shown when it returns.
    void SkipToMenus();
    /// `SkipToMenus`, then the main menu's "play": in the hub when it returns.
    void SkipToHub();
    /// Ends the day in play as its logic does (won or lost), seen by the next frame's first dispatch pass.
    void EndDay(GameFramework::LevelState outcome);

    /// Loads every pending resource of the content tables at once: what the game's loading window does
    /// step by step.
    void LoadContent();

    RunGame& Game() { return *game; }
    GameFramework::GameAudio& Audio();
    /// The channels whose track plays and is not fading out to stop, each as "channel:track", in order.
    std::vector<std::string> PlayingTracks() const;
    /// Passes when the channel's track fades in at `speed`.
    ::testing::AssertionResult FadingIn(std::int32_t channel, float speed) const;
    /// The current profile, or null.
    Pastrino::Profile* Profile();
    Platform::HeadlessBackend& Backend() { return session.Backend(); }
    /// The engine's last presented frame, every `step`-th pixel.
    RgbImage Screenshot(int step = 4);
    /// True once the game has asked the message loop to end.
    bool ExitRequested() const;

    /// application-data\Vantor Games\Pastrino: the log and the .ini.
    std::filesystem::path UserFolder() const;
    /// The saved-games folder below it.
    std::filesystem::path SavesFolder() const;
    /// A saved file's bytes, empty when it is missing.
    std::vector<std::uint8_t> ReadSaved(const std::string& relative) const;
    /// The log file's text so far.
    std::string Log() const;

private:
    /// Input of the frame about to run.
    void MoveToGui(float x, float y);
    void PressButton();

    TempFolder appData;
    ScopedEnvironment dataHome;
    Testing::HeadlessSession session;
    std::unique_ptr<Pastrino::GameLoader> loader;
    std::unique_ptr<RunGame> game;
    std::multimap<std::uint64_t, std::function<void()>> actions;
    std::uint64_t next = 0;
};

} // namespace TestSupport
