/// @file
/// The game base: start-up, the frame, the framework's console commands and
/// the hidden phrase, shut-down.
#include "framework/GameBase.h"

#include "audio/SoundManager.h"
#include "core/Config.h"
#include "core/FilePaths.h"
#include "core/MessageManager.h"
#include "core/StringUtils.h"
#include "core/TimerManager.h"
#include "core/Window.h"
#include "engine/Engine.h"
#include "framework/GUIGameLogicMenuWindowBase.h"
#include "framework/GUIGameLogicWindowBase.h"
#include "framework/GUIHighScoresWindowBase.h"
#include "framework/GUILevelCompleteWindowBase.h"
#include "framework/GUILoadingWindowBase.h"
#include "framework/GUIOptionsWindowBase.h"
#include "framework/GUIPlainWindowBases.h"
#include "framework/GUIProfileWindowBases.h"
#include "framework/GUITutorialWindowBase.h"
#include "framework/GameAudio.h"
#include "framework/GameLogicBase.h"
#include "framework/HighScoresTable.h"
#include "framework/LanguageManager.h"
#include "framework/LevelManagerBase.h"
#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"
#include "framework/Tutorial.h"
#include "gui/Console.h"
#include "gui/GUIFontManager.h"
#include "gui/GUIManager.h"
#include "input/Controls.h"
#include "platform/win32/Kernel32.h"
#include "render/ModelManager.h"
#include "render/RenderSystem.h"
#include "render/ShaderManager.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"
#include "tools/DataKeeper.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace GameFramework
{

namespace
{

using Nerovane::ConsoleVariableType;

/// The framework's console variables, in the order they are registered.
constexpr std::array<std::string_view, 3> kStatisticsCommands{
    "d_get_used_video_memory_size", "d_get_manages_occupation", "d_get_loaded_textures"};
constexpr std::array<std::string_view, 4> kGameCommands{"g_update_video_mode", "g_open_map", "g_reset_map",
                                                        "g_disable_cheats"};

/// The keys of the hidden phrase in the order its letters first appear, the space bar last.
struct PhraseKey
{
    const char* name;
    char character;
};
constexpr std::array<PhraseKey, 9> kPhraseKeys{{{"A", 'a'},
                                                {"C", 'c'},
                                                {"M", 'm'},
                                                {"H", 'h'},
                                                {"Z", 'z'},
                                                {"O", 'o'},
                                                {"L", 'l'},
                                                {"V", 'v'},
                                                {"SPACE", ' '}}};

constexpr const char* kDashes = "---------------------------------------";

Nerovane::Config& TheConfig()
{
    return *Nerovane::Config::Get();
}

void Log(const std::string& line)
{
    if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
        log->LogMessage(line);
}

/// True once when the command has been executed: it is set idle again.
bool TakeCommand(const std::string& name)
{
    Nerovane::Config& config = TheConfig();
    if (config.IsCommandIdle(name))
        return false;
    config.SetCommandIdle(name, true);
    return true;
}

template <typename T> void DeleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

std::string Megabytes(std::uint64_t bytes)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(bytes) / 1048576.0);
    return text;
}

} // namespace

GameBase::GameBase(const std::string& givenRegistryKey, const std::string& givenExecutableFolder,
                   const std::string& maker, const std::string& product, int version, const std::string& publisher)
    : makerName(maker), productName(product), installedVersion(version), publisherName(publisher),
      registryKey(givenRegistryKey), executableFolder(givenExecutableFolder)
{
    userFolder = Nerovane::GetAppDataFolder() + "\\" + makerName + "\\" + productName;
}

GameBase::~GameBase()
{
    // The order of destruction: the level logic; the windows from the last created to the first; the loading
    // and logos windows; the cursor; the tutorial window and state; the high scores, profile manager, level
    // list; the content tables, level data and previous level data; the sprite manager; the GUI tools; the
    // language manager; the audio player. Each of them joins here at its place once its class exists.
    DeleteAndClear(levelLogic);
    DeleteWindows();
    tutorial.reset();
    highScores.reset();
    profileManager.reset();
    levelManager.reset();
    delete contentTables;
    delete levelData;
    delete previousLevelData;
    guiTools.reset();
    languageManager.reset();
    audio.reset();
    // Last the engine: it saves the configuration and deletes the console.
    engine.reset();
}

