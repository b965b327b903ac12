// Saves survive a kill: pastrino, replaying a player's script headless, is killed (SIGKILL) at thirty moments
// spread over the welcome, a day and the first purchase, some of them in the very frames that save. Each time
// the files left load without complaint, and a new start from them reaches the main menu (the welcome when the
// kill came before the name was accepted) and plays on into the next screen.
#include "formats/ProfileListWriter.h"
#include "formats/ProfileWriter.h"
#include "framework/ProfileManagerBase.h"
#include "game/screens/GUIMainMenuWindow.h"
#include "game/screens/GUIMenuWindow.h"
#include "game/screens/GUISceneWindows.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/screens/GUIUpgradeWindow.h"
#include "game/screens/GUIWelcomeWindow.h"
#include "game/simulation/Profile.h"
#include "support/FrameGate.h"
#include "support/GamePlayer.h"
#include "support/GameRun.h"
#include "support/ProgramProcess.h"
#include "support/TempFolder.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Pastrino::Game;
using TestSupport::GamePlayer;
using TestSupport::GameRun;
using TestSupport::SavedFiles;

/// The clock's largest step: fewer frames keep the many runs short.
constexpr int kFramesPerSecond = 10;
constexpr int kKillsPerPhase = 10;
/// The longest a kill waits after its gate: about one frame of a sanitized run, so that kills land all over
/// the frame after the gate.
constexpr int kLongestDelayMilliseconds = 30;

constexpr int Seconds(int seconds)
{
    return seconds * kFramesPerSecond;
}

TestSupport::GameRunSettings Start(SavedFiles saved)
{
    TestSupport::GameRunSettings settings;
    settings.savedFiles = std::move(saved);
    settings.session.frameStepNanoseconds = 1'000'000'000 / kFramesPerSecond;
    settings.session.desktop.mode = {1024, 768, 32, 60};
    return settings;
}

/// Tess at the main menu after `days` days with `money`, the story told as far as `flags` say.
SavedFiles Tess(std::uint32_t days, std::uint32_t money, std::uint32_t flags)
{
    Formats::ProfileGameRecord cafe;
    cafe.flags = flags;
    cafe.days = days;
    cafe.money = money;
    Formats::ProfileRecord tess = TestSupport::SeasonedProfile(u"Tess", cafe);
    tess.level = static_cast<std::int32_t>(days);
    tess.furthestLevel = tess.level;
    Formats::ProfileListRecord list;
    list.current.text = u"Tess";
    for (std::int32_t day = 0; day < tess.level; ++day)
    {
        tess.results.push_back({1, 0, day, 180.0f});
        list.records.push_back({0, day, {u"Tess"}, 1, 180.0f});
    }
    return {{"profiles/tess.prf", Formats::WriteProfile(tess)},
            {GameFramework::ProfileManagerBase::kListFileName, Formats::WriteProfileList(list)}};
}

