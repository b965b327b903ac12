// The hub between days in process on the built data: what it shows of a profile, the counters it runs after
// the day's results and the upgrade window with their sounds and bursts, its buttons and their results, and
// the cheat keys with the saved file compared with the project's writer.
#include "CafeCatalogue.h"

#include "core/Random.h"
#include "formats/ProfileWriter.h"
#include "framework/GameAudio.h"
#include "framework/GameBase.h"
#include "framework/SoundInstance.h"
#include "game/screens/GUICharacterWindow.h"
#include "game/screens/GUIGameCursor.h"
#include "game/screens/GUIParticlesEffect.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "game/simulation/Profile.h"
#include "gui/Console.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/ParticleSystem.h"
#include "support/DataCopy.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <array>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using Hub = Pastrino::GUIStartGameLogicWindow;
using TestSupport::GameRun;

constexpr auto& kMachines = TestSupport::kCatalogueMachines;

Formats::ProfileGameRecord Cafe(std::uint32_t machines, std::uint32_t flags)
{
    Formats::ProfileGameRecord cafe;
    cafe.flags = flags;
    cafe.days = 4;
    cafe.money = 1234;
    cafe.tips = 170;
    cafe.mood = 0.5f;
    for (std::uint32_t i = 0; i < machines; ++i)
        cafe.upgrades.push_back({kMachines[i]});
    cafe.houseParts.push_back({"upgrade_walls"});
    return cafe;
}

Formats::ProfileRecord Ann(const Formats::ProfileGameRecord& cafe)
{
    Formats::ProfileRecord profile = TestSupport::CafeProfile(u"Ann");
    profile.mode = 1;
    profile.extra = Formats::WriteProfileGamePart(cafe);
    return profile;
}

TestSupport::GameRunSettings Saves(const Formats::ProfileGameRecord& cafe)
{
    TestSupport::GameRunSettings settings;
    settings.savedFiles = TestSupport::OnePlayerSaves(Ann(cafe));
    return settings;
}

/// A player with one machine and one house part past the main menu.
class GameHubScreen : public testing::Test
{
protected:
    explicit GameHubScreen(std::uint32_t machines = 1, std::uint32_t flags = 0x1FF)
        : cafe(Cafe(machines, flags)), run(Saves(cafe))
    {
        run.SkipToMenus();
        Nerovane::SetRandomSeed(2026);
        static_cast<Pastrino::GUIGameCursor*>(run.Game().GetCursor())->SetEffectsEnabled(false);
    }

    Hub& Screen() { return dynamic_cast<Hub&>(*run.Game().startGameLogicWindow); }
    Pastrino::Profile& Player() { return *run.Profile(); }
    /// The hub shown from `from` in place of the main menu, visible when this returns.
    void ShowFrom(GameFramework::WindowResultCode from)
    {
        if (run.Game().mainMenuWindow->openedFrom != 0)
            run.Game().mainMenuWindow->Hide();
        Screen().Hide();
        Screen().Show(from);
        ASSERT_TRUE(run.RunUntil([this] { return Screen().IsShown() && Screen().IsVisible(); }, 60));
    }
    std::wstring Shown(const std::string& path)
    {
        std::wstring shown;
        for (const auto& line : Screen().GetTextControl("window_start_game" + path)->GetLines())
            shown += line.text;
        return shown;
    }
    bool Enabled(const std::string& path) { return Screen().IsControlEnabled("window_start_game" + path); }
    float BarFrame(const std::string& path)
    {
        return Screen()
            .GetWindowControl("window_start_game" + path)
            ->GetWindow()
            ->GetQuad()
            ->GetAnimation()
            ->position;
    }
    int FullCafeClasses()
    {
        int full = 0;
        for (int c = 0; c < 5; ++c)
            full += Enabled("/window/cafe_" + std::to_string(c) + "/full") ? 1 : 0;
        return full;
    }
    int FullStars()
    {
        int full = 0;
        for (int i = 0; i < 7; ++i)
            full += Enabled("/window/star_experience_" + std::to_string(i) + "/full") ? 1 : 0;
        return full;
    }
    bool Plays(std::int32_t sound)
    {
        return run.Audio().GetSoundState(sound) == Nerovane::SoundState::Playing;
    }
    /// The button clicked, the click seen by the next frames.
    void Click(const Pastrino::GUIMenuButton& button)
    {
        run.ClickControl(run.Next(), button.GetControl());
        run.Frames(2);
    }
    /// A click in the middle of the screen, away from the buttons.
    void ClickAnywhere()
    {
        run.ClickGui(run.Next(), 400.0f, 300.0f);
        run.Frames(2);
    }
    /// The saved profile as the writer makes it with `change` made to the café part.
    template <class Change> std::vector<std::uint8_t> SavedWith(Change change)
    {
        Formats::ProfileGameRecord changed = cafe;
        change(changed);
        return Formats::WriteProfile(Ann(changed));
    }
    std::vector<std::uint8_t> Saved() { return run.ReadSaved("profiles/player.prf"); }