void GameBase::Initialize()
{
    Nerovane::EngineParameters parameters;
    FillEngineParameters(parameters);
    engine = std::make_unique<Nerovane::Engine>(parameters);
    textureManager = Nerovane::ShaderManager::Get()->textureCache.get();
    guiSounds = &Nerovane::GUIManager::Get()->GetSoundManager();
    CreateLanguageManager();
    // From here on the user folder is the saved-games folder; the log and the .ini stay one level up.
    userFolder += "\\" + publisherName;
    RegisterConsoleCommands();
    CreateGUITools();
    CreateSpriteManager();
    SetWindowTitle();
    SetupGUIResolution();
    SetupConsole();
    TurnConsoleOff();
    CreateAudio();
    levelManager.reset(CreateLevelManager());
    profileManager.reset(CreateProfileManager());
    CreateHighScores();
    CreateTutorial();
    contentTables = CreateDataKeeper();
    LoadResourceLists();
    cursor = CreateCursor();
    logosWindow = CreateLogosWindow();
    loadingWindow = CreateLoadingWindow();
    LoadResources();
    ShowLogosWindow();
}

void GameBase::FillEngineParameters(Nerovane::EngineParameters& parameters)
{
    parameters.title = productName;
    parameters.version = installedVersion;
    parameters.baseFolder = executableFolder;
    parameters.logFolder = userFolder;
    parameters.logName = productName;
    parameters.logToFile = true;
    // Every log line reaches the disk at once, so a crash loses none of them.
    parameters.logReopenPerMessage = true;
    parameters.configFolder = userFolder;
    parameters.configName = productName;
    parameters.packRoot = "data";
    parameters.usePacks = true;
    parameters.videoMode = "1024x768x32";
    parameters.fullScreen = true;
    parameters.saveConfigOnExit = true;
    parameters.sound3D = false;
    parameters.iconResource = 0;
    parameters.parentWindow = nullptr;
    parameters.centerWindow = true;
}

void GameBase::SetupGUIResolution()
{
    Nerovane::GUIManager::Get()->SetSize(800.0f, 600.0f);
}

void GameBase::RegisterConsoleCommands()
{
    Nerovane::Config& config = TheConfig();
    for (const std::string_view name : kStatisticsCommands)
        config.RegisterVariable("", std::string(name), ConsoleVariableType::Command, false, nullptr);
    config.RegisterVariable("0", "d_show_statistics", ConsoleVariableType::Bool, true, &showStatistics);
    for (const std::string_view name : kGameCommands)
        config.RegisterVariable("", std::string(name), ConsoleVariableType::Command, false, nullptr);
}

void GameBase::SetupConsole()
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    const Nerovane::ConsoleServices services{gui,
                                             TheConfig(),
                                             *Nerovane::Controls::Get(),
                                             Nerovane::Window::Get()->GetKeyEvent(),
                                             *Nerovane::TimerManager::Get(),
                                             Nerovane::MessageManager::Get()};
    // Without a "console" font (-1) the console draws no text.
    const std::int32_t fontId = GetFontTool() != nullptr ? GetFontTool()->FindFont("console") : -1;
    // Published as the single console; the engine deletes it.
    Nerovane::Console::Publish(new Nerovane::Console(services,
                                                     Nerovane::ShaderDescriptor("ui\\console\\console.jpg", "32bit"),
                                                     engine->GetTitle(), fontId, "~", 0.95f, 308.0f, 1000.0f));
}

void GameBase::LoadResources()
{
}

