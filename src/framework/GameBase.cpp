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
#include "framework/GUIGameCursorBase.h"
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
#include "framework/ScoreKeeper.h"
#include "framework/HighScoresTable.h"
#include "framework/LevelEntries.h"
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
#include "tools/SpriteManager.h"

#include <algorithm>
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
// Apart from "g_update_video_mode", which Update takes at the start of a frame, these are taken in
// HandleConsoleCommands. A command added here does nothing until some code calls TakeCommand with
// its name.
constexpr std::array<std::string_view, 4> kGameCommands{"g_update_video_mode", "g_open_map", "g_reset_map",
                                                        "g_disable_cheats"};

/// The keys of the hidden phrase in the order its letters first appear, the space bar last.
struct PhraseKey
{
    const char* name;
    char character;
};
// The first entry must be the key of the phrase's first letter, because TypeHiddenPhrase looks at
// entry 0 to decide whether a broken attempt starts afresh. Keys not listed here are ignored by
// the matcher, so pressing one in the middle of the phrase does not spoil it.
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

// Dereferences without a check, so it may be called only while the configuration exists: after
// Initialize has created the engine and before the destructor resets it.
Nerovane::Config& TheConfig()
{
    return *Nerovane::Config::Get();
}

// A line is dropped silently when there is no message manager.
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
    // Set idle before the caller acts, so that one request runs once and the action itself can
    // issue the same command again for a later frame.
    config.SetCommandIdle(name, true);
    return true;
}

// Takes the pointer by reference so that the field itself becomes null, which the null tests in
// DispatchWindowEvents, UpdateWindows and ResumeLevel rely on. A null field is accepted, since
// deleting null does nothing. T must be a complete type here, or its destructor would not run
// properly.
template <typename T> void DeleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

// Divides by 1024 * 1024 and keeps two decimals: 1572864 bytes give "1.50". The largest 64-bit
// count needs 17 characters, so the buffer cannot overflow.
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
    // Built in the body from the names stored above, for example "<AppData>\Maker\Product".
    // Initialize later appends the publisher's name, so the field means one folder while the
    // engine starts and another afterwards.
    userFolder = Nerovane::GetAppDataFolder() + "\\" + makerName + "\\" + productName;
}

GameBase::~GameBase()
{
    // The order of destruction: the level logic; the windows from the last created to the first; the loading
    // and logos windows; the cursor; the tutorial window and state; the high scores, profile manager, level
    // list; the content tables, level data and previous level data; the sprite manager; the GUI tools; the
    // language manager; the audio player. Each of them joins here at its place once its class exists.
    DeleteAndClear(levelLogic);
    // The level logic is gone by now, and windows that were never created are null, so this also
    // works when the game ends before loading has finished.
    DeleteWindows();
    // The tutorial was built on the profile manager, so it has to go before it.
    tutorial.reset();
    highScores.reset();
    profileManager.reset();
    levelManager.reset();
    // These three are plain owning pointers, and null is allowed. StartLevel hands the old
    // levelData over to previousLevelData before making a new one, so the two do not own the same
    // object here.
    delete contentTables;
    delete levelData;
    delete previousLevelData;
    spriteManager.reset();
    guiTools.reset();
    languageManager.reset();
    audio.reset();
    // Last the engine: it saves the configuration and deletes the console.
    engine.reset();
}

// The order matters. The engine comes first because the later steps use its managers; the language
// manager supplies the language code to the GUI tools; those supply the title text and the console
// font; the tutorial needs the profile manager; the content tables must exist before their lists
// are loaded. The remaining windows wait until OnLoadingWindowEvent.
void GameBase::Initialize()
{
    Nerovane::EngineParameters parameters;
    FillEngineParameters(parameters);
    engine = std::make_unique<Nerovane::Engine>(parameters);
    // Borrowed from the shader manager, which keeps ownership; the pointer must not be deleted
    // here or used once the engine is gone.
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
    // The console starts disabled, which is the state in which TypeHiddenPhrase listens for the
    // phrase that turns it on.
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

// Reads userFolder before Initialize adds the publisher's name to it, and must run before the
// engine is constructed, as the engine takes these values in its constructor.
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
    // The GUI has its own size, set apart from the 1024x768 video mode asked for in
    // FillEngineParameters, so window coordinates and video mode are separate numbers.
    Nerovane::GUIManager::Get()->SetSize(800.0f, 600.0f);
}

