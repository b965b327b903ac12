/// @file
/// The café's content tables: the five content files read in one step, the
/// tables' lookups and the publisher logos.
#include "game/simulation/GameData.h"

#include "core/Error.h"
#include "core/FileManager.h"
#include "core/MessageManager.h"
#include "core/StringUtils.h"
#include "core/XMLNode.h"
#include "core/XMLParser.h"
#include "game/simulation/TexturePack.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/ShaderDescriptor.h"
#include "render/ShaderManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_set>

namespace Pastrino
{

namespace
{

using GameTools::XMLFatal;
using GameTools::XMLNode;
using GameTools::XMLSilent;

constexpr std::int32_t kSceneRootFlags = 5;
constexpr std::int32_t kSceneLayerFlags = 1;
constexpr std::int32_t kSceneLayerOrder = 100;

// The throw follows the log call in every case, so loading stops even without a message manager,
// and callers can go on as if the checked condition held.
[[noreturn]] void Fatal(const std::string& text)
{
    if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
        log->LogFatalError(text);
    throw Nerovane::FatalError(text);
}

/// A required child: a missing one is reported by the node, fatally.
const XMLNode& Child(const XMLNode& node, const char* name)
{
    // The dereference relies on XMLFatal: the lookup must not come back with null. Optional nodes
    // are looked up with XMLSilent and tested for null instead.
    return *node.GetChild(name, XMLFatal);
}

const GameTools::XMLValue& Attribute(const XMLNode& node, const char* name)
{
    return *node.GetAttribute(name, XMLFatal);
}

std::int32_t Integer(const XMLNode& node, const char* name)
{
    return Attribute(node, name).GetInt();
}

/// An optional integer read as a flag: non-zero is true.
bool Flag(const XMLNode& node, const char* name, bool absent)
{
    // Only a missing attribute takes the default; one that is present and 0 gives false even where
    // the default is true.
    const GameTools::XMLValue* value = node.GetAttribute(name, XMLSilent);
    return value != nullptr ? value->GetBool() : absent;
}

/// A required number that later computations divide by or count up to: it must be finite and above 0.
float Positive(const XMLNode& node, const char* name)
{
    const float value = Attribute(node, name).GetFloat();
    // The finite test is needed besides the comparison, since NaN compares false with everything
    // and would pass "value <= 0", as infinity would too.
    if (!std::isfinite(value) || value <= 0.0f)
        Fatal(std::string("Incorrect \"") + name + "\" attribute in \"" + node.GetPath() + "\" node");
    return value;
}

/// Each file's top-level elements become children of a fresh nameless root. A file that cannot be read or
/// parsed ends loading like every other fault of the content, with the reader's text.
std::unique_ptr<XMLNode> Parse(const std::string& path)
{
    auto root = std::make_unique<XMLNode>();
    // The parser gets a plain pointer while root keeps the ownership, so a partly built tree is
    // freed when parsing throws.
    XMLNode* filled = root.get();
    try
    {
        GameTools::XMLParser().ParseFile(path, filled);
    }
    catch (const Nerovane::FileError& error)
    {
        Fatal(error.message);
    }
    return root;
}

// A linear search from the front, so the first of several equal names wins. The tables hold
// pointers to records, so a found record keeps its address even when its vector grows.
template <typename Record>
const Record* FindByName(const std::vector<std::unique_ptr<Record>>& records, const std::string& name)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const auto& record) { return record->name == name; });
    return found != records.end() ? found->get() : nullptr;
}

// Index 1 with the suffix "_alpha" gives "ui\textures\publishers\1_logo_small_alpha.jpg", relative
// to the data folder.
std::string SmallLogoFile(std::uint32_t index, const char* suffix)
{
    return "ui\\textures\\publishers\\" + std::to_string(index) + "_logo_small" + suffix + ".jpg";
}

} // namespace

GameData::GameData(const std::string& language) : DataKeeper(language)
{
    const Nerovane::FileManager* files = Nerovane::FileManager::Get();
    for (std::uint32_t i = 0; i < smallLogos.size(); ++i)
    {
        const std::string colour = SmallLogoFile(i, "");
        const std::string opacity = SmallLogoFile(i, "_alpha");
        // The existence test needs the "data\" prefix, while the shader descriptor takes the paths
        // without it. A logo lacking either picture, or a run without a file manager, leaves its
        // slot null.
        if (files == nullptr || !files->FileExists("data\\" + colour) ||
            !files->FileExists("data\\" + opacity))
            continue;
        smallLogos[i] = Nerovane::ShaderManager::Get()->CreateShaderUser(
            Nerovane::ShaderDescriptor(colour, opacity), false);
        // The array holds a plain pointer and the destructor below does not delete it; the shader
        // user is handed to the keeper's base class here.
        KeepShaderUser(smallLogos[i]);
    }
}