std::vector<std::uint8_t> Bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// Every file below the folder with its bytes, by relative path in path order; none when it is missing.
SavedFiles FilesBelow(const fs::path& folder)
{
    SavedFiles files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file())
            files.emplace_back(fs::relative(entry.path(), folder).generic_string(), Bytes(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
}

void WriteFiles(const fs::path& folder, const SavedFiles& files)
{
    for (const auto& [relative, bytes] : files)
    {
        fs::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

/// One stretch of a player's game, recorded in process: the files it starts from, the player's script, the
/// frames its kills spread over and the frames in which the saved files changed.
struct Phase
{
    std::string name;
    SavedFiles saved;
    std::string script;
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::vector<std::uint64_t> saving;
    /// Where the saved games are below the application-data folder.
    fs::path saves;
};

template <class Screen> Screen& As(GameFramework::GUIFrameworkWindow* window)
{
    auto* screen = dynamic_cast<Screen*>(window);
    if (screen == nullptr)
        throw std::logic_error("not the game's screen");
    return *screen;
}

bool Shown(const Pastrino::GUIMenuWindow& window)
{
    return window.IsVisible() && window.GetFrameControl()->GetFadeValue() >= 1.0f;
}

/// The recording of a phase: `play` plays it on the run and sets the frames the kills spread over.
Phase Record(const std::string& name, SavedFiles saved,
             const std::function<void(GameRun&, GamePlayer&, Phase&)>& play)
{
    Phase phase{name, saved};
    GameRun run(Start(std::move(saved)));
    GamePlayer player(run, name);
    // Before each frame: did the frame before change what is saved?
    SavedFiles last = FilesBelow(run.SavesFolder());
    for (std::uint64_t frame = 1; frame < static_cast<std::uint64_t>(Seconds(600)); ++frame)
        run.At(frame, [&, frame] {
            SavedFiles now = FilesBelow(run.SavesFolder());
            if (now != last)
                phase.saving.push_back(frame - 1);
            last = std::move(now);
        });
    play(run, player, phase);
    phase.script = player.Script();
    phase.saves = fs::relative(run.SavesFolder(), run.UserFolder().parent_path().parent_path());
    return phase;
}

Pastrino::GUIMainMenuWindow& Menu(GameRun& run)
{
    return As<Pastrino::GUIMainMenuWindow>(run.Game().mainMenuWindow);
}

Pastrino::GUIStartGameLogicWindow& Hub(GameRun& run)
{
    return As<Pastrino::GUIStartGameLogicWindow>(run.Game().startGameLogicWindow);
}

/// A first start past the comic (a list naming nobody): the welcome, the name typed, the main menu, "start" and
/// the meeting.
Phase TheWelcome()
{
    const Formats::ProfileListRecord nobody;
    return Record("welcome", {{GameFramework::ProfileManagerBase::kListFileName, Formats::WriteProfileList(nobody)}},
                  [](GameRun& run, GamePlayer& player, Phase& phase) {
                      player.WaitFor(
                          "the welcome",
                          [&] {
                              return run.Game().welcomeWindow != nullptr &&
                                     Shown(As<Pastrino::GUIWelcomeWindow>(run.Game().welcomeWindow));
                          },
                          Seconds(60));
                      phase.from = run.Next();
                      player.Type("Tess");
                      player.Key("ENTER");
                      player.WaitFor("the main menu", [&] { return Shown(Menu(run)); }, Seconds(4));
                      player.Click(Menu(run), "/window/start");
                      auto& meeting = As<Pastrino::GUISceneWindow>(run.Game().GetOwnWindow(Game::kMeetingWindow));
                      player.WaitFor("the meeting", [&] { return meeting.IsVisible(); }, Seconds(5));
                      phase.to = run.Next();
                  });
}

/// The main menu, "start": the hub once its frame is in.
void ToTheHub(GameRun& run, GamePlayer& player)
{
    player.WaitFor("the main menu", [&] { return run.Game().mainMenuWindow != nullptr && Shown(Menu(run)); },
                   Seconds(60));
    player.Click(Menu(run), "/window/start");
    player.WaitFor("the hub", [&] { return Shown(Hub(run)); }, Seconds(5));
}

/// Tess on her second day: at the hub the cheats on, "play", a customer served, "F10", the letters and the
/// results, the hub again.
Phase ADay()
{
    return Record("day", Tess(1, 100, 0x3), [](GameRun& run, GamePlayer& player, Phase& phase) {
        ToTheHub(run, player);
        player.TurnOnCheatMode(Seconds(5));
        phase.from = run.Next();
        player.Click(Hub(run), "/window/play");
        player.BeginDay(Seconds(300));
        player.WaitFor(
            "a customer served",
            [&] { return player.DayPlayer()->ServedByLeftClick() + player.DayPlayer()->ServedByRightClick() > 0; },
            Seconds(300));
        player.Key("F10");
        player.EndOfDay(Seconds(300));
        auto& results = As<GUITools::GUIWindowBase>(run.Game().GetOwnWindow(Game::kDayCompleteWindow));
        player.Click(results, "/window/button_0", Seconds(30));
        player.WaitFor("the hub after the day", [&] { return Hub(run).IsVisible() && Hub(run).openedFrom == 29; },
                       Seconds(10));
        phase.to = run.Next();
    });
}

/// Tess after three days with the shop's money: "start", the owner's word on the shop, "upgrade", the mechanic,
/// the shop, the first machine bought, "back": the hub.
Phase ThePurchase()
{
    return Record("purchase", Tess(3, 5000, 0x3), [](GameRun& run, GamePlayer& player, Phase& phase) {
        player.WaitFor("the main menu", [&] { return run.Game().mainMenuWindow != nullptr && Shown(Menu(run)); },
                       Seconds(60));
        phase.from = run.Next();
        player.Click(Menu(run), "/window/start");
        auto& hub = Hub(run);
        player.WaitFor("the owner's word on the shop",
                       [&] { return hub.GetOwnerBalloon() != nullptr && hub.GetOwnerBalloon()->IsActive(); },
                       Seconds(10));
        player.Click(hub, "/window/button_0");
        auto& mechanic = As<Pastrino::GUISceneWindow>(run.Game().GetOwnWindow(Game::kMechanicWindow));
        player.WaitFor("the mechanic", [&] { return mechanic.IsVisible(); }, Seconds(5));
        for (std::size_t line = 0; line < 4; ++line)
            player.ClickAway(mechanic.GetBalloon(line % 2 == 0 ? Pastrino::GUISceneWindow::kSpeakerSmall
                                                               : Pastrino::GUISceneWindow::kGirlFirst));
        auto& shop = As<Pastrino::GUIUpgradeWindow>(run.Game().GetOwnWindow(Game::kUpgradeWindow));
        player.WaitFor("the shop", [&] { return shop.IsVisible(); }, Seconds(10));
        player.Click(shop, "/window/button_1");
        player.Click(shop, "/window/button_0");
        player.WaitFor("the hub from the shop", [&] { return hub.IsVisible() && hub.openedFrom == 28; },
                       Seconds(10));
        phase.to = run.Next();
    });
}

/// A kill: the program waits at the gate of frame `frame`, goes on, and is killed `delay` milliseconds later.
struct Kill
{
    const Phase* phase = nullptr;
    std::uint64_t frame = 0;
    int delay = 0;
    /// Whether the program still ran when it was killed, and the saved files it left.
    bool killed = false;
    SavedFiles left;
    std::string output;

    std::string Moment() const
    {
        return phase->name + ", killed " + std::to_string(delay) + " ms after frame " + std::to_string(frame);
    }
};

/// The phase's kills: one in each frame that saves, the rest spread evenly over the phase.
std::vector<Kill> KillsOf(const Phase& phase)
{
    std::vector<std::uint64_t> frames;
    for (const std::uint64_t saving : phase.saving)
        if (saving > phase.from && saving <= phase.to && frames.size() < kKillsPerPhase / 2)
            frames.push_back(saving - 1);
    const std::size_t spread = kKillsPerPhase - frames.size();
    for (std::size_t i = 0; i < spread; ++i)
        frames.push_back(phase.from + (phase.to - phase.from) * i / spread);
    std::vector<Kill> kills;
    for (std::size_t i = 0; i < frames.size(); ++i)
        kills.push_back({&phase, frames[i], static_cast<int>(i * 7 % (kLongestDelayMilliseconds + 1))});
    return kills;
}

/// The phase's script replayed through pastrino from its files, killed as `kill` says.
void Carry(Kill& kill)
{
    const TestSupport::TempFolder appData;
    const Phase& phase = *kill.phase;
    const fs::path saves = appData.Path() / phase.saves;
    WriteFiles(saves, phase.saved);
    const fs::path script = appData.Path() / "input.txt";
    std::ofstream(script) << phase.script;
    const Testing::FrameGate gate(appData.Path() / "gate.png");
    Testing::ProgramProcess game("exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + appData.Path().string() +
                                     "' '" NEROVANE_GAME_PROGRAM "' --headless --desktop 1024x768x32 --frame-step " +
                                     std::to_string(1000 / kFramesPerSecond) + " --fail timeGetDevCaps --input '" +
                                     script.string() + "' --frames " + std::to_string(phase.to + Seconds(10)) +
                                     gate.Option(static_cast<long long>(kill.frame)),
                                 appData.Path() / "output.txt");
    if (gate.Held())
    {
        gate.Release();
        std::this_thread::sleep_for(std::chrono::milliseconds(kill.delay));
        kill.killed = game.Running();
        game.Signal(SIGKILL);
    }
    game.Wait();
    kill.output = game.Output();
    kill.left = FilesBelow(saves);
}

/// Carries the kills out, several at a time.
void CarryAll(std::vector<Kill>& kills)
{
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u);
    std::atomic<std::size_t> next = 0;
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i)
        threads.emplace_back([&] {
            for (std::size_t k = next++; k < kills.size(); k = next++)
                Carry(kills[k]);
        });
    for (std::thread& thread : threads)
        thread.join();
}

/// The screen a new start must reach.
enum class Expected
{
    MainMenu,
    Welcome,
    /// Killed between the new player's profile and the list naming her: either.
    Either,
};

/// A new start from what a kill left: the main menu (or the welcome window) with nothing complained of in the
/// log, and the next screen after it. The files are read as the game starts; the logos and loading, which the
/// kills' runs have shown, are passed at once.
void StartAgain(const Kill& kill, Expected expected)
{
    GameRun run(Start(kill.left));
    GamePlayer player(run, "again after " + kill.Moment());
    run.SkipToMenus();
    auto& game = run.Game();
    const auto welcome = [&] {
        return game.welcomeWindow != nullptr && Shown(As<Pastrino::GUIWelcomeWindow>(game.welcomeWindow));
    };
    const auto menu = [&] { return game.mainMenuWindow != nullptr && Shown(Menu(run)); };
    player.WaitFor(
        "the main menu or the welcome",
        [&] {
            return (expected != Expected::Welcome && menu()) || (expected != Expected::MainMenu && welcome());
        },
        Seconds(5));
    const std::string log = run.Log();
    EXPECT_EQ(log.find("Error: "), std::string::npos) << player.Moment() << "\n" << log;
    EXPECT_EQ(log.find("Warning: "), std::string::npos) << player.Moment() << "\n" << log;
    if (welcome())
    {
        player.Type("Tess");
        player.Key("ENTER");
        player.WaitFor("the main menu", [&] { return Shown(Menu(run)); }, Seconds(4));
        return;
    }
    ASSERT_NE(run.Profile(), nullptr) << player.Moment();
    EXPECT_EQ(run.Profile()->GetName(), L"Tess") << player.Moment();
    player.Click(Menu(run), "/window/start");
    auto& meeting = As<GUITools::GUIWindowBase>(game.GetOwnWindow(Game::kMeetingWindow));
    player.WaitFor("the hub or the meeting", [&] { return Hub(run).IsVisible() || meeting.IsVisible(); },
                   Seconds(10));
}

/// The file's bytes among `files`, or null.
const std::vector<std::uint8_t>* Find(const SavedFiles& files, const std::string& name)
{
    const auto found = std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.first == name; });
    return found == files.end() ? nullptr : &found->second;
}

