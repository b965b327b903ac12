/// @file
/// The shell's game object: owns the engine and every framework service,
/// starts them in a fixed order (`Initialize`), creates the game's objects
/// through factories the game overrides, runs one frame per `Update` and
/// destroys everything in the reverse order.
///
/// Services that are not built yet join `Initialize` at their step through the
/// private step functions named below; until then the step does nothing.
#pragma once

#include "core/EngineParameters.h"
#include "framework/GUIFrameworkWindow.h"
#include "framework/GameStateRecord.h"
#include "framework/LevelManagerBase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{
class Engine;
class GUISoundManager;
class TextureManager;
}

namespace GameTools
{
class DataKeeper;
class SpriteManager;
}

namespace GUITools
{
class GUIFontTool;
class GUITextTool;
class GUIToolManager;
}

namespace GameFramework
{

class GameAudio;
class GameLogicBase;
class HighScoresTable;
class LanguageManager;
class GUIFrameworkWindow;
class GUIGameCursorBase;
class LevelManagerBase;
class ProfileManagerBase;
class Tutorial;
struct LevelEntry;
struct StageEntry;
class GUILogosWindowBase;
class GUILoadingWindowBase;
class GUITutorialWindowBase;
class GUIWelcomeWindowBase;
class GUIExitWindowBase;
class GUIMainMenuWindowBase;
class GUIProfilesWindowBase;
class GUINewProfileWindowBase;
class GUIRenameProfileWindowBase;
class GUIDeleteProfileWindowBase;
class GUIProfileNameConflictWindowBase;
class GUIStartGameLogicWindowBase;
class GUIContinueGameLogicWindowBase;
class GUIHighScoresWindowBase;
class GUIOptionsWindowBase;
class GUIHelpWindowBase;
class GUIGameLogicWindowBase;
class GUIGameLogicPauseWindowBase;
class GUIGameLogicMenuWindowBase;
class GUIGameLogicMenuExitWindowBase;
class GUIGameLogicRestartWindowBase;
class GUIGameLogicGameExitWindowBase;
class GUILevelCompleteWindowBase;
class GUIStageCompleteWindowBase;
class GUIGameCompleteWindowBase;
class GUIGameOverWindowBase;

class GameBase
{
public:
    /// The hidden phrase that turns the console on.
    static constexpr const char* kHiddenPhrase = "aca mhz olvh";
    /// An unfocused frame without a level only pumps the engine and sleeps this long.
    static constexpr std::uint32_t kUnfocusedSleepMilliseconds = 100;
    /// Music comes back from silence to full level in 1 / 0.5 = 2 seconds.
    static constexpr float kMusicFadeInSpeed = 0.5f;

    GameBase(const std::string& registryKey, const std::string& executableFolder, const std::string& makerName,
             const std::string& productName, int installedVersion, const std::string& publisherName);
    virtual ~GameBase();
    GameBase(const GameBase&) = delete;
    GameBase& operator=(const GameBase&) = delete;

    /// One frame of the message loop.
    virtual void Update();
    /// Start-up, called by the game's constructor; nothing here catches.
    virtual void Initialize();
    virtual void FillEngineParameters(Nerovane::EngineParameters& parameters);
    virtual void SetupGUIResolution();
    virtual void RegisterConsoleCommands();
    virtual void SetupConsole();
    /// The game registers its sounds and music here.
    virtual void LoadResources();
    virtual void CreateWindows();

