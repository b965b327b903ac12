// A player's whole game in process on the built data at 1024 x 768 and ten frames a second, played only through
// input by the scripted player. Run A, a new player: the logos, the comic clicked through, loading, the name
// typed into the welcome, the main menu, the meeting, the hub, three days (the first played to its end, the
// others ended by "F10" in cheat mode, one with a food thrown away and a customer left unserved), the hub's
// counting, money by "F1" until the shop opens, the mechanic, the shop (the first machine bought, a page above
// the level, the last page) and the way out.
// Run B, from prepared files near the story's end: the last machine, the last part of the house, a short day,
// the trip, the credits, the high scores, the reset question and the way out. Run C, from prepared files between
// days: the hub, a day of three customers ended by "F10", the hub's counting pictured with its sounds' onsets,
// and the cheat keys saved at once. After each phase the log holds
// no error or warning, the saved files equal the project's writers' bytes, the sounds came at their moments and
// the pictures of the runs' moments (every 4th pixel) equal their references. Each run's script, replayed through
// pastrino, leaves the same saved files, shows the same pictures at the moments the run kept and mixes the same
// sound.
#include "formats/ProfileListWriter.h"
#include "formats/ProfileWriter.h"
#include "framework/GameAudio.h"
#include "framework/ProfileManagerBase.h"
#include "framework/HighScoresTable.h"
#include "game/screens/CafeCatalogue.h"
#include "game/screens/GUIDayCompleteWindow.h"
#include "game/screens/GUIFinalWindow.h"
#include "game/screens/GUIHouseWindow.h"
#include "game/screens/GUIIntroductionWindow.h"
#include "game/screens/GUIMainMenuWindow.h"
#include "game/screens/GUISceneWindows.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/screens/GUIUpgradeWindow.h"
#include "game/screens/GUIWelcomeWindow.h"
#include "game/simulation/Clock.h"
#include "game/simulation/CustomerManager.h"
#include "game/simulation/GameData.h"
#include "game/simulation/GameLogic.h"
#include "game/simulation/GameRecords.h"
#include "game/simulation/Profile.h"
#include "gui/Console.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backends/headless/CaptureSink.h"
#include "gui/GUIButton.h"
#include "render/ParticleSystem.h"
#include "support/GamePlayer.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "tools/GUITextControl.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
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

/// The file's bytes, empty when it is missing.
std::vector<std::uint8_t> Bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// Every file below the folder with its bytes, by relative path; none when it was never made.
Files SavedGames(const fs::path& folder)
{
    Files files;
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = Bytes(entry.path());
    return files;
}

