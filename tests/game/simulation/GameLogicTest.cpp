// A café day over the day harness: what takes part in it, the frame's order,
// the day's end with the results in the profile (saved once, and kept whole
// when that save fails), the early exit after it, and a player's first day.
#include "CafeDayFixture.h"

#include "core/Error.h"
#include "formats/ProfileWriter.h"
#include "game/simulation/AutomaticMachine.h"
#include "game/simulation/Background.h"
#include "game/simulation/Clock.h"
#include "game/simulation/Customer.h"
#include "game/simulation/CustomerManager.h"
#include "game/simulation/CursorFood.h"
#include "game/simulation/Distributor.h"
#include "game/simulation/Finances.h"
#include "game/simulation/Food.h"
#include "game/simulation/GameData.h"
#include "game/simulation/GameRecords.h"
#include "game/simulation/OrderManager.h"
#include "game/simulation/Profile.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"
#include "platform/FailureInjection.h"
#include "platform/InputEvent.h"
#include "platform/Session.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{

using Pastrino::GameLogic;
using Platform::FailureInjection;
using SimulationTest::CafeDayFixture;
using TestSupport::CafeDay;
using TestSupport::CafeDayProfile;
using TestSupport::CafeDaySettings;
using TestSupport::CafeFile;
using TestSupport::CafeFixture;

// Binary mode keeps the bytes as they are, which the comparison with the writer's output needs. A
// file that can't be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The day's café with a day of `seconds` before the café class's multiplier of 1.5.
CafeFixture ShortDay(const std::string& seconds)
{
    // The length in the room file is multiplied by the class's factor, so "2" makes a day of 2 x
    // 1.5 = 3 seconds and "20" one of 30. The replacement needs the fixture's literal day_time of
    // 60.
    CafeFixture cafe = CafeDay::DayCafe();
    cafe.Replace(CafeFile::Room, R"(day_time="60")", "day_time=\"" + seconds + "\"");
    return cafe;
}

CafeDaySettings Settings(CafeFixture cafe, CafeDayProfile profile)
{
    CafeDaySettings settings;
    settings.cafe = std::move(cafe);
    settings.profile = std::move(profile);
    return settings;
}

/// The profile file the writer makes for the day's player with these café fields, after a day (tutorial bit 0).
std::string ExpectedFile(const CafeDayProfile& fields)
{
    // The file is built in two layers: the café's fields are serialised first, and the resulting
    // bytes become the extra part of the general profile record. Comparing whole files this way
    // also catches a field that changed when it should not have.
    Formats::ProfileGameRecord game;
    game.flags = fields.flags;
    game.days = fields.days;
    game.money = fields.money;
    game.mood = fields.mood;
    game.tips = fields.tips;
    for (const std::string& upgrade : fields.upgrades)
        game.upgrades.push_back({upgrade});
    for (const std::string& part : fields.houseParts)
        game.houseParts.push_back({part});
    Formats::ProfileRecord record;
    record.name = CafeDay::kPlayer;
    record.tutorialFlags = 1;
    record.extra = Formats::WriteProfileGamePart(game);
    const std::vector<std::uint8_t> bytes = Formats::WriteProfile(record);
    return std::string(bytes.begin(), bytes.end());
}

