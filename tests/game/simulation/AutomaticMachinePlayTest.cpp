// Machines played as a player plays them: clicks with the food on the
// pointer, the input's flight, the animation and the product on the fake
// clock, the dustbin, a machine that only deletes, one that hides its input,
// and machines with missing models or productions that name no food.
#include "MachineFixture.h"

#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "support/ReferenceImage.h"

#include <cmath>
#include <optional>

namespace
{

using Pastrino::AutomaticMachine;
using Pastrino::Food;
using SimulationTest::MachineFixture;
using SimulationTest::Press;

using MachinePlay = MachineFixture;
using Point = std::pair<float, float>;
using Sounds = std::vector<std::int32_t>;
using Frames = std::pair<std::int64_t, std::int64_t>;

const Sounds kSilence;
const Sounds kHandOverOnly{19};

std::string NameOf(const Food* food)
{
    return food != nullptr ? food->GetName() : "(none)";
}

const char* PressName(Press press)
{
    return press == Press::Mouse1 ? "MOUSE1" : press == Press::Mouse2 ? "MOUSE2" : "no press";
}

bool AllVisible(const Food& food, bool visible)
{
    for (const auto& ingredient : food.GetIngredients())
        if (ingredient->visible != visible)
            return false;
    return true;
}

/// The ice-cream machine over the pointer at (300, 300), the cursor emptied; holding a scoop made from a cone
/// when asked.
class ClickRules : public MachineFixture
{
protected:
    AutomaticMachine& Prepare(bool holding)
    {
        machines.clear();
        cursor->TakeFood();
        AutomaticMachine& machine = Make("ice_cream");
        PointAt(300, 300);
        Frame();
        if (!holding)
            return machine;
        Held().AddRecipe("cone");
        Frame(Press::Mouse1);
        FramesUntilProduct(machine);
        return machine;
    }
};

TEST_F(ClickRules, TheCursorsFoodTheMachinesStateAndThePressDecideWhatChangesHands)
{
    Start(MachineCafe());
    struct Case
    {
        const char* held;
        bool holding;
        Press press;
        const char* heldAfter;
        const char* input;
        const char* product;
        Frames frames;
        Sounds sounds;
    };
    const Frames idle{0, 0};
    // The lower clip ends on frame 19; the upper one plays from 15 back to 5.
    const Frames ended{19, 5};
    const Case cases[] = {
        {"", false, Press::None, "", "(none)", "(none)", idle, kSilence},
        {"", false, Press::Mouse1, "", "(none)", "(none)", idle, kSilence},
        {"", false, Press::Mouse2, "", "(none)", "(none)", idle, kSilence},
        // Empty hands only show the product.
        {"", true, Press::None, "", "(none)", "scoop", ended, kSilence},
        // Empty hands take the product with either button, and the layers go back to frame 0.
        {"", true, Press::Mouse1, "scoop", "(none)", "(none)", idle, kHandOverOnly},
        {"", true, Press::Mouse2, "scoop", "(none)", "(none)", idle, kHandOverOnly},
        {"cone", false, Press::None, "cone", "(none)", "(none)", idle, kSilence},
        {"cone", false, Press::Mouse1, "", "cone", "(none)", idle, kHandOverOnly},
        {"cone", false, Press::Mouse2, "cone", "(none)", "(none)", idle, kSilence},
        {"cone", true, Press::None, "cone", "(none)", "scoop", ended, kSilence},
        // The scoop fits onto the cone: the held food is completed and the machine is empty.
        {"cone", true, Press::Mouse1, "double", "(none)", "(none)", ended, kHandOverOnly},
        {"cone", true, Press::Mouse2, "cone", "(none)", "scoop", ended, kSilence},
        {"scoop", false, Press::None, "scoop", "(none)", "(none)", idle, kSilence},
        // A product put back: the layers show the end of their clip, the whole model before any clip ran.
        {"scoop", false, Press::Mouse1, "", "(none)", "scoop", {19, 19}, kHandOverOnly},
        {"scoop", false, Press::Mouse2, "scoop", "(none)", "(none)", idle, kSilence},
        {"scoop", true, Press::None, "scoop", "(none)", "scoop", ended, kSilence},
        // Put back onto a held product: the two change places.
        {"scoop", true, Press::Mouse1, "scoop", "(none)", "scoop", ended, kHandOverOnly},
        {"scoop", true, Press::Mouse2, "scoop", "(none)", "scoop", ended, kSilence},
        // Neither an input nor a product of this machine: ignored.
        {"glass", false, Press::None, "glass", "(none)", "(none)", idle, kSilence},
        {"glass", false, Press::Mouse1, "glass", "(none)", "(none)", idle, kSilence},
        {"glass", false, Press::Mouse2, "glass", "(none)", "(none)", idle, kSilence},
        {"glass", true, Press::None, "glass", "(none)", "scoop", ended, kSilence},
        {"glass", true, Press::Mouse1, "glass", "(none)", "scoop", ended, kSilence},
        {"glass", true, Press::Mouse2, "glass", "(none)", "scoop", ended, kSilence},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("holding \"") + c.held + "\", " + (c.holding ? "machine holding, " : "idle, ") +
                     PressName(c.press));
        AutomaticMachine& machine = Prepare(c.holding);
        ASSERT_EQ(machine.GetProduct() != nullptr, c.holding);
        const Food* productBefore = machine.GetProduct();
        Held().AddRecipe(c.held);
        const Sounds sounds = Frame(c.press);
        EXPECT_EQ(Held().GetName(), c.heldAfter);
        EXPECT_EQ(Held().GetIngredients().empty(), std::string(c.heldAfter).empty());
        EXPECT_EQ(NameOf(machine.GetInputFood()), c.input);
        EXPECT_EQ(NameOf(machine.GetProduct()), c.product);
        EXPECT_EQ((Frames{ShownFrame(machine.GetLowerLayer()), ShownFrame(machine.GetUpperLayer())}), c.frames);
        EXPECT_EQ(sounds, c.sounds);
        if (c.holding && std::string(c.held) == "scoop" && c.press == Press::Mouse1)
        {
            EXPECT_NE(machine.GetProduct(), productBefore);
        }
    }
}

