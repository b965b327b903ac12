// Foods against small fixture menus: recipe matching in file order, the
// layers' layout, the flight and the done mark on the fake clock, hover
// through the engine's input pass, bad names and long stacks.
#include "FoodFixture.h"

#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "platform/InputEvent.h"

#include <cmath>
#include <map>
#include <vector>

namespace
{

using Pastrino::Food;
using SimulationTest::FoodFixture;

using Foods = FoodFixture;
using Point = std::pair<float, float>;

// Each test loads a small menu, builds a food from ingredient names and compares its name, price,
// total or windows with worked values. The costs are powers of ten, so the digits of a total show
// which ingredients were added and how often. A recipe's price is independent of that sum. Load
// frees the tables a food was built on, so a food made in a loop goes out of scope before the next
// Load. A food's time passes in Frame, which reads the input, updates that food and then draws.
const std::string kOnce = R"(<once group="cake" cost="11"><x/><y/></once>)";
// Two entries for x: a recipe takes as many of an ingredient as it has entries for it.
const std::string kTwice = R"(<twice group="cake" cost="2"><x/><x/></twice>)";
// Holds everything kOnce does and z besides, so x and y fit both recipes but complete just the
// shorter one.
const std::string kLonger = R"(<longer group="cake" cost="111"><x/><y/><z/></longer>)";
// The price of 5 differs from the 100 that z costs, so price and total can't be mistaken for each
// other.
const std::string kSolo = R"(<solo group="cake" cost="5"><z/></solo>)";
/// Its first layer is hidden.
const std::string kStack = R"(<stack group="cake" cost="50"><x visible="0"/><y/><z/></stack>)";

Point PositionOf(const Nerovane::GUIWindow& window)
{
    return {window.position[0], window.position[1]};
}

// The list is in placing order, not layer order: entry 0 is the ingredient added first, wherever
// its layer lies.
std::vector<Point> Positions(const Food& food)
{
    std::vector<Point> positions;
    for (const auto& ingredient : food.GetIngredients())
        positions.push_back(PositionOf(*ingredient->GetModelWindow()));
    return positions;
}

std::vector<std::int32_t> Orders(const Food& food)
{
    std::vector<std::int32_t> orders;
    for (const auto& ingredient : food.GetIngredients())
        orders.push_back(ingredient->GetModelWindow()->GetOrder());
    return orders;
}

// A recipe stays in play while it has an entry for each placed ingredient, and names the food once
// all its entries are filled. With z, y, x the recipe once is out from the first step, and longer
// is complete at the third. An ingredient that fits nowhere leaves the name and price found before
// it.
TEST_F(Foods, TheFirstRecipeInFileOrderThatTakesEveryPlacedIngredientNamesAndPricesTheFood)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> menu;
        std::vector<std::string> placed;
        std::string name;
        std::int32_t price;
    };
    const Case cases[] = {
        {"an entry listed twice takes two", {kOnce, kTwice}, {"x", "x"}, "twice", 2},
        {"an entry listed once takes one", {kOnce}, {"x", "x"}, "", 0},
        {"the shorter recipe first completes first", {kOnce, kLonger}, {"x", "y"}, "once", 11},
        {"then the longer one", {kOnce, kLonger}, {"x", "y", "z"}, "longer", 111},
        {"in any placing order", {kOnce, kLonger}, {"z", "y", "x"}, "longer", 111},
        {"not complete yet", {kLonger}, {"x", "y"}, "", 0},
        {"one ingredient", {kSolo}, {"z"}, "solo", 5},
        {"one no recipe takes keeps the earlier name", {kOnce}, {"x", "y", "w"}, "once", 11},
    };
    const std::map<std::string, std::int32_t> costs{{"x", 1}, {"y", 10}, {"z", 100}, {"w", 1000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Load(Cafe(c.menu));
        const auto food = MakeFood();
        std::int32_t total = 0;
        for (const std::string& name : c.placed)
        {
            food->AddIngredient(name);
            // The total grows whether or not a recipe matches: x, y and w make 1011 while the
            // price stays at 11.
            total += costs.at(name);
        }
        EXPECT_EQ(food->GetName(), c.name);
        EXPECT_EQ(food->GetPrice(), c.price);
        EXPECT_EQ(food->GetTotal(), total);
        EXPECT_EQ(food->GetIngredients().size(), c.placed.size());
    }
}

