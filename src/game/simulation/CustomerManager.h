/// @file
/// Brings the day's customers into the café, updates them, lets them go when
/// they have walked out and keeps the day's service counts. Arrivals come at
/// a pace that quickens through the day and with the café's class, each at a
/// free place, never more waiting at once than the day's kinds allow. A right
/// click sends the food on the cursor flying to the least patient customer
/// who ordered it. Every draw of an arrival is one step of the engine's
/// global random generator, in a fixed order, so a seed gives the same day.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace GameFramework
{
class GameAudio;
}

namespace GameTools
{
class RandomSelecter;
}

namespace GUITools
{
class GUIToolManager;
}

namespace Nerovane
{
class GUIWindow;
}

namespace Pastrino
{

class CursorFood;
class Customer;
class Finances;
class GameData;
class GUIGameLogicTextManager;
class OrderManager;
struct CustomerRecord;

class CustomerManager
{
public:
    /// The same kind may come at most twice in a row.
    static constexpr std::int32_t kMaximumRepeats = 1;
    /// A customer at or below this patience is about to leave and takes no right-click delivery.
    static constexpr float kMinimumDeliveryPatience = 0.01f;

    struct Waits
    {
        float shortest = 0.0f;
        float longest = 0.0f;
    };

    /// Everything borrowed is handed on to every customer. `daysPlayed` 0 is the player's first day: one
    /// customer at a time, the first at place 0 with the first kind.
    CustomerManager(std::uint32_t daysPlayed, GameFramework::GameAudio& audio, const GameData& data,
                    const GUITools::GUIToolManager& tools, OrderManager& orders, CursorFood& cursorFood,
                    Nerovane::GUIWindow* gameWindow, Finances& finances, GUIGameLogicTextManager& texts,
                    float mood, float priceMultiplier, std::uint32_t cafeClass);
    /// Deletes the kind selector and every customer.
    virtual ~CustomerManager();
    CustomerManager(const CustomerManager&) = delete;
    CustomerManager& operator=(const CustomerManager&) = delete;

    /// The seconds before the day's first arrival: 3 up to class 5, rising to 5 at class 15.
    static float FirstCountdown(std::uint32_t cafeClass);
    /// The range of the wait before the next arrival at that point of the day (0 to 1).
    static Waits ArrivalWaits(std::uint32_t cafeClass, float dayProgress);

    /// Appends a kind that may come today, as likely as every other.
    void AddCustomerKind(const CustomerRecord& kind);
    /// One frame: an arrival when its countdown runs out, every customer's update (those who walked out are
    /// counted and let go), then the right-click delivery.
    void Update(float dayProgress, bool spawning, bool moodRunning, bool deliveryEnabled);
    /// Customers walking in, opening their balloon or waiting.
    std::uint32_t CountWaiting() const;
    /// How many may wait at once today.
    std::uint32_t WaitingLimit() const;
    /// Lets every customer's model window take input while a tutorial hint blocks the rest.
    void AddCustomersToModalList() const;

    const std::vector<std::unique_ptr<Customer>>& GetCustomers() const { return customers; }
    const std::vector<const CustomerRecord*>& GetKinds() const { return kinds; }
    std::uint32_t GetSpawnedCount() const { return spawnedCount; }
    std::uint32_t GetServedCount() const { return servedCount; }
    /// The service levels (0 best, 3 unserved) of every customer who has left.
    float GetServiceSum() const { return serviceSum; }
    bool HasFirstCustomerFlag() const { return firstCustomer; }

    /// The tutorial holds arrivals back while it explains, and at one step brings the next one sooner.
    bool IsSpawnPaused() const { return spawnPaused; }
    void SetSpawnPaused(bool paused) { spawnPaused = paused; }
    float GetSpawnCountdown() const { return spawnCountdown; }
    void SetSpawnCountdown(float seconds) { spawnCountdown = seconds; }

private:
    bool CountdownRuns(bool spawning) const;
    void Arrive(float dayProgress);
    /// The places 0 .. model count - 1 that no customer holds, ascending.
    std::vector<std::uint32_t> FreePlaces() const;
    void UpdateCustomers(bool moodRunning);
    void DeliverByRightClick();

    GameFramework::GameAudio& audio;
    const GameData& data;
    const GUITools::GUIToolManager& tools;
    OrderManager& orders;
    CursorFood& cursorFood;
    Nerovane::GUIWindow* gameWindow = nullptr;
    Finances& finances;
    GUIGameLogicTextManager& texts;
    std::uint32_t cafeClass = 0;
    float mood = 0.0f;
    std::unique_ptr<GameTools::RandomSelecter> kindSelecter;
    std::vector<const CustomerRecord*> kinds;
    std::vector<std::unique_ptr<Customer>> customers;
    bool spawnPaused = false;
    float spawnCountdown = 0.0f;
    float priceMultiplier = 1.0f;
    std::uint32_t daysPlayed = 0;
    std::uint32_t spawnedCount = 0;
    std::uint32_t servedCount = 0;
    float serviceSum = 0.0f;
    bool firstCustomer = false;
};

} // namespace Pastrino
