/// @file
/// The scripted café player.
#include "support/CafePlayer.h"

#include "game/simulation/AutomaticMachine.h"
#include "game/simulation/CursorFood.h"
#include "game/simulation/Customer.h"
#include "game/simulation/CustomerManager.h"
#include "game/simulation/Distributor.h"
#include "game/simulation/Food.h"
#include "game/simulation/GameData.h"
#include "game/simulation/GameLogic.h"
#include "game/simulation/GameRecords.h"
#include "game/simulation/Ingredient.h"
#include "gui/GUIWindow.h"
#include "platform/InputEvent.h"
#include "platform/Session.h"
#include "support/CafeDay.h"

#include <algorithm>
#include <cmath>

namespace TestSupport
{

namespace
{

/// The client row of a GUI height (GUI y grows upwards; a GUI unit is a pixel).
constexpr float kClientHeight = 600.0f;

// An order keeps its served items in the list, so the item's done window being shown is what marks
// it as served.
bool IsServed(const Pastrino::Food& item)
{
    return (item.GetDoneWindow()->GetFlags() & Nerovane::kWindowShown) != 0;
}

void Send(const Platform::InputEvent& event)
{
    Platform::Session::Get().Deliver(event);
}

} // namespace

// The lambdas keep a reference to `day`, so it must outlive the player. `Logic()` asks it again on
// each call instead of holding a pointer, which lets the day come and go between steps.
CafePlayer::CafePlayer(const CafeDay& day)
    : CafePlayer(Hands{[&day] { return day.Logic(); },
                       [](std::pair<float, float> point) {
                           // Client rows grow downwards and GUI y upwards, so y is flipped: the
                           // right-click spot at GUI y 520 lands on row 600 - 520 = 80.
                           Send(Platform::InputEvent::MouseTo(static_cast<std::int32_t>(std::lround(point.first)),
                                                              static_cast<std::int32_t>(
                                                                  std::lround(kClientHeight - point.second))));
                       },
                       [](bool down, std::uint8_t button) { Send(Platform::InputEvent::Button(down, button)); }})
{
}

CafePlayer::CafePlayer(Hands playerHands) : hands(std::move(playerHands)) {}

// A click is spread over three calls: move, button down, button up. `Decide` runs only in the Idle
// phase, so a choice stays fixed until its button is up again. With `restFrames` 2, the two calls
// after the release pass without input and the third decides anew. When `Decide` has nothing to
// click, the phase stays Idle and the next call asks again.
void CafePlayer::Step()
{
    const Pastrino::GameLogic* logic = Logic();
    if (logic == nullptr || logic->GetState() != GameFramework::kLevelPlaying)
        return;
    // Must come before any decision, because `IgnoredOneWaits` dereferences the pointers that this
    // call prunes.
    NoteArrivals();
    switch (phase)
    {
    case Phase::Idle:
        if (resting > 0)
        {
            --resting;
            return;
        }
        if (const std::optional<Click> next = Decide())
        {
            click = *next;
            hands.move(click.point);
            phase = Phase::Moved;
        }
        return;
    case Phase::Moved:
        hands.button(true, click.button);
        phase = Phase::Pressed;
        return;
    case Phase::Pressed:
        hands.button(false, click.button);
        phase = Phase::Idle;
        resting = restFrames;
        return;
    }
}

// Keeps `ignored` in step with the customers inside, then gives a pending `IgnoreNextCustomer`
// request to a new arrival.
void CafePlayer::NoteArrivals()
{
    const Pastrino::CustomerManager& customers = Logic()->GetCustomerManager();
    const auto& present = customers.GetCustomers();
    // The stored pointers are only compared here, not dereferenced, since their customers may be
    // gone already. `erase` returns the following iterator, so the loop advances itself.
    for (auto it = ignored.begin(); it != ignored.end();)
    {
        const bool inside = std::any_of(present.begin(), present.end(),
                                        [it](const auto& customer) { return customer.get() == *it; });
        it = inside ? std::next(it) : ignored.erase(it);
    }
    // The spawned count is compared rather than the list's size, because one customer leaving as
    // another enters leaves the size unchanged.
    if (customers.GetSpawnedCount() == seenArrivals)
        return;
    // Updated even when no request is pending, so a later request applies to a later arrival and
    // not to someone already inside.
    seenArrivals = customers.GetSpawnedCount();
    if (!ignoreNext || present.empty())
        return;
    // The last customer in the list is taken as the newest; if several came since the previous
    // step, just that one is ignored.
    ignored.insert(present.back().get());
    ++ignoredCount;
    ignoreNext = false;
}

std::optional<CafePlayer::Click> CafePlayer::Decide()
{
    const Pastrino::Food& held = Logic()->GetCursorFood().GetFood();
    if (!held.GetIngredients().empty())
        return WithHeldFood(held);
    // With nothing on the cursor a recipe in progress is void. Left set, it would make
    // `WithHeldFood` take a product fetched from a machine for an unfinished recipe and add
    // ingredients to it.
    building.reset();
    return WithEmptyHands();
}

// The order of the checks matters. An unfinished recipe is completed first, then a requested
// throw-away goes, then the food follows its target, and only then is any other use for it looked
// for before the dustbin.
std::optional<CafePlayer::Click> CafePlayer::WithHeldFood(const Pastrino::Food& held)
{
    const std::string& name = held.GetName();
    if (building && name != *building)
        return NextIngredient(held);
    // Reached only once the held food carries the recipe's name, so the food is thrown complete.
    // The throw is counted when the click is chosen.
    if (throwing)
    {
        throwing = false;
        ++thrown;
        return ClickMachine(*Logic()->FindAutomaticMachine(Pastrino::GameLogic::kDustbin));
    }
    if (target && *target == name && Neediest(name) != nullptr)
        return Deliver(held);
    // On the way to the item it is for: into the next machine, or waiting for one to come free.
    if (target && *target != name)
    {
        // For target coffee_black with a cup in hand, this finds the idle coffee machine, which
        // turns the one into the other.
        if (const Pastrino::AutomaticMachine* machine = NextMachine(name, *target, true))
            return ClickMachine(*machine);
        // A machine still at work is waited for; one whose product waits for hands is not.
        const Pastrino::AutomaticMachine* busy = NextMachine(name, *target, false);
        // Waiting for a machine whose product is ready would never end: the product has to be
        // taken out by hand, and the hands are full. Waiting also stops when no servable customer
        // needs the target any more.
        if (busy != nullptr && busy->GetProduct() == nullptr && Neediest(*target) != nullptr)
            return std::nullopt;
    }
    // The target no longer helps, but the food may still be of use as the input of an idle
    // machine.
    if (Pastrino::AutomaticMachine* machine = TakerOf(name); machine != nullptr && IsIdle(*machine))
        return ClickMachine(*machine);
    if (Neediest(name) != nullptr)
        return Deliver(held);
    // Nobody waits for it any more.
    return ClickMachine(*Logic()->FindAutomaticMachine(Pastrino::GameLogic::kDustbin));
}

// Finished products come first, since taking them serves someone and frees the machine. Products
// that can go on to an ordered item follow, then a requested throw-away, then a new recipe, and
// last the clearing of unwanted products.
std::optional<CafePlayer::Click> CafePlayer::WithEmptyHands()
{
    const Pastrino::GameLogic& logic = *Logic();
    for (const auto& machine : logic.GetAutomaticMachines())
        if (const Pastrino::Food* product = machine->GetProduct(); product != nullptr && Neediest(product->GetName()))
        {
            target = product->GetName();
            return ClickMachine(*machine);
        }
    // A product on its way through another machine to an item someone waits for.
    for (const auto& machine : logic.GetAutomaticMachines())
        if (const Pastrino::Food* product = machine->GetProduct())
            if (const std::optional<std::string> item = ItemMadeFrom(product->GetName()))
            {
                // The target is the final item, not the product taken, so that `WithHeldFood`
                // carries the product on to the next machine.
                target = item;
                return ClickMachine(*machine);
            }
    if (throwAway)
    {
        building = RecipeFor(*throwAway);
        throwAway.reset();
        throwing = true;
        return ClickDispenserOf(logic.GetGameData().FindFood(*building)->ingredients.front());
    }
    if (const std::optional<std::string> item = NextItemOfAny())
    {
        // Target and recipe differ when a machine is involved: for coffee_black the target is
        // coffee_black while the recipe built is cup. If the dispenser cannot be clicked yet, the
        // next step chooses afresh.
        target = item;
        building = RecipeFor(*item);
        return ClickDispenserOf(logic.GetGameData().FindFood(*building)->ingredients.front());
    }
    // A product nobody waits for any more blocks its machine: taken out, it goes into the dustbin.
    for (const auto& machine : logic.GetAutomaticMachines())
        if (machine->GetProduct() != nullptr)
        {
            // Without a target, `WithHeldFood` skips its target checks and puts the product into
            // an idle machine that takes it, delivers it if someone has come to want it, or throws
            // it away.
            target.reset();
            return ClickMachine(*machine);
        }
    return std::nullopt;
}

std::optional<std::string> CafePlayer::NextItemOfAny() const
{
    // The least patient first; one whose items all wait for busy machines lets the next one be served.
    std::vector<const Pastrino::Customer*> waiting;
    for (const auto& customer : Logic()->GetCustomerManager().GetCustomers())
        if (IsServable(*customer))
            waiting.push_back(customer.get());
    // The stable sort keeps customers of equal patience in the manager's order, so the choice is
    // repeatable.
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const auto* one, const auto* other) { return one->GetPatience() < other->GetPatience(); });
    for (const Pastrino::Customer* customer : waiting)
        if (std::optional<std::string> item = NextItem(*customer))
            return item;
    return std::nullopt;
}