void GameBase::CreateWindows()
{
    gameLogicLoadingWindow = CreateGameLogicLoadingWindow();
    tutorialWindow = CreateTutorialWindow();
    welcomeWindow = CreateWelcomeWindow();
    exitWindow = CreateExitWindow();
    mainMenuWindow = CreateMainMenuWindow();
    profilesWindow = CreateProfilesWindow();
    newProfileWindow = CreateNewProfileWindow();
    renameProfileWindow = CreateRenameProfileWindow();
    deleteProfileWindow = CreateDeleteProfileWindow();
    profileNameConflictWindow = CreateProfileNameConflictWindow();
    startGameLogicWindow = CreateStartGameLogicWindow();
    continueGameLogicWindow = CreateContinueGameLogicWindow();
    highScoresWindow = CreateHighScoresWindow();
    optionsWindow = CreateOptionsWindow();
    helpWindow = CreateHelpWindow();
    gameLogicWindow = CreateGameLogicWindow();
    gameLogicPauseWindow = CreateGameLogicPauseWindow();
    gameLogicMenuWindow = CreateGameLogicMenuWindow();
    gameLogicMenuExitWindow = CreateGameLogicMenuExitWindow();
    gameLogicRestartWindow = CreateGameLogicRestartWindow();
    gameLogicGameExitWindow = CreateGameLogicGameExitWindow();
    levelCompleteWindow = CreateLevelCompleteWindow();
    stageCompleteWindow = CreateStageCompleteWindow();
    gameCompleteWindow = CreateGameCompleteWindow();
    gameOverWindow = CreateGameOverWindow();
}

float GameBase::GetDefaultMusicVolume()
{
    return 1.0f;
}

float GameBase::GetDefaultSoundVolume()
{
    return 1.0f;
}

void GameBase::Update()
{
    const bool focused = Nerovane::Window::Get()->HasFocus();
    if (!focused && !PauseLevelForFocusLoss())
    {
        PumpUnfocusedFrame();
        return;
    }
    if (focused && unfocused)
    {
        SetAllMusicPaused(false, kMusicFadeInSpeed);
        RestoreLevelTimer();
        unfocused = false;
    }
    Nerovane::RenderSystem& renderer = *Nerovane::RenderSystem::Get();
    if (TakeCommand("g_update_video_mode"))
        renderer.RequestModeChange();
    if (renderer.resetNeeded)
    {
        SetAllMusicPaused(true, 0.0f);
        ResetDevice();
        SetAllMusicPaused(false, kMusicFadeInSpeed);
        // The keys held through the reset must not act once it is over.
        Nerovane::Controls::Get()->inputBlocked = true;
    }
    engine->Update();
    TypeHiddenPhrase();
    HandleConsoleCommands();
    UpdateAudio();
    for (int pass = 0; pass < 3; ++pass)
    {
        DispatchWindowEvents();
        ResetWindowEvents();
    }
    UpdateWindows();
    UpdateCursorAndSprites();
    engine->EndFrame();
    UpdateWindowModeChange();
}

void GameBase::PumpUnfocusedFrame()
{
    if (!unfocused)
        PauseLevelTimer();
    Nerovane::Window::Get()->Update();
    Nerovane::RenderSystem::Get()->Refresh();
    Nerovane::TimerManager::Get()->Update();
    if (Nerovane::SoundManager* sounds = Nerovane::SoundManager::Get())
        sounds->Update();
    if (!unfocused)
    {
        SetAllMusicPaused(true, 0.0f);
        unfocused = true;
    }
    Sleep(kUnfocusedSleepMilliseconds);
}

void GameBase::TypeHiddenPhrase()
{
    Nerovane::Console* const console = Nerovane::Console::Get();
    if (console == nullptr || console->enabled)
        return;
    const Nerovane::Controls& controls = *Nerovane::Controls::Get();
    const PhraseKey* typed = nullptr;
    for (const PhraseKey& key : kPhraseKeys)
        if (controls.IsKeyPressed(key.name))
        {
            typed = &key;
            break;
        }
    if (typed == nullptr)
        return;
    typedPhrase += typed->character;
    const std::string_view phrase = kHiddenPhrase;
    if (typedPhrase == phrase)
    {
        typedPhrase.clear();
        console->enabled = true;
        console->Open();
        EnableCheatMode();
        return;
    }
    if (typedPhrase[0] != phrase[0] || phrase.find(typedPhrase) == std::string_view::npos)
        typedPhrase = controls.IsKeyPressed(kPhraseKeys[0].name) ? std::string(1, phrase[0]) : std::string();
}

