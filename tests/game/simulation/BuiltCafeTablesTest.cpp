// The café's own content tables, as the content build writes them, read by the game's loader: a clean log,
// and the rules the café's classes rely on that the loader itself does not check; then the room scene's
// lists over them, with every layer, clip, hit area and place the café's classes look up.
#include "game/simulation/GameData.h"
#include "game/simulation/TexturePack.h"

#include "HeadlessEngine.h"
#include "gui/GUIManager.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "support/CafeFixture.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using Pastrino::GameData;
using TestSupport::CafeFile;
using TestSupport::CafeFixture;

/// The built file that the game reads as `file`, below the build tree's data folder.
std::string BuiltText(CafeFile file)
{
    std::string relative = CafeFixture::GamePath(file).substr(std::string("data\\").size());
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::ifstream in(std::filesystem::path(NEROVANE_BINARY_DIR) / "data" / relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BuiltCafeTablesTest : public ::testing::Test
{
protected:
    /// The built tables in place of the fixture's; the fixture still writes the house page pack the loader opens.
    void SetUp() override
    {
        CafeFixture cafe;
        for (const CafeFile file :
             {CafeFile::Provisions, CafeFile::Room, CafeFile::Customers, CafeFile::Character, CafeFile::Upgrades})
            cafe.Text(file) = BuiltText(file);
        cafe.Write(headless.base.Path() / "data");
        tables = std::make_unique<GameData>("en");
        ASSERT_TRUE(tables->Load(GameData::kAllAtOnce));
    }

    bool IsFood(const std::string& name) const { return tables->FindFood(name) != nullptr; }

    SimulationTest::HeadlessEngine headless;
    TestSupport::CapturedLog log;
    std::unique_ptr<GameData> tables;
};

TEST_F(BuiltCafeTablesTest, LoadWithoutALogLine)
{
    EXPECT_TRUE(log.log.messages.empty()) << log.Text();
    EXPECT_EQ(tables->GetCafeClasses().size(), 16u);
    EXPECT_EQ(tables->GetCustomers().size(), 6u);
    EXPECT_EQ(tables->GetAutomaticMachines().size(), 16u);
}

TEST_F(BuiltCafeTablesTest, MachinesAreNamedAfterTheirSoundAndMakeKnownFoods)
{
    const Pastrino::MachineRecord* dustbin = tables->FindAutomaticMachine("dustbin");
    ASSERT_NE(dustbin, nullptr);
    EXPECT_TRUE(dustbin->inputs.empty());
    for (const auto& machine : tables->GetAutomaticMachines())
    {
        const std::string& name = machine->name;
        EXPECT_TRUE(std::ranges::any_of(std::set<std::string>{"dustbin", "soda", "coffee", "ice_cream", "cream",
                                                              "candyfloss", "popcorn"},
                                        [&](const std::string& key) { return name.find(key) != std::string::npos; }))
            << name << " plays no sound";
        EXPECT_FALSE(machine->animations.empty()) << name;
        for (std::size_t i = 0; i < machine->inputs.size(); ++i)
            EXPECT_TRUE(IsFood(machine->inputs[i]) && IsFood(machine->outputs[i])) << name << " production " << i;
    }
    for (const char* placeholder : {"soda", "coffee", "ice_cream_chocolate"})
        EXPECT_NE(tables->FindAutomaticMachine(placeholder), nullptr) << placeholder;
    for (const auto& dispenser : tables->GetDistributors())
        EXPECT_NE(tables->FindIngredient(dispenser->ingredient), nullptr) << dispenser->name;
}

TEST_F(BuiltCafeTablesTest, FoodsHoldTheGuidedOrdersAndDispenserOnlyGroups)
{
    for (const auto& [name, group] : {std::pair{"cake_07", "cake"}, {"cake_13", "cake"}, {"coffee_black", "coffee"}})
    {
        ASSERT_TRUE(IsFood(name)) << name;
        EXPECT_EQ(tables->FindFood(name)->group, group);
    }
    for (const auto& food : tables->GetFoods())
    {
        if (food->group == "cracker" || food->group == "cake")
        {
            EXPECT_TRUE(food->machineFree) << food->name;
        }
        for (const std::string& ingredient : food->ingredients)
            EXPECT_NE(tables->FindIngredient(ingredient), nullptr) << food->name << ": " << ingredient;
    }
}

TEST_F(BuiltCafeTablesTest, EveryCustomerKindCanComeOnSomeDay)
{
    std::set<std::string> made;
    for (const auto& food : tables->GetFoods())
        if (!food->machineFree)
            made.insert(food->group);
    const auto& kinds = tables->GetCustomers();
    EXPECT_TRUE(std::ranges::none_of(kinds.front()->mustOrder, [](bool must) { return must; }))
        << "the first kind must be able to come on a first day";
    for (const auto& kind : kinds)
        for (std::size_t i = 0; i < kind->itemGroups.size(); ++i)
            if (kind->mustOrder[i])
            {
                EXPECT_TRUE(made.contains(kind->itemGroups[i])) << kind->name << ": " << kind->itemGroups[i];
            }
}

TEST_F(BuiltCafeTablesTest, TheShopQualificationAndHouseKeepTheStoryRules)
{
    const auto& entries = tables->GetMachineQualifications();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(std::ranges::count_if(entries, [](const auto& entry) { return entry->cost != 0; }), 15);
    for (const auto& entry : entries)
        EXPECT_NE(tables->FindAutomaticMachine(entry->name), nullptr) << entry->name;

    const std::vector<std::int32_t>& tips = tables->GetQualificationTips();
    ASSERT_EQ(tips.size(), 8u);
    EXPECT_EQ(tips.front(), 0);
    EXPECT_EQ(std::ranges::adjacent_find(tips, std::greater_equal<>()), tips.end()) << "thresholds must rise";

    const auto& parts = tables->GetUpgrades();
    ASSERT_EQ(parts.size(), 8u);
    std::set<std::string> earlier;
    for (const auto& part : parts)
    {
        EXPECT_NE(part->name.find("upgrade"), std::string::npos) << part->name;
        for (const auto& other : parts)
            EXPECT_TRUE(other == part || other->name.find(part->name) == std::string::npos)
                << other->name << " contains " << part->name;
        // Requirements only on parts listed before: no cycle.
        for (const std::string& needed : part->parts)
            EXPECT_TRUE(earlier.contains(needed)) << part->name << " needs " << needed;
        earlier.insert(part->name);
    }
}

} // namespace

/// The tables, then the built room scene and the café background over them: their lists and models, copied from
/// the build's data folder beside the tables.
class BuiltCafeRoomTest : public BuiltCafeTablesTest
{
protected:
    void SetUp() override
    {
        BuiltCafeTablesTest::SetUp();
        // Over the fixture's lists, which name its own quads.
        const std::filesystem::path built = std::filesystem::path(NEROVANE_BINARY_DIR) / "data";
        for (const char* folder : {"game_objects", "background"})
            std::filesystem::copy(built / folder, headless.base.Path() / "data" / folder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        tables->LoadResourceFile("data\\game_objects\\room_resources.xml", true);
        tables->LoadResourceFile("data\\background\\resources.xml", true);
    }

    bool Has(const std::string& name) const { return tables->HasModel(name); }

    /// Frames of a registered model, 1 for a still one.
    std::uint32_t Frames(const std::string& name) const
    {
        const Nerovane::Model* model = tables->GetModel(name);
        return model->animation != nullptr ? std::max(model->animation->frameCount, 1u) : 1u;
    }
};

TEST_F(BuiltCafeRoomTest, ListsLoadWithoutALogLineAndTheClockTurnsOverADay)
{
    EXPECT_TRUE(log.log.messages.empty()) << log.Text();
    ASSERT_TRUE(Has("room/clock/model"));
    EXPECT_GT(Frames("room/clock/model"), 100u);
    for (const char* layer : {"wall", "counter", "frame_soda", "frame_coffee", "palm_ice_cream_chocolate"})
        EXPECT_TRUE(Has(std::string("background/") + layer)) << layer;
}

TEST_F(BuiltCafeRoomTest, EveryMachineHasItsLayersClipsHitAreaAndPlaces)
{
    for (const auto& machine : tables->GetAutomaticMachines())
    {
        const std::string folder = "room/automatic_machines/" + machine->name + "/";
        EXPECT_TRUE(Has(folder + "selection")) << folder;
        EXPECT_TRUE(Has(folder + "lower") || Has(folder + "upper")) << folder;
        for (const auto& clip : machine->animations)
        {
            const std::string layer = folder + clip->layer;
            ASSERT_TRUE(Has(layer)) << layer;
            EXPECT_GT(Frames(layer), static_cast<std::uint32_t>(clip->endFrame)) << layer;
        }
        if (machine->inputs.empty())
        {
            EXPECT_TRUE(Has(folder + "input")) << folder;
        }
        for (std::size_t i = 0; i < machine->inputs.size(); ++i)
        {
            EXPECT_TRUE(Has(folder + "input_" + tables->FindFood(machine->inputs[i])->group)) << machine->inputs[i];
            EXPECT_TRUE(Has(folder + "output_" + tables->FindFood(machine->outputs[i])->group)) << machine->outputs[i];
        }
    }
    for (const auto& dispenser : tables->GetDistributors())
    {
        const std::string folder = "room/distributors/" + dispenser->name + "/";
        EXPECT_TRUE(Has(folder + "lower") && Has(folder + "input_0")) << folder;
    }
    EXPECT_TRUE(log.log.messages.empty()) << log.Text();
}

TEST_F(BuiltCafeTablesTest, TheBuiltHousePackHoldsTheHouseAndEveryPartWithinTheStage)
{
    // The loader opened the fixture's pack; the built one replaces it for a pack of its own.
    const std::filesystem::path textures = std::filesystem::path("house") / "textures";
    std::filesystem::copy(std::filesystem::path(NEROVANE_BINARY_DIR) / "data" / textures,
                          headless.base.Path() / "data" / textures,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const Pastrino::TexturePack pack("house\\textures");
    std::vector<std::string> names{"house_base"};
    for (const auto& part : tables->GetUpgrades())
        names.push_back(part->name);
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    for (const std::string& name : names)
    {
        Nerovane::GUIWindow* window = pack.CreateSpriteWindow(name, {0.0f, 0.0f}, {1.0f, 1.0f});
        EXPECT_GT(window->size[0], 0.0f) << name;
        EXPECT_GT(window->size[1], 0.0f) << name;
        EXPECT_LE(window->size[0], 800.0f) << name;
        EXPECT_LE(window->size[1], 600.0f) << name;
        gui.GetWindows().Remove(window);
        delete window;
    }
    EXPECT_TRUE(log.log.messages.empty()) << log.Text();
}