void GameBase::RegisterConsoleCommands()
{
    Nerovane::Config& config = TheConfig();
    for (const std::string_view name : kStatisticsCommands)
        config.RegisterVariable("", std::string(name), ConsoleVariableType::Command, false, nullptr);
    // Bound to the showStatistics field by address, so the field has to live as long as the
    // configuration can write to it. The engine, which saves the configuration, is reset in the
    // destructor while the fields still exist.
    config.RegisterVariable("0", "d_show_statistics", ConsoleVariableType::Bool, true, &showStatistics);
    for (const std::string_view name : kGameCommands)
        config.RegisterVariable("", std::string(name), ConsoleVariableType::Command, false, nullptr);
}

// Needs the GUI tools to exist already if the console is to have a font; without a font tool the
// id is -1, just as when no font of that name is found.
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

// Does nothing here. Initialize calls it once the cursor, the logos window and the loading window
// have been made, and before the first window is shown.
void GameBase::LoadResources()
{
}

// Called from OnLoadingWindowEvent after the additional fonts are loaded. Until then these fields
// are null, so code that can run during the logos or loading stage has to test them.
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

// Passed to GameAudio in CreateAudio, and used only when the configuration file holds no music
// volume yet. GetDefaultSoundVolume works the same way for effects.
float GameBase::GetDefaultMusicVolume()
{
    return 1.0f;
}

float GameBase::GetDefaultSoundVolume()
{
    return 1.0f;
}

// Runs one frame. Without focus the frame shrinks to PumpUnfocusedFrame, except for the single
// frame in which PauseLevelForFocusLoss has just paused a running level: that one runs in full, so
// the pause window it opened is updated. With focus, input and console commands come first, then
// window results, then the updates that can set new results for the next frame.
void GameBase::Update()
{
    const bool focused = Nerovane::Window::Get()->HasFocus();
    if (!focused && !PauseLevelForFocusLoss())
    {
        PumpUnfocusedFrame();
        return;
    }
    // The first frame after the focus returns undoes what the loss did. The timer gets its saved
    // pause state back rather than simply running, so a level that was paused beforehand stays
    // paused.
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
        // A speed of 0 stops the music at once instead of fading it, so it is silent while the
        // device is reset; afterwards it fades back in.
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
    // Several passes let a change made by one handler be acted on within the same frame: a window
    // opened in the first pass can have its own result handled in the second. The reset after each
    // pass ages the results, so an old one does not stay around for later passes.
    for (int pass = 0; pass < 3; ++pass)
    {
        DispatchWindowEvents();
        ResetWindowEvents();
    }
    UpdateWindows();
    UpdateCursorAndSprites();
    engine->EndFrame();
    // Comes after the frame has ended, so a mode change requested here is taken by the next
    // focused Update and not in the middle of this frame.
    UpdateWindowModeChange();
}

// Keeps only messages, renderer, timers and sound going while another window has the focus. The
// window update has to stay, since Update asks the window for its focus state each frame.
void GameBase::PumpUnfocusedFrame()
{
    // Done only in the first frame after the loss. A second call would read the timer this class
    // has already stopped, save "paused" and leave the level stopped when the focus returns. When
    // PauseLevelForFocusLoss has dealt with the loss, the flag is already set and both blocks are
    // skipped.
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
    // Gives the processor away while the game has nothing to show; without it this loop would spin
    // at full speed.
    Sleep(kUnfocusedSleepMilliseconds);
}

void GameBase::TypeHiddenPhrase()
{
    Nerovane::Console* const console = Nerovane::Console::Get();
    // Listens only while the console is disabled. After "g_disable_cheats" the phrase can
    // therefore be typed again to bring the console back.
    if (console == nullptr || console->enabled)
        return;
    const Nerovane::Controls& controls = *Nerovane::Controls::Get();
    const PhraseKey* typed = nullptr;
    // At most one key is taken in a frame. If two are pressed together, the one earlier in
    // kPhraseKeys wins and the other is not recorded.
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
    // The typed text is kept while it begins with the phrase's first letter and occurs in the
    // phrase. Otherwise it is thrown away, but if the key just pressed is the first letter, that
    // letter already counts as the start of a new attempt. typedPhrase is never empty here,
    // because a character was appended above.
    if (typedPhrase[0] != phrase[0] || phrase.find(typedPhrase) == std::string_view::npos)
        typedPhrase = controls.IsKeyPressed(kPhraseKeys[0].name) ? std::string(1, phrase[0]) : std::string();
}

