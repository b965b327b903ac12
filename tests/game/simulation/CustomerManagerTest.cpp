// The customer manager over the fixture café with six places and six
// customer kinds, on 1/32 s frames with the right button scripted before the
// frames that see it: the pace, arrivals, places and waiting limits over long
// fixed-seed runs, the first day, the right-click delivery, the order of the
// random draws, and the day's service counts.
#include "CustomerCafe.h"

#include "core/Random.h"
#include "framework/GameAudio.h"
#include "framework/SoundInstance.h"
#include "framework/Tutorial.h"
#include "game/simulation/CursorFood.h"
#include "game/simulation/Customer.h"
#include "game/simulation/CustomerManager.h"
#include "game/simulation/CustomerMood.h"
#include "game/simulation/Finances.h"
#include "game/simulation/GUIGameLogicTextManager.h"
#include "game/simulation/Order.h"
#include "game/simulation/OrderManager.h"
#include "game/simulation/ProfileManager.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"
#include "platform/InputEvent.h"
#include "platform/Session.h"
#include "support/ReferenceImage.h"
#include "tools/GUIToolManager.h"
#include "tools/RandomSelecter.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using Pastrino::Customer;
using Pastrino::CustomerManager;

/// The two foods of the day: a pie of x and y (the cake group), a latte of z (the coffee group).
const std::string kPie = R"(<pie group="cake" cost="7"><x/><y/></pie>)";
const std::string kLatte = R"(<latte group="coffee" cost="6"><z/></latte>)";

struct KindText
{
    const char* name;
    const char* items;
    TestSupport::CafeColour colour;
};

/// The kinds in file order; a day takes the first few.
const KindText kKinds[] = {
    {"latte_lover", R"(<item group="coffee" must_order="1"/>)", {80, 120, 220}},
    {"pie_lover", R"(<item group="cake" must_order="1"/>)", {220, 120, 80}},
    {"latte_fan", R"(<item group="coffee" must_order="1"/>)", {80, 200, 220}},
    {"pie_fan", R"(<item group="cake" must_order="1"/>)", {220, 200, 80}},
    {"mixed", R"(<item group="cake"/><item group="coffee" must_order="1"/>)", {160, 80, 160}},
    {"anything", "", {120, 160, 120}},
    // Nothing the café makes: its orders come back empty.
    {"soda_lover", R"(<item group="soda"/>)", {200, 200, 200}},
};
constexpr std::size_t kSodaLover = 6;

/// What the pointer holds to make each food.
const std::map<std::string, std::vector<std::string>> kRecipes = {{"pie", {"x", "y"}}, {"latte", {"z"}}};

/// One step of the engine's generator: the new seed and its value.
std::uint32_t Step(std::uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 16) & 0x7FFFu;
}

/// What an arrival of a kind whose order is one food of a one-food group must give, worked out from the
/// generator's seed before it: the next wait, the kind (the same selecter rules run on a model that has seen
/// the same picks), the place among the free ones (only 0 for the first day's first), the order's one draw,
/// and the customer's own construction (its walk's pause and a pause for each material it starts). The
/// generator is left as it was.
struct ExpectedArrival
{
    float wait = 0.0f;
    std::int32_t kind = 0;
    std::uint32_t place = 0;
    std::uint32_t seed = 0;

    ExpectedArrival(std::uint32_t seedBefore, CustomerManager::Waits waits, GameTools::RandomSelecter& kinds,
                    const std::vector<std::uint32_t>& freePlaces, std::uint32_t customerDraws)
        : seed(seedBefore)
    {
        const std::uint32_t current = Nerovane::GetRandomSeed();
        wait =
            waits.shortest + (waits.longest - waits.shortest) * (static_cast<float>(Step(seed)) / 32767.0f);
        Nerovane::SetRandomSeed(seed);
        kind = kinds.Select();
        seed = Nerovane::GetRandomSeed();
        Nerovane::SetRandomSeed(current);
        place = freePlaces[Step(seed) % freePlaces.size()];
        Step(seed);
        for (std::uint32_t draw = 0; draw < customerDraws; ++draw)
            Step(seed);
    }
};