/// Where two files part: the first byte that differs, or the shorter one's size.
std::size_t FirstDifference(const std::vector<std::uint8_t>& one, const std::vector<std::uint8_t>& other)
{
    return static_cast<std::size_t>(std::mismatch(one.begin(), one.end(), other.begin(), other.end()).first - one.begin());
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

/// How a day is played: to its end, or, with `served` above 0, ended by "F10" once that many were served.
struct DayPlan
{
    std::uint32_t served = 0;
    /// A food made and thrown into the dustbin.
    std::string thrown;
    /// A customer left to leave unserved.
    bool ignored = false;
    /// The dialogue the hub may tell after the day, by the start of its topic, and the story flags it sets.
    std::string told = "qualification_changed_";
    std::uint32_t storyFlags = 0;
    /// The hub's counting after the day pictured against references, and its sounds' onsets checked.
    bool pictured = false;
    /// Pictures of the day at its start, at its busiest moment, at closing time and of its letters, and of the
    /// hub counting after it.
    bool dayPictured = false;
    /// A picture of the hub's dialogue after the day.
    bool toldPictured = false;
};

class NewPlayerRun : public testing::Test
{
protected:
    explicit NewPlayerRun(TestSupport::SavedFiles saved = {}, const std::string& name = "A")
        : sound(FreshCapture()), run(NewPlayer(std::move(saved))), player(run, name), runName(name)
    {
    }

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
    /// The picture on screen now: every 4th pixel against its reference, the whole kept to be compared with
    /// the replay's of the same frame.
    void Shot(const std::string& name)
    {
        Keep(name, run.Next() - 1, run.Screenshot(1));
    }
    void Keep(const std::string& name, std::uint64_t frame, TestSupport::RgbImage picture)
    {
        ExpectPicture(name, TestSupport::EveryFourthPixel(picture), frame);
        Kept(name, frame, std::move(picture));
    }
    /// `Shot` on a pictured day, else the picture only kept for the replay.
    void KeepOrShot(bool pictured, const std::string& name)
    {
        if (pictured)
            return Shot(name);
        Kept(name, run.Next() - 1, run.Screenshot(1));
    }
    /// The picture of `frame`, kept only to be compared with the replay's.
    void Kept(const std::string& name, std::uint64_t frame, TestSupport::RgbImage picture)
    {
        shots.push_back({name, frame, std::move(picture)});
    }
    /// The picture of `frame` equals the run's reference of that name ("run_a_main_menu").
    void ExpectPicture(const std::string& name, const TestSupport::RgbImage& small, std::uint64_t frame)
    {
        std::string file = "run_" + runName + "_" + name;
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) {
            return std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '_';
        });
        EXPECT_TRUE(TestSupport::MatchesReference("game/endtoend", file, small))
            << "run " << runName << ", phase " << player.CurrentPhase() << ", frame " << frame << ": picture " << name;
    }
    /// The picture on screen now, kept for the replay and compared with its reference.
    void Pictured(const std::string& name)
    {
        Kept(name, run.Next() - 1, run.Screenshot(1));
        EXPECT_TRUE(TestSupport::MatchesReference("game/endtoend", name,
                                                  TestSupport::EveryFourthPixel(shots.back().picture), 2))
            << player.Moment();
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
        // Pictured before their first click (the letter's hint may take more than one).
        std::map<int, std::string> pictures{{7, "comic letter"}, {12, "comic first balloon"}};
        player.ClickThroughComic(Seconds(120), [&](int step) {
            if (const auto picture = pictures.find(step); picture != pictures.end())
            {
                Shot(picture->second);
                pictures.erase(picture);
            }
        });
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
        Shot("welcome with the name");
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
            TalkThrough(meeting, 2, [&](std::size_t line) { Pictured("meeting_line_" + std::to_string(line + 1)); });
            player.WaitFor("the hub after the meeting", [&] { return hub.IsVisible() && hub.openedFrom == 30; },
                           Seconds(5));
        }
        player.Phase("hub");
        player.WaitFor("the hub's frame in", [&] { return hub.GetFrameControl()->GetFadeValue() >= 1.0f; }, Seconds(3));
        Shot("hub first visit");
        ExpectQuietLog();
    }

    const Pastrino::GameLogic& Day()
    {
        const auto* day = dynamic_cast<const Pastrino::GameLogic*>(Game().GetLevelLogic());
        if (day == nullptr)
            throw std::logic_error("no day in play");
        return *day;
    }

    static bool WhollyShown(const Pastrino::GUITextBalloonWindow* balloon)
    {
        return balloon != nullptr && balloon->IsActive() && balloon->IsAppearing() &&
               balloon->GetBalloonWindow()->GetAlpha() >= 1.0f;
    }

    /// The scene's four lines, the speaker's and the girl's in turn, each clicked away; each of the first
    /// `pictured` lines is first waited for until fully shown and handed to `picture`.
    void TalkThrough(const Pastrino::GUISceneWindow& scene, std::size_t pictured,
                     const std::function<void(std::size_t)>& picture)
    {
        for (std::size_t line = 0; line < 4; ++line)
        {
            const Pastrino::GUITextBalloonWindow& balloon = scene.GetBalloon(
                line % 2 == 0 ? Pastrino::GUISceneWindow::kSpeakerSmall : Pastrino::GUISceneWindow::kGirlFirst);
            if (line < pictured)
            {
                player.WaitFor("line " + std::to_string(line + 1) + " fully shown",
                               [&] { return balloon.IsActive() && balloon.GetBalloonWindow()->GetAlpha() >= 1.0f; },
                               Seconds(5));
                picture(line);
            }
            player.ClickAway(balloon);
        }
    }

    Pastrino::GUIStartGameLogicWindow& Hub() { return As<Pastrino::GUIStartGameLogicWindow>(Game().startGameLogicWindow); }

    /// "play" at the hub, the day played as planned, its letters, the results counted and closed: the hub again,
    /// its counters run and any dialogue the day brought told.
    void PlayDay(int day, const DayPlan& plan = {})
    {
        auto& hub = Hub();
        player.Phase("day " + std::to_string(day));
        const std::uint32_t moneyBefore = run.Profile()->GetMoney();
        const std::uint32_t tipsBefore = run.Profile()->GetTips();
        const std::string track = std::to_string(5 + Game().GetDayMusic());
        EXPECT_NE(track, lastTrack) << player.Moment() << ": the days' music alternates";
        lastTrack = track;
        const std::uint64_t start = run.Next();
        player.Click(hub, "/window/play");
        player.BeginDay(Seconds(400), [&plan](TestSupport::CafePlayer& cafe) {
            if (!plan.thrown.empty())
                cafe.ThrowAway(plan.thrown);
            if (plan.ignored)
                cafe.IgnoreNextCustomer();
        });
        if (plan.dayPictured)
        {
            player.Frames(Seconds(1));
            Shot("day start");
        }
        if (plan.served > 0)
            EndDayWhenServed(plan);
        if (plan.dayPictured)
        {
            player.WaitFor("closing time", [&] { return Day().GetClock().IsDayOver(); }, Seconds(5));
            Shot("day closing time");
        }
        player.EndOfDay(Seconds(400));
        if (plan.dayPictured)
        {
            player.WaitFor("the letters", [&] { return As<GUITools::GUIWindowBase>(Game().levelCompleteWindow).IsVisible(); }, Seconds(10));
            // Every letter landed.
            player.Frames(Seconds(3) + Seconds(1) / 2);
            Shot("day letters");
        }
        const TestSupport::CafePlayer& served = *player.DayPlayer();
        EXPECT_GT(served.ServedByLeftClick(), 0u) << player.Moment();
        EXPECT_GT(served.ServedByRightClick(), 0u) << player.Moment();
        EXPECT_EQ(served.Thrown(), plan.thrown.empty() ? 0u : 1u) << player.Moment();
        EXPECT_EQ(served.Ignored(), plan.ignored ? 1u : 0u) << player.Moment();
        // Each day's track, and the bell and the closing time's sound at its end.
        ExpectHeard("music " + track + ":" + track, 1, start);
        ExpectHeard("effect 15", 1, start);
        ExpectHeard("effect 29", 1, start);
        player.Phase("letters " + std::to_string(day));
        auto& results = As<Pastrino::GUIDayCompleteWindow>(Game().GetOwnWindow(Game::kDayCompleteWindow));
        // Shown from the finished day, the hub asks for the results at its first update, in the frame it is
        // shown, and is never seen: its code is 0 again.
        bool hubSeen = false;
        bool resultsAsked = false;
        player.WaitFor(
            "the results",
            [&] {
                hubSeen = hubSeen || hub.IsVisible();
                resultsAsked = resultsAsked || (hub.openedFrom == 0 && hub.result == 28);
                return results.IsVisible();
            },
            Seconds(20));
        EXPECT_FALSE(hubSeen) << player.Moment();
        EXPECT_TRUE(resultsAsked) << player.Moment();
        KeepOrShot(plan.dayPictured, "results " + std::to_string(day));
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
        KeepOrShot(plan.dayPictured, "hub after day " + std::to_string(day));
        const Pastrino::Profile& tess = *run.Profile();
        EXPECT_EQ(tess.GetDays(), static_cast<std::uint32_t>(day)) << player.Moment();
        EXPECT_GT(tess.GetDayServed(), 0u) << player.Moment();
        if (plan.ignored)
        {
            EXPECT_GT(tess.GetDayCustomers(), tess.GetDayServed()) << player.Moment();
        }
        EXPECT_EQ(tess.GetMoney(), moneyBefore + tess.GetDaySales() + tess.GetDayTips()) << player.Moment();
        progress.days = static_cast<std::uint32_t>(day);
        progress.inProgress = true;
        progress.money += tess.GetDaySales() + tess.GetDayTips();
        progress.tips += tess.GetDayTips();
        progress.flags |= plan.storyFlags;
        // While the house is still to build, every day ends in the mood's daily fall.
        const auto& tables = static_cast<Pastrino::GameData&>(*Game().contentTables);
        if ((progress.flags & Pastrino::GameLogic::kHouseFlag) != 0 && progress.parts.size() < tables.GetUpgrades().size())
            progress.mood = std::max(0.0f, progress.mood + tables.GetMoodDayChange());
        CountAtTheHub(day, plan);
        ExpectProgress();
        ExpectQuietLog();
    }

    /// Serves until `plan.served` customers were served, the food thrown away and the unserved customer gone,
    /// then "F10": the day's last second. No one comes after it; those inside are served before the café closes.
    void EndDayWhenServed(const DayPlan& plan)
    {
        // The café at its fullest: two seconds after the most customers came, when the last of them has walked in.
        std::size_t most = 0;
        std::uint64_t pictureAt = 0;
        std::uint64_t busiest = 0;
        TestSupport::RgbImage busiestPicture;
        player.WaitFor(
            std::to_string(plan.served) + " served and the unserved one gone",
            [&] {
                if (const std::size_t inside = Day().GetCustomerManager().GetCustomers().size(); plan.dayPictured && inside > most)
                {
                    most = inside;
                    pictureAt = run.Next() + Seconds(2);
                }
                if (plan.dayPictured && run.Next() == pictureAt)
                {
                    busiest = run.Next() - 1;
                    busiestPicture = run.Screenshot(1);
                }
                const TestSupport::CafePlayer& cafe = *player.DayPlayer();
                return cafe.ServedByLeftClick() + cafe.ServedByRightClick() >= plan.served &&
                       cafe.Thrown() == (plan.thrown.empty() ? 0u : 1u) &&
                       cafe.Ignored() == (plan.ignored ? 1u : 0u) && !cafe.IgnoredOneInside();
            },
            Seconds(400));
        if (plan.dayPictured)
        {
            ASSERT_FALSE(busiestPicture.pixels.empty()) << player.Moment() << ": the busiest moment was not pictured";
            Keep("day busiest", busiest, std::move(busiestPicture));
        }
        player.Key("F10");
    }

    /// The hub after a day: the money counted to its end with its sound, then the qualification and the mood;
    /// the dialogue the day brings (a level the tips reached), clicked through.
    void CountAtTheHub(int day, const DayPlan& plan)
    {
        auto& hub = Hub();
        player.Phase("hub counting " + std::to_string(day));
        const std::uint64_t shown = run.Next();
        if (plan.pictured)
            PictureTheCount(shown);
        else if (plan.dayPictured)
        {
            player.Frames(Seconds(1) + Seconds(1) / 2);
            Shot("hub counting");
        }
        player.WaitFor(
            "the hub's counters at their end",
            [&] {
                return !hub.GetMoneyAnimation().running && !hub.GetQualificationAnimation().running &&
                       !hub.GetMoodAnimation().running;
            },
            Seconds(20));
        EXPECT_FALSE(
            player.FramesOf("effect " + std::to_string(Pastrino::GUIStartGameLogicWindow::kMoneySound), shown - 1).empty())
            << player.Moment();
        if (plan.pictured)
            Pictured("hub_count_end");
        if (hub.IsDialogueRunning())
        {
            EXPECT_TRUE(hub.GetTopic().starts_with(plan.told)) << player.Moment() << ": " << hub.GetTopic();
            ClickThrough(hub, plan.toldPictured ? plan.told : std::string());
        }
    }

    /// The counters from `shown`, the frame after the hub's first frame on screen, pictured at 0.5 s, 1.8 s (the
    /// frame nearest 1.75 s) and 3 s, with their sounds' onsets. The new level starts a dialogue and lets the
    /// qualification go first: it sounds past its own 0.5 s with the new star's burst; the money's clock starts in
    /// the next frame and sounds past its 1 s; the mood's starts in the frame the money ends, falling past 0.75 s.
    void PictureTheCount(std::uint64_t shown)
    {
        auto& hub = Hub();
        // Frames since the hub came on screen, 0 its first.
        const auto since = [&] { return static_cast<std::int64_t>(run.Next() - shown); };
        std::int64_t qualificationEnd = 0, moneyEnd = 0;
        player.WaitFor(
            "the mood counted",
            [&] {
                if (qualificationEnd == 0 && !hub.GetQualificationAnimation().running)
                    qualificationEnd = since();
                if (moneyEnd == 0 && !hub.GetMoneyAnimation().running)
                    moneyEnd = since();
                for (const auto& [tenths, name] :
                     {std::pair{5, "hub_count_0_5s"}, {18, "hub_count_1_8s"}, {30, "hub_count_3s"}})
                    if (since() == tenths)
                        Pictured(name);
                return !hub.GetMoodAnimation().running;
            },
            Seconds(10));
        const auto onset = [&](std::int32_t effect) {
            const std::vector<std::uint64_t> frames = player.FramesOf("effect " + std::to_string(effect), shown);
            return frames.empty() ? std::int64_t{-1} : static_cast<std::int64_t>(frames.front() + 1 - shown);
        };
        using Window = Pastrino::GUIStartGameLogicWindow;
        EXPECT_EQ(onset(Window::kQualificationSound), 6) << player.Moment();
        EXPECT_GT(onset(Window::kNewQualificationSound), onset(Window::kQualificationSound)) << player.Moment();
        EXPECT_LE(onset(Window::kNewQualificationSound), qualificationEnd) << player.Moment();
        // Ten frames of 0.1 s come to a hair over 1 s, within the counters' margin: the 11th passes it.
        EXPECT_EQ(onset(Window::kMoneySound), qualificationEnd + 11) << player.Moment();
        EXPECT_EQ(onset(Window::kMoodBadSound), moneyEnd + 7) << player.Moment();
        EXPECT_EQ(onset(Window::kMoodGoodSound), -1) << player.Moment();
    }

    /// Each pair of lines of the hub's dialogue clicked away once more than half shown, to its end; the first
    /// line wholly shown pictured when `picture` names it.
    void ClickThrough(const Pastrino::GUIStartGameLogicWindow& hub, const std::string& picture = {})
    {
        if (!picture.empty())
        {
            player.WaitFor("the dialogue's first line", [&] {
                return WhollyShown(hub.GetOwnerBalloon()) || WhollyShown(hub.GetGirlBalloon()); }, Seconds(10));
            Shot(picture);
        }
        const auto shown = [](const Pastrino::GUITextBalloonWindow* balloon) {
            return balloon != nullptr && balloon->IsActive() && balloon->IsAppearing() &&
                   balloon->GetBalloonWindow()->GetAlpha() > 0.5f;
        };
        player.WaitFor(
            "the end of the dialogue " + hub.GetTopic(),
            [&] {
                if (!hub.IsDialogueRunning())
                    return true;
                if (shown(hub.GetOwnerBalloon()) || shown(hub.GetGirlBalloon()))
                {
                    player.ClickAt(16.0f, 584.0f);
                    player.Frames(3);
                }
                return false;
            },
            Seconds(60));
    }

    /// The hidden phrase typed at the hub key by key opens the console; its key closes it again.
    void TurnOnCheatMode()
    {
        player.Phase("cheat mode");
        player.TurnOnCheatMode(Seconds(5));
    }

    /// What Tess's saved files should hold by now.
    struct Progress
    {
        std::uint32_t flags = 0;
        std::uint32_t days = 0;
        std::uint32_t money = 0;
        std::uint32_t tips = 0;
        std::vector<std::string> machines;
        std::vector<std::string> parts;
        std::uint32_t lastBuildDay = 0;
        float mood = 0.5f;
        bool inProgress = false;
    };

    /// The café's part of a profile that holds `progress`.
    static std::vector<std::uint8_t> CafePart(const Progress& progress)
    {
        Formats::ProfileGameRecord cafe;
        cafe.flags = progress.flags;
        cafe.days = progress.days;
        cafe.money = progress.money;
        cafe.tips = progress.tips;
        cafe.mood = progress.mood;
        cafe.lastBuildDay = progress.lastBuildDay;
        for (const std::string& machine : progress.machines)
            cafe.upgrades.push_back({machine});
        for (const std::string& part : progress.parts)
            cafe.houseParts.push_back({part});
        return Formats::WriteProfileGamePart(cafe);
    }

    /// Saved files the project's writers make for a player who has played `prepared.days` days, one result
    /// each, and seen every hint of the tutorial.
    static TestSupport::SavedFiles PreparedFiles(const Progress& prepared)
    {
        Formats::ProfileRecord tess = TestSupport::CafeProfile(u"Tess");
        tess.musicVolume = Game::kDefaultMusicVolume;
        tess.soundVolume = Game::kDefaultSoundVolume;
        tess.level = static_cast<std::int32_t>(prepared.days);
        tess.furthestLevel = tess.level;
        tess.tutorialFlags = -1;
        Formats::ProfileListRecord list;
        list.current.text = u"Tess";
        for (std::int32_t day = 0; day < tess.level; ++day)
        {
            tess.results.push_back({0, 0, day, 180.0f});
            list.records.push_back({0, day, {u"Tess"}, 0, 180.0f});
        }
        tess.extra = CafePart(prepared);
        return {{"profiles/tess.prf", Formats::WriteProfile(tess)},
                {GameFramework::ProfileManagerBase::kListFileName, Formats::WriteProfileList(list)}};
    }

    Pastrino::GUIMainMenuWindow& Menu() { return As<Pastrino::GUIMainMenuWindow>(Game().mainMenuWindow); }

    /// Logos and loading: the main menu greets Tess.
    void UntilMainMenu()
    {
        player.Phase("logos and loading");
        player.WaitFor(
            "the main menu",
            [&] {
                return Game().mainMenuWindow != nullptr && Menu().IsVisible() &&
                       Menu().GetFrameControl()->GetFadeValue() >= 1.0f;
            },
            Seconds(60));
        EXPECT_EQ(Said(*Menu().GetTitleControl()), L"Hello, Tess!") << player.Moment();
        ExpectQuietLog();
    }

    /// The profile and the list equal the writers' bytes for `progress`. Only what a run cannot know before
    /// is taken from the game: each day's time, the carried value and the score; the days' results must still
    /// be one per day, each one level on, and the list's best times the same times.
    void ExpectProgress()
    {
        ASSERT_NE(run.Profile(), nullptr) << player.Moment();
        const Pastrino::Profile& tess = *run.Profile();
        Formats::ProfileRecord expected = TestSupport::CafeProfile(u"Tess");
        expected.musicVolume = Game::kDefaultMusicVolume;
        expected.soundVolume = Game::kDefaultSoundVolume;
        expected.carriedValue = tess.GetCarriedValue();
        expected.score = tess.GetScore();
        expected.level = static_cast<std::int32_t>(progress.days);
        expected.furthestLevel = expected.level;
        expected.gameInProgress = progress.inProgress ? 1 : 0;
        EXPECT_EQ(tess.GetTutorialFlags() & 1, progress.days > 0 ? 1 : 0) << player.Moment();
        expected.tutorialFlags = tess.GetTutorialFlags();
        Formats::ProfileListRecord list;
        list.current.text = u"Tess";
        for (const auto& result : tess.GetResults())
        {
            expected.results.push_back({result->mode, result->stage, result->level, result->time});
            list.records.push_back({result->stage, result->level, {u"Tess"}, result->mode, result->time});
        }
        EXPECT_EQ(tess.GetResults().size(), progress.days) << player.Moment();
        for (std::size_t day = 0; day < expected.results.size(); ++day)
            EXPECT_EQ(expected.results[day].level, static_cast<std::int32_t>(day)) << player.Moment();
        expected.extra = CafePart(progress);
        const std::vector<std::uint8_t> saved = run.ReadSaved("profiles/" + tess.GetFileName());
        const std::vector<std::uint8_t> written = Formats::WriteProfile(expected);
        EXPECT_TRUE(saved == written) << player.Moment() << ": " << tess.GetFileName() << " differs from byte "
                                      << FirstDifference(saved, written) << " on (flags " << tess.GetFlags()
                                      << ", money " << tess.GetMoney() << ", tips " << tess.GetTips() << ", mood "
                                      << tess.GetStoredMood() << ", in progress " << tess.IsGameInProgress() << ")";
        EXPECT_EQ(run.ReadSaved(GameFramework::ProfileManagerBase::kListFileName), Formats::WriteProfileList(list))
            << player.Moment() << ": profiles.pmf";
    }

    /// "F1" at the hub until the shop's second machine is affordable; "back", "start": the hub's word on the
    /// shop, "upgrade", the mechanic's scene, the shop with its music, the first machine bought; back at the hub
    /// the café's bar fills and the first machine's dialogue is told.
    void BuyTheFirstMachine()
    {
        auto& hub = Hub();
        player.Phase("money");
        const auto& catalogue = static_cast<Pastrino::GameData&>(*Game().contentTables).GetMachineQualifications();
        ASSERT_GE(catalogue.size(), 2u);
        const auto shopOpens = static_cast<std::uint32_t>(catalogue[1]->cost);
        // Else the word on the shop would have come at an earlier visit and locked "play".
        ASSERT_GT(shopOpens, progress.money) << player.Moment() << ": the second machine's cost";
        while (run.Profile()->GetMoney() < shopOpens)
        {
            player.Key("F1");
            player.Frames(2);
            progress.money += 1000;
            ASSERT_EQ(run.Profile()->GetMoney(), progress.money) << player.Moment();
        }
        ExpectProgress();

        player.Phase("back and start");
        auto& menu = As<Pastrino::GUIMainMenuWindow>(Game().mainMenuWindow);
        player.Click(hub, "/window/back");
        player.Click(menu, "/window/start");
        player.WaitFor("the hub from the continue window", [&] { return hub.IsVisible() && hub.openedFrom == 0; },
                       Seconds(5));
        progress.inProgress = false;
        progress.flags |= Pastrino::GUIStartGameLogicWindow::kUpgradeShopFlag;
        ExpectProgress();
        player.WaitFor("the owner's word on the shop",
                       [&] { return hub.GetOwnerBalloon() != nullptr && hub.GetOwnerBalloon()->IsActive(); }, Seconds(5));
        EXPECT_EQ(hub.GetOwnerBalloon()->GetTexts().front()->GetText(),
                  Game().GetGUIToolManager()->GetTextTool()->GetText("start_game/owner_upgrade_0"))
            << player.Moment();
        EXPECT_TRUE(Pastrino::GUIStartGameLogicWindow::IsHintShowing(hub.GetUpgradeHint())) << player.Moment();
        EXPECT_EQ(hub.GetPlayButton().GetState(), Nerovane::kButtonDisabled) << player.Moment();

        player.Phase("mechanic");
        player.Click(hub, "/window/button_0");
        progress.flags |= Pastrino::GUIStartGameLogicWindow::kUpgradePressedFlag;
        auto& mechanic = As<Pastrino::GUISceneWindow>(Game().GetOwnWindow(Game::kMechanicWindow));
        player.WaitFor("the mechanic", [&] { return mechanic.IsVisible(); }, Seconds(5));
        ExpectProgress();
        TalkThrough(mechanic, 1, [&](std::size_t) { Shot("mechanic"); });

        player.Phase("shop");
        auto& shop = As<Pastrino::GUIUpgradeWindow>(Game().GetOwnWindow(Game::kUpgradeWindow));
        player.WaitFor("the shop", [&] { return shop.IsVisible(); }, Seconds(10));
        EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"4:4"}) << player.Moment();
        ASSERT_FALSE(shop.GetCatalogue().empty());
        EXPECT_EQ(shop.GetPage(), 0u) << player.Moment();
        player.WaitFor("the shop's panel in", [&] { return shop.GetFrameControl()->GetFadeValue() >= 1.0f; },
                       Seconds(3));
        Shot("shop buyable");
        const Pastrino::MachineQualification& first = *shop.GetCatalogue().front();
        player.Click(shop, "/window/button_1");
        progress.money -= static_cast<std::uint32_t>(first.cost);
        progress.machines.push_back(first.name);
        ExpectProgress();
        MechanicSays(shop, Pastrino::GUIUpgradeWindow::kGoodNews, "upgrade/mechanic_buy");
        Shot("shop purchased");
        // "next" to the first page above the shop's level: its preview dimmed and the mechanic's bad news; on
        // to the last page, where "next" is disabled.
        const auto previewMax = [&shop] { return shop.GetControl("window_upgrade/window/preview")->fader.max; };
        while (previewMax() != Pastrino::GUIUpgradeWindow::kDimmedPreview && shop.GetPage() + 1 < shop.GetCatalogue().size())
            player.Click(shop, "/window/button_next");
        ASSERT_EQ(previewMax(), Pastrino::GUIUpgradeWindow::kDimmedPreview) << player.Moment();
        MechanicSays(shop, Pastrino::GUIUpgradeWindow::kBadNews, "upgrade/mechanic_low_qualification");
        Shot("shop dimmed");
        while (shop.GetPage() + 1 < shop.GetCatalogue().size())
            player.Click(shop, "/window/button_next");
        player.Frames(3);
        EXPECT_FALSE(shop.IsControlEnabled("window_upgrade/window/button_next")) << player.Moment();
        player.Click(shop, "/window/button_0");

        player.Phase("first machine");
        player.WaitFor("the hub from the shop", [&] { return hub.IsVisible() && hub.openedFrom == 28; }, Seconds(10));
        EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"0:0"}) << player.Moment();
        progress.flags |= Pastrino::GUIStartGameLogicWindow::kFirstUpgradeFlag;
        ExpectProgress();
        EXPECT_EQ(hub.GetTopic(), "first_upgrade") << player.Moment();
        player.WaitFor("the café's bar filling", [&] { return hub.GetCafeAnimation().running; }, Seconds(5));
        ClickThrough(hub, "cafe bar filling");
        ExpectQuietLog();
    }

    /// Waits for the mechanic to say the text of `key` in the shop's `balloon`.
    void MechanicSays(const Pastrino::GUIUpgradeWindow& shop, std::size_t balloon, const std::string& key)
    {
        const std::wstring text = Game().GetGUIToolManager()->GetTextTool()->GetText(key);
        const Pastrino::GUITextBalloonWindow& said = shop.GetBalloon(balloon);
        player.WaitFor(
            "the mechanic saying " + key,
            [&] { return said.IsActive() && !said.GetTexts().empty() && said.GetTexts().front()->GetText() == text; },
            Seconds(5));
    }

    /// "back" at the hub, "exit" and "yes": the game asks to end.
    void Leave()
    {
        player.Phase("exit");
        auto& menu = As<Pastrino::GUIMainMenuWindow>(Game().mainMenuWindow);
        player.Click(Hub(), "/window/back");
        player.Click(menu, "/window/exit");
        auto& exit = As<GUITools::GUIWindowBase>(Game().exitWindow);
        player.WaitForControl(exit, "/window/button_1");
        Shot("exit question");
        player.Click(exit, "/window/button_1");
        player.WaitFor("the end of the game", [&] { return run.ExitRequested(); }, Seconds(2));
        ExpectProgress();
        ExpectQuietLog();
    }

    /// A capture of its own for this run's sound, as the program installs one for "--audio-out".
    static std::shared_ptr<Platform::CaptureSink> FreshCapture()
    {
        auto capture = std::make_shared<Platform::CaptureSink>();
        Platform::AudioOutput::Install(capture);
        return capture;
    }

    /// The replay's WAV holds the run's sound byte for byte. The program also mixes the frame it ends on, and
    /// the frames up to its frame limit when the run did not end the game, so its data is compared over the
    /// run's length and its size only bounded by those `extraFrames`; the header's format fields (bytes 8 to 39)
    /// must agree, its two sizes cannot.
    void ExpectSameSound(const fs::path& replayed, std::uint64_t extraFrames)
    {
        const fs::path mine = replayed.parent_path() / "in-process.wav";
        ASSERT_TRUE(sound->WriteWav(mine.string()));
        const std::vector<std::uint8_t> expected = Bytes(mine);
        const std::vector<std::uint8_t> actual = Bytes(replayed);
        const std::string replay = "run " + runName + " replayed, " + replayed.filename().string();
        constexpr std::size_t kHeader = 44;
        ASSERT_GT(expected.size(), kHeader) << replay << ": the run heard nothing";
        const std::size_t frameBytes = std::size_t{sound->Rate()} * 4 / kFramesPerSecond;
        ASSERT_GE(actual.size(), expected.size()) << replay << ": shorter than the run's sound";
        EXPECT_LE(actual.size(), expected.size() + extraFrames * frameBytes) << replay << ": too long";
        EXPECT_TRUE(std::equal(expected.begin() + 8, expected.begin() + 40, actual.begin() + 8))
            << replay << ": the format differs";
        const std::vector<std::uint8_t> data(expected.begin() + kHeader, expected.end());
        const std::vector<std::uint8_t> heard(actual.begin() + kHeader,
                                              actual.begin() + static_cast<std::ptrdiff_t>(expected.size()));
        EXPECT_TRUE(data == heard) << replay << ": the sound differs from byte " << kHeader + FirstDifference(data, heard);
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
        player.PrintPace();
        const auto replayed = std::chrono::steady_clock::now();
        const auto [status, output] = TestSupport::RunCommand(
            "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + appData.Path().string() + "' '" NEROVANE_GAME_PROGRAM
            "' --headless --desktop 1024x768x32 --frame-step " + std::to_string(1000 / kFramesPerSecond) +
            " --fail timeGetDevCaps --input '" + script.string() + "' --frames " +
            std::to_string(run.Next() + kReplayMargin) + " --audio-out '" + (appData.Path() / "replay.wav").string() +
            "'" + screenshots + " 2>&1");
        GamePlayer::PrintPace("run " + runName + " replayed", run.Next(), replayed);
        EXPECT_EQ(status, 0) << output;
        ExpectSameSound(appData.Path() / "replay.wav", (run.ExitRequested() ? 0 : kReplayMargin) + 1);
        const std::string replay = "run " + runName + " replayed";
        for (std::size_t i = 0; i < shots.size(); ++i)
        {
            TestSupport::RgbImage replayed;
            EXPECT_TRUE(TestSupport::ReadPng(appData.Path() / (std::to_string(i) + ".png"), replayed) &&
                        replayed.pixels == shots[i].picture.pixels)
                << replay << ", " << shots[i].name << ", frame " << shots[i].frame << ": the picture differs";
        }
        return SavedGames(saves);
    }

    struct KeptShot
    {
        std::string name;
        std::uint64_t frame = 0;
        TestSupport::RgbImage picture;
    };

    /// Frames the replay may run past the run's last before the limit ends it.
    static constexpr std::uint64_t kReplayMargin = 5;

    std::shared_ptr<Platform::CaptureSink> sound;
    GameRun run;
    GamePlayer player;
    std::string runName;
    std::vector<KeptShot> shots;
    Progress progress;
    std::string lastTrack;
};