// The commands are independent, so several requested in one frame all run, in this order. Results
// go to the log only.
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
        // Without a sound manager this line is left out of the report, rather than shown as 0.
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
    // Only disables and closes the console; what other commands have changed in the profile stays.
    if (TakeCommand("g_disable_cheats"))
        TurnConsoleOff();
}

// Only writes the notice to the log. Enabling and opening the console is done by TypeHiddenPhrase
// just before the call.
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

// Fills what is known and leaves the other fields as NewGameStateRecord made them: no mode without
// a current profile, and no stage, level or time without a level. It must therefore be called
// before EndLevel if the level's values are wanted.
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

// Gives each existing window's handler a look at its result; a handler whose window has no result
// it knows returns without effect. Hidden windows are visited too, so what stops a handler from
// running again is the clearing of results in ResetWindowEvents.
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
    // Placed after the windows of the running level, which may have ended it, and before the
    // result windows. The changed flag stays set until ResetWindowEvents clears it, so a win or
    // loss is handled once.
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

// Gives a result a limited life. If closed is false, the first reset only sets it, so the next
// dispatch pass still sees the result, and the second reset clears it to 0. If closed is already
// true, the result goes at once. A window that wants its result to last one more pass therefore
// has to set closed to false along with it.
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
        // The delay runs down first, and then the hint's own time counts up. The frame that
        // crosses zero counts in full: with 0.01 s left and a frame of 0.016 s, hintTime grows by
        // 0.016, not by 0.006.
        tutorial->hintDelay -= frameTime;
        if (tutorial->hintDelay <= 0.0f)
            tutorial->hintTime += frameTime;
    }
    // Together with afterLevel this names the same 27 windows as AllWindows. A new window has to
    // be added to one of these arrays and to AllWindows, or it is not updated or its result is
    // never cleared.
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
    // The level is updated between the two groups, so the four result windows see its state from
    // this frame and the other windows the state from the frame before.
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
    if (logosWindow->result != 1)
        return;
    logosWindow->Hide();
    // The number given to Show tells the opened window where it was opened from: 2 is the logos
    // window, 6 the main menu, 17 the game window. Each handler passes its own window's number.
    loadingWindow->Show(2, contentTables);
}

void GameBase::OnLoadingWindowEvent()
{
    if (loadingWindow->result != 1)
        return;
    loadingWindow->Hide();
    if (GUITools::GUIFontTool* fonts = GetFontTool())
        fonts->LoadAdditionalFonts();
    // The windows are created here, which is why result 1 of the loading window must be acted on
    // only once: a second run would overwrite the pointers and lose the first set.
    CreateWindows();
    // A player with at least one profile goes straight to the main menu; with none, the welcome
    // window comes first.
    if (!profileManager->GetProfiles().empty())
        mainMenuWindow->Show(3);
    else
        welcomeWindow->Show(3);
    ShowCursor();
}

// Results are destination codes: in the menu handlers 3 leads to the main menu, and here 4 leads
// to the exit window. Returning a void call just ends the handler in the same statement, and
// unknown results, 0 included, are ignored.
void GameBase::OnWelcomeWindowEvent()
{
    switch (welcomeWindow->result)
    {
    case 3: return Move(welcomeWindow, mainMenuWindow, 4);
    case 4: return Move(welcomeWindow, exitWindow, 4);
    default: return;
    }
}

// Three windows open this one (welcome, main menu and new profile), and results 2, 3 and 6 lead
// back to each of them. Result 23 does not hide the window, as the game is about to end.
void GameBase::OnExitWindowEvent()
{
    switch (exitWindow->result)
    {
    case 2: return Move(exitWindow, welcomeWindow, 5);
    case 3: return Move(exitWindow, mainMenuWindow, 5);
    case 6:
        exitWindow->Hide();
        return newProfileWindow->Show(5, 0);
    case 23: return engine->RequestExit();
    default: return;
    }
}

