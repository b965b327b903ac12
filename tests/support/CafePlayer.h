/// @file
/// A scripted player of a café day. Each frame it reads the day through its
/// read access (the customers with their orders and patience, the
/// dispensers' portions, the machines' input and product, the food on the
/// cursor) and plays through the input path only: a pointer move, then the
/// button going down and up in the next two frames, delivered to the
/// session as the backend would.
///
/// It serves the least patient waiting customer first, one item at a time:
/// the item's ingredients from the dispensers in recipe order, or the
/// machine's input made that way, put into the machine and its product
/// taken back; then delivered by a left click on the customer or (every
/// second delivery, when asked) by a right click anywhere. On request it
/// throws a food nobody waits for into the dustbin, or leaves the next
/// customer who arrives unserved.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Pastrino
{
class AutomaticMachine;
class Customer;
class Distributor;
class Food;
class GameLogic;
} // namespace Pastrino

namespace Nerovane
{
class GUIWindow;
}

namespace TestSupport
{

class CafeDay;

class CafePlayer
{
public:
    /// Where a right click goes: a spot of the wall that nothing covers in the day's café.
    static constexpr std::pair<float, float> kRightClickSpot{300.0f, 520.0f};

    /// What the player reads and how its pointer reaches the game.
    struct Hands
    {
        /// The day in play, or null.
        std::function<Pastrino::GameLogic*()> logic;
        /// The pointer to a GUI point (x to the right, y up) in this frame.
        std::function<void(std::pair<float, float>)> move;
        /// A button (0 left, 1 right) going down or up in this frame.
        std::function<void(bool, std::uint8_t)> button;
    };

    /// Plays the day of a `CafeDay`, whose GUI unit is a client pixel, delivering to its session at once.
    explicit CafePlayer(const CafeDay& day);
    explicit CafePlayer(Hands hands);

    /// Before every frame: this frame's pointer move or button change, when the player has one.
    void Step();

    /// The next food made is `food`, thrown into the dustbin once complete.
    void ThrowAway(const std::string& food) { throwAway = food; }
    /// The next customer to arrive is left unserved.
    void IgnoreNextCustomer() { ignoreNext = true; }

    /// Every second delivery by a right click anywhere.
    bool rightClicks = true;
    /// Frames without a move after each click: a player's time to look and reach the next place.
    int restFrames = 0;

    std::uint32_t ServedByLeftClick() const { return servedLeft; }
    std::uint32_t ServedByRightClick() const { return servedRight; }
    std::uint32_t Thrown() const { return thrown; }
    std::uint32_t Ignored() const { return ignoredCount; }
    /// A customer left unserved is still inside.
    bool IgnoredOneInside() const { return !ignored.empty(); }

private:
    enum class Phase
    {
        Idle,
        Moved,
        Pressed,
    };
    struct Click
    {
        std::pair<float, float> point;
        std::uint8_t button = 0;
    };

    void NoteArrivals();
    std::optional<Click> Decide();
    std::optional<Click> WithHeldFood(const Pastrino::Food& held);
    std::optional<Click> WithEmptyHands();
    std::optional<Click> NextIngredient(const Pastrino::Food& held);
    std::optional<Click> Deliver(const Pastrino::Food& held);
    /// The waiting customer (not ignored, nothing flying to it) with the lowest patience who has `food` unserved,
    /// or any unserved item when `food` is empty.
    const Pastrino::Customer* Neediest(const std::string& food) const;
    /// Waiting, not ignored, nothing flying to it, patience left.
    bool IsServable(const Pastrino::Customer& customer) const;
    bool IsIgnored(const Pastrino::Customer& customer) const;
    bool IgnoredOneWaits() const;
    /// `NextItem` of the least patient servable customer that has one.
    std::optional<std::string> NextItemOfAny() const;
    /// The first unserved item of the customer that no machine is already making.
    std::optional<std::string> NextItem(const Pastrino::Customer& customer) const;
    /// The machine that makes `food`, or null.
    Pastrino::AutomaticMachine* MakerOf(const std::string& food) const;
    /// The machine that takes `food` as its input, or null.
    Pastrino::AutomaticMachine* TakerOf(const std::string& food) const;
    /// The recipe to build for `item`: its own, or that of what its machines start from.
    std::string RecipeFor(const std::string& item) const;
    /// Every machine the item's recipe goes through on its way to `item` is idle.
    bool MachinesIdle(const std::string& item) const;
    /// `food` is `item` or becomes it through at most `steps` machines.
    bool Leads(const std::string& food, const std::string& item, std::size_t steps) const;
    /// A machine (an idle one with `idle`) that takes `food` on its way to `item`, or null.
    const Pastrino::AutomaticMachine* NextMachine(const std::string& food, const std::string& item, bool idle) const;
    /// The unserved item of the least patient servable customer that `product` becomes through an idle machine.
    std::optional<std::string> ItemMadeFrom(const std::string& product) const;
    static bool IsIdle(const Pastrino::AutomaticMachine& machine);
    static std::pair<float, float> Centre(const Nerovane::GUIWindow& window);
    std::optional<Click> ClickDispenserOf(const std::string& ingredient) const;
    std::optional<Click> ClickMachine(const Pastrino::AutomaticMachine& machine) const;

    Pastrino::GameLogic* Logic() const { return hands.logic(); }

    Hands hands;
    Phase phase = Phase::Idle;
    Click click;
    /// The recipe being built on the cursor, and the item it is for.
    std::optional<std::string> building;
    std::optional<std::string> target;
    std::optional<std::string> throwAway;
    bool throwing = false;
    bool ignoreNext = false;
    /// Arrivals seen so far (the customer manager's spawned count), and the customers left unserved who are
    /// still inside.
    std::uint32_t seenArrivals = 0;
    std::set<const Pastrino::Customer*> ignored;
    std::uint32_t ignoredCount = 0;
    std::uint32_t servedLeft = 0;
    std::uint32_t servedRight = 0;
    std::uint32_t thrown = 0;
    std::uint32_t deliveries = 0;
    int resting = 0;
};

} // namespace TestSupport