GameData::~GameData()
{
    if (Nerovane::GUIManager* gui = Nerovane::GUIManager::Get())
    {
        // Both pointers are still null if the tables were not loaded. A window is deleted only
        // when the manager confirms that it removed it, so one it no longer lists is left alone.
        for (Nerovane::GUIWindow* window : {sceneRootWindow, sceneLayerWindow})
            if (gui->GetWindows().Remove(window))
                delete window;
    }
    houseTextures.reset();
    ingredients.clear();
    foods.clear();
    customers.clear();
    automaticMachines.clear();
    distributors.clear();
    machineQualifications.clear();
    cafeClasses.clear();
    upgrades.clear();
}

bool GameData::Load(std::uint32_t step)
{
    // The keeper's own current step is compared with 101; the argument matters only when it is
    // kAllAtOnce, which skips that comparison.
    if (GetStep() != kLoadStep && step != kAllAtOnce)
        return false;
    CreateSceneWindows();
    // All five files are parsed before the first table is filled, so an unreadable or malformed
    // file ends loading while the tables are still empty. The trees live until the end of this
    // call, and the records copy what they need from them.
    const std::unique_ptr<XMLNode> provisions = Parse("data\\game_objects\\provisions.xml");
    const std::unique_ptr<XMLNode> room = Parse("data\\game_objects\\room.xml");
    const std::unique_ptr<XMLNode> customerKinds = Parse("data\\game_objects\\customers.xml");
    const std::unique_ptr<XMLNode> character = Parse("data\\game_objects\\character.xml");
    const std::unique_ptr<XMLNode> houseUpgrades = Parse("data\\house\\upgrades.xml");
    ReadProvisions(*provisions);
    ReadRoom(*room);
    // This needs both the foods from the provisions and the machines from the room, so it cannot
    // move above either reader.
    MarkMachineFreeFoods();
    ReadCustomers(*customerKinds);
    customerModelCount = CountModels("customers/models/", "/customer");
    balloonPlaceCount = CountModels("customers/balloon/place_", "/cake");
    ReadCharacter(*character);
    houseTextures = std::make_unique<TexturePack>("house\\textures");
    ReadUpgrades(*houseUpgrades);
    return true;
}

void GameData::CreateSceneWindows()
{
    Nerovane::GUIManager* gui = Nerovane::GUIManager::Get();
    sceneRootWindow = gui->CreateWindow(nullptr, kSceneRootFlags);
    // The layer is created as a child of the root window, so the root has to exist first.
    sceneLayerWindow = gui->CreateWindow(sceneRootWindow, kSceneLayerFlags);
    sceneLayerWindow->SetLayer(kSceneLayerOrder);
}

void GameData::ReadProvisions(const XMLNode& root)
{
    const XMLNode& provisions = Child(root, "provisions");
    for (const auto& element : Child(provisions, "ingredients").GetAllChildren())
    {
        auto ingredient = std::make_unique<IngredientRecord>();
        ingredient->name = element->GetName();
        ingredient->cost = Integer(*element, "cost");
        ingredients.push_back(std::move(ingredient));
    }
    ReadFoods(provisions);
}

void GameData::ReadFoods(const XMLNode& provisions)
{
    const XMLNode* list = provisions.GetChild("food", XMLSilent);
    // The silent lookup followed by an own check replaces the node's report with this message.
    if (list == nullptr)
        Fatal("Can't find \"food\" node");
    // Thousands of elements must not cost a search of the whole table each.
    std::unordered_set<std::string> names;
    for (const auto& element : list->GetAllChildren())
    {
        const std::string& name = element->GetName();
        // The insertion fails for a name seen before, which makes food names unique and a later
        // search by name unambiguous.
        if (!names.insert(name).second)
            Fatal("Food \"" + name + "\" is duplicated");
        foods.push_back(std::make_unique<FoodRecord>());
        // The reference is to the record on the heap, not to the vector's slot, so it stays valid
        // while the table grows.
        FoodRecord& food = *foods.back();
        food.name = name;
        food.group = Attribute(*element, "group").GetString();
        food.canOrder = Flag(*element, "can_order", true);
        food.cost = Integer(*element, "cost");
        // Every food that passes has at least one ingredient, so code using a recipe need not
        // handle an empty one.
        if (element->GetAllChildren().empty())
            Fatal("Food \"" + name + "\" have no ingredients");
        for (const auto& layer : element->GetAllChildren())
        {
            // The two lists are filled in step: entry i of both describes the same layer, and the
            // file's order is the recipe's order. A layer without "visible" counts as shown.
            food.ingredients.push_back(layer->GetName());
            food.ingredientVisible.push_back(Flag(*layer, "visible", true));
        }
    }
}