void GameBase::OnMainMenuWindowEvent()
{
    switch (mainMenuWindow->result)
    {
    case 4: return Move(mainMenuWindow, exitWindow, 6);
    case 5: return Move(mainMenuWindow, profilesWindow, 6);
    case 10:
        mainMenuWindow->Hide();
        return highScoresWindow->Show(6, nullptr);
    case 11: return Move(mainMenuWindow, optionsWindow, 6);
    case 12: return Move(mainMenuWindow, helpWindow, 6);
    case 24: break;
    default: return;
    }
    // Only result 24, play, gets here. A profile with a game in progress is offered to continue
    // it; any other is reset first, so the new game does not begin with values left from the last
    // one. A current profile must exist.
    mainMenuWindow->Hide();
    ProfileBase& profile = *profileManager->GetCurrent();
    if (profile.IsGameInProgress())
        return continueGameLogicWindow->Show(6);
    profile.Reset();
    startGameLogicWindow->Show(6);
}

void GameBase::OnProfilesWindowEvent()
{
    switch (profilesWindow->result)
    {
    case 3: return Move(profilesWindow, mainMenuWindow, 10);
    case 6:
        profilesWindow->Hide();
        return newProfileWindow->Show(10, 1);
    case 7:
        profilesWindow->Hide();
        return renameProfileWindow->Show(10, true, profilesWindow->selectedName);
    case 8:
        profilesWindow->Hide();
        return deleteProfileWindow->Show(10, profilesWindow->selectedName);
    default: return;
    }
}

void GameBase::OnGameLogicLoadingWindowEvent()
{
    if (gameLogicLoadingWindow->result != 1)
        return;
    gameLogicLoadingWindow->Hide();
    ShowCursor();
    const ProfileBase& profile = *profileManager->GetCurrent();
    // Worked out again from the profile rather than remembered from StartLevel. The two agree only
    // as long as the profile's stage and level are not changed while the level loads.
    const LevelPosition place = CurrentLevelPosition();
    // Overwrites levelLogic without deleting it, so an earlier level must have gone through
    // EndLevel before the start window could be reached.
    levelLogic = CreateGameLogic(levelManager->GetStage(place.stage), levelManager->GetLevel(place.stage, place.level),
                                 profile.GetCarriedValue());
    gameLogicWindow->Show(16, levelLogic);
}

void GameBase::OnNewProfileWindowEvent()
{
    switch (newProfileWindow->result)
    {
    case 4: return Move(newProfileWindow, exitWindow, 11);
    case 5: return Move(newProfileWindow, profilesWindow, 11);
    case 9: return Move(newProfileWindow, profileNameConflictWindow, 11);
    default: return;
    }
}

void GameBase::OnRenameProfileWindowEvent()
{
    switch (renameProfileWindow->result)
    {
    case 9: return Move(renameProfileWindow, profileNameConflictWindow, 12);
    case 5: return Move(renameProfileWindow, profilesWindow, 12);
    default: return;
    }
}

void GameBase::OnDeleteProfileWindowEvent()
{
    switch (deleteProfileWindow->result)
    {
    case 5: return Move(deleteProfileWindow, profilesWindow, 13);
    case 6:
        deleteProfileWindow->Hide();
        return newProfileWindow->Show(13, 1);
    default: return;
    }
}

void GameBase::OnProfileNameConflictWindowEvent()
{
    switch (profileNameConflictWindow->result)
    {
    case 6:
        profileNameConflictWindow->Hide();
        return newProfileWindow->Show(14, 0);
    case 7:
        profileNameConflictWindow->Hide();
        return renameProfileWindow->Show(14, false, std::wstring());
    default: return;
    }
}

void GameBase::OnStartGameLogicWindowEvent()
{
    switch (startGameLogicWindow->result)
    {
    case 3: return Move(startGameLogicWindow, mainMenuWindow, 15);
    case 24: return StartLevel();
    default: return;
    }
}

void GameBase::OnContinueGameLogicWindowEvent()
{
    switch (continueGameLogicWindow->result)
    {
    case 3: return Move(continueGameLogicWindow, mainMenuWindow, 21);
    // Result 13 gives up the game in progress and resets the profile, while 14 goes to the same
    // start window with the profile untouched, so the old game goes on.
    case 13:
    {
        ProfileBase& profile = *profileManager->GetCurrent();
        profile.SetGameInProgress(false);
        profile.Save();
        profile.Reset();
        return Move(continueGameLogicWindow, startGameLogicWindow, 21);
    }
    case 14: return Move(continueGameLogicWindow, startGameLogicWindow, 21);
    default: return;
    }
}