// The number of ingredients on the cursor is the index of the next one: with two held,
// `ingredients[2]` is fetched. As the count is read from the game, a click that added nothing is
// simply tried again.
std::optional<CafePlayer::Click> CafePlayer::NextIngredient(const Pastrino::Food& held)
{
    const Pastrino::FoodRecord* recipe = Logic()->GetGameData().FindFood(*building);
    const std::size_t next = held.GetIngredients().size();
    // All places of the recipe are filled, yet the food does not bear its name, so more
    // ingredients cannot complete it and it is discarded.
    if (recipe == nullptr || next >= recipe->ingredients.size())
    {
        building.reset();
        return ClickMachine(*Logic()->FindAutomaticMachine(Pastrino::GameLogic::kDustbin));
    }
    return ClickDispenserOf(recipe->ingredients[next]);
}

// The caller must have checked that `Neediest` finds a customer for the held food, because the
// result is dereferenced at once. The counters advance when the click is chosen, before its button
// goes down.
std::optional<CafePlayer::Click> CafePlayer::Deliver(const Pastrino::Food& held)
{
    const Pastrino::Customer& customer = *Neediest(held.GetName());
    building.reset();
    ++deliveries;
    // Deliveries 2, 4, 6 and so on go by right click. Such a click names no customer, so it is
    // held back while an ignored one waits. That delivery goes by left click instead and is not
    // made up for later.
    if (rightClicks && deliveries % 2 == 0 && !IgnoredOneWaits())
    {
        ++servedRight;
        return Click{kRightClickSpot, 1};
    }
    ++servedLeft;
    return Click{Centre(*customer.GetModelWindow()), 0};
}

