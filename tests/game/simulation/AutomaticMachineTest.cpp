// Machines as the day builds them: windows and layer orders, clips mapped
// onto the layers (clamped into the model, reversed ones played forwards in
// time), places by group, the sound by name, the modal list, and machines
// whose models are missing or whose name the tables lack.
#include "MachineFixture.h"

#include "core/Error.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/Model.h"

#include <optional>

namespace
{

using Pastrino::AutomaticMachine;
using SimulationTest::MachineFixture;
using SimulationTest::Press;

using Machines = MachineFixture;
/// Clip id to first and last frame.
using Ranges = std::map<std::int32_t, std::pair<std::uint32_t, std::uint32_t>>;

Ranges ClipsOf(const AutomaticMachine::Layer& layer)
{
    Ranges clips;
    for (const auto& [id, range] : layer.animation->ranges)
        if (id != -1)
            clips[id] = {range.first, range.last};
    return clips;
}

std::vector<std::string> Keys(const std::map<std::string, Nerovane::Model*>& places)
{
    std::vector<std::string> keys;
    for (const auto& [group, model] : places)
        keys.push_back(group);
    return keys;
}

TEST(MachineSounds, TheFirstNamePartThatMatchesChoosesTheEffect)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"dustbin", 22},         {"soda_2", 23},      {"coffee", 24},         {"ice_cream_chocolate", 26},
        {"cream", 25},           {"candyfloss", 27},  {"popcorn", 28},        {"toaster", -1},
        {"soda_coffee", 23},     {"Coffee", -1},      {"", -1},               {"dustbin_ice_cream", 22},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(AutomaticMachine::SoundIdFor(name), id) << name;
}

