/// @file
/// The shell test game: a loader and a game base whose overridable steps and
/// factories record their calls in order and return doubles (null while a
/// class of the framework does not exist yet). Later framework work adds its
/// doubles here, so the start-up order stays testable as it grows.
///
/// Its framework windows and its level logic are doubles that a test scripts
/// (support/shell/ShellTestWindows.h, ShellTestLevel.h); they and the result
/// handlers write into one window log, in the order things happen:
/// "dispatch" at each dispatch pass, "handle <window> <result>" for a handler
/// that sees a result, "won" and "lost" for the end of a level, "update
/// <window>", "show <window> <code>", "hide <window>" and "update level".
/// The handlers record, call the test's `onResult`, then the game base's
/// handler (unless the settings turn that off).
#pragma once

#include "framework/GUIFrameworkWindow.h"
#include "framework/GameBase.h"
#include "framework/GameLoaderBase.h"
#include "framework/LevelEntries.h"
#include "game/screens/GUIGameCursor.h"
#include "tools/DataKeeper.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{

class ShellTestLevel;
class ShellWindowScript;

struct ShellTestSettings
{
    /// The folder that holds "data", in drive form (empty: found from the executable).
    std::string baseFolder;
    /// "fatal": a fatal log line, "foreign": a non-engine exception, thrown by LoadResources; empty: none.
    std::string failure;
    /// The handlers go on to the game base's after recording; off, they only record and call `onResult`.
    bool baseHandlers = true;
    /// Runs in `Run` once the game object exists, before the loop (a test's own set-up of the first frame).
    std::function<void(class ShellTestGame&)> afterStart;
};

/// The shell test game's content tables: the base keeper with one loading step of its own (101), recorded.
class ShellTestKeeper : public GameTools::DataKeeper
{
public:
    explicit ShellTestKeeper(const std::string& language) : DataKeeper(language) {}
    bool Load(std::uint32_t step) override;

    /// Every step `Load` was asked for.
    std::vector<std::uint32_t> loadSteps;
};

/// A level's data: an empty keeper that knows its place and records its deletion ("~LevelData 0 1").
class ShellTestLevelData : public GameTools::DataKeeper
{
public:
    ShellTestLevelData(const std::string& language, std::uint32_t stage, std::uint32_t level,
                       std::vector<std::string>& record);
    ~ShellTestLevelData() override;
    ShellTestLevelData(const ShellTestLevelData&) = delete;
    ShellTestLevelData& operator=(const ShellTestLevelData&) = delete;

    const std::uint32_t stage;
    const std::uint32_t level;

private:
    std::vector<std::string>& record;
};

class ShellTestGame : public GameFramework::GameBase
{
public:
    static constexpr const char* kMaker = "Vantor Games";
    static constexpr const char* kProduct = "Pastrino";

    ShellTestGame(const GameFramework::GameLoaderBase& loader, ShellTestSettings settings,
                  std::vector<std::string>& record);

    void FillEngineParameters(Nerovane::EngineParameters& parameters) override;
    void RegisterConsoleCommands() override;
    void SetupGUIResolution() override;
    void SetupConsole() override;
    void LoadResources() override;
    void CreateWindows() override;
    void DispatchWindowEvents() override;
    void ResetWindowEvents() override;
    void UpdateWindows() override;

    void OnLogosWindowEvent() override;
    void OnLoadingWindowEvent() override;
    void OnWelcomeWindowEvent() override;
    void OnExitWindowEvent() override;
    void OnMainMenuWindowEvent() override;
    void OnProfilesWindowEvent() override;
    void OnGameLogicLoadingWindowEvent() override;
    void OnNewProfileWindowEvent() override;
    void OnRenameProfileWindowEvent() override;
    void OnDeleteProfileWindowEvent() override;
    void OnProfileNameConflictWindowEvent() override;
    void OnStartGameLogicWindowEvent() override;
    void OnContinueGameLogicWindowEvent() override;
    void OnHighScoresWindowEvent() override;
    void OnOptionsWindowEvent() override;
    void OnHelpWindowEvent() override;
    void OnGameLogicWindowEvent() override;
    void OnGameLogicPauseWindowEvent() override;
    void OnGameLogicMenuWindowEvent() override;
    void OnGameLogicMenuExitWindowEvent() override;
    void OnGameLogicRestartWindowEvent() override;
    void OnGameLogicGameExitWindowEvent() override;
    void OnLevelWon() override;
    void OnLevelLost() override;
    void OnLevelCompleteWindowEvent() override;
    void OnStageCompleteWindowEvent() override;
    void OnGameCompleteWindowEvent() override;
    void OnGameOverWindowEvent() override;

