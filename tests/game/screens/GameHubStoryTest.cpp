// The story told in the hub, in process on the built data: which event a visit picks from the profile, the
// flags saved for it (compared with the project's writer), the arrow, the buttons, the hints and what the
// girl wishes for.
#include "CafeCatalogue.h"

#include "core/Random.h"
#include "formats/ProfileListWriter.h"
#include "formats/ProfileWriter.h"
#include "framework/HighScoresTable.h"
#include "framework/ProfileManagerBase.h"
#include "game/screens/GUICharacterWindow.h"
#include "game/screens/GUIGameCursor.h"
#include "game/screens/GUIParticlesEffect.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/simulation/Profile.h"
#include "gui/GUIButton.h"
#include "support/DataCopy.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUITextControl.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Hub = Pastrino::GUIStartGameLogicWindow;
using TestSupport::GameRun;

constexpr auto& kMachines = TestSupport::kCatalogueMachines;
constexpr const char* kParts[] = {"upgrade_walls",   "upgrade_roof",  "upgrade_door",   "upgrade_windows",
                                  "upgrade_chimney", "upgrade_porch", "upgrade_garden", "upgrade_pool"};

/// Every event before the café's and the house's last ones told: the shop, building and a first part.
constexpr std::uint32_t kMidGame = 0x177;
/// The café and the house complete: the last task.
constexpr std::uint32_t kLastTask = 0xFFF;

Formats::ProfileRecord Ann(const Formats::ProfileGameRecord& cafe)
{
    Formats::ProfileRecord profile = TestSupport::CafeProfile(u"Ann");
    profile.mode = 1;
    profile.extra = Formats::WriteProfileGamePart(cafe);
    return profile;
}

/// A profile set-up and what the visit it is shown to does.
struct Visit
{
    const char* name;
    std::uint32_t flags;
    std::uint32_t money;
    int machines;
    /// The first `parts` of the house, or, below 0, that many names the content does not hold.
    int parts;
    std::uint32_t tips;
    float mood;
    GameFramework::WindowResultCode from = 0;
    std::int32_t hubValue = 0;
    std::uint32_t hubCounter = 0;

    /// The dialogue told, or the owner's standing line's key.
    std::string said;
    std::uint32_t savedFlags;
    std::int32_t arrow;
    /// Back, play, build and upgrade, each its letter when enabled, else "-".
    std::string buttons;
    /// "build", "upgrade" or nothing.
    std::string wish;
    /// The button hints that show: play, upgrade and build as p, u, b.
    std::string hints;
};

/// A player back from the shop with the first machine, its dialogue not yet told.
constexpr Visit kFirstMachine{.name = "first machine", .flags = 0x7, .money = 0, .machines = 1, .parts = 0, .tips = 0,
                              .mood = 0.5f};

Formats::ProfileGameRecord Cafe(const Visit& visit)
{
    Formats::ProfileGameRecord cafe;
    cafe.flags = visit.flags;
    cafe.days = 4;
    cafe.money = visit.money;
    cafe.tips = visit.tips;
    cafe.mood = visit.mood;
    for (int i = 0; i < visit.machines; ++i)
        cafe.upgrades.push_back({kMachines[i]});
    for (int i = 0; i < visit.parts; ++i)
        cafe.houseParts.push_back({kParts[i]});
    for (int i = 0; i < -visit.parts; ++i)
        cafe.houseParts.push_back({"shed_" + std::to_string(i)});
    return cafe;
}

/// A player past the main menu, on the built data or on the data in `base`.
class GameHubStory : public testing::Test
{
protected:
    explicit GameHubStory(const std::filesystem::path& base = {})
    {
        TestSupport::GameRunSettings settings;
        settings.base = base;
        settings.savedFiles = TestSupport::OnePlayerSaves(Ann(Formats::ProfileGameRecord{}));
        Start(std::move(settings));
    }