    virtual LevelManagerBase* CreateLevelManager() = 0;
    virtual ProfileManagerBase* CreateProfileManager() = 0;
    /// The content tables, with their resource lists.
    virtual GameTools::DataKeeper* CreateDataKeeper() = 0;
    virtual GUIGameCursorBase* CreateCursor() = 0;
    virtual GUILogosWindowBase* CreateLogosWindow() = 0;
    virtual GUILoadingWindowBase* CreateLoadingWindow() = 0;
    virtual GUILoadingWindowBase* CreateGameLogicLoadingWindow() = 0;
    virtual GUITutorialWindowBase* CreateTutorialWindow() = 0;
    virtual GUIWelcomeWindowBase* CreateWelcomeWindow() = 0;
    virtual GUIExitWindowBase* CreateExitWindow() = 0;
    virtual GUIMainMenuWindowBase* CreateMainMenuWindow() = 0;
    virtual GUIProfilesWindowBase* CreateProfilesWindow() = 0;
    virtual GUINewProfileWindowBase* CreateNewProfileWindow() = 0;
    virtual GUIRenameProfileWindowBase* CreateRenameProfileWindow() = 0;
    virtual GUIDeleteProfileWindowBase* CreateDeleteProfileWindow() = 0;
    virtual GUIProfileNameConflictWindowBase* CreateProfileNameConflictWindow() = 0;
    virtual GUIStartGameLogicWindowBase* CreateStartGameLogicWindow() = 0;
    virtual GUIContinueGameLogicWindowBase* CreateContinueGameLogicWindow() = 0;
    virtual GUIHighScoresWindowBase* CreateHighScoresWindow() = 0;
    virtual GUIOptionsWindowBase* CreateOptionsWindow() = 0;
    virtual GUIHelpWindowBase* CreateHelpWindow() = 0;
    virtual GUIGameLogicWindowBase* CreateGameLogicWindow() = 0;
    virtual GUIGameLogicPauseWindowBase* CreateGameLogicPauseWindow() = 0;
    virtual GUIGameLogicMenuWindowBase* CreateGameLogicMenuWindow() = 0;
    virtual GUIGameLogicMenuExitWindowBase* CreateGameLogicMenuExitWindow() = 0;
    virtual GUIGameLogicRestartWindowBase* CreateGameLogicRestartWindow() = 0;
    virtual GUIGameLogicGameExitWindowBase* CreateGameLogicGameExitWindow() = 0;
    virtual GUILevelCompleteWindowBase* CreateLevelCompleteWindow() = 0;
    virtual GUIStageCompleteWindowBase* CreateStageCompleteWindow() = 0;
    virtual GUIGameCompleteWindowBase* CreateGameCompleteWindow() = 0;
    virtual GUIGameOverWindowBase* CreateGameOverWindow() = 0;
    /// The resources of one level, made from the level list's entries.
    virtual GameTools::DataKeeper* CreateGameLogicData(const StageEntry& stage, const LevelEntry& level) = 0;
    /// The level in play; the entries belong to the level list and outlive it.
    virtual GameLogicBase* CreateGameLogic(const StageEntry& stage, const LevelEntry& level, int carried) = 0;

    /// A zeroed result record.
    virtual std::unique_ptr<GameStateRecord> NewGameStateRecord();
    /// The current profile's mode; the running level's stage, level and timer time.
    virtual void FillGameState(GameStateRecord& record);

    virtual void HandleConsoleCommands();
    virtual void EnableCheatMode();
    virtual float GetDefaultMusicVolume();
    virtual float GetDefaultSoundVolume();
    virtual void ResetDevice();

    /// One dispatch pass: each existing window's handler in a fixed order, then the end of the level in play
    /// when its state changed since the last reset pass, then the end-of-level windows' handlers.
    virtual void DispatchWindowEvents();
    /// One reset pass: a closed window's result is cleared, and every window counts as closed; the level's
    /// state change has been seen.
    virtual void ResetWindowEvents();
    /// The hint's delay and time, then every window's and the level's own update, in a fixed order.
    virtual void UpdateWindows();

    // The result handlers: each looks at its own window's result and acts only on the codes it lists.
    virtual void OnLogosWindowEvent();
    virtual void OnLoadingWindowEvent();
    virtual void OnWelcomeWindowEvent();
    virtual void OnExitWindowEvent();
    virtual void OnMainMenuWindowEvent();
    virtual void OnProfilesWindowEvent();
    virtual void OnGameLogicLoadingWindowEvent();
    virtual void OnNewProfileWindowEvent();
    virtual void OnRenameProfileWindowEvent();
    virtual void OnDeleteProfileWindowEvent();
    virtual void OnProfileNameConflictWindowEvent();
    virtual void OnStartGameLogicWindowEvent();
    virtual void OnContinueGameLogicWindowEvent();
    virtual void OnHighScoresWindowEvent();
    virtual void OnOptionsWindowEvent();
    virtual void OnHelpWindowEvent();
    virtual void OnGameLogicWindowEvent();
    virtual void OnGameLogicPauseWindowEvent();
    virtual void OnGameLogicMenuWindowEvent();
    virtual void OnGameLogicMenuExitWindowEvent();
    virtual void OnGameLogicRestartWindowEvent();
    virtual void OnGameLogicGameExitWindowEvent();
    virtual void OnLevelWon();
    virtual void AbandonLevel();
    virtual void OnLevelLost();
    virtual void OnLevelCompleteWindowEvent();
    virtual void OnStageCompleteWindowEvent();
    virtual void OnGameCompleteWindowEvent();
    virtual void OnGameOverWindowEvent();