    GameFramework::LevelManagerBase* CreateLevelManager() override;
    GameFramework::ProfileManagerBase* CreateProfileManager() override;
    GameTools::DataKeeper* CreateDataKeeper() override;
    GameFramework::GUIGameCursorBase* CreateCursor() override;
    GameFramework::GUILogosWindowBase* CreateLogosWindow() override;
    GameFramework::GUILoadingWindowBase* CreateLoadingWindow() override;
    GameFramework::GUILoadingWindowBase* CreateGameLogicLoadingWindow() override;
    GameFramework::GUITutorialWindowBase* CreateTutorialWindow() override;
    GameFramework::GUIWelcomeWindowBase* CreateWelcomeWindow() override;
    GameFramework::GUIExitWindowBase* CreateExitWindow() override;
    GameFramework::GUIMainMenuWindowBase* CreateMainMenuWindow() override;
    GameFramework::GUIProfilesWindowBase* CreateProfilesWindow() override;
    GameFramework::GUINewProfileWindowBase* CreateNewProfileWindow() override;
    GameFramework::GUIRenameProfileWindowBase* CreateRenameProfileWindow() override;
    GameFramework::GUIDeleteProfileWindowBase* CreateDeleteProfileWindow() override;
    GameFramework::GUIProfileNameConflictWindowBase* CreateProfileNameConflictWindow() override;
    GameFramework::GUIStartGameLogicWindowBase* CreateStartGameLogicWindow() override;
    GameFramework::GUIContinueGameLogicWindowBase* CreateContinueGameLogicWindow() override;
    GameFramework::GUIHighScoresWindowBase* CreateHighScoresWindow() override;
    GameFramework::GUIOptionsWindowBase* CreateOptionsWindow() override;
    GameFramework::GUIHelpWindowBase* CreateHelpWindow() override;
    GameFramework::GUIGameLogicWindowBase* CreateGameLogicWindow() override;
    GameFramework::GUIGameLogicPauseWindowBase* CreateGameLogicPauseWindow() override;
    GameFramework::GUIGameLogicMenuWindowBase* CreateGameLogicMenuWindow() override;
    GameFramework::GUIGameLogicMenuExitWindowBase* CreateGameLogicMenuExitWindow() override;
    GameFramework::GUIGameLogicRestartWindowBase* CreateGameLogicRestartWindow() override;
    GameFramework::GUIGameLogicGameExitWindowBase* CreateGameLogicGameExitWindow() override;
    GameFramework::GUILevelCompleteWindowBase* CreateLevelCompleteWindow() override;
    GameFramework::GUIStageCompleteWindowBase* CreateStageCompleteWindow() override;
    GameFramework::GUIGameCompleteWindowBase* CreateGameCompleteWindow() override;
    GameFramework::GUIGameOverWindowBase* CreateGameOverWindow() override;
    GameTools::DataKeeper* CreateGameLogicData(const GameFramework::StageEntry& stage,
                                               const GameFramework::LevelEntry& level) override;
    GameFramework::GameLogicBase* CreateGameLogic(const GameFramework::StageEntry& stage,
                                                  const GameFramework::LevelEntry& level, int carried) override;

    /// Makes the level logic of a level of the level list and shows the in-level window (16) with it.
    ShellTestLevel& StartLevel(std::size_t stage, std::size_t level, std::int32_t carried = 0);
    /// Hides the in-level window and deletes the level logic, as a handler that ends the level does.
    void EndLevel();
    ShellTestLevel* Level() const;

    /// A framework window by its name in the window log; throws std::out_of_range for an unknown name.
    GameFramework::GUIFrameworkWindow& Window(const std::string& name) const;
    ShellWindowScript& Script(const std::string& name) const;
    GameFramework::GUIGameLogicWindowBase& GameLogicWindow() const { return *gameLogicWindow; }
    GameFramework::GUIGameLogicMenuWindowBase& GameLogicMenuWindow() const { return *gameLogicMenuWindow; }
    GameFramework::GUITutorialWindowBase& TutorialWindow() const { return *tutorialWindow; }
    /// The window log (see above).
    std::vector<std::string>& WindowLog() { return windowLog; }
    /// Called by every handler that sees a result, with the window's name and the result; "won" and "lost"
    /// with the level's state.
    std::function<void(const std::string& window, GameFramework::WindowResultCode result)> onResult;

    /// The game's cursor, made by `CreateCursor`.
    Pastrino::GUIGameCursor* GetCursor() const { return static_cast<Pastrino::GUIGameCursor*>(cursor); }
    /// The content tables the base read its resource lists into.
    ShellTestKeeper* GetKeeper() const { return static_cast<ShellTestKeeper*>(contentTables); }
    /// The data of the level started last and of the one before it (null before a level has started).
    ShellTestLevelData* LevelData() const { return static_cast<ShellTestLevelData*>(levelData); }
    ShellTestLevelData* PreviousLevelData() const { return static_cast<ShellTestLevelData*>(previousLevelData); }
    /// The engine parameters the base filled.
    const Nerovane::EngineParameters& FilledParameters() const { return filled; }
    bool ShowsStatistics() const { return showStatistics; }
    /// The window passes of every frame so far: "dispatch", "reset", "update".
    const std::vector<std::string>& WindowPasses() const { return windowPasses; }

private:
    /// Records a call and returns a new scripted window named `name`, made from `arguments`.
    template <typename Base, typename... Arguments>
    Base* MakeWindow(const char* factory, const char* name, Arguments&... arguments);
    /// The record of a handler that sees a result; true when the base's handler is to act on it.
    bool Handled(const char* name, const GameFramework::GUIFrameworkWindow* window);

    ShellTestSettings settings;
    std::vector<std::string>& record;
    Nerovane::EngineParameters filled;
    std::vector<std::string> windowPasses;
    std::vector<std::string> windowLog;
    std::map<std::string, std::pair<GameFramework::GUIFrameworkWindow*, ShellWindowScript*>> windows;
};

class ShellTestLoader : public GameFramework::GameLoaderBase
{
public:
    explicit ShellTestLoader(ShellTestSettings settings = {});

    GameFramework::GameBase* CreateGame() override;
    void DestroyGame() override;

    ShellTestGame* Game() const { return static_cast<ShellTestGame*>(game); }
    /// Every recorded call of the game objects this loader made, "~GameBase" when one was destroyed.
    std::vector<std::string> record;

private:
    ShellTestSettings settings;
};

} // namespace TestSupport