    void Start(TestSupport::GameRunSettings settings)
    {
        run.reset();
        run = std::make_unique<GameRun>(std::move(settings));
        run->SkipToMenus();
        Nerovane::SetRandomSeed(2026);
        static_cast<Pastrino::GUIGameCursor*>(run->Game().GetCursor())->SetEffectsEnabled(false);
    }

    /// The program ends and starts again on the files it saved.
    void Restart()
    {
        run->EndGame();
        TestSupport::GameRunSettings settings;
        for (const std::string file :
             {"profiles/player.prf", GameFramework::ProfileManagerBase::kListFileName})
            settings.savedFiles.emplace_back(file, run->ReadSaved(file));
        Start(std::move(settings));
    }

    /// The hub shown from `from` in place of the menu it was left for, visible when this returns.
    void ShowFrom(GameFramework::WindowResultCode from)
    {
        if (run->Game().mainMenuWindow->openedFrom != 0)
            run->Game().mainMenuWindow->Hide();
        Screen().Hide();
        Screen().Show(from);
        ASSERT_TRUE(run->RunUntil([this] { return Screen().IsShown() && Screen().IsVisible(); }, 60));
    }

    /// Each pair of lines clicked away once shown, to the dialogue's end.
    void ClickThrough()
    {
        // The first pair shows after 1.5 s, the others 0.1 s after the last has faded out; each fades in within
        // half a second.
        for (int pair = 0; pair < 12 && Screen().IsDialogueRunning(); ++pair)
        {
            run->Frames(70);
            if (Screen().IsDialogueRunning())
                ClickAnywhere();
        }
        ASSERT_FALSE(Screen().IsDialogueRunning());
    }

    Hub& Screen() { return dynamic_cast<Hub&>(*run->Game().startGameLogicWindow); }
    Pastrino::Profile& Player() { return *run->Profile(); }