    /// The level list's number of stages and a stage's number of levels; none until the level list exists.
    virtual std::int32_t GetStageCount() const;
    virtual std::int32_t GetLevelCount(std::int32_t stage) const;
    LevelManagerBase* GetLevelManager() const { return levelManager.get(); }

    const std::string& GetUserFolder() const { return userFolder; }
    const std::string& GetPublisherName() const { return publisherName; }
    Nerovane::Engine* GetEngine() const { return engine.get(); }
    const LanguageManager* GetLanguageManager() const { return languageManager.get(); }
    GUITools::GUIToolManager* GetGUIToolManager() const { return guiTools.get(); }
    GUITools::GUITextTool* GetTextTool() const;
    GUITools::GUIFontTool* GetFontTool() const;
    bool IsUnfocused() const { return unfocused; }
    const std::string& GetTypedPhrase() const { return typedPhrase; }
    GameAudio* GetAudio() const { return audio.get(); }
    ProfileManagerBase* GetProfileManager() const { return profileManager.get(); }
    HighScoresTable* GetHighScores() const { return highScores.get(); }
    Tutorial* GetTutorial() const { return tutorial.get(); }
    GameLogicBase* GetLevelLogic() const { return levelLogic; }
    GUIGameCursorBase* GetCursor() const { return cursor; }
    GameTools::SpriteManager* GetSpriteManager() const { return spriteManager.get(); }

protected:
    std::string makerName;
    std::string productName;
    int installedVersion = 0;
    std::string publisherName;
    std::string registryKey;
    std::string executableFolder;
    /// Application-data folder\maker\product; after start-up the saved-games folder below it.
    std::string userFolder;
    std::unique_ptr<Nerovane::Engine> engine;
    Nerovane::TextureManager* textureManager = nullptr;
    Nerovane::GUISoundManager* guiSounds = nullptr;
    /// Bound to "d_show_statistics".
    bool showStatistics = false;
    std::unique_ptr<LanguageManager> languageManager;
    std::unique_ptr<GUITools::GUIToolManager> guiTools;
    std::unique_ptr<GameAudio> audio;
    GameTools::DataKeeper* contentTables = nullptr;
    GameTools::DataKeeper* levelData = nullptr;
    GameTools::DataKeeper* previousLevelData = nullptr;
    std::unique_ptr<LevelManagerBase> levelManager;
    std::unique_ptr<GameTools::SpriteManager> spriteManager;
    std::unique_ptr<ProfileManagerBase> profileManager;
    std::unique_ptr<HighScoresTable> highScores;
    std::unique_ptr<Tutorial> tutorial;
    GUITutorialWindowBase* tutorialWindow = nullptr;
    GUIGameCursorBase* cursor = nullptr;
    GUILogosWindowBase* logosWindow = nullptr;
    GUILoadingWindowBase* loadingWindow = nullptr;
    GUILoadingWindowBase* gameLogicLoadingWindow = nullptr;
    GUIWelcomeWindowBase* welcomeWindow = nullptr;
    GUIExitWindowBase* exitWindow = nullptr;
    GUIMainMenuWindowBase* mainMenuWindow = nullptr;
    GUIProfilesWindowBase* profilesWindow = nullptr;
    GUINewProfileWindowBase* newProfileWindow = nullptr;
    GUIRenameProfileWindowBase* renameProfileWindow = nullptr;
    GUIDeleteProfileWindowBase* deleteProfileWindow = nullptr;
    GUIProfileNameConflictWindowBase* profileNameConflictWindow = nullptr;
    GUIStartGameLogicWindowBase* startGameLogicWindow = nullptr;
    GUIContinueGameLogicWindowBase* continueGameLogicWindow = nullptr;
    GUIHighScoresWindowBase* highScoresWindow = nullptr;
    GUIOptionsWindowBase* optionsWindow = nullptr;
    GUIHelpWindowBase* helpWindow = nullptr;
    GUIGameLogicWindowBase* gameLogicWindow = nullptr;
    GUIGameLogicPauseWindowBase* gameLogicPauseWindow = nullptr;
    GUIGameLogicMenuWindowBase* gameLogicMenuWindow = nullptr;
    GUIGameLogicMenuExitWindowBase* gameLogicMenuExitWindow = nullptr;
    GUIGameLogicRestartWindowBase* gameLogicRestartWindow = nullptr;
    GUIGameLogicGameExitWindowBase* gameLogicGameExitWindow = nullptr;
    GUILevelCompleteWindowBase* levelCompleteWindow = nullptr;
    GUIStageCompleteWindowBase* stageCompleteWindow = nullptr;
    GUIGameCompleteWindowBase* gameCompleteWindow = nullptr;
    GUIGameOverWindowBase* gameOverWindow = nullptr;
    GameLogicBase* levelLogic = nullptr;
    bool unfocused = false;
    bool savedPause = false;
    int windowModeFrames = 0;
    std::string typedPhrase;

private:
    // Start-up steps of services built by later work; each does nothing until its service exists.
    /// Step 3: the language manager over the registry key (Languages).
    void CreateLanguageManager();
    /// Step 6: the GUI tools with the language, and their font and text tables (XML-described windows).
    void CreateGUITools();
    /// Step 7: the sprite manager, published as the single instance (Sprite animation).
    void CreateSpriteManager();
    /// Step 8: the main window's title from the text "game_title" (Text tables).
    void SetWindowTitle();
    /// Step 12: the music and sound player with the default volumes (Game audio player).
    void CreateAudio();
    /// Step 14: the high-score table over the saved-games folder (High scores).
    void CreateHighScores();
    /// Step 15: the tutorial state over the profile manager (Window result protocol).
    void CreateTutorial();
    /// Step 16, after `CreateDataKeeper`: "data\ui\resources_basic.xml" read at once into the content tables,
    /// "data\ui\resources_additional.xml" left pending for the loading window.
    void LoadResourceLists();
    /// Step 19: the logos window shown with opened-from code 1 (Window result protocol).
    void ShowLogosWindow();