void GameBase::OnHighScoresWindowEvent()
{
    if (highScoresWindow->result == 3)
        Move(highScoresWindow, mainMenuWindow, 7);
}

void GameBase::OnOptionsWindowEvent()
{
    if (optionsWindow->result == 3)
        Move(optionsWindow, mainMenuWindow, 8);
}

void GameBase::OnHelpWindowEvent()
{
    if (helpWindow->result == 3)
        Move(helpWindow, mainMenuWindow, 9);
}

// The game window is made inactive but not hidden, so it stays behind the dialog, and the level is
// paused. ResumeLevel is the exact reverse, and each dialog's way back into the game has to go
// through it.
void GameBase::OnGameLogicWindowEvent()
{
    GUIFrameworkWindow* dialog = nullptr;
    switch (gameLogicWindow->result)
    {
    case 4: dialog = gameLogicGameExitWindow; break;
    case 15: dialog = gameLogicPauseWindow; break;
    case 16: dialog = gameLogicMenuWindow; break;
    default: return;
    }
    gameLogicWindow->SetActive(false);
    dialog->Show(17);
    if (levelLogic != nullptr)
        levelLogic->SetPaused(true);
}

void GameBase::OnGameLogicPauseWindowEvent()
{
    if (gameLogicPauseWindow->result != 19)
        return;
    gameLogicPauseWindow->Hide();
    ResumeLevel();
}

void GameBase::OnGameLogicMenuWindowEvent()
{
    switch (gameLogicMenuWindow->result)
    {
    case 19:
        gameLogicMenuWindow->Hide();
        return ResumeLevel();
    case 18: return Move(gameLogicMenuWindow, gameLogicMenuExitWindow, 18);
    case 17: return Move(gameLogicMenuWindow, gameLogicRestartWindow, 18);
    default: return;
    }
}

// EndLevel does not touch the profile. The stage, level and in-progress flag stored by the last
// win are therefore what the main menu finds next.
void GameBase::OnGameLogicMenuExitWindowEvent()
{
    switch (gameLogicMenuExitWindow->result)
    {
    case 16: return Move(gameLogicMenuExitWindow, gameLogicMenuWindow, 20);
    case 3:
        gameLogicMenuExitWindow->Hide();
        EndLevel();
        return mainMenuWindow->Show(20);
    default: return;
    }
}

void GameBase::OnGameLogicRestartWindowEvent()
{
    switch (gameLogicRestartWindow->result)
    {
    case 16: return Move(gameLogicRestartWindow, gameLogicMenuWindow, 19);
    // The level is kept alive on the way to the game-over window, which can lead back here with
    // its result 17 and otherwise still needs the level's score.
    case 20: return Move(gameLogicRestartWindow, gameOverWindow, 19);
    case 13:
        gameLogicRestartWindow->Hide();
        EndLevel();
        return startGameLogicWindow->Show(19);
    default: return;
    }
}

void GameBase::OnGameLogicGameExitWindowEvent()
{
    switch (gameLogicGameExitWindow->result)
    {
    case 19:
        gameLogicGameExitWindow->Hide();
        return ResumeLevel();
    case 23: return engine->RequestExit();
    default: return;
    }
}

