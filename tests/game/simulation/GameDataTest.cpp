// The café's content tables over a headless engine and the fixture café:
// every table and its defaults, one-line variations of the files, every fatal
// text, the loading step, the publisher logos and bad files.
#include "game/simulation/GameData.h"

#include "HeadlessEngine.h"
#include "core/Error.h"
#include "core/XMLNode.h"
#include "core/XMLParser.h"
#include "game/simulation/TexturePack.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/ShaderManager.h"
#include "support/CafeFixture.h"
#include "support/CapturedLog.h"
#include "support/FileErrorText.h"
#include "tools/VersionedFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Pastrino::GameData;
using TestSupport::CafeFile;
using TestSupport::CafeFixture;

// GoogleTest builds a new fixture object for each test, so the engine and the log start anew each
// time. The log is declared last, so it is built after the engine and destroyed before it. Keep
// that order, since the tests judge the log's content.
class GameDataTest : public ::testing::Test
{
protected:
    // The tree that stands for the game's "data" folder. A game path such as
    // data\house\textures\texture_pack.tpf is found here as house/textures/texture_pack.tpf, with
    // the leading "data\" dropped and the slashes turned.
    std::filesystem::path Data() const { return headless.base.Path() / "data"; }

    /// Tables over the café's resource lists, read at once, as the game's all-at-once loading does.
    std::unique_ptr<GameData> Tables() const
    {
        // The object knows its resource lists on return, but its tables stay empty until Load is
        // called. A caller can therefore still choose between one load of everything and a try at
        // a single step. The second argument is true here; the stepped test passes false.
        auto tables = std::make_unique<GameData>("en");
        for (const std::string& list : CafeFixture::ResourceLists())
            tables->LoadResourceFile(list, true);
        return tables;
    }

    std::unique_ptr<GameData> Load(const CafeFixture& cafe) const
    {
        // The files must be on disk before Tables() runs, because the resource lists are read
        // there and the content tables right after. A failed load is recorded as a test failure
        // but doesn't stop the helper, so the caller still gets an object to inspect.
        cafe.Write(Data());
        auto tables = Tables();
        EXPECT_TRUE(tables->Load(GameData::kAllAtOnce));
        return tables;
    }

    /// The fatal error that ends loading the café's written files; the tables filled so far leave with the
    /// object, which the sanitizer run checks.
    std::string FatalText() const
    {
        // The tables are a temporary inside the try block, so unwinding destroys them, half
        // filled, before the handler looks at the log. A load that succeeds gives "loaded", which
        // equals none of the expected messages and so fails the caller's comparison. Exceptions of
        // other types pass through to GoogleTest.
        try
        {
            Tables()->Load(GameData::kAllAtOnce);
        }
        catch (const Nerovane::FatalError& error)
        {
            EXPECT_TRUE(log.Contains("PROGRAM ABORTING: " + error.message)) << log.Text();
            return error.message;
        }
        return "loaded";
    }

    // The count covers the whole GUI manager, including windows the engine itself may hold, so
    // tests take it before building tables and compare differences instead of fixed numbers.
    static std::int32_t Windows() { return Nerovane::GUIManager::Get()->GetWindows().GetCount(); }

    SimulationTest::HeadlessEngine headless;
    /// Published after the engine's own log, so it receives every line.
    TestSupport::CapturedLog log;
};

// Works for the tables whose records are held through pointers and carry a name field. The order
// and repeats of the table are kept, so one comparison checks content, file order and duplicates
// together.
std::vector<std::string> Names(const auto& records)
{
    std::vector<std::string> names;
    for (const auto& record : records)
        names.push_back(record->name);
    return names;
}