const Pastrino::Customer* CafePlayer::Neediest(const std::string& food) const
{
    const Pastrino::Customer* neediest = nullptr;
    for (const auto& customer : Logic()->GetCustomerManager().GetCustomers())
    {
        if (!IsServable(*customer))
            continue;
        const auto& items = customer->GetOrderedFoods();
        const bool wants = std::any_of(items.begin(), items.end(), [&food](const auto& item)
                                       { return !IsServed(*item) && (food.empty() || item->GetName() == food); });
        // The strict comparison keeps the earlier customer in the list when patience is equal.
        if (wants && (neediest == nullptr || customer->GetPatience() < neediest->GetPatience()))
            neediest = customer.get();
    }
    return neediest;
}

// A customer with food still flying to it is passed over until that has landed, so its order is
// not judged in between. Patience must exceed 0.02, as a click takes three steps to complete: a
// customer at 0.01 is left out.
bool CafePlayer::IsServable(const Pastrino::Customer& customer) const
{
    return customer.GetState() == Pastrino::Customer::kWaiting && !IsIgnored(customer) &&
           customer.GetFlyingFoods().empty() && customer.GetPatience() > 0.02f;
}

bool CafePlayer::IsIgnored(const Pastrino::Customer& customer) const
{
    return ignored.count(&customer) != 0;
}

