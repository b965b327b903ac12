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

    /// The café's own screens, in the order they are made; the introduction lives apart (first run only).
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

    explicit Game(const GameFramework::GameLoaderBase& loader);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void FillEngineParameters(Nerovane::EngineParameters& parameters) override;
    void LoadResources() override;
    void CreateWindows() override;
    float GetDefaultMusicVolume() override;
    float GetDefaultSoundVolume() override;
    /// The base's lines, then the café's debug keys.
    void EnableCheatMode() override;
    void DispatchWindowEvents() override;
    void ResetWindowEvents() override;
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

    void OnLogosWindowEvent() override;
    void OnLoadingWindowEvent() override;
    void OnGameLogicLoadingWindowEvent() override;
    void OnStartGameLogicWindowEvent() override;
    void OnGameLogicWindowEvent() override;
    void OnGameLogicPauseWindowEvent() override;
    void OnGameLogicMenuWindowEvent() override;
    void OnGameLogicMenuExitWindowEvent() override;
    void OnGameLogicRestartWindowEvent() override;
    void OnGameLogicGameExitWindowEvent() override;
    void OnLevelWon() override;
    void AbandonLevel() override;
    void OnLevelLost() override;
    void OnLevelCompleteWindowEvent() override;
    void OnStageCompleteWindowEvent() override;
    void OnGameOverWindowEvent() override;

    // The café's own screens' handlers, run after the base's in every dispatch pass, in this order.
    virtual void OnHouseWindowEvent();
    virtual void OnIntroductionWindowEvent();
    virtual void OnUpgradeWindowEvent();
    virtual void OnDayCompleteWindowEvent();
    virtual void OnMeetingWindowEvent();
    virtual void OnMechanicWindowEvent();
    virtual void OnFinalWindowEvent();
    virtual void OnResetProfileWindowEvent();

    GUIBackground* GetBackground() const { return background.get(); }
    GUIMenuWindowManager* GetMenuWindows() const { return menuWindows.get(); }
    /// The introduction, only from a first run's start-up until loading is done.
    GameFramework::GUIFrameworkWindow* GetIntroductionWindow() const { return introductionWindow.get(); }
    GameFramework::GUIFrameworkWindow* GetOwnWindow(OwnWindow which) const { return ownWindows[which].get(); }
    /// Which of the two day tracks the next day starts: 0 or 1.
    int GetDayMusic() const { return dayMusic; }

private:
    GameFramework::GUIFrameworkWindow* CreateHouseWindow();
    GameFramework::GUIFrameworkWindow* CreateIntroductionWindow();
    GameFramework::GUIFrameworkWindow* CreateUpgradeWindow();
    GameFramework::GUIFrameworkWindow* CreateDayCompleteWindow();
    GameFramework::GUIFrameworkWindow* CreateMeetingWindow();
    GameFramework::GUIFrameworkWindow* CreateMechanicWindow();
    GameFramework::GUIFrameworkWindow* CreateFinalWindow();
    GameFramework::GUIFrameworkWindow* CreateResetProfileWindow();

    /// The game's windows in update, dispatch and reset order (house, introduction, upgrade, day complete,
    /// meeting, mechanic, final, reset profile); null where there is none.
    std::array<GameFramework::GUIFrameworkWindow*, kOwnWindowCount + 1> GameWindows() const;
    /// Every music channel stops, then the track plays on the channel of its own number.
    void PlayMusic(std::int32_t track);
    void ShowBackground(bool show, bool instantly);
    /// The default pointer with the trail and click effects (menus), or without them (a day).
    void SetMenuCursor(bool menus);
    /// The hub replaces the window, shown with the code.
    void BackToHub(GameFramework::GUIFrameworkWindow& window, GameFramework::WindowResultCode openedFrom);
    /// The hub hides and the window shows from it (15).
    void LeaveHub(OwnWindow to);

    void RegisterGuiSounds();
    void RegisterMusic();
    void RegisterSoundEffects();
    void OpenHomepage() const;

    std::unique_ptr<GUIBackground> background;
    std::unique_ptr<GUIMenuWindowManager> menuWindows;
    std::unique_ptr<GameFramework::GUIFrameworkWindow> introductionWindow;
    std::array<std::unique_ptr<GameFramework::GUIFrameworkWindow>, kOwnWindowCount> ownWindows;
    int dayMusic = 0;
};

} // namespace Pastrino
