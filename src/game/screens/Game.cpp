/// @file
/// The café game: start-up, factories, sounds and the end.
#include "Game.h"

#include "GUIBackground.h"
#include "GUIContinueGameLogicWindow.h"
#include "GUIDayCompleteWindow.h"
#include "GUIDeleteProfileWindow.h"
#include "GUIExitWindow.h"
#include "GUIFinalWindow.h"
#include "GUIGameCursor.h"
#include "GUIGameLoadingWindow.h"
#include "GUIGameLogicDialogs.h"
#include "GUIGameLogicLoadingWindow.h"
#include "GUIGameLogicMenuWindow.h"
#include "GUIGameLogicQuestions.h"
#include "GUIGameLogicWindow.h"
#include "GUIHighScoresWindow.h"
#include "GUIHouseWindow.h"
#include "GUIIntroductionWindow.h"
#include "GUILevelCompleteWindow.h"
#include "GUILogosWindow.h"
#include "GUIMainMenuWindow.h"
#include "GUIMenuWindowManager.h"
#include "GUINewProfileWindow.h"
#include "GUIOptionsWindow.h"
#include "GUIProfileNameConflictWindow.h"
#include "GUIProfilesWindow.h"
#include "GUIRenameProfileWindow.h"
#include "GUIResetProfileWindow.h"
#include "GUISceneWindows.h"
#include "GUIStartGameLogicWindow.h"
#include "GUIStepWindows.h"
#include "GUITutorialWindow.h"
#include "GUIUpgradeWindow.h"
#include "GUIWelcomeWindow.h"
#include "GameSoundEffects.h"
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
#include "framework/HighScoresTable.h"
#include "framework/LanguageManager.h"
#include "framework/Tutorial.h"
#include "game/simulation/GameData.h"
#include "game/simulation/GameLogic.h"
#include "game/simulation/GameLogicData.h"
#include "game/simulation/Profile.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUISoundManager.h"
#include "platform/win32/Shell32.h"
#include "platform/win32/User32.h"
#include "tools/GUIToolManager.h"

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

/// Music tracks by index (GameSounds.h); each plays on the channel of its own number.
constexpr std::int32_t kMenuTrack = 0;
constexpr std::int32_t kIntroductionTrack = 1;
// Plays from the hub's answer 31 until the final window answers 10.
constexpr std::int32_t kFinalTrack = 2;
// Belongs to the house window, which the hub opens on answer 25.
constexpr std::int32_t kBuildingTrack = 3;
// Belongs to the machine shop, which the hub opens on answer 27.
constexpr std::int32_t kUpgradeTrack = 4;
/// The first of the two day tracks, which take turns.
constexpr std::int32_t kFirstDayTrack = 5;
/// Every track change fades the old tracks out and the new one in at this speed (one second).
constexpr float kMusicSpeed = 1.0f;
/// The menu's track coming after the logos or a day takes two seconds to come in.
constexpr float kSlowMusicSpeed = 0.5f;

constexpr const char* kDashes = "---------------------------------------";

/// The café's debug keys, after the base's cheat lines.
constexpr std::array<const char*, 18> kCheatHelp{
    kDashes,
    "- Press in start game screen",
    "- \"F1\" - add $1000",
    "- \"F1\" + \"LEFT SHIFT\" - subtract $1000",
    "- \"F2\" - add $100",
    "- \"F2\" + \"LEFT SHIFT\" - subtract $100",
    "- \"F3\" - add $10",
    "- \"F3\" + \"LEFT SHIFT\" - subtract $10",
    "- \"F4\" - add 100 points of qualification",
    "- \"F4\" + \"LEFT SHIFT\" - subtract 100 points of qualification",
    "- \"F6\" - set maximal mood",
    "- \"F6\" + \"LEFT SHIFT\" - set minimal mood",
    kDashes,
    "- Press in game play",
    "- \"F9\" - add extra 20 seconds for day time",
    "- \"F10\" - day complete",
    kDashes,
    "- Use \"Page Up\" to see remainder cheats",
};