TEST_F(GameDataTest, TheFixtureCafeFillsEveryTableInFileOrderWithoutALogLine)
{
    // The count is taken outside the inner scope. The tables die at the end of that scope, and the
    // last check then shows that both of their windows went with them.
    const std::int32_t windows = Windows();
    {
        const auto tables = Load(CafeFixture());
        EXPECT_TRUE(log.log.messages.empty()) << log.Text();

        EXPECT_EQ(Names(tables->GetIngredients()), (std::vector<std::string>{"sponge", "cup"}));
        EXPECT_EQ(tables->GetIngredients()[0]->cost, 3);
        EXPECT_EQ(Names(tables->GetFoods()),
                  (std::vector<std::string>{"sponge_cake", "cake_07", "coffee_black"}));
        // An ingredient list is an ordered stack, not a set: the sponge occurs twice and both
        // entries stay. The visibility list runs parallel to it by index, so the false at index 1
        // hides the second sponge and leaves the first one visible.
        const Pastrino::FoodRecord& cake = *tables->GetFoods()[1];
        EXPECT_EQ(cake.group, "cake");
        EXPECT_EQ(cake.cost, 14);
        EXPECT_TRUE(cake.canOrder);
        EXPECT_TRUE(cake.machineFree);
        EXPECT_EQ(cake.ingredients, (std::vector<std::string>{"sponge", "sponge", "cup"}));
        EXPECT_EQ(cake.ingredientVisible, (std::vector<bool>{true, false, true}));
        // A food stops being machine-free when some machine's production names it as output. The
        // coffee machine outputs coffee_black, while cake_07 is no machine's product.
        EXPECT_FALSE(tables->FindFood("coffee_black")->machineFree);

        EXPECT_EQ(tables->GetDayTime(), 150.0f);
        ASSERT_EQ(tables->GetDistributors().size(), 1u);
        EXPECT_EQ(tables->GetDistributors()[0]->ingredient, "cup");
        EXPECT_EQ(tables->GetDistributors()[0]->automaticMachines, (std::vector<std::string>{"coffee"}));

        EXPECT_EQ(Names(tables->GetAutomaticMachines()), (std::vector<std::string>{"dustbin", "coffee"}));
        const Pastrino::MachineRecord& coffee = *tables->FindAutomaticMachine("coffee");
        EXPECT_EQ(coffee.layer, 1);
        EXPECT_TRUE(coffee.hideInput);
        EXPECT_EQ(coffee.inputs, (std::vector<std::string>{"cup"}));
        EXPECT_EQ(coffee.outputs, (std::vector<std::string>{"coffee_black"}));
        ASSERT_EQ(coffee.animations.size(), 2u);
        // The frame rate is derived, not read from the file: frames 10 to 50 in 2 seconds give (50
        // - 10) / 2 = 20 frames per second. This division is why a time of zero has to be refused
        // at loading.
        const Pastrino::MachineAnimation& lower = *coffee.animations[0];
        EXPECT_EQ(lower.group, "coffee");
        EXPECT_EQ(lower.layer, "lower");
        EXPECT_EQ(lower.startFrame, 10);
        EXPECT_EQ(lower.endFrame, 50);
        EXPECT_EQ(lower.time, 2.0f);
        EXPECT_EQ(lower.frameRate, 20.0f);
        EXPECT_EQ(coffee.animations[1]->frameRate, 15.0f);

        EXPECT_EQ(tables->GetMinMoodTime(), 40.0f);
        EXPECT_EQ(tables->GetMaxMoodTime(), 80.0f);
        ASSERT_EQ(tables->GetCustomers().size(), 1u);
        EXPECT_EQ(tables->GetCustomers()[0]->name, "student");
        // Item groups and must-order flags are parallel lists, matched by index. The cake item has
        // no must_order attribute and reads as false; the coffee item sets it.
        EXPECT_EQ(tables->GetCustomers()[0]->itemGroups, (std::vector<std::string>{"cake", "coffee"}));
        EXPECT_EQ(tables->GetCustomers()[0]->mustOrder, (std::vector<bool>{false, true}));
        EXPECT_EQ(tables->GetCustomerModelCount(), 3u);
        EXPECT_EQ(tables->GetBalloonPlaceCount(), 2u);

        EXPECT_EQ(tables->GetMoodDayChange(), -0.05f);
        EXPECT_EQ(tables->GetMoodBuildChange(), 0.12f);
        // The file gives tips per level and the table keeps running sums: levels of 10 and 20
        // become 10 and 10 + 20 = 30.
        EXPECT_EQ(tables->GetQualificationTips(), (std::vector<std::int32_t>{10, 30}));
        ASSERT_EQ(tables->GetMachineQualifications().size(), 1u);
        EXPECT_EQ(tables->GetMachineQualifications()[0]->name, "coffee");
        EXPECT_EQ(tables->GetMachineQualifications()[0]->qualification, 1);
        EXPECT_EQ(tables->GetMachineQualifications()[0]->cost, 150);
        ASSERT_EQ(tables->GetCafeClasses().size(), 1u);
        EXPECT_EQ(tables->GetCafeClasses()[0]->costMultiplier, 1.0f);
        EXPECT_EQ(tables->GetCafeClasses()[0]->dayMultiplier, 1.5f);
        EXPECT_EQ(Names(tables->GetUpgrades()), (std::vector<std::string>{"upgrade_walls"}));
        EXPECT_EQ(tables->GetUpgrades()[0]->cost, 300);
        EXPECT_TRUE(tables->GetUpgrades()[0]->parts.empty());
        ASSERT_NE(tables->GetHouseTextures(), nullptr);
        EXPECT_EQ(tables->GetHouseTextures()->GetName(), "data\\house\\textures\\texture_pack.tpf");
        EXPECT_TRUE(tables->GetHouseTextures()->GetPictures().contains("upgrade_walls"));

        // The load makes two windows, a root without a parent and a layer inside it. The
        // difference of 2 in the window count shows that nothing else was left in the GUI manager.
        Nerovane::GUIWindow* root = tables->GetSceneRootWindow();
        Nerovane::GUIWindow* layer = tables->GetSceneLayerWindow();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetParent(), nullptr);
        EXPECT_EQ(root->GetFlags(), 5);
        EXPECT_EQ(layer->GetParent(), root);
        EXPECT_EQ(layer->GetFlags(), 1);
        EXPECT_EQ(layer->GetOrder(), 100);
        EXPECT_EQ(Windows(), windows + 2);
    }
    // Destroying the tables must take both windows back out of the GUI manager, or a later load
    // would add to the leftovers.
    EXPECT_EQ(Windows(), windows);
}

