/// @file
/// The café game on the framework: its factories, its content tables and
/// resource lists, the menu background and the manager of menu windows, its
/// own screens, the default volumes, the engine's mode and icon, and the
/// link opened at exit. Screens still to be built are bare framework windows
/// whose result a caller sets.
#pragma once

#include "framework/GameBase.h"

#include <array>
#include <memory>

namespace GameFramework
{
class GameLoaderBase;
}

namespace Pastrino
{

class GUIBackground;
class GUIMenuWindowManager;

class Game : public GameFramework::GameBase
{
public:
    static constexpr float kDefaultMusicVolume = 0.32f;
    static constexpr float kDefaultSoundVolume = 0.26f;
    static constexpr const char* kVideoMode = "1024x768x32";
    static constexpr std::uint32_t kIconResource = 101;
    /// Opened with the desktop's program at exit when it is there (the project ships none).
    static constexpr const char* kHomepageFile = "Homepage.url";
    /// Shown only on a first run (no profile list).
    static constexpr const char* kComicsResources = "data\\ui\\resources_introduction_comics.xml";

    explicit Game(const GameFramework::GameLoaderBase& loader);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void FillEngineParameters(Nerovane::EngineParameters& parameters) override;
    void LoadResources() override;
    void CreateWindows() override;
    float GetDefaultMusicVolume() override;
    float GetDefaultSoundVolume() override;
    void UpdateWindows() override;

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
                                                  const GameFramework::LevelEntry& level,
                                                  int carried) override;

    GUIBackground* GetBackground() const { return background.get(); }
    GUIMenuWindowManager* GetMenuWindows() const { return menuWindows.get(); }
    /// The introduction, only from a first run's start-up until loading is done.
    GameFramework::GUIFrameworkWindow* GetIntroductionWindow() const { return introductionWindow.get(); }

private:
    /// The café's own screens, in the order they are made.
    enum OwnWindow
    {
        kHouseWindow,
        kUpgradeWindow,
        kDayCompleteWindow,
        kMeetingWindow,
        kMechanicWindow,
        kFinalWindow,
        kResetProfileWindow,
        kOwnWindowCount
    };

    void RegisterGuiSounds();
    void RegisterMusic();
    void RegisterSoundEffects();
    void OpenHomepage() const;

    std::unique_ptr<GUIBackground> background;
    std::unique_ptr<GUIMenuWindowManager> menuWindows;
    std::unique_ptr<GameFramework::GUIFrameworkWindow> introductionWindow;
    std::array<std::unique_ptr<GameFramework::GUIFrameworkWindow>, kOwnWindowCount> ownWindows;
};

} // namespace Pastrino
