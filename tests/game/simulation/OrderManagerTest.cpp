// Orders over the fixture menu: registration, the discarded lists, a seed's
// first orders step by step, the drink, count, return and cream rules, the
// guided first orders, and kinds that can order nothing.
#include "OrderFixture.h"

#include "core/Random.h"

#include <cmath>
#include <set>

namespace
{

using Pastrino::Order;
using Pastrino::OrderManager;
using SimulationTest::OrderFixture;

using Orders = OrderFixture;
using Names = std::vector<std::string>;

/// The kind of the step-by-step orders: four optional groups, two drinks among them, and two must-order ones.
Pastrino::CustomerRecord SequenceKind()
{
    return OrderFixture::Kind({{"cake", false},
                               {"icecream", false},
                               {"soda", false},
                               {"coffee", false},
                               {"cookie", true},
                               {"candy", true}});
}

TEST_F(Orders, GroupsAreRegisteredOnFirstSightAndOnlyOrderableFoodsOfTodaysGroupsAreDiscarded)
{
    LoadMenu(4, {R"(<cake_retired group="cake" cost="5" can_order="0"><cup/></cake_retired>)",
                 R"(<cake_old group="cake" cost="5"><cup/></cake_old>)",
                 R"(<pie_plain group="pie" cost="5"><cup/></pie_plain>)"});
    OrderManager manager(*tables, tutorial, 1);
    for (const char* food : {"soda_cola", "cake_07", "no_such_food", "soda_lime", "cake_13"})
        manager.AddFood(food);
    EXPECT_EQ(manager.GetGroups(), (Names{"soda", "cake"}));
    EXPECT_EQ(manager.GetFoodsByGroup(),
              (std::vector<Names>{{"soda_cola", "soda_lime"}, {"cake_07", "cake_13"}}));
    EXPECT_EQ(manager.GetDiscardedByGroup(), (std::vector<Names>{{}, {}}));

    struct Case
    {
        const char* food;
        bool orderable;
    };
    const Case cases[] = {
        {"cake_13", true},       {"soda_lime", true}, {"cake_retired", false}, {"pie_plain", false},
        {"no_such_food", false}, {"ice_mint", false}, {"cake_old", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(manager.IsOrderable(c.food), c.orderable) << c.food;
        EXPECT_EQ(manager.AddDiscarded(c.food), c.orderable) << c.food;
    }
    // A food of a known group that is not on offer today still comes back under its name.
    EXPECT_EQ(manager.GetDiscardedByGroup(), (std::vector<Names>{{"soda_lime"}, {"cake_13", "cake_old"}}));
    EXPECT_EQ(manager.FindGroup("cake"), 1u);
    EXPECT_FALSE(manager.FindGroup("pie"));
}

TEST_F(Orders, CompactingDropsOnlyTheEmptiedOrdersAndKeepsTheRestInOrder)
{
    LoadMenu();
    const auto manager = Manager({"cake"});
    std::vector<const Order*> made;
    for (int i = 0; i < 4; ++i)
        made.push_back(&manager->Generate(Kind({{"cake", false}})));
    manager->GetOrders()[0].reset();
    manager->GetOrders()[2].reset();
    manager->CompactOrders();
    ASSERT_EQ(manager->GetOrders().size(), 2u);
    EXPECT_EQ(manager->GetOrders()[0].get(), made[1]);
    EXPECT_EQ(manager->GetOrders()[1].get(), made[3]);
}

TEST_F(Orders, ASeedGivesTheHandWorkedFirstFiveOrdersAndLeavesTheGeneratorWhereTheDrawsEnd)
{
    LoadMenu(4);
    Nerovane::SetRandomSeed(12345);
    const auto manager = Manager({"cake", "coffee", "soda", "icecream", "cookie", "candy"});
    // Draw values from seed 12345: 1337 (the counter), then 1084, 2828, 8841 | 26871, 7370, 32498 | 3168 |
    // ...
    EXPECT_EQ(manager->GetPatternCounter(), 1337u);
    // Order 1: optional [cake 0, icecream 3, soda 2, coffee 1]; first shuffle swaps 1<->0 (1084 mod 2), keeps
    // 2 (2828 mod 3), swaps 3<->1 (8841 mod 4): [3 1 2 0]; the second keeps 1 and 2, swaps 3<->2: [3 1 0 2].
    // Must-order groups in front, the last first: [5 4 3 1 0 2]; 3168 is even, so coffee goes: [5 4 3 0 2];
    // four places: [0 3 4 5]. Count: 1337 mod 18 = 5, third row: 3. Items: 6298 mod 4 = 2 (cake with cream),
    // 18576 mod 3 = 0 (ice_mint), 2611 mod 2 = 1 (cookie with cream). Two cream items: 15977 is odd, so the
    // walk runs backwards and the cookie is drawn again until plain.
    struct Expected
    {
        Names items;
        std::uint32_t seed;
    };
    const Expected expected[] = {
        {{"cake_with_cream_02", "ice_mint", "cookie_plain"}, 4092090893u},
        {{"cake_13", "coffee_latte"}, 381260976u},
        // Before it "cake_13" is thrown away; this order's draw keeps it in the list.
        {{"cake_with_cream_02"}, 3349023191u},
        {{"sponge_cake", "soda_lime", "cookie_plain"}, 1963087924u},
        // The thrown-away cake comes back.
        {{"cake_13", "soda_lime"}, 2885633547u},
    };
    const Pastrino::CustomerRecord kind = SequenceKind();
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        if (i == 2)
        {
            ASSERT_TRUE(manager->AddDiscarded("cake_13"));
        }
        EXPECT_EQ(manager->Generate(kind).items, expected[i].items) << "order " << i + 1;
        EXPECT_EQ(Nerovane::GetRandomSeed(), expected[i].seed) << "order " << i + 1;
        EXPECT_EQ(manager->GetDiscardedByGroup()[0].size(), i >= 2 && i < 4 ? 1u : 0u) << "order " << i + 1;
    }
    EXPECT_EQ(manager->GetOrders().size(), 5u);
}

TEST_F(Orders, OfTwoOptionalDrinksOneIsDroppedWhileTwoMustOrderDrinksAreBothOrdered)
{
    LoadMenu();
    Nerovane::SetRandomSeed(7);
    const auto manager = Manager({"coffee", "soda"});
    const auto both = [](const Order& order)
    {
        std::set<std::string> groups;
        for (const std::string& item : order.items)
            groups.insert(item.substr(0, item.find('_')));
        return groups.size() == 2;
    };
    std::set<std::string> seen;
    const auto optional = Kind({{"soda", false}, {"coffee", false}});
    for (int i = 0; i < 1000; ++i)
    {
        const Order& order = manager->Generate(optional);
        ASSERT_EQ(order.items.size(), 1u) << "order " << i;
        seen.insert(order.items[0].substr(0, order.items[0].find('_')));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"coffee", "soda"}));

    const auto required = Kind({{"soda", true}, {"coffee", true}});
    int withBoth = 0;
    for (int i = 0; i < 100; ++i)
        withBoth += both(manager->Generate(required)) ? 1 : 0;
    EXPECT_GT(withBoth, 0);

    // One drink optional, the other required: only the required one.
    for (const auto& [kind, drink] : {std::pair{Kind({{"soda", false}, {"coffee", true}}), "coffee"},
                                      std::pair{Kind({{"soda", true}, {"coffee", false}}), "soda"}})
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(manager->Generate(kind).items[0].substr(0, std::string(drink).size()), drink);
}