void GameBase::HandleConsoleCommands()
{
    if (TakeCommand("d_get_used_video_memory_size"))
        Log("Video Memory Used: " + Megabytes(textureManager->GetTotalSize()) + " Mb");
    if (TakeCommand("d_get_manages_occupation"))
    {
        const Nerovane::ShaderManager& shaders = *Nerovane::ShaderManager::Get();
        std::vector<Nerovane::Texture2D*> textures;
        textureManager->GetTextures(textures);
        Log("Shader users count: " + std::to_string(shaders.users.size()));
        Log("Shaders count: " + std::to_string(shaders.shaderCount));
        Log("Textures count: " + std::to_string(textures.size()));
        Log("Models count: " + std::to_string(Nerovane::ModelManager::Get()->models.GetCount()));
        if (const Nerovane::SoundManager* sounds = Nerovane::SoundManager::Get())
            Log("Sounds count: " + std::to_string(sounds->GetActiveIndices().size()));
    }
    if (TakeCommand("d_get_loaded_textures"))
    {
        std::vector<Nerovane::Texture2D*> textures;
        textureManager->GetTextures(textures);
        for (std::size_t i = 0; i < textures.size(); ++i)
            Log("Texture " + std::to_string(i) + ": " + textures[i]->name + " (used memory: " +
                std::to_string(textures[i]->memorySize) + ")");
    }
    if (TakeCommand("g_open_map"))
        OpenMap();
    if (TakeCommand("g_reset_map"))
        ResetMap();
    if (TakeCommand("g_disable_cheats"))
        TurnConsoleOff();
}

void GameBase::EnableCheatMode()
{
    Nerovane::MessageManager* log = Nerovane::MessageManager::Get();
    if (log == nullptr)
        return;
    for (const char* line : {"", kDashes, "- CHEAT MODE ON", kDashes, "- Key \"~\" - toggle console",
                              "- Console command \"g_disable_cheats\" - cheat mode off"})
        log->LogSuccess(line);
}

void GameBase::ResetDevice()
{
    Nerovane::RenderSystem::Get()->Reset(1);
}

std::unique_ptr<GameStateRecord> GameBase::NewGameStateRecord()
{
    return std::make_unique<GameStateRecord>();
}

void GameBase::FillGameState(GameStateRecord& record)
{
    if (const ProfileBase* profile = profileManager ? profileManager->GetCurrent() : nullptr)
        record.mode = profile->GetMode();
    if (levelLogic == nullptr)
        return;
    record.stage = static_cast<std::int32_t>(levelLogic->GetLevel().stage);
    record.level = static_cast<std::int32_t>(levelLogic->GetLevel().level);
    record.time = levelLogic->GetTimer().GetTime();
}

void GameBase::DispatchWindowEvents()
{
    // Each field is read again before its handler: an earlier handler may create the windows or end the level.
    if (logosWindow != nullptr)
        OnLogosWindowEvent();
    if (loadingWindow != nullptr)
        OnLoadingWindowEvent();
    if (welcomeWindow != nullptr)
        OnWelcomeWindowEvent();
    if (exitWindow != nullptr)
        OnExitWindowEvent();
    if (mainMenuWindow != nullptr)
        OnMainMenuWindowEvent();
    if (profilesWindow != nullptr)
        OnProfilesWindowEvent();
    if (gameLogicLoadingWindow != nullptr)
        OnGameLogicLoadingWindowEvent();
    if (newProfileWindow != nullptr)
        OnNewProfileWindowEvent();
    if (renameProfileWindow != nullptr)
        OnRenameProfileWindowEvent();
    if (deleteProfileWindow != nullptr)
        OnDeleteProfileWindowEvent();
    if (profileNameConflictWindow != nullptr)
        OnProfileNameConflictWindowEvent();
    if (startGameLogicWindow != nullptr)
        OnStartGameLogicWindowEvent();
    if (continueGameLogicWindow != nullptr)
        OnContinueGameLogicWindowEvent();
    if (highScoresWindow != nullptr)
        OnHighScoresWindowEvent();
    if (optionsWindow != nullptr)
        OnOptionsWindowEvent();
    if (helpWindow != nullptr)
        OnHelpWindowEvent();
    if (gameLogicWindow != nullptr)
        OnGameLogicWindowEvent();
    if (gameLogicPauseWindow != nullptr)
        OnGameLogicPauseWindowEvent();
    if (gameLogicMenuWindow != nullptr)
        OnGameLogicMenuWindowEvent();
    if (gameLogicMenuExitWindow != nullptr)
        OnGameLogicMenuExitWindowEvent();
    if (gameLogicRestartWindow != nullptr)
        OnGameLogicRestartWindowEvent();
    if (gameLogicGameExitWindow != nullptr)
        OnGameLogicGameExitWindowEvent();
    if (levelLogic != nullptr && levelLogic->IsStateChanged())
    {
        if (levelLogic->GetState() == kLevelWon)
            OnLevelWon();
        else if (levelLogic->GetState() == kLevelLost)
            OnLevelLost();
    }
    if (levelCompleteWindow != nullptr)
        OnLevelCompleteWindowEvent();
    if (stageCompleteWindow != nullptr)
        OnStageCompleteWindowEvent();
    if (gameCompleteWindow != nullptr)
        OnGameCompleteWindowEvent();
    if (gameOverWindow != nullptr)
        OnGameOverWindowEvent();
}