/// The window's result as a reset pass treats it: cleared once it has been seen while closed.
void ResetWindowEvent(GameFramework::GUIFrameworkWindow& window)
{
    // Two passes are needed. The first finds closed false, keeps the result and sets the flag; the
    // second clears the result. An answer of 13 therefore survives one pass and is 0 after the
    // next, unless closed was set back to false in between.
    if (window.closed)
        window.result = 0;
    window.closed = true;
}

} // namespace

Game::Game(const GameFramework::GameLoaderBase& loader)
    : GameBase(loader.GetRegistryKey(), loader.GetExecutableFolder(), loader.GetMakerName(),
               loader.GetProductName(), loader.GetInstalledVersion(), loader.GetPublisherName())
{
    // Called from this body because a virtual call made while the base is still under construction
    // would not reach the overrides of this class.
    Initialize();
}

// The loop compares before it decrements, so its last round destroys kUpgradeWindow itself. The
// windows must go before the menu window manager and the background, because they were built with
// pointers to both. The introduction may be gone already, and resetting an empty pointer does
// nothing.
Game::~Game()
{
    // The reverse of the update order: the reset-profile window first, the introduction just before the house.
    for (std::size_t window = kOwnWindowCount; window-- > kUpgradeWindow;)
        ownWindows[window].reset();
    introductionWindow.reset();
    ownWindows[kHouseWindow].reset();
    menuWindows.reset();
    background.reset();
    // The web page comes last, when the game's own windows are gone.
    OpenHomepage();
}