TEST_F(Orders, ItemCountsFollowTheRowOfTheCandidateCountFromTheCountersStart)
{
    LoadMenu(4);
    struct Case
    {
        Names groups;
        std::vector<std::uint32_t> row;
    };
    const Case cases[] = {
        {{"cake"}, std::vector<std::uint32_t>(18, 1)},
        {{"cake", "icecream"}, {1, 2, 1, 2, 2, 1, 2, 1, 2, 2, 2, 1, 1, 2, 2, 1, 2, 2}},
        {{"cake", "icecream", "cookie"}, {3, 2, 1, 2, 2, 3, 2, 1, 3, 2, 3, 2, 1, 3, 2, 1, 2, 3}},
        {{"cake", "icecream", "cookie", "candy", "soda"},
         {3, 2, 1, 2, 2, 3, 2, 1, 3, 2, 3, 2, 1, 3, 2, 1, 2, 3}},
    };
    for (const std::uint32_t seed : {1u, 99u})
        for (const Case& c : cases)
        {
            Nerovane::SetRandomSeed(seed);
            // No kind item groups: every group of the day is a candidate.
            const auto manager = Manager(c.groups);
            const std::uint32_t start = manager->GetPatternCounter() % 18;
            for (std::uint32_t i = 0; i < 40; ++i)
                ASSERT_EQ(manager->Generate(Pastrino::CustomerRecord{}).items.size(), c.row[(start + i) % 18])
                    << c.groups.size() << " groups, seed " << seed << ", order " << i;
        }
}

