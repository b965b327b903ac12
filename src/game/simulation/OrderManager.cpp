/// @file
/// Order generation: guided orders, then the general draw.
#include "game/simulation/OrderManager.h"

#include "core/Random.h"
#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"
#include "framework/Tutorial.h"
#include "game/simulation/GameData.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Pastrino
{

namespace
{

// Builds each customer's order as a list of food names and keeps it for the day. Foods on offer
// are sorted into groups, and one group index is shared by the group names, their foods and their
// discarded foods. An order is either a single guided food or a general draw: candidate groups for
// the customer kind, an item count from a repeating pattern, one food per group, then a swap that
// thins out cream. Foods must be added before orders are generated or discarded foods handed in,
// because both work only with groups already known.
constexpr std::uint32_t kPlayingBit = 1u << 0;
// A clear bit means that this guided food is still due; GuidedFood tests these bits in the
// profile's tutorial flags.
constexpr std::uint32_t kFirstCakeBit = 1u << 3;
constexpr std::uint32_t kSecondCakeBit = 1u << 6;
constexpr std::uint32_t kCoffeeBit = 1u << 16;

/// Item counts by position in the pattern, for one, two, and three or more candidate groups.
constexpr std::array<std::array<std::uint32_t, OrderManager::kPatternLength>, 3> kItemCounts{{
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 2, 1, 2, 2, 1, 2, 1, 2, 2, 2, 1, 1, 2, 2, 1, 2, 2},
    {3, 2, 1, 2, 2, 3, 2, 1, 3, 2, 3, 2, 1, 3, 2, 1, 2, 3},
}};

/// Which of the two drinks a kind orders from, and how.
struct Drinks
{
    // DrawCandidates notes here which drinks were found as optional or required, then uses the
    // four flags to drop one of them.
    bool sodaOptional = false;
    bool coffeeOptional = false;
    bool sodaRequired = false;
    bool coffeeRequired = false;
};

bool IsCream(const std::string& name)
{
    return name.find(OrderManager::kCreamMark) != std::string::npos;
}

bool MustOrder(const CustomerRecord& kind, std::size_t item)
{
    // An item without a flag counts as optional, so a short flag list is not read past its end.
    return item < kind.mustOrder.size() && kind.mustOrder[item];
}

/// A food the player threw away stays as it comes back.
template <typename Item> Item* FirstReplaceableCream(std::vector<Item>& items, bool backwards)
{
    for (std::size_t step = 0; step < items.size(); ++step)
    {
        // Going backwards over 3 items visits indexes 2, 1 and 0.
        Item& item = items[backwards ? items.size() - 1 - step : step];
        if (!item.returned && IsCream(item.name))
            return &item;
    }
    return nullptr;
}

void Shuffle(std::vector<std::size_t>& candidates)
{
    // Each position swaps with a random one at or before it, itself included. Empty and one-item
    // lists stay as they are.
    for (std::size_t i = 1; i < candidates.size(); ++i)
        std::swap(candidates[i], candidates[Nerovane::RandomStep() % (i + 1)]);
}

void RemoveFirst(std::vector<std::size_t>& candidates, std::optional<std::size_t> group)
{
    if (!group)
        return;
    // One entry goes, even if the group is listed twice.
    const auto at = std::find(candidates.begin(), candidates.end(), *group);
    if (at != candidates.end())
        candidates.erase(at);
}

} // namespace

OrderManager::OrderManager(const GameData& gameData, const GameFramework::Tutorial& tutorialState,
                           std::uint32_t days)
    : data(gameData), tutorial(tutorialState), daysPlayed(days), patternCounter(Nerovane::RandomStep())
{
}

OrderManager::~OrderManager() = default;

std::optional<std::size_t> OrderManager::FindGroup(const std::string& group) const
{
    const auto at = std::find(groups.begin(), groups.end(), group);
    if (at == groups.end())
        return std::nullopt;
    return static_cast<std::size_t>(at - groups.begin());
}

void OrderManager::AddFood(const std::string& foodName)
{
    const FoodRecord* record = data.FindFood(foodName);
    if (record == nullptr)
        return;
    std::optional<std::size_t> group = FindGroup(record->group);
    if (!group)
    {
        // The index is taken before the three lists grow, so it names the new slot in all of them.
        group = groups.size();
        groups.push_back(record->group);
        foodsByGroup.emplace_back();
        discardedByGroup.emplace_back();
    }
    // A food added twice is stored twice and so is drawn twice as often.
    foodsByGroup[*group].push_back(foodName);
}

bool OrderManager::IsOrderable(const std::string& foodName) const
{
    const FoodRecord* record = data.FindFood(foodName);
    // It is enough that the food's group is known today; the food itself need not have been added.
    return record != nullptr && record->canOrder && FindGroup(record->group).has_value();
}

bool OrderManager::AddDiscarded(const std::string& foodName)
{
    if (!IsOrderable(foodName))
        return false;
    // Both dereferences rely on the IsOrderable check above, which has found the record and its
    // group.
    discardedByGroup[*FindGroup(data.FindFood(foodName)->group)].push_back(foodName);
    return true;
}

void OrderManager::CompactOrders()
{
    std::erase(orders, nullptr);
}

const char* OrderManager::GuidedFood() const
{
    // Without a player nobody is being guided.
    const GameFramework::ProfileBase* profile = tutorial.profileManager.GetCurrent();
    if (profile == nullptr)
        return nullptr;
    const auto flags = static_cast<std::uint32_t>(profile->GetTutorialFlags());
    if ((flags & kPlayingBit) != 0)
        return nullptr;
    if (daysPlayed == 0 && (flags & kFirstCakeBit) == 0)
        return kFirstGuidedFood;
    if (daysPlayed == 0 && (flags & kSecondCakeBit) == 0)
        return kSecondGuidedFood;
    // Unlike the two cakes, the coffee is not tied to the first day, but it waits until a coffee
    // group is on offer.
    if ((flags & kCoffeeBit) == 0 && FindGroup("coffee"))
        return kCoffeeGuidedFood;
    return nullptr;
}

