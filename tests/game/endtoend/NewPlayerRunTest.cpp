// A new player's game from the first start, in process on the built data at 1024 x 768 and ten frames a
// second, played only through input by the scripted player: the logos, the comic clicked through, loading, the
// name typed into the welcome, the main menu, the meeting scene when the story brings it, the hub, and a day
// played to its end with its letters and results. After each phase the log holds no error or warning; the
// saved files equal the project's writers' bytes where their values are known, and the sounds came at their
// moments. The player's script, replayed through pastrino, leaves the same saved files and shows the same
// pictures at the moments the run kept.
#include "formats/ProfileListWriter.h"
#include "formats/ProfileWriter.h"
#include "framework/GameAudio.h"
#include "framework/ProfileManagerBase.h"
#include "game/screens/GUIDayCompleteWindow.h"
#include "game/screens/GUIIntroductionWindow.h"
#include "game/screens/GUIMainMenuWindow.h"
#include "game/screens/GUISceneWindows.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "game/screens/GUIWelcomeWindow.h"
#include "game/simulation/Profile.h"
#include "support/GamePlayer.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Pastrino::Game;
using TestSupport::GamePlayer;
using TestSupport::GameRun;

/// Frames a second: the clock's largest step, as every frame is drawn and fewer frames keep the run short.
constexpr int kFramesPerSecond = 10;

/// A frame limit of that many seconds of game time.
constexpr int Seconds(int seconds)
{
    return seconds * kFramesPerSecond;
}

/// Exact frames (the performance counter, not the millisecond clock) on a 1024 x 768 desktop.
TestSupport::GameRunSettings NewPlayer(TestSupport::SavedFiles saved)
{
    TestSupport::GameRunSettings settings;
    settings.savedFiles = std::move(saved);
    settings.session.frameStepNanoseconds = 1'000'000'000 / kFramesPerSecond;
    settings.session.desktop.mode = {1024, 768, 32, 60};
    return settings;
}

using Files = std::map<std::string, std::vector<std::uint8_t>>;

/// Every file below the folder with its bytes, by relative path.
Files SavedGames(const fs::path& folder)
{
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
        {
            std::ifstream file(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), folder).generic_string()] = {std::istreambuf_iterator<char>(file),
                                                                        std::istreambuf_iterator<char>()};
        }
    return files;
}

std::wstring Said(const GUITools::GUITextControl& text)
{
    std::wstring said;
    for (const auto& line : text.GetLines())
        said += line.text;
    return said;
}

/// The HTML log's lines that report an error or a warning, tags left out.
std::vector<std::string> Complaints(const std::string& html)
{
    std::vector<std::string> found;
    std::string line;
    bool inTag = false;
    const auto end = [&] {
        if (line.starts_with("Error: ") || line.starts_with("Warning: "))
            found.push_back(line);
        line.clear();
    };
    for (std::size_t i = 0; i < html.size(); ++i)
    {
        if (html.compare(i, 4, "<BR>") == 0)
        {
            end();
            i += 3;
        }
        else if (html[i] == '<' || html[i] == '>')
            inTag = html[i] == '<';
        else if (!inTag)
            line += html[i];
    }
    end();
    return found;
}

class NewPlayerRun : public testing::Test
{
protected:
    explicit NewPlayerRun(TestSupport::SavedFiles saved = {}) : run(NewPlayer(std::move(saved))), player(run, "A") {}

    TestSupport::RunGame& Game() { return run.Game(); }
    template <class Screen> Screen& As(GameFramework::GUIFrameworkWindow* window)
    {
        auto* screen = dynamic_cast<Screen*>(window);
        if (screen == nullptr)
            throw std::logic_error("not the game's screen");
        return *screen;
    }
    Pastrino::GUIIntroductionWindow& Comic()
    {
        return As<Pastrino::GUIIntroductionWindow>(Game().GetIntroductionWindow());
    }