// The keys come in the map's own order. The callers compare them with alphabetical lists, so the
// maps passed in have to iterate in sorted order.
template <typename Map>
std::vector<std::string> Keys(const Map& map)
{
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

class Days : public CafeDayFixture
{
protected:
    // Armed failures are global and would outlive the test that set them. They are disarmed here,
    // before the base fixture tears the day down, so neither the teardown nor the next test runs
    // into one.
    ~Days() override { FailureInjection::DisarmAll(); }

    // The pointer is dereferenced without a check, so a day must have been started successfully
    // before this is used.
    GameLogic& Logic() const { return *day->Logic(); }
    const Pastrino::CustomerManager& Customers() const { return Logic().GetCustomerManager(); }

    /// Undrawn frames until the day is won, at most `limit`; answers the frame that won it (-1: none).
    std::int64_t PlayToTheEnd(int limit)
    {
        for (int i = 0; i < limit; ++i)
        {
            // Frames() already includes the frame just played, so one is taken off to get that
            // frame's own number. The limit keeps a day that does not end from hanging the test.
            day->Frame(false);
            if (Logic().GetState() == GameFramework::kLevelWon)
                return day->Frames() - 1;
        }
        return -1;
    }
};

TEST_F(Days, TheInstalledMachinesDecideWhichFoodsDispensersAndCustomersTakePartInTheDay)
{
    // Beside the day's café: a dispenser of coffee, which only a machine's product holds; a kind that orders
    // only a group nobody makes; and, for one set-up, a roaster that makes the coffee machine's mug.
    const auto extras = [](CafeFixture& cafe)
    {
        cafe.Replace(CafeFile::Room, "  </distributors>", "    <beans ingredient=\"coffee\"/>\n  </distributors>")
            .Replace(CafeFile::Customers, "</customers>",
                     "  <customer name=\"tourist\">\n    <item group=\"soup\"/>\n  </customer>\n</customers>");
    };
    const auto roaster = [](CafeFixture& cafe)
    {
        cafe.Replace(CafeFile::Room, "  </automatic_machines>\n</room>",
                     "    <roaster>\n      <productions>\n        <production input=\"kettle\" output=\"mug\"/>\n"
                     "      </productions>\n      <animations>\n      </animations>\n    </roaster>\n"
                     "  </automatic_machines>\n</room>");
    };
    // The first three fields after the name set up the day, apart from the class number, which is
    // an expected result like the lists after it: machines installed, foods in use and on offer,
    // dispensers placed and customer kinds.
    struct Case
    {
        const char* what;
        std::function<void(CafeFixture&)> vary;
        std::vector<std::string> upgrades;
        std::uint32_t cafeClass;
        std::vector<std::string> machines;
        std::vector<std::string> inUse;
        std::vector<std::string> onOffer;
        std::vector<std::string> distributors;
        std::vector<std::string> kinds;
    };
    // Bought machines join the dustbin, which is there from the start and does not raise the class
    // number. In the third case the roaster could make the mug but isn't installed, so the mug
    // can't be had and coffee drops out, and with it the student. The cups remain, because their
    // dispenser is placed for the installed coffee machine.
    const Case cases[] = {
        {"no upgrades: the dustbin alone, cakes only, and only the kind that must order cake",
         extras, {}, 0, {"dustbin"}, {"cake_07", "sponge_cake"}, {"cake_07", "sponge_cake"}, {"sponges"},
         {"pupil"}},
        {"the coffee machine: its mug in use, its coffee on offer, the cups for it, and the coffee drinkers",
         extras, {"coffee"}, 1, {"dustbin", "coffee"}, {"cake_07", "mug", "sponge_cake"},
         {"cake_07", "coffee_black", "sponge_cake"}, {"cups", "sponges"}, {"student", "pupil"}},
        {"the mug comes from a roaster that is not installed: the coffee production is skipped whole",
         [&](CafeFixture& cafe) { extras(cafe); roaster(cafe); }, {"coffee"}, 1, {"dustbin", "coffee"},
         {"cake_07", "sponge_cake"}, {"cake_07", "sponge_cake"}, {"cups", "sponges"}, {"pupil"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CafeFixture cafe = CafeDay::DayCafe();
        c.vary(cafe);
        // A new day is made for each case. The profile's first value is the number of days already
        // played; 1 keeps the special rules of a first day out of this test.
        Make(Settings(cafe, {1, c.upgrades}));
        GameLogic& logic = day->Start();
        EXPECT_EQ(logic.GetInstalledMachines(), c.machines);
        EXPECT_EQ(logic.GetCafeClass(), c.cafeClass);
        EXPECT_EQ(logic.GetDayLength(), 90.0f) << "60 s x the only class's 1.5, also for class 1";
        std::vector<std::string> machines;
        for (const auto& machine : logic.GetAutomaticMachines())
            machines.push_back(machine->GetName());
        EXPECT_EQ(machines, c.machines);
        EXPECT_EQ(Keys(logic.GetFoodsInUse()), c.inUse);
        EXPECT_EQ(Keys(logic.GetFoodsOnOffer()), c.onOffer);
        EXPECT_EQ(logic.GetUsedDistributors(), c.distributors);
        std::vector<std::string> placed;
        for (const auto& distributor : logic.GetDistributors())
            placed.push_back(distributor->GetName());
        EXPECT_EQ(placed, c.distributors);
        std::vector<std::string> kinds;
        for (const Pastrino::CustomerRecord* kind : logic.GetCustomerManager().GetKinds())
            kinds.push_back(kind->name);
        EXPECT_EQ(kinds, c.kinds);
        for (const std::string& name : c.distributors)
        {
            EXPECT_EQ(logic.FindDistributor(name)->GetName(), name);
        }
        // The beans are in the content but take no part in the day, so the day's lookup answers
        // null. The lookup covers what was placed, not what the tables know.
        EXPECT_EQ(logic.FindDistributor("beans"), nullptr);
        EXPECT_EQ(logic.FindAutomaticMachine("dustbin"), logic.GetAutomaticMachines().front().get());
        EXPECT_EQ(logic.FindAutomaticMachine("roaster"), nullptr);
        EXPECT_EQ(logic.GetLogicWindow()->GetParent(), logic.GetBackground().GetFrontWindow());
        EXPECT_FALSE(day->Data().GetCafeClasses().empty());
    }
}

TEST_F(Days, AProductionWhoseOutputNamesNoFoodIsOnOfferWithoutARecordAndNeverOrdered)
{
    CafeFixture cafe = CafeDay::DayCafe();
    // The coffee machine gets a second production whose output has no entry in the food table. The
    // name still appears among the foods on offer, but with a null record, so code that walks that
    // map must test the pointer before using it.
    cafe.Replace(CafeFile::Room, R"(<production input="mug" output="coffee_black"/>)",
                 "<production input=\"mug\" output=\"coffee_black\"/>\n        <production input=\"mug\" "
                 "output=\"espresso\"/>");
    Make(Settings(cafe, {1, {"coffee"}}));
    const GameLogic& logic = day->Start();
    // The count is asserted first because at() throws on a missing key. It also separates a
    // present entry with a null record from no entry.
    ASSERT_EQ(logic.GetFoodsOnOffer().count("espresso"), 1u);
    EXPECT_EQ(logic.GetFoodsOnOffer().at("espresso"), nullptr);
    EXPECT_FALSE(logic.GetOrderManager().IsOrderable("espresso"));
    EXPECT_TRUE(logic.GetOrderManager().IsOrderable("coffee_black"));
    EXPECT_EQ(logic.GetOrderManager().GetGroups(), (std::vector<std::string>{"cake", "coffee"}));
}

TEST_F(Days, MoreBoughtMachinesThanCafeClassesUseTheLastClass)
{
    CafeFixture cafe = CafeDay::DayCafe();
    cafe.Replace(CafeFile::Character, R"(<class cost_multiplier="1.0" day_multiplier="1.5"/>)",
                 "<class cost_multiplier=\"1.0\" day_multiplier=\"1.5\"/>\n"
                 "    <class cost_multiplier=\"1.2\" day_multiplier=\"2.0\"/>");
    // The number of bought machines picks the class and is held to the last one for the
    // multiplier: none gives 60 x 1.5 = 90, one gives 60 x 2.0 = 120, and three still give 120
    // from the second class.
    for (const auto& [upgrades, length] :
         std::vector<std::pair<std::vector<std::string>, float>>{{{}, 90.0f},
                                                                 {{"coffee"}, 120.0f},
                                                                 {{"coffee", "coffee", "coffee"}, 120.0f}})
    {
        Make(Settings(cafe, {1, upgrades}));
        const GameLogic& logic = day->Start();
        // The reported class is the plain number of bought machines, 3 in the last case, although
        // there are just two classes. Code that indexes the class table with it has to limit it
        // first.
        EXPECT_EQ(logic.GetCafeClass(), upgrades.size());
        EXPECT_EQ(logic.GetDayLength(), length) << upgrades.size() << " machines";
    }
}

TEST_F(Days, ThePressOverADispenserThatOverlapsAMachineFillsTheHeldFoodAndPutsItIntoTheMachineInOneFrame)
{
    // The cups stand in front of the coffee machine's clickable area.
    CafeFixture cafe = CafeDay::DayCafe();
    // The cups' models are moved to x 600 to 625 and y 200 to 225, so that a single pointer
    // position hits both the dispenser and the machine.
    for (TestSupport::CafeModel& model : cafe.models)
        if (model.name.starts_with("room/distributors/cups/input_"))
        {
            model.min = {600, 200};
            model.max = {625, 225};
        }
    Make(Settings(cafe, {1, {"coffee"}}));
    GameLogic& logic = day->Start();
    const Pastrino::AutomaticMachine& coffee = *logic.FindAutomaticMachine("coffee");
    day->Frame(false);
    // The top portion of the cups, inside the machine's selection.
    Platform::Session& session = Platform::Session::Get();
    // The point (612, 212) lies inside the moved cups. Pointer coordinates run down from the top,
    // so the height is given as 600 - 212 = 388.
    session.Deliver(Platform::InputEvent::MouseTo(612, 600 - 212));
    // One frame with the pointer resting there and no button down. The machine must stay empty,
    // which shows that the press and not the hovering moves the food.
    day->Frame(false);
    ASSERT_EQ(coffee.GetInputFood(), nullptr);
    session.Deliver(Platform::InputEvent::Button(true, 0));
    // Taking the cup and putting it into the machine both have to happen in this single frame. The
    // release is delivered after it, so it can't be what filled the machine. The held food ends up
    // empty again.
    day->Frame(false);
    session.Deliver(Platform::InputEvent::Button(false, 0));
    ASSERT_NE(coffee.GetInputFood(), nullptr) << "the cup went into the machine in the frame it was taken";
    EXPECT_EQ(coffee.GetInputFood()->GetName(), "mug");
    EXPECT_TRUE(logic.GetCursorFood().GetFood().GetIngredients().empty());
}

TEST_F(Days, TheServiceRatingIsTheAverageLevelRoundedTowardsTheBetterAndZeroForADayWithoutCustomers)
{
    const struct
    {
        float sum;
        std::uint32_t spawned;
        std::int32_t rating;
    } cases[] = {{2.0f, 4, 0}, {0.0f, 0, 0}, {0.0f, 5, 0}, {12.0f, 20, 0}, {13.0f, 19, 1}, {9.0f, 4, 2}, {12.0f, 4, 3}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(GameLogic::ServiceRating(c.sum, c.spawned), c.rating) << c.sum << " / " << c.spawned;
    }
}

TEST_F(Days, TheDayEndsASecondAfterTheLastCustomerLeftWritesItsResultsSavesOnceAndIsWonOnce)
{
    // The values are days, bought machines, mood, flags, money and tips, then the house parts. All
    // are given non-default values except the last, so that a field lost in saving would show in
    // the file.
    const CafeDayProfile before{1, {"coffee"}, 0.5f, 0x5, 100, 7, {}};
    Make(Settings(ShortDay("2"), before));
    GameLogic& logic = day->Start();
    std::int64_t emptied = -1;
    bool waitedForACustomer = false;
    for (int i = 0; i < 3000 && logic.GetState() == GameFramework::kLevelPlaying; ++i)
    {
        // The clock is read before the frame is played. If time was already up and a customer is
        // still inside after the frame, the day had its chance to end and must not have taken it.
        const bool over = logic.GetClock().IsDayOver();
        day->Frame(false);
        if (over && !Customers().GetCustomers().empty())
        {
            waitedForACustomer = true;
            ASSERT_EQ(logic.GetState(), GameFramework::kLevelPlaying);
        }
        // Marks the first frame after which both conditions hold, time up and café empty. The
        // end-of-day wait runs from there.
        if (emptied < 0 && logic.GetClock().IsDayOver() && Customers().GetCustomers().empty())
            emptied = day->Frames() - 1;
    }
    ASSERT_EQ(logic.GetState(), GameFramework::kLevelWon);
    EXPECT_TRUE(waitedForACustomer) << "a customer was still inside when the clock ran out";
    // The wait counts from the frame the café emptied and passes a second in the 33rd frame.
    const std::int64_t end = emptied + 32;
    EXPECT_EQ(day->Frames() - 1, end);
    EXPECT_EQ(day->Played(GameLogic::kLevelCompleteSound), (std::vector<TestSupport::CafeDaySound>{{end, 15}}));
    EXPECT_TRUE(logic.IsStateChanged());

    const Pastrino::Profile& profile = day->Profile();
    const std::uint32_t spawned = Customers().GetSpawnedCount();
    EXPECT_GE(spawned, 1u);
    EXPECT_EQ(profile.GetDayFlag(), 0);
    EXPECT_EQ(profile.GetDaySales(), 0u);
    EXPECT_EQ(profile.GetDayTips(), 0u);
    EXPECT_EQ(profile.GetDayServed(), 0u);
    EXPECT_EQ(profile.GetDayCustomers(), spawned);
    EXPECT_EQ(profile.GetDayAverage(), 3) << "nobody was served";
    EXPECT_EQ(profile.GetDayMood(), 0.5f);
    // With nobody served, money, tips and mood stay as they were and the day count is the one
    // saved field that moves, from 1 to 2. The day's own figures are checked on the profile in
    // memory above.
    CafeDayProfile after = before;
    after.days = 2;
    EXPECT_EQ(ReadFile(day->ProfilePath()), ExpectedFile(after));

    // Every later frame takes the early exit: the held food out of sight, the system pointer shown, and the
    // end reported no more.
    logic.ClearStateChanged();
    for (int i = 0; i < 10; ++i)
        day->Frame(false);
    EXPECT_FALSE(logic.IsStateChanged());
    EXPECT_EQ(logic.GetState(), GameFramework::kLevelWon);
    // The held food's window is parked far outside the screen instead of being hidden. The display
    // counter below follows the Windows rule that the pointer shows while the count is zero or
    // more.
    EXPECT_EQ(logic.GetCursorFood().GetWindow()->position[0], 10000.0f);
    EXPECT_EQ(logic.GetCursorFood().GetWindow()->position[1], 10000.0f);
    EXPECT_TRUE(Nerovane::Controls::Get()->systemCursorVisible);
    EXPECT_GE(Platform::Session::Get().Input().ShowCount(), 0);
    EXPECT_EQ(day->Played(GameLogic::kLevelCompleteSound).size(), 1u);
    EXPECT_EQ(ReadFile(day->ProfilePath()), ExpectedFile(after));
}

TEST_F(Days, ADayWithoutAnyKindOfCustomerRunsEmptyToItsEndWithRatingZero)
{
    CafeFixture cafe = ShortDay("2");
    // The file keeps its root and the mood times, which loading requires, and lists no customer
    // kinds. An empty list is valid content.
    cafe.Text(CafeFile::Customers) = "<customers min_mood_time=\"6\" max_mood_time=\"12\">\n</customers>\n";
    Make(Settings(cafe, {1, {"coffee"}}));
    day->Start();
    // The day ends 2.5 s + 3 s + 1 s after the start.
    EXPECT_EQ(PlayToTheEnd(400), 208);
    EXPECT_EQ(Customers().GetSpawnedCount(), 0u);
    // No customers means no average to take, so the rating falls back to 0, the same value as the
    // best service. The day is still counted and saved.
    EXPECT_EQ(day->Profile().GetDayAverage(), 0);
    EXPECT_EQ(day->Profile().GetDays(), 2u);
    EXPECT_EQ(day->Log().Text(), "\n\nLoading level 1-1...\n\n") << "only the level's two lines";
}

TEST_F(Days, TheHouseFlagAndTheDailyMoodChange)
{
    // No kinds, so the day ends without a customer; the first house part costs 300; the day changes the mood
    // by -0.2.
    CafeFixture cafe = ShortDay("2");
    cafe.Text(CafeFile::Customers) = "<customers min_mood_time=\"6\" max_mood_time=\"12\">\n</customers>\n";
    cafe.Replace(CafeFile::Character, R"(day_change="-0.05")", R"(day_change="-0.2")");
    struct Case
    {
        const char* what;
        CafeDayProfile profile;
        std::uint32_t flags;
        float mood;
    };
    const std::vector<std::string> two{"coffee", "coffee"};
    // Flag 0x40 is set at the day's end with two bought machines and money for the first house
    // part: 300 is enough, 299 is not. Once set it stays, even with one machine. While it is set
    // and no part is built, the mood changes: 0.5 - 0.2 = 0.3, and 0.1 - 0.2 is held at 0. Other
    // bits, such as 0x1, are kept.
    const Case cases[] = {
        {"one upgrade", {1, {"coffee"}, 0.5f, 0, 300}, 0, 0.5f},
        {"two upgrades, money below the cost", {1, two, 0.5f, 0, 299}, 0, 0.5f},
        {"two upgrades, money at the cost: set, and the mood changes the same day", {1, two, 0.5f, 0, 300},
         0x40, 0.3f},
        {"already set: the mood changes", {1, {"coffee"}, 0.5f, 0x41, 0}, 0x41, 0.3f},
        {"set with the house built: no change", {1, {"coffee"}, 0.5f, 0x40, 0, 0, {"upgrade_walls"}}, 0x40, 0.5f},
        {"the mood never falls below 0", {1, {"coffee"}, 0.1f, 0x40, 0}, 0x40, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(Settings(cafe, c.profile));
        day->Start();
        ASSERT_GE(PlayToTheEnd(400), 0);
        EXPECT_EQ(day->Profile().GetFlags(), c.flags);
        EXPECT_FLOAT_EQ(day->Profile().GetStoredMood(), c.mood);
        CafeDayProfile after = c.profile;
        after.days = 2;
        after.flags = c.flags;
        // The expected file takes the mood from the profile itself, because 0.5 - 0.2 in floats
        // need not have the same bits as 0.3f, and the files are compared byte by byte. The value
        // was checked with a tolerance before.
        after.mood = day->Profile().GetStoredMood();
        EXPECT_EQ(ReadFile(day->ProfilePath()), ExpectedFile(after));
    }
    // Without any house part in the tables the flag is never set.
    cafe.Text(CafeFile::Upgrades) = "<upgrades>\n</upgrades>\n";
    cafe.housePictures.clear();
    Make(Settings(cafe, {1, two, 0.5f, 0, 100000}));
    day->Start();
    ASSERT_GE(PlayToTheEnd(400), 0);
    EXPECT_EQ(day->Profile().GetFlags(), 0u);
}

TEST_F(Days, AFailedSaveAtTheDaysEndKeepsTheOldFileWholeWhileMemoryHoldsTheNewFigures)
{
    CafeFixture cafe = ShortDay("2");
    cafe.Text(CafeFile::Customers) = "<customers min_mood_time=\"6\" max_mood_time=\"12\">\n</customers>\n";
    const CafeDayProfile before{4, {"coffee"}, 0.5f, 0, 50, 5, {}};
    Make(Settings(cafe, before));
    GameLogic& logic = day->Start();
    // Up to the frame before the end; every frame's save so far found the profile unchanged.
    while (logic.GetEndOfDayWait() + CafeDay::kFrame <= GameLogic::kEndOfDayWait)
        day->Frame(false);
    const std::string old = ReadFile(day->ProfilePath());
    // Armed just before the last frame, so that the failure meets the save at the day's end. The
    // save puts its new file in place by a move; when that fails, the old file has to stay and the
    // temporary one has to go.
    FailureInjection::Arm("MoveFileExA", 1);
    day->Frame(false);
    ASSERT_EQ(logic.GetState(), GameFramework::kLevelWon);
    EXPECT_EQ(ReadFile(day->ProfilePath()), old);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(day->ProfilePath().parent_path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{day->ProfilePath().filename().string()}) << "no temporary file";
    // The failed save does not undo the day in memory: the count has moved from 4 to 5 and the day
    // is closed, while the file on disk still says 4.
    EXPECT_EQ(day->Profile().GetDays(), 5u);
    EXPECT_EQ(day->Profile().GetDayFlag(), 0);

    // As after a process killed at that save: the profile read back holds the day neither counted nor paid.
    Pastrino::ProfileManager reread(day->Profiles().GetFolder(), nullptr);
    reread.LoadProfiles();
    ASSERT_EQ(reread.GetProfiles().size(), 1u);
    const auto& kept = static_cast<const Pastrino::Profile&>(*reread.GetProfiles().front());
    EXPECT_EQ(kept.GetDays(), 4u);
    EXPECT_EQ(kept.GetMoney(), 50u);
    EXPECT_EQ(kept.GetTips(), 5u);
}

TEST_F(Days, OnAFirstDayOneCustomerWaitsAtATimeTheFirstAtPlaceZeroAndNobodyLeavesUnserved)
{
    // The day count of 0 makes this a player's first day. The day lasts 20 x 1.5 = 30 seconds.
    Make(Settings(ShortDay("20"), {0, {"coffee"}}));
    GameLogic& logic = day->Start();
    std::uint32_t most = 0;
    bool first = true;
    // A second passes within 33 frames, so 1800 frames are more than 54 seconds, well beyond the
    // 30-second day. The level is still being played at the end, because a customer who does not
    // lose patience keeps the café from emptying.
    for (int i = 0; i < 1800; ++i)
    {
        day->Frame(false);
        const auto& customers = Customers().GetCustomers();
        if (first && !customers.empty())
        {
            EXPECT_EQ(customers.front()->GetPlace(), 0u);
            first = false;
        }
        // The highest number waiting is kept over the whole run. Its final value of 1 says both
        // that no two customers waited together and that at least one did.
        most = std::max(most, Customers().CountWaiting());
        for (const auto& customer : customers)
            ASSERT_GT(customer->GetPatience(), 0.0f) << "frame " << i;
    }
    EXPECT_FALSE(first);
    EXPECT_EQ(most, 1u);
    EXPECT_EQ(logic.GetState(), GameFramework::kLevelPlaying) << "a customer stays while the mood is held";
    EXPECT_EQ(day->Log().Text(), "\n\nLoading level 1-1...\n\n");
}

} // namespace

namespace
{

// The tests here start from damaged or extreme input and arm no failures, so this fixture needs no
// disarming of its own.
class BadDays : public SimulationTest::CafeDayFixture
{
};

TEST_F(BadDays, ADayWithoutItsBackgroundDescriptionLogsItAndPlaysOnAnEmptyBackground)
{
    TestSupport::CafeDaySettings settings;
    settings.profile = {1, {"coffee"}};
    Make(settings);
    // The file is removed between Make, which lays out the day's files, and Start, which reads
    // them. In the other order it would not be there to remove, or would be written again.
    std::filesystem::remove(day->Base() / "data" / "background" / "background.xml");
    const GameLogic& logic = day->Start();
    EXPECT_TRUE(logic.GetBackground().GetLayers().empty());
    EXPECT_TRUE(day->Log().Contains("background.xml")) << day->Log().Text();
    for (int i = 0; i < 200; ++i)
        day->Frame(false);
    // Customers still arrive on the empty background: one has come within these 200 frames, so the
    // missing picture does not stop the day's logic.
    EXPECT_EQ(logic.GetCustomerManager().GetSpawnedCount(), 1u);
}

TEST_F(BadDays, AMachineTheContentDoesNotKnowEndsTheDaysStartFatallyAndLeavesNothingBehind)
{
    TestSupport::CafeDaySettings settings;
    settings.profile = {1, {"coffee", "teleporter"}};
    Make(settings);
    // A bought machine that the tables don't know is fatal, unlike a missing background. The
    // half-built day must be discarded, so the logic pointer is null afterwards.
    EXPECT_THROW(day->Start(), Nerovane::FatalError);
    EXPECT_TRUE(day->Log().Contains("teleporter")) << day->Log().Text();
    EXPECT_EQ(day->Logic(), nullptr);
    // The engine must still be able to run a frame after the failed start, with no level present.
    day->Frame();
}

TEST_F(BadDays, AProfileWithThousandsOfBoughtMachinesInstallsThemAllInTheLastCafeClass)
{
    TestSupport::CafeDaySettings settings;
    settings.profile = {1, std::vector<std::string>(2000, "dustbin")};
    Make(settings);
    const GameLogic& logic = day->Start();
    // Repeated purchases are not merged: 2000 bought dustbins and the one that is there from the
    // start make 2001. The class number counts the purchases alone, and the only class supplies
    // the length of 60 x 1.5 = 90.
    EXPECT_EQ(logic.GetAutomaticMachines().size(), 2001u);
    EXPECT_EQ(logic.GetCafeClass(), 2000u);
    EXPECT_EQ(logic.GetDayLength(), 90.0f);
    for (int i = 0; i < 3; ++i)
        day->Frame(false);
    EXPECT_EQ(logic.GetState(), GameFramework::kLevelPlaying);
}

} // namespace