void GameData::ReadRoom(const XMLNode& root)
{
    const XMLNode& room = Child(root, "room");
    // A day length of zero or less would be useless as a duration, so it ends loading here.
    dayTime = Positive(room, "day_time");
    std::unordered_set<std::string> names;
    for (const auto& element : Child(room, "distributors").GetAllChildren())
    {
        const std::string& name = element->GetName();
        if (!names.insert(name).second)
            Fatal("Distributor \"" + name + "\" is duplicated");
        distributors.push_back(std::make_unique<DistributorRecord>());
        DistributorRecord& distributor = *distributors.back();
        distributor.name = name;
        distributor.ingredient = Attribute(*element, "ingredient").GetString();
        // The list of machines is optional; without it the distributor's list stays empty and
        // loading goes on.
        if (const XMLNode* machines = element->GetChild("automatic_machines", XMLSilent))
            for (const auto& machine : machines->GetAllChildren())
                distributor.automaticMachines.push_back(machine->GetName());
    }
    ReadAutomaticMachines(room);
}

void GameData::ReadAutomaticMachines(const XMLNode& room)
{
    std::unordered_set<std::string> names;
    for (const auto& element : Child(room, "automatic_machines").GetAllChildren())
    {
        const std::string& name = element->GetName();
        if (!names.insert(name).second)
            Fatal("Automatic machine \"" + name + "\" is duplicated");
        automaticMachines.push_back(std::make_unique<MachineRecord>());
        MachineRecord& machine = *automaticMachines.back();
        machine.name = name;
        // Without the attribute the record keeps its own default layer.
        if (const GameTools::XMLValue* layer = element->GetAttribute("layer", XMLSilent))
            machine.layer = layer->GetInt();
        const XMLNode& productions = Child(*element, "productions");
        machine.hideInput = Flag(productions, "hide_input", false);
        for (const auto& production : productions.GetAllChildren())
        {
            // Production i turns inputs[i] into outputs[i], so the two lists must keep the same
            // length and order.
            machine.inputs.push_back(Attribute(*production, "input").GetString());
            machine.outputs.push_back(Attribute(*production, "output").GetString());
        }
        for (const auto& entry : Child(*element, "animations").GetAllChildren())
        {
            auto animation = std::make_unique<MachineAnimation>();
            animation->group = Attribute(*entry, "group").GetString();
            animation->layer = Attribute(*entry, "layer").GetString();
            animation->startFrame = Integer(*entry, "start_frame");
            animation->endFrame = Integer(*entry, "end_frame");
            animation->time = Positive(*entry, "time");
            // The subtraction is done in 64 bits because the difference of two 32-bit frames can
            // leave the 32-bit range. Frames 10 to 40 in 2 s give a rate of 15 frames per second;
            // an end before the start gives a negative rate. The division is defined because the
            // time was checked to be above 0.
            const std::int64_t frames = std::int64_t{animation->endFrame} - animation->startFrame;
            animation->frameRate = static_cast<float>(frames) / animation->time;
            machine.animations.push_back(std::move(animation));
        }
    }
}

void GameData::MarkMachineFreeFoods()
{
    // The set holds views into the machines' output strings rather than copies, so those strings
    // must not change while it is in use. It makes the test for each food a single hash lookup
    // instead of a walk over all productions.
    std::unordered_set<std::string_view> made;
    for (const auto& machine : automaticMachines)
        made.insert(machine->outputs.begin(), machine->outputs.end());
    // A food is machine free when its name is no production's output. If a machine outputs "tea",
    // the food "tea" gets false, even if it is also an ingredient elsewhere.
    for (const auto& food : foods)
        food->machineFree = !made.contains(food->name);
}