// Stores the progress, the score and the records of a level just won, then shows the
// level-complete window. The level logic is kept, because the following windows still read from
// it; EndLevel comes when they are left.
void GameBase::OnLevelWon()
{
    gameLogicWindow->SetActive(false);
    ProfileBase& profile = *profileManager->GetCurrent();
    const LevelEntry& won = levelLogic->GetLevel();
    const LevelPosition current{static_cast<std::int32_t>(won.stage), static_cast<std::int32_t>(won.level)};
    // Positions count from 0. With 3 stages of 10 levels, winning stage 0, level 9 gives level 10,
    // which is past the end, so next becomes stage 1, level 0. Winning stage 2, level 9 gives
    // stage 3, which does not exist, so next falls back to the level just won.
    LevelPosition next{current.stage, current.level + 1};
    if (next.level >= GetLevelCount(current.stage))
        next = {current.stage + 1, 0};
    if (next.stage >= GetStageCount())
        next = current;
    // The very last level is recognised by next not having moved.
    const bool last = next.stage == current.stage && next.level == current.level;
    profile.SetStage(next.stage);
    profile.SetLevel(next.level);
    profile.Save();
    // Compares stage first and level second, so stage 1, level 0 is further than stage 0, level 9.
    const bool further = next.stage > profile.GetFurthestStage() ||
                         (next.stage == profile.GetFurthestStage() && next.level > profile.GetFurthestLevel());
    const bool atFurthest = next.stage == profile.GetFurthestStage() && next.level == profile.GetFurthestLevel();
    // The second case is needed for the final level. Winning the one before it already makes it
    // the furthest, so winning it brings nothing further, and only this test marks the game
    // completed. Replaying an earlier level changes neither the furthest position nor the
    // completed flag.
    if (further || (atFurthest && last))
    {
        profile.SetCompleted(last);
        profile.SetFurthestStage(next.stage);
        profile.SetFurthestLevel(next.level);
        profile.Save();
    }
    // Handed to CreateGameLogic when the next level starts, so it has to be read before the level
    // is deleted.
    profile.SetCarriedValue(levelLogic->GetCarriedValue());
    ScoreKeeper& score = levelLogic->GetScoreKeeper();
    // Moves the points instead of copying them: with 300 in the profile and 50 from the level, the
    // profile gets 350 and the level 0. OnGameOverWindowEvent adds the two together, so points
    // left in both places would count twice.
    profile.SetScore(profile.GetScore() + score.score);
    score.score = 0;
    profile.SetGameInProgress(!last);
    profile.Save();
    const float time = levelLogic->GetTimer().GetTime();
    // Uses the level that was won, not the next one already stored in the profile.
    profileManager->UpdateRecord(current.stage, current.level, profile.GetName(), profile.GetMode(), time);
    std::unique_ptr<GameStateRecord> record = NewGameStateRecord();
    FillGameState(*record);
    profile.AddResult(std::move(record));
    levelCompleteWindow->Show(17, won, time);
}

// Goes back to the level before the running one and opens the start window as if from the main
// menu. It needs both a running level and a current profile.
void GameBase::AbandonLevel()
{
    ProfileBase& profile = *profileManager->GetCurrent();
    const LevelEntry& running = levelLogic->GetLevel();
    // Stage 1, level 0 becomes level -1 and then the last level of stage 0. Stage 0, level 0 has
    // nothing before it and stays at level 0, thanks to the limit below, which also covers an
    // earlier stage without levels. The cast comes before the subtraction so that level 0 can give
    // -1.
    LevelPosition back{static_cast<std::int32_t>(running.stage), static_cast<std::int32_t>(running.level) - 1};
    if (back.level < 0 && back.stage > 0)
        back = {back.stage - 1, GetLevelCount(back.stage - 1) - 1};
    back.level = std::max(back.level, 0);
    profile.SetStage(back.stage);
    profile.SetLevel(back.level);
    profile.Save();
    EndLevel();
    startGameLogicWindow->Show(6);
}

// Clears the in-progress flag, so the main menu will start a new game rather than offer to
// continue. The level itself stays until the game-over window is left, because its unbanked score
// is still needed.
void GameBase::OnLevelLost()
{
    gameLogicWindow->SetActive(false);
    ProfileBase& profile = *profileManager->GetCurrent();
    profile.SetGameInProgress(false);
    profile.Save();
    gameOverWindow->Show(17);
}

void GameBase::OnLevelCompleteWindowEvent()
{
    switch (levelCompleteWindow->result)
    {
    case 13:
        levelCompleteWindow->Hide();
        EndLevel();
        return startGameLogicWindow->Show(22);
    case 21:
        levelCompleteWindow->Hide();
        // The level must live on here, since its entry is passed to the stage-complete window;
        // OnStageCompleteWindowEvent ends it. Result 13 has no such need and ends it at once.
        return stageCompleteWindow->Show(22, levelLogic->GetLevel());
    default: return;
    }
}