TEST_F(Foods, CanAddIngredientAsksWhetherSomeRecipeTakesThePlacedOnesAndOneMore)
{
    Load(Cafe({kOnce, kLonger}));
    const auto food = MakeFood();
    struct Step
    {
        const char* placed;
        std::map<std::string, bool> canAdd;
    };
    // The rows add to one food. While it is empty, sponge is accepted because a food of the base
    // menu takes it, but no recipe has both x and sponge. After x and z only longer is left, and
    // it still lacks y. Neither w, which is in no recipe, nor ghost, which is no ingredient, is an
    // error; both just give false.
    const Step steps[] = {
        {nullptr, {{"x", true}, {"z", true}, {"sponge", true}, {"w", false}, {"ghost", false}}},
        {"x", {{"x", false}, {"y", true}, {"z", true}, {"sponge", false}}},
        {"z", {{"y", true}, {"x", false}, {"z", false}}},
        {"y", {{"x", false}, {"y", false}, {"z", false}}},
    };
    for (const Step& step : steps)
    {
        if (step.placed != nullptr)
            food->AddIngredient(step.placed);
        for (const auto& [name, expected] : step.canAdd)
            EXPECT_EQ(food->CanAddIngredient(name), expected)
                << name << " after " << food->GetIngredients().size();
    }
    EXPECT_TRUE(food->HasIngredient("z"));
    // Names are matched by case.
    EXPECT_FALSE(food->HasIngredient("Z"));
    EXPECT_FALSE(food->HasIngredient("w"));
}

TEST_F(Foods, LayersFollowTheRecipesOrderWhateverThePlacingOrderAndHiddenOnesLeaveTheScreen)
{
    TestSupport::CafeFixture cafe = Cafe({kStack});
    cafe.AddLayer("stack", 0, {0, 0}, {80, 20}, {90, 60, 30})
        .AddLayer("stack", 1, {0, 20}, {80, 40}, {90, 60, 30})
        .AddLayer("stack", 2, {20, 40}, {60, 70}, {90, 60, 30});
    Load(cafe);
    const auto food = MakeFood({300, 200});
    // A hidden layer's ingredient stays in the food and keeps its order; its window is just moved
    // far off the screen.
    const Point hidden{20000, 20000};
    struct Step
    {
        const char* placed;
        std::vector<Point> positions;
        std::vector<std::int32_t> orders;
        Point size;
    };
    // An ingredient's layer is its rank among the placed ones in the recipe's order, so z climbs
    // from layer 0 to 1 to 2 as x and y arrive. It sits in the middle of that layer, (0, 20) to
    // (80, 40) giving (40, 30), and layer i has the order 2i + 1.
    const Step steps[] = {
        // Alone, z is the bottom layer, shown although the recipe hides that layer.
        {"z", {{40, 10}}, {1}, {80, 20}},
        {"x", {{40, 30}, hidden}, {3, 1}, {80, 20}},
        {"y", {{40, 55}, hidden, {40, 30}}, {5, 1, 3}, {80, 30}},
        // No recipe takes w: the others stay, w stays where it was made and the food has no size.
        {"w", {{40, 55}, hidden, {40, 30}, {0, 0}}, {5, 1, 3, 1}, {0, 0}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.placed);
        food->AddIngredient(step.placed);
        EXPECT_EQ(Positions(*food), step.positions);
        EXPECT_EQ(Orders(*food), step.orders);
        // The size is that of the widest and the tallest single layer, not a sum: with all three
        // placed, 80 comes from the lower two and 30 from the top one.
        EXPECT_EQ((Point{food->GetWidth(), food->GetHeight()}), step.size);
    }
    EXPECT_EQ(food->GetName(), "stack");
    EXPECT_FALSE(log.Contains("There is no")) << log.Text();
}