    /// The profile written by the project's writer and read back by the game, with the fields never stored.
    void Become(const Visit& visit)
    {
        const std::vector<std::uint8_t> bytes = Formats::WriteProfile(Ann(Cafe(visit)));
        std::ofstream(run->SavesFolder() / "profiles" / "player.prf", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Player().Load("player.prf");
        Player().SetHubValue(visit.hubValue);
        Player().SetHubCounter(visit.hubCounter);
        // A day's results whose tips reach the next level, leaving money and mood as they are.
        Player().SetDayTips(visit.from == Hub::kFromDayResults ? 20 : 0);
        Player().SetDayMood(Player().GetMood());
    }

    std::string Buttons()
    {
        std::string shown;
        for (auto [button, letter] : {std::pair{&Screen().GetBackButton(), 'b'},
                                      {&Screen().GetPlayButton(), 'p'},
                                      {&Screen().GetBuildButton(), 'h'},
                                      {&Screen().GetUpgradeButton(), 'u'}})
            shown += button->GetState() != Nerovane::kButtonDisabled ? letter : '-';
        return shown;
    }

    std::string Hints()
    {
        std::string shown;
        for (auto [hint, letter] : {std::pair{&Screen().GetPlayHint(), 'p'},
                                    {&Screen().GetUpgradeHint(), 'u'},
                                    {&Screen().GetBuildHint(), 'b'}})
            if (Hub::IsHintShowing(*hint))
                shown += letter;
        return shown;
    }

    std::string Wish()
    {
        if (Screen().WantsBuild())
            return "build";
        return Screen().WantsUpgrade() ? "upgrade" : "";
    }

    /// The dialogue's topic, or the key whose text the owner's standing balloon shows.
    std::string Said()
    {
        if (Screen().IsDialogueRunning())
            return Screen().GetTopic();
        const Pastrino::GUITextBalloonWindow* balloon = Screen().GetOwnerBalloon();
        if (balloon == nullptr || balloon->GetTexts().empty())
            return "";
        const std::wstring& text = balloon->GetTexts().front()->GetText();
        for (const char* key : {"owner_first_play", "owner_upgrade_0", "owner_last_task_prepare"})
            if (text == Text(std::string("start_game/") + key, Player().GetMoney()))
                return key;
        return "?";
    }

    /// The built text of `key`, "%MONEY%" standing for what the last task still asks.
    std::wstring Text(const std::string& key, std::uint32_t money)
    {
        std::wstring text = run->Game().GetGUIToolManager()->GetTextTool()->GetText(key);
        if (const auto at = text.find(L"%MONEY%"); at != std::wstring::npos && money < Hub::kTripCost)
            text.replace(at, 7, std::to_wstring(Hub::kTripCost - money));
        return text;
    }

    /// The player comes to the hub from the main menu.
    void Arrive(const Visit& visit)
    {
        Become(visit);
        FromMainMenu();
    }
    void FromMainMenu()
    {
        GameRun::Answer(run->Game().mainMenuWindow, 24);
        run->Frame();
        ASSERT_EQ(Screen().openedFrom, Hub::kFromMainMenu);
        ASSERT_TRUE(run->RunUntil([this] { return Screen().IsShown() && Screen().IsVisible(); }, 60));
    }

    /// The balloon index each speaker's balloon in use has, -1 for none in use.
    std::pair<int, int> Speaking()
    {
        auto index = [this](const Pastrino::GUITextBalloonWindow* balloon)
        {
            for (int i = 0; i < 4; ++i)
                if (balloon == &Screen().GetBalloon(static_cast<std::size_t>(i)) && balloon->IsActive())
                    return i;
            return -1;
        };
        return {index(Screen().GetOwnerBalloon()), index(Screen().GetGirlBalloon())};
    }

    /// The button clicked, the click seen by the next frames.
    void Click(const Pastrino::GUIMenuButton& button)
    {
        run->ClickControl(run->Next(), button.GetControl());
        run->Frames(2);
    }
    /// A click in the middle of the screen, away from the buttons: what moves a dialogue on.
    void ClickAnywhere()
    {
        run->ClickGui(run->Next(), 400.0f, 300.0f);
        run->Frames(2);
    }

    std::unique_ptr<GameRun> run;
};

TEST_F(GameHubStory, EachVisitTellsTheFirstEventDueSavesItsFlagsAndLeavesTheGirlsWish)
{
    const Visit visits[] = {
        // The story's events, first matching wins.
        {"first play", 0x1, 0, 0, 0, 0, 0.5f, 0, 0, 0, "owner_first_play", 0x3, 0, "bp--", "", "p"},
        {"the shop at the second machine's cost", 0x3, 1450, 0, 0, 0, 0.5f, 0, 0, 0, "owner_upgrade_0", 0x7,
         Hub::kUpgradeArrow, "b--u", "", "u"},
        {"one coin short of it", 0x3, 1449, 0, 0, 0, 0.5f, 0, 0, 0, "", 0x3, 0, "bp--", "", "p"},
        {"first machine", 0x7, 0, 1, 0, 0, 0.5f, 0, 0, 0, "first_upgrade", 0x17, Hub::kCafeArrow, "----", "",
         ""},
        {"building unlocked", 0x57, 0, 1, 0, 0, 0.5f, 0, 0, 0, "start_build", 0x77, Hub::kMoodArrow, "----",
         "", ""},
        {"first part", 0x77, 0, 1, 1, 0, 0.5f, 0, 0, 0, "first_build", 0x177, Hub::kMoodArrow, "----", "",
         ""},
        {"the 15th machine before the house", kMidGame, 0, 15, 1, 0, 0.5f, 0, 0, 0,
         "cafe_last_upgrade_without_house", 0x577, 0, "----", "", ""},
        {"the 15th machine after the house", kMidGame, 0, 15, 8, 0, 0.5f, 0, 0, 0,
         "cafe_last_upgrade_with_house", 0xD77, 0, "----", "", ""},
        {"the last part before the café", kMidGame, 0, 14, 8, 0, 0.5f, 0, 0, 0,
         "house_last_build_without_cafe", 0x377, 0, "----", "", ""},
        {"the last part after the café", 0x577, 0, 15, 8, 0, 0.5f, 0, 0, 0, "house_last_build_with_cafe",
         0xF77, 0, "----", "", ""},
        {"a new café class from the shop", kMidGame, 0, 3, 1, 0, 0.5f, Hub::kFromUpgrades, 0, 0,
         "cafe_class_changed_1", kMidGame, Hub::kCafeArrow, "----", "", ""},
        {"a new level from the day", kMidGame, 0, 1, 1, 170, 0.5f, Hub::kFromDayResults, 0, 0,
         "qualification_changed_2", kMidGame, Hub::kQualificationArrow, "----", "", ""},
        {"the trip paid", kLastTask, 5000, 15, 8, 600, 0.5f, 0, 0, 0, "trip", 0x1FFF, 0, "----", "", ""},
        {"one coin short of the trip", kLastTask, 4999, 15, 8, 600, 0.5f, 0, 0, 0, "owner_last_task_prepare",
         kLastTask, 0, "bphu", "", "p"},
        {"the story over", 0x1FFF, 0, 15, 8, 600, 0.5f, 0, 0, 0, "", 0x1FFF, 0, "bphu", "", "p"},

        // The girl's wishes: soda affordable at level 0; roof buildable after the walls (money 400).
        {"affordable, mood below 0.201", kMidGame, 400, 1, 1, 0, 0.2f, 0, 0, 0, "", kMidGame,
         Hub::kBuildArrow, "bphu", "build", "b"},
        {"affordable, mood 0.201", kMidGame, 400, 1, 1, 0, 0.201f, 0, 0, 0, "", kMidGame, Hub::kUpgradeArrow,
         "bphu", "upgrade", "u"},
        {"affordable, no part built", kMidGame, 400, 1, 0, 0, 0.9f, 0, 0, 0, "", kMidGame, Hub::kBuildArrow,
         "bphu", "build", "b"},
        {"affordable, nothing buildable", kMidGame, 300, 1, 1, 0, 0.0f, 0, 0, 0, "", kMidGame,
         Hub::kUpgradeArrow, "bphu", "upgrade", "u"},
        {"affordable, building not open", 0x17, 400, 1, 0, 0, 0.0f, 0, 0, 0, "", 0x17, Hub::kUpgradeArrow,
         "bp-u", "upgrade", "u"},
        {"affordable, three plays in a row", kMidGame, 400, 1, 1, 0, 0.201f, 0, 0, 3, "", kMidGame,
         Hub::kUpgradeArrow, "b-hu", "upgrade", "u"},
        // Level 2 with five machines: the chocolate ice cream (390) is out of reach, the roof (380) not.
        {"unaffordable, mood below 0.301", kMidGame, 385, 5, 1, 160, 0.3f, 0, 0, 0, "", kMidGame,
         Hub::kBuildArrow, "bphu", "build", "b"},
        {"unaffordable, mood 0.301", kMidGame, 385, 5, 1, 160, 0.301f, 0, 0, 0, "", kMidGame, 0, "bphu", "",
         "p"},
        {"unaffordable, no part built", kMidGame, 385, 5, 0, 160, 0.9f, 0, 0, 0, "", kMidGame,
         Hub::kBuildArrow, "bphu", "build", "b"},
        // A machine bought today or yesterday: the next one out of reach is not asked for.
        {"unaffordable, bought today", kMidGame, 385, 5, 1, 160, 0.5f, 0, 4, 0, "", kMidGame,
         Hub::kBuildArrow, "bphu", "build", "b"},
        {"unaffordable, bought yesterday", kMidGame, 385, 5, 1, 160, 0.5f, 0, 3, 0, "", kMidGame,
         Hub::kBuildArrow, "bphu", "build", "b"},
        {"unaffordable, bought two days ago", kMidGame, 385, 5, 1, 160, 0.5f, 0, 2, 0, "", kMidGame, 0,
         "bphu", "", "p"},
        // Level 0 with both of its machines bought: nothing to buy.
        {"nothing to buy, mood below 0.699", kMidGame, 400, 2, 1, 0, 0.698f, 0, 0, 0, "", kMidGame,
         Hub::kBuildArrow, "bphu", "build", "b"},
        {"nothing to buy, mood 0.699", kMidGame, 400, 2, 1, 0, 0.699f, 0, 0, 0, "", kMidGame, 0, "bphu", "",
         "p"},
        {"nothing to buy, no part built", kMidGame, 400, 2, 0, 0, 0.9f, 0, 0, 0, "", kMidGame,
         Hub::kBuildArrow, "bphu", "build", "b"},
        {"nothing to buy or build", kMidGame, 200, 2, 1, 0, 0.0f, 0, 0, 0, "", kMidGame, 0, "bphu", "", "p"},

        // What a saved profile should not hold.
        {"unknown flag bits", 0x80000001u, 0, 0, 0, 0, 0.5f, 0, 0, 0, "owner_first_play", 0x80000003u, 0,
         "bp--", "", "p"},
        {"more than 15 machines", kMidGame, 400, 17, 1, 600, 0.5f, 0, 0, 0, "", kMidGame, Hub::kBuildArrow,
         "bphu", "build", "b"},
        {"eight parts the house does not have", kMidGame, 0, 15, -8, 0, 0.5f, 0, 0, 0,
         "cafe_last_upgrade_without_house", 0x577, 0, "----", "", ""},
        {"the most money", kLastTask, 4294967295u, 15, 8, 4294967295u, 0.5f, 0, 0, 0, "trip", 0x1FFF, 0,
         "----", "", ""},
    };
    for (const Visit& visit : visits)
    {
        SCOPED_TRACE(visit.name);
        Become(visit);
        Screen().Hide();
        Screen().Show(visit.from);
        EXPECT_EQ(Said(), visit.said);
        Formats::ProfileGameRecord saved = Cafe(visit);
        saved.flags = visit.savedFlags;
        EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(saved)));
        EXPECT_EQ(Screen().GetArrowTarget(), visit.arrow);
        EXPECT_EQ(Buttons(), visit.buttons);
        EXPECT_EQ(Wish(), visit.wish);
        EXPECT_EQ(Hints(), visit.hints);
        // The girl asks for what she wishes for; the owner of the trip's shortfall speaks alongside.
        const Pastrino::GUITextBalloonWindow* girl = Screen().GetGirlBalloon();
        ASSERT_EQ(girl != nullptr, !visit.wish.empty());
        if (girl != nullptr)
        {
            EXPECT_EQ(girl->GetTexts().front()->GetText(), Text("start_game/girl_want_" + visit.wish, 0));
        }
        EXPECT_EQ(Screen().result, 0);
    }
}