    /// The log holds no error or warning so far.
    void ExpectQuietLog()
    {
        EXPECT_EQ(Complaints(run.Log()), std::vector<std::string>()) << player.Moment();
    }
    /// The saved files hold Tess's profile as the writer makes it from `tess` (the volumes added), and the
    /// list naming her.
    void ExpectSaved(Formats::ProfileRecord tess)
    {
        tess.musicVolume = Game::kDefaultMusicVolume;
        tess.soundVolume = Game::kDefaultSoundVolume;
        Formats::ProfileListRecord list;
        list.current.text = u"Tess";
        EXPECT_EQ(run.ReadSaved(GameFramework::ProfileManagerBase::kListFileName), Formats::WriteProfileList(list))
            << player.Moment() << ": profiles.pmf";
        ASSERT_NE(run.Profile(), nullptr) << player.Moment();
        EXPECT_EQ(run.ReadSaved("profiles/" + run.Profile()->GetFileName()), Formats::WriteProfile(tess))
            << player.Moment() << ": " << run.Profile()->GetFileName();
    }
    /// The picture on screen now, kept to be compared with the replay's of the same frame.
    void Shot(const std::string& name)
    {
        shots.push_back({name, run.Next() - 1, run.Screenshot(1)});
    }

    /// `what` heard exactly `count` times from `from` on.
    void ExpectHeard(const std::string& what, std::size_t count, std::uint64_t from)
    {
        EXPECT_EQ(player.FramesOf(what, from).size(), count) << player.Moment() << ": " << what;
    }