TEST_F(NewPlayerRun, TheFirstStartPlaysTheLogosTheComicAndLoadingToTheWelcomeAndTheScriptReplays)
{
    PlayToWelcome();
    EXPECT_EQ(Replay({}), SavedGames(run.SavesFolder()));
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

TEST_F(NamedPlayerRun, TessPlaysThreeDaysBuysHerFirstMachineAndLeavesAndTheScriptReplaysToTheSameFiles)
{
    player.Phase("logos");
    player.Frames(Seconds(1) + Seconds(1) / 2);
    Shot("makers logo");
    player.WaitFor("loading", [&] { return As<GUITools::GUIWindowBase>(Game().loadingWindow).IsVisible(); }, Seconds(10));
    player.Frames(Seconds(1) / 2);
    Shot("loading");
    UntilWelcome("loading");
    NameTess();
    MeetTheGirl();
    progress.flags = Pastrino::GUIStartGameLogicWindow::kMeetingFlag | Pastrino::GUIStartGameLogicWindow::kFirstPlayFlag;
    progress.inProgress = true;
    // The first day's customers wait for ever: it is played to its end.
    PlayDay(1);
    TurnOnCheatMode();
    PlayDay(2, {.served = 3, .thrown = "cake_13", .ignored = true, .dayPictured = true});
    PlayDay(3, {.served = 2});
    BuyTheFirstMachine();
    Leave();
    EXPECT_EQ(Replay(Saved()), SavedGames(run.SavesFolder()));
}

/// Run B: Tess near the end of the story, from files the project's writers make: fourteen machines, every house
/// part but the last, the money for both and for the trip besides, the tips at the last level.
class StoryEndRun : public NewPlayerRun
{
protected:
    StoryEndRun() : NewPlayerRun(Saved(), "B") { progress = Prepared(); }

    static constexpr std::uint32_t kDays = 20;
    /// The café's last machine and the house's last part.
    static constexpr std::uint32_t kLastMachineCost = 1450;
    static constexpr std::uint32_t kLastPartCost = 840;
    static constexpr std::uint32_t kLastLevelTips = 600;
    static constexpr const char* kParts[] = {"upgrade_walls",   "upgrade_roof",  "upgrade_door",   "upgrade_windows",
                                             "upgrade_chimney", "upgrade_porch", "upgrade_garden", "upgrade_pool"};

    static Progress Prepared()
    {
        Progress prepared;
        prepared.flags = 0x1FF;
        prepared.days = kDays;
        prepared.money = kLastMachineCost + kLastPartCost + Pastrino::GUIStartGameLogicWindow::kTripCost + 5000;
        prepared.tips = kLastLevelTips;
        prepared.machines.assign(std::begin(TestSupport::kCatalogueMachines), std::begin(TestSupport::kCatalogueMachines) + 14);
        prepared.parts.assign(std::begin(kParts), std::end(kParts) - 1);
        prepared.lastBuildDay = kDays - 1;
        return prepared;
    }

    static TestSupport::SavedFiles Saved() { return PreparedFiles(Prepared()); }

    Pastrino::GUIHouseWindow& House() { return As<Pastrino::GUIHouseWindow>(Game().GetOwnWindow(Game::kHouseWindow)); }

    /// "start": the girl wishes for the last machine; "upgrade", the shop on its one page not bought, the machine
    /// bought; back at the hub the fifth café class fills and the café's last dialogue is told.
    void BuyTheLastMachine()
    {
        auto& hub = Hub();
        player.Phase("wish");
        player.Click(Menu(), "/window/start");
        player.WaitFor("the hub", [&] { return hub.IsVisible() && hub.openedFrom == 6; }, Seconds(5));
        EXPECT_TRUE(hub.WantsUpgrade()) << player.Moment();
        player.Click(hub, "/window/button_0");
        player.Phase("last machine");
        auto& shop = As<Pastrino::GUIUpgradeWindow>(Game().GetOwnWindow(Game::kUpgradeWindow));
        player.WaitFor("the shop", [&] { return shop.IsVisible(); }, Seconds(10));
        EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"4:4"}) << player.Moment();
        ASSERT_EQ(shop.GetCatalogue().size(), 15u);
        EXPECT_EQ(shop.GetPage(), 14u) << player.Moment();
        const Pastrino::MachineQualification& last = *shop.GetCatalogue().back();
        EXPECT_EQ(static_cast<std::uint32_t>(last.cost), kLastMachineCost);
        player.Click(shop, "/window/button_1");
        progress.money -= kLastMachineCost;
        progress.machines.push_back(last.name);
        ExpectProgress();
        player.Click(shop, "/window/button_0");
        player.Phase("café complete");
        const std::uint64_t back = run.Next();
        player.WaitFor("the hub from the shop", [&] { return hub.IsVisible() && hub.openedFrom == 28; }, Seconds(10));
        progress.flags |= Pastrino::GUIStartGameLogicWindow::kLastUpgradeFlag;
        ExpectProgress();
        EXPECT_EQ(hub.GetTopic(), "cafe_last_upgrade_without_house") << player.Moment();
        player.WaitFor("the fifth class filling", [&] { return hub.GetCafeAnimation().running; }, Seconds(5));
        ClickThrough(hub, "last machine");
        player.WaitFor("the café's class reached", [&] { return !hub.GetCafeAnimation().running; }, Seconds(20));
        ExpectHeard("effect " + std::to_string(Pastrino::GUIStartGameLogicWindow::kNewCafeClassSound), 1, back);
    }

    /// "build": the house with its music, the last part chosen, its sounds and the hundred balloons; back at the
    /// hub the mood rises and the house's last dialogue is told.
    void BuildTheLastPart()
    {
        auto& hub = Hub();
        player.Phase("house");
        const std::uint64_t entered = run.Next();
        player.Click(hub, "/window/button_1");
        auto& house = House();
        player.WaitFor("the house", [&] { return house.IsShowing(); }, Seconds(5));
        EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"3:3"}) << player.Moment();
        TalkUntil(7);
        Answer(Pastrino::GUIHouseWindow::kQuestionBalloon, 1);
        player.WaitFor("the offers", [&] { return house.GetState() == 9; }, Seconds(10));
        ASSERT_EQ(house.GetOffers().size(), 1u);
        EXPECT_EQ(house.GetOffers().front()->name, kParts[7]);
        Answer(Pastrino::GUIHouseWindow::kOffersBalloon, 1);
        player.WaitFor("the part built", [&] { return house.GetState() == 11; }, Seconds(10));
        player.Frames(Seconds(2));
        Shot("house last part");
        progress.money -= kLastPartCost;
        progress.parts.push_back(kParts[7]);
        progress.lastBuildDay = progress.days;
        progress.mood = 1.0f;
        ExpectProgress();
        TalkUntil(13);
        player.WaitFor("the hundred balloons", [&] {
            return house.GetNextDecoration() == Pastrino::GUIHouseWindow::kDecorationCount; }, Seconds(30));
        Shot("hundred balloons");
        ExpectHeard("effect " + std::to_string(Pastrino::GUIHouseWindow::kUpgradeSound), 1, entered);
        ExpectHeard("effect " + std::to_string(Pastrino::GUIHouseWindow::kHouseCompleteSound), 1, entered);
        TalkUntil(8);
        player.WaitFor("the hint to leave", [&] { return house.GetHintLevel() > 0.2f; }, Seconds(10));
        player.Phase("house complete");
        const std::uint64_t left = run.Next();
        player.ClickAt(400.0f, 60.0f);
        player.WaitFor("the hub from the house", [&] { return hub.IsVisible() && hub.openedFrom == 26; }, Seconds(10));
        progress.flags |= Pastrino::GUIStartGameLogicWindow::kLastBuildFlag | Pastrino::GUIStartGameLogicWindow::kLastTaskFlag;
        ExpectProgress();
        EXPECT_EQ(hub.GetTopic(), "house_last_build_with_cafe") << player.Moment();
        ClickThrough(hub, "house last build with cafe");
        player.WaitFor("the mood risen", [&] { return !hub.GetMoodAnimation().running; }, Seconds(20));
        ExpectHeard("effect " + std::to_string(Pastrino::GUIStartGameLogicWindow::kMoodGoodSound), 1, left);
    }

    /// The house's plain lines clicked away below every balloon until the scene reaches `state`.
    void TalkUntil(std::int32_t state)
    {
        player.WaitFor(
            "the house's state " + std::to_string(state),
            [&] {
                if (House().GetState() == state)
                    return true;
                player.Frames(30);
                if (House().GetState() != state)
                    player.ClickAt(400.0f, 60.0f);
                return false;
            },
            Seconds(120));
    }

    /// Waits for the balloon and clicks its `answer`-th answer.
    void Answer(std::size_t balloon, std::int32_t answer)
    {
        const Pastrino::GUITextBalloonWindow& shown = House().GetBalloon(balloon);
        int waited = 0;
        player.WaitFor(
            "the house's balloon " + std::to_string(balloon),
            [&] {
                if (shown.IsActive() && shown.IsAppearing())
                    return true;
                // The worker's line before it clicked away.
                if (++waited % 20 == 0)
                    player.ClickAt(400.0f, 60.0f);
                return false;
            },
            Seconds(20));
        // Its answers take clicks once it has faded in.
        player.Frames(12);
        std::int32_t seen = 0;
        for (const Nerovane::GUIButton* region : shown.GetAnswerRegions())
            if (region != nullptr && ++seen == answer)
                return player.ClickWindow(*region);
        FAIL() << player.Moment() << ": no answer " << answer;
    }

    /// After the trip's dialogue the credits with their music, a key after the prompt: the high scores with
    /// Tess's entry, then the main menu.
    void TheTrip()
    {
        player.Phase("credits");
        auto& credits = As<Pastrino::GUIFinalWindow>(Game().GetOwnWindow(Game::kFinalWindow));
        player.WaitFor("the credits", [&] { return credits.IsRunning(); }, Seconds(5));
        EXPECT_EQ(run.PlayingTracks(), std::vector<std::string>{"2:2"}) << player.Moment();
        player.WaitFor("the credits' prompt", [&] { return credits.GetFade() >= Pastrino::GUIFinalWindow::kFadeTop; },
                       Seconds(40));
        Shot("credits");
        player.Key("SPACE");
        player.Phase("high scores");
        auto& scores = As<GUITools::GUIWindowBase>(Game().highScoresWindow);
        player.WaitFor("the high scores", [&] { return scores.IsVisible() && Game().highScoresWindow->openedFrom == 32; },
                       Seconds(5));
        Formats::HighScoresRecord table;
        table.nextSequence = 1;
        table.entries.push_back({{u"Tess"}, 0, progress.days + 1, 0});
        EXPECT_EQ(run.ReadSaved(GameFramework::HighScoresTable::kFileName), Formats::WriteHighScores(table))
            << player.Moment() << ": " << GameFramework::HighScoresTable::kFileName;
        player.WaitForControl(scores, "/window/button_0");
        Shot("high scores");
        player.Click(scores, "/window/button_0");
        player.WaitFor("the main menu", [&] { return Menu().IsVisible(); }, Seconds(5));
    }

    /// The story over: "start" passes the continue window to a plain visit with every button open; "back" and
    /// "start" again ask whether to start anew, "no" is the hub once more.
    void AfterTheStory()
    {
        auto& hub = Hub();
        player.Phase("story over");
        player.Click(Menu(), "/window/start");
        player.WaitFor("the hub from the continue window", [&] { return hub.IsVisible() && hub.openedFrom == 0; },
                       Seconds(5));
        progress.inProgress = false;
        ExpectProgress();
        for (const auto* button : {&hub.GetBackButton(), &hub.GetPlayButton(), &hub.GetBuildButton(), &hub.GetUpgradeButton()})
            EXPECT_NE(button->GetState(), Nerovane::kButtonDisabled) << player.Moment();
        EXPECT_FALSE(hub.WantsBuild() || hub.WantsUpgrade()) << player.Moment();
        EXPECT_TRUE(Pastrino::GUIStartGameLogicWindow::IsHintShowing(hub.GetPlayHint())) << player.Moment();
        player.WaitForControl(hub, "/window/back");
        Shot("hub story over");
        player.Click(hub, "/window/back");
        player.Phase("reset question");
        player.Click(Menu(), "/window/start");
        auto& question = As<GUITools::GUIWindowBase>(Game().GetOwnWindow(Game::kResetProfileWindow));
        player.WaitForControl(question, "/window/button_0");
        Shot("reset question");
        player.Click(question, "/window/button_0");
        player.WaitFor("the hub after no", [&] { return hub.IsVisible() && hub.openedFrom == 33; }, Seconds(5));
        ExpectProgress();
    }
};