/// What a new start must show after `kill`: the main menu once the list names the new player, the welcome
/// while nothing of her is saved.
Expected AfterKill(const Kill& kill, const Phase& welcome)
{
    if (kill.phase != &welcome)
        return Expected::MainMenu;
    const auto* list = Find(kill.left, GameFramework::ProfileManagerBase::kListFileName);
    const auto* nobody = Find(welcome.saved, GameFramework::ProfileManagerBase::kListFileName);
    if (list != nullptr && nobody != nullptr && *list != *nobody)
        return Expected::MainMenu;
    const bool profile =
        std::any_of(kill.left.begin(), kill.left.end(), [](const auto& file) { return file.first.ends_with(".prf"); });
    return profile ? Expected::Either : Expected::Welcome;
}

TEST(KilledRun, WhatAKillAtAnyMomentLeavesLoadsAndANewStartPlaysOn)
{
    const auto started = std::chrono::steady_clock::now();
    const std::vector<Phase> phases{TheWelcome(), ADay(), ThePurchase()};
    std::vector<Kill> kills;
    for (const Phase& phase : phases)
    {
        EXPECT_FALSE(phase.saving.empty()) << phase.name << " saves nothing";
        for (const Kill& kill : KillsOf(phase))
            kills.push_back(kill);
    }
    // The name is accepted in the welcome's first frame that saves.
    const std::uint64_t naming = phases[0].saving.empty() ? 0 : phases[0].saving.front();
    const auto recorded = std::chrono::steady_clock::now();
    CarryAll(kills);
    const auto killed = std::chrono::steady_clock::now();
    // Starts from the same files go the same way: each different set is started once.
    std::map<SavedFiles, const Kill*> tried;
    for (const Kill& kill : kills)
    {
        SCOPED_TRACE(kill.Moment());
        EXPECT_TRUE(kill.killed) << "the program had ended before its kill:\n" << kill.output;
        const Expected expected = AfterKill(kill, phases[0]);
        if (kill.phase == &phases[0] && kill.frame >= naming)
        {
            EXPECT_EQ(expected, Expected::MainMenu) << "the name was accepted before the kill";
        }
        if (tried.contains(kill.left))
            continue;
        tried[kill.left] = &kill;
        StartAgain(kill, expected);
    }
    std::printf("kills: %zu runs, %zu different starts after them; recording %.1f s, killing %.1f s, starting "
                "again %.1f s\n",
                kills.size(), tried.size(), std::chrono::duration<double>(recorded - started).count(),
                std::chrono::duration<double>(killed - recorded).count(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count());
}

} // namespace