/// The built texts with the first machine's dialogue replaced: owner lines of 41, 42 and 600 characters, girl
/// lines of 39, 40 and three short ones; and the building's dialogue taken out.
class FixtureTexts
{
protected:
    FixtureTexts()
    {
        // Both tables: the second is read for a key the first lacks.
        for (const char* table : {"texts.xml", "default_texts.xml"})
            data.Replace(std::string("ui/texts/") + table, Changed(data.Data() / "ui" / "texts" / table));
    }

    static std::string Changed(const std::filesystem::path& table)
    {
        std::ifstream built(table);
        std::ostringstream texts;
        for (std::string line; std::getline(built, line);)
        {
            if (line.find("_first_upgrade_") != std::string::npos ||
                line.find("_start_build_") != std::string::npos)
                continue;
            if (line.find("</start_game>") != std::string::npos)
                texts << Lines();
            texts << line << "\n";
        }
        return texts.str();
    }

    static std::string Lines()
    {
        const std::string owner[] = {std::string(41, 'o'), std::string(42, 'o'), Words(100)};
        const std::string girl[] = {std::string(39, 'g'), std::string(40, 'g'), "A", "B", "C"};
        std::string lines;
        for (const auto& [speaker, said] :
             {std::pair{"owner", std::vector(std::begin(owner), std::end(owner))},
              std::pair{"girl", std::vector(std::begin(girl), std::end(girl))}})
            for (std::size_t n = 0; n < said.size(); ++n)
            {
                const std::string key = std::string(speaker) + "_first_upgrade_" + std::to_string(n);
                lines += "<" + key + "><en text=\"" + said[n] + "\"/></" + key + ">\n";
            }
        return lines;
    }