TEST_F(StoryEndRun, TessBuysTheLastMachineAndPartTakesHerTripSeesTheCreditsAndHerScoreAndTheScriptReplays)
{
    UntilMainMenu();
    Shot("main menu");
    ExpectProgress();
    BuyTheLastMachine();
    BuildTheLastPart();
    TurnOnCheatMode();
    // The last task met: the hub tells the trip after the day.
    PlayDay(static_cast<int>(kDays) + 1,
            {.served = 2, .told = "trip", .storyFlags = Pastrino::GUIStartGameLogicWindow::kStoryCompleteFlag,
             .toldPictured = true});
    TheTrip();
    AfterTheStory();
    Leave();
    EXPECT_EQ(Replay(Saved()), SavedGames(run.SavesFolder()));
}

/// Run C: Tess between days from files the project's writers make: one machine, the house's first part, the
/// story told up to it, the tips 5 below the third qualification threshold.
class HubCountRun : public NewPlayerRun
{
protected:
    HubCountRun() : NewPlayerRun(Saved(), "C") { progress = Prepared(); }

    static constexpr std::uint32_t kDays = 4;
    /// The content's third running total of the qualification is 160.
    static constexpr std::uint32_t kTips = 160 - 5;

    static Progress Prepared()
    {
        Progress prepared;
        prepared.flags = 0x1FF;
        prepared.days = kDays;
        prepared.money = 240;
        prepared.tips = kTips;
        prepared.machines.assign(std::begin(TestSupport::kCatalogueMachines), std::begin(TestSupport::kCatalogueMachines) + 1);
        prepared.parts.assign({"upgrade_walls"});
        prepared.lastBuildDay = kDays - 1;
        return prepared;
    }
    static TestSupport::SavedFiles Saved() { return PreparedFiles(Prepared()); }