class CustomerManagers : public SimulationTest::CustomerCafe
{
protected:
    struct DayOptions
    {
        std::size_t kinds = 6;
        std::uint32_t daysPlayed = 1;
        std::uint32_t cafeClass = 0;
        std::uint32_t places = 6;
    };

    ~CustomerManagers() override
    {
        manager.reset();
        orders.reset();
        texts.reset();
        cursor.reset();
        if (gameWindow != nullptr)
            Pastrino::DeleteWindow(gameWindow);
    }

    /// The café with its places and every fixture kind, the day's objects, and a manager given the first
    /// `kinds` kinds.
    void StartDay(const DayOptions& options)
    {
        TestSupport::CafeFixture cafe = Cafe({kPie, kLatte});
        cafe.AddLayer("pie", 0, {0, 0}, {24, 8}, {200, 60, 60})
            .AddLayer("pie", 1, {4, 8}, {20, 20}, {230, 210, 160})
            .AddLayer("latte", 0, {0, 0}, {16, 20}, {60, 60, 200});
        cafe.customerModels.clear();
        for (std::uint32_t place = 0; place < options.places; ++place)
            cafe.customerModels.push_back(place);
        std::string kindElements;
        for (const KindText& kind : kKinds)
        {
            kindElements +=
                "  <customer name=\"" + std::string(kind.name) + "\">" + kind.items + "</customer>\n";
            cafe.materials.push_back({TestSupport::CafeList::Customers,
                                      "customers/shaders/" + std::string(kind.name), kind.colour});
        }
        cafe.Replace(TestSupport::CafeFile::Customers, "  <customer name=\"student\">",
                     kindElements + "  <customer name=\"student\">");
        LoadCustomers(cafe);
        headless.ClearToGrey();
        tools = std::make_unique<GUITools::GUIToolManager>("en");
        for (const auto& [id, name] : TestSupport::CustomerFixture::kEffects)
            audio->LoadSound(id, GameFramework::GameAudio::MakeSoundPath(name, "effects"), false, 1, true);
        gameWindow = Nerovane::GUIManager::Get()->CreateWindow(nullptr, Nerovane::kWindowShown);
        cursor = std::make_unique<Pastrino::CursorFood>(*tables, gameWindow);
        texts = std::make_unique<Pastrino::GUIGameLogicTextManager>(gameWindow, *tools->GetTextTool(),
                                                                    *tools->GetFontTool());
        orders = std::make_unique<Pastrino::OrderManager>(*tables, tutorial, options.daysPlayed);
        orders->AddFood("pie");
        orders->AddFood("latte");
        manager =
            std::make_unique<CustomerManager>(options.daysPlayed, *audio, *tables, *tools, *orders, *cursor,
                                              gameWindow, finances, *texts, 0.0f, 1.0f, options.cafeClass);
        for (std::size_t kind = 0; kind < options.kinds; ++kind)
            manager->AddCustomerKind(*tables->GetCustomers()[kind]);
        // The pointer rests over the empty middle of the café.
        headless.session.Session().Deliver(Platform::InputEvent::MouseTo(400, 550));
    }

    /// One frame of a day: the input pass, the manager, the texts, the cursor, then drawing. Sounds the
    /// frame starts are kept in `played`.
    void Frame(bool moodRunning = true, bool deliveryEnabled = true)
    {
        headless.engine.Update();
        std::map<const GameFramework::SoundInstance*, float> before;
        for (const auto& instance : audio->GetSounds())
            before[instance.get()] = instance->lastStart;
        seedBefore = Nerovane::GetRandomSeed();
        manager->Update(progress, spawning, moodRunning, deliveryEnabled);
        seedAfter = Nerovane::GetRandomSeed();
        for (const auto& instance : audio->GetSounds())
            if (instance->lastStart != before[instance.get()])
                played.emplace_back(frame, instance->id);
        texts->Update();
        cursor->Update();
        audio->Update();
        headless.engine.EndFrame();
        ++frame;
    }

