/// @file
/// Arrivals, the customers' updates and departures, and the right-click delivery.
#include "game/simulation/CustomerManager.h"

#include "core/Random.h"
#include "framework/GameAudio.h"
#include "game/simulation/CursorFood.h"
#include "game/simulation/Customer.h"
#include "game/simulation/Food.h"
#include "game/simulation/FrameClock.h"
#include "game/simulation/GameData.h"
#include "game/simulation/Order.h"
#include "game/simulation/OrderManager.h"
#include "gui/GUIManager.h"
#include "tools/RandomSelecter.h"

#include <algorithm>
#include <array>

namespace Pastrino
{

namespace
{

/// Waiting limits for one to four kinds; other counts allow as many as there are places.
constexpr std::array<std::uint32_t, 4> kWaitingLimits{1, 2, 2, 3};

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

/// 1 in the smallest cafés (the slowest pace), falling to 0.5 from class 16 on.
float PaceFactor(std::uint32_t cafeClass)
{
    const auto c = static_cast<float>(cafeClass);
    if (cafeClass <= 1)
        return 1.0f;
    // Rises by a ninth per class: class 2 gives 0.11 and class 10 gives 1, which the clamp holds
    // through class 12.
    if (cafeClass <= 12)
        return Clamp01((c - 1.0f) / 9.0f);
    // Class 13 gives 0.42, class 14 gives 0.58 and class 15 gives 0.75.
    if (cafeClass <= 15)
        return Clamp01((c - 12.0f) / 6.0f + 0.25f);
    return 0.5f;
}

} // namespace

// The countdown starts at the class's first wait and stands still until AddCustomerKind has been
// called, so time spent setting up the day does not count.
CustomerManager::CustomerManager(std::uint32_t days, GameFramework::GameAudio& player,
                                 const GameData& gameData, const GUITools::GUIToolManager& toolManager,
                                 OrderManager& orderManager, CursorFood& cursor, Nerovane::GUIWindow* window,
                                 Finances& dayFinances, GUIGameLogicTextManager& floatingTexts,
                                 float moodValue, float multiplier, std::uint32_t cafeClassIndex)
    : audio(player), data(gameData), tools(toolManager), orders(orderManager), cursorFood(cursor),
      gameWindow(window), finances(dayFinances), texts(floatingTexts), cafeClass(cafeClassIndex),
      mood(moodValue), kindSelecter(std::make_unique<GameTools::RandomSelecter>(kMaximumRepeats)),
      spawnCountdown(FirstCountdown(cafeClassIndex)), priceMultiplier(multiplier), daysPlayed(days),
      firstCustomer(days == 0)
{
}

CustomerManager::~CustomerManager()
{
    kindSelecter.reset();
    customers.clear();
}

float CustomerManager::FirstCountdown(std::uint32_t cafeClass)
{
    // Taking the smaller value off keeps the unsigned subtraction from wrapping below class 5.
    // Class 10 leaves 5, so the wait is 3 + 2 * 0.5 = 4 seconds.
    const std::uint32_t above = cafeClass - std::min(cafeClass, 5u);
    return 3.0f + 2.0f * Clamp01(static_cast<float>(above) / 10.0f);
}

CustomerManager::Waits CustomerManager::ArrivalWaits(std::uint32_t cafeClass, float dayProgress)
{
    const float g = 1.0f - PaceFactor(cafeClass);
    const float x = dayProgress;
    // Both ends blend linearly from a morning value to an evening one. With g = 0 the range goes
    // from 4.9 to 5.8 seconds at progress 0 down to 1.3 to 2.6 at progress 1; g = 0.5 makes that
    // 5.25 to 6.15 and 2.35 to 3.65.
    return {(2.1f * g + 1.3f) * x + (0.7f * g + 4.9f) * (1.0f - x),
            (2.1f * g + 2.6f) * x + (0.7f * g + 5.8f) * (1.0f - x)};
}

void CustomerManager::AddCustomerKind(const CustomerRecord& kind)
{
    // The entry's number is the kind's index in `kinds`, so it must be taken before the push;
    // Arrive uses the selector's answer as that index. Only the record's address is kept, so the
    // record must outlive this manager.
    kindSelecter->AddEntry(static_cast<std::int32_t>(kinds.size()), 1);
    kinds.push_back(&kind);
}

std::uint32_t CustomerManager::WaitingLimit() const
{
    const std::uint32_t models = data.GetCustomerModelCount();
    const std::size_t kindCount = kinds.size();
    std::uint32_t limit =
        kindCount >= 1 && kindCount <= kWaitingLimits.size() ? kWaitingLimits[kindCount - 1] : models;
    // The first day overrides the table, however many kinds were added.
    if (daysPlayed == 0)
        limit = 1;
    return std::min(limit, models);
}

std::uint32_t CustomerManager::CountWaiting() const
{
    // Relies on the numeric order of the states. A customer from balloon closing onwards no longer
    // counts here but still holds a place until erased.
    return static_cast<std::uint32_t>(std::count_if(customers.begin(), customers.end(),
                                                    [](const std::unique_ptr<Customer>& customer)
                                                    { return customer->GetState() <= Customer::kWaiting; }));
}

void CustomerManager::AddCustomersToModalList() const
{
    std::vector<Nerovane::GUIWindow*>& modal = Nerovane::GUIManager::Get()->modal;
    for (const std::unique_ptr<Customer>& customer : customers)
        modal.push_back(customer->GetModelWindow());
}

void CustomerManager::Update(float dayProgress, bool spawning, bool moodRunning, bool deliveryEnabled)
{
    // While the countdown may not run it keeps its remaining seconds and resumes from there.
    if (CountdownRuns(spawning))
    {
        spawnCountdown -= FrameTime();
        if (spawnCountdown < 0.0f)
            Arrive(dayProgress);
    }
    // Runs after the arrival, so a new customer gets its first update in the same frame, and
    // before the delivery, which then sees this frame's patience and nobody who has left.
    UpdateCustomers(moodRunning);
    if (deliveryEnabled && cursorFood.IsMouse2Pressed())
        DeliverByRightClick();
}

bool CustomerManager::CountdownRuns(bool spawning) const
{
    // Without a kind nobody can come, and a full café has no place to give.
    return !spawnPaused && spawning && !kinds.empty() && customers.size() < data.GetCustomerModelCount() &&
           CountWaiting() < WaitingLimit();
}

std::vector<std::uint32_t> CustomerManager::FreePlaces() const
{
    std::vector<std::uint32_t> free;
    for (std::uint32_t place = 0; place < data.GetCustomerModelCount(); ++place)
        if (std::none_of(customers.begin(), customers.end(),
                         [place](const std::unique_ptr<Customer>& customer)
                         { return customer->GetPlace() == place; }))
            free.push_back(place);
    return free;
}

void CustomerManager::Arrive(float dayProgress)
{
    const Waits waits = ArrivalWaits(cafeClass, dayProgress);
    // Drawn before the order is known, so an arrival that fails below still waits a whole new
    // interval.
    spawnCountdown = waits.shortest + (waits.longest - waits.shortest) * Nerovane::RandomFloat();
    // Drawn even for the first customer, whose kind is then replaced, so that the sequence of
    // random draws stays the same: wait, kind, place, order.
    const CustomerRecord* kind = kinds[static_cast<std::size_t>(kindSelecter->Select())];
    std::vector<std::uint32_t> places{0};
    if (firstCustomer)
        kind = kinds.front();
    else
        places = FreePlaces();
    // The list cannot be empty: CountdownRuns demanded fewer customers than places, and each
    // customer holds one. The first customer draws from a list of one.
    const std::uint32_t place = places[Nerovane::Random(static_cast<std::uint32_t>(places.size()))];
    // The customer keeps a reference to this order, not a copy, so the order must stay alive as
    // long as the customer does.
    const Order& order = orders.Generate(*kind);
    // A customer with nothing to order would wait for nothing: nobody comes this time.
    if (order.items.empty())
        return;
    customers.push_back(std::make_unique<Customer>(tools, audio, data, cursorFood, gameWindow, finances,
                                                   texts, mood, order, *kind, place, priceMultiplier));
    // Cleared only after a real arrival, so an empty order leaves the first kind and place 0 in
    // force for the next try.
    firstCustomer = false;
    ++spawnedCount;
}

void CustomerManager::UpdateCustomers(bool moodRunning)
{
    for (std::unique_ptr<Customer>& customer : customers)
    {
        customer->Update(moodRunning);
        if (customer->IsAlive())
            continue;
        // Read before the reset below destroys the customer. Leavers with levels 0, 2 and 3 add 2
        // to the served count and 5 to the sum.
        const std::uint32_t level = customer->GetServiceLevel();
        if (level < Customer::kUnservedLevel)
            ++servedCount;
        serviceSum += static_cast<float>(level);
        customer.reset();
    }
    // Departed customers are only nulled inside the loop, because erasing there would upset the
    // iteration. Removing them here keeps the list free of nulls, which the other loops rely on,
    // and in arrival order.
    std::erase(customers, nullptr);
}

void CustomerManager::DeliverByRightClick()
{
    Customer* chosen = nullptr;
    for (const std::unique_ptr<Customer>& customer : customers)
    {
        if (customer->GetState() != Customer::kWaiting ||
            customer->GetPatience() <= kMinimumDeliveryPatience ||
            customer->FindOrderedItem(cursorFood.GetFood()) == nullptr)
            continue;
        // The strict comparison leaves a tie with the customer who arrived earlier.
        if (chosen == nullptr || customer->GetPatience() < chosen->GetPatience())
            chosen = customer.get();
    }
    if (chosen == nullptr)
    {
        // The food stays on the cursor, since Reset has not been called.
        audio.PlaySound(Customer::kSoundWrongFood);
        return;
    }
    // Reset gives up the cursor's food and the customer becomes its owner, so this must wait until
    // a taker is certain.
    chosen->DeliverFood(cursorFood.Reset());
}

} // namespace Pastrino