    /// "start": the hub on the café as the files have it.
    void VisitTheHub()
    {
        auto& hub = Hub();
        player.Phase("hub");
        const auto& thresholds = static_cast<Pastrino::GameData&>(*Game().contentTables).GetQualificationTips();
        ASSERT_GE(thresholds.size(), 3u);
        ASSERT_EQ(static_cast<std::uint32_t>(thresholds[2]), kTips + 5);
        player.Click(Menu(), "/window/start");
        player.WaitFor("the hub", [&] { return hub.IsVisible() && hub.GetFrameControl()->GetFadeValue() >= 1.0f; },
                       Seconds(5));
        EXPECT_EQ(hub.openedFrom, 6) << player.Moment();
        EXPECT_FALSE(hub.IsDialogueRunning()) << player.Moment() << ": " << hub.GetTopic();
        Pictured("hub_visit");
    }

    bool StarFull(int star)
    {
        return Hub().IsControlEnabled("window_start_game/window/star_experience_" + std::to_string(star) + "/full");
    }
    std::string MoodKey()
    {
        return Hub().GetTextControl("window_start_game/window/mood_progress/text")->GetKey();
    }

    /// The cheat keys, each saved at once: "F1" adds 1000 and "LSHIFT" + "F1" takes it back, below 1000 leaving
    /// the file as it was; "F4" fills the next star with its burst; "F6" and "LSHIFT" + "F6" give the mood's top
    /// and bottom bands.
    void UseTheCheats()
    {
        player.Phase("cheat keys");
        player.Key("F1");
        player.Frames(3);
        progress.money += 1000;
        ExpectProgress();
        Pictured("hub_cheat_money");
        player.KeyWith("LSHIFT", "F1");
        player.Frames(5);
        progress.money -= 1000;
        ExpectProgress();
        ASSERT_LT(progress.money, 1000u) << player.Moment();
        const std::vector<std::uint8_t> before = run.ReadSaved("profiles/tess.prf");
        player.KeyWith("LSHIFT", "F1");
        player.Frames(5);
        EXPECT_EQ(run.ReadSaved("profiles/tess.prf"), before) << player.Moment();
        EXPECT_EQ(run.Profile()->GetMoney(), progress.money) << player.Moment();

        const std::int32_t level = Hub().GetQualificationLevel(progress.tips);
        player.Key("F4");
        player.Frames(3);
        progress.tips += 100;
        ExpectProgress();
        ASSERT_EQ(Hub().GetQualificationLevel(progress.tips), level + 1) << player.Moment();
        EXPECT_TRUE(StarFull(level)) << player.Moment();
        EXPECT_TRUE(Hub().GetQualificationBurst()->playing) << player.Moment();
        player.Frames(3);
        Pictured("hub_cheat_star");

        player.Key("F6");
        player.Frames(3);
        EXPECT_EQ(MoodKey(), "start_game/mood_4") << player.Moment();
        Pictured("hub_cheat_mood_4");
        player.KeyWith("LSHIFT", "F6");
        player.Frames(5);
        EXPECT_EQ(MoodKey(), "start_game/mood_0") << player.Moment();
        Pictured("hub_cheat_mood_0");
        progress.mood = 0.0f;
        ExpectProgress();
    }
};

