/// @file
/// The shell test game's recording steps and factories.
#include "support/shell/ShellTestGame.h"

#include "core/Config.h"
#include "core/MessageManager.h"
#include "framework/GUIGameLogicMenuWindowBase.h"
#include "framework/GUIGameLogicWindowBase.h"
#include "framework/GUIHighScoresWindowBase.h"
#include "framework/GUILevelCompleteWindowBase.h"
#include "framework/GUILoadingWindowBase.h"
#include "framework/GUIOptionsWindowBase.h"
#include "framework/GUIPlainWindowBases.h"
#include "framework/GUIProfileWindowBases.h"
#include "framework/GUITutorialWindowBase.h"
#include "framework/LanguageManager.h"
#include "framework/LevelManagerBase.h"
#include "support/shell/ShellFixture.h"
#include "support/shell/ShellTestLevel.h"
#include "support/shell/ShellTestWindows.h"
#include "support/shell/TestProfileManager.h"

#include <memory>
#include <stdexcept>

namespace TestSupport
{

namespace
{

/// The level list with the framework's own entries.
class ShellTestLevelManager : public GameFramework::LevelManagerBase
{
public:
    GameFramework::StageEntry* CreateStage() override { return new GameFramework::StageEntry; }
    GameFramework::LevelEntry* CreateLevel() override { return new GameFramework::LevelEntry; }
    void GetLevelResourceLists(std::uint32_t stage, std::uint32_t level, std::vector<std::string>& files) override
    {
        // Appends exactly one list per level, named from the stage and level numbers by the same
        // helper the fixture's level data uses, so the written file and the requested one agree.
        files.push_back(ShellLevelResourceList(stage, level));
    }
};

/// The configuration's bound "v_fullscreen" value, which the in-level windows follow.
bool& FullScreenSetting()
{
    // Hands out a reference into the configuration rather than a copy. MakeWindow takes its
    // arguments as non-const references, and a bool returned by value could not bind to them.
    return Nerovane::Config::Get()->settings.fullScreen;
}

} // namespace

// Keeps a copy of the settings but only a reference to the record, so the record has to outlive
// the game.
ShellTestGame::ShellTestGame(const GameFramework::GameLoaderBase& loader, ShellTestSettings givenSettings,
                             std::vector<std::string>& givenRecord)
    : GameBase(loader.GetRegistryKey(), loader.GetExecutableFolder(), loader.GetMakerName(),
               loader.GetProductName(), loader.GetInstalledVersion(), loader.GetPublisherName()),
      settings(std::move(givenSettings)), record(givenRecord)
{
    // Called here, not from the base's constructor: virtual calls made from now on reach this
    // class's overrides, and the settings, the record and the window logs they use are already
    // constructed.
    Initialize();
}

void ShellTestGame::FillEngineParameters(Nerovane::EngineParameters& parameters)
{
    // Recorded before the base runs, as in the other steps that go on to the base. A call the base
    // makes from inside a step therefore follows that step in the record, and a step that throws
    // is still recorded.
    record.emplace_back("FillEngineParameters");
    GameBase::FillEngineParameters(parameters);
    // Copied after the base has run, so FilledParameters shows the values the base put in and not
    // the ones it was given.
    filled = parameters;
}

void ShellTestGame::RegisterConsoleCommands()
{
    record.emplace_back("RegisterConsoleCommands");
    GameBase::RegisterConsoleCommands();
}

void ShellTestGame::SetupGUIResolution()
{
    record.emplace_back("SetupGUIResolution");
    GameBase::SetupGUIResolution();
}

void ShellTestGame::SetupConsole()
{
    record.emplace_back("SetupConsole");
    GameBase::SetupConsole();
}

// Does the whole step itself, without going on to the base as the steps above do. It logs one
// line, fails if the settings ask for it, and otherwise sets up the cursor's effects.
void ShellTestGame::LoadResources()
{
    record.emplace_back("LoadResources");
    // What the loader handed over, for tests that see only the log of a run.
    Nerovane::MessageManager::Get()->LogMessage("Shell test game: version " + std::to_string(installedVersion) +
                                                ", saved games in \"" + userFolder + "\"");
    if (settings.failure == "fatal")
        Nerovane::MessageManager::Get()->LogFatalError("(ShellTestGame::LoadResources): resources refused");
    // A standard exception instead of an engine one, so a test can see how a run ends when an
    // unrelated error type leaves a start-up step.
    if (settings.failure == "foreign")
        throw std::runtime_error("not an engine error");
    // Needs both the cursor and the content tables, so CreateCursor and CreateDataKeeper must have
    // run and their results been stored. Neither pointer is checked here.
    GetCursor()->CreateEffects(*contentTables);
}

GameFramework::GUIGameCursorBase* ShellTestGame::CreateCursor()
{
    record.emplace_back("CreateCursor");
    // GetCursor casts the base's pointer to this exact type without a check, so a different cursor
    // class here needs a change there too.
    return new Pastrino::GUIGameCursor();
}

void ShellTestGame::CreateWindows()
{
    // Recorded ahead of the base's work, so the entries of window factories the base calls from
    // here come after this one.
    record.emplace_back("CreateWindows");
    GameBase::CreateWindows();
}

void ShellTestGame::DispatchWindowEvents()
{
    windowPasses.emplace_back("dispatch");
    // This pass goes into both logs. In the window log it separates one round of handler entries
    // from the next; the reset and update passes appear only in the list of passes.
    windowLog.emplace_back("dispatch");
    GameBase::DispatchWindowEvents();
}

void ShellTestGame::ResetWindowEvents()
{
    windowPasses.emplace_back("reset");
    GameBase::ResetWindowEvents();
}

void ShellTestGame::UpdateWindows()
{
    windowPasses.emplace_back("update");
    GameBase::UpdateWindows();
}

// Notes the step and loads nothing. Steps up to 100 return false, 101 and above return true; the
// base keeper's own Load is not called.
bool ShellTestKeeper::Load(std::uint32_t step)
{
    loadSteps.push_back(step);
    return step >= 101;
}

ShellTestLevelData::ShellTestLevelData(const std::string& language, std::uint32_t stageNumber,
                                       std::uint32_t levelNumber, std::vector<std::string>& givenRecord)
    : DataKeeper(language), stage(stageNumber), level(levelNumber), record(givenRecord)
{
}

ShellTestLevelData::~ShellTestLevelData()
{
    // The record belongs to the loader, not to the game, so this entry can still be written while
    // the game itself is being destroyed.
    record.push_back("~LevelData " + std::to_string(stage) + " " + std::to_string(level));
}

GameTools::DataKeeper* ShellTestGame::CreateGameLogicData(const GameFramework::StageEntry&,
                                                          const GameFramework::LevelEntry& level)
{
    record.emplace_back("CreateGameLogicData");
    // Both numbers come from the level entry, which carries its stage number too, so the stage
    // entry goes unused. LevelData and PreviousLevelData cast to this type without a check.
    return new ShellTestLevelData(contentTables->GetLanguage(), level.stage, level.level, record);
}

GameTools::DataKeeper* ShellTestGame::CreateDataKeeper()
{
    record.emplace_back("CreateDataKeeper");
    const GameFramework::LanguageRow* language = GetLanguageManager()->GetCurrent();
    // With no current language the tables are made for "en", so the keeper gets a usable code even
    // then.
    return new ShellTestKeeper(language != nullptr ? language->code : "en");
}

// The one place where scripted windows are made. It records the factory's name, builds a double on
// top of the given framework class that writes into the window log, and files it under its log
// name. The extra arguments go to the double's constructor and must be lvalues.
template <typename Base, typename... Arguments>
Base* ShellTestGame::MakeWindow(const char* factory, const char* name, Arguments&... arguments)
{
    record.emplace_back(factory);
    auto* window = new ShellTestWindow<Base>(windowLog, name, arguments...);
    // Stores the same object as its two base types, so Window and Script need no casts later. The
    // map does not own it: the entry is good only as long as the window lives, and a second window
    // of the same name replaces it.
    windows[name] = {window, window};
    return window;
}

// Gatekeeper of the window handlers below. A window that does not exist or has result 0 leaves no
// trace and stops the handler. Otherwise the result is logged and passed to the test; with "exit"
// and result 2, the log gets "handle exit 2".
bool ShellTestGame::Handled(const char* name, const GameFramework::GUIFrameworkWindow* window)
{
    if (window == nullptr || window->result == 0)
        return false;
    const GameFramework::WindowResultCode result = window->result;
    windowLog.push_back("handle " + std::string(name) + " " + std::to_string(result));
    // Runs before the base's handler, so a test can inspect or change the game's state while the
    // result is still unhandled.
    if (onResult)
        onResult(name, result);
    // False here still means the result was logged and reported; it only keeps the base from
    // acting on it.
    return settings.baseHandlers;
}

// Starts a level directly through CreateGameLogic, without making level data, so LevelData is left
// as it was. The level manager must exist. An earlier level has to be closed with EndLevel first,
// because its pointer is overwritten here.
ShellTestLevel& ShellTestGame::StartLevel(std::size_t stage, std::size_t level, std::int32_t carried)
{
    const auto stageNumber = static_cast<std::int32_t>(stage);
    const auto levelNumber = static_cast<std::int32_t>(level);
    levelLogic = CreateGameLogic(levelManager->GetStage(stageNumber), levelManager->GetLevel(stageNumber, levelNumber),
                                 carried);
    // Without an in-level window the level logic is still made and returned, just not shown.
    if (gameLogicWindow != nullptr)
        gameLogicWindow->Show(16, levelLogic);
    return *Level();
}

void ShellTestGame::EndLevel()
{
    // Hidden before the logic is deleted, since Show handed the window a pointer to that logic.
    if (gameLogicWindow != nullptr)
        gameLogicWindow->Hide();
    delete levelLogic;
    // Makes Level return null from here on, and a second EndLevel has nothing left to delete.
    levelLogic = nullptr;
}

ShellTestLevel* ShellTestGame::Level() const
{
    // The cast relies on CreateGameLogic making only ShellTestLevel objects; a null pointer stays
    // null.
    return static_cast<ShellTestLevel*>(levelLogic);
}

GameFramework::GUIFrameworkWindow& ShellTestGame::Window(const std::string& name) const
{
    return *windows.at(name).first;
}

ShellWindowScript& ShellTestGame::Script(const std::string& name) const
{
    // The scripting side of the object that Window returns for the same name; an unknown name
    // throws std::out_of_range here as well.
    return *windows.at(name).second;
}

// The end of a level comes from the level logic, not from a window, so this does not pass through
// Handled but keeps the same order: log, test callback, base. With a callback set, the level logic
// must still exist, as its state is what gets reported.
void ShellTestGame::OnLevelWon()
{
    windowLog.emplace_back("won");
    if (onResult)
        onResult("won", levelLogic->GetState());
    if (settings.baseHandlers)
        GameBase::OnLevelWon();
}

void ShellTestGame::OnLevelLost()
{
    windowLog.emplace_back("lost");
    if (onResult)
        onResult("lost", levelLogic->GetState());
    // Comes last, so the callback has read the state before the base can replace or delete the
    // level logic.
    if (settings.baseHandlers)
        GameBase::OnLevelLost();
}

GameFramework::GameLogicBase* ShellTestGame::CreateGameLogic(const GameFramework::StageEntry& stage,
                                                             const GameFramework::LevelEntry& level, int carried)
{
    record.emplace_back("CreateGameLogic");
    // The level writes into the window log, not the record, so its updates appear in sequence with
    // those of the windows. The audio object must exist by now.
    return new ShellTestLevel(stage, level, *audio, carried, windowLog);
}

GameFramework::LevelManagerBase* ShellTestGame::CreateLevelManager()
{
    record.emplace_back("CreateLevelManager");
    // Held by a unique_ptr while loading, so a Load that throws does not leak the manager; release
    // then passes ownership to the caller.
    auto manager = std::make_unique<ShellTestLevelManager>();
    manager->Load();
    return manager.release();
}

GameFramework::ProfileManagerBase* ShellTestGame::CreateProfileManager()
{
    record.emplace_back("CreateProfileManager");
    auto manager = std::make_unique<TestProfileManager>(GetUserFolder(), GetAudio());
    // Profiles are read before the manager is handed over, so the caller gets one that is already
    // filled. As with the level manager, an exception here frees it.
    manager->LoadProfiles();
    return manager.release();
}

// clang-format off
GameFramework::GUILogosWindowBase* ShellTestGame::CreateLogosWindow() { return MakeWindow<GameFramework::GUILogosWindowBase>("CreateLogosWindow", "logos"); }
GameFramework::GUILoadingWindowBase* ShellTestGame::CreateLoadingWindow() { return MakeWindow<GameFramework::GUILoadingWindowBase>("CreateLoadingWindow", "loading"); }
// Shares its window class with the loading window, so the separate name is what keeps the two
// apart in the map and the log.
GameFramework::GUILoadingWindowBase* ShellTestGame::CreateGameLogicLoadingWindow() { return MakeWindow<GameFramework::GUILoadingWindowBase>("CreateGameLogicLoadingWindow", "level loading"); }
// Dereferences the tutorial object, which therefore has to be made before this window.
GameFramework::GUITutorialWindowBase* ShellTestGame::CreateTutorialWindow() { return MakeWindow<GameFramework::GUITutorialWindowBase>("CreateTutorialWindow", "tutorial", *tutorial); }
GameFramework::GUIWelcomeWindowBase* ShellTestGame::CreateWelcomeWindow() { return MakeWindow<GameFramework::GUIWelcomeWindowBase>("CreateWelcomeWindow", "welcome"); }
GameFramework::GUIExitWindowBase* ShellTestGame::CreateExitWindow() { return MakeWindow<GameFramework::GUIExitWindowBase>("CreateExitWindow", "exit"); }
GameFramework::GUIMainMenuWindowBase* ShellTestGame::CreateMainMenuWindow() { return MakeWindow<GameFramework::GUIMainMenuWindowBase>("CreateMainMenuWindow", "main menu"); }
GameFramework::GUIProfilesWindowBase* ShellTestGame::CreateProfilesWindow() { return MakeWindow<GameFramework::GUIProfilesWindowBase>("CreateProfilesWindow", "profiles"); }
GameFramework::GUINewProfileWindowBase* ShellTestGame::CreateNewProfileWindow() { return MakeWindow<GameFramework::GUINewProfileWindowBase>("CreateNewProfileWindow", "new profile"); }
// The profile manager must exist before this window, as for the options, in-level and in-level
// menu windows below.
GameFramework::GUIRenameProfileWindowBase* ShellTestGame::CreateRenameProfileWindow() { return MakeWindow<GameFramework::GUIRenameProfileWindowBase>("CreateRenameProfileWindow", "rename", *profileManager); }
GameFramework::GUIDeleteProfileWindowBase* ShellTestGame::CreateDeleteProfileWindow() { return MakeWindow<GameFramework::GUIDeleteProfileWindowBase>("CreateDeleteProfileWindow", "delete"); }
GameFramework::GUIProfileNameConflictWindowBase* ShellTestGame::CreateProfileNameConflictWindow() { return MakeWindow<GameFramework::GUIProfileNameConflictWindowBase>("CreateProfileNameConflictWindow", "name conflict"); }
GameFramework::GUIStartGameLogicWindowBase* ShellTestGame::CreateStartGameLogicWindow() { return MakeWindow<GameFramework::GUIStartGameLogicWindowBase>("CreateStartGameLogicWindow", "start level"); }
GameFramework::GUIContinueGameLogicWindowBase* ShellTestGame::CreateContinueGameLogicWindow() { return MakeWindow<GameFramework::GUIContinueGameLogicWindowBase>("CreateContinueGameLogicWindow", "continue"); }
GameFramework::GUIHighScoresWindowBase* ShellTestGame::CreateHighScoresWindow() { return MakeWindow<GameFramework::GUIHighScoresWindowBase>("CreateHighScoresWindow", "high scores"); }
// Receives the configuration's live settings object by reference, together with the audio and the
// profile manager.
GameFramework::GUIOptionsWindowBase* ShellTestGame::CreateOptionsWindow() { return MakeWindow<GameFramework::GUIOptionsWindowBase>("CreateOptionsWindow", "options", Nerovane::Config::Get()->settings, *audio, *profileManager); }
GameFramework::GUIHelpWindowBase* ShellTestGame::CreateHelpWindow() { return MakeWindow<GameFramework::GUIHelpWindowBase>("CreateHelpWindow", "help"); }
GameFramework::GUIGameLogicWindowBase* ShellTestGame::CreateGameLogicWindow() { return MakeWindow<GameFramework::GUIGameLogicWindowBase>("CreateGameLogicWindow", "in-level", FullScreenSetting(), *profileManager); }
GameFramework::GUIGameLogicPauseWindowBase* ShellTestGame::CreateGameLogicPauseWindow() { return MakeWindow<GameFramework::GUIGameLogicPauseWindowBase>("CreateGameLogicPauseWindow", "pause"); }
GameFramework::GUIGameLogicMenuWindowBase* ShellTestGame::CreateGameLogicMenuWindow() { return MakeWindow<GameFramework::GUIGameLogicMenuWindowBase>("CreateGameLogicMenuWindow", "in-level menu", FullScreenSetting(), *audio, *profileManager); }
GameFramework::GUIGameLogicMenuExitWindowBase* ShellTestGame::CreateGameLogicMenuExitWindow() { return MakeWindow<GameFramework::GUIGameLogicMenuExitWindowBase>("CreateGameLogicMenuExitWindow", "menu exit"); }
GameFramework::GUIGameLogicRestartWindowBase* ShellTestGame::CreateGameLogicRestartWindow() { return MakeWindow<GameFramework::GUIGameLogicRestartWindowBase>("CreateGameLogicRestartWindow", "restart"); }
GameFramework::GUIGameLogicGameExitWindowBase* ShellTestGame::CreateGameLogicGameExitWindow() { return MakeWindow<GameFramework::GUIGameLogicGameExitWindowBase>("CreateGameLogicGameExitWindow", "game exit"); }
GameFramework::GUILevelCompleteWindowBase* ShellTestGame::CreateLevelCompleteWindow() { return MakeWindow<GameFramework::GUILevelCompleteWindowBase>("CreateLevelCompleteWindow", "level complete"); }
GameFramework::GUIStageCompleteWindowBase* ShellTestGame::CreateStageCompleteWindow() { return MakeWindow<GameFramework::GUIStageCompleteWindowBase>("CreateStageCompleteWindow", "stage complete"); }
GameFramework::GUIGameCompleteWindowBase* ShellTestGame::CreateGameCompleteWindow() { return MakeWindow<GameFramework::GUIGameCompleteWindowBase>("CreateGameCompleteWindow", "game complete"); }
GameFramework::GUIGameOverWindowBase* ShellTestGame::CreateGameOverWindow() { return MakeWindow<GameFramework::GUIGameOverWindowBase>("CreateGameOverWindow", "game over"); }
// In this row and those below, the name must match the one given to MakeWindow: a test that gets
// it through onResult can pass it straight to Window or Script. The base's handler runs only after
// a non-zero result and with baseHandlers on.
void ShellTestGame::OnLogosWindowEvent() { if (Handled("logos", logosWindow)) GameBase::OnLogosWindowEvent(); }
void ShellTestGame::OnLoadingWindowEvent() { if (Handled("loading", loadingWindow)) GameBase::OnLoadingWindowEvent(); }
void ShellTestGame::OnWelcomeWindowEvent() { if (Handled("welcome", welcomeWindow)) GameBase::OnWelcomeWindowEvent(); }
void ShellTestGame::OnExitWindowEvent() { if (Handled("exit", exitWindow)) GameBase::OnExitWindowEvent(); }
void ShellTestGame::OnMainMenuWindowEvent() { if (Handled("main menu", mainMenuWindow)) GameBase::OnMainMenuWindowEvent(); }
void ShellTestGame::OnProfilesWindowEvent() { if (Handled("profiles", profilesWindow)) GameBase::OnProfilesWindowEvent(); }
// Pairs the "level loading" name with the second loading window; mixing it up with "loading" would
// report the wrong window.
void ShellTestGame::OnGameLogicLoadingWindowEvent() { if (Handled("level loading", gameLogicLoadingWindow)) GameBase::OnGameLogicLoadingWindowEvent(); }
void ShellTestGame::OnNewProfileWindowEvent() { if (Handled("new profile", newProfileWindow)) GameBase::OnNewProfileWindowEvent(); }
void ShellTestGame::OnRenameProfileWindowEvent() { if (Handled("rename", renameProfileWindow)) GameBase::OnRenameProfileWindowEvent(); }
void ShellTestGame::OnDeleteProfileWindowEvent() { if (Handled("delete", deleteProfileWindow)) GameBase::OnDeleteProfileWindowEvent(); }
void ShellTestGame::OnProfileNameConflictWindowEvent() { if (Handled("name conflict", profileNameConflictWindow)) GameBase::OnProfileNameConflictWindowEvent(); }
void ShellTestGame::OnStartGameLogicWindowEvent() { if (Handled("start level", startGameLogicWindow)) GameBase::OnStartGameLogicWindowEvent(); }
void ShellTestGame::OnContinueGameLogicWindowEvent() { if (Handled("continue", continueGameLogicWindow)) GameBase::OnContinueGameLogicWindowEvent(); }
void ShellTestGame::OnHighScoresWindowEvent() { if (Handled("high scores", highScoresWindow)) GameBase::OnHighScoresWindowEvent(); }
void ShellTestGame::OnOptionsWindowEvent() { if (Handled("options", optionsWindow)) GameBase::OnOptionsWindowEvent(); }
void ShellTestGame::OnHelpWindowEvent() { if (Handled("help", helpWindow)) GameBase::OnHelpWindowEvent(); }
void ShellTestGame::OnGameLogicWindowEvent() { if (Handled("in-level", gameLogicWindow)) GameBase::OnGameLogicWindowEvent(); }
void ShellTestGame::OnGameLogicPauseWindowEvent() { if (Handled("pause", gameLogicPauseWindow)) GameBase::OnGameLogicPauseWindowEvent(); }
void ShellTestGame::OnGameLogicMenuWindowEvent() { if (Handled("in-level menu", gameLogicMenuWindow)) GameBase::OnGameLogicMenuWindowEvent(); }
void ShellTestGame::OnGameLogicMenuExitWindowEvent() { if (Handled("menu exit", gameLogicMenuExitWindow)) GameBase::OnGameLogicMenuExitWindowEvent(); }
void ShellTestGame::OnGameLogicRestartWindowEvent() { if (Handled("restart", gameLogicRestartWindow)) GameBase::OnGameLogicRestartWindowEvent(); }
void ShellTestGame::OnGameLogicGameExitWindowEvent() { if (Handled("game exit", gameLogicGameExitWindow)) GameBase::OnGameLogicGameExitWindowEvent(); }
void ShellTestGame::OnLevelCompleteWindowEvent() { if (Handled("level complete", levelCompleteWindow)) GameBase::OnLevelCompleteWindowEvent(); }
void ShellTestGame::OnStageCompleteWindowEvent() { if (Handled("stage complete", stageCompleteWindow)) GameBase::OnStageCompleteWindowEvent(); }
void ShellTestGame::OnGameCompleteWindowEvent() { if (Handled("game complete", gameCompleteWindow)) GameBase::OnGameCompleteWindowEvent(); }
void ShellTestGame::OnGameOverWindowEvent() { if (Handled("game over", gameOverWindow)) GameBase::OnGameOverWindowEvent(); }
// clang-format on

ShellTestLoader::ShellTestLoader(ShellTestSettings givenSettings)
    : GameLoaderBase(ShellTestGame::kMaker, ShellTestGame::kProduct, nullptr, nullptr, "", 0,
                     givenSettings.baseFolder),
      settings(std::move(givenSettings))
{
    // Wrapped only when set, because calling an empty std::function throws. The lambda keeps its
    // own copy of the hook, and its cast holds because CreateGame makes a ShellTestGame. It reads
    // the member, as the parameter has been moved from.
    if (settings.afterStart)
        SetAfterStart([hook = settings.afterStart](GameFramework::GameBase& game) {
            hook(static_cast<ShellTestGame&>(game));
        });
}

GameFramework::GameBase* ShellTestLoader::CreateGame()
{
    // The settings are copied, so the loader can make another game with the same ones, while the
    // record is shared and keeps growing. The pointer is set only after the constructor returns;
    // if start-up throws, it keeps its former value.
    game = new ShellTestGame(*this, settings, record);
    return game;
}

void ShellTestLoader::DestroyGame()
{
    // Without a game nothing is recorded. The entry is written before the base destroys the game,
    // so it precedes any "~LevelData" entries that the destruction brings about.
    if (game != nullptr)
        record.emplace_back("~GameBase");
    GameLoaderBase::DestroyGame();
}

} // namespace TestSupport