TEST_F(Machines, TheRootLayersAndSelectionFollowTheRecordAndTheModelsThatExist)
{
    Start(MachineCafe());
    struct Case
    {
        const char* name;
        std::int32_t rootOrder;
        std::int32_t lowerFrames;
        std::int32_t upperFrames;
        Ranges lowerClips;
        Ranges upperClips;
        std::vector<std::string> inputPlaces;
        std::vector<std::string> productPlaces;
    };
    const Case cases[] = {
        // Every food's group looks for its place when there are no productions; the dustbin has only "input".
        {"dustbin", 0, 21, -1, {{0, {0, 20}}}, {}, {"default"}, {}},
        // The coffee machine's clips reach past its one-frame models.
        {"coffee", 5, 1, 1, {{0, {0, 0}}}, {{1, {0, 0}}}, {"default"}, {"default"}},
        {"ice_cream", 10, 20, 20, {{0, {0, 19}}}, {{1, {15, 5}}}, {"default"}, {"default"}},
        {"soda", 15, 10, -1, {{0, {0, 9}}}, {}, {"default"}, {"default"}},
        {"candyfloss", 0, 1, -1, {{0, {0, 0}}}, {}, {}, {}},
        {"popcorn", 0, -1, -1, {}, {}, {"default"}, {"default"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const AutomaticMachine& machine = Make(c.name);
        EXPECT_EQ(machine.GetRootWindow()->GetParent(), gameWindow);
        EXPECT_EQ(machine.GetRootWindow()->GetOrder(), c.rootOrder);
        EXPECT_EQ(machine.GetSelectionWindow()->GetParent(), machine.GetRootWindow());
        for (const auto& [layer, frames, clips, order] :
             {std::tuple{&machine.GetLowerLayer(), c.lowerFrames, &c.lowerClips, 1},
              std::tuple{&machine.GetUpperLayer(), c.upperFrames, &c.upperClips, 10}})
        {
            if (frames < 0)
            {
                EXPECT_EQ(layer->window, nullptr);
                EXPECT_EQ(layer->animation, nullptr);
                continue;
            }
            ASSERT_NE(layer->window, nullptr);
            EXPECT_EQ(layer->window->GetParent(), machine.GetRootWindow());
            EXPECT_EQ(layer->window->GetOrder(), order);
            EXPECT_EQ(layer->animation->frameCount, static_cast<std::uint32_t>(frames));
            EXPECT_EQ(ClipsOf(*layer), *clips);
            // The window's model holds the same clips, so it shows what the machine's clock says.
            ASSERT_NE(layer->shown, nullptr);
            EXPECT_EQ(layer->shown->ranges.size(), layer->animation->ranges.size());
        }
        EXPECT_EQ(Keys(machine.GetInputPlaces()), c.inputPlaces);
        EXPECT_EQ(Keys(machine.GetProductPlaces()), c.productPlaces);
    }
    // The ice-cream machine's selection: the hit rectangle of its model.
    const Nerovane::GUIWindow& selection = *machines[2]->GetSelectionWindow();
    EXPECT_TRUE(selection.hitRectOn);
    EXPECT_EQ((std::array{selection.hitOffset[0], selection.hitOffset[1], selection.hitSize[0],
                          selection.hitSize[1]}),
              (std::array{200.0f, 200.0f, 120.0f, 180.0f}));
    // Only the machine without a selection model is logged, through the keeper's fallback.
    EXPECT_TRUE(log.Contains("There is no \"room/automatic_machines/popcorn/selection\" resource")) << log.Text();
    EXPECT_FALSE(log.Contains("ice_cream/")) << log.Text();
    EXPECT_FALSE(log.Contains("candyfloss/input")) << log.Text();
}

TEST_F(Machines, ClipFramesOutsideTheModelAreClampedSoTheClipStillEnds)
{
    TestSupport::CafeFixture cafe = MachineCafe();
    cafe.Replace(TestSupport::CafeFile::Room, R"(start_frame="0" end_frame="19")",
                 R"(start_frame="-1" end_frame="99")");
    cafe.Replace(TestSupport::CafeFile::Room, R"(start_frame="15" end_frame="5")",
                 R"(start_frame="-2147483648" end_frame="-7")");
    Start(cafe);
    AutomaticMachine& machine = Make("ice_cream");
    EXPECT_EQ(ClipsOf(machine.GetLowerLayer()), (Ranges{{0, {0, 19}}}));
    EXPECT_EQ(ClipsOf(machine.GetUpperLayer()), (Ranges{{1, {0, 0}}}));
    PointAt(300, 300);
    ClickWith("cone");
    // 100 frames in 0.59375 s is 168.4 frames a second: the clamped clip of 19 frames takes four frames of the
    // clock, after a flight of two.
    const int frames = FramesUntilProduct(machine);
    EXPECT_LT(frames, 20);
    ASSERT_NE(machine.GetProduct(), nullptr);
    EXPECT_EQ(ShownFrame(machine.GetLowerLayer()), 19);
}

TEST_F(Machines, PlacesFollowTheFoodsGroupElseTheDefaultOne)
{
    TestSupport::CafeFixture cafe = MachineCafe();
    const TestSupport::CafeList room = TestSupport::CafeList::Room;
    // A place per group for the soda's input food, and one for a group no input has.
    cafe.models.push_back({room, "room/automatic_machines/soda/input_drink", {300, 500}, {340, 540}});
    cafe.models.push_back({room, "room/automatic_machines/soda/input_ice", {300, 500}, {340, 540}});
    cafe.models.push_back({room, "room/automatic_machines/soda/output_drink", {350, 500}, {390, 540}});
    // Without productions every food's group counts.
    cafe.models.push_back({room, "room/automatic_machines/dustbin/input_cake", {0, 0}, {10, 10}});
    cafe.models.push_back({room, "room/automatic_machines/dustbin/input_drink", {0, 0}, {10, 10}});
    cafe.models.push_back({room, "room/automatic_machines/dustbin/output_ice", {0, 0}, {10, 10}});
    Start(cafe);
    const AutomaticMachine& soda = Make("soda");
    EXPECT_EQ(Keys(soda.GetInputPlaces()), (std::vector<std::string>{"default", "drink"}));
    EXPECT_EQ(Keys(soda.GetProductPlaces()), (std::vector<std::string>{"default", "drink"}));
    Nerovane::Model* const drinkInput = tables->GetModel("room/automatic_machines/soda/input_drink");
    Nerovane::Model* const defaultInput = tables->GetModel("room/automatic_machines/soda/input");
    EXPECT_EQ(soda.GetInputPlace("glass"), drinkInput);
    EXPECT_EQ(soda.GetInputPlace("cola"), drinkInput);
    EXPECT_EQ(soda.GetInputPlace("cone"), defaultInput);
    EXPECT_EQ(soda.GetInputPlace("no such food"), defaultInput);
    EXPECT_EQ(soda.GetProductPlace("cola"), tables->GetModel("room/automatic_machines/soda/output_drink"));
    const AutomaticMachine& dustbin = Make("dustbin");
    EXPECT_EQ(Keys(dustbin.GetInputPlaces()), (std::vector<std::string>{"cake", "default", "drink"}));
    EXPECT_EQ(Keys(dustbin.GetProductPlaces()), (std::vector<std::string>{"ice"}));
    EXPECT_EQ(dustbin.GetProductPlace("cola"), nullptr);
    EXPECT_EQ(Make("candyfloss").GetInputPlace("cone"), nullptr);
}

TEST_F(Machines, AnUnknownNameIsFatalWithTheTablesText)
{
    Start(MachineCafe());
    for (const std::string name : {"toaster", "Dustbin", "dustbin "})
    {
        SCOPED_TRACE(name);
        try
        {
            Make(name);
            ADD_FAILURE() << "no error";
        }
        catch (const Nerovane::FatalError& error)
        {
            EXPECT_EQ(error.message, "Can't find \"" + name + "\"machine");
        }
        EXPECT_TRUE(log.Contains("Can't find \"" + name + "\"machine")) << log.Text();
    }
    // Nothing of a refused machine is left among the day's windows.
    EXPECT_EQ(gameWindow->GetChildren(), std::vector<Nerovane::GUIWindow*>{cursor->GetWindow()});
}

TEST_F(Machines, TheModalListGetsTheSelectionWindowAndTheDestructorLeavesNoWindow)
{
    Start(MachineCafe());
    const std::int32_t windowsBefore = Nerovane::GUIManager::Get()->GetWindows().GetCount();
    AutomaticMachine& machine = Make("ice_cream");
    machine.AddToModalList();
    EXPECT_EQ(Nerovane::GUIManager::Get()->modal, std::vector<Nerovane::GUIWindow*>{machine.GetSelectionWindow()});
    Nerovane::GUIManager::Get()->modal.clear();
    // A machine holding an input food and its flight is destroyed with every window it made.
    PointAt(300, 300);
    ClickWith("cone");
    ASSERT_NE(machine.GetInputFood(), nullptr);
    machines.clear();
    EXPECT_EQ(Nerovane::GUIManager::Get()->GetWindows().GetCount(), windowsBefore);
    EXPECT_EQ(gameWindow->GetChildren(), std::vector<Nerovane::GUIWindow*>{cursor->GetWindow()});
}

} // namespace