    Formats::ProfileGameRecord cafe;
    GameRun run;
};

TEST(GUIStartGameLogicWindow, TheQualificationLevelIsTheLastThresholdReachedBeforeTheFirstAbove)
{
    struct Row
    {
        std::vector<std::int32_t> thresholds;
        std::int64_t points;
        std::int32_t level;
    };
    const Row rows[] = {
        {{}, 50, 0},
        {{0}, 5000, 0},
        {{0, 100, 160}, 99, 0},
        {{0, 100, 160}, 100, 1},
        {{0, 100, 160}, 159, 1},
        {{0, 100, 160}, 4294967295, 2},
        {{10, 20}, 5, 0},
        // Equal steps are passed together; a step down is passed with the one before it.
        {{0, 100, 100, 200}, 100, 2},
        {{0, 100, 50, 200}, 60, 0},
        {{0, 100, 50, 200}, 150, 2},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Hub::GetQualificationLevel(row.points, row.thresholds), row.level) << row.points;
}

/// The hub on a copy of the built data with one thing changed, for a player with 600 tips: a qualification table
/// of one threshold or none is at its last level, the maximum shown at once; a description without the maximum's
/// text logs the getter's line and goes on without it.
TEST(GameHubBadData, ATableOfOneThresholdOrNoneShowsTheMaximumAndAMissingPathIsLoggedAndLeftOut)
{
    const std::string maximum = "window_start_game/window/experience_max";
    const auto qualification = [](const std::string& levels)
    {
        return [levels](const TestSupport::DataCopy& copy)
        {
            const std::string file = "game_objects/character.xml";
            std::ifstream in(copy.Data() / file, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            const std::size_t from = text.find("<qualification>");
            const std::size_t to = text.find("</qualification>");
            ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
            copy.Replace(file, text.substr(0, from) + "<qualification>" + levels + text.substr(to));
        };
    };
    struct Case
    {
        const char* name;
        std::function<void(const TestSupport::DataCopy&)> change;
        bool maximumShown;
    };
    const Case cases[] = {
        {"one threshold", qualification("<level tips=\"0\"/>"), true},
        {"no threshold", qualification(""), true},
        {"no maximum's text",
         [](const TestSupport::DataCopy& copy)
         {
             const std::string file = "ui/windows/start_game.xml";
             std::ifstream in(copy.Data() / file, std::ios::binary);
             std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
             const std::size_t from = text.find("<text_label name=\"experience_max\"");
             ASSERT_NE(from, std::string::npos);
             text.erase(from, text.find('\n', from) - from);
             copy.Replace(file, text);
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TestSupport::DataCopy copy;
        c.change(copy);
        Formats::ProfileGameRecord cafe = Cafe(1, 0x1FF);
        cafe.tips = 600;
        TestSupport::GameRunSettings settings = Saves(cafe);
        settings.base = copy.Base();
        GameRun run(std::move(settings));
        run.SkipToMenus();
        GameRun::Answer(run.Game().mainMenuWindow, 24);
        auto& hub = dynamic_cast<Hub&>(*run.Game().startGameLogicWindow);
        ASSERT_TRUE(run.RunUntil([&hub] { return hub.IsShown() && hub.IsVisible(); }, 60));
        run.Frames(30);
        EXPECT_FALSE(hub.IsControlEnabled("window_start_game/window/experience_progress"));
        EXPECT_EQ(hub.IsControlEnabled(maximum), c.maximumShown);
        const bool logged = run.Log().find("Unknown \"" + maximum + "\" control") != std::string::npos;
        EXPECT_EQ(logged, !c.maximumShown) << run.Log();
    }
}

TEST_F(GameHubScreen, AVisitShowsTheDayTheMoneyTheQualificationTheMoodAndTheCafeClassesOfTheProfile)
{
    GameRun::Answer(run.Game().mainMenuWindow, 24);
    run.Frame();
    ASSERT_EQ(Screen().openedFrom, 6);
    ASSERT_TRUE(run.RunUntil([this] { return Screen().IsShown() && Screen().IsVisible(); }, 60));
    run.Frames(60);
    EXPECT_EQ(Shown("/title"), L"Day 5");
    EXPECT_EQ(Shown("/window/money/text"), L"1234");
    // 170 points: two stars, 10 of the 60 towards the third.
    EXPECT_EQ(FullStars(), 2);
    EXPECT_EQ(Shown("/window/experience_progress/text"), L"10 / 60");
    EXPECT_TRUE(Enabled("/window/experience_progress"));
    EXPECT_FALSE(Enabled("/window/experience_max"));
    EXPECT_EQ(Screen().GetTextControl("window_start_game/window/mood_progress/text")->GetKey(),
              "start_game/mood_2");
    EXPECT_FLOAT_EQ(BarFrame("/window/mood_progress/progress"), 50.0f);
    EXPECT_EQ(Screen().GetTextControl("window_start_game/window/building_status")->GetKey(),
              "start_game/building_status_2");
    EXPECT_TRUE(Enabled("/window/building_status"));
    EXPECT_EQ(Screen().GetTextControl("window_start_game/window/button_1/title")->GetKey(),
              "start_game/home_build");
    EXPECT_EQ(FullCafeClasses(), 0);
    EXPECT_FLOAT_EQ(BarFrame("/window/cafe_0/progress"), 10.0f);
    EXPECT_EQ(Screen().GetGirl().GetPose(), "girl_stand");
    EXPECT_EQ(Screen().result, 0);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "hub", run.Screenshot()));

    // Machines past the café's last class fill every bar; the qualification at its last level shows the
    // maximum.
    for (auto [machines, full, frame] :
         {std::tuple{1, 0, 10.0f}, std::tuple{4, 1, 10.0f}, std::tuple{17, 5, 30.0f}})
    {
        SCOPED_TRACE(machines);
        while (Player().GetUpgradeCount() < static_cast<std::size_t>(machines))
            Player().AddUpgrade(kMachines[Player().GetUpgradeCount()]);
        Player().SetTips(600);
        ShowFrom(0);
        EXPECT_EQ(FullCafeClasses(), full);
        EXPECT_FLOAT_EQ(BarFrame("/window/cafe_" + std::to_string(std::min(machines / 3, 4)) + "/progress"),
                        frame);
        EXPECT_EQ(FullStars(), 7);
        EXPECT_FALSE(Enabled("/window/experience_progress"));
        EXPECT_TRUE(Enabled("/window/experience_max"));
    }
}

TEST_F(GameHubScreen,
       AfterTheDaysResultsTheMoneyThenTheQualificationWithItsStarThenTheMoodCountOneAfterAnother)
{
    Pastrino::Profile& player = Player();
    // The story tells of the first house part: the qualification's new level does not take it, and its
    // counter does not run early.
    player.SetFlags(player.GetFlags() & ~Hub::kFirstBuildFlag);
    player.SetMoney(1150);
    player.SetDaySales(120);
    player.SetDayTips(30);
    player.SetDayMood(0.7f);
    ShowFrom(29);
    const Hub::Animation& money = Screen().GetMoneyAnimation();
    const Hub::Animation& qualification = Screen().GetQualificationAnimation();
    const Hub::Animation& mood = Screen().GetMoodAnimation();
    ASSERT_TRUE(money.running && qualification.running && mood.running);
    EXPECT_TRUE(qualification.changed);
    EXPECT_EQ(Shown("/window/money/text"), L"1000");
    EXPECT_EQ(FullStars(), 1);

    // Each sound's onset by frame (1 the first frame the hub runs shown), read from the audio player's instance
    // start times; and the frames each count ends in.
    const auto lastStart = [this](std::int32_t id)
    {
        float last = GameFramework::SoundInstance::kNeverStarted;
        for (const auto& sound : run.Audio().GetSounds())
            if (sound->id == id)
                last = std::max(last, sound->lastStart);
        return last;
    };
    const std::int32_t kSounds[] = {Hub::kMoneySound, Hub::kQualificationSound, Hub::kNewQualificationSound,
                                    Hub::kMoodBadSound, Hub::kMoodGoodSound};
    std::map<std::int32_t, float> started;
    for (const std::int32_t id : kSounds)
        started[id] = lastStart(id);
    std::map<std::int32_t, int> onsets;
    int moneyEnd = 0, qualificationEnd = 0, moodEnd = 0;
    for (int frame = 1; frame <= 32 * 10 && (money.running || qualification.running || mood.running); ++frame)
    {
        run.Frame();
        for (const std::int32_t id : kSounds)
            if (lastStart(id) != started[id] && !onsets.contains(id))
                onsets[id] = frame;
        for (auto [count, end] : {std::pair{&money, &moneyEnd}, {&qualification, &qualificationEnd}, {&mood, &moodEnd}})
            if (!count->running && *end == 0)
                *end = frame;
        for (const auto& [at, name] :
             {std::pair{16, "hub_count_0_5s"}, std::pair{56, "hub_count_1_75s"}, std::pair{96, "hub_count_3s"}})
            if (frame == at)
            {
                EXPECT_TRUE(TestSupport::MatchesReference("game/screens", name, run.Screenshot()));
            }
        // The qualification waits for the money, and the mood for both.
        EXPECT_TRUE(!money.running || qualification.clock == 0.0f) << frame;
        EXPECT_TRUE(!qualification.running || mood.clock == 0.0f) << frame;
    }
    // Frames of 1/32 s: the money is still for 1 s, sounds from the first frame past it (33/32 s) and ends past
    // 2.5 s. The qualification's clock starts in the frame the money ends and sounds past its own 0.5 s (its
    // 17th frame), the new star's burst sound comes while it counts, and the mood's clock starts in the frame the
    // qualification ends and falls, sounding, past 0.75 s (its 25th frame).
    EXPECT_EQ(onsets[Hub::kMoneySound], 33);
    EXPECT_EQ(moneyEnd, 81);
    EXPECT_EQ(onsets[Hub::kQualificationSound], moneyEnd + 16);
    EXPECT_GT(onsets[Hub::kNewQualificationSound], onsets[Hub::kQualificationSound]);
    EXPECT_LE(onsets[Hub::kNewQualificationSound], qualificationEnd);
    EXPECT_EQ(onsets[Hub::kMoodBadSound], qualificationEnd + 24);
    EXPECT_FALSE(onsets.contains(Hub::kMoodGoodSound));
    EXPECT_GT(moodEnd, onsets[Hub::kMoodBadSound]);
    EXPECT_FALSE(Plays(Hub::kMoneySound) || Plays(Hub::kQualificationSound));
    EXPECT_FALSE(money.running || qualification.running || mood.running);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "hub_count_end", run.Screenshot()));
    EXPECT_EQ(Shown("/window/money/text"), L"1150");
    EXPECT_EQ(FullStars(), 2);
    EXPECT_EQ(Shown("/window/experience_progress/text"), L"10 / 60");
    EXPECT_FALSE(Hub::IsHintShowing(Screen().GetMoodBadHint()));
    EXPECT_EQ(Screen().GetTextControl("window_start_game/window/mood_progress/text")->GetKey(),
              "start_game/mood_2");
}