bool CafePlayer::IgnoredOneWaits() const
{
    // Relies on the order of the state values: each state up to and including `kWaiting` counts,
    // so an ignored customer who is not waiting yet holds back right clicks too.
    return std::any_of(ignored.begin(), ignored.end(),
                       [](const Pastrino::Customer* customer) { return customer->GetState() <= Pastrino::Customer::kWaiting; });
}

// Items are tried in order sequence, and one whose machines are occupied is skipped in favour of a
// later one. No result means that everything is served or held up by machines.
std::optional<std::string> CafePlayer::NextItem(const Pastrino::Customer& customer) const
{
    for (const auto& item : customer.GetOrderedFoods())
    {
        if (IsServed(*item))
            continue;
        if (MachinesIdle(item->GetName()))
            return item->GetName();
    }
    return std::nullopt;
}

Pastrino::AutomaticMachine* CafePlayer::MakerOf(const std::string& food) const
{
    for (const auto& machine : Logic()->GetAutomaticMachines())
    {
        const auto& outputs = machine->GetRecord().outputs;
        if (std::find(outputs.begin(), outputs.end(), food) != outputs.end())
            return machine.get();
    }
    return nullptr;
}

Pastrino::AutomaticMachine* CafePlayer::TakerOf(const std::string& food) const
{
    for (const auto& machine : Logic()->GetAutomaticMachines())
    {
        const auto& inputs = machine->GetRecord().inputs;
        if (std::find(inputs.begin(), inputs.end(), food) != inputs.end())
            return machine.get();
    }
    return nullptr;
}

std::string CafePlayer::RecipeFor(const std::string& item) const
{
    // Back through the machines (a mocha with cream: the cream's coffee mocha, the chocolate's black coffee, the
    // coffee machine's cup) to what the dispensers make.
    std::string food = item;
    // The number of machines bounds the walk, so machines that feed each other in a circle cannot
    // keep it going forever.
    for (std::size_t step = 0; step < Logic()->GetAutomaticMachines().size(); ++step)
    {
        const Pastrino::AutomaticMachine* maker = MakerOf(food);
        if (maker == nullptr)
            break;
        const Pastrino::MachineRecord& record = maker->GetRecord();
        const auto output = std::find(record.outputs.begin(), record.outputs.end(), food);
        // Inputs and outputs are paired by index: the output at place 1 is made from the input at
        // place 1. For coffee_black this step yields cup, which no machine makes, and the walk
        // ends there.
        food = record.inputs[static_cast<std::size_t>(output - record.outputs.begin())];
    }
    return food;
}

// Walks back the same way as `RecipeFor`, but stops at the first machine in use. An item that no
// machine makes passes at once.
bool CafePlayer::MachinesIdle(const std::string& item) const
{
    std::string food = item;
    for (std::size_t step = 0; step < Logic()->GetAutomaticMachines().size(); ++step)
    {
        const Pastrino::AutomaticMachine* maker = MakerOf(food);
        if (maker == nullptr)
            return true;
        if (!IsIdle(*maker))
            return false;
        const Pastrino::MachineRecord& record = maker->GetRecord();
        const auto output = std::find(record.outputs.begin(), record.outputs.end(), food);
        food = record.inputs[static_cast<std::size_t>(output - record.outputs.begin())];
    }
    return true;
}

// Searches forwards through every input and output pair, since one food may lead to several
// products. `steps` drops by one per machine, which ends the recursion even when recipes form a
// circle.
bool CafePlayer::Leads(const std::string& food, const std::string& item, std::size_t steps) const
{
    if (food == item)
        return true;
    if (steps == 0)
        return false;
    for (const auto& machine : Logic()->GetAutomaticMachines())
    {
        const Pastrino::MachineRecord& record = machine->GetRecord();
        for (std::size_t i = 0; i < record.inputs.size() && i < record.outputs.size(); ++i)
            if (record.inputs[i] == food && Leads(record.outputs[i], item, steps - 1))
                return true;
    }
    return false;
}