void GameBase::ResetWindowEvents()
{
    for (GUIFrameworkWindow* window : AllWindows())
    {
        if (window == nullptr)
            continue;
        if (window->closed)
            window->result = 0;
        window->closed = true;
    }
    if (levelLogic != nullptr)
        levelLogic->ClearStateChanged();
}

void GameBase::UpdateWindows()
{
    if (IsHintPending())
    {
        const float frameTime = Nerovane::TimerManager::Get()->frameTime;
        tutorial->hintDelay -= frameTime;
        if (tutorial->hintDelay <= 0.0f)
            tutorial->hintTime += frameTime;
    }
    const std::array<GUIFrameworkWindow*, 23> beforeLevel{
        tutorialWindow,      logosWindow,          loadingWindow,
        welcomeWindow,       exitWindow,           mainMenuWindow,
        profilesWindow,      newProfileWindow,     renameProfileWindow,
        deleteProfileWindow, profileNameConflictWindow, gameLogicLoadingWindow,
        startGameLogicWindow, continueGameLogicWindow, highScoresWindow,
        optionsWindow,       helpWindow,           gameLogicWindow,
        gameLogicPauseWindow, gameLogicMenuWindow, gameLogicMenuExitWindow,
        gameLogicRestartWindow, gameLogicGameExitWindow};
    for (GUIFrameworkWindow* window : beforeLevel)
        if (window != nullptr)
            window->Update();
    if (levelLogic != nullptr)
        levelLogic->Update();
    const std::array<GUIFrameworkWindow*, 4> afterLevel{levelCompleteWindow, stageCompleteWindow, gameCompleteWindow,
                                                        gameOverWindow};
    for (GUIFrameworkWindow* window : afterLevel)
        if (window != nullptr)
            window->Update();
}

void GameBase::OnLogosWindowEvent()
{
}

void GameBase::OnLoadingWindowEvent()
{
}

void GameBase::OnWelcomeWindowEvent()
{
}

void GameBase::OnExitWindowEvent()
{
}

void GameBase::OnMainMenuWindowEvent()
{
}

void GameBase::OnProfilesWindowEvent()
{
}

void GameBase::OnGameLogicLoadingWindowEvent()
{
}

void GameBase::OnNewProfileWindowEvent()
{
}

void GameBase::OnRenameProfileWindowEvent()
{
}

void GameBase::OnDeleteProfileWindowEvent()
{
}

void GameBase::OnProfileNameConflictWindowEvent()
{
}

void GameBase::OnStartGameLogicWindowEvent()
{
}

void GameBase::OnContinueGameLogicWindowEvent()
{
}

void GameBase::OnHighScoresWindowEvent()
{
}

void GameBase::OnOptionsWindowEvent()
{
}

void GameBase::OnHelpWindowEvent()
{
}

void GameBase::OnGameLogicWindowEvent()
{
}

void GameBase::OnGameLogicPauseWindowEvent()
{
}

void GameBase::OnGameLogicMenuWindowEvent()
{
}