    /// `count` five-letter words.
    static std::string Words(int count)
    {
        std::string words = "words";
        for (int i = 1; i < count; ++i)
            words += " words";
        return words;
    }

    TestSupport::DataCopy data;
};

class GameHubFixtureTexts : protected FixtureTexts, public GameHubStory
{
protected:
    GameHubFixtureTexts() : GameHubStory(data.Base()) {}
};

TEST_F(GameHubFixtureTexts, ADialogueRunsPairByPairUntilNeitherSpeakerHasALineAndLongLinesTakeTheBigBalloons)
{
    Arrive({.name = "first machine",
            .flags = 0x7,
            .money = 0,
            .machines = 1,
            .parts = 0,
            .tips = 0,
            .mood = 0.5f});
    ASSERT_TRUE(Screen().IsDialogueRunning());
    ASSERT_EQ(Screen().GetTopic(), "first_upgrade");
    const std::pair<int, int> steps[] = {
        {Hub::kOwnerSmall, Hub::kGirlSmall},
        {Hub::kOwnerBig, Hub::kGirlBig},
        {Hub::kOwnerBig, Hub::kGirlSmall},
        {-1, Hub::kGirlSmall},
        {-1, Hub::kGirlSmall},
    };
    float shortLineSize = 0.0f;
    for (std::size_t step = 0; step < std::size(steps); ++step)
    {
        SCOPED_TRACE(step);
        // Shown after 1.5 s for the first pair, 0.1 s later on; faded in within half a second.
        run->Frames(70);
        EXPECT_EQ(Speaking(), steps[step]);
        EXPECT_EQ(Screen().GetLineCounter(), step + 1);
        EXPECT_EQ(Screen().GetOwner().GetPose(), "owner_look");
        const auto& owner = Screen().GetOwnerBalloon()->GetTexts();
        ASSERT_EQ(owner.size(), steps[step].first < 0 ? 0u : 1u);
        if (step == 1)
            shortLineSize = owner.front()->GetEffectiveFontSize();
        // A line longer than the balloon holds is shrunk to fit.
        if (step == 2)
        {
            EXPECT_LT(owner.front()->GetEffectiveFontSize(), shortLineSize);
        }
        EXPECT_EQ(Buttons(), "----");
        ClickAnywhere();
    }
    run->Frames(40);
    EXPECT_FALSE(Screen().IsDialogueRunning());
    EXPECT_EQ(Screen().GetLineCounter(), 5u);
    EXPECT_EQ(Screen().GetOwner().GetPose(), "owner_stand");
    // The café it was about is no longer pointed at; the buttons the story has opened are usable again.
    EXPECT_EQ(Screen().GetArrowTarget(), Hub::kNoArrow);
    EXPECT_EQ(Buttons(), "bp-u");
}