TEST_F(GameDataTest, LookupsAreExactAndTakeTheFirstOfEqualNames)
{
    CafeFixture cafe;
    // Ingredients may repeat, unlike foods, dispensers and machines, whose repeats end loading
    // with a fatal error. Both cups stay in the table, and a lookup by name finds the one of cost
    // 1 because it comes first in the file.
    cafe.Replace(CafeFile::Provisions, "<cup cost=\"1\"/>", "<cup cost=\"1\"/>\n<cup cost=\"2\"/>");
    const auto tables = Load(cafe);
    EXPECT_EQ(Names(tables->GetIngredients()), (std::vector<std::string>{"sponge", "cup", "cup"}));
    EXPECT_EQ(tables->FindIngredient("cup")->cost, 1);
    EXPECT_EQ(tables->FindFood("cake_07"), tables->GetFoods()[1].get());
    // Near misses for cake_07: another case, a shorter prefix, a trailing space, the empty name
    // and an unknown word. A lookup without a match answers null, so callers have to test the
    // result.
    for (const char* other : {"Cake_07", "cake_0", "cake_07 ", "", "tea"})
        EXPECT_EQ(tables->FindFood(other), nullptr) << other;
    // A dispenser is found by its own name, "cups", and not by the ingredient it hands out, "cup".
    EXPECT_EQ(tables->FindDistributor("cups"), tables->GetDistributors()[0].get());
    EXPECT_EQ(tables->FindDistributor("Cups"), nullptr);
    EXPECT_EQ(tables->FindAutomaticMachine("coffe"), nullptr);
    // Each lookup searches its own table. sponge_cake exists as a food, yet it is unknown as an
    // ingredient.
    EXPECT_EQ(tables->FindIngredient("sponge_cake"), nullptr);
}