    /// Runs frames until `done` holds after one (at most `limit`); answers the frames run.
    template <typename Done> int RunUntil(Done done, int limit = 4000, bool moodRunning = true)
    {
        int count = 0;
        while (count < limit)
        {
            Frame(moodRunning);
            ++count;
            if (done())
                break;
        }
        return count;
    }

    /// The right button goes down before the next frame and up before the one after.
    void RightClick(bool moodRunning = true, bool deliveryEnabled = true)
    {
        headless.session.Session().Deliver(Platform::InputEvent::Button(true, 1));
        Frame(moodRunning, deliveryEnabled);
        headless.session.Session().Deliver(Platform::InputEvent::Button(false, 1));
    }

    /// A new food on the pointer made as the recipe of `food`.
    void Hold(const std::string& food)
    {
        cursor->TakeFood();
        for (const std::string& ingredient : kRecipes.at(food))
            cursor->GetFood().AddIngredient(ingredient);
    }

    /// Holds the first food a waiting customer could still take and right-clicks; false when none could.
    bool ServeOne()
    {
        for (const auto& customer : Customers())
        {
            if (customer->GetState() != Customer::kWaiting)
                continue;
            for (const std::string& name : customer->GetOrder().items)
            {
                Hold(name);
                if (customer->FindOrderedItem(cursor->GetFood()) == nullptr)
                    continue;
                RightClick();
                return true;
            }
        }
        cursor->TakeFood();
        return false;
    }

    /// How many draws building a customer like this one takes, counted on a twin built and deleted at once;
    /// the generator is left as it was.
    std::uint32_t CustomerDraws(const Customer& like)
    {
        const std::uint32_t before = Nerovane::GetRandomSeed();
        std::make_unique<Customer>(*tools, *audio, *tables, *cursor, gameWindow, finances, *texts, 0.0f,
                                   like.GetOrder(), like.GetKind(), like.GetPlace(), 1.0f)
            .reset();
        const std::uint32_t after = Nerovane::GetRandomSeed();
        Nerovane::SetRandomSeed(before);
        std::uint32_t seed = before;
        std::uint32_t draws = 0;
        for (; seed != after && draws < 1000; ++draws)
            Step(seed);
        return draws;
    }

    std::vector<int> Played(std::int32_t id) const
    {
        std::vector<int> frames;
        for (const auto& [at, playedId] : played)
            if (playedId == id)
                frames.push_back(at);
        return frames;
    }

    const std::vector<std::unique_ptr<Customer>>& Customers() const { return manager->GetCustomers(); }
    Customer& At(std::size_t index) const { return *Customers()[index]; }
    std::size_t CountInState(Customer::State state) const
    {
        return static_cast<std::size_t>(std::count_if(Customers().begin(), Customers().end(),
                                                      [state](const auto& c)
                                                      { return c->GetState() == state; }));
    }

    Pastrino::ProfileManager profiles{headless.base.DrivePath() + "\\saves", nullptr};
    /// Without a current profile nobody is guided: every order is drawn.
    GameFramework::Tutorial tutorial{profiles};
    std::unique_ptr<GUITools::GUIToolManager> tools;
    std::unique_ptr<GameFramework::GameAudio> audio = std::make_unique<GameFramework::GameAudio>(1.0f, 1.0f);
    Nerovane::GUIWindow* gameWindow = nullptr;
    std::unique_ptr<Pastrino::CursorFood> cursor;
    Pastrino::Finances finances;
    std::unique_ptr<Pastrino::GUIGameLogicTextManager> texts;
    std::unique_ptr<Pastrino::OrderManager> orders;
    std::unique_ptr<CustomerManager> manager;
    float progress = 0.0f;
    bool spawning = true;
    int frame = 0;
    /// The generator's seed around the manager's last update.
    std::uint32_t seedBefore = 0;
    std::uint32_t seedAfter = 0;
    /// (frame, sound id) of every sound the manager's update started.
    std::vector<std::pair<int, std::int32_t>> played;
};