TEST_F(Orders, AThrownAwayFoodComesBackAsItsGroupsNextItemAboutHalfTheTime)
{
    LoadMenu(4, {R"(<cake_old group="cake" cost="5"><cup/></cake_old>)"});
    Nerovane::SetRandomSeed(2024);
    const auto manager = Manager({"cake"});
    const auto kind = Kind({{"cake", false}});
    int returned = 0;
    constexpr int kOrders = 1000;
    for (int i = 0; i < kOrders; ++i)
    {
        if (manager->GetDiscardedByGroup()[0].empty())
        {
            ASSERT_TRUE(manager->AddDiscarded("cake_old"));
        }
        // The food is not on offer, so only the return path orders it, and then empties the list.
        const bool back = manager->Generate(kind).items == Names{"cake_old"};
        EXPECT_EQ(back, manager->GetDiscardedByGroup()[0].empty()) << "order " << i;
        returned += back ? 1 : 0;
    }
    // Binomial(1000, 1/2): mean 500, standard deviation about 15.8; five deviations either way.
    EXPECT_GE(returned, 421);
    EXPECT_LE(returned, 579);
}

TEST_F(Orders, TheCreamRuleReplacesExactlyOneOfThreeCreamItemsAndNeverAReturnedOne)
{
    LoadMenu(4, {R"(<tart_with_cream_1 group="tart" cost="5"><cup/></tart_with_cream_1>)",
                 R"(<tart_plain group="tart" cost="5"><cup/></tart_plain>)",
                 R"(<pie_with_cream_1 group="pie" cost="5"><cup/></pie_with_cream_1>)",
                 R"(<pie_plain group="pie" cost="5"><cup/></pie_plain>)",
                 R"(<flan_with_cream_1 group="flan" cost="5"><cup/></flan_with_cream_1>)",
                 R"(<flan_plain group="flan" cost="5"><cup/></flan_plain>)"});
    Nerovane::SetRandomSeed(31);
    OrderManager manager(*tables, tutorial, 1);
    const Names groups{"tart", "pie", "flan"};
    for (const std::string& group : groups)
    {
        manager.AddFood(group + "_with_cream_1");
        manager.AddFood(group + "_plain");
    }
    int oneOfThreeReplaced = 0;
    int withTwoReturned = 0;
    for (int i = 0; i < 2000; ++i)
    {
        // Every other order runs with every group's cream variant thrown away.
        for (const std::string& group : groups)
            if (i % 2 == 1 && manager.GetDiscardedByGroup()[*manager.FindGroup(group)].empty())
                manager.AddDiscarded(group + "_with_cream_1");
        std::vector<bool> waiting;
        for (const Names& discarded : manager.GetDiscardedByGroup())
            waiting.push_back(!discarded.empty());
        const Names items = manager.Generate(Pastrino::CustomerRecord{}).items;
        if (items.size() != 3)
            continue;
        int fresh = 0;
        int returned = 0;
        for (std::size_t g = 0; g < 3; ++g)
        {
            const bool back = waiting[g] && manager.GetDiscardedByGroup()[g].empty();
            ASSERT_TRUE(!back || IsCream(items[g])) << "order " << i;
            returned += back ? 1 : 0;
            fresh += !back && IsCream(items[g]) ? 1 : 0;
        }
        // Three cream items stay only when all three came back; else one fresh one was drawn again until
        // plain (two foods a group: a hundred cream draws in a row do not happen).
        ASSERT_TRUE(fresh == 0 || fresh + returned < 3) << "order " << i;
        oneOfThreeReplaced += fresh == 2 && returned == 0 ? 1 : 0;
        withTwoReturned += returned == 2 ? 1 : 0;
    }
    EXPECT_GT(oneOfThreeReplaced, 0);
    EXPECT_GT(withTwoReturned, 0);
}

