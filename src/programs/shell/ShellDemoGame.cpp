/// @file
/// nerovane-shell's factories.
#include "ShellDemoGame.h"

#include "DemoLevels.h"
#include "DemoProfiles.h"
#include "DemoScreens.h"

#include "core/Config.h"
#include "framework/GUIGameLogicMenuWindowBase.h"
#include "framework/GUITutorialWindowBase.h"
#include "framework/LanguageManager.h"
#include "game/screens/GUIGameCursor.h"
#include "tools/GUIBackgroundBase.h"

namespace ShellDemo
{

namespace
{

/// The configuration's bound "v_fullscreen" value, which the in-level windows follow.
bool& FullScreenSetting()
{
    // This is a reference into the configuration and not a copy, so the windows given it share one
    // flag. The configuration must exist before it is called.
    return Nerovane::Config::Get()->settings.fullScreen;
}

} // namespace

ShellDemoGame::ShellDemoGame(const GameFramework::GameLoaderBase& loader)
    : GameBase(loader.GetRegistryKey(), loader.GetExecutableFolder(), loader.GetMakerName(),
               loader.GetProductName(), loader.GetInstalledVersion(), loader.GetPublisherName())
{
    // Called from this constructor's body because virtual calls made here reach ShellDemoGame's
    // overrides; from the GameBase constructor they would not.
    Initialize();
}

// Defined here, where GUIBackgroundBase is a complete type, as deleting the background requires.
ShellDemoGame::~ShellDemoGame() = default;

void ShellDemoGame::LoadResources()
{
    // The cast is unchecked and relies on CreateCursor making a Pastrino::GUIGameCursor; change
    // both together. The cursor and the content tables must exist by now.
    static_cast<Pastrino::GUIGameCursor*>(cursor)->CreateEffects(*contentTables);
}

void ShellDemoGame::CreateWindows()
{
    // Made before the screens, so that it lies below them.
    background = std::make_unique<GUITools::GUIBackgroundBase>(kBackground, *contentTables, nullptr);
    background->LoadBasicLayers();
    background->LoadAdditionalLayers();
    // Starts hidden; DemoLevelWindow makes it visible in Show and hides it again in Hide.
    background->SetVisible(false, false, 0.0f);
    // Comes last also because CreateGameLogicWindow dereferences `background`, which must be set
    // by then.
    GameBase::CreateWindows();
}

ScreenContext ShellDemoGame::Context() const
{
    return {contentTables, GetGUIToolManager()};
}

// Makes a screen that needs no class of its own: its buttons just report their codes. The
// arguments are taken as lvalue references, so the window base is handed the game's own objects,
// such as the audio, and not temporaries.
template <typename Base, typename... Arguments>
Base* ShellDemoGame::Plain(const char* name, Arguments&... arguments)
{
    return new DescribedScreen<Base>(Context(), name, arguments...);
}

GameFramework::LevelManagerBase* ShellDemoGame::CreateLevelManager()
{
    auto manager = std::make_unique<DemoLevelManager>();
    // Loading waits until the manager is fully built, so that virtual calls reach
    // DemoLevelManager's CreateLevel and ReadLevel. Until release() the unique_ptr frees the
    // manager if loading throws; afterwards the caller holds the raw pointer.
    manager->Load();
    return manager.release();
}

GameFramework::ProfileManagerBase* ShellDemoGame::CreateProfileManager()
{
    auto manager = std::make_unique<DemoProfileManager>(GetUserFolder(), GetAudio());
    // Follows the same pattern as the level manager: load after construction, so that
    // DemoProfileManager's own factories are used, and give up ownership only once loading has
    // succeeded.
    manager->LoadProfiles();
    return manager.release();
}

GameTools::DataKeeper* ShellDemoGame::CreateDataKeeper()
{
    const GameFramework::LanguageRow* language = GetLanguageManager()->GetCurrent();
    // Without a current language the keeper falls back to "en".
    return new DemoKeeper(language != nullptr ? language->code : "en");
}

GameFramework::GUIGameCursorBase* ShellDemoGame::CreateCursor()
{
    return new Pastrino::GUIGameCursor();
}

GameTools::DataKeeper* ShellDemoGame::CreateGameLogicData(const GameFramework::StageEntry&,
                                                          const GameFramework::LevelEntry&)
{
    // The stage and the level are ignored: whichever is played, a new keeper is made in the
    // language of the content tables, which must therefore exist first.
    return new DemoKeeper(contentTables->GetLanguage());
}

GameFramework::GameLogicBase* ShellDemoGame::CreateGameLogic(const GameFramework::StageEntry& stage,
                                                             const GameFramework::LevelEntry& level,
                                                             int carried)
{
    // The cast holds because DemoLevelManager::CreateLevel makes each level a DemoLevelEntry.
    // DemoLevel keeps a reference to the entry, so the entry must outlive the level logic.
    return new DemoLevel(stage, static_cast<const DemoLevelEntry&>(level), *audio, carried);
}

// clang-format off
GameFramework::GUILogosWindowBase* ShellDemoGame::CreateLogosWindow() { return new DemoLogosWindow(Context()); }
GameFramework::GUILoadingWindowBase* ShellDemoGame::CreateLoadingWindow() { return new DemoLoadingWindow(Context(), "loading"); }
// Uses the same class as the main loading screen; the name alone selects another description and,
// with it, other control paths.
GameFramework::GUILoadingWindowBase* ShellDemoGame::CreateGameLogicLoadingWindow() { return new DemoLoadingWindow(Context(), "level_loading"); }
GameFramework::GUITutorialWindowBase* ShellDemoGame::CreateTutorialWindow() { return Plain<GameFramework::GUITutorialWindowBase>("tutorial", *tutorial); }
// This screen and the others given the profile manager keep a reference to it, so it must be made
// before them and outlive them.
GameFramework::GUIWelcomeWindowBase* ShellDemoGame::CreateWelcomeWindow() { return new DemoWelcomeWindow(Context(), *profileManager); }
GameFramework::GUIExitWindowBase* ShellDemoGame::CreateExitWindow() { return new DemoExitWindow(Context(), *profileManager); }
GameFramework::GUIMainMenuWindowBase* ShellDemoGame::CreateMainMenuWindow() { return new DemoMainMenuWindow(Context(), *profileManager); }
GameFramework::GUIProfilesWindowBase* ShellDemoGame::CreateProfilesWindow() { return Plain<GameFramework::GUIProfilesWindowBase>("profiles"); }
GameFramework::GUINewProfileWindowBase* ShellDemoGame::CreateNewProfileWindow() { return new DemoNewProfileWindow(Context()); }
GameFramework::GUIRenameProfileWindowBase* ShellDemoGame::CreateRenameProfileWindow() { return new DemoRenameProfileWindow(Context(), *profileManager); }
GameFramework::GUIDeleteProfileWindowBase* ShellDemoGame::CreateDeleteProfileWindow() { return new DemoDeleteProfileWindow(Context()); }
GameFramework::GUIProfileNameConflictWindowBase* ShellDemoGame::CreateProfileNameConflictWindow() { return Plain<GameFramework::GUIProfileNameConflictWindowBase>("name_conflict"); }
GameFramework::GUIStartGameLogicWindowBase* ShellDemoGame::CreateStartGameLogicWindow() { return Plain<GameFramework::GUIStartGameLogicWindowBase>("start_level"); }
GameFramework::GUIContinueGameLogicWindowBase* ShellDemoGame::CreateContinueGameLogicWindow() { return Plain<GameFramework::GUIContinueGameLogicWindowBase>("continue"); }
// The table is held by reference and read at each showing, so scores added later appear without
// making the window again.
GameFramework::GUIHighScoresWindowBase* ShellDemoGame::CreateHighScoresWindow() { return new DemoHighScoresWindow(Context(), *highScores); }
// Receives the configuration's whole settings object, the same one whose full screen flag the
// in-level windows are bound to.
GameFramework::GUIOptionsWindowBase* ShellDemoGame::CreateOptionsWindow() { return new DemoOptionsWindow(Context(), Nerovane::Config::Get()->settings, *audio, *profileManager); }
GameFramework::GUIHelpWindowBase* ShellDemoGame::CreateHelpWindow() { return Plain<GameFramework::GUIHelpWindowBase>("help"); }
GameFramework::GUIGameLogicWindowBase* ShellDemoGame::CreateGameLogicWindow() { return new DemoLevelWindow(Context(), FullScreenSetting(), *profileManager, *background); }
GameFramework::GUIGameLogicPauseWindowBase* ShellDemoGame::CreateGameLogicPauseWindow() { return Plain<GameFramework::GUIGameLogicPauseWindowBase>("pause"); }
// Bound to the same flag as the level window, so a change made through one is seen by the other.
GameFramework::GUIGameLogicMenuWindowBase* ShellDemoGame::CreateGameLogicMenuWindow() { return Plain<GameFramework::GUIGameLogicMenuWindowBase>("level_menu", FullScreenSetting(), *audio, *profileManager); }
GameFramework::GUIGameLogicMenuExitWindowBase* ShellDemoGame::CreateGameLogicMenuExitWindow() { return Plain<GameFramework::GUIGameLogicMenuExitWindowBase>("menu_exit"); }
GameFramework::GUIGameLogicRestartWindowBase* ShellDemoGame::CreateGameLogicRestartWindow() { return Plain<GameFramework::GUIGameLogicRestartWindowBase>("restart"); }
GameFramework::GUIGameLogicGameExitWindowBase* ShellDemoGame::CreateGameLogicGameExitWindow() { return Plain<GameFramework::GUIGameLogicGameExitWindowBase>("game_exit"); }
// The level manager is asked for its counts at the click, not here, but it must exist now because
// it is dereferenced.
GameFramework::GUILevelCompleteWindowBase* ShellDemoGame::CreateLevelCompleteWindow() { return new DemoLevelCompleteWindow(Context(), *levelManager); }
GameFramework::GUIStageCompleteWindowBase* ShellDemoGame::CreateStageCompleteWindow() { return new DemoStageCompleteWindow(Context(), *levelManager); }
GameFramework::GUIGameCompleteWindowBase* ShellDemoGame::CreateGameCompleteWindow() { return Plain<GameFramework::GUIGameCompleteWindowBase>("game_complete"); }
GameFramework::GUIGameOverWindowBase* ShellDemoGame::CreateGameOverWindow() { return Plain<GameFramework::GUIGameOverWindowBase>("game_over"); }
// clang-format on

GameFramework::GameBase* ShellDemoLoader::CreateGame()
{
    // The game's constructor reads the registry key, folder, names and version from this loader
    // and runs Initialize, so `game` is set only after that has succeeded.
    game = new ShellDemoGame(*this);
    return game;
}

} // namespace ShellDemo