    // Frame steps of services built by later work.
    /// A level in play, no hint pending, focus just lost: pause it and show the pause window; true when it
    /// did (Window result protocol).
    bool PauseLevelForFocusLoss();
    /// Focus lost otherwise: keep the level timer's paused state and pause it (Level logic).
    void PauseLevelTimer();
    /// Focus back: the level timer's paused state as it was (Level logic).
    void RestoreLevelTimer();
    /// Step 9: the audio player's frame (Game audio player).
    void UpdateAudio();
    /// Step 11: the cursor's and the sprite manager's frames (Game cursor, Sprite animation).
    void UpdateCursorAndSprites();
    /// "g_open_map" and "g_reset_map" on the current profile (Profiles).
    void OpenMap();
    void ResetMap();

    /// Pauses or resumes all music (`fadeSpeed` 0: at once).
    void SetAllMusicPaused(bool pause, float fadeSpeed);
    void TurnConsoleOff();
    /// The unfocused frame without a level: only the engine's window, renderer, timers and sound, then a sleep.
    void PumpUnfocusedFrame();
    void TypeHiddenPhrase();
    void UpdateWindowModeChange();
    bool IsHintPending() const;
    /// Every framework window, null where there is none (yet).
    std::array<GUIFrameworkWindow*, 27> AllWindows() const;
    /// Hides `from` and shows `to` with `openedFrom`.
    static void Move(GUIFrameworkWindow* from, GUIFrameworkWindow* to, WindowResultCode openedFrom);
    /// The start-level window's "play": the level data of the current profile's level, then its loading window.
    void StartLevel();
    /// The current profile's stage and level, brought inside the level list.
    LevelPosition CurrentLevelPosition() const;
    /// Hides the in-level window and deletes the level logic.
    void EndLevel();
    void ResumeLevel();
    /// A score above 0 into the high-score table and the high scores shown with its entry; else the main menu.
    void ShowScoreOrMenu(std::int32_t score, WindowResultCode openedFrom);
    /// Shows the game cursor once it exists.
    void ShowCursor();
    /// Deletes the framework windows in the reverse of their creation and clears their fields.
    void DeleteWindows();
};

} // namespace GameFramework