TEST_F(ClickRules, AHeldProductRefusedByTheCursorsFoodGoesToTheCursorAndTheFoodGoesIn)
{
    Start(MachineCafe(false));
    AutomaticMachine& machine = Prepare(true);
    ASSERT_NE(machine.GetProduct(), nullptr);
    Held().AddRecipe("cone");
    EXPECT_EQ(Frame(Press::Mouse1), kHandOverOnly);
    EXPECT_EQ(Held().GetName(), "scoop");
    EXPECT_EQ(NameOf(machine.GetInputFood()), "cone");
    EXPECT_EQ(machine.GetProduct(), nullptr);
    EXPECT_EQ(machine.GetInputFood()->GetWindow()->GetParent(), machine.GetLowerLayer().window);
}

TEST_F(MachinePlay, TheInputFliesInTheAnimationStartsOnArrivalAndTheProductAppearsWhenTheLastLayerStops)
{
    struct Case
    {
        const char* what;
        const char* group;
        int productAfterArrival;
    };
    const Case cases[] = {
        // The lower clip's 19 frames at 32 a second, counted from the arrival frame's own step.
        {"both layers play", "ice", 18},
        {"no clip for the input's group", "other", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::CafeFixture cafe = MachineCafe();
        for (const std::string layer : {"lower", "upper"})
            cafe.Replace(TestSupport::CafeFile::Room, "group=\"ice\" layer=\"" + layer + "\"",
                         "group=\"" + std::string(c.group) + "\" layer=\"" + layer + "\"");
        Start(cafe);
        AutomaticMachine& machine = Make("ice_cream");
        // The cone, 60 x 20, centred on the pointer: 130 units from the input place at (210, 250).
        PointAt(310, 370);
        Held().AddRecipe("cone");
        Frame();
        const Point start = Held().GetWindow()->GetScreenPosition();
        ASSERT_NEAR(start.first, 280.0f, 0.01f);
        ASSERT_NEAR(start.second, 360.0f, 0.01f);
        EXPECT_EQ(Frame(Press::Mouse1), kHandOverOnly);
        ASSERT_NE(machine.GetInputFood(), nullptr);
        EXPECT_EQ(machine.GetInputFood()->GetWindow()->GetParent(), machine.GetLowerLayer().window);
        const Point first = machine.GetInputFood()->GetWindow()->GetScreenPosition();
        EXPECT_NEAR(std::hypot(first.first - start.first, first.second - start.second), 1200.0f / 32.0f, 1e-3f);

        int arrival = 0;
        int product = 0;
        for (int frame = 1; frame <= 40 && product == 0; ++frame)
        {
            const bool flying = machine.GetInputFood() != nullptr && machine.GetInputFood()->IsFlying();
            const Sounds sounds = Frame();
            if (flying && arrival == 0)
            {
                const bool landed = machine.GetInputFood() == nullptr || !machine.GetInputFood()->IsFlying();
                EXPECT_EQ(sounds, landed ? Sounds{26} : kSilence) << frame;
                arrival = landed ? frame : 0;
                EXPECT_EQ(machine.GetLowerLayer().animation->playing, landed && c.productAfterArrival > 0);
            }
            if (machine.GetProduct() != nullptr)
            {
                product = frame;
                continue;
            }
            EXPECT_TRUE(arrival == 0 || machine.GetInputFood() != nullptr) << frame;
        }
        // 130 units at 37.5 a frame: the fourth update lands.
        EXPECT_EQ(arrival, 3);
        EXPECT_EQ(product - arrival, c.productAfterArrival);
        EXPECT_EQ(machine.GetInputFood(), nullptr);
        ASSERT_NE(machine.GetProduct(), nullptr);
        EXPECT_EQ(machine.GetProduct()->GetName(), "scoop");
        EXPECT_EQ(machine.GetProduct()->GetWindow()->GetParent(), machine.GetUpperLayer().window);
        EXPECT_EQ(machine.GetProduct()->GetWindow()->GetScreenPosition(), (Point{210, 210}));
        EXPECT_FALSE(machine.GetUpperLayer().animation->playing);
    }
}

TEST_F(MachinePlay, TheDustbinTakesAnyFoodAndQueuesTheOrderableOnesForLaterOrders)
{
    Start(MachineCafe());
    AutomaticMachine& dustbin = Make("dustbin");
    // Each food, centred there, is 46 to 57 units from the input place: it lands in the frame after the click.
    PointAt(90, 115);
    Frame();
    for (const char* name : {"sponge_cake", "glass", "scoop"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(ClickWith(name), kHandOverOnly);
        ASSERT_EQ(NameOf(dustbin.GetInputFood()), name);
        int frames = 0;
        bool heard = false;
        while (dustbin.GetInputFood() != nullptr && frames < 100)
        {
            const Sounds sounds = Frame();
            heard = heard || sounds == Sounds{22};
            ++frames;
            EXPECT_EQ(dustbin.GetProduct(), nullptr);
        }
        EXPECT_TRUE(heard);
        // The clip's 20 frames at 20 a second take 32 frames of the clock, the first in the landing frame.
        EXPECT_EQ(frames, 32);
        EXPECT_TRUE(Held().GetIngredients().empty());
    }
    const auto discarded = [&](const char* group) { return orders->GetDiscardedByGroup()[*orders->FindGroup(group)]; };
    EXPECT_EQ(discarded("cake"), std::vector<std::string>{"sponge_cake"});
    EXPECT_EQ(discarded("ice"), std::vector<std::string>{"scoop"});
    // Glass cannot be ordered.
    EXPECT_TRUE(discarded("drink").empty());
}

TEST_F(MachinePlay, AMachineWithoutInputPlacesDeletesAClickedFoodAtOnce)
{
    Start(MachineCafe());
    AutomaticMachine& candyfloss = Make("candyfloss");
    PointAt(650, 430);
    EXPECT_EQ(ClickWith("scoop"), kHandOverOnly);
    EXPECT_TRUE(Held().GetIngredients().empty());
    EXPECT_EQ(candyfloss.GetInputFood(), nullptr);
    EXPECT_EQ(candyfloss.GetProduct(), nullptr);
    EXPECT_FALSE(candyfloss.GetLowerLayer().animation->playing);
    for (int frame = 0; frame < 40; ++frame)
        EXPECT_EQ(Frame(), kSilence);
    for (const auto& list : orders->GetDiscardedByGroup())
        EXPECT_TRUE(list.empty());
    // Empty hands do nothing there.
    EXPECT_EQ(Frame(Press::Mouse1), kSilence);
}

TEST_F(MachinePlay, AHideInputMachineHidesTheLandedInputAndTheProductsIngredientsUntilTheyAreTaken)
{
    Start(MachineCafe());
    AutomaticMachine& soda = Make("soda");
    PointAt(480, 220);
    EXPECT_EQ(ClickWith("glass"), kHandOverOnly);
    const Point hidden{10000, 10000};
    int arrival = 0;
    for (int frame = 1; frame <= 20 && arrival == 0; ++frame)
    {
        const Sounds sounds = Frame();
        ASSERT_NE(soda.GetInputFood(), nullptr);
        const Nerovane::GUIWindow& window = *soda.GetInputFood()->GetWindow();
        const Point at{window.position[0], window.position[1]};
        EXPECT_EQ(at == hidden, sounds == Sounds{23}) << frame;
        arrival = at == hidden ? frame : 0;
    }
    ASSERT_NE(arrival, 0);
    // The clip starts one frame in and takes its first step in the landing frame: 7 more steps to frame 9.
    EXPECT_EQ(FramesUntilProduct(soda), 7);
    const Food& product = *soda.GetProduct();
    EXPECT_EQ(product.GetName(), "cola");
    EXPECT_EQ(product.GetWindow()->GetParent(), soda.GetLowerLayer().window);
    EXPECT_EQ(product.GetWindow()->GetScreenPosition(), (Point{420, 210}));
    EXPECT_TRUE(AllVisible(product, false));
    EXPECT_EQ(Frame(Press::Mouse1), kHandOverOnly);
    EXPECT_EQ(Held().GetName(), "cola");
    EXPECT_TRUE(AllVisible(Held(), true));
    // Put back, it is hidden again.
    Frame();
    EXPECT_EQ(Frame(Press::Mouse1), kHandOverOnly);
    ASSERT_NE(soda.GetProduct(), nullptr);
    EXPECT_TRUE(AllVisible(*soda.GetProduct(), false));
}

TEST_F(MachinePlay, MissingLayersAndProductionsThatNameNoFoodStillHandOverAnEmptyProduct)
{
    TestSupport::CafeFixture cafe = MachineCafe();
    // The same input twice: the first production decides.
    cafe.Replace(TestSupport::CafeFile::Room, R"(<production input="cone" output="scoop"/>)",
                 R"(<production input="cone" output="scoop"/><production input="cone" output="double"/>)");
    Start(cafe);
    // Without a selection model the keeper's fallback box around the origin is the machine's hit area.
    AutomaticMachine& popcorn = Make("popcorn");
    PointAt(0, 0);
    EXPECT_EQ(ClickWith("cone"), kHandOverOnly);
    ASSERT_NE(popcorn.GetInputFood(), nullptr);
    EXPECT_EQ(popcorn.GetInputFood()->GetWindow()->GetParent(), popcorn.GetRootWindow());
    bool heard = false;
    for (int frame = 0; frame < 40 && popcorn.GetProduct() == nullptr; ++frame)
    {
        const Sounds sounds = Frame();
        heard = heard || sounds == Sounds{28};
    }
    EXPECT_TRUE(heard);
    ASSERT_NE(popcorn.GetProduct(), nullptr);
    EXPECT_EQ(popcorn.GetInputFood(), nullptr);
    EXPECT_TRUE(popcorn.GetProduct()->GetIngredients().empty());
    EXPECT_EQ(popcorn.GetProduct()->GetWindow()->GetParent(), popcorn.GetRootWindow());
    EXPECT_EQ(popcorn.GetProduct()->GetWindow()->GetScreenPosition(), (Point{700, 100}));
    EXPECT_EQ(Frame(Press::Mouse1), kHandOverOnly);
    EXPECT_EQ(popcorn.GetProduct(), nullptr);
    EXPECT_TRUE(Held().GetIngredients().empty());

    machines.clear();
    AutomaticMachine& iceCream = Make("ice_cream");
    PointAt(300, 300);
    ClickWith("cone");
    FramesUntilProduct(iceCream);
    EXPECT_EQ(NameOf(iceCream.GetProduct()), "scoop");
}

TEST_F(MachinePlay, PicturesOfTheMachineIdleWorkingAndHoldingItsProductUnderThePointer)
{
    headless.ClearToGrey();
    Start(MachineCafe());
    AutomaticMachine& machine = Make("ice_cream");
    PointAt(300, 330);
    Held().AddRecipe("cone");
    Frame();
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "machine_idle", Picture()));
    Frame(Press::Mouse1);
    while (machine.GetInputFood() != nullptr && machine.GetInputFood()->IsFlying())
        Frame();
    for (int frame = 0; frame < 8; ++frame)
        Frame();
    ASSERT_NE(machine.GetInputFood(), nullptr);
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "machine_working", Picture()));
    FramesUntilProduct(machine);
    // The pointer over the machine makes the product glow.
    for (int frame = 0; frame < 8; ++frame)
        Frame();
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "machine_holding", Picture()));
}

} // namespace