// `idle` concerns only the machine that would take `food` now. Machines further along may be busy,
// and `WithHeldFood` deals with them when the food gets there.
const Pastrino::AutomaticMachine* CafePlayer::NextMachine(const std::string& food, const std::string& item,
                                                          bool idle) const
{
    const std::size_t steps = Logic()->GetAutomaticMachines().size();
    for (const auto& machine : Logic()->GetAutomaticMachines())
    {
        if (idle && !IsIdle(*machine))
            continue;
        const Pastrino::MachineRecord& record = machine->GetRecord();
        for (std::size_t i = 0; i < record.inputs.size() && i < record.outputs.size(); ++i)
            if (record.inputs[i] == food && Leads(record.outputs[i], item, steps))
                return machine.get();
    }
    return nullptr;
}

std::optional<std::string> CafePlayer::ItemMadeFrom(const std::string& product) const
{
    const Pastrino::Customer* customer = nullptr;
    std::optional<std::string> found;
    for (const auto& waiting : Logic()->GetCustomerManager().GetCustomers())
    {
        // `customer` is set only once a matching item is found, so an impatient customer whom the
        // product cannot help does not shut out the others.
        if (!IsServable(*waiting) || (customer != nullptr && waiting->GetPatience() >= customer->GetPatience()))
            continue;
        // The product itself is excluded because `WithEmptyHands` has already looked for someone
        // who ordered it as it is. Asking for an idle machine leaves the product where it is until
        // it can move on.
        for (const auto& item : waiting->GetOrderedFoods())
            if (!IsServed(*item) && item->GetName() != product && NextMachine(product, item->GetName(), true) != nullptr)
            {
                customer = waiting.get();
                found = item->GetName();
                break;
            }
    }
    return found;
}

bool CafePlayer::IsIdle(const Pastrino::AutomaticMachine& machine)
{
    // A finished product that has not been taken out occupies the machine just as an input does.
    return machine.GetInputFood() == nullptr && machine.GetProduct() == nullptr;
}

// The hit rectangle, when on, is preferred to the window's full size, as its offset can shift it.
// A window at x 100 with hit offset 10 and hit width 40 gives 100 + 10 + 20 = 130.
std::pair<float, float> CafePlayer::Centre(const Nerovane::GUIWindow& window)
{
    const auto [x, y] = window.GetScreenPosition();
    if (window.hitRectOn)
        return {x + window.hitOffset[0] + window.hitSize[0] / 2, y + window.hitOffset[1] + window.hitSize[1] / 2};
    return {x + window.size[0] / 2, y + window.size[1] / 2};
}

// No result means no click in this step, either because the dispenser has no filled portion or
// because none holds the ingredient.
std::optional<CafePlayer::Click> CafePlayer::ClickDispenserOf(const std::string& ingredient) const
{
    for (const auto& distributor : Logic()->GetDistributors())
    {
        if (distributor->GetRecord().ingredient != ingredient)
            continue;
        if (distributor->GetSelectionWindow() != nullptr)
            return Click{Centre(*distributor->GetSelectionWindow()), 0};
        const auto& portions = distributor->GetPortions();
        // Searched from the back, so the last portion that still has an ingredient is clicked and
        // emptied ones are passed over.
        for (auto portion = portions.rbegin(); portion != portions.rend(); ++portion)
            if (!(*portion)->GetIngredients().empty())
                return Click{Centre(*(*portion)->GetIngredients().front()->GetModelWindow()), 0};
        // Refilling: wait.
        return std::nullopt;
    }
    return std::nullopt;
}

// The same click serves for putting food in, taking a product out and using the dustbin; what is
// on the cursor makes the difference.
std::optional<CafePlayer::Click> CafePlayer::ClickMachine(const Pastrino::AutomaticMachine& machine) const
{
    return Click{Centre(*machine.GetSelectionWindow()), 0};
}

} // namespace TestSupport
