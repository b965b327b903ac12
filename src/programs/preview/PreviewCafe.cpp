/// @file
/// Assembling the café for the preview.
#include "PreviewCafe.h"

#include "core/Timer.h"
#include "framework/GameAudio.h"
#include "framework/Tutorial.h"
#include "game/screens/GUIUpgradeWindow.h"
#include "game/screens/GameSoundEffects.h"
#include "game/simulation/AutomaticMachine.h"
#include "game/simulation/Background.h"
#include "game/simulation/Clock.h"
#include "game/simulation/CursorFood.h"
#include "game/simulation/Customer.h"
#include "game/simulation/Distributor.h"
#include "game/simulation/Finances.h"
#include "game/simulation/GUIGameLogicTextManager.h"
#include "game/simulation/GameData.h"
#include "game/simulation/GameLogic.h"
#include "game/simulation/Order.h"
#include "game/simulation/OrderManager.h"
#include "game/simulation/ProfileManager.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "tools/GUIFontTool.h"
#include "tools/GUIToolManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Preview
{

namespace
{

/// The lists a café day draws from, as the game reads them.
constexpr const char* kCafeLists[] = {
    "data\\background\\resources.xml",
    "data\\game_objects\\provisions_resources.xml",
    "data\\game_objects\\room_resources.xml",
    "data\\game_objects\\customers_resources.xml",
};

/// A customer waits at the middle of the mood's range.
constexpr float kMood = 0.5f;

} // namespace

/// What a day's objects share: the window in front of the background, the money, the floating texts, the
/// orders (over a tutorial without a profile) and the food on the cursor.
struct PreviewCafeDay
{
    // Members are built in the order they are declared, whatever the order written here: the
    // window must stay ahead of the texts and the cursor, which are given it.
    PreviewCafeDay(const Pastrino::GameData& data, const GUITools::GUIToolManager& tools,
                   Nerovane::GUIWindow* parent)
        : window(Nerovane::GUIManager::Get()->CreateWindow(parent, Nerovane::kWindowShown)),
          texts(window, *tools.GetTextTool(), *tools.GetFontTool()), orders(data, tutorial, 1), cursor(data, window)
    {
    }
    // The body runs before the members' destructors, so the window is deleted while the texts and
    // the cursor still exist.
    ~PreviewCafeDay() { Pastrino::DeleteWindow(window); }
    // A copy would hold the same window pointer and delete the window a second time.
    PreviewCafeDay(const PreviewCafeDay&) = delete;
    PreviewCafeDay& operator=(const PreviewCafeDay&) = delete;

    Nerovane::GUIWindow* window;
    Pastrino::Finances finances;
    Pastrino::GUIGameLogicTextManager texts;
    // The tutorial is built on the profiles and the orders on the tutorial, so these three
    // declarations must keep their order.
    Pastrino::ProfileManager profiles{"Z:\\nowhere\\", nullptr};
    GameFramework::Tutorial tutorial{profiles};
    Pastrino::OrderManager orders;
    Pastrino::CursorFood cursor;
    /// Stands still: the clock shows the day's start.
    Nerovane::Timer timer{false};
};

// Builds from the outside in: tools, audio and data first, then the background, the day inside its
// front window, and last the objects that work with the day's shared parts.
PreviewCafe::PreviewCafe(std::uint32_t boughtMachines, bool withCustomers)
    : tools(std::make_unique<GUITools::GUIToolManager>("en")),
      audio(std::make_unique<GameFramework::GameAudio>(1.0f, 1.0f)),
      data(std::make_unique<Pastrino::GameData>("en"))
{
    tools->GetFontTool()->LoadAdditionalFonts();
    Pastrino::LoadGameSoundEffects(*audio);
    // The objects below look up their records in the data, so the lists are read and Load has run
    // before the first of them is made.
    for (const char* list : kCafeLists)
        data->LoadResourceFile(list, true);
    data->Load(Pastrino::GameData::kAllAtOnce);

    // The dustbin is there without being bought, so the list is never empty and its size less one
    // is the number of machines bought.
    std::vector<std::string> installed{Pastrino::GameLogic::kDustbin};
    // Bought in the shop's order, as a player buys them.
    const std::vector<const Pastrino::MachineQualification*> shop = Pastrino::GUIUpgradeWindow::Catalogue(*data);
    // A request for more machines than the shop has installs the whole shop: 50 asked of 12 gives
    // 12.
    for (std::size_t i = 0; i < std::min<std::size_t>(boughtMachines, shop.size()); ++i)
        installed.push_back(shop[i]->name);
    // The café's class rises by one with each machine bought and stops at the last: 3 machines
    // with 5 classes give index 3, 7 machines give 4. The data must hold at least one class, since
    // the subtraction is unsigned.
    const std::size_t cafeClass = std::min(installed.size() - 1, data->GetCafeClasses().size() - 1);
    background = std::make_unique<Pastrino::Background>(*data, data->GetSceneRootWindow(), installed);
    day = std::make_unique<PreviewCafeDay>(*data, *tools, background->GetFrontWindow());
    // The day's basic length is scaled by the multiplier of the class found above.
    clock = std::make_unique<Pastrino::Clock>(*audio, *data, day->timer, day->window,
                                              data->GetDayTime() * data->GetCafeClasses()[cafeClass]->dayMultiplier);
    // Each machine is given the day's cursor, window, money, texts and orders, so the day must
    // exist first and outlive the machines.
    for (const std::string& name : installed)
        machines.push_back(std::make_unique<Pastrino::AutomaticMachine>(name, *audio, *data, day->cursor, day->window,
                                                                        &day->finances, &day->texts, day->orders));
    // One for each dispenser in the data, however many machines were bought.
    for (const auto& dispenser : data->GetDistributors())
        distributors.push_back(
            std::make_unique<Pastrino::Distributor>(day->window, *data, *audio, day->cursor, dispenser->name));
    if (withCustomers)
        AddCustomers();
}

// Takes everything down in an order that does not depend on how the members are declared: users of
// the day go before the day, the day before the background whose window holds its own, and the
// data, audio and tools last. The orders are not cleared here, so they outlast the customers made
// from them.
PreviewCafe::~PreviewCafe()
{
    customers.clear();
    machines.clear();
    distributors.clear();
    clock.reset();
    day.reset();
    background.reset();
    data.reset();
    audio.reset();
    tools.reset();
}

void PreviewCafe::AddCustomers()
{
    const auto& kinds = data->GetCustomers();
    // Without this, the remainder below would divide by zero.
    if (kinds.empty())
        return;
    for (std::uint32_t place = 0; place < data->GetCustomerModelCount(); ++place)
    {
        // The kinds repeat when there are more places than kinds: with 3 kinds, places 0 to 4 get
        // kinds 0, 1, 2, 0, 1.
        const Pastrino::CustomerRecord& kind = *kinds[place % kinds.size()];
        auto order = std::make_unique<Pastrino::Order>();
        for (const std::string& group : kind.itemGroups)
        {
            // Takes the first food of the group that can be ordered. A group without one adds
            // nothing, and neither does a group reached once the balloon is full.
            const auto food = std::ranges::find_if(data->GetFoods(), [&](const auto& record)
                                                   { return record->group == group && record->canOrder; });
            if (food != data->GetFoods().end() && order->items.size() < data->GetBalloonPlaceCount())
                order->items.push_back((*food)->name);
        }
        customers.push_back(std::make_unique<Pastrino::Customer>(*tools, *audio, *data, day->cursor, day->window,
                                                                 day->finances, day->texts, kMood, *order, kind,
                                                                 place, 1.0f));
        // Moving the pointer leaves the order itself where it is, so what the customer was given
        // stays valid. It has to come after the customer is made, as the local pointer is empty
        // from here on.
        orders.push_back(std::move(order));
    }
}

void PreviewCafe::Update()
{
    background->Update();
    clock->Update();
    for (const auto& distributor : distributors)
        distributor->Update();
    for (const auto& machine : machines)
        machine->Update();
    for (const auto& customer : customers)
        customer->Update(false);
    // The texts and the cursor follow the machines and customers that were given them, so changes
    // made by those in this frame are already in place.
    day->texts.Update();
    day->cursor.Update();
}

} // namespace Preview