TEST(CustomerManagerPace, TheFirstCountdownAndTheWaitsFollowTheCafeClassAndTheDay)
{
    struct Case
    {
        std::uint32_t cafeClass;
        float first;
        CustomerManager::Waits opening;
        CustomerManager::Waits closing;
    };
    const std::uint32_t far = std::numeric_limits<std::uint32_t>::max();
    const Case cases[] = {
        {0, 3.0f, {4.9f, 5.8f}, {1.3f, 2.6f}},
        {1, 3.0f, {4.9f, 5.8f}, {1.3f, 2.6f}},
        {5, 3.0f, {5.2889f, 6.1889f}, {2.4667f, 3.7667f}},
        {7, 3.4f, {5.1333f, 6.0333f}, {2.0f, 3.3f}},
        {10, 4.0f, {4.9f, 5.8f}, {1.3f, 2.6f}},
        {12, 4.4f, {4.9f, 5.8f}, {1.3f, 2.6f}},
        {13, 4.6f, {5.3083f, 6.2083f}, {2.525f, 3.825f}},
        {14, 4.8f, {5.1917f, 6.0917f}, {2.175f, 3.475f}},
        {15, 5.0f, {5.075f, 5.975f}, {1.825f, 3.125f}},
        {16, 5.0f, {5.25f, 6.15f}, {2.35f, 3.65f}},
        {1000, 5.0f, {5.25f, 6.15f}, {2.35f, 3.65f}},
        {far, 5.0f, {5.25f, 6.15f}, {2.35f, 3.65f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cafeClass);
        EXPECT_FLOAT_EQ(CustomerManager::FirstCountdown(c.cafeClass), c.first);
        const CustomerManager::Waits opening = CustomerManager::ArrivalWaits(c.cafeClass, 0.0f);
        const CustomerManager::Waits closing = CustomerManager::ArrivalWaits(c.cafeClass, 1.0f);
        EXPECT_NEAR(opening.shortest, c.opening.shortest, 0.001);
        EXPECT_NEAR(opening.longest, c.opening.longest, 0.001);
        EXPECT_NEAR(closing.shortest, c.closing.shortest, 0.001);
        EXPECT_NEAR(closing.longest, c.closing.longest, 0.001);
        // Half-way through the day the range lies half-way between.
        const CustomerManager::Waits middle = CustomerManager::ArrivalWaits(c.cafeClass, 0.5f);
        EXPECT_NEAR(middle.shortest, (c.opening.shortest + c.closing.shortest) / 2, 0.001);
        EXPECT_NEAR(middle.longest, (c.opening.longest + c.closing.longest) / 2, 0.001);
    }
}

TEST_F(CustomerManagers, TheCountdownRunsOnlyWhileCustomersMayComeAndTheFirstArrivesWhenItEnds)
{
    StartDay({.kinds = 2, .cafeClass = 10});
    EXPECT_EQ(manager->GetSpawnCountdown(), 4.0f);
    EXPECT_EQ(manager->WaitingLimit(), 2u);
    // Held back by the tutorial, then by the day's end: the countdown stands.
    manager->SetSpawnPaused(true);
    for (int i = 0; i < 20; ++i)
        Frame();
    manager->SetSpawnPaused(false);
    spawning = false;
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(manager->GetSpawnCountdown(), 4.0f);
    spawning = true;
    // 128 frames of 1/32 s bring it to 0, the next below.
    EXPECT_EQ(RunUntil([&] { return manager->GetSpawnedCount() == 1; }), 129);
    ASSERT_EQ(Customers().size(), 1u);
    EXPECT_EQ(Played(Customer::kSoundAppear), std::vector<int>{frame - 1});
    const CustomerManager::Waits waits = CustomerManager::ArrivalWaits(10, progress);
    EXPECT_GE(manager->GetSpawnCountdown(), waits.shortest);
    EXPECT_LE(manager->GetSpawnCountdown(), waits.longest);
    // The tutorial's shortcut brings the next one sooner.
    manager->SetSpawnCountdown(0.25f);
    EXPECT_EQ(RunUntil([&] { return manager->GetSpawnedCount() == 2; }), 9);
    // Two wait: the limit of two kinds stops the countdown.
    const float stopped = manager->GetSpawnCountdown();
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(manager->GetSpawnCountdown(), stopped);
    EXPECT_EQ(manager->CountWaiting(), 2u);
}

/// Long fixed-seed days by the number of kinds: a player who serves one customer by right click whenever as
/// many wait as may.
struct RunCase
{
    std::size_t kinds;
    std::uint32_t places;
    std::uint32_t limit;
    std::uint32_t seed;
};

class CustomerManagerRuns : public CustomerManagers, public ::testing::WithParamInterface<RunCase>
{
};

TEST_P(CustomerManagerRuns, NeverMoreWaitThanTheKindsAllowEachAtAPlaceOfItsOwn)
{
    const RunCase run = GetParam();
    StartDay({.kinds = run.kinds, .places = run.places});
    Nerovane::SetRandomSeed(run.seed);
    progress = 1.0f;
    EXPECT_EQ(manager->WaitingLimit(), run.limit);
    std::set<std::uint32_t> placesUsed;
    std::set<std::string> kindsCome;
    std::vector<std::string> arrivals;
    std::uint32_t mostWaiting = 0;
    int frames = 0;
    for (; frames < 1500 &&
           (placesUsed.size() < run.places || kindsCome.size() < run.kinds || arrivals.size() < 8);
         ++frames)
    {
        const std::uint32_t spawned = manager->GetSpawnedCount();
        if (manager->CountWaiting() < run.limit || frame % 8 != 0 || !ServeOne())
            Frame();
        if (manager->GetSpawnedCount() != spawned)
        {
            const Customer& newest = *Customers().back();
            placesUsed.insert(newest.GetPlace());
            kindsCome.insert(newest.GetKind().name);
            arrivals.push_back(newest.GetKind().name);
        }
        mostWaiting = std::max(mostWaiting, manager->CountWaiting());
        ASSERT_LE(manager->CountWaiting(), run.limit) << "frame " << frame;
        std::set<std::uint32_t> held;
        for (const auto& customer : Customers())
            ASSERT_TRUE(held.insert(customer->GetPlace()).second) << "place " << customer->GetPlace();
    }
    SCOPED_TRACE(testing::Message() << frames << " frames");
    EXPECT_EQ(mostWaiting, run.limit);
    EXPECT_EQ(placesUsed.size(), run.places);
    EXPECT_EQ(kindsCome.size(), run.kinds);
    EXPECT_GE(arrivals.size(), 8u);
    for (std::size_t i = 2; run.kinds > 1 && i < arrivals.size(); ++i)
        EXPECT_FALSE(arrivals[i] == arrivals[i - 1] && arrivals[i] == arrivals[i - 2]) << "arrival " << i;
}

// The last: more kinds than places, so that the places set the limit.
INSTANTIATE_TEST_SUITE_P(ByKinds, CustomerManagerRuns,
                         ::testing::Values(RunCase{1, 6, 1, 1}, RunCase{2, 6, 2, 12}, RunCase{3, 6, 2, 13},
                                           RunCase{4, 6, 3, 14}, RunCase{6, 6, 6, 21}, RunCase{4, 2, 2, 17}),
                         [](const auto& info) {
                             return std::to_string(info.param.kinds) + "KindsAt" +
                                    std::to_string(info.param.places) + "Places";
                         });

TEST_F(CustomerManagers, OnTheFirstDayTheFirstStandsAtPlaceZeroWithTheFirstKindAndOnlyOneWaits)
{
    StartDay({.kinds = 4, .daysPlayed = 0});
    Nerovane::SetRandomSeed(5);
    EXPECT_TRUE(manager->HasFirstCustomerFlag());
    EXPECT_EQ(manager->WaitingLimit(), 1u);
    RunUntil([&] { return manager->GetSpawnedCount() == 1; });
    ASSERT_EQ(Customers().size(), 1u);
    // The kind and the place are drawn all the same.
    GameTools::RandomSelecter kinds(CustomerManager::kMaximumRepeats);
    for (std::int32_t kind = 0; kind < 4; ++kind)
        kinds.AddEntry(kind, 1);
    EXPECT_EQ(seedAfter, ExpectedArrival(seedBefore, CustomerManager::ArrivalWaits(0, progress), kinds, {0},
                                         CustomerDraws(At(0)))
                             .seed);
    EXPECT_EQ(At(0).GetPlace(), 0u);
    EXPECT_EQ(&At(0).GetKind(), tables->GetCustomers()[0].get());
    EXPECT_FALSE(manager->HasFirstCustomerFlag());
    // Each is served as soon as it waits: the next comes only once the last one stopped waiting.
    progress = 1.0f;
    for (int i = 0; i < 500; ++i)
    {
        Frame();
        ASSERT_LE(manager->CountWaiting(), 1u) << "frame " << frame;
        if (frame % 4 == 0)
            ServeOne();
    }
    EXPECT_GE(manager->GetSpawnedCount(), 3u);
}

TEST_F(CustomerManagers, AnArrivalDrawsTheWaitTheKindThePlaceTheOrderAndTheWalkPauseInThisOrder)
{
    // Four kinds that each order the one food of one group: one draw per order.
    StartDay({.kinds = 4});
    Nerovane::SetRandomSeed(1234);
    progress = 0.25f;
    GameTools::RandomSelecter kinds(CustomerManager::kMaximumRepeats);
    for (std::int32_t kind = 0; kind < 4; ++kind)
        kinds.AddEntry(kind, 1);
    std::vector<std::uint32_t> free{0, 1, 2, 3, 4, 5};
    for (std::uint32_t arrival = 1; arrival <= 3; ++arrival)
    {
        SCOPED_TRACE(arrival);
        RunUntil([&] { return manager->GetSpawnedCount() == arrival; }, 1000, false);
        const Customer& newest = *Customers().back();
        const ExpectedArrival expected(seedBefore, CustomerManager::ArrivalWaits(0, progress), kinds, free,
                                       CustomerDraws(newest));
        EXPECT_FLOAT_EQ(manager->GetSpawnCountdown(), expected.wait);
        EXPECT_EQ(&newest.GetKind(), tables->GetCustomers()[static_cast<std::size_t>(expected.kind)].get());
        EXPECT_EQ(newest.GetPlace(), expected.place);
        EXPECT_EQ(seedAfter, expected.seed);
        std::erase(free, newest.GetPlace());
    }
}

TEST_F(CustomerManagers, WithoutAKindNobodyComesAndNothingIsDrawn)
{
    StartDay({.kinds = 0});
    EXPECT_EQ(manager->WaitingLimit(), 6u);
    for (int i = 0; i < 120; ++i)
    {
        Frame();
        ASSERT_EQ(seedAfter, seedBefore);
    }
    EXPECT_EQ(manager->GetSpawnCountdown(), 3.0f);
    EXPECT_EQ(manager->GetSpawnedCount(), 0u);
}

TEST_F(CustomerManagers, WithoutPlacesNobodyComesAndNothingIsDrawn)
{
    StartDay({.kinds = 6, .places = 0});
    EXPECT_EQ(manager->WaitingLimit(), 0u);
    for (int i = 0; i < 120; ++i)
    {
        Frame();
        ASSERT_EQ(seedAfter, seedBefore);
    }
    EXPECT_EQ(manager->GetSpawnedCount(), 0u);
}

TEST_F(CustomerManagers, AnEmptyOrderSeatsNobodyAndKeepsTheNextCountdown)
{
    StartDay({.kinds = 0, .daysPlayed = 0});
    manager->AddCustomerKind(*tables->GetCustomers()[kSodaLover]);
    RunUntil([&] { return seedAfter != seedBefore; });
    EXPECT_EQ(frame, 97);
    EXPECT_TRUE(Customers().empty());
    EXPECT_EQ(manager->GetSpawnedCount(), 0u);
    EXPECT_TRUE(manager->HasFirstCustomerFlag());
    const CustomerManager::Waits waits = CustomerManager::ArrivalWaits(0, progress);
    EXPECT_GE(manager->GetSpawnCountdown(), waits.shortest);
    EXPECT_LE(manager->GetSpawnCountdown(), waits.longest);
    EXPECT_TRUE(Played(Customer::kSoundAppear).empty());
}

TEST_F(CustomerManagers, ARightClickSendsTheFoodToTheLeastPatientWhoOrderedIt)
{
    StartDay({.kinds = 4, .places = 3});
    Nerovane::SetRandomSeed(21);
    // With the mood held, everyone keeps a full patience until three wait.
    RunUntil([&] { return CountInState(Customer::kWaiting) == 3; }, 2000, false);
    ASSERT_EQ(Customers().size(), 3u);
    // Some food two of them ordered, and who did, in arrival order.
    std::string food;
    std::vector<Customer*> ordered;
    for (const char* name : {"latte", "pie"})
    {
        ordered.clear();
        for (const auto& customer : Customers())
            if (customer->GetOrder().items.front() == name)
                ordered.push_back(customer.get());
        food = name;
        if (ordered.size() >= 2)
            break;
    }
    ASSERT_GE(ordered.size(), 2u);
    auto flying = [&]
    {
        std::vector<std::size_t> counts;
        for (const auto& customer : Customers())
            counts.push_back(customer->GetFlyingFoods().size());
        return counts;
    };
    const std::vector<std::size_t> none(3, 0);

    // Nothing happens while the delivery is off or the input blocked.
    Hold(food);
    RightClick(false, false);
    Frame(false);
    Nerovane::Controls::Get()->inputBlocked = true;
    RightClick(false);
    ASSERT_TRUE(Nerovane::Controls::Get()->inputBlocked);
    Frame(false);
    EXPECT_EQ(flying(), none);
    EXPECT_FALSE(cursor->GetFood().GetIngredients().empty());
    EXPECT_TRUE(Played(Customer::kSoundWrongFood).empty());
    // An empty hand and a food nobody ordered only sound wrong.
    cursor->TakeFood();
    RightClick(false);
    const int emptyHand = frame - 1;
    Frame(false);
    cursor->GetFood().AddIngredient("w");
    RightClick(false);
    EXPECT_EQ(Played(Customer::kSoundWrongFood), (std::vector<int>{emptyHand, frame - 1}));
    EXPECT_EQ(flying(), none);
    EXPECT_EQ(cursor->GetFood().GetIngredients().size(), 1u);

    // Equal patience: the earlier arrival gets it, and the hand is empty again.
    Frame(false);
    Hold(food);
    RightClick(false);
    EXPECT_EQ(ordered[0]->GetFlyingFoods().size(), 1u);
    EXPECT_EQ(ordered[1]->GetFlyingFoods().size(), 0u);
    EXPECT_TRUE(cursor->GetFood().GetIngredients().empty());
    TestSupport::RgbImage flight;
    for (int i = 0; i < 4; ++i)
    {
        Frame(false);
        flight = TestSupport::LastFrameImage(headless.session, 1);
    }
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "customer_manager_right_click", flight));
    // While that one flies, the same food goes to the next who ordered it.
    Hold(food);
    RightClick(false);
    EXPECT_EQ(ordered[1]->GetFlyingFoods().size(), 1u);
    EXPECT_EQ(Played(Customer::kSoundWrongFood).size(), 2u);
}