/// A player without machines who never pressed "upgrade".
class GameHubCafe : public GameHubScreen
{
protected:
    GameHubCafe() : GameHubScreen(0, 0x1FF & ~Hub::kUpgradePressedFlag) {}
};

TEST_F(GameHubCafe, ThreeMachinesFromTheShopFillTheFirstBarAtOneASecondThenItsFullStarBursts)
{
    ShowFrom(0);
    Click(Screen().GetUpgradeButton());
    EXPECT_EQ(Screen().result, Hub::kMechanic);
    EXPECT_EQ(Saved(), SavedWith([](auto& changed) { changed.flags |= Hub::kUpgradePressedFlag; }));
    run.Frame();
    GameFramework::GUIFrameworkWindow* mechanic = run.Game().GetOwnWindow(Pastrino::Game::kMechanicWindow);
    ASSERT_EQ(mechanic->openedFrom, 15);
    GameRun::Answer(mechanic, 13);
    run.Frame();
    // The hub hands the player on to the shop in the same frame, where three are bought; the shop hands the
    // hub back with 28.
    GameFramework::GUIFrameworkWindow* shop = run.Game().GetOwnWindow(Pastrino::Game::kUpgradeWindow);
    ASSERT_EQ(shop->openedFrom, 15);
    for (int i = 0; i < 3; ++i)
        Player().AddUpgrade(kMachines[i]);
    GameRun::Answer(shop, 13);
    run.Frame();
    ASSERT_EQ(Screen().openedFrom, 28);
    ASSERT_TRUE(run.RunUntil([this] { return Screen().IsShown() && Screen().IsVisible(); }, 60));
    const Hub::Animation& bar = Screen().GetCafeAnimation();
    ASSERT_TRUE(bar.running);
    EXPECT_TRUE(bar.changed);
    bool burstSeen = false;
    for (int frame = 0; frame < 32 * 7 && bar.running; ++frame)
    {
        run.Frame();
        if (bar.burst)
        {
            if (!burstSeen)
            {
                EXPECT_TRUE(Screen().GetCafeBurst()->playing);
                EXPECT_TRUE(Plays(Hub::kNewCafeClassSound));
            }
            burstSeen = true;
            EXPECT_TRUE(Enabled("/window/cafe_0/full"));
            EXPECT_FALSE(Plays(Hub::kCafeSound));
            continue;
        }
        const bool filling = bar.clock > 1.0f + 1.0f / 64.0f && bar.current < 3.0;
        EXPECT_EQ(Plays(Hub::kCafeSound), filling) << bar.clock;
        if (bar.clock < 1.0f)
        {
            EXPECT_NEAR(BarFrame("/window/cafe_0/progress"), 0.0f, 0.01f);
        }
        if (bar.clock > 1.0f && bar.clock < 3.9f)
        {
            EXPECT_FALSE(Enabled("/window/cafe_0/full")) << bar.clock;
            EXPECT_NEAR(BarFrame("/window/cafe_0/progress"), (bar.clock - 1.0f) / 3.0f * 30.0f, 1.0f);
        }
    }
    EXPECT_TRUE(burstSeen);
    EXPECT_FALSE(bar.running);
    EXPECT_FALSE(Plays(Hub::kCafeSound));
    EXPECT_EQ(FullCafeClasses(), 1);

    // Meanwhile the story tells of the new class; the buttons wait for its end.
    EXPECT_EQ(Screen().GetTopic(), "cafe_class_changed_1");
    for (int line = 0; line < 10 && Screen().IsDialogueRunning(); ++line)
    {
        run.Frames(32);
        ClickAnywhere();
    }
    ASSERT_FALSE(Screen().IsDialogueRunning());
    Click(Screen().GetUpgradeButton());
    EXPECT_EQ(Screen().result, Hub::kUpgradeShop);
}