TEST_F(GameDataTest, OneLineVariationsFollowTheRulesOfEachTable)
{
    using Check = std::function<void(const GameData&)>;
    // A row changes the fixture's text before it is written, and its check sees the tables after a
    // load that must succeed without a log line. Replacements match literal text, so a change in
    // the fixture's spacing or attribute order has to be followed here.
    const struct
    {
        const char* what;
        std::function<void(CafeFixture&)> vary;
        Check check;
    } cases[] = {
        {"can_order absent means orderable",
         [](CafeFixture& c) { c.Replace(CafeFile::Provisions, "cost=\"8\" can_order=\"1\"", "cost=\"8\""); },
         [](const GameData& t) { EXPECT_TRUE(t.FindFood("coffee_black")->canOrder); }},
        {"can_order 0 is not orderable",
         [](CafeFixture& c) { c.Replace(CafeFile::Provisions, "can_order=\"1\"", "can_order=\"0\""); },
         [](const GameData& t) { EXPECT_FALSE(t.FindFood("cake_07")->canOrder); }},
        {"visible absent is visible, 0 hides",
         [](CafeFixture& c)
         {
             c.Replace(CafeFile::Provisions, "<cup visible=\"1\"/>", "<cup/>");
             c.Replace(CafeFile::Provisions, "<sponge/>\n    </sponge_cake>",
                       "<sponge visible=\"0\"/></sponge_cake>");
         },
         [](const GameData& t)
         {
             EXPECT_EQ(t.FindFood("cake_07")->ingredientVisible, (std::vector<bool>{true, false, true}));
             EXPECT_EQ(t.FindFood("sponge_cake")->ingredientVisible, std::vector<bool>{false});
         }},
        {"layer absent is 0, hide_input absent shows the input",
         [](CafeFixture& c)
         {
             c.Replace(CafeFile::Room, "<coffee layer=\"1\">", "<coffee>");
             c.Replace(CafeFile::Room, "<productions hide_input=\"1\">", "<productions>");
         },
         [](const GameData& t)
         {
             EXPECT_EQ(t.FindAutomaticMachine("coffee")->layer, 0);
             EXPECT_FALSE(t.FindAutomaticMachine("coffee")->hideInput);
             EXPECT_EQ(t.FindAutomaticMachine("dustbin")->layer, 0);
         }},
        {"any machine's output is not machine-free, whatever its ingredients",
         [](CafeFixture& c) {
             // The text matches the dustbin's productions, as the coffee machine's tag carries an
             // attribute. The added production makes sponge_cake from a cup, so sponge_cake loses
             // its machine-free mark. cake_07 keeps its own although it contains a cup: outputs
             // count, inputs don't. The child is called p here, so productions are taken whatever
             // their element name.
             c.Replace(CafeFile::Room, "<productions>\n",
                       "<productions><p input=\"cup\" output=\"sponge_cake\"/>\n");
         },
         [](const GameData& t)
         {
             EXPECT_FALSE(t.FindFood("sponge_cake")->machineFree);
             EXPECT_TRUE(t.FindFood("cake_07")->machineFree);
             EXPECT_FALSE(t.FindFood("coffee_black")->machineFree);
         }},
        {"a dispenser without machines",
         [](CafeFixture& c)
         { c.Replace(CafeFile::Room, "<automatic_machines><coffee/></automatic_machines>", ""); },
         [](const GameData& t) { EXPECT_TRUE(t.FindDistributor("cups")->automaticMachines.empty()); }},
        {"tips 10, 20, 30 give running totals 10, 30, 60",
         [](CafeFixture& c)
         { c.Replace(CafeFile::Character, "<level tips=\"20\"/>", "<level tips=\"20\"/><l tips=\"30\"/>"); },
         [](const GameData& t) {
             // The sums run 10, then 10 + 20 = 30, then 30 + 30 = 60. The third level is an
             // element named l, so a level is recognised by its place in the list and not by its
             // tag.
             EXPECT_EQ(t.GetQualificationTips(), (std::vector<std::int32_t>{10, 30, 60}));
         }},
        {"models 00, 01 and 03 count 2",
         [](CafeFixture& c)
         {
             // Counting runs from 00 upwards and stops at the first gap. With 02 absent the count
             // ends at 2, and 03 is left out although its file exists.
             c.customerModels = {0, 1, 3};
             c.balloonPlaces = {0, 1, 3};
         },
         [](const GameData& t)
         {
             EXPECT_EQ(t.GetCustomerModelCount(), 2u);
             EXPECT_EQ(t.GetBalloonPlaceCount(), 2u);
         }},
        {"without 00 nothing counts",
         [](CafeFixture& c)
         {
             // The gap is at the very start, so the count ends before 01 is reached and the result
             // is zero, not two.
             c.customerModels = {1, 2};
             c.balloonPlaces = {1, 2};
         },
         [](const GameData& t)
         {
             EXPECT_EQ(t.GetCustomerModelCount(), 0u);
             EXPECT_EQ(t.GetBalloonPlaceCount(), 0u);
         }},
        {"101 consecutive models count 100",
         [](CafeFixture& c)
         {
             c.customerModels.clear();
             // The loop makes indices 0 to 100, one more than the counter accepts, so an unbroken
             // run still gives 100. Writing the balloon models for the cake group alone is enough,
             // because a place is counted by that model.
             for (std::uint32_t i = 0; i <= 100; ++i)
                 c.customerModels.push_back(i);
             c.balloonPlaces = c.customerModels;
             c.balloonGroups = {"cake"};
         },
         [](const GameData& t)
         {
             EXPECT_EQ(t.GetCustomerModelCount(), 100u);
             EXPECT_EQ(t.GetBalloonPlaceCount(), 100u);
         }},
        {"a balloon place counts by its cake model only",
         [](CafeFixture& c) { c.balloonGroups = {"coffee"}; },
         [](const GameData& t) { EXPECT_EQ(t.GetBalloonPlaceCount(), 0u); }},
        {"an upgrade lists the parts built before it",
         [](CafeFixture& c)
         {
             // The children of an upgrade are kept as plain names in file order. upgrade_door has
             // no entry of its own in the upgrade list, and loading still accepts it without a log
             // line.
             c.Replace(
                 CafeFile::Upgrades, "</upgrades>",
                 "<upgrade_roof cost=\"450\"><upgrade_walls/><upgrade_door/></upgrade_roof></upgrades>");
         },
         [](const GameData& t)
         {
             // An assertion that fails inside this lambda leaves the lambda alone. It guards the
             // index 1 below, and the loop over the cases goes on with the next row.
             ASSERT_EQ(t.GetUpgrades().size(), 2u);
             EXPECT_EQ(t.GetUpgrades()[1]->name, "upgrade_roof");
             EXPECT_EQ(t.GetUpgrades()[1]->parts,
                       (std::vector<std::string>{"upgrade_walls", "upgrade_door"}));
         }},
        {"must_order absent is false, 0 is false",
         [](CafeFixture& c) {
             c.Replace(CafeFile::Customers, "<item group=\"cake\"/>",
                       "<item group=\"cake\" must_order=\"0\"/>");
         },
         [](const GameData& t) {
             EXPECT_EQ(t.GetCustomers()[0]->mustOrder, (std::vector<bool>{false, true}));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CafeFixture cafe;
        c.vary(cafe);
        // The folder is emptied before each case, so files written by an earlier one can't be
        // counted again. Without this the hundred and one models of one case could still be there
        // for the next.
        std::filesystem::remove_all(Data());
        const auto tables = Load(cafe);
        c.check(*tables);
        EXPECT_TRUE(log.log.messages.empty()) << log.Text();
        // The log belongs to the fixture and not to the case, so it is cleared to keep one case's
        // lines out of the next one's check.
        log.Clear();
    }
}

// One fault in otherwise good content. The message is compared as a whole, so a change in wording,
// quoting or node path shows up as a failure.
struct FatalCase
{
    const char* what;
    std::function<void(CafeFixture&)> vary;
    std::string message;
};

std::function<void(CafeFixture&)> Replacing(CafeFile file, std::string from, std::string to)
{
    // The capture copies the file and both strings, because the function is stored in a table and
    // runs after these parameters are gone.
    return [=](CafeFixture& cafe) { cafe.Replace(file, from, to); };
}

/// Renames an element: its start and end tags.
std::function<void(CafeFixture&)> Renaming(CafeFile file, const std::string& from, const std::string& to)
{
    // The capture copies the strings behind the references, so temporaries may be passed in. Both
    // tags are changed together to keep the document well formed; otherwise the parser's own error
    // would come before the missing node. The pattern has no room for attributes, so it fits
    // elements with a bare start tag.
    return [=](CafeFixture& cafe)
    {
        cafe.Replace(file, "<" + from + ">", "<" + to + ">");
        cafe.Replace(file, "</" + from + ">", "</" + to + ">");
    };
}

// This is the text for an attribute that is present but holds an unusable value. An absent
// attribute is reported differently, as "Failed to find".
std::string Incorrect(const std::string& attribute, const std::string& path)
{
    return "Incorrect \"" + attribute + "\" attribute in \"" + path + "\" node";
}

TEST_F(GameDataTest, EveryFaultOfTheContentEndsLoadingWithItsFatalLine)
{
    // The rows show three kinds of fault: a missing node or attribute, a repeated or empty entry,
    // and a number outside its range. For the tips the sum is what counts: 2147483647 fits a
    // 32-bit integer, but added to the first level's 10 it does not. Zero, negative, endless and
    // non-numeric times are refused alike with the "Incorrect" text.
    const FatalCase cases[] = {
        {"no food list", Renaming(CafeFile::Provisions, "food", "foods"), "Can't find \"food\" node"},
        {"a food twice",
         Replacing(CafeFile::Provisions, "</food>",
                   "<cake_07 group=\"cake\" cost=\"1\"><cup/></cake_07></food>"),
         "Food \"cake_07\" is duplicated"},
        {"a food without layers",
         Replacing(CafeFile::Provisions, "</food>", "<tea group=\"coffee\" cost=\"2\"/></food>"),
         "Food \"tea\" have no ingredients"},
        {"a dispenser twice",
         Replacing(CafeFile::Room, "</distributors>", "<cups ingredient=\"cup\"/></distributors>"),
         "Distributor \"cups\" is duplicated"},
        {"a machine twice",
         Replacing(CafeFile::Room, "  </automatic_machines>\n</room>",
                   "<dustbin/></automatic_machines></room>"),
         "Automatic machine \"dustbin\" is duplicated"},
        {"no upgrade list", Renaming(CafeFile::Upgrades, "upgrades", "house"),
         "Can't find \"upgrades\" node"},
        {"no upgrade list, second form", [](CafeFixture& c) { c.Text(CafeFile::Upgrades) = "<house/>"; },
         "Can't find \"upgrades\" node"},
        {"an ingredient without cost", Replacing(CafeFile::Provisions, "<sponge cost=\"3\"/>", "<sponge/>"),
         "Failed to find \"cost\" attribute in \"/provisions/ingredients/sponge\" node"},
        {"a food without group", Replacing(CafeFile::Provisions, "group=\"cake\" cost=\"6\"", "cost=\"6\""),
         "Failed to find \"group\" attribute in \"/provisions/food/sponge_cake\" node"},
        {"no ingredient list", Renaming(CafeFile::Provisions, "ingredients", "things"),
         "Failed to find \"/provisions/ingredients\" node"},
        {"no dispenser list", Renaming(CafeFile::Room, "distributors", "dispensers"),
         "Failed to find \"/room/distributors\" node"},
        {"a production without output", Replacing(CafeFile::Room, " output=\"coffee_black\"", ""),
         "Failed to find \"output\" attribute in \"/room/automatic_machines/coffee/productions/production\" "
         "node"},
        {"a machine without productions",
         Replacing(CafeFile::Room, "<productions>\n      </productions>", ""),
         "Failed to find \"/room/automatic_machines/dustbin/productions\" node"},
        {"an animation without end frame", Replacing(CafeFile::Room, " end_frame=\"20\"", ""),
         "Failed to find \"end_frame\" attribute in "
         "\"/room/automatic_machines/dustbin/animations/animation\" node"},
        {"a customer kind without name", Replacing(CafeFile::Customers, " name=\"student\"", ""),
         "Failed to find \"name\" attribute in \"/customers/customer\" node"},
        {"an item without group", Replacing(CafeFile::Customers, "<item group=\"cake\"/>", "<item/>"),
         "Failed to find \"group\" attribute in \"/customers/customer/item\" node"},
        {"no mood", Replacing(CafeFile::Character, "<mood ", "<feeling "),
         "Failed to find \"/character/mood\" node"},
        {"a level without tips", Replacing(CafeFile::Character, "<level tips=\"20\"/>", "<level/>"),
         "Failed to find \"tips\" attribute in \"/character/qualification/level\" node"},
        {"a machine's price without qualification",
         Replacing(CafeFile::Character, " qualification=\"1\"", ""),
         "Failed to find \"qualification\" attribute in \"/character/automatic_machines/coffee\" node"},
        {"a class without cost multiplier", Replacing(CafeFile::Character, "cost_multiplier=\"1.0\" ", ""),
         "Failed to find \"cost_multiplier\" attribute in \"/character/cafe_classes/class\" node"},
        {"an upgrade without cost", Replacing(CafeFile::Upgrades, " cost=\"300\"", ""),
         "Failed to find \"cost\" attribute in \"/upgrades/upgrade_walls\" node"},
        // Values later computations divide by or count with.
        {"an animation of no time", Replacing(CafeFile::Room, "time=\"1.0\"", "time=\"0\""),
         Incorrect("time", "/room/automatic_machines/dustbin/animations/animation")},
        {"an animation of negative time",
         Replacing(CafeFile::Room, "end_frame=\"30\" time=\"2.0\"", "end_frame=\"30\" time=\"-2\""),
         Incorrect("time", "/room/automatic_machines/coffee/animations/animation")},
        {"an animation of endless time", Replacing(CafeFile::Room, "time=\"1.0\"", "time=\"1e999\""),
         Incorrect("time", "/room/automatic_machines/dustbin/animations/animation")},
        {"a day of no time", Replacing(CafeFile::Room, "day_time=\"150\"", "day_time=\"0\""),
         Incorrect("day_time", "/room")},
        {"a day of words", Replacing(CafeFile::Room, "day_time=\"150\"", "day_time=\"long\""),
         Incorrect("day_time", "/room")},
        {"a day of nan", Replacing(CafeFile::Room, "day_time=\"150\"", "day_time=\"nan\""),
         Incorrect("day_time", "/room")},
        {"a class of no day",
         Replacing(CafeFile::Character, "day_multiplier=\"1.5\"", "day_multiplier=\"-1\""),
         Incorrect("day_multiplier", "/character/cafe_classes/class")},
        {"no patience", Replacing(CafeFile::Customers, "min_mood_time=\"40\"", "min_mood_time=\"0\""),
         Incorrect("min_mood_time", "/customers")},
        {"endless patience", Replacing(CafeFile::Customers, "max_mood_time=\"80\"", "max_mood_time=\"inf\""),
         Incorrect("max_mood_time", "/customers")},
        {"tips past the integers",
         Replacing(CafeFile::Character, "<level tips=\"20\"/>", "<level tips=\"2147483647\"/>"),
         Incorrect("tips", "/character/qualification/level")},
        {"no café class",
         Replacing(CafeFile::Character, "<class cost_multiplier=\"1.0\" day_multiplier=\"1.5\"/>", ""),
         "Can't find any \"cafe_classes\" child"},
    };
    for (const FatalCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CafeFixture cafe;
        c.vary(cafe);
        std::filesystem::remove_all(Data());
        // FatalText loads whatever is on disk and writes nothing itself, so the changed café has
        // to be written first, into an emptied folder.
        cafe.Write(Data());
        EXPECT_EQ(FatalText(), c.message);
        log.Clear();
    }
}

TEST_F(GameDataTest, UnreadableFilesEndLoadingWithTheReadersTextAndEmptyOnesLackTheirRoot)
{
    // Each content file is paired with the error for its absent root. That text applies when the
    // reader accepts the file but finds no root element in it. The upgrades file words it
    // differently from the other four.
    const struct
    {
        CafeFile file;
        const char* missingRoot;
    } files[] = {
        {CafeFile::Provisions, "Failed to find \"/provisions\" node"},
        {CafeFile::Room, "Failed to find \"/room\" node"},
        {CafeFile::Customers, "Failed to find \"/customers\" node"},
        {CafeFile::Character, "Failed to find \"/character\" node"},
        {CafeFile::Upgrades, "Can't find \"upgrades\" node"},
    };
    // The word "missing" doubles as a marker: it is written like the other texts, and the file is
    // then deleted. The last entry gives its length of 4 because it ends in a zero byte, which a
    // plain string constructor would take for the end and drop.
    const std::string kinds[] = {"missing",    "",        "<!-- nothing -->",
                                 "<x y=\"1\"", "<a></b>", std::string("\xff\xfe<\0", 4)};
    for (const auto& [file, missingRoot] : files)
        for (const std::string& kind : kinds)
        {
            SCOPED_TRACE(CafeFixture::GamePath(file) + " " + kind);
            CafeFixture cafe;
            cafe.Text(file) = kind;
            std::filesystem::remove_all(Data());
            cafe.Write(Data());
            // The game path starts with "data\" and uses backslashes. The prefix is cut and the
            // slashes are turned to get the place below Data() where the file was written.
            std::string relative = CafeFixture::GamePath(file).substr(std::string("data\\").size());
            std::replace(relative.begin(), relative.end(), '\\', '/');
            if (kind == "missing")
                std::filesystem::remove(Data() / relative);
            const std::string path = CafeFixture::GamePath(file);
            // The expected text comes from running the parser by itself on the same path. The test
            // therefore holds the loader to passing the reader's message on unchanged, without
            // repeating the wording for each kind of damage.
            std::string expected = TestSupport::ErrorOf(
                [&path]
                {
                    GameTools::XMLNode root;
                    GameTools::XMLNode* filled = &root;
                    GameTools::XMLParser().ParseFile(path, filled);
                });
            // The parser took the file without complaint, as it can with one that holds no
            // elements, so the loader must fail one stage later, on the missing root.
            if (expected == "no error")
                expected = missingRoot;
            EXPECT_EQ(FatalText(), expected);
            log.Clear();
        }
}

TEST_F(GameDataTest, AHousePackThatCannotBeReadEndsLoadingWithTheReadersText)
{
    CafeFixture().Write(Data());
    const std::string pack = "data\\house\\textures\\texture_pack.tpf";
    // The pack is deleted inside the measured function and stays deleted, so the loader afterwards
    // meets the same absent file. Opening it with the pack's own magic, version and game path
    // gives the text that the load has to repeat.
    const std::string expected = TestSupport::ErrorOf(
        [&]
        {
            std::filesystem::remove(Data() / "house/textures/texture_pack.tpf");
            GameTools::VersionedFile file(Pastrino::TexturePack::kMagic, Pastrino::TexturePack::kVersion);
            file.Open(GameTools::VersionedFile::Reading, pack);
        });
    // Without this check a reader that accepted the absent file would make the comparison below
    // meaningless.
    ASSERT_NE(expected, "no error");
    EXPECT_EQ(FatalText(), expected);
}

TEST_F(GameDataTest, LoadWorksOnlyAtItsOwnStepOrAllAtOnce)
{
    CafeFixture().Write(Data());
    const std::int32_t windows = Windows();
    auto tables = Tables();
    // A new keeper stands at none of these steps, so each call is refused, even 101, at which the
    // content is due. The checks that follow show that a refused call has no side effects: no
    // windows, no foods, no classes.
    for (const std::uint32_t step : {0u, 5u, 100u, 101u, 102u})
        EXPECT_FALSE(tables->Load(step)) << step;
    EXPECT_EQ(Windows(), windows);
    EXPECT_EQ(tables->GetSceneRootWindow(), nullptr);
    EXPECT_TRUE(tables->GetFoods().empty());
    EXPECT_TRUE(tables->GetCafeClasses().empty());

    // The keeper's stepped loading reaches step 101 after its own hundred and one.
    tables = std::make_unique<GameData>("en");
    for (const std::string& list : CafeFixture::ResourceLists())
        tables->LoadResourceFile(list, false);
    // The frame limit turns a keeper that stops advancing into a failed check instead of an
    // endless loop. Reaching 102 means that step 101, which fills the tables, has completed.
    for (int frame = 0; frame < 10000 && tables->GetStep() < 102; ++frame)
        tables->LoadStep();
    EXPECT_EQ(tables->GetStep(), 102u);
    EXPECT_EQ(tables->GetProgress(), 1.0f);
    EXPECT_EQ(tables->GetFoods().size(), 3u);
    EXPECT_EQ(tables->GetCustomerModelCount(), 3u);
    EXPECT_EQ(Windows(), windows + 2);
    EXPECT_TRUE(log.log.messages.empty()) << log.Text();
    // The stepped path has to release its two windows just as the all-at-once path does.
    tables.reset();
    EXPECT_EQ(Windows(), windows);
}

TEST_F(GameDataTest, SmallLogosNeedBothOfTheirPictures)
{
    // The number of shader users is taken before any logo exists. Each object below lives in its
    // own scope, so the equal count at the end shows that the logos gave their materials back.
    const std::size_t materials = Nerovane::ShaderManager::Get()->users.size();
    {
        // Constructing the object is enough to look for the logos; no resource list and no Load
        // call is involved. An absent logo is a null pointer and leaves no line in the log.
        const GameData none("en");
        EXPECT_EQ(none.GetSmallLogo(0), nullptr);
        EXPECT_EQ(none.GetSmallLogo(1), nullptr);
    }
    CafeFixture::WriteSmallLogo(Data(), 0);
    CafeFixture::WriteSmallLogo(Data(), 1);
    {
        const GameData both("en");
        ASSERT_NE(both.GetSmallLogo(0), nullptr);
        ASSERT_NE(both.GetSmallLogo(1), nullptr);
        EXPECT_NE(both.GetSmallLogo(0), both.GetSmallLogo(1));
    }
    // Each logo loses a different half, the alpha picture of one and the colour picture of the
    // other, so neither half suffices alone.
    std::filesystem::remove(Data() / "ui/textures/publishers/0_logo_small_alpha.jpg");
    std::filesystem::remove(Data() / "ui/textures/publishers/1_logo_small.jpg");
    {
        const GameData neither("en");
        EXPECT_EQ(neither.GetSmallLogo(0), nullptr);
        EXPECT_EQ(neither.GetSmallLogo(1), nullptr);
    }
    // With the second pair whole again and the first still broken, the two slots prove
    // independent: a missing logo 0 does not move logo 1 down.
    CafeFixture::WriteSmallLogo(Data(), 1);
    {
        const GameData second("en");
        EXPECT_EQ(second.GetSmallLogo(0), nullptr);
        EXPECT_NE(second.GetSmallLogo(1), nullptr);
    }
    EXPECT_TRUE(log.log.messages.empty()) << log.Text();
    EXPECT_EQ(Nerovane::ShaderManager::Get()->users.size(), materials);
}

TEST_F(GameDataTest, ThousandsOfElementsLoadInFileOrder)
{
    // 3000 foods are added, and the 1500 with an even number also get a machine that produces
    // them. The machine-free mark thus has to be worked out across two long tables.
    constexpr int kCount = 3000;
    std::string foods;
    std::string machines;
    for (int i = 0; i < kCount; ++i)
    {
        const std::string food = "food_" + std::to_string(i);
        foods += "<" + food + " group=\"cake\" cost=\"1\"><sponge/></" + food + ">\n";
        // Every other food is some machine's product.
        if (i % 2 == 0)
            machines += "<machine_" + std::to_string(i) + "><productions><p input=\"cup\" output=\"" + food +
                        "\"/></productions><animations/></machine_" + std::to_string(i) + ">\n";
    }
    CafeFixture cafe;
    cafe.Replace(CafeFile::Provisions, "</food>", foods + "</food>");
    // The pattern includes the closing room tag, because the dispensers also contain
    // automatic_machines elements. That pins the insertion to the room's own machine list.
    cafe.Replace(CafeFile::Room, "  </automatic_machines>\n</room>",
                 machines + "</automatic_machines></room>");
    const auto tables = Load(cafe);
    // The fixture's 3 foods come first, which makes 3003 with food_2999 at the back. Even 2998 is
    // a machine's product and odd 2999 is not. The machines number 3000 / 2 + 2 = 1502.
    ASSERT_EQ(tables->GetFoods().size(), kCount + 3u);
    EXPECT_EQ(tables->GetFoods().back()->name, "food_" + std::to_string(kCount - 1));
    EXPECT_FALSE(tables->FindFood("food_2998")->machineFree);
    EXPECT_TRUE(tables->FindFood("food_2999")->machineFree);
    EXPECT_EQ(tables->GetAutomaticMachines().size(), kCount / 2 + 2u);
}

} // namespace