TEST_F(CustomerManagers, OfTwoWhoOrderedTheFoodTheOneWaitingLongerAndLessPatientGetsIt)
{
    // Both kinds order the latte.
    StartDay({.kinds = 0, .places = 3});
    manager->AddCustomerKind(*tables->GetCustomers()[0]);
    manager->AddCustomerKind(*tables->GetCustomers()[2]);
    Nerovane::SetRandomSeed(8);
    RunUntil([&] { return CountInState(Customer::kWaiting) == 2; });
    RunUntil([&] { return At(1).GetMood().IsActive() && At(1).GetPatience() < 1.0f; });
    ASSERT_LT(At(0).GetPatience(), At(1).GetPatience());
    Hold("latte");
    RightClick();
    EXPECT_EQ(At(0).GetFlyingFoods().size(), 1u);
    EXPECT_TRUE(At(1).GetFlyingFoods().empty());
}

TEST_F(CustomerManagers, NoRightClickDeliveryToACustomerAboutToLeave)
{
    StartDay({.kinds = 1, .places = 3});
    Nerovane::SetRandomSeed(3);
    RunUntil([&] { return CountInState(Customer::kWaiting) == 1; });
    Customer& customer = At(0);
    // The patience falls by about 0.0062 a frame in the last level: the next frame's lies in (0.0001, 0.01].
    RunUntil([&] { return customer.GetPatience() <= 0.016f; });
    Hold(customer.GetOrder().items.front());
    RightClick();
    ASSERT_EQ(customer.GetState(), Customer::kWaiting);
    ASSERT_LE(customer.GetPatience(), CustomerManager::kMinimumDeliveryPatience);
    ASSERT_GT(customer.GetPatience(), 0.0001f);
    EXPECT_TRUE(customer.GetFlyingFoods().empty());
    EXPECT_EQ(Played(Customer::kSoundWrongFood), std::vector<int>{frame - 1});
    EXPECT_FALSE(cursor->GetFood().GetIngredients().empty());
}

