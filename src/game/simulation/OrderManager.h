/// @file
/// Composes what each arriving customer orders: one to three foods drawn from
/// the food groups the café can make today. The first guided days order fixed
/// foods; otherwise the groups are shuffled, must-order groups put first, one
/// of two optional drinks dropped, and the item count follows an 18-step
/// pattern that runs on across the day. A food the player threw away comes
/// back as its group's next item with even odds. Every draw is one step of
/// the engine's global random generator, in a fixed order, so a seed gives
/// the same day.
#pragma once

#include "game/simulation/Order.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace GameFramework
{
class Tutorial;
}

namespace Pastrino
{

class GameData;
struct CustomerRecord;

class OrderManager
{
public:
    /// The guided orders of the first days.
    static constexpr const char* kFirstGuidedFood = "cake_13";
    static constexpr const char* kSecondGuidedFood = "cake_07";
    static constexpr const char* kCoffeeGuidedFood = "coffee_black";
    /// Foods with this in their name are cream variants: of two or more in one order, one is redrawn.
    static constexpr const char* kCreamMark = "_with_cream_";
    static constexpr std::uint32_t kPatternLength = 18;
    static constexpr std::uint32_t kMaxCreamDraws = 100;

    /// `tutorial` gives the current profile's tutorial flags at each order; `daysPlayed` is 0 on the first
    /// day. The pattern counter is one draw of the generator.
    OrderManager(const GameData& data, const GameFramework::Tutorial& tutorial, std::uint32_t daysPlayed);
    virtual ~OrderManager();
    OrderManager(const OrderManager&) = delete;
    OrderManager& operator=(const OrderManager&) = delete;

    /// Registers a food that can be made today: its group is appended on first sight (with empty food and
    /// discarded lists), then the name to its group. A name the tables lack is ignored.
    void AddFood(const std::string& foodName);
    /// Whether a thrown-away food of this name can come back in an order: its record exists, can be
    /// ordered, and its group is one of today's.
    bool IsOrderable(const std::string& foodName) const;
    /// Appends the name to its group's discarded list (newest last) when it is orderable; answers whether
    /// it did.
    bool AddDiscarded(const std::string& foodName);
    /// A new order for the customer kind, kept in the manager's orders. Empty, without further draws, when
    /// the kind leaves no candidate group or the balloon has no place.
    const Order& Generate(const CustomerRecord& kind);
    /// Drops the emptied entries of the orders list, keeping the rest in order.
    void CompactOrders();

    /// The group's index among today's groups.
    std::optional<std::size_t> FindGroup(const std::string& group) const;
    const std::vector<std::string>& GetGroups() const { return groups; }
    const std::vector<std::vector<std::string>>& GetFoodsByGroup() const { return foodsByGroup; }
    const std::vector<std::vector<std::string>>& GetDiscardedByGroup() const { return discardedByGroup; }
    /// An owner may empty an entry; `CompactOrders` then removes it.
    std::vector<std::unique_ptr<Order>>& GetOrders() { return orders; }
    std::uint32_t GetPatternCounter() const { return patternCounter; }
    std::uint32_t GetDaysPlayed() const { return daysPlayed; }

private:
    struct Item
    {
        std::size_t group = 0;
        std::string name;
        bool returned = false;
    };

    /// The first guided food that applies, or none.
    const char* GuidedFood() const;
    /// The groups an order draws from, in item order: shuffled optional groups behind the must-order ones,
    /// one drink left, cut to the balloon's places and sorted.
    std::vector<std::size_t> DrawCandidates(const CustomerRecord& kind) const;
    std::uint32_t NextItemCount(std::size_t candidates);
    Item DrawItem(std::size_t group);
    std::string DrawFood(std::size_t group) const;
    void ReplaceOneCream(std::vector<Item>& items) const;
    const Order& Keep(std::unique_ptr<Order> order);

    const GameData& data;
    const GameFramework::Tutorial& tutorial;
    std::uint32_t daysPlayed = 0;
    std::vector<std::string> groups;
    std::vector<std::vector<std::string>> foodsByGroup;
    std::vector<std::vector<std::string>> discardedByGroup;
    std::vector<std::unique_ptr<Order>> orders;
    std::uint32_t patternCounter = 0;
};

} // namespace Pastrino