void GameData::ReadCustomers(const XMLNode& root)
{
    const XMLNode& list = Child(root, "customers");
    // The mood times are attributes of the list itself, while each child element is one customer.
    minMoodTime = Positive(list, "min_mood_time");
    maxMoodTime = Positive(list, "max_mood_time");
    for (const auto& element : list.GetAllChildren())
    {
        auto customer = std::make_unique<CustomerRecord>();
        customer->name = Attribute(*element, "name").GetString();
        for (const auto& item : element->GetAllChildren())
        {
            // Both lists grow together, so entry i holds the group of item i and whether it must
            // be ordered. An item without "must_order" is optional.
            customer->itemGroups.push_back(Attribute(*item, "group").GetString());
            customer->mustOrder.push_back(Flag(*item, "must_order", false));
        }
        customers.push_back(std::move(customer));
    }
}

std::uint32_t GameData::CountModels(const std::string& prefix, const std::string& suffix) const
{
    std::uint32_t count = 0;
    // Counting stops at the first gap: with models 00, 01 and 03 the answer is 2. The limit of 100
    // keeps the numbers within two digits, 00 to 99.
    while (count < kMaxCountedModels && HasModel(prefix + Nerovane::UIntToString(count, 2) + suffix))
        ++count;
    return count;
}

void GameData::ReadCharacter(const XMLNode& root)
{
    const XMLNode& character = Child(root, "character");
    // All four sections are fetched before any value is stored, so a missing section ends loading
    // with the character's tables still empty.
    const XMLNode& mood = Child(character, "mood");
    const XMLNode& qualification = Child(character, "qualification");
    const XMLNode& machines = Child(character, "automatic_machines");
    const XMLNode& classes = Child(character, "cafe_classes");
    moodDayChange = Attribute(mood, "day_change").GetFloat();
    moodBuildChange = Attribute(mood, "build_change").GetFloat();
    std::int64_t total = 0;
    for (const auto& level : qualification.GetAllChildren())
    {
        // Each level's tips are added to those before it: 100, 250 and 400 become the thresholds
        // 100, 350 and 750. The sum is kept in 64 bits so that it can exceed the 32-bit range
        // without overflowing before the check below stops it.
        total += Integer(*level, "tips");
        // A running total past the integer range is no threshold any profile could be compared with.
        if (total < INT32_MIN || total > INT32_MAX)
            Fatal("Incorrect \"tips\" attribute in \"" + level->GetPath() + "\" node");
        qualificationTips.push_back(static_cast<std::int32_t>(total));
    }
    for (const auto& element : machines.GetAllChildren())
    {
        auto machine = std::make_unique<MachineQualification>();
        machine->name = element->GetName();
        machine->qualification = Integer(*element, "qualification");
        machine->cost = Integer(*element, "cost");
        machineQualifications.push_back(std::move(machine));
    }
    // The day indexes this table by the number of bought machines: it must have a first class.
    if (classes.GetAllChildren().empty())
        Fatal("Can't find any \"cafe_classes\" child");
    for (const auto& element : classes.GetAllChildren())
    {
        auto cafeClass = std::make_unique<CafeClassRecord>();
        cafeClass->costMultiplier = Attribute(*element, "cost_multiplier").GetFloat();
        // Only the day multiplier must be above 0, because it scales the length of the day; the
        // cost multiplier is taken as it is read.
        cafeClass->dayMultiplier = Positive(*element, "day_multiplier");
        cafeClasses.push_back(std::move(cafeClass));
    }
}

void GameData::ReadUpgrades(const XMLNode& root)
{
    const XMLNode* list = root.GetChild("upgrades", XMLSilent);
    if (list == nullptr)
        Fatal("Can't find \"upgrades\" node");
    for (const auto& element : list->GetAllChildren())
    {
        auto upgrade = std::make_unique<UpgradeRecord>();
        upgrade->name = element->GetName();
        upgrade->cost = Integer(*element, "cost");
        // Just the names of the child elements are kept, in file order; an upgrade without
        // children gets an empty list.
        for (const auto& part : element->GetAllChildren())
            upgrade->parts.push_back(part->GetName());
        upgrades.push_back(std::move(upgrade));
    }
}

const IngredientRecord* GameData::FindIngredient(const std::string& name) const
{
    // The table keeps the ownership, here and in the lookups below: callers must not delete the
    // result or use it after this object is gone, and must expect null for an unknown name.
    return FindByName(ingredients, name);
}

const FoodRecord* GameData::FindFood(const std::string& name) const
{
    return FindByName(foods, name);
}

const DistributorRecord* GameData::FindDistributor(const std::string& name) const
{
    return FindByName(distributors, name);
}

const MachineRecord* GameData::FindAutomaticMachine(const std::string& name) const
{
    return FindByName(automaticMachines, name);
}

} // namespace Pastrino