TEST_F(CustomerManagers, TheServiceCountsAreWhatTheCustomersReportedWhenTheyLeft)
{
    StartDay({.kinds = 6});
    Nerovane::SetRandomSeed(77);
    progress = 1.0f;
    std::map<const Customer*, std::uint32_t> levels;
    std::uint32_t served = 0;
    float sum = 0.0f;
    std::uint32_t left = 0;
    for (int i = 0; i < 700; ++i)
    {
        for (const auto& customer : Customers())
            levels[customer.get()] = customer->GetServiceLevel();
        // The first two are served as soon as they wait, the later ones wait in vain.
        if (manager->GetSpawnedCount() > 2 || frame % 8 != 0 || !ServeOne())
            Frame();
        std::map<const Customer*, std::uint32_t> stayed;
        for (const auto& customer : Customers())
            stayed[customer.get()] = 0;
        for (const auto& [customer, level] : levels)
        {
            if (stayed.count(customer) != 0)
                continue;
            ++left;
            served += level < Customer::kUnservedLevel ? 1 : 0;
            sum += static_cast<float>(level);
        }
        levels.clear();
    }
    EXPECT_EQ(manager->GetServedCount(), served);
    EXPECT_EQ(manager->GetServiceSum(), sum);
    // Both kinds of departure happened.
    EXPECT_GT(served, 0u);
    EXPECT_LT(served, left);
    EXPECT_EQ(manager->GetSpawnedCount(), left + Customers().size());
}

TEST_F(CustomerManagers, ALeavingCustomerFreesItsPlaceForTheNextArrivalAtOnce)
{
    StartDay({.kinds = 2, .places = 1});
    Nerovane::SetRandomSeed(9);
    RunUntil([&] { return CountInState(Customer::kWaiting) == 1; });
    ASSERT_TRUE(ServeOne());
    RunUntil([&] { return At(0).GetState() == Customer::kWalkingOut; });
    // The café is full: the countdown stands until the customer is gone.
    manager->SetSpawnCountdown(0.01f);
    RunUntil([&] { return Customers().empty(); });
    EXPECT_EQ(manager->GetSpawnCountdown(), 0.01f);
    EXPECT_EQ(manager->GetServedCount(), 1u);
    Frame();
    ASSERT_EQ(Customers().size(), 1u);
    EXPECT_EQ(At(0).GetPlace(), 0u);
    EXPECT_EQ(manager->GetSpawnedCount(), 2u);
}

} // namespace
