/// @file
/// The café's tables, rules and classes on the built data.
#include "CafeCheck.h"
#include "StoryCheck.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "engine/Engine.h"
#include "framework/GameAudio.h"
#include "framework/Tutorial.h"
#include "game/screens/GameSoundEffects.h"
#include "game/screens/GameSounds.h"
#include "game/screens/HouseBackground.h"
#include "game/screens/HousePlacement.h"
#include "game/simulation/AutomaticMachine.h"
#include "game/simulation/Background.h"
#include "game/simulation/CursorFood.h"
#include "game/simulation/Customer.h"
#include "game/simulation/Distributor.h"
#include "game/simulation/Finances.h"
#include "game/simulation/Food.h"
#include "game/simulation/GUIGameLogicTextManager.h"
#include "game/simulation/GameData.h"
#include "game/simulation/Ingredient.h"
#include "game/simulation/Order.h"
#include "game/simulation/OrderManager.h"
#include "game/simulation/ProfileManager.h"
#include "game/simulation/TexturePack.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "core/XMLNode.h"
#include "core/XMLParser.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"

#include <algorithm>
#include <functional>
#include <set>

namespace Lint
{

namespace
{

constexpr const char* kRoom = "data\\game_objects\\room.xml";
constexpr const char* kCustomers = "data\\game_objects\\customers.xml";
constexpr const char* kProvisions = "data\\game_objects\\provisions.xml";
constexpr const char* kCharacter = "data\\game_objects\\character.xml";
constexpr const char* kUpgrades = "data\\house\\upgrades.xml";
// Unlike the five paths above, which only appear in messages, this one is also opened:
// HouseBuildLayers parses it.
constexpr const char* kHouseBackground = "data\\house\\background.xml";

/// The lists the game reads, in its order: the framework's, then the game's own.
constexpr const char* kResourceLists[] = {
    "data\\ui\\resources_basic.xml",
    "data\\ui\\resources_additional.xml",
    "data\\ui\\background\\resources_basic.xml",
    "data\\ui\\background\\resources_additional.xml",
    "data\\background\\resources.xml",
    "data\\house\\resources.xml",
    "data\\final\\resources.xml",
    "data\\game_objects\\provisions_resources.xml",
    "data\\game_objects\\room_resources.xml",
    "data\\game_objects\\customers_resources.xml",
};

/// Sound keywords a machine's name carries, so that none is silent.
constexpr const char* kSoundKeywords[] = {"dustbin", "soda", "coffee", "ice_cream", "cream", "candyfloss", "popcorn"};
/// Machines whose names switch off the background's placeholders.
constexpr const char* kPlaceholderMachines[] = {"soda", "coffee", "ice_cream_chocolate"};
/// The foods the guided first orders name, with their groups.
constexpr std::pair<const char*, const char*> kGuidedFoods[] = {
    {"cake_07", "cake"}, {"cake_13", "cake"}, {"coffee_black", "coffee"}};
/// The story counts the machines of the shop by this constant.
constexpr std::size_t kShopMachines = 15;
/// The most a day of the empty café (class 0) pays a quick player, tips included (cafe/README.md works it out).
/// The owner opens the shop once the money reaches the second shop entry's cost, and play stops there until the
/// player has been to the shop: three such days must not reach it.
constexpr std::int32_t kEarlyDayMostEarnings = 400;
constexpr std::int32_t kDaysBeforeTheShop = 3;
/// One café class per number of machines bought, 0 to 15.
constexpr std::size_t kCafeClasses = 16;
/// Seven stars, levels 0 to 7.
constexpr std::size_t kQualificationLevels = 8;
constexpr std::size_t kHouseParts = 8;
/// The longest order a customer gives.
constexpr std::uint32_t kLongestOrder = 3;
/// The cream machines' sound: their products carry "_with_cream_".
constexpr std::int32_t kCreamSound = 25;

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

// Gives the numbering used in model names: 5 becomes "05" and 12 stays "12". Nothing is cut off,
// so 100 would give three digits.
std::string TwoDigits(std::uint32_t number)
{
    return (number < 10 ? "0" : "") + std::to_string(number);
}

/// The longest clip of a machine, in seconds.
double AnimationSeconds(const Pastrino::MachineRecord& machine)
{
    // Starting at zero means that a machine without clips counts as zero seconds long.
    double seconds = 0.0;
    for (const auto& clip : machine.animations)
        seconds = std::max(seconds, static_cast<double>(clip->time));
    return seconds;
}

} // namespace

/// What the café's objects share in a day: its window, the food on the cursor, the finances and floating
/// texts, and the orders (over a tutorial with no profile).
struct CafeRun
{
    // Members are built in the order they are declared below, not in the order of this list. The
    // window must stay first because the cursor and the texts take it, and the orders must stay
    // after the tutorial, which in turn needs the profiles.
    CafeRun(const Pastrino::GameData& tables, const GUITools::GUIToolManager& tools)
        : window(Nerovane::GUIManager::Get()->CreateWindow(nullptr, Nerovane::kWindowShown)),
          cursor(tables, window), texts(window, *tools.GetTextTool(), *tools.GetFontTool()),
          orders(tables, tutorial, 1)
    {
    }
    ~CafeRun() { Pastrino::DeleteWindow(window); }
    CafeRun(const CafeRun&) = delete;
    CafeRun& operator=(const CafeRun&) = delete;