void GameBase::OnGameLogicMenuExitWindowEvent()
{
}

void GameBase::OnGameLogicRestartWindowEvent()
{
}

void GameBase::OnGameLogicGameExitWindowEvent()
{
}

void GameBase::OnLevelWon()
{
}

void GameBase::AbandonLevel()
{
}

void GameBase::OnLevelLost()
{
}

void GameBase::OnLevelCompleteWindowEvent()
{
}

void GameBase::OnStageCompleteWindowEvent()
{
}

void GameBase::OnGameCompleteWindowEvent()
{
}

void GameBase::OnGameOverWindowEvent()
{
}

std::array<GUIFrameworkWindow*, 27> GameBase::AllWindows() const
{
    return {tutorialWindow,          logosWindow,
            loadingWindow,           gameLogicLoadingWindow,
            welcomeWindow,           exitWindow,
            mainMenuWindow,          profilesWindow,
            newProfileWindow,        renameProfileWindow,
            deleteProfileWindow,     profileNameConflictWindow,
            startGameLogicWindow,    continueGameLogicWindow,
            highScoresWindow,        optionsWindow,
            helpWindow,              gameLogicWindow,
            gameLogicPauseWindow,    gameLogicMenuWindow,
            gameLogicMenuExitWindow, gameLogicRestartWindow,
            gameLogicGameExitWindow, levelCompleteWindow,
            stageCompleteWindow,     gameCompleteWindow,
            gameOverWindow};
}

void GameBase::DeleteWindows()
{
    DeleteAndClear(levelCompleteWindow);
    DeleteAndClear(stageCompleteWindow);
    DeleteAndClear(gameCompleteWindow);
    DeleteAndClear(gameOverWindow);
    DeleteAndClear(gameLogicGameExitWindow);
    DeleteAndClear(gameLogicRestartWindow);
    DeleteAndClear(gameLogicMenuExitWindow);
    DeleteAndClear(gameLogicMenuWindow);
    DeleteAndClear(gameLogicPauseWindow);
    DeleteAndClear(gameLogicWindow);
    DeleteAndClear(helpWindow);
    DeleteAndClear(optionsWindow);
    DeleteAndClear(highScoresWindow);
    DeleteAndClear(continueGameLogicWindow);
    DeleteAndClear(startGameLogicWindow);
    DeleteAndClear(profileNameConflictWindow);
    DeleteAndClear(profilesWindow);
    DeleteAndClear(newProfileWindow);
    DeleteAndClear(renameProfileWindow);
    DeleteAndClear(deleteProfileWindow);
    DeleteAndClear(mainMenuWindow);
    DeleteAndClear(exitWindow);
    DeleteAndClear(welcomeWindow);
    DeleteAndClear(gameLogicLoadingWindow);
    DeleteAndClear(loadingWindow);
    DeleteAndClear(logosWindow);
    // The cursor goes here once it exists.
    DeleteAndClear(tutorialWindow);
}

bool GameBase::IsHintPending() const
{
    return tutorial != nullptr && tutorial->hintPending;
}

void GameBase::TurnConsoleOff()
{
    Nerovane::Console* console = Nerovane::Console::Get();
    if (console == nullptr)
        return;
    console->enabled = false;
    console->Close();
}

void GameBase::UpdateWindowModeChange()
{
    if (TheConfig().IsCommandIdle("v_window_change_mode"))
        return;
    // The windows read the new full-screen state in the frames between; the renderer changes mode after.
    if (++windowModeFrames < 2)
        return;
    windowModeFrames = 0;
    TheConfig().SetCommandIdle("v_window_change_mode", true);
    TheConfig().SetCommandIdle("g_update_video_mode", false);
}

void GameBase::SetAllMusicPaused(bool pause, float fadeSpeed)
{
    if (audio)
        audio->SetAllMusicPaused(pause, fadeSpeed > 0.0f, fadeSpeed);
}

void GameBase::CreateLanguageManager()
{
    languageManager = std::make_unique<LanguageManager>(registryKey);
}

void GameBase::CreateGUITools()
{
    guiTools = std::make_unique<GUITools::GUIToolManager>(languageManager->GetCurrent()->code);
}

