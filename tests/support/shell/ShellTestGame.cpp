/// @file
/// The shell test game's recording steps and factories.
#include "support/shell/ShellTestGame.h"

#include "core/MessageManager.h"
#include "framework/LanguageManager.h"
#include "support/shell/TestProfileManager.h"

#include <memory>
#include <stdexcept>

namespace TestSupport
{

ShellTestGame::ShellTestGame(const GameFramework::GameLoaderBase& loader, ShellTestSettings givenSettings,
                             std::vector<std::string>& givenRecord)
    : GameBase(loader.GetRegistryKey(), loader.GetExecutableFolder(), loader.GetMakerName(),
               loader.GetProductName(), loader.GetInstalledVersion(), loader.GetPublisherName()),
      settings(std::move(givenSettings)), record(givenRecord)
{
    Initialize();
}

void ShellTestGame::FillEngineParameters(Nerovane::EngineParameters& parameters)
{
    record.emplace_back("FillEngineParameters");
    GameBase::FillEngineParameters(parameters);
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

void ShellTestGame::LoadResources()
{
    record.emplace_back("LoadResources");
    // What the loader handed over, for tests that see only the log of a run.
    Nerovane::MessageManager::Get()->LogMessage("Shell test game: version " + std::to_string(installedVersion) +
                                                ", saved games in \"" + userFolder + "\"");
    if (settings.failure == "fatal")
        Nerovane::MessageManager::Get()->LogFatalError("(ShellTestGame::LoadResources): resources refused");
    if (settings.failure == "foreign")
        throw std::runtime_error("not an engine error");
}

void ShellTestGame::CreateWindows()
{
    record.emplace_back("CreateWindows");
    GameBase::CreateWindows();
}

void ShellTestGame::DispatchWindowEvents()
{
    windowPasses.emplace_back("dispatch");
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

bool ShellTestKeeper::Load(std::uint32_t step)
{
    loadSteps.push_back(step);
    return step >= 101;
}

GameTools::DataKeeper* ShellTestGame::CreateDataKeeper()
{
    record.emplace_back("CreateDataKeeper");
    const GameFramework::LanguageRow* language = GetLanguageManager()->GetCurrent();
    return new ShellTestKeeper(language != nullptr ? language->code : "en");
}

std::int32_t ShellTestGame::GetStageCount() const
{
    return static_cast<std::int32_t>(settings.levelCounts.size());
}

std::int32_t ShellTestGame::GetLevelCount(std::int32_t stage) const
{
    return settings.levelCounts.at(static_cast<std::size_t>(stage));
}

GameFramework::ProfileManagerBase* ShellTestGame::CreateProfileManager()
{
    record.emplace_back("CreateProfileManager");
    auto manager = std::make_unique<TestProfileManager>(GetUserFolder(), GetAudio());
    manager->LoadProfiles();
    return manager.release();
}

// clang-format off
GameFramework::LevelManagerBase* ShellTestGame::CreateLevelManager() { return Made<GameFramework::LevelManagerBase>("CreateLevelManager"); }
GameFramework::GUIGameCursorBase* ShellTestGame::CreateCursor() { return Made<GameFramework::GUIGameCursorBase>("CreateCursor"); }
GameFramework::GUILogosWindowBase* ShellTestGame::CreateLogosWindow() { return Made<GameFramework::GUILogosWindowBase>("CreateLogosWindow"); }
GameFramework::GUILoadingWindowBase* ShellTestGame::CreateLoadingWindow() { return Made<GameFramework::GUILoadingWindowBase>("CreateLoadingWindow"); }
GameFramework::GUIFrameworkWindow* ShellTestGame::CreateGameLogicLoadingWindow() { return Made<GameFramework::GUIFrameworkWindow>("CreateGameLogicLoadingWindow"); }
GameFramework::GUITutorialWindowBase* ShellTestGame::CreateTutorialWindow() { return Made<GameFramework::GUITutorialWindowBase>("CreateTutorialWindow"); }
GameFramework::GUIWelcomeWindowBase* ShellTestGame::CreateWelcomeWindow() { return Made<GameFramework::GUIWelcomeWindowBase>("CreateWelcomeWindow"); }
GameFramework::GUIExitWindowBase* ShellTestGame::CreateExitWindow() { return Made<GameFramework::GUIExitWindowBase>("CreateExitWindow"); }
GameFramework::GUIMainMenuWindowBase* ShellTestGame::CreateMainMenuWindow() { return Made<GameFramework::GUIMainMenuWindowBase>("CreateMainMenuWindow"); }
GameFramework::GUIProfilesWindowBase* ShellTestGame::CreateProfilesWindow() { return Made<GameFramework::GUIProfilesWindowBase>("CreateProfilesWindow"); }
GameFramework::GUINewProfileWindowBase* ShellTestGame::CreateNewProfileWindow() { return Made<GameFramework::GUINewProfileWindowBase>("CreateNewProfileWindow"); }
GameFramework::GUIRenameProfileWindowBase* ShellTestGame::CreateRenameProfileWindow() { return Made<GameFramework::GUIRenameProfileWindowBase>("CreateRenameProfileWindow"); }
GameFramework::GUIDeleteProfileWindowBase* ShellTestGame::CreateDeleteProfileWindow() { return Made<GameFramework::GUIDeleteProfileWindowBase>("CreateDeleteProfileWindow"); }
GameFramework::GUIProfileNameConflictWindowBase* ShellTestGame::CreateProfileNameConflictWindow() { return Made<GameFramework::GUIProfileNameConflictWindowBase>("CreateProfileNameConflictWindow"); }
GameFramework::GUIStartGameLogicWindowBase* ShellTestGame::CreateStartGameLogicWindow() { return Made<GameFramework::GUIStartGameLogicWindowBase>("CreateStartGameLogicWindow"); }
GameFramework::GUIContinueGameLogicWindowBase* ShellTestGame::CreateContinueGameLogicWindow() { return Made<GameFramework::GUIContinueGameLogicWindowBase>("CreateContinueGameLogicWindow"); }
GameFramework::GUIHighScoresWindowBase* ShellTestGame::CreateHighScoresWindow() { return Made<GameFramework::GUIHighScoresWindowBase>("CreateHighScoresWindow"); }
GameFramework::GUIOptionsWindowBase* ShellTestGame::CreateOptionsWindow() { return Made<GameFramework::GUIOptionsWindowBase>("CreateOptionsWindow"); }
GameFramework::GUIHelpWindowBase* ShellTestGame::CreateHelpWindow() { return Made<GameFramework::GUIHelpWindowBase>("CreateHelpWindow"); }
GameFramework::GUIGameLogicWindowBase* ShellTestGame::CreateGameLogicWindow() { return Made<GameFramework::GUIGameLogicWindowBase>("CreateGameLogicWindow"); }
GameFramework::GUIGameLogicPauseWindowBase* ShellTestGame::CreateGameLogicPauseWindow() { return Made<GameFramework::GUIGameLogicPauseWindowBase>("CreateGameLogicPauseWindow"); }
GameFramework::GUIGameLogicMenuWindowBase* ShellTestGame::CreateGameLogicMenuWindow() { return Made<GameFramework::GUIGameLogicMenuWindowBase>("CreateGameLogicMenuWindow"); }
GameFramework::GUIGameLogicMenuExitWindowBase* ShellTestGame::CreateGameLogicMenuExitWindow() { return Made<GameFramework::GUIGameLogicMenuExitWindowBase>("CreateGameLogicMenuExitWindow"); }
GameFramework::GUIGameLogicRestartWindowBase* ShellTestGame::CreateGameLogicRestartWindow() { return Made<GameFramework::GUIGameLogicRestartWindowBase>("CreateGameLogicRestartWindow"); }
GameFramework::GUIGameLogicGameExitWindowBase* ShellTestGame::CreateGameLogicGameExitWindow() { return Made<GameFramework::GUIGameLogicGameExitWindowBase>("CreateGameLogicGameExitWindow"); }
GameFramework::GUILevelCompleteWindowBase* ShellTestGame::CreateLevelCompleteWindow() { return Made<GameFramework::GUILevelCompleteWindowBase>("CreateLevelCompleteWindow"); }
GameFramework::GUIStageCompleteWindowBase* ShellTestGame::CreateStageCompleteWindow() { return Made<GameFramework::GUIStageCompleteWindowBase>("CreateStageCompleteWindow"); }
GameFramework::GUIGameCompleteWindowBase* ShellTestGame::CreateGameCompleteWindow() { return Made<GameFramework::GUIGameCompleteWindowBase>("CreateGameCompleteWindow"); }
GameFramework::GUIGameOverWindowBase* ShellTestGame::CreateGameOverWindow() { return Made<GameFramework::GUIGameOverWindowBase>("CreateGameOverWindow"); }
GameTools::DataKeeper* ShellTestGame::CreateGameLogicData(int, int) { return Made<GameTools::DataKeeper>("CreateGameLogicData"); }
GameFramework::GameLogicBase* ShellTestGame::CreateGameLogic(int, int, int) { return Made<GameFramework::GameLogicBase>("CreateGameLogic"); }
// clang-format on

ShellTestLoader::ShellTestLoader(ShellTestSettings givenSettings)
    : GameLoaderBase(ShellTestGame::kMaker, ShellTestGame::kProduct, nullptr, nullptr, "", 0,
                     givenSettings.baseFolder),
      settings(std::move(givenSettings))
{
    if (settings.afterStart)
        SetAfterStart([hook = settings.afterStart](GameFramework::GameBase& game) {
            hook(static_cast<ShellTestGame&>(game));
        });
}

GameFramework::GameBase* ShellTestLoader::CreateGame()
{
    game = new ShellTestGame(*this, settings, record);
    return game;
}

void ShellTestLoader::DestroyGame()
{
    if (game != nullptr)
        record.emplace_back("~GameBase");
    GameLoaderBase::DestroyGame();
}

} // namespace TestSupport