    // Made by the constructor and deleted by the destructor, so a copy would delete it twice;
    // copying is therefore switched off. RunClasses and RunCustomers put the objects they try out
    // into this one window.
    Nerovane::GUIWindow* window;
    Pastrino::CursorFood cursor;
    Pastrino::Finances finances;
    Pastrino::GUIGameLogicTextManager texts;
    Pastrino::ProfileManager profiles{"Z:\\nowhere\\", nullptr};
    GameFramework::Tutorial tutorial{profiles};
    Pastrino::OrderManager orders;
};

CafeCheck::CafeCheck(Nerovane::Engine& runningEngine)
    : engine(runningEngine)
{
    Nerovane::GUIManager::Get()->SetSize(800.0f, 600.0f);
    tools = std::make_unique<GUITools::GUIToolManager>("en");
    tools->GetFontTool()->LoadAdditionalFonts();
    audio = std::make_unique<GameFramework::GameAudio>(1.0f, 1.0f);
    // As the game registers them, so that every sound a class plays is known.
    Pastrino::LoadGameSoundEffects(*audio);
}

CafeCheck::~CafeCheck()
{
    // The explicit resets fix the order of destruction, tables first, then audio, then tools,
    // whatever order the header declares the members in.
    tables.reset();
    audio.reset();
    tools.reset();
}

// Loads the tables, checks them by reading, then builds the game's classes on them. Faults are
// collected rather than thrown, so one run lists as many as it can. The log is taken last, so that
// what the classes logged while they were built ends up in the same list.
std::vector<std::string> CafeCheck::Run()
{
    faults.clear();
    LoadTables();
    // The checks read the tables freely, so none of them runs after a failed load. The result then
    // consists of what the log holds.
    if (loaded)
    {
        CheckMachines();
        CheckShopAndCharacter();
        CheckFoods();
        CheckCustomers();
        CheckHouse();
        RunClasses();
        for (std::string& fault : StoryCheck(*tables, *tools).Run())
            Fault(std::move(fault));
    }
    TakeLog();
    return faults;
}

// Replaces the tables with a fresh set and records in `loaded` whether they can be used. The
// resource lists are read before the tables themselves, and an error in either stops the loading
// at that point.
void CafeCheck::LoadTables()
{
    tables = std::make_unique<Pastrino::GameData>("en");
    try
    {
        for (const char* list : kResourceLists)
            tables->LoadResourceFile(list, true);
        tables->Load(Pastrino::GameData::kAllAtOnce);
        loaded = true;
    }
    catch (const Nerovane::Error& error)
    {
        // The fatal line is in the log already.
        loaded = false;
    }
}

// Compares what the room's tables say about machines and dispensers with the models that were
// loaded. Model names are built from the machine's own name, as in
// "room/automatic_machines/soda/lower", so renaming a machine in the table means renaming its
// models too.
void CafeCheck::CheckMachines()
{
    const Pastrino::MachineRecord* dustbin = tables->FindAutomaticMachine("dustbin");
    if (dustbin == nullptr)
        Fault(std::string(kRoom) + ": there is no machine \"dustbin\"");
    else if (!dustbin->inputs.empty())
        Fault(std::string(kRoom) + ": the dustbin has productions; it must take anything");
    // Asked only when the machine exists, so a missing dustbin gives one fault and not two.
    if (dustbin != nullptr && !Has("room/automatic_machines/dustbin/input"))
        Fault("room/automatic_machines/dustbin/input: the dustbin has no input place");
    for (const char* placeholder : kPlaceholderMachines)
        if (tables->FindAutomaticMachine(placeholder) == nullptr)
            Fault(std::string(kRoom) + ": there is no machine " + Quoted(placeholder) +
                  ", whose purchase removes a placeholder of the background");
    for (const auto& machine : tables->GetAutomaticMachines())
    {
        const std::string& name = machine->name;
        // A keyword may stand anywhere in the name: "ice_cream_chocolate" passes through
        // "ice_cream", and would also pass through "cream".
        if (std::ranges::none_of(kSoundKeywords, [&](const char* key) { return name.find(key) != std::string::npos; }))
            Fault(std::string(kRoom) + ": the machine " + Quoted(name) + " carries no sound keyword");
        const std::string folder = "room/automatic_machines/" + name + "/";
        // One of the two layers is enough; only a machine with neither is reported.
        if (!Has(folder + "lower") && !Has(folder + "upper"))
            Fault(folder + "lower: the machine has neither a lower nor an upper layer");
        for (const auto& clip : machine->animations)
        {
            const std::string layer = folder + clip->layer;
            // A clip may name a layer that has no model; it is passed over here without a fault.
            // The test also guards the GetModel call below, whose result is dereferenced.
            if (!Has(layer))
                continue;
            const Nerovane::Model& model = *tables->GetModel(layer);
            // Frames count from 0, so a model of 30 frames can be played up to frame 29, and an
            // end frame of 30 is a fault. A model without animation counts as one frame, which
            // allows only frame 0.
            const std::int64_t frames = model.animation != nullptr ? model.animation->frameCount : 1;
            if (clip->endFrame >= frames)
                Fault(layer + ": " + std::to_string(frames) + " frames, but " + kRoom + " plays it to frame " +
                      std::to_string(clip->endFrame));
        }
        // Inputs and outputs are parallel lists: entry i of both is one production, what goes in
        // and what comes out. The loop runs over the inputs and uses the same index for the
        // outputs, so the outputs must be at least as many.
        for (std::size_t i = 0; i < machine->inputs.size(); ++i)
            for (const auto& [prefix, food] : {std::pair{"input", machine->inputs[i]}, {"output", machine->outputs[i]}})
            {
                const Pastrino::FoodRecord* record = tables->FindFood(food);
                if (record == nullptr)
                {
                    Fault(std::string(kRoom) + ": the machine " + Quoted(name) + " takes or makes the unknown food " +
                          Quoted(food));
                    // The test below needs the food's group, which an unknown food does not have.
                    continue;
                }
                // A machine may have one place for everything, "input", or one for a group, such
                // as "output_coffee" for a food of the group "coffee". Either will do.
                if (!Has(folder + prefix) && !Has(folder + prefix + "_" + record->group))
                    Fault(folder + prefix + "_" + record->group + ": the machine has no place for " + Quoted(food));
            }
        // Cream machines are recognised by the sound id their name leads to, not by a flag in the
        // table. A name that maps to another sound therefore escapes this test.
        if (Pastrino::AutomaticMachine::SoundIdFor(name) == kCreamSound)
            for (const std::string& output : machine->outputs)
                if (output.find("_with_cream_") == std::string::npos)
                    Fault(std::string(kRoom) + ": the cream machine " + Quoted(name) + " makes " + Quoted(output) +
                          ", whose name lacks \"_with_cream_\"");
    }
    for (const auto& dispenser : tables->GetDistributors())
    {
        if (tables->FindIngredient(dispenser->ingredient) == nullptr)
            Fault(std::string(kRoom) + ": the dispenser " + Quoted(dispenser->name) +
                  " gives the unknown ingredient " + Quoted(dispenser->ingredient));
        // Only the first portion place, number 0, is required.
        if (!Has("room/distributors/" + dispenser->name + "/input_0"))
            Fault("room/distributors/" + dispenser->name + "/input_0: the dispenser has no portion place");
    }
    if (!Has("room/clock/model"))
        Fault("room/clock/model: the cafe has no clock");
}

// Checks the numbers the story and the progress of the game rest on: how many machines are for
// sale, when the shop opens, and the steps of the café classes and of the qualification.
void CafeCheck::CheckShopAndCharacter()
{
    const auto& entries = tables->GetMachineQualifications();
    // An entry with a cost of 0 is not for sale and does not count towards the 15.
    const auto priced = std::ranges::count_if(entries, [](const auto& entry) { return entry->cost != 0; });
    if (static_cast<std::size_t>(priced) != kShopMachines)
        Fault(std::string(kCharacter) + ": " + std::to_string(priced) +
              " machine qualification entries have a cost; the story counts " + std::to_string(kShopMachines));
    // With 3 days of at most 400 the limit is 1200, and because reaching the cost opens the shop,
    // 1200 itself is refused and 1201 passes. The size is tested first, as entry 1 exists only in
    // a list of two or more.
    if (entries.size() < 2 || entries[1]->cost <= kDaysBeforeTheShop * kEarlyDayMostEarnings)
        Fault(std::string(kCharacter) + ": the owner opens the shop once the money reaches the second machine "
              "qualification entry's cost, " + (entries.size() < 2 ? "which is missing" : std::to_string(entries[1]->cost)) +
              "; it must be more than what " + std::to_string(kDaysBeforeTheShop) + " days of the empty cafe earn (" +
              std::to_string(kDaysBeforeTheShop * kEarlyDayMostEarnings) + ")");
    for (const auto& entry : entries)
        if (tables->FindAutomaticMachine(entry->name) == nullptr)
            Fault(std::string(kCharacter) + ": the machine qualification entry " + Quoted(entry->name) +
                  " names no machine of " + kRoom);
    // More classes than 16 are accepted; fewer would leave some number of bought machines without
    // one.
    if (tables->GetCafeClasses().size() < kCafeClasses)
        Fault(std::string(kCharacter) + ": " + std::to_string(tables->GetCafeClasses().size()) +
              " cafe classes; one is needed for every number of bought machines, 0 to 15");
    const std::vector<std::int32_t>& tips = tables->GetQualificationTips();
    // adjacent_find looks for a neighbour pair whose left value is greater than or equal to the
    // right one, so 0, 10, 10 fails just as 0, 10, 5 does. The size is compared before front() is
    // called, which keeps an empty list from being read.
    if (tips.size() != kQualificationLevels || tips.front() != 0 ||
        std::ranges::adjacent_find(tips, std::greater_equal<>()) != tips.end())
        Fault(std::string(kCharacter) + ": the qualification needs 8 rising thresholds from 0");
}

void CafeCheck::CheckFoods()
{
    // The group is compared as well as the name, so moving a guided food to another group is
    // reported like removing it.
    for (const auto& [name, group] : kGuidedFoods)
    {
        const Pastrino::FoodRecord* food = tables->FindFood(name);
        if (food == nullptr || food->group != group)
            Fault(std::string(kProvisions) + ": the guided first orders need the food " + Quoted(name) +
                  " in the group " + Quoted(group));
    }
    for (const auto& food : tables->GetFoods())
        for (const std::string& ingredient : food->ingredients)
            if (tables->FindIngredient(ingredient) == nullptr)
                Fault(std::string(kProvisions) + ": the food " + Quoted(food->name) + " holds the unknown ingredient " +
                      Quoted(ingredient));
}

// Checks that the kinds of customers can be served and shown. It first gathers the groups machines
// make, then walks the kinds to collect the groups that can be ordered, and last looks for a
// balloon marker for these.
void CafeCheck::CheckCustomers()
{
    const auto& kinds = tables->GetCustomers();
    if (kinds.empty())
    {
        Fault(std::string(kCustomers) + ": there is no customer kind");
        // The next test reads the first kind, so an empty list has to end the check here.
        return;
    }
    if (std::ranges::any_of(kinds.front()->mustOrder, [](bool must) { return must; }))
        Fault(std::string(kCustomers) + ": the first kind " + Quoted(kinds.front()->name) +
              " must order something, so no customer can come on a first day");
    // Filled from the foods' machineFree flag, not from the machines' outputs: one food of a group
    // without that flag is enough to count the group as made.
    std::set<std::string> made;
    // Cake is in from the start, so its balloon markers are checked even if no kind lists it.
    std::set<std::string> orderable{"cake"};
    for (const auto& food : tables->GetFoods())
        if (!food->machineFree)
            made.insert(food->group);
    for (const auto& kind : kinds)
    {
        if (!tables->ShaderUsers().contains("customers/shaders/" + kind->name))
            Fault("customers/shaders/" + kind->name + ": the kind " + Quoted(kind->name) + " has no look");
        for (std::size_t i = 0; i < kind->itemGroups.size(); ++i)
        {
            // Groups a kind may order are collected along with those it must order, since both can
            // appear in a balloon. itemGroups and mustOrder are parallel lists, read with the same
            // index.
            orderable.insert(kind->itemGroups[i]);
            if (kind->mustOrder[i] && !made.contains(kind->itemGroups[i]))
                Fault(std::string(kCustomers) + ": the kind " + Quoted(kind->name) + " must order " +
                      Quoted(kind->itemGroups[i]) + ", which no machine makes");
        }
    }
    const std::uint32_t places = tables->GetCustomerModelCount();
    if (places == 0)
        Fault("customers/models/00/customer: the cafe has no customer place");
    for (std::uint32_t place = 0; place < places; ++place)
        for (const char* part : {"selection", "balloon"})
            if (const std::string name = "customers/models/" + TwoDigits(place) + "/" + part; !Has(name))
                Fault(name + ": the customer place has no " + part);
    // Places are numbered from 00, so a count of 4 means 00 to 03, and 04 is the first one absent.
    // If 05 exists nevertheless, 04 was left out and the models after it are not counted.
    if (Has("customers/models/" + TwoDigits(places + 1) + "/customer"))
        Fault("customers/models/" + TwoDigits(places) + "/customer: a gap ends the customer places before " +
              "customers/models/" + TwoDigits(places + 1));
    // Counted by the cake's markers: every group needs as many, and at least one per item of the longest order.
    const std::uint32_t balloon = std::max(tables->GetBalloonPlaceCount(), kLongestOrder);
    // The limit is never below 3: with 2 cake markers the places 00 to 02 are still tested, so the
    // absent third is reported, while with 4 markers the test goes up to 03.
    for (const std::string& group : orderable)
        for (std::uint32_t place = 0; place < balloon; ++place)
            if (const std::string marker = "customers/balloon/place_" + TwoDigits(place) + "/" + group; !Has(marker))
                Fault(marker + ": the balloon has no place for item " + std::to_string(place) + " of " + Quoted(group));
}

// Checks the list of house parts by itself, then hands over to CheckHouseNames, which compares it
// with the other places that name the parts.
void CafeCheck::CheckHouse()
{
    const auto& parts = tables->GetUpgrades();
    if (parts.size() != kHouseParts)
        Fault(std::string(kUpgrades) + ": " + std::to_string(parts.size()) + " house parts, not 8");
    std::set<std::string> earlier;
    for (const auto& part : parts)
    {
        if (part->name.find("upgrade") == std::string::npos)
            Fault(std::string(kUpgrades) + ": the house part " + Quoted(part->name) + " lacks \"upgrade\"");
        // No name may be contained in another: "upgrade_1" would also be found inside
        // "upgrade_10". The entries are compared as objects, not by name, so two parts with the
        // same name are reported as well.
        for (const auto& other : parts)
            if (other != part && other->name.find(part->name) != std::string::npos)
                Fault(std::string(kUpgrades) + ": the house part " + Quoted(other->name) + " contains " +
                      Quoted(part->name));
        // Requirements only on parts listed before: no cycle.
        for (const std::string& needed : part->parts)
            if (!earlier.contains(needed))
                Fault(std::string(kUpgrades) + ": the house part " + Quoted(part->name) + " needs " + Quoted(needed) +
                      ", which is not listed before it");
        // Added only after its own requirements were looked up, so a part that needs itself is a
        // fault too.
        earlier.insert(part->name);
    }
    CheckHouseNames();
}

// The upgrades file is the reference. The background's build layers and the placement records must
// hold exactly its part names, and the text table must have a worker's text for each part.
void CafeCheck::CheckHouseNames()
{
    std::set<std::string> parts;
    for (const auto& part : tables->GetUpgrades())
        parts.insert(part->name);
    // Compares in both directions, so a name misspelt in one file gives two faults: the part that
    // is missing and the name that is no part.
    const auto compare = [&](const std::set<std::string>& names, const std::string& where)
    {
        for (const std::string& part : parts)
            if (!names.contains(part))
                Fault(where + ": the house part " + Quoted(part) + " of " + kUpgrades + " is missing");
        for (const std::string& name : names)
            if (!parts.contains(name))
                Fault(where + ": " + Quoted(name) + " is no house part of " + kUpgrades);
    };
    compare(HouseBuildLayers(), std::string(kHouseBackground) + ", its build layers");
    // Stays empty when the file cannot be read. The comparison of the records then reports the
    // parts as missing, in addition to the read error.
    Pastrino::HousePlacements placements;
    try
    {
        placements = Pastrino::ReadHousePlacements(Pastrino::HouseBackground::kPlacementsFile);
    }
    catch (const Nerovane::Error& error)
    {
        Fault(std::string(Pastrino::HouseBackground::kPlacementsFile) + ": " + error.message);
    }
    std::set<std::string> records;
    const Pastrino::TexturePack* pack = tables->GetHouseTextures();
    for (const auto& [layer, placement] : placements)
    {
        // Only layers with the build mark take part in the name comparison; the rectangle test
        // below applies to all records.
        if (layer.find(Pastrino::HouseBackground::kBuildLayerMark) != std::string::npos)
            records.insert(layer);
        // Without a house pack there is nothing to look the rectangles up in, and the test is
        // skipped.
        if (pack != nullptr && !pack->GetPictures().contains(placement.rect))
            Fault(std::string(Pastrino::HouseBackground::kPlacementsFile) + ": the record " + Quoted(layer) +
                  " names the rectangle " + Quoted(placement.rect) + ", which the house pack lacks");
    }
    compare(records, std::string(Pastrino::HouseBackground::kPlacementsFile) + ", its records");
    for (const std::string& part : parts)
        if (!tools->GetTextTool()->FindText("build/worker_build_" + part))
            Fault("data\\ui\\texts\\texts.xml: the house part " + Quoted(part) + " has no text \"build/worker_build_" +
                  part + "\"");
}

// Collects the names of the background's layers that carry the build mark, looking only at the
// root's direct children. If the file cannot be read, the error becomes a fault and the set comes
// back empty.
std::set<std::string> CafeCheck::HouseBuildLayers()
{
    std::set<std::string> layers;
    GameTools::XMLNode* parsed = nullptr;
    try
    {
        GameTools::XMLParser().ParseFile(kHouseBackground, parsed);
    }
    catch (const Nerovane::FileError& error)
    {
        Fault(std::string(kHouseBackground) + ": " + error.message);
    }
    // Takes ownership of the parsed tree, so that it is freed on either return below.
    const std::unique_ptr<GameTools::XMLNode> root(parsed);
    if (root == nullptr)
        return layers;
    for (const auto& layer : root->GetAllChildren())
        if (const GameTools::XMLValue* name = layer->GetAttribute("name", GameTools::XMLSilent))
            if (name->GetString().find(Pastrino::HouseBackground::kBuildLayerMark) != std::string::npos)
                layers.insert(name->GetString());
    return layers;
}

// Builds the game's own classes on the tables, one object per record, to exercise their
// constructors with the built data. Nothing is compared here: problems show as lines in the log,
// which Run takes over at the end.
void CafeCheck::RunClasses()
{
    // Takes over what was logged up to now, so that it comes before anything the classes cause.
    TakeLog();
    CafeRun run(*tables, *tools);
    // The object is a temporary that is destroyed at the end of the statement, so construction and
    // destruction are both exercised. The machines, dispensers and backgrounds below are tried the
    // same way.
    for (const auto& ingredient : tables->GetIngredients())
        Pastrino::Ingredient(*tables, run.window, ingredient->name);
    for (const auto& recipe : tables->GetFoods())
    {
        // A new food for every recipe, so that no recipe is added on top of another.
        Pastrino::Food food(*tables, run.window);
        food.AddRecipe(recipe->name);
    }
    std::vector<std::string> installed;
    for (const auto& machine : tables->GetAutomaticMachines())
    {
        Pastrino::AutomaticMachine(machine->name, *audio, *tables, run.cursor, run.window, &run.finances, &run.texts,
                                   run.orders);
        installed.push_back(machine->name);
    }
    for (const auto& dispenser : tables->GetDistributors())
        Pastrino::Distributor(run.window, *tables, *audio, run.cursor, dispenser->name);
    // The background is built for both extremes, a café with no machine and one with all of them.
    for (const std::vector<std::string>& machines : {std::vector<std::string>(), installed})
        Pastrino::Background(*tables, run.window, machines);
    RunCustomers(run);
}

// Seats each kind of customer at every place with orders that cover its groups, and runs one frame
// for each combination. The number of customers built is thus kinds times places times orders of
// the kind.
void CafeCheck::RunCustomers(CafeRun& run)
{
    // The limit must be at least 1. With 0 the size test below would match only an empty order,
    // and after the first item a single order would swallow all the rest.
    const std::uint32_t longest = std::max(tables->GetBalloonPlaceCount(), 1u);
    for (const auto& kind : tables->GetCustomers())
    {
        // Every group of the kind, in orders as long as the balloon holds.
        std::vector<Pastrino::Order> orders(1);
        for (const std::string& group : kind->itemGroups)
        {
            // The first orderable food of the group stands for the whole group.
            const auto food = std::ranges::find_if(tables->GetFoods(), [&](const auto& record)
                                                   { return record->group == group && record->canOrder; });
            if (food == tables->GetFoods().end())
            {
                Fault(std::string(kProvisions) + ": the kind " + Quoted(kind->name) + " orders " + Quoted(group) +
                      ", which holds no orderable food");
                // The group is left out of the orders, and the kind is still tried with its other
                // groups.
                continue;
            }
            // A full order is closed by starting the next one: with a limit of 3, five groups
            // become an order of three and an order of two. The vector starts with one order, so
            // back() is valid from the first item on.
            if (orders.back().items.size() == longest)
                orders.emplace_back();
            orders.back().items.push_back((*food)->name);
        }
        for (std::uint32_t place = 0; place < tables->GetCustomerModelCount(); ++place)
            for (const Pastrino::Order& order : orders)
            {
                // The customer lives for one turn of the loop and is gone before the next one is
                // seated.
                Pastrino::Customer customer(*tools, *audio, *tables, run.cursor, run.window, run.finances, run.texts,
                                            0.5f, order, *kind, place, 1.0f);
                // The customer's update runs between the engine's update and the end of the frame,
                // so EndFrame must follow before the next turn calls Update again.
                engine.Update();
                customer.Update(true);
                engine.EndFrame();
            }
    }
}

// Gives for each sound the time it has to fit, and is of use only after Run has loaded the tables;
// before a successful load the map is empty. A machine counts with its longest clip, and machines
// that share a sound with the shortest of these times.
std::map<std::string, double> CafeCheck::MachineSoundSeconds() const
{
    std::map<std::string, double> seconds;
    if (!loaded)
        return seconds;
    for (const auto& machine : tables->GetAutomaticMachines())
    {
        const std::int32_t id = Pastrino::AutomaticMachine::SoundIdFor(machine->name);
        // Ids outside the sound table are skipped, since the id is used as an index below.
        if (id < 0 || static_cast<std::size_t>(id) >= Pastrino::kGameSoundEffects.size())
            continue;
        const std::string sound = Pastrino::kGameSoundEffects[static_cast<std::size_t>(id)].name;
        const double time = AnimationSeconds(*machine);
        const auto [entry, added] = seconds.emplace(sound, time);
        // If one machine's longest clip takes 4 seconds and another with the same sound takes 2.5,
        // the entry ends at 2.5, whichever comes first.
        if (!added)
            entry->second = std::min(entry->second, time);
    }
    return seconds;
}

void CafeCheck::Fault(std::string message)
{
    faults.push_back(std::move(message));
}

// Hands the fault list to the log capture, which is how logged lines come to stand among the
// faults of the checks.
void CafeCheck::TakeLog()
{
    capture.TakeLines(faults);
}

// Asks the loaded tables, so it may be called only once LoadTables has made them.
bool CafeCheck::Has(const std::string& model) const
{
    return tables->HasModel(model);
}

} // namespace Lint