TEST_F(GameHubScreen, BuildBackAndPlayGiveTheirResultsAndTheHouseHandsTheHubBack)
{
    ShowFrom(0);
    Click(Screen().GetBuildButton());
    EXPECT_EQ(Screen().result, Hub::kBuild);
    run.Frame();
    GameFramework::GUIFrameworkWindow* house = run.Game().GetOwnWindow(Pastrino::Game::kHouseWindow);
    ASSERT_EQ(house->openedFrom, 15);
    GameRun::Answer(house, 13);
    run.Frame();
    ASSERT_EQ(Screen().openedFrom, 26);
    ASSERT_TRUE(run.RunUntil([this] { return Screen().IsShown() && Screen().IsVisible(); }, 60));

    Click(Screen().GetBackButton());
    EXPECT_EQ(Screen().result, Hub::kBack);
    auto& menu = dynamic_cast<Pastrino::GUIMenuWindow&>(*run.Game().mainMenuWindow);
    ASSERT_TRUE(run.RunUntil([&menu] { return menu.IsShown() && menu.IsVisible(); }, 60));
    ShowFrom(0);
    Click(Screen().GetPlayButton());
    EXPECT_EQ(Screen().result, Hub::kPlay);
}

TEST_F(GameHubScreen, CheatKeysChangeAndSaveTheMoneyTheQualificationAndTheMoodAtOnce)
{
    ShowFrom(0);
    Nerovane::Console::Get()->enabled = true;
    run.Press(run.Next(), "F1");
    run.Frames(2);
    EXPECT_EQ(Shown("/window/money/text"), L"2234");
    EXPECT_EQ(Saved(), SavedWith([](auto& changed) { changed.money = 2234; }));

    // A subtraction below 0 changes and saves nothing.
    Player().SetMoney(999);
    const std::vector<std::uint8_t> before = Saved();
    run.Press(run.Next(), "LSHIFT");
    run.Press(run.Next(), "F1");
    run.Frames(2);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Player().GetMoney(), 999u);

    // The money stops at the largest amount instead of wrapping round.
    Player().SetMoney(4294967000u);
    run.Press(run.Next(), "F1");
    run.Frames(2);
    EXPECT_EQ(Player().GetMoney(), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(Shown("/window/money/text"), L"4294967295");

    // 170 + 100 points fill the third star with its burst.
    run.Press(run.Next(), "F4");
    run.Frames(2);
    EXPECT_EQ(Player().GetTips(), 270u);
    EXPECT_EQ(FullStars(), 3);
    EXPECT_TRUE(Screen().GetQualificationBurst()->playing);

    const std::string mood = "window_start_game/window/mood_progress/text";
    run.Press(run.Next(), "F6");
    run.Frames(2);
    EXPECT_EQ(Screen().GetTextControl(mood)->GetKey(), "start_game/mood_4");
    run.Press(run.Next(), "LSHIFT");
    run.Press(run.Next(), "F6");
    run.Frames(2);
    EXPECT_EQ(Screen().GetTextControl(mood)->GetKey(), "start_game/mood_0");
    EXPECT_EQ(Saved(), SavedWith(
                           [](auto& changed)
                           {
                               changed.money = std::numeric_limits<std::uint32_t>::max();
                               changed.tips = 270;
                               changed.mood = 0.0f;
                           }));

    // With every house part built the status says so, in the colour of the mood's band.
    for (const char* part : {"upgrade_roof", "upgrade_door", "upgrade_windows", "upgrade_chimney", "upgrade_porch",
                             "upgrade_garden", "upgrade_pool"})
        Player().AddHousePart(part);
    run.Press(run.Next(), "LSHIFT");
    run.Press(run.Next(), "F6");
    run.Frames(2);
    const GUITools::GUITextControl& status = *Screen().GetTextControl("window_start_game/window/building_status");
    EXPECT_EQ(status.GetKey(), "start_game/building_status_5");
    EXPECT_EQ(status.GetColor().r, 1.0f);
    EXPECT_EQ(status.GetColor().g, 0.0f);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "hub_cheat_built_mood_0", run.Screenshot()));
}