TEST_F(HubCountRun, TessServesThreeTheHubCountsHerDayAndHerCheatsAreSavedAndTheScriptReplays)
{
    UntilMainMenu();
    ExpectProgress();
    VisitTheHub();
    TurnOnCheatMode();
    // The second star's level starts its dialogue.
    PlayDay(static_cast<int>(kDays) + 1, {.served = 3, .pictured = true});
    UseTheCheats();
    Leave();
    EXPECT_EQ(Replay(Saved()), SavedGames(run.SavesFolder()));
}

TEST_F(StoryEndRun, AChangedExpectedFieldOrPictureFailsTheCheckNamingTheMomentAndWhatDiffers)
{
    UntilMainMenu();
    Shot("main menu");
    const std::string moment = "run B, phase logos and loading, frame ";
    // The failures a check reports, held back from the test.
    const auto failures = [](const std::function<void()>& check) {
        testing::TestPartResultArray held;
        {
            const testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &held);
            check();
        }
        std::vector<std::string> messages;
        for (int i = 0; i < held.size(); ++i)
            messages.push_back(held.GetTestPartResult(i).message());
        return messages;
    };

    ++progress.money;
    const std::vector<std::string> field = failures([&] { ExpectProgress(); });
    ASSERT_EQ(field.size(), 1u);
    EXPECT_NE(field[0].find(moment + std::to_string(run.Next()) + ": tess.prf differs"), std::string::npos) << field[0];

    // One pixel of the main menu's picture changed: against its reference, the same fault as a changed reference.
    // An update run would write the changed picture as the reference.
    if (std::getenv("NEROVANE_UPDATE_REFERENCES") != nullptr)
        GTEST_SKIP() << "an update run takes no changed picture";
    ASSERT_FALSE(shots.empty());
    TestSupport::RgbImage changed = TestSupport::EveryFourthPixel(shots.back().picture);
    changed.pixels[0] ^= 0xFF;
    const std::vector<std::string> picture = failures([&] { ExpectPicture("main menu", changed, shots.back().frame); });
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_NE(picture[0].find(moment + std::to_string(shots.back().frame) + ": picture main menu"), std::string::npos)
        << picture[0];
}

} // namespace
