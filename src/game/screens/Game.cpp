/// @file
/// The café game: start-up, factories, sounds and the end.
#include "Game.h"

#include "GUIBackground.h"
#include "GUIGameCursor.h"
#include "GUIMenuWindowManager.h"
#include "GUIOptionsWindow.h"
#include "GameSounds.h"
#include "LevelManager.h"

#include "core/Config.h"
#include "core/Error.h"
#include "core/FileManager.h"
#include "core/FilePaths.h"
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
#include "framework/GameAudio.h"
#include "framework/GameLoaderBase.h"
#include "framework/GameLogicBase.h"
#include "framework/LanguageManager.h"
#include "framework/Tutorial.h"
#include "game/simulation/GameData.h"
#include "game/simulation/GameLogicData.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUISoundManager.h"
#include "platform/win32/Shell32.h"
#include "platform/win32/User32.h"

namespace Pastrino
{

namespace
{

/// The configuration's bound "v_fullscreen" value, which the in-level windows follow.
bool& FullScreenSetting()
{
    return Nerovane::Config::Get()->settings.fullScreen;
}

/// The background shows the menus in with this fade speed.
constexpr float kBackgroundFadeSpeed = 1.0f;
/// Opened-from code of the introduction on a first run.
constexpr GameFramework::WindowResultCode kIntroductionOpenedFrom = 2;

} // namespace

Game::Game(const GameFramework::GameLoaderBase& loader)
    : GameBase(loader.GetRegistryKey(), loader.GetExecutableFolder(), loader.GetMakerName(),
               loader.GetProductName(), loader.GetInstalledVersion(), loader.GetPublisherName())
{
    Initialize();
}

Game::~Game()
{
    for (auto window = ownWindows.rbegin(); window != ownWindows.rend(); ++window)
        window->reset();
    introductionWindow.reset();
    menuWindows.reset();
    background.reset();
    OpenHomepage();
}

void Game::OpenHomepage() const
{
    const Nerovane::FileManager* files = Nerovane::FileManager::Get();
    if (files == nullptr || !files->FileExists(kHomepageFile))
        return;
    const std::string path = Nerovane::CombinePath(kHomepageFile, executableFolder);
    ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Game::FillEngineParameters(Nerovane::EngineParameters& parameters)
{
    GameBase::FillEngineParameters(parameters);
    parameters.videoMode = kVideoMode;
    parameters.iconResource = kIconResource;
}

float Game::GetDefaultMusicVolume()
{
    return kDefaultMusicVolume;
}

float Game::GetDefaultSoundVolume()
{
    return kDefaultSoundVolume;
}

void Game::LoadResources()
{
    RegisterGuiSounds();
    // The GUI sounds are made at full level: bring every sound to the player's setting.
    audio->SetSoundVolume(audio->GetSoundVolumeSetting());
    RegisterMusic();
    RegisterSoundEffects();
}

void Game::RegisterGuiSounds()
{
    for (const GameGuiSound& sound : kGameGuiSounds)
    {
        try
        {
            guiSounds->AddSound(sound.event,
                                GameFramework::GameAudio::MakeSoundPath(sound.name, kGuiSoundGroup),
                                sound.flags != 0);
        }
        catch (const Nerovane::Error& error)
        {
            // A menu without one of its clicks still plays.
            if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
                log->LogError(std::string("(Game::LoadResources): ") + error.message);
        }
    }
}

void Game::RegisterMusic()
{
    for (std::size_t index = 0; index < kGameMusicTracks.size(); ++index)
        audio->LoadMusic(static_cast<std::int32_t>(index),
                         GameFramework::GameAudio::MakeSoundPath(kGameMusicTracks[index], kMusicGroup));
}

void Game::RegisterSoundEffects()
{
    for (const std::int32_t id : kGameSoundLoadOrder)
    {
        const GameSoundEffect& effect = kGameSoundEffects[static_cast<std::size_t>(id)];
        audio->LoadSound(effect.id, GameFramework::GameAudio::MakeSoundPath(effect.name, effect.group),
                         effect.looping, effect.instances, effect.flags != 0);
    }
}

void Game::CreateWindows()
{
    static_cast<GUIGameCursor*>(cursor)->CreateEffects(*contentTables);
    background->LoadAdditionalLayers();
    GameBase::CreateWindows();
    for (auto& window : ownWindows)
        window = std::make_unique<GameFramework::GUIFrameworkWindow>();
}

void Game::UpdateWindows()
{
    background->Update();
    GameBase::UpdateWindows();
    if (introductionWindow != nullptr)
        introductionWindow->Update();
    for (const auto& window : ownWindows)
        if (window != nullptr)
            window->Update();
    menuWindows->Update();
}

GameFramework::LevelManagerBase* Game::CreateLevelManager()
{
    auto manager = std::make_unique<LevelManager>();
    manager->Load();
    return manager.release();
}

GameFramework::ProfileManagerBase* Game::CreateProfileManager()
{
    auto manager = std::make_unique<ProfileManager>(GetUserFolder(), GetAudio());
    manager->LoadProfiles();
    return manager.release();
}

GameTools::DataKeeper* Game::CreateDataKeeper()
{
    const GameFramework::LanguageRow* language = GetLanguageManager()->GetCurrent();
    auto tables = std::make_unique<GameData>(language != nullptr ? language->code : "en");
    tables->LoadResourceFile("data\\ui\\background\\resources_basic.xml", true);
    tables->LoadResourceFile("data\\ui\\background\\resources_additional.xml", false);
    if (profileManager->IsFirstRun())
        tables->LoadResourceFile(kComicsResources, true);
    for (const char* list : {"data\\background\\resources.xml", "data\\house\\resources.xml",
                             "data\\final\\resources.xml", "data\\game_objects\\provisions_resources.xml",
                             "data\\game_objects\\room_resources.xml", "data\\game_objects\\customers_resources.xml"})
        tables->LoadResourceFile(list, false);
    return tables.release();
}

GameFramework::GUIGameCursorBase* Game::CreateCursor()
{
    return new GUIGameCursor();
}

GameFramework::GUILoadingWindowBase* Game::CreateLoadingWindow()
{
    background = std::make_unique<GUIBackground>(*contentTables);
    background->SetVisible(true, true, kBackgroundFadeSpeed);
    menuWindows = std::make_unique<GUIMenuWindowManager>(static_cast<GameData*>(contentTables));
    if (profileManager->IsFirstRun())
    {
        introductionWindow = std::make_unique<GameFramework::GUIFrameworkWindow>();
        introductionWindow->Show(kIntroductionOpenedFrom);
    }
    return new GameFramework::GUILoadingWindowBase();
}

GameTools::DataKeeper* Game::CreateGameLogicData(const GameFramework::StageEntry&,
                                                 const GameFramework::LevelEntry&)
{
    return new GameLogicData(contentTables->GetLanguage());
}

GameFramework::GameLogicBase* Game::CreateGameLogic(const GameFramework::StageEntry& stage,
                                                    const GameFramework::LevelEntry& level, int carried)
{
    return new GameFramework::GameLogicBase(stage, level, *audio, carried);
}

// clang-format off
GameFramework::GUILogosWindowBase* Game::CreateLogosWindow() { return new GameFramework::GUILogosWindowBase(); }
GameFramework::GUILoadingWindowBase* Game::CreateGameLogicLoadingWindow() { return new GameFramework::GUILoadingWindowBase(); }
GameFramework::GUITutorialWindowBase* Game::CreateTutorialWindow() { return new GameFramework::GUITutorialWindowBase(*tutorial); }
GameFramework::GUIWelcomeWindowBase* Game::CreateWelcomeWindow() { return new GameFramework::GUIWelcomeWindowBase(); }
GameFramework::GUIExitWindowBase* Game::CreateExitWindow() { return new GameFramework::GUIExitWindowBase(); }
GameFramework::GUIMainMenuWindowBase* Game::CreateMainMenuWindow() { return new GameFramework::GUIMainMenuWindowBase(); }
GameFramework::GUIProfilesWindowBase* Game::CreateProfilesWindow() { return new GameFramework::GUIProfilesWindowBase(); }
GameFramework::GUINewProfileWindowBase* Game::CreateNewProfileWindow() { return new GameFramework::GUINewProfileWindowBase(); }
GameFramework::GUIRenameProfileWindowBase* Game::CreateRenameProfileWindow() { return new GameFramework::GUIRenameProfileWindowBase(*profileManager); }
GameFramework::GUIDeleteProfileWindowBase* Game::CreateDeleteProfileWindow() { return new GameFramework::GUIDeleteProfileWindowBase(); }
GameFramework::GUIProfileNameConflictWindowBase* Game::CreateProfileNameConflictWindow() { return new GameFramework::GUIProfileNameConflictWindowBase(); }
GameFramework::GUIStartGameLogicWindowBase* Game::CreateStartGameLogicWindow() { return new GameFramework::GUIStartGameLogicWindowBase(); }
GameFramework::GUIContinueGameLogicWindowBase* Game::CreateContinueGameLogicWindow() { return new GameFramework::GUIContinueGameLogicWindowBase(); }
GameFramework::GUIHighScoresWindowBase* Game::CreateHighScoresWindow() { return new GameFramework::GUIHighScoresWindowBase(); }
GameFramework::GUIOptionsWindowBase* Game::CreateOptionsWindow() { return new GUIOptionsWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), Nerovane::Config::Get()->settings, *profileManager); }
GameFramework::GUIHelpWindowBase* Game::CreateHelpWindow() { return new GameFramework::GUIHelpWindowBase(); }
GameFramework::GUIGameLogicWindowBase* Game::CreateGameLogicWindow() { return new GameFramework::GUIGameLogicWindowBase(FullScreenSetting(), *profileManager); }
GameFramework::GUIGameLogicPauseWindowBase* Game::CreateGameLogicPauseWindow() { return new GameFramework::GUIGameLogicPauseWindowBase(); }
GameFramework::GUIGameLogicMenuWindowBase* Game::CreateGameLogicMenuWindow() { return new GameFramework::GUIGameLogicMenuWindowBase(FullScreenSetting(), *audio, *profileManager); }
GameFramework::GUIGameLogicMenuExitWindowBase* Game::CreateGameLogicMenuExitWindow() { return new GameFramework::GUIGameLogicMenuExitWindowBase(); }
GameFramework::GUIGameLogicRestartWindowBase* Game::CreateGameLogicRestartWindow() { return new GameFramework::GUIGameLogicRestartWindowBase(); }
GameFramework::GUIGameLogicGameExitWindowBase* Game::CreateGameLogicGameExitWindow() { return new GameFramework::GUIGameLogicGameExitWindowBase(); }
GameFramework::GUILevelCompleteWindowBase* Game::CreateLevelCompleteWindow() { return new GameFramework::GUILevelCompleteWindowBase(); }
GameFramework::GUIStageCompleteWindowBase* Game::CreateStageCompleteWindow() { return new GameFramework::GUIStageCompleteWindowBase(); }
GameFramework::GUIGameCompleteWindowBase* Game::CreateGameCompleteWindow() { return new GameFramework::GUIGameCompleteWindowBase(); }
GameFramework::GUIGameOverWindowBase* Game::CreateGameOverWindow() { return new GameFramework::GUIGameOverWindowBase(); }
// clang-format on

} // namespace Pastrino