void GameBase::OnStageCompleteWindowEvent()
{
    GUIFrameworkWindow* next = nullptr;
    switch (stageCompleteWindow->result)
    {
    case 13: next = startGameLogicWindow; break;
    case 22: next = gameCompleteWindow; break;
    default: return;
    }
    stageCompleteWindow->Hide();
    EndLevel();
    next->Show(23);
}

void GameBase::OnGameCompleteWindowEvent()
{
    if (gameCompleteWindow->result != 1)
        return;
    gameCompleteWindow->Hide();
    // The level has been deleted by now, but OnLevelWon already moved its points into the profile,
    // so the profile's score is the full total.
    ShowScoreOrMenu(profileManager->GetCurrent()->GetScore(), 24);
}

void GameBase::OnGameOverWindowEvent()
{
    switch (gameOverWindow->result)
    {
    case 1:
    {
        gameOverWindow->Hide();
        // Read before EndLevel deletes the level. The points of a lost level were not added to the
        // profile, so the final score is the sum of both.
        const std::int32_t levelScore = levelLogic != nullptr ? levelLogic->GetScoreKeeper().score : 0;
        ShowScoreOrMenu(levelScore + profileManager->GetCurrent()->GetScore(), 25);
        return EndLevel();
    }
    case 17: return Move(gameOverWindow, gameLogicRestartWindow, 25);
    default: return;
    }
}

void GameBase::Move(GUIFrameworkWindow* from, GUIFrameworkWindow* to, WindowResultCode openedFrom)
{
    from->Hide();
    to->Show(openedFrom);
}

// Prepares the data for the profile's current level and opens the level's loading window; the
// level logic is created only when that window reports that it has finished.
void GameBase::StartLevel()
{
    // The data of the level before is kept for one more start and deleted at the next, so at most
    // two sets exist at a time. On the first start both pointers may be null.
    delete previousLevelData;
    previousLevelData = levelData;
    const LevelPosition place = CurrentLevelPosition();
    levelData = CreateGameLogicData(levelManager->GetStage(place.stage), levelManager->GetLevel(place.stage, place.level));
    std::vector<std::string> lists;
    levelManager->GetLevelResourceLists(static_cast<std::uint32_t>(place.stage), static_cast<std::uint32_t>(place.level),
                                        lists);
    // A game may have no level data, in which case the lists are still collected but nothing is
    // loaded.
    if (levelData != nullptr)
        for (const std::string& list : lists)
            levelData->LoadResourceFile(list, false);
    startGameLogicWindow->Hide();
    gameLogicLoadingWindow->Show(15, levelData);
}

// Passes the stored position through the level list, so a profile that no longer fits the list
// does not reach the level lookups as it is. StartLevel and OnGameLogicLoadingWindowEvent both use
// this, and so agree on the level.
LevelPosition GameBase::CurrentLevelPosition() const
{
    const ProfileBase& profile = *profileManager->GetCurrent();
    return levelManager->Clamp({profile.GetStage(), profile.GetLevel()});
}

// Leaves levelData alone; only StartLevel and the destructor free it. It may be called without a
// running level, but the game window must exist.
void GameBase::EndLevel()
{
    gameLogicWindow->Hide();
    DeleteAndClear(levelLogic);
}

void GameBase::ResumeLevel()
{
    gameLogicWindow->SetActive(true);
    if (levelLogic != nullptr)
        levelLogic->SetPaused(false);
}

void GameBase::ShowScoreOrMenu(std::int32_t score, WindowResultCode openedFrom)
{
    // A negative total would wrap to a huge unsigned score.
    if (score <= 0)
        return mainMenuWindow->Show(openedFrom);
    // Reached only with a positive score, so the cast to unsigned keeps the value. The new entry
    // is handed to the high-scores window, while the main menu opens that window with null because
    // it has added none.
    const ProfileBase& profile = *profileManager->GetCurrent();
    const HighScoreEntry* entry =
        highScores->AddScore(profile.GetName(), profile.GetMode(), static_cast<std::uint32_t>(score));
    highScoresWindow->Show(openedFrom, entry);
}

void GameBase::ShowCursor()
{
    if (cursor)
        cursor->Show(true);
}

// Built afresh at each call from the current fields, so it must not be kept across anything that
// creates or deletes windows. Entries can be null.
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
    DeleteAndClear(cursor);
    DeleteAndClear(tutorialWindow);
}

