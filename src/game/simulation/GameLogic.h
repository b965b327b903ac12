/// @file
/// One working day in the café. From the content tables and the player's
/// profile it decides which machines, dispensers, foods and customer kinds
/// take part, builds the day's objects, updates them every frame in a fixed
/// order (clock, dispensers, machines, customers, the food on the cursor),
/// and closes the day once the clock has run out and the last customer has
/// left: the day's results go into the profile, which is saved once, and the
/// level is won.
///
/// A machine is installed when the player bought it; the dustbin always is.
/// A production whose input another machine makes is used only when that
/// machine is installed too.
#pragma once

#include "framework/GameLogicBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GameFramework
{
class ProfileManagerBase;
class Tutorial;
} // namespace GameFramework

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

class AutomaticMachine;
class Background;
class Clock;
class CursorFood;
class CustomerManager;
class Distributor;
class Finances;
class GameData;
class GameLogicData;
class GUIGameLogicTextManager;
class OrderManager;
class Profile;
struct FoodRecord;

class GameLogic : public GameFramework::GameLogicBase
{
public:
    /// Always installed, before the bought machines.
    static constexpr const char* kDustbin = "dustbin";
    /// "level_complete", played at the day's end.
    static constexpr std::int32_t kLevelCompleteSound = 15;
    /// Seconds the café stays empty after the clock ran out before the day ends.
    static constexpr float kEndOfDayWait = 1.0f;
    /// Story flag: the player may start building the house; from then on every day changes the mood.
    static constexpr std::uint32_t kHouseFlag = 0x40;
    /// Tutorial hints during which a right click delivers nothing.
    static constexpr std::uint32_t kFirstDeliveryHint = 19;
    static constexpr std::uint32_t kSecondDeliveryHint = 20;

    /// Builds the whole day from the current profile of `profiles` (a café profile) and resumes the level
    /// timer. A machine or dispenser the tables do not know is fatal.
    GameLogic(GameFramework::GameAudio& audio, const GameFramework::LevelEntry& level,
              GameFramework::ProfileManagerBase& profiles, GameData& data, GameLogicData& levelData,
              GameFramework::Tutorial& tutorial, GUITools::GUIToolManager& guiTools,
              const GameFramework::StageEntry& stage, std::int32_t carriedValue);
    /// Deletes the dispensers, the machines, the clock, the customers, the held food, the orders, the floating
    /// texts, the finances and the background, then the logic window.
    ~GameLogic() override;
    GameLogic(const GameLogic&) = delete;
    GameLogic& operator=(const GameLogic&) = delete;

    /// One frame of the day; after the day's end (or while paused) only the background and the floating
    /// texts move, the held food is out of sight and the system pointer shows.
    void Update() override;
    /// The café has no debug keys of its own.
    void OnDebugKey(bool shift, int key) override;

    /// The day's service rating from the service levels of its customers (0 best, 3 unserved): their
    /// average rounded towards the better rating; 0 for a day on which nobody came.
    static std::int32_t ServiceRating(float serviceSum, std::uint32_t spawned);

    /// The first dispenser (machine) of the day with exactly that name, or null.
    Distributor* FindDistributor(const std::string& name) const;
    AutomaticMachine* FindAutomaticMachine(const std::string& name) const;

    const Finances& GetFinances() const { return *finances; }
    const Clock& GetClock() const { return *clock; }
    const CustomerManager& GetCustomerManager() const { return *customerManager; }
    const GameData& GetGameData() const { return data; }
    GameLogicData& GetLevelData() const { return levelData; }
    const Background& GetBackground() const { return *background; }
    const CursorFood& GetCursorFood() const { return *cursorFood; }
    const OrderManager& GetOrderManager() const { return *orderManager; }
    const std::vector<std::unique_ptr<Distributor>>& GetDistributors() const { return distributors; }
    const std::vector<std::unique_ptr<AutomaticMachine>>& GetAutomaticMachines() const { return machines; }
    const std::vector<std::string>& GetInstalledMachines() const { return installedMachines; }
    const std::vector<std::string>& GetUsedDistributors() const { return usedDistributors; }
    /// Food name to its record (null for a name the tables lack), in name order.
    const std::map<std::string, const FoodRecord*>& GetFoodsInUse() const { return foodsInUse; }
    const std::map<std::string, const FoodRecord*>& GetFoodsOnOffer() const { return foodsOnOffer; }
    Nerovane::GUIWindow* GetLogicWindow() const { return logicWindow.get(); }
    std::uint32_t GetCafeClass() const { return cafeClass; }
    std::uint32_t GetDaysPlayed() const { return daysPlayed; }
    float GetDayLength() const { return dayLength; }
    float GetEndOfDayWait() const { return endOfDayWait; }

private:
    Profile& CurrentProfile() const;
    bool IsInstalled(const std::string& machine) const;
    void ChooseFoods();
    void OfferFoods();
    void PlaceDistributors();
    void AddCustomerKinds();
    /// Paused or ended: the held food out of sight and the system pointer shown.
    void ShowSystemPointer();
    bool IsHintShowing() const;
    void UpdateDayEnd();
    void EndDay();

    /// Takes the logic window out of the GUI's registry and deletes it, unless the GUI no longer holds it.
    struct LogicWindowRelease
    {
        void operator()(Nerovane::GUIWindow* window) const;
    };

    GameFramework::ProfileManagerBase& profiles;
    GameData& data;
    GameLogicData& levelData;
    GameFramework::Tutorial& tutorial;
    GUITools::GUIToolManager& guiTools;
    std::vector<std::string> installedMachines;
    std::vector<std::string> usedDistributors;
    std::map<std::string, const FoodRecord*> foodsInUse;
    std::map<std::string, const FoodRecord*> foodsOnOffer;
    // The day's objects go in the reverse of this order, also when the day's construction fails part-way:
    // dispensers, machines, clock, customers, the held food, orders, floating texts, finances, background,
    // and the logic window last.
    std::unique_ptr<Nerovane::GUIWindow, LogicWindowRelease> logicWindow;
    std::unique_ptr<Background> background;
    std::unique_ptr<Finances> finances;
    std::unique_ptr<GUIGameLogicTextManager> floatingTexts;
    std::unique_ptr<OrderManager> orderManager;
    std::unique_ptr<CursorFood> cursorFood;
    std::unique_ptr<CustomerManager> customerManager;
    std::unique_ptr<Clock> clock;
    std::vector<std::unique_ptr<AutomaticMachine>> machines;
    std::vector<std::unique_ptr<Distributor>> distributors;
    float endOfDayWait = 0.0f;
    std::uint32_t daysPlayed = 0;
    std::uint32_t cafeClass = 0;
    float dayLength = 0.0f;
};

} // namespace Pastrino