GUITools::GUITextTool* GameBase::GetTextTool() const
{
    return guiTools ? guiTools->GetTextTool() : nullptr;
}

GUITools::GUIFontTool* GameBase::GetFontTool() const
{
    return guiTools ? guiTools->GetFontTool() : nullptr;
}

void GameBase::CreateSpriteManager()
{
}

void GameBase::SetWindowTitle()
{
    SetWindowTextA(Nerovane::Window::Get()->handle, Nerovane::ToNarrow(GetTextTool()->GetText("game_title")).c_str());
}

void GameBase::CreateAudio()
{
    audio = std::make_unique<GameAudio>(GetDefaultMusicVolume(), GetDefaultSoundVolume());
}

void GameBase::CreateHighScores()
{
    highScores = std::make_unique<HighScoresTable>(userFolder);
}

void GameBase::CreateTutorial()
{
    if (profileManager)
        tutorial = std::make_unique<Tutorial>(*profileManager);
}

void GameBase::LoadResourceLists()
{
    if (contentTables == nullptr)
        return;
    contentTables->LoadResourceFile("data\\ui\\resources_basic.xml", true);
    contentTables->LoadResourceFile("data\\ui\\resources_additional.xml", false);
}

void GameBase::ShowLogosWindow()
{
    if (logosWindow != nullptr)
        logosWindow->Show(1);
}

bool GameBase::PauseLevelForFocusLoss()
{
    // A hint pending holds the level as it is: only its timer stops (PauseLevelTimer).
    if (levelLogic == nullptr || unfocused || levelLogic->GetState() != kLevelPlaying || IsHintPending())
        return false;
    levelLogic->SetPaused(true);
    if (gameLogicWindow != nullptr)
        gameLogicWindow->SetActive(false);
    if (gameLogicPauseWindow != nullptr)
        gameLogicPauseWindow->Show(1);
    // The level stays paused when the focus returns, until the player leaves the pause window.
    savedPause = true;
    SetAllMusicPaused(true, 0.0f);
    unfocused = true;
    return true;
}

void GameBase::PauseLevelTimer()
{
    if (levelLogic == nullptr)
        return;
    Nerovane::Timer& timer = levelLogic->GetTimer();
    savedPause = timer.paused;
    timer.SetPaused(true);
}

void GameBase::RestoreLevelTimer()
{
    if (levelLogic != nullptr)
        levelLogic->GetTimer().SetPaused(savedPause);
}

void GameBase::UpdateAudio()
{
    audio->Update();
}

void GameBase::UpdateCursorAndSprites()
{
}

std::int32_t GameBase::GetStageCount() const
{
    return levelManager ? levelManager->GetStageCount() : 0;
}

std::int32_t GameBase::GetLevelCount(std::int32_t stage) const
{
    return levelManager ? levelManager->GetLevelCount(stage) : 0;
}

void GameBase::OpenMap()
{
    ProfileBase* profile = profileManager ? profileManager->GetCurrent() : nullptr;
    if (profile == nullptr)
        return;
    // Without a last level (an empty list or last stage) there is nowhere to open the map to.
    const std::int32_t lastStage = GetStageCount() - 1;
    const std::int32_t lastLevel = lastStage >= 0 ? GetLevelCount(lastStage) - 1 : -1;
    const bool shortOfIt = profile->GetFurthestStage() < lastStage ||
                        (profile->GetFurthestStage() == lastStage && profile->GetFurthestLevel() < lastLevel);
    if (lastLevel >= 0 && shortOfIt)
    {
        profile->SetFurthestStage(lastStage);
        profile->SetFurthestLevel(lastLevel);
        profile->SetCompleted(false);
        profile->Save();
    }
    profile->SetStage(0);
    profile->SetLevel(0);
    profile->Save();
}

void GameBase::ResetMap()
{
    ProfileBase* profile = profileManager ? profileManager->GetCurrent() : nullptr;
    if (profile == nullptr)
        return;
    profile->SetStage(0);
    profile->SetLevel(0);
    profile->Save();
    profile->Reset();
    profile->SetGameInProgress(false);
    profile->Save();
}

} // namespace GameFramework