TEST_F(Foods, RecipesAndStacksAreCopiedInTheirOrder)
{
    Load(Cafe({kOnce, kLonger}));
    const auto first = MakeFood();
    first->AddRecipe("longer");
    // An unknown food adds nothing, so the total and the count below are those of longer alone.
    first->AddRecipe("no such food");
    const auto copy = MakeFood();
    // Only the ingredient list is handed over, and the copy still ends up with the same name and
    // total.
    copy->AddIngredientsOf(first->GetIngredients());
    for (const Food* food : {first.get(), copy.get()})
    {
        EXPECT_EQ(food->GetName(), "longer");
        EXPECT_EQ(food->GetTotal(), 111);
        ASSERT_EQ(food->GetIngredients().size(), 3u);
        EXPECT_EQ(food->GetIngredients()[2]->GetName(), "z");
    }
}

TEST_F(Foods, AFlightMovesAt1200UnitsASecondAndReportsArrivalInExactlyOneUpdate)
{
    Load(Cafe({kSolo}));
    struct Case
    {
        const char* what;
        Point target;
        std::int32_t arrivalFrame;
    };
    // At 1200 units a second a frame covers 37.5 units, so 600 units take 16 frames. A flight
    // without length arrives in its first update.
    const Case cases[] = {{"600 units in 0.5 s", {700, 100}, 16}, {"no length at once", {100, 100}, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Nerovane::GUIWindow* parent = Nerovane::GUIManager::Get()->CreateWindow(nullptr, 1);
        parent->position[0] = 40.0f;
        parent->position[1] = 60.0f;
        const auto food = std::make_unique<Food>(*tables, parent);
        food->AddIngredient("z");
        // Inside a parent at (40, 60) this puts the food at (100, 100) on the screen, and the
        // target is given in screen coordinates as well.
        food->GetWindow()->position[0] = 60.0f;
        food->GetWindow()->position[1] = 40.0f;
        food->StartFlight(c.target);
        std::vector<std::int32_t> arrivals;
        // Two frames run past the arrival, so a second report would show up in the list.
        for (std::int32_t frame = 1; frame <= c.arrivalFrame + 2; ++frame)
        {
            Frame(*food);
            const Point at = food->GetWindow()->GetScreenPosition();
            // A direction found by dividing by the distance would be NaN for the flight without
            // length.
            EXPECT_FALSE(std::isnan(at.first) || std::isnan(at.second));
            if (frame == 8 && c.arrivalFrame == 16)
            {
                // Half way: 100 + 8 * 37.5 = 400.
                EXPECT_EQ(at, (Point{400, 100}));
            }
            if (food->HasArrived())
                arrivals.push_back(frame);
        }
        EXPECT_EQ(arrivals, std::vector<std::int32_t>{c.arrivalFrame});
        EXPECT_FALSE(food->IsFlying());
        EXPECT_EQ(food->GetWindow()->GetScreenPosition(), c.target);
        Nerovane::GUIManager::Get()->GetWindows().Remove(parent);
        delete parent;
    }
}

TEST_F(Foods, TheDoneMarkFadesInWithinAFifthOfASecondAndGreysTheIngredients)
{
    TestSupport::CafeFixture cafe = Cafe({kOnce});
    cafe.AddLayer("once", 0, {0, 0}, {80, 20}, {90, 60, 30})
        .AddLayer("once", 1, {10, 20}, {70, 60}, {90, 60, 30});
    Load(cafe);
    for (const float firstAlpha : {1.0f, 0.5f})
    {
        SCOPED_TRACE(firstAlpha);
        const auto food = MakeFood({300, 200});
        food->AddRecipe("once");
        // Set on the first ingredient alone, yet the checks below find it on both: the others
        // follow the first one's alpha, and it also caps the mark's opacity.
        food->GetIngredients()[0]->alpha = firstAlpha;
        food->MarkServed();
        Nerovane::GUIWindow& done = *food->GetDoneWindow();
        EXPECT_TRUE(done.IsVisible());
        EXPECT_EQ(done.GetAlpha(), 0.0f);
        // The fixture's mark is centred on its origin; the largest layer is 80 wide, the tallest 40 high.
        EXPECT_EQ(PositionOf(done), (Point{40, 20}));
        // Above the two ingredients, whose layers have the orders 1 and 3.
        EXPECT_EQ(done.GetOrder(), 8);
        // The opacity rises by 5/32 a frame. The sixth frame gives 0.9375, and the seventh would
        // give 1.09375 and is held at 1. With a first alpha of 0.5 the mark stays at 0.5 from the
        // fourth frame on.
        const float expected[] = {0.15625f, 0.3125f, 0.46875f, 0.625f, 0.78125f, 0.9375f, 1.0f, 1.0f};
        for (const float opacity : expected)
        {
            Frame(*food);
            EXPECT_EQ(done.GetAlpha(), std::min(opacity, firstAlpha));
        }
        for (const auto& ingredient : food->GetIngredients())
        {
            const Nerovane::ColourRGBA colour = ingredient->GetModelWindow()->GetColor();
            // An alpha of 1 greys the colour to 0.6 and one of 0.5 to 0.8. As 0.4 has no exact
            // float, the comparison allows a small tolerance.
            const float grey = 1.0f - 0.4f * std::min(1.0f, firstAlpha);
            EXPECT_NEAR(colour.r, grey, 1e-6f);
            EXPECT_EQ(colour.r, colour.b);
            EXPECT_EQ(ingredient->alpha, firstAlpha);
            EXPECT_EQ(ingredient->GetModelWindow()->GetAlpha(), firstAlpha);
        }
    }
}

TEST_F(Foods, APointerOverTheMiddleIngredientHoversExactlyItsModelWindowInTheSameFrame)
{
    TestSupport::CafeFixture cafe = Cafe({kLonger});
    cafe.AddLayer("longer", 0, {0, 0}, {80, 20}, {90, 60, 30})
        .AddLayer("longer", 1, {0, 20}, {80, 40}, {90, 60, 30})
        .AddLayer("longer", 2, {20, 40}, {60, 70}, {90, 60, 30});
    Load(cafe);
    const auto food = MakeFood({300, 200});
    food->AddRecipe("longer");
    food->AddToModalList();
    // y sits at (340, 230) on the screen, 60 x 20; GUI y grows upwards, the window's downwards.
    headless.session.Session().Deliver(Platform::InputEvent::MouseTo(360, 600 - 235));
    // Frame begins with the engine's input pass, so the pointer event delivered before it counts
    // in this very frame.
    Frame(*food);
    std::vector<bool> hovered;
    for (const auto& ingredient : food->GetIngredients())
        hovered.push_back(ingredient->GetModelWindow()->hover);
    EXPECT_EQ(hovered, (std::vector<bool>{false, true, false}));
    Nerovane::GUIManager::Get()->modal.clear();
}

TEST_F(Foods, TheCustomersHelpersTakeBitsByNameHideAndHover)
{
    Load(Cafe({kTwice}));
    const auto food = MakeFood();
    food->AddIngredient("x");
    food->AddIngredient("w");
    food->AddIngredient("x");
    const Pastrino::FoodRecord& cake = *tables->FindFood("cake_07");
    // The record has sponge at 0 and 1 and cup at 2. Each call takes the lowest entry of that name
    // still left and returns its index; 3, the number of entries, means that none is left. What
    // the food itself holds plays no part.
    food->SetUnmatchedBitsForRecipe(cake);
    EXPECT_EQ(food->TakeUnmatchedRecipeBit(cake, "sponge"), 0u);
    EXPECT_EQ(food->TakeUnmatchedRecipeBit(cake, "cup"), 2u);
    EXPECT_EQ(food->TakeUnmatchedRecipeBit(cake, "sponge"), 1u);
    EXPECT_EQ(food->TakeUnmatchedRecipeBit(cake, "sponge"), 3u);
    // Now the indexes are those of the placed x, w, x. Running out of x gives 3 and leaves w's
    // entry to be taken.
    food->SetUnmatchedBitsForIngredients();
    EXPECT_EQ(food->TakeUnmatchedIngredientBit("x"), 0u);
    EXPECT_EQ(food->TakeUnmatchedIngredientBit("x"), 2u);
    EXPECT_EQ(food->TakeUnmatchedIngredientBit("x"), 3u);
    EXPECT_EQ(food->TakeUnmatchedIngredientBit("w"), 1u);

    food->HoverIngredients();
    Frame(*food);
    // One frame gives 5/32, so the highlight rises by 5 a second.
    for (const auto& ingredient : food->GetIngredients())
        EXPECT_EQ(ingredient->GetHighlight(), 5.0f * kFrame);
    food->HideIngredients();
    Frame(*food);
    for (const auto& ingredient : food->GetIngredients())
    {
        EXPECT_EQ(ingredient->GetModelWindow()->GetAlpha(), 0.0f);
        EXPECT_FALSE(ingredient->GetSelectionWindow()->IsVisible());
    }
}

TEST_F(Foods, MissingNamesAndModelsFallBackWithTheKeepersLineAndLongStacksStayBounded)
{
    TestSupport::CafeFixture cafe = Cafe({kOnce});
    // Without the mark's model MarkServed still has to work, leaving a line in the log.
    std::erase_if(cafe.models,
                  [](const TestSupport::CafeModel& m) { return m.name == "provisions/food/done/model"; });
    // With 1500 entries the recipe still has room after the 1201 w placed below.
    std::string many = R"(<many group="cake" cost="9">)";
    for (int i = 0; i < 1500; ++i)
        many += R"(<w visible="0"/>)";
    cafe.AddFood(many + "</many>");
    Load(cafe);
    {
        const auto food = MakeFood();
        food->AddIngredient("x");
        // The quote, the markup characters, the %s and the backslash must appear in the log
        // exactly as they are. The name adds no cost, so the total is x and y alone, but as no
        // recipe takes it the food never becomes once.
        food->AddIngredient("gh\"ost <&%s>\\");
        food->AddIngredient("y");
        EXPECT_EQ(food->GetTotal(), 11);
        EXPECT_EQ(food->GetName(), "");
        food->MarkServed();
        Frame(*food);
        EXPECT_TRUE(log.Contains("There is no \"provisions/ingredients/models/gh\"ost <&%s>\\\" resource"))
            << log.Text();
        EXPECT_TRUE(log.Contains("There is no \"provisions/food/done/model\" resource"));
        // The café has no layer models for once, so placing x already asks for a missing one.
        EXPECT_TRUE(log.Contains("There is no \"provisions/food/once_0\" resource"));
    }
    // Longer than a thousand: the matching marks grow with the stack.
    const auto food = MakeFood();
    for (int i = 0; i < 1200; ++i)
        food->AddIngredient("w");
    EXPECT_TRUE(food->CanAddIngredient("w"));
    food->AddIngredient("w");
    EXPECT_EQ(food->GetTotal(), 1201 * 1000);
    EXPECT_EQ(food->GetIngredients()[1200]->GetModelWindow()->GetOrder(), 2 * 1200 + 1);
    food->SetUnmatchedBitsForIngredients();
    // The stack holds no x, so the answer is the number of ingredients.
    EXPECT_EQ(food->TakeUnmatchedIngredientBit("x"), 1201u);
    Frame(*food);
}

} // namespace