TEST_F(GameHubFixtureTexts, ADialogueTheTextsLackEndsAtOnceWithoutAPoseAndTheButtonsComeBack)
{
    Arrive({.name = "building unlocked",
            .flags = 0x57,
            .money = 0,
            .machines = 1,
            .parts = 0,
            .tips = 0,
            .mood = 0.5f});
    EXPECT_EQ(Screen().GetTopic(), "start_build");
    run->Frame();
    EXPECT_FALSE(Screen().IsDialogueRunning());
    EXPECT_EQ(Screen().GetLineCounter(), 0u);
    EXPECT_EQ(Screen().GetOwner().GetPose(), "");
    EXPECT_EQ(Speaking(), std::pair(-1, -1));
    // The building's announcement keeps "play" locked for this visit.
    EXPECT_EQ(Buttons(), "b-hu");
}

TEST_F(GameHubStory, ANewPlayersFirstVisitOpensTheMeetingAfterWhichTheOwnerPointsAtTheCafe)
{
    Formats::ProfileGameRecord cafe;
    GameRun::Answer(run->Game().mainMenuWindow, 24);
    run->Frame();
    GameFramework::GUIFrameworkWindow* meeting = run->Game().GetOwnWindow(Pastrino::Game::kMeetingWindow);
    EXPECT_EQ(meeting->openedFrom, 15);
    cafe.flags = Hub::kMeetingFlag;
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(cafe)));

    GameRun::Answer(meeting, 13);
    run->Frame();
    ASSERT_EQ(Screen().openedFrom, Hub::kFromMeeting);
    EXPECT_EQ(Said(), "owner_first_play");
    EXPECT_EQ(Buttons(), "bp--");
    cafe.flags |= Hub::kFirstPlayFlag;
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(cafe)));
    // The standing balloon shows after 1.5 s and stays through clicks until a button is pressed.
    run->Frames(80);
    const Pastrino::GUITextBalloonWindow& said = Screen().GetBalloon(Hub::kOwnerSmall);
    ASSERT_TRUE(said.IsActive() && said.IsAppearing());
    ClickAnywhere();
    run->Frames(30);
    EXPECT_TRUE(said.IsActive() && said.IsAppearing());
    EXPECT_EQ(Screen().GetOwner().GetPose(), "owner_look");
    Click(Screen().GetPlayButton());
    EXPECT_EQ(Screen().result, Hub::kPlay);
    run->Frame();
    EXPECT_FALSE(said.IsAppearing());
}