TEST_F(GameHubScreen, AMoneyCheatThatCannotBeSavedShowsTheNewMoneyAndTheNextChangeSavesBoth)
{
    ShowFrom(0);
    Nerovane::Console::Get()->enabled = true;
    const std::vector<std::uint8_t> before = Saved();
    run.FailAt(run.Next(), "MoveFileExA");
    run.Press(run.Next(), "F1");
    run.Frames(2);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Shown("/window/money/text"), L"2234");
    run.Press(run.Next(), "F3");
    run.Frames(2);
    EXPECT_EQ(Saved(), SavedWith([](auto& changed) { changed.money = 2244; }));
}

TEST_F(GameHubScreen, TheArrowPointsAtEachTargetAndHidesBeforeItMovesToTheNext)
{
    struct Target
    {
        std::int32_t target;
        std::array<float, 2> position;
        float angle;
        const char* picture;
    };
    const Target targets[] = {
        {Hub::kCafeArrow, {191.0f, 355.0f}, 5.75f, "hub_arrow_cafe"},
        {Hub::kQualificationArrow, {191.0f, 234.0f}, 5.75f, "hub_arrow_qualification"},
        {Hub::kMoodArrow, {191.0f, 134.0f}, 5.75f, "hub_arrow_mood"},
        {Hub::kUpgradeArrow, {558.0f, 119.0f}, 9.95f, "hub_arrow_upgrade"},
        {Hub::kBuildArrow, {558.0f, 147.0f}, 9.95f, "hub_arrow_build"},
    };
    ShowFrom(0);
    const GUITools::GUIWindowControl& arrow = *Screen().GetWindowControl("window_start_game/arrow");
    for (const Target& t : targets)
    {
        SCOPED_TRACE(t.picture);
        const std::int32_t before = Screen().GetShownArrowTarget();
        Screen().SetArrowTarget(t.target);
        run.Frame();
        if (before != Hub::kNoArrow)
        {
            // Hidden first, while it still stands at the old target.
            EXPECT_FALSE(arrow.IsShown());
            EXPECT_EQ(Screen().GetShownArrowTarget(), before);
        }
        ASSERT_TRUE(run.RunUntil([&] { return Screen().GetShownArrowTarget() == t.target; }, 40));
        EXPECT_EQ(arrow.position, t.position);
        EXPECT_FLOAT_EQ(Screen().GetArrowAngle(), t.angle);
        // A third of its bob, fully faded in.
        run.Frames(20);
        ASSERT_TRUE(arrow.IsVisible());
        EXPECT_TRUE(TestSupport::MatchesReference("game/screens", t.picture, run.Screenshot()));
    }
}

} // namespace
