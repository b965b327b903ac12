/// @file
/// The shell test game: a loader and a game base whose overridable steps and
/// factories record their calls in order and return doubles (null while a
/// class of the framework does not exist yet). Later framework work adds its
/// doubles here, so the start-up order stays testable as it grows.
#pragma once

#include "framework/GameBase.h"
#include "framework/GameLoaderBase.h"
#include "tools/DataKeeper.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport
{

struct ShellTestSettings
{
    /// The folder that holds "data", in drive form (empty: found from the executable).
    std::string baseFolder;
    /// "fatal": a fatal log line, "foreign": a non-engine exception, thrown by LoadResources; empty: none.
    std::string failure;
    /// Runs in `Run` once the game object exists, before the loop (a test's own set-up of the first frame).
    std::function<void(class ShellTestGame&)> afterStart;
    /// The level list's double: the number of levels of each stage.
    std::vector<std::int32_t> levelCounts = {3, 2};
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

    std::int32_t GetStageCount() const override;
    std::int32_t GetLevelCount(std::int32_t stage) const override;

    GameFramework::LevelManagerBase* CreateLevelManager() override;
    GameFramework::ProfileManagerBase* CreateProfileManager() override;
    GameTools::DataKeeper* CreateDataKeeper() override;
    GameFramework::GUIGameCursorBase* CreateCursor() override;
    GameFramework::GUILogosWindowBase* CreateLogosWindow() override;
    GameFramework::GUILoadingWindowBase* CreateLoadingWindow() override;
    GameFramework::GUIFrameworkWindow* CreateGameLogicLoadingWindow() override;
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
    GameTools::DataKeeper* CreateGameLogicData(int stage, int level) override;
    GameFramework::GameLogicBase* CreateGameLogic(int stage, int level, int carried) override;

    /// The content tables the base read its resource lists into.
    ShellTestKeeper* GetKeeper() const { return static_cast<ShellTestKeeper*>(contentTables); }
    /// The engine parameters the base filled.
    const Nerovane::EngineParameters& FilledParameters() const { return filled; }
    bool ShowsStatistics() const { return showStatistics; }
    /// The window passes of every frame so far: "dispatch", "reset", "update".
    const std::vector<std::string>& WindowPasses() const { return windowPasses; }

private:
    /// Records a call and returns the double the factory hands out.
    template <typename T>
    T* Made(const char* factory)
    {
        record.emplace_back(factory);
        return nullptr;
    }

    ShellTestSettings settings;
    std::vector<std::string>& record;
    Nerovane::EngineParameters filled;
    std::vector<std::string> windowPasses;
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