TEST_F(GameHubStory, TheFirstMachinesDialogueIsSavedBeforeItsFirstLineAndNotToldAgainAfterTheProgramEnds)
{
    const Visit first = kFirstMachine;
    Become(first);
    FromMainMenu();
    Formats::ProfileGameRecord told = Cafe(first);
    told.flags |= Hub::kFirstUpgradeFlag;
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(told)));
    EXPECT_EQ(Speaking(), std::pair(-1, -1));
    run->Frames(70);
    EXPECT_EQ(Speaking(), (std::pair<int, int>(Hub::kOwnerSmall, Hub::kGirlSmall)));

    Restart();
    FromMainMenu();
    EXPECT_FALSE(Screen().IsDialogueRunning());
    EXPECT_EQ(Speaking().first, -1);
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(told)));
}

TEST_F(GameHubStory, AFlagThatCannotBeSavedLeavesTheOldFileTheDialogueGoesOnAndTheNextSaveWritesIt)
{
    const Visit first = kFirstMachine;
    Become(first);
    const std::vector<std::uint8_t> before = run->ReadSaved("profiles/player.prf");
    run->FailAt(run->Next(), "MoveFileExA");
    FromMainMenu();
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), before);
    ASSERT_EQ(Screen().GetTopic(), "first_upgrade");
    ClickThrough();
    EXPECT_EQ(Screen().GetLineCounter(), 3u);
    Click(Screen().GetUpgradeButton());
    EXPECT_EQ(Screen().result, Hub::kMechanic);
    Formats::ProfileGameRecord saved = Cafe(first);
    saved.flags |= Hub::kFirstUpgradeFlag | Hub::kUpgradePressedFlag;
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(saved)));
}