// Without a file manager or without the page file, the game ends with no page opened.
void Game::OpenHomepage() const
{
    const Nerovane::FileManager* files = Nerovane::FileManager::Get();
    if (files == nullptr || !files->FileExists(kHomepageFile))
        return;
    // The shell gets the path with the executable's folder, so that it does not depend on the
    // current directory.
    const std::string path = Nerovane::CombinePath(kHomepageFile, executableFolder);
    // The outcome is not looked at: a page that cannot be opened does not hold up the exit.
    ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Game::FillEngineParameters(Nerovane::EngineParameters& parameters)
{
    // The base fills the structure first, so the video mode and icon set below replace whatever it
    // chose.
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

void Game::EnableCheatMode()
{
    GameBase::EnableCheatMode();
    Nerovane::MessageManager* log = Nerovane::MessageManager::Get();
    // Without a log only the help text is lost, as the base has already switched the cheats on.
    if (log == nullptr)
        return;
    for (const char* line : kCheatHelp)
        log->LogSuccess(line);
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
        // The try stands inside the loop, so a sound that fails to load costs only itself and the
        // remaining ones are still registered.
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
    // The index in the table becomes the track number, so the table's order must match the track
    // constants above: entry 0 is the menu's music, entries 5 and 6 are the day tracks. Moving an
    // entry changes what PlayMusic plays.
    for (std::size_t index = 0; index < kGameMusicTracks.size(); ++index)
        audio->LoadMusic(static_cast<std::int32_t>(index),
                         GameFramework::GameAudio::MakeSoundPath(kGameMusicTracks[index], kMusicGroup));
}

void Game::RegisterSoundEffects()
{
    LoadGameSoundEffects(*audio);
}

// Relies on CreateLoadingWindow having run, since the background and the menu window manager are
// made there and nearly every factory called here uses them. Each factory returns a plain new
// pointer, which ownWindows takes over.
void Game::CreateWindows()
{
    // The cast holds because CreateCursor makes no other kind of cursor.
    static_cast<GUIGameCursor*>(cursor)->CreateEffects(*contentTables);
    background->LoadAdditionalLayers();
    // The base's windows come before the café's own: CreateUpgradeWindow asks startGameLogicWindow
    // for its layer, so the hub has to exist by then.
    GameBase::CreateWindows();
    ownWindows[kHouseWindow].reset(CreateHouseWindow());
    ownWindows[kUpgradeWindow].reset(CreateUpgradeWindow());
    ownWindows[kDayCompleteWindow].reset(CreateDayCompleteWindow());
    ownWindows[kMeetingWindow].reset(CreateMeetingWindow());
    ownWindows[kMechanicWindow].reset(CreateMechanicWindow());
    ownWindows[kFinalWindow].reset(CreateFinalWindow());
    ownWindows[kResetProfileWindow].reset(CreateResetProfileWindow());
}

// The introduction is kept outside ownWindows, hence the one extra slot, and stands second, right
// after the house. A slot is null before its window is made and after it is destroyed, so callers
// test each pointer.
std::array<GameFramework::GUIFrameworkWindow*, Game::kOwnWindowCount + 1> Game::GameWindows() const
{
    return {ownWindows[kHouseWindow].get(),    introductionWindow.get(),
            ownWindows[kUpgradeWindow].get(),  ownWindows[kDayCompleteWindow].get(),
            ownWindows[kMeetingWindow].get(),  ownWindows[kMechanicWindow].get(),
            ownWindows[kFinalWindow].get(),    ownWindows[kResetProfileWindow].get()};
}

void Game::UpdateWindows()
{
    background->Update();
    GameBase::UpdateWindows();
    for (GameFramework::GUIFrameworkWindow* window : GameWindows())
        if (window != nullptr)
            window->Update();
    // The menu window manager is updated after all the windows, so it sees what they did in this
    // frame.
    menuWindows->Update();
}

void Game::DispatchWindowEvents()
{
    // The base's handlers run first, and OnLoadingWindowEvent among them may destroy the
    // introduction. A list taken from GameWindows before this call could hold a dangling pointer.
    GameBase::DispatchWindowEvents();
    // Each window is looked up again before its handler: the introduction goes once loading is done.
    if (ownWindows[kHouseWindow] != nullptr)
        OnHouseWindowEvent();
    if (introductionWindow != nullptr)
        OnIntroductionWindowEvent();
    if (ownWindows[kUpgradeWindow] != nullptr)
        OnUpgradeWindowEvent();
    if (ownWindows[kDayCompleteWindow] != nullptr)
        OnDayCompleteWindowEvent();
    if (ownWindows[kMeetingWindow] != nullptr)
        OnMeetingWindowEvent();
    if (ownWindows[kMechanicWindow] != nullptr)
        OnMechanicWindowEvent();
    if (ownWindows[kFinalWindow] != nullptr)
        OnFinalWindowEvent();
    if (ownWindows[kResetProfileWindow] != nullptr)
        OnResetProfileWindowEvent();
}

void Game::ResetWindowEvents()
{
    GameBase::ResetWindowEvents();
    for (GameFramework::GUIFrameworkWindow* window : GameWindows())
        if (window != nullptr)
            ResetWindowEvent(*window);
}

void Game::PlayMusic(std::int32_t track)
{
    // The stop must come first, as it applies to all music and would otherwise catch the new track
    // too. Since each track has its own channel, the old one can fade out while the new one fades
    // in.
    audio->StopAllMusic(kMusicSpeed);
    audio->PlayMusic(track, track, kMusicSpeed);
}

void Game::ShowBackground(bool show, bool instantly)
{
    // The background's second argument asks for a fade, the opposite of `instantly`, hence the
    // negation.
    background->SetVisible(show, !instantly, kBackgroundFadeSpeed);
}

void Game::SetMenuCursor(bool menus)
{
    // The cursor's effects belong to the menus: they are switched off when a day begins or resumes
    // and on again when play is left.
    static_cast<GUIGameCursor*>(cursor)->SetEffectsEnabled(menus);
}

// The code tells the hub which window the player returns from. It is one more than the answer that
// opened the window: the house is opened by 25 and comes back with 26, the machine shop by 27 and
// 28, the reset question by 32 and 33.
void Game::BackToHub(GameFramework::GUIFrameworkWindow& window, GameFramework::WindowResultCode openedFrom)
{
    window.Hide();
    startGameLogicWindow->Show(openedFrom);
}

void Game::LeaveHub(OwnWindow to)
{
    startGameLogicWindow->Hide();
    // Each window opened from the hub gets the same code, 15. The window must exist, so this may
    // run only after CreateWindows.
    ownWindows[to]->Show(15);
}

void Game::OnLogosWindowEvent()
{
    if (logosWindow->result != 1)
        return;
    // CreateLoadingWindow makes an introduction only on a first run. On any other run the base's
    // handling follows directly.
    if (introductionWindow == nullptr)
    {
        // The menu's track begins under the last of the logos; nothing else plays yet.
        audio->PlayMusic(kMenuTrack, kMenuTrack, kSlowMusicSpeed);
        return GameBase::OnLogosWindowEvent();
    }
    audio->PlayMusic(kIntroductionTrack, kIntroductionTrack, kSlowMusicSpeed);
    // Seen now: loading waits for the introduction, whose own handler shows it.
    ResetWindowEvent(*logosWindow);
    logosWindow->Hide();
    // The introduction was already shown by CreateLoadingWindow, behind the logos; this is the
    // moment it starts to run.
    static_cast<GUIIntroductionWindow&>(*introductionWindow).Start();
    // The player needs the cursor during the introduction. OnIntroductionWindowEvent hides it
    // again for the loading.
    cursor->Show(true);
}

void Game::OnLoadingWindowEvent()
{
    if (loadingWindow->result == 1)
        introductionWindow.reset();
    GameBase::OnLoadingWindowEvent();
}

void Game::OnGameLogicLoadingWindowEvent()
{
    // Only the first answer begins a day: another one while it runs would put a second day over it.
    if (gameLogicLoadingWindow->result != 1 || GetLevelLogic() != nullptr)
        return;
    // The day is set up by the base before the screen and the music change over to it.
    GameBase::OnGameLogicLoadingWindowEvent();
    // Hidden at once, without a fade, so the menu's background does not linger over the day.
    ShowBackground(false, true);
    PlayMusic(kFirstDayTrack + dayMusic);
    // Flips between 0 and 1: the first day plays track 5 if dayMusic starts at 0, the next one 6,
    // then 5 again. Only a day that really begins gets here, so the turn is not used up by a
    // repeated answer.
    dayMusic = 1 - dayMusic;
    SetMenuCursor(false);
}

void Game::OnStartGameLogicWindowEvent()
{
    // The café's own answers are dealt with here and do not reach the base. Answer 24 only hides
    // the cursor first and then goes on to the base, as does any answer not listed.
    switch (startGameLogicWindow->result)
    {
    case 24:
        cursor->Show(false);
        return GameBase::OnStartGameLogicWindowEvent();
    case 25:
        LeaveHub(kHouseWindow);
        return PlayMusic(kBuildingTrack);
    case 27:
        LeaveHub(kUpgradeWindow);
        return PlayMusic(kUpgradeTrack);
    // This window, like those of answers 29, 30 and 32, opens without a change of track, so the
    // hub's music plays on.
    case 28: return LeaveHub(kDayCompleteWindow);
    case 29: return LeaveHub(kMeetingWindow);
    case 30: return LeaveHub(kMechanicWindow);
    case 31:
        LeaveHub(kFinalWindow);
        return PlayMusic(kFinalTrack);
    case 32: return LeaveHub(kResetProfileWindow);
    default: return GameBase::OnStartGameLogicWindowEvent();
    }
}

void Game::OnGameLogicWindowEvent()
{
    // Copied before anything else runs, so the test does not depend on what the handlers do to the
    // window.
    const GameFramework::WindowResultCode result = gameLogicWindow->result;
    // On these answers play gives way to another window and the cursor gets its menu effects back.
    // Answer 19 from the pause, the menu or the exit question takes them away again.
    if (result == 4 || result == 15 || result == 16)
        SetMenuCursor(true);
    GameBase::OnGameLogicWindowEvent();
}

void Game::OnGameLogicPauseWindowEvent()
{
    // Read before the base's handler runs, because that handler acts on the window and may change
    // its result. The handlers below that test an answer afterwards do the same.
    const bool resumes = gameLogicPauseWindow->result == 19;
    GameBase::OnGameLogicPauseWindowEvent();
    if (resumes)
        SetMenuCursor(false);
}

void Game::OnGameLogicMenuWindowEvent()
{
    const bool resumes = gameLogicMenuWindow->result == 19;
    GameBase::OnGameLogicMenuWindowEvent();
    // Only going back to the day switches the effects off; on other answers the player stays among
    // menus.
    if (resumes)
        SetMenuCursor(false);
}

void Game::OnGameLogicMenuExitWindowEvent()
{
    const bool leaves = gameLogicMenuExitWindow->result == 3;
    GameBase::OnGameLogicMenuExitWindowEvent();
    if (!leaves)
        return;
    // PlayMusic is not used here because the two speeds differ: the day's track fades out in one
    // second, the menu's comes in over two.
    audio->StopAllMusic(kMusicSpeed);
    audio->PlayMusic(kMenuTrack, kMenuTrack, kSlowMusicSpeed);
    // The day had hidden the background, so it has to be brought back, this time with a fade.
    ShowBackground(true, false);
}

void Game::OnGameLogicRestartWindowEvent()
{
    const bool restarts = gameLogicRestartWindow->result == 13;
    GameBase::OnGameLogicRestartWindowEvent();
    // The background returns while the restart is under way, and OnGameLogicLoadingWindowEvent
    // hides it again when the new day begins. The music is left alone until then.
    if (restarts)
        ShowBackground(true, false);
}

void Game::OnGameLogicGameExitWindowEvent()
{
    const bool resumes = gameLogicGameExitWindow->result == 19;
    GameBase::OnGameLogicGameExitWindowEvent();
    // The player chose to stay, so the day goes on without the menu effects.
    if (resumes)
        SetMenuCursor(false);
}

void Game::OnLevelWon()
{
    GameBase::OnLevelWon();
    // The won day is followed by menu windows, which want the effects.
    SetMenuCursor(true);
}

void Game::AbandonLevel()
{
    GameBase::AbandonLevel();
    // The abandoned level is cleared away by the base first; then the hub opens with code 22, so
    // the player lands there and not in the main menu.
    startGameLogicWindow->Show(22);
    SetMenuCursor(true);
}

void Game::OnLevelLost()
{
    GameBase::OnLevelLost();
    SetMenuCursor(true);
}

void Game::OnLevelCompleteWindowEvent()
{
    // Only answer 13 leads back to the menus, so only then do the music and background change.
    // Other answers go to the base alone.
    if (levelCompleteWindow->result == 13)
    {
        PlayMusic(kMenuTrack);
        ShowBackground(true, false);
    }
    GameBase::OnLevelCompleteWindowEvent();
}

void Game::OnStageCompleteWindowEvent()
{
    const GameFramework::WindowResultCode result = stageCompleteWindow->result;
    // Two answers leave for the menus here, and both need the menu's track and the background.
    if (result == 13 || result == 22)
    {
        PlayMusic(kMenuTrack);
        ShowBackground(true, false);
    }
    GameBase::OnStageCompleteWindowEvent();
}

void Game::OnGameOverWindowEvent()
{
    const bool over = gameOverWindow->result == 1;
    GameBase::OnGameOverWindowEvent();
    if (!over)
        return;
    PlayMusic(kMenuTrack);
    // The background appears at once here, while the other ways out of a day fade it in.
    ShowBackground(true, true);
}

void Game::OnHouseWindowEvent()
{
    if (ownWindows[kHouseWindow]->result != 13)
        return;
    // Code 26 tells the hub that the player comes from the house.
    BackToHub(*ownWindows[kHouseWindow], 26);
    // The hub shares the menu's track, so the building music has to give way.
    PlayMusic(kMenuTrack);
}

void Game::OnIntroductionWindowEvent()
{
    if (introductionWindow->result != 1)
        return;
    // Only hidden, not destroyed: the window is kept until the loading window answers 1.
    introductionWindow->Hide();
    // This starts the loading that OnLogosWindowEvent held back on a first run. From here on the
    // start-up runs as on any other.
    loadingWindow->Show(27, contentTables);
    PlayMusic(kMenuTrack);
    cursor->Show(false);
}

void Game::OnUpgradeWindowEvent()
{
    if (ownWindows[kUpgradeWindow]->result != 13)
        return;
    // The way out of the machine shop: its answer 13 is GUIUpgradeWindow::kBack, and 28 names the
    // shop to the hub.
    BackToHub(*ownWindows[kUpgradeWindow], 28);
    PlayMusic(kMenuTrack);
}

void Game::OnDayCompleteWindowEvent()
{
    // No track is started on the way back, because opening this window did not change the music
    // either.
    if (ownWindows[kDayCompleteWindow]->result == 13)
        BackToHub(*ownWindows[kDayCompleteWindow], 29);
}

void Game::OnMeetingWindowEvent()
{
    if (ownWindows[kMeetingWindow]->result == 13)
        BackToHub(*ownWindows[kMeetingWindow], 30);
}

void Game::OnMechanicWindowEvent()
{
    if (ownWindows[kMechanicWindow]->result == 13)
        BackToHub(*ownWindows[kMechanicWindow], 31);
}

void Game::OnFinalWindowEvent()
{
    // The final window answers 10 and not 13, since it does not return to the hub: the game is
    // finished and the high scores follow.
    if (ownWindows[kFinalWindow]->result != 10)
        return;
    ownWindows[kFinalWindow]->Hide();
    const auto& profile = static_cast<const Profile&>(*profileManager->GetCurrent());
    // The score is the number of days plus one, so a profile that stands at 29 days is entered
    // with 30. A current profile must exist, as its name and mode go into the table too.
    const GameFramework::HighScoreEntry* entry =
        highScores->AddScore(profile.GetName(), profile.GetMode(), profile.GetDays() + 1);
    // The new entry is handed over so that the window can tell it from the others.
    highScoresWindow->Show(32, entry);
    PlayMusic(kMenuTrack);
}

void Game::OnResetProfileWindowEvent()
{
    if (ownWindows[kResetProfileWindow]->result == 13)
        BackToHub(*ownWindows[kResetProfileWindow], 33);
}

GameFramework::LevelManagerBase* Game::CreateLevelManager()
{
    // Held by a smart pointer until loading is over, so an exception thrown by Load does not leak
    // it. The release then passes ownership to the caller.
    auto manager = std::make_unique<LevelManager>();
    manager->Load();
    return manager.release();
}

GameFramework::ProfileManagerBase* Game::CreateProfileManager()
{
    auto manager = std::make_unique<ProfileManager>(GetUserFolder(), GetAudio());
    // The profiles are read before the manager is handed out, because CreateDataKeeper and
    // CreateLoadingWindow later ask it whether this is the first run.
    manager->LoadProfiles();
    return manager.release();
}

GameTools::DataKeeper* Game::CreateDataKeeper()
{
    const GameFramework::LanguageRow* language = GetLanguageManager()->GetCurrent();
    // English stands in when no language is current.
    auto tables = std::make_unique<GameData>(language != nullptr ? language->code : "en");
    // The flag is true for the lists behind what CreateLoadingWindow puts up straight away, the
    // basic background and the first run's comics, and false for the rest.
    tables->LoadResourceFile("data\\ui\\background\\resources_basic.xml", true);
    tables->LoadResourceFile("data\\ui\\background\\resources_additional.xml", false);
    // Needs the profile manager, so that one has to be made before the tables. Later runs skip the
    // comics, as they have no introduction to show.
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
    // The casts to GUIGameCursor elsewhere in this class depend on this exact type.
    return new GUIGameCursor();
}

GameFramework::GUILoadingWindowBase* Game::CreateLoadingWindow()
{
    // Made here and not in CreateWindows because the loading window, the first to need it, hangs
    // on its root window.
    background = std::make_unique<GUIBackground>(*contentTables);
    background->SetVisible(true, true, kBackgroundFadeSpeed);
    // The cast is valid because CreateDataKeeper makes the content tables as GameData. Any other
    // type there would break this and most of the factories below.
    menuWindows = std::make_unique<GUIMenuWindowManager>(static_cast<GameData*>(contentTables));
    if (profileManager->IsFirstRun())
    {
        // The background must already stand, since the introduction takes its root window as
        // parent.
        introductionWindow.reset(CreateIntroductionWindow());
        introductionWindow->Show(kIntroductionOpenedFrom);
    }
    return new GUIGameLoadingWindow(audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), menuWindows.get(), background->GetRootWindow());
}

GameTools::DataKeeper* Game::CreateGameLogicData(const GameFramework::StageEntry&,
                                                 const GameFramework::LevelEntry&)
{
    // The stage and level are not used: each day gets a fresh data object in the language of the
    // content tables.
    return new GameLogicData(contentTables->GetLanguage());
}

GameFramework::GameLogicBase* Game::CreateGameLogic(const GameFramework::StageEntry& stage,
                                                    const GameFramework::LevelEntry& level, int carried)
{
    // The logic works on levelData, so CreateGameLogicData must have run for this day first, and
    // its result must be a GameLogicData for the cast to hold.
    return new GameLogic(*audio, level, *profileManager, static_cast<GameData&>(*contentTables),
                         static_cast<GameLogicData&>(*levelData), *tutorial, *guiTools, stage, carried);
}

// clang-format off
GameFramework::GUILogosWindowBase* Game::CreateLogosWindow() { return new GUILogosWindow(audio.get()); }
// The factories from here on return new objects that the caller owns. Those taking the
// background's root window need CreateLoadingWindow to have run first.
GameFramework::GUILoadingWindowBase* Game::CreateGameLogicLoadingWindow() { return new GUIGameLogicLoadingWindow(); }
GameFramework::GUITutorialWindowBase* Game::CreateTutorialWindow() { return new GUITutorialWindow(*tutorial, audio.get(), contentTables, guiTools.get(), background->GetRootWindow()); }
GameFramework::GUIWelcomeWindowBase* Game::CreateWelcomeWindow() { return new GUIWelcomeWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), *profileManager); }
GameFramework::GUIExitWindowBase* Game::CreateExitWindow() { return new GUIExitWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow()); }
GameFramework::GUIMainMenuWindowBase* Game::CreateMainMenuWindow() { return new GUIMainMenuWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), *profileManager); }
GameFramework::GUIProfilesWindowBase* Game::CreateProfilesWindow() { return new GUIProfilesWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), *profileManager); }
GameFramework::GUINewProfileWindowBase* Game::CreateNewProfileWindow() { return new GUINewProfileWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), *profileManager); }
GameFramework::GUIRenameProfileWindowBase* Game::CreateRenameProfileWindow() { return new GUIRenameProfileWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), *profileManager); }
GameFramework::GUIDeleteProfileWindowBase* Game::CreateDeleteProfileWindow() { return new GUIDeleteProfileWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), *profileManager); }
GameFramework::GUIProfileNameConflictWindowBase* Game::CreateProfileNameConflictWindow() { return new GUIProfileNameConflictWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow()); }
// Its concrete type matters: CreateUpgradeWindow casts the stored pointer back to
// GUIStartGameLogicWindow to reach its layer.
GameFramework::GUIStartGameLogicWindowBase* Game::CreateStartGameLogicWindow() { return new GUIStartGameLogicWindow(background->GetRootWindow(), audio.get(), 0, *profileManager, static_cast<GameData*>(contentTables), guiTools.get(), menuWindows.get()); }
GameFramework::GUIContinueGameLogicWindowBase* Game::CreateContinueGameLogicWindow() { return new GUIContinueGameLogicWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), *profileManager); }
GameFramework::GUIHighScoresWindowBase* Game::CreateHighScoresWindow() { return new GUIHighScoresWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), *highScores); }
// Gets the configuration's settings themselves, the same object FullScreenSetting reads, so both
// look at one full-screen value.
GameFramework::GUIOptionsWindowBase* Game::CreateOptionsWindow() { return new GUIOptionsWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), Nerovane::Config::Get()->settings, *profileManager); }
GameFramework::GUIHelpWindowBase* Game::CreateHelpWindow() { return new GUIHelpWindow(); }
GameFramework::GUIGameLogicWindowBase* Game::CreateGameLogicWindow() { return new GUIGameLogicWindow(FullScreenSetting(), *profileManager, static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow()); }
GameFramework::GUIGameLogicPauseWindowBase* Game::CreateGameLogicPauseWindow() { return new GUIGameLogicPauseWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow()); }
GameFramework::GUIGameLogicMenuWindowBase* Game::CreateGameLogicMenuWindow() { return new GUIGameLogicMenuWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), FullScreenSetting(), *profileManager); }
GameFramework::GUIGameLogicMenuExitWindowBase* Game::CreateGameLogicMenuExitWindow() { return new GUIGameLogicMenuExitWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow()); }
GameFramework::GUIGameLogicRestartWindowBase* Game::CreateGameLogicRestartWindow() { return new GUIGameLogicRestartWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow()); }
GameFramework::GUIGameLogicGameExitWindowBase* Game::CreateGameLogicGameExitWindow() { return new GUIGameLogicGameExitWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow()); }
GameFramework::GUILevelCompleteWindowBase* Game::CreateLevelCompleteWindow() { return new GUILevelCompleteWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow()); }
GameFramework::GUIStageCompleteWindowBase* Game::CreateStageCompleteWindow() { return new GUIStageCompleteWindow(); }
GameFramework::GUIGameCompleteWindowBase* Game::CreateGameCompleteWindow() { return new GUIGameCompleteWindow(); }
GameFramework::GUIGameOverWindowBase* Game::CreateGameOverWindow() { return new GUIGameOverWindow(); }
GameFramework::GUIFrameworkWindow* Game::CreateHouseWindow() { return new GUIHouseWindow(*static_cast<GameData*>(contentTables), *profileManager, audio.get(), guiTools.get(), background->GetRootWindow(), static_cast<GUIGameCursor*>(cursor)); }
GameFramework::GUIFrameworkWindow* Game::CreateIntroductionWindow() { return new GUIIntroductionWindow(background->GetRootWindow(), audio.get(), static_cast<ProfileManager&>(*profileManager), contentTables, guiTools.get()); }
// The parent is the hub's layer and not the background's root, so the hub must be created before
// this window and must still exist when it is made.
GameFramework::GUIFrameworkWindow* Game::CreateUpgradeWindow() { return new GUIUpgradeWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), static_cast<GUIStartGameLogicWindow*>(startGameLogicWindow)->GetLayerWindow(), *profileManager); }
GameFramework::GUIFrameworkWindow* Game::CreateDayCompleteWindow() { return new GUIDayCompleteWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), *profileManager); }
GameFramework::GUIFrameworkWindow* Game::CreateMeetingWindow() { return new GUIMeetingWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), *profileManager); }
GameFramework::GUIFrameworkWindow* Game::CreateMechanicWindow() { return new GUIMechanicWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), *profileManager); }
// Takes no parent window, audio or menu window manager, unlike the other windows opened from the
// hub.
GameFramework::GUIFrameworkWindow* Game::CreateFinalWindow() { return new GUIFinalWindow(*contentTables, *guiTools, static_cast<GUIGameCursor*>(cursor)); }
GameFramework::GUIFrameworkWindow* Game::CreateResetProfileWindow() { return new GUIResetProfileWindow(menuWindows.get(), audio.get(), static_cast<GameData*>(contentTables), guiTools.get(), background->GetRootWindow(), *profileManager); }
// clang-format on

} // namespace Pastrino