// False without a tutorial, so callers may read the tutorial's fields after a true result without
// testing the pointer again.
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

// With the counter at 0, the first frame after the command only counts; the second resets the
// counter, finishes the command and requests "g_update_video_mode". The request is taken at the
// start of the next focused Update, so the renderer changes mode in the third frame.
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
    // Any speed above 0 means a fade, and 0 means an immediate change, so one number carries both
    // of the player's arguments.
    if (audio)
        audio->SetAllMusicPaused(pause, fadeSpeed > 0.0f, fadeSpeed);
}

void GameBase::CreateLanguageManager()
{
    languageManager = std::make_unique<LanguageManager>(registryKey);
}

void GameBase::CreateGUITools()
{
    // Takes the language once, at creation, so the current language has to be settled before this
    // call.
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
    spriteManager = std::make_unique<GameTools::SpriteManager>();
    // Only the pointer is published; the game base keeps ownership, and users of the shared
    // pointer must be done before the destructor resets it.
    GameTools::SpriteManager::Publish(spriteManager.get());
}

void GameBase::SetWindowTitle()
{
    // The text is narrowed because this call takes a byte string. The temporary string lives until
    // the statement ends, so its pointer stays valid throughout the call. The GUI tools must
    // exist.
    SetWindowTextA(Nerovane::Window::Get()->handle, Nerovane::ToNarrow(GetTextTool()->GetText("game_title")).c_str());
}

void GameBase::CreateAudio()
{
    audio = std::make_unique<GameAudio>(GetDefaultMusicVolume(), GetDefaultSoundVolume());
}

void GameBase::CreateHighScores()
{
    // Must come after Initialize has added the publisher's name to userFolder, or the table would
    // be given a different folder.
    highScores = std::make_unique<HighScoresTable>(userFolder);
}

void GameBase::CreateTutorial()
{
    // Without a profile manager there is no tutorial, and IsHintPending then answers false.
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
    // Starts the opening chain: result 1 of the logos window shows the loading window, whose
    // result 1 creates the other windows and shows the welcome window or the main menu.
    if (logosWindow != nullptr)
        logosWindow->Show(1);
}

// Returns true only in the frame that notices the loss, and only for a level being played with no
// hint pending. It sets unfocused itself, so the next frame gets false and Update turns to
// PumpUnfocusedFrame.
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
    // Remembered before the timer is stopped, so that RestoreLevelTimer can tell a level the
    // player had paused from one that was running.
    savedPause = timer.paused;
    timer.SetPaused(true);
}

void GameBase::RestoreLevelTimer()
{
    if (levelLogic != nullptr)
        levelLogic->GetTimer().SetPaused(savedPause);
}

// Needs CreateAudio to have run, as the player is used without a test here, unlike in
// SetAllMusicPaused.
void GameBase::UpdateAudio()
{
    audio->Update();
}

void GameBase::UpdateCursorAndSprites()
{
    if (cursor != nullptr)
        cursor->Update();
    spriteManager->Update();
}

// Gives 0 without a level list, which OpenMap turns into a last stage of -1 and so into no change
// of the furthest position.
std::int32_t GameBase::GetStageCount() const
{
    return levelManager ? levelManager->GetStageCount() : 0;
}

std::int32_t GameBase::GetLevelCount(std::int32_t stage) const
{
    return levelManager ? levelManager->GetLevelCount(stage) : 0;
}

// Moves the furthest position to the last level of the last stage: with 3 stages of 10 levels, to
// stage 2, level 9. A profile already there keeps its completed flag; one moved there has it
// cleared, since the last level is only opened, not won. The current position goes back to the
// very first level either way.
void GameBase::OpenMap()
{
    ProfileBase* profile = profileManager ? profileManager->GetCurrent() : nullptr;
    if (profile == nullptr)
        return;
    // Without a last level (an empty list or last stage) there is nowhere to open the map to.
    const std::int32_t lastStage = GetStageCount() - 1;
    // The stage is tested first so that GetLevelCount is never asked about stage -1. An empty last
    // stage also gives -1 and leaves the furthest position as it was.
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

// Returns the profile to stage 0, level 0 and also clears the in-progress flag, which OpenMap
// leaves alone. The next play from the main menu therefore opens the start window, not the
// continue window.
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