TEST_F(GameHubStory, TheLastTaskCountsDownToTheTripWhoseDialogueEndsInTheCreditsWithTheirMusicThenTheHighScores)
{
    Visit short1{.name = "one coin short",
                 .flags = 0xFFF,
                 .money = 4999,
                 .machines = 15,
                 .parts = 8,
                 .tips = 600,
                 .mood = 0.5f};
    Become(short1);
    FromMainMenu();
    run->Frames(80);
    const Pastrino::GUITextBalloonWindow* owner = Screen().GetOwnerBalloon();
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(owner->IsActive());
    EXPECT_NE(owner->GetTexts().front()->GetText().find(L" 1 "), std::wstring::npos);
    EXPECT_EQ(Screen().GetOwner().GetPose(), "owner_stand");
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "hub_last_task", run->Screenshot()));
    Click(Screen().GetBackButton());
    ASSERT_EQ(Screen().result, Hub::kBack);
    ASSERT_TRUE(run->RunUntil([this] { return run->Game().mainMenuWindow->openedFrom != 0; }, 60));

    run->Frames(30);
    Player().SetMoney(5000);
    FromMainMenu();
    ASSERT_EQ(Screen().GetTopic(), "trip");
    ClickThrough();
    ASSERT_TRUE(run->RunUntil(
        [this] { return run->Game().GetOwnWindow(Pastrino::Game::kFinalWindow)->openedFrom == 15; }, 60));
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"2:2"});
    Formats::ProfileGameRecord saved = Cafe(short1);
    saved.money = 5000;
    saved.flags = 0x1FFF;
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(saved)));

    // The credits' end: the story's days and one more enter the first high-score table, written whole.
    GameRun::Answer(run->Game().GetOwnWindow(Pastrino::Game::kFinalWindow), 10);
    run->Frame();
    EXPECT_EQ(run->Game().highScoresWindow->openedFrom, 32);
    Formats::HighScoresRecord scores;
    scores.nextSequence = 1;
    scores.entries = {{{u"Ann"}, 1, saved.days + 1, 0}};
    EXPECT_EQ(run->ReadSaved(GameFramework::HighScoresTable::kFileName), Formats::WriteHighScores(scores));
}

TEST_F(GameHubStory, AFinishedStoryFromTheMainMenuAsksWhetherToStartAgain)
{
    Become({.name = "story over",
            .flags = 0x1FFF,
            .money = 0,
            .machines = 15,
            .parts = 8,
            .tips = 600,
            .mood = 0.5f});
    GameRun::Answer(run->Game().mainMenuWindow, 24);
    run->Frame();
    EXPECT_EQ(run->Game().GetOwnWindow(Pastrino::Game::kResetProfileWindow)->openedFrom, 15);
}

TEST_F(GameHubStory, ThreePlaysInARowWhileTheGirlWishesLockPlayUntilAnotherButtonThanBackIsPressed)
{
    // She wishes for the soda machine she can buy; with no money she wishes for nothing.
    const Visit wishing{.name = "wishing",
                        .flags = kMidGame | Hub::kUpgradePressedFlag,
                        .money = 400,
                        .machines = 1,
                        .parts = 1,
                        .tips = 0,
                        .mood = 0.5f};
    struct Row
    {
        const char* presses;
        std::uint32_t counter;
    };
    // p: play while she wishes, q: play while she wishes for nothing, b: back, u: upgrade, h: build.
    const Row rows[] = {{"ppp", 3}, {"ppbp", 3}, {"ppup", 1}, {"pphp", 1}, {"ppqp", 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.presses);
        Become(wishing);
        for (const char* press = row.presses; *press != 0; ++press)
        {
            if (*press == 'q')
                Player().SetMoney(0);
            ShowFrom(0);
            run->Frames(10);
            ASSERT_NE(Screen().GetPlayButton().GetState(), Nerovane::kButtonDisabled);
            const std::map<char, const Pastrino::GUIMenuButton*> buttons{{'p', &Screen().GetPlayButton()},
                                                                         {'q', &Screen().GetPlayButton()},
                                                                         {'b', &Screen().GetBackButton()},
                                                                         {'u', &Screen().GetUpgradeButton()},
                                                                         {'h', &Screen().GetBuildButton()}};
            Click(*buttons.at(*press));
            ASSERT_NE(Screen().result, 0);
            // The screen it leads to is not opened: the next visit follows at once.
            Screen().result = 0;
            Player().SetMoney(400);
        }
        EXPECT_EQ(Player().GetHubCounter(), row.counter);
        ShowFrom(0);
        EXPECT_TRUE(Screen().WantsUpgrade());
        EXPECT_EQ(Buttons(), row.counter > 2 ? "b-hu" : "bphu");
    }
}

} // namespace