    /// Logos, the comic clicked through, loading: the welcome on screen.
    void PlayToWelcome()
    {
        player.Phase("logos");
        player.WaitFor("the comic", [&] { return Game().GetIntroductionWindow() && Comic().GetStep() >= 2; }, Seconds(4));
        ExpectHeard("effect 0", 1, 0);
        EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"1:1"}) << player.Moment();

        player.Phase("comic");
        const std::uint64_t comicStart = run.Next();
        static const std::set<int> kClickSteps{7, 12, 14, 15, 16, 18, 19, 20, 25};
        player.WaitFor(
            "loading after the comic",
            [&] {
                if (Game().loadingWindow->openedFrom == 27)
                    return true;
                // Each wait is clicked away once its half second has passed.
                if (kClickSteps.contains(Comic().GetStep()) && !Comic().IsClicked() && Comic().GetClock() >= 0.5f)
                {
                    player.ClickAt(400.0f, 300.0f);
                    player.Frames(3);
                }
                return false;
            },
            Seconds(120));
        ExpectHeard("effect " + std::to_string(Pastrino::GUIIntroductionWindow::kBalloonSound), 8, comicStart);
        ExpectHeard("music 0:0", 1, comicStart);

        UntilWelcome("loading");
    }

    /// Loading (and the logos before it on a later run): the welcome on screen.
    void UntilWelcome(const std::string& phase)
    {
        player.Phase(phase);
        player.WaitFor(
            "the welcome",
            [&] { return Game().welcomeWindow != nullptr && As<Pastrino::GUIWelcomeWindow>(Game().welcomeWindow).IsVisible(); },
            Seconds(60));
        ExpectQuietLog();
    }

    /// The name typed, the main menu: Tess's first profile saved.
    void NameTess()
    {
        player.Phase("welcome");
        auto& welcome = As<Pastrino::GUIWelcomeWindow>(Game().welcomeWindow);
        const std::uint64_t shown = run.Next();
        player.WaitFor("the welcome's frame in", [&] { return welcome.GetFrameControl()->GetFadeValue() >= 1.0f; },
                       Seconds(2));
        player.Type("Tess");
        player.Key("ENTER");
        auto& menu = As<Pastrino::GUIMainMenuWindow>(Game().mainMenuWindow);
        player.WaitFor("the main menu", [&] { return menu.IsVisible() && menu.GetFrameControl()->GetFadeValue() >= 1.0f; },
                       Seconds(4));
        EXPECT_EQ(Said(*menu.GetTitleControl()), L"Hello, Tess!") << player.Moment();
        Shot("main menu");
        ExpectHeard("effect " + std::to_string(Pastrino::GUIMenuWindow::kAppearSound), 2, shown - 1);
        ExpectSaved(TestSupport::CafeProfile(u"Tess"));
        ExpectQuietLog();
    }

    /// "start", the meeting clicked through when the story brings it: the hub.
    void MeetTheGirl()
    {
        player.Phase("start");
        auto& menu = As<Pastrino::GUIMainMenuWindow>(Game().mainMenuWindow);
        player.Click(menu, "/window/start");
        auto& meeting = As<Pastrino::GUISceneWindow>(Game().GetOwnWindow(Game::kMeetingWindow));
        auto& hub = As<Pastrino::GUIStartGameLogicWindow>(Game().startGameLogicWindow);
        player.WaitFor("the meeting or the hub", [&] { return meeting.IsVisible() || hub.IsVisible(); }, Seconds(5));
        if (meeting.IsVisible())
        {
            player.Phase("meeting");
            for (std::size_t line = 0; line < 4; ++line)
                player.ClickAway(meeting.GetBalloon(line % 2 == 0 ? Pastrino::GUISceneWindow::kSpeakerSmall
                                                                  : Pastrino::GUISceneWindow::kGirlFirst));
            player.WaitFor("the hub after the meeting", [&] { return hub.IsVisible() && hub.openedFrom == 30; },
                           Seconds(5));
        }
        player.Phase("hub");
        player.WaitFor("the hub's frame in", [&] { return hub.GetFrameControl()->GetFadeValue() >= 1.0f; }, Seconds(3));
        Shot("hub");
        ExpectQuietLog();
    }

    /// "play" at the hub, the day played to its end, its letters, the results counted and closed: the hub again.
    void PlayDay(int day)
    {
        auto& hub = As<Pastrino::GUIStartGameLogicWindow>(Game().startGameLogicWindow);
        player.Phase("day " + std::to_string(day));
        const std::uint32_t moneyBefore = run.Profile()->GetMoney();
        const std::uint32_t tipsBefore = run.Profile()->GetTips();
        const std::string track = std::to_string(5 + Game().GetDayMusic());
        const std::uint64_t start = run.Next();
        player.Click(hub, "/window/play");
        player.PlayDay(Seconds(400));
        const TestSupport::CafePlayer& served = *player.DayPlayer();
        EXPECT_GT(served.ServedByLeftClick(), 0u) << player.Moment();
        EXPECT_GT(served.ServedByRightClick(), 0u) << player.Moment();
        // Each day's track, and the bell and the closing time's sound at its end.
        ExpectHeard("music " + track + ":" + track, 1, start);
        ExpectHeard("effect 15", 1, start);
        ExpectHeard("effect 29", 1, start);
        player.Phase("letters " + std::to_string(day));
        auto& results = As<Pastrino::GUIDayCompleteWindow>(Game().GetOwnWindow(Game::kDayCompleteWindow));
        player.WaitFor("the results", [&] { return results.IsVisible(); }, Seconds(20));
        Shot("results " + std::to_string(day));
        player.Phase("results " + std::to_string(day));
        const std::uint64_t counting = run.Next();
        player.WaitFor("the money counted", [&] { return results.GetElapsed() > 4.5f; }, Seconds(10));
        // What the count ends on is what the day earned, as saved.
        const auto shown = [&results](const std::string& path) {
            return Said(*results.GetTextControl("window_day_complete/window/" + path));
        };
        EXPECT_EQ(shown("total_sales"), L"Today: " + std::to_wstring(run.Profile()->GetMoney() - moneyBefore))
            << player.Moment();
        EXPECT_EQ(shown("tips"), L"Tips: " + std::to_wstring(run.Profile()->GetTips() - tipsBefore)) << player.Moment();
        EXPECT_FALSE(player.FramesOf("effect " + std::to_string(Pastrino::GUIDayCompleteWindow::kCashSound), counting)
                         .empty())
            << player.Moment();
        player.Click(results, "/window/button_0");
        player.WaitFor("the hub after the results", [&] { return hub.IsVisible() && hub.openedFrom == 29; },
                       Seconds(10));
        Shot("hub after day " + std::to_string(day));
        const Pastrino::Profile& tess = *run.Profile();
        EXPECT_EQ(tess.GetDays(), static_cast<std::uint32_t>(day)) << player.Moment();
        EXPECT_GT(tess.GetDayServed(), 0u) << player.Moment();
        EXPECT_EQ(tess.GetMoney(), moneyBefore + tess.GetDaySales() + tess.GetDayTips()) << player.Moment();
        ExpectQuietLog();
    }

    /// The player's script through pastrino from `saved`, headless on the run's desktop and clock, for the
    /// frames the run took and a few more: the saved-games folder it leaves, by relative path. Its pictures of
    /// the frames the run kept equal the run's.
    Files Replay(const TestSupport::SavedFiles& saved)
    {
        const TestSupport::TempFolder appData;
        const fs::path saves = appData.Path() / fs::relative(run.SavesFolder(), run.UserFolder().parent_path().parent_path());
        for (const auto& [relative, bytes] : saved)
        {
            fs::create_directories((saves / relative).parent_path());
            std::ofstream(saves / relative, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        const fs::path script = appData.Path() / "input.txt";
        player.WriteScript(script);
        std::string screenshots;
        for (std::size_t i = 0; i < shots.size(); ++i)
            screenshots += " --screenshot " + std::to_string(shots[i].frame) + ":'" +
                           (appData.Path() / (std::to_string(i) + ".png")).string() + "'";
        const auto [status, output] = TestSupport::RunCommand(
            "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + appData.Path().string() + "' '" NEROVANE_GAME_PROGRAM
            "' --headless --desktop 1024x768x32 --frame-step " + std::to_string(1000 / kFramesPerSecond) +
            " --fail timeGetDevCaps --input '" + script.string() + "' --frames " + std::to_string(run.Next() + 5) +
            screenshots + " 2>&1");
        EXPECT_EQ(status, 0) << output;
        for (std::size_t i = 0; i < shots.size(); ++i)
        {
            TestSupport::RgbImage replayed;
            EXPECT_TRUE(TestSupport::ReadPng(appData.Path() / (std::to_string(i) + ".png"), replayed) &&
                        replayed.pixels == shots[i].picture.pixels)
                << "run A replayed, " << shots[i].name << ", frame " << shots[i].frame << ": the picture differs";
        }
        return SavedGames(saves);
    }

    struct KeptShot
    {
        std::string name;
        std::uint64_t frame = 0;
        TestSupport::RgbImage picture;
    };

    GameRun run;
    GamePlayer player;
    std::vector<KeptShot> shots;
};

TEST_F(NewPlayerRun, TheFirstStartPlaysTheLogosTheComicAndLoadingToTheWelcome)
{
    PlayToWelcome();
}

/// The run past the comic: a profile list naming nobody, as the welcome leaves it unanswered.
class NamedPlayerRun : public NewPlayerRun
{
protected:
    NamedPlayerRun() : NewPlayerRun(Saved()) {}

    static TestSupport::SavedFiles Saved()
    {
        const Formats::ProfileListRecord nobody;
        return {{GameFramework::ProfileManagerBase::kListFileName, Formats::WriteProfileList(nobody)}};
    }
};

TEST_F(NamedPlayerRun, TessNamesHerselfReachesTheHubAndPlaysHerFirstDayAndTheScriptReplaysToTheSameFiles)
{
    UntilWelcome("logos and loading");
    NameTess();
    MeetTheGirl();
    PlayDay(1);
    EXPECT_EQ(Replay(Saved()), SavedGames(run.SavesFolder()));
}

} // namespace
