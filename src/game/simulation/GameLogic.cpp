/// @file
/// A café day: what takes part, the frame's order and the day's end.
#include "game/simulation/GameLogic.h"

#include "core/Timer.h"
#include "core/TimerManager.h"
#include "framework/GameAudio.h"
#include "framework/ProfileManagerBase.h"
#include "framework/Tutorial.h"
#include "game/simulation/AutomaticMachine.h"
#include "game/simulation/Background.h"
#include "game/simulation/Clock.h"
#include "game/simulation/CursorFood.h"
#include "game/simulation/CustomerManager.h"
#include "game/simulation/Distributor.h"
#include "game/simulation/Finances.h"
#include "game/simulation/Food.h"
#include "game/simulation/GUIGameLogicTextManager.h"
#include "game/simulation/GameData.h"
#include "game/simulation/GameLogicData.h"
#include "game/simulation/OrderManager.h"
#include "game/simulation/Profile.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"
#include "tools/GUIToolManager.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Pastrino
{

namespace
{

/// The logic window's flags: shown.
constexpr std::int32_t kLogicWindowFlags = 1;
/// Where the held food waits while the day does not run.
constexpr float kOutOfSight = 10000.0f;
/// Rounds the average service level towards the better rating.
constexpr float kRatingRounding = 0.35f;

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

/// The café class's record; more bought machines than classes use the last one.
const CafeClassRecord& CafeClassOf(const GameData& data, std::uint32_t cafeClass)
{
    const auto& classes = data.GetCafeClasses();
    // The class is clamped to the last index: with 3 records, class 5 reads record 2. The table
    // needs at least one record, since `at` throws on an empty one.
    return *classes.at(std::min<std::size_t>(cafeClass, classes.size() - 1));
}

/// The first machine of the tables, in file order, that makes `food`; null when none does.
const MachineRecord* MakerOf(const GameData& data, const std::string& food)
{
    for (const auto& machine : data.GetAutomaticMachines())
        if (Contains(machine->outputs, food))
            return machine.get();
    // Null tells ChooseFoods that the food needs no machine, so a production that takes it in is
    // not held back.
    return nullptr;
}

} // namespace

GameLogic::GameLogic(GameFramework::GameAudio& gameAudio, const GameFramework::LevelEntry& levelEntry,
                     GameFramework::ProfileManagerBase& profileManager, GameData& gameData,
                     GameLogicData& dayData, GameFramework::Tutorial& tutorialState,
                     GUITools::GUIToolManager& tools, const GameFramework::StageEntry& stageEntry,
                     std::int32_t carried)
    : GameLogicBase(stageEntry, levelEntry, gameAudio, carried), profiles(profileManager), data(gameData),
      levelData(dayData), tutorial(tutorialState), guiTools(tools)
{
    Profile& profile = CurrentProfile();
    // The class is the number of bought machines. The dustbin does not count, as it joins only the
    // installed list below.
    cafeClass = static_cast<std::uint32_t>(profile.GetUpgradeCount());
    const CafeClassRecord& cafe = CafeClassOf(data, cafeClass);
    dayLength = data.GetDayTime() * cafe.dayMultiplier;
    daysPlayed = profile.GetDays();

    // The dustbin goes first, then the bought machines in profile order; the machines are built
    // and updated in this order too.
    installedMachines.push_back(kDustbin);
    installedMachines.insert(installedMachines.end(), profile.GetUpgrades().begin(), profile.GetUpgrades().end());

    background = std::make_unique<Background>(data, data.GetSceneRootWindow(), installedMachines);
    // The logic window is created inside the background's front window, so the background has to
    // exist by now.
    logicWindow.reset(Nerovane::GUIManager::Get()->CreateWindow(background->GetFrontWindow(), kLogicWindowFlags));
    finances = std::make_unique<Finances>();
    floatingTexts = std::make_unique<GUIGameLogicTextManager>(logicWindow.get(), *guiTools.GetTextTool(),
                                                              *guiTools.GetFontTool());
    orderManager = std::make_unique<OrderManager>(data, tutorial, daysPlayed);
    cursorFood = std::make_unique<CursorFood>(data, logicWindow.get());
    // The customers are handed the orders, the held food, the finances and the floating texts, so
    // those must be built first.
    customerManager = std::make_unique<CustomerManager>(daysPlayed, audio, data, guiTools, *orderManager,
                                                        *cursorFood, logicWindow.get(), *finances, *floatingTexts,
                                                        profile.GetMood(), cafe.costMultiplier, cafeClass);
    clock = std::make_unique<Clock>(audio, data, *timer, logicWindow.get(), dayLength);
    for (const std::string& name : installedMachines)
        machines.push_back(std::make_unique<AutomaticMachine>(name, audio, data, *cursorFood, logicWindow.get(),
                                                              finances.get(), floatingTexts.get(), *orderManager));
    // ChooseFoods fills the two food maps that the next three calls read, so it has to run first.
    // AddCustomerKinds also needs the customer manager built above.
    ChooseFoods();
    OfferFoods();
    PlaceDistributors();
    AddCustomerKinds();
    endOfDayWait = 0.0f;
    timer->SetPaused(false);
}

GameLogic::~GameLogic() = default;

void GameLogic::LogicWindowRelease::operator()(Nerovane::GUIWindow* window) const
{
    Nerovane::GUIManager* gui = Nerovane::GUIManager::Get();
    // `Remove` tells whether the GUI still held the window. The delete depends on it, so a window
    // already taken out is not deleted twice.
    if (gui != nullptr && gui->GetWindows().Remove(window))
        delete window;
}

Profile& GameLogic::CurrentProfile() const
{
    // The cast is unchecked: a current profile must exist and must be a café Profile.
    return static_cast<Profile&>(*profiles.GetCurrent());
}

bool GameLogic::IsInstalled(const std::string& machine) const
{
    return Contains(installedMachines, machine);
}

void GameLogic::ChooseFoods()
{
    for (const std::string& name : installedMachines)
    {
        const MachineRecord& machine = *data.FindAutomaticMachine(name);
        // Pairs go by index and stop at the shorter list: with 3 inputs and 2 outputs the third
        // input is ignored.
        for (std::size_t j = 0; j < machine.inputs.size() && j < machine.outputs.size(); ++j)
        {
            // If machine A makes an input of machine B and A is not installed, that production of
            // B is skipped while B's others stay. An input that no machine makes passes.
            const MachineRecord* maker = MakerOf(data, machine.inputs[j]);
            if (maker != nullptr && !IsInstalled(maker->name))
                continue;
            // Both maps are keyed by name, so a food that several machines use is entered once. A
            // failed lookup is stored as null, which the readers below skip.
            foodsInUse[machine.inputs[j]] = data.FindFood(machine.inputs[j]);
            foodsOnOffer[machine.outputs[j]] = data.FindFood(machine.outputs[j]);
        }
    }
    for (const auto& food : data.GetFoods())
    {
        if (!food->machineFree || !food->canOrder)
            continue;
        foodsInUse[food->name] = food.get();
        foodsOnOffer[food->name] = food.get();
    }
}

void GameLogic::OfferFoods()
{
    // The map runs in name order, so the order manager meets the food groups in a fixed order.
    // Foods that cannot be ordered stay in the map but are not passed on.
    for (const auto& [name, record] : foodsOnOffer)
        if (record != nullptr && record->canOrder)
            orderManager->AddFood(name);
}

void GameLogic::PlaceDistributors()
{
    std::vector<std::string> needed;
    // The ingredients come from the foods in use, not those on offer: a machine's output is had by
    // feeding it the input, so its own recipe asks for no dispenser.
    for (const auto& [name, record] : foodsInUse)
    {
        if (record == nullptr)
            continue;
        for (const std::string& ingredient : record->ingredients)
            if (!Contains(needed, ingredient))
                needed.push_back(ingredient);
    }
    for (const auto& record : data.GetDistributors())
    {
        // A dispenser that lists no machines passes, as `all_of` is true for an empty list.
        const bool machinesInstalled =
            std::all_of(record->automaticMachines.begin(), record->automaticMachines.end(),
                        [this](const std::string& machine) { return IsInstalled(machine); });
        if (machinesInstalled && Contains(needed, record->ingredient))
            usedDistributors.push_back(record->name);
    }
    for (const std::string& name : usedDistributors)
        distributors.push_back(std::make_unique<Distributor>(logicWindow.get(), data, audio, *cursorFood, name));
}

void GameLogic::AddCustomerKinds()
{
    std::set<std::string> groups;
    for (const auto& [name, record] : foodsOnOffer)
        if (record != nullptr)
            groups.insert(record->group);
    for (const auto& kind : data.GetCustomers())
    {
        // A kind with a must-order coffee and an optional cake stays away when only cake is on
        // offer; with both optional it comes. A kind without item groups is not added, because
        // ordersSomething stays false.
        bool canCome = true;
        bool ordersSomething = false;
        for (std::size_t i = 0; i < kind->itemGroups.size(); ++i)
        {
            const bool available = groups.count(kind->itemGroups[i]) != 0;
            ordersSomething = ordersSomething || available;
            if (i < kind->mustOrder.size() && kind->mustOrder[i] && !available)
                canCome = false;
        }
        // A kind that could order nothing today would stand in the café with an empty order.
        if (canCome && ordersSomething)
            customerManager->AddCustomerKind(*kind);
    }
}

void GameLogic::Update()
{
    // The base runs the debug keys only while the console is on.
    GameLogicBase::Update();
    background->Update();
    floatingTexts->Update();
    if (state != GameFramework::kLevelPlaying)
    {
        ShowSystemPointer();
        return;
    }
    // The clock goes first, so the customers below get this frame's progress and day-over state.
    clock->Update();
    Profile& profile = CurrentProfile();
    profile.SetTutorialFlags(profile.GetTutorialFlags() | 1);
    profile.Save();
    orderManager->CompactOrders();
    for (const std::unique_ptr<Distributor>& distributor : distributors)
        distributor->Update();
    for (const std::unique_ptr<AutomaticMachine>& machine : machines)
        machine->Update();
    const bool hint = IsHintShowing();
    const bool deliveryHint =
        hint && (tutorial.step == kFirstDeliveryHint || tutorial.step == kSecondDeliveryHint);
    // The second argument turns false once the clock has run out. The third is false on the first
    // day and while a hint is pending, the fourth while a pending hint is at one of the two
    // delivery steps.
    customerManager->Update(clock->GetProgress(), !clock->IsDayOver(), daysPlayed > 0 && !hint, !deliveryHint);
    cursorFood->Update();
    // Runs after the customers' update, so the check sees the customer list as this frame left it.
    UpdateDayEnd();
}

void GameLogic::OnDebugKey(bool, int) {}

Distributor* GameLogic::FindDistributor(const std::string& name) const
{
    for (const std::unique_ptr<Distributor>& distributor : distributors)
        if (distributor->GetName() == name)
            return distributor.get();
    return nullptr;
}

AutomaticMachine* GameLogic::FindAutomaticMachine(const std::string& name) const
{
    for (const std::unique_ptr<AutomaticMachine>& machine : machines)
        if (machine->GetName() == name)
            return machine.get();
    return nullptr;
}

void GameLogic::ShowSystemPointer()
{
    Nerovane::GUIWindow& held = *cursorFood->GetWindow();
    // The held window is moved on each call, but the pointer is switched on once: the early return
    // below skips that part when it already shows.
    held.position[0] = kOutOfSight;
    held.position[1] = kOutOfSight;
    Nerovane::Controls* controls = Nerovane::Controls::Get();
    if (controls == nullptr || controls->systemCursorVisible)
        return;
    controls->systemCursorVisible = true;
    controls->KeepSystemCursor();
}

bool GameLogic::IsHintShowing() const
{
    return tutorial.hintPending;
}

void GameLogic::UpdateDayEnd()
{
    if (!clock->IsDayOver() || !customerManager->GetCustomers().empty())
        return;
    // The wait adds up over frames and must exceed the limit: at 0.3 seconds a frame, 0.9 still
    // waits and 1.2 ends the day.
    endOfDayWait += Nerovane::TimerManager::Get()->frameTime;
    if (endOfDayWait > kEndOfDayWait)
        EndDay();
}

void GameLogic::EndDay()
{
    audio.PlaySound(kLevelCompleteSound);
    Profile& profile = CurrentProfile();
    profile.SetDayFlag(0);
    // The money includes the tips: 120 taken with 20 in tips gives sales of 100 and tips of 20.
    profile.SetDaySales(static_cast<std::uint32_t>(finances->money - finances->tips));
    profile.SetDayTips(static_cast<std::uint32_t>(finances->tips));
    profile.SetDayAverage(ServiceRating(customerManager->GetServiceSum(), customerManager->GetSpawnedCount()));
    profile.SetDayServed(customerManager->GetServedCount());
    profile.SetDayCustomers(customerManager->GetSpawnedCount());
    // Recorded before the mood changes below, so the results show the mood the day was played
    // with.
    profile.SetDayMood(profile.GetMood());
    // Every figure changes before the one save, so the file never holds the day counted without its income.
    profile.SetDays(profile.GetDays() + 1);
    // The whole income, tips included, joins the player's money; the tips are also added to a
    // separate running total.
    profile.SetMoney(profile.GetMoney() + static_cast<std::uint32_t>(finances->money));
    profile.SetTips(profile.GetTips() + static_cast<std::uint32_t>(finances->tips));
    const auto& houseParts = data.GetUpgrades();
    // The test uses the money after today's income and asks for at least two bought machines. An
    // empty table stops it before `front` is called.
    const bool houseAffordable = !houseParts.empty() && profile.GetUpgradeCount() > 1 &&
                                 static_cast<std::int64_t>(profile.GetMoney()) >= houseParts.front()->cost;
    if ((profile.GetFlags() & kHouseFlag) == 0 && houseAffordable)
        profile.SetFlags(profile.GetFlags() | kHouseFlag);
    // A flag set just above counts today already. The mood has a floor of 0: 0.1 with a change of
    // -0.3 gives 0. Save is called only in the other branch, so this one relies on SetMood to
    // write the profile.
    if ((profile.GetFlags() & kHouseFlag) != 0 && profile.GetHousePartCount() < houseParts.size())
        profile.SetMood(std::max(0.0f, profile.GetMood() + data.GetMoodDayChange()));
    else
        profile.Save();
    EndLevel(GameFramework::kLevelWon);
}

std::int32_t GameLogic::ServiceRating(float serviceSum, std::uint32_t spawned)
{
    if (spawned == 0)
        return 0;
    // An average of 1.6 becomes 1.95 and is cut to 1, while 1.7 becomes 2.05 and gives 2.
    return static_cast<std::int32_t>(std::trunc(serviceSum / static_cast<float>(spawned) + kRatingRounding));
}

} // namespace Pastrino