TEST_F(Orders, ACreamOnlyGroupEndsTheRuleAfterAHundredDraws)
{
    LoadMenu(4, {R"(<tart_with_cream_1 group="tart" cost="5"><cup/></tart_with_cream_1>)",
                 R"(<pie_with_cream_1 group="pie" cost="5"><cup/></pie_with_cream_1>)"});
    Nerovane::SetRandomSeed(5);
    OrderManager manager(*tables, tutorial, 1);
    manager.AddFood("tart_with_cream_1");
    manager.AddFood("pie_with_cream_1");
    for (int i = 0; i < 18; ++i)
    {
        const std::uint32_t seed = Nerovane::GetRandomSeed();
        const Names items = manager.Generate(Pastrino::CustomerRecord{}).items;
        // Two shuffles of one swap each, one draw per item; two items add the direction and 100 draws.
        const std::uint32_t draws = items.size() == 2 ? 2 + 2 + 1 + 100 : 2 + 1;
        EXPECT_EQ(Nerovane::GetRandomSeed(), SeedAfter(seed, draws)) << "order " << i;
        for (const std::string& item : items)
            EXPECT_TRUE(IsCream(item));
    }
}

TEST_F(Orders, AKindThatCanOrderNothingGetsAnEmptyOrderWithoutFurtherDraws)
{
    LoadMenu(4);
    Nerovane::SetRandomSeed(77);
    const auto manager = Manager({"cake", "coffee"});
    std::uint32_t seed = Nerovane::GetRandomSeed();
    EXPECT_TRUE(manager->Generate(Kind({{"pie", false}, {"tart", false}})).items.empty());
    EXPECT_EQ(Nerovane::GetRandomSeed(), seed);
    // A must-order group the day lacks is left out too.
    EXPECT_TRUE(manager->Generate(Kind({{"pie", true}})).items.empty());
    EXPECT_EQ(Nerovane::GetRandomSeed(), seed);
    EXPECT_EQ(manager->GetOrders().size(), 2u);

    LoadMenu(0);
    const auto placeless = Manager({"cake", "coffee"});
    seed = Nerovane::GetRandomSeed();
    EXPECT_TRUE(placeless->Generate(Kind({{"cake", false}, {"coffee", false}})).items.empty());
    // Only the two shuffles of two candidates, a draw each.
    EXPECT_EQ(Nerovane::GetRandomSeed(), SeedAfter(seed, 2));
}

TEST_F(Orders, TheGuidedFirstOrdersDependOnTheDayTheFlagsAndACoffeeGroup)
{
    LoadMenu(4);
    constexpr std::uint32_t kBit3 = 1u << 3;
    constexpr std::uint32_t kBit6 = 1u << 6;
    constexpr std::uint32_t kBit16 = 1u << 16;
    struct Case
    {
        std::uint32_t days;
        std::uint32_t flags;
        bool coffee;
        const char* guided;
    };
    const Case cases[] = {
        {0, 0, true, "cake_13"},
        {0, 0, false, "cake_13"},
        {0, kBit6 | kBit16, true, "cake_13"},
        {0, kBit3, true, "cake_07"},
        {0, kBit3 | kBit16, false, "cake_07"},
        {0, kBit3 | kBit6, true, "coffee_black"},
        {0, kBit3 | kBit6, false, nullptr},
        {1, 0, true, "coffee_black"},
        {5, kBit3 | kBit6, true, "coffee_black"},
        {1, 0, false, nullptr},
        {1, kBit16, true, nullptr},
        {0, kBit3 | kBit6 | kBit16, true, nullptr},
        {0, 1, true, nullptr},
        {1, 1, true, nullptr},
        {0, 0xFFFFFFFFu, true, nullptr},
    };
    const auto kind = Kind({{"cake", false}, {"icecream", false}});
    for (const Case& c : cases)
    {
        SetFlags(c.flags);
        Nerovane::SetRandomSeed(3);
        const auto manager =
            Manager(c.coffee ? Names{"cake", "coffee", "icecream"} : Names{"cake", "icecream"}, c.days);
        const std::uint32_t seed = Nerovane::GetRandomSeed();
        for (int i = 0; i < 20; ++i)
        {
            const Names items = manager->Generate(kind).items;
            if (c.guided != nullptr)
                EXPECT_EQ(items, Names{c.guided}) << c.days << " " << c.flags;
            else
                EXPECT_FALSE(items.empty()) << c.days << " " << c.flags;
        }
        // A guided order draws nothing.
        EXPECT_EQ(Nerovane::GetRandomSeed() == seed, c.guided != nullptr) << c.days << " " << c.flags;
    }
}

TEST_F(Orders, WithoutACurrentPlayerNobodyIsGuided)
{
    LoadMenu(4);
    SetFlags(0);
    profiles.SetCurrent(nullptr);
    const auto manager = Manager({"cake", "coffee"}, 0);
    const Names items = manager->Generate(Kind({{"cake", false}})).items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].substr(0, 4), "cake");
}

} // namespace