const Order& OrderManager::Generate(const CustomerRecord& kind)
{
    // A guided order ignores the kind's wishes and leaves the pattern and the discarded foods
    // untouched.
    if (const char* guided = GuidedFood())
        return Keep(std::make_unique<Order>(std::vector<std::string>{guided}));

    const std::vector<std::size_t> candidates = DrawCandidates(kind);
    // An empty order is still stored, so the caller gets a valid reference. The return also keeps
    // a count of zero away from NextItemCount, whose row index would wrap.
    if (candidates.empty())
        return Keep(std::make_unique<Order>());
    const std::uint32_t count = NextItemCount(candidates.size());
    std::vector<Item> items;
    for (std::size_t i = 0; i < count; ++i)
        items.push_back(DrawItem(candidates[i]));
    ReplaceOneCream(items);

    auto order = std::make_unique<Order>();
    for (const Item& item : items)
        order->items.push_back(item.name);
    return Keep(std::move(order));
}

std::vector<std::size_t> OrderManager::DrawCandidates(const CustomerRecord& kind) const
{
    std::vector<std::size_t> candidates;
    Drinks drinks;
    if (kind.itemGroups.empty())
        for (std::size_t group = 0; group < groups.size(); ++group)
            candidates.push_back(group);
    for (std::size_t item = 0; item < kind.itemGroups.size(); ++item)
    {
        const std::string& name = kind.itemGroups[item];
        const std::optional<std::size_t> group = FindGroup(name);
        // Must-order groups are held back here and put in front after the shuffle.
        if (MustOrder(kind, item) || !group)
            continue;
        candidates.push_back(*group);
        drinks.sodaOptional |= name == "soda";
        drinks.coffeeOptional |= name == "coffee";
    }

    Shuffle(candidates);
    Shuffle(candidates);

    // A kind naming a must-order group the day lacks is never registered; such an item is left out.
    for (std::size_t item = 0; item < kind.itemGroups.size(); ++item)
    {
        const std::string& name = kind.itemGroups[item];
        const std::optional<std::size_t> group = FindGroup(name);
        if (!MustOrder(kind, item) || !group)
            continue;
        candidates.insert(candidates.begin(), *group);
        drinks.sodaRequired |= name == "soda";
        drinks.coffeeRequired |= name == "coffee";
    }

    // At most one drink is dropped: a coin decides between two optional ones, and a required drink
    // beats an optional one. Two required drinks both stay.
    if (drinks.sodaOptional && drinks.coffeeOptional)
        RemoveFirst(candidates, FindGroup((Nerovane::RandomStep() & 1u) != 0 ? "soda" : "coffee"));
    else if (drinks.sodaOptional && drinks.coffeeRequired)
        RemoveFirst(candidates, FindGroup("soda"));
    else if (drinks.sodaRequired && drinks.coffeeOptional)
        RemoveFirst(candidates, FindGroup("coffee"));

    // The cut comes before the sort, while must-order groups are still in front, so optional ones
    // are lost first. With 5 candidates and 3 places, 3 remain.
    candidates.resize(std::min<std::size_t>(candidates.size(), data.GetBalloonPlaceCount()));
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

std::uint32_t OrderManager::NextItemCount(std::size_t candidates)
{
    const std::uint32_t position = patternCounter % kPatternLength;
    // The last position stores the pattern length, which the next call wraps to 0. All kinds share
    // this counter.
    patternCounter = position + 1;
    // Needs at least one candidate. One uses the first row, two the second, and five the third;
    // two candidates at position 4 give 2 items.
    return kItemCounts[std::min<std::size_t>(candidates, kItemCounts.size()) - 1][position];
}

OrderManager::Item OrderManager::DrawItem(std::size_t group)
{
    std::vector<std::string>& discarded = discardedByGroup[group];
    // The coin is tossed only if something was discarded. On an even value the newest discarded
    // food comes back, once, marked so that the cream swap leaves it alone.
    if (!discarded.empty() && (Nerovane::RandomStep() & 1u) == 0)
    {
        Item item{group, discarded.back(), true};
        discarded.pop_back();
        return item;
    }
    return {group, DrawFood(group), false};
}

std::string OrderManager::DrawFood(std::size_t group) const
{
    const std::vector<std::string>& foods = foodsByGroup[group];
    // The list is not empty, because a group is created only together with its first food.
    return foods[Nerovane::RandomStep() % foods.size()];
}

void OrderManager::ReplaceOneCream(std::vector<Item>& items) const
{
    // One cream item is allowed. With three, a single one is replaced, so two can remain.
    if (std::count_if(items.begin(), items.end(), [](const Item& item) { return IsCream(item.name); }) < 2)
        return;
    Item* item = FirstReplaceableCream(items, (Nerovane::RandomStep() & 1u) != 0);
    if (item == nullptr)
        return;
    // The redraw stays in the item's group and may hit cream again. The limit ends the loop for a
    // group of nothing but cream, and the last draw is kept.
    for (std::uint32_t draw = 0; draw < kMaxCreamDraws; ++draw)
    {
        item->name = DrawFood(item->group);
        if (!IsCream(item->name))
            return;
    }
}

const Order& OrderManager::Keep(std::unique_ptr<Order> order)
{
    orders.push_back(std::move(order));
    // The reference points to the order itself, not to the list slot, so it stays valid when the
    // list grows or is compacted.
    return *orders.back();
}

} // namespace Pastrino
