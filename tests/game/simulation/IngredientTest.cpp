// An ingredient's glow and blink frame by frame on the fake clock of 1/32 s
// frames, seen through its selection window, and the food's pictures as the
// engine draws them.
#include "FoodFixture.h"

#include "gui/GUIWindow.h"
#include "support/ReferenceImage.h"

#include <array>
#include <cmath>

namespace
{

using Pastrino::Food;
using Pastrino::Ingredient;

using Ingredients = SimulationTest::FoodFixture;

const std::string kLonger = R"(<longer group="cake" cost="111"><x/><y/><z/></longer>)";

// Repacks the colour as an array, which EXPECT_EQ can compare and print as a whole. The fourth
// value carries the glow's strength.
std::array<float, 4> SelectionColour(const Ingredient& ingredient)
{
    const Nerovane::ColourRGBA colour = ingredient.GetSelectionWindow()->GetColor();
    return {colour.r, colour.g, colour.b, colour.a};
}

TEST_F(Ingredients, ABlinkFlashesRedTwiceAndIsCutAtThreeHalvesPi)
{
    Load(Cafe({kLonger}));
    const auto food = MakeFood();
    food->AddIngredient("x");
    const Ingredient& x = *food->GetIngredients()[0];
    food->GetIngredients()[0]->StartBlink();
    for (int frame = 1; frame <= 37; ++frame)
    {
        SCOPED_TRACE(frame);
        // Only hovered does not stop a blink.
        food->HoverIngredients();
        Frame(*food);
        // The blink follows |sin 4t|, and with t = frame / 32 the angle is frame / 8. Frame 37
        // gives 4.625, the last step below 3 pi / 2, about 4.712.
        const float expected = static_cast<float>(std::fabs(std::sin(frame / 8.0)));
        EXPECT_NEAR(x.GetHighlight(), expected, 1e-5f);
        EXPECT_TRUE(x.IsBlinking());
        EXPECT_EQ(SelectionColour(x), (std::array{1.0f, 0.0f, 0.0f, x.GetHighlight()}));
        // The window hides only at practically zero strength. Even at the dip between the flashes,
        // frame 25 with |sin 3.125| of about 0.017, it stays visible.
        EXPECT_EQ(x.GetSelectionWindow()->IsVisible(), x.GetHighlight() > 0.0001f);
    }
    // 4t = 4.75 is past 3 pi / 2: cut to 0 although |sin| is near 1, then the glow takes over again from 0.
    Frame(*food);
    EXPECT_EQ(x.GetHighlight(), 0.0f);
    EXPECT_FALSE(x.IsBlinking());
    EXPECT_FALSE(x.GetSelectionWindow()->IsVisible());
    // Hovering has to be repeated before each frame, since the update clears the flag. One step of
    // 5 / 32 from 0 gives the green 0.15625, so nothing of the blink is left over.
    food->HoverIngredients();
    Frame(*food);
    EXPECT_EQ(SelectionColour(x), (std::array{0.0f, 1.0f, 0.0f, 0.15625f}));
}

TEST_F(Ingredients, HoverRaisesTheGlowFivePerSecondAndLeavingLowersItAtTheSameRate)
{
    Load(Cafe({kLonger}));
    const auto food = MakeFood();
    food->AddIngredient("x");
    Ingredient& x = *food->GetIngredients()[0];
    x.alpha = 0.8f;
    // Each frame adds 5 / 32 = 0.15625. These multiples are exact in binary, so the checks can ask
    // for equality.
    const float rising[] = {0.15625f, 0.3125f, 0.46875f, 0.625f};
    for (const float highlight : rising)
    {
        x.hovered = true;
        Frame(*food);
        EXPECT_EQ(x.GetHighlight(), highlight);
        EXPECT_FALSE(x.hovered) << "cleared by every update";
    }
    // The glow's opacity is highlight times the ingredient's alpha, 0.625 x 0.8 = 0.5, while the
    // model window takes alpha alone.
    EXPECT_EQ(SelectionColour(x), (std::array{0.0f, 1.0f, 0.0f, 0.5f}));
    EXPECT_EQ(x.GetModelWindow()->GetAlpha(), 0.8f);
    EXPECT_TRUE(x.GetSelectionWindow()->IsVisible());
    for (const float highlight : {0.46875f, 0.3125f, 0.15625f, 0.0f})
    {
        Frame(*food);
        EXPECT_EQ(x.GetHighlight(), highlight);
    }
    EXPECT_FALSE(x.GetSelectionWindow()->IsVisible());

    // Invisible: neither the model nor its glow shows.
    x.visible = false;
    // The highlight keeps rising while the ingredient is invisible. Six steps reach 0.9375 and the
    // seventh would pass 1, so eight frames also show that it stops at 1.
    for (int frame = 0; frame < 8; ++frame)
    {
        x.hovered = true;
        Frame(*food);
    }
    EXPECT_EQ(x.GetHighlight(), 1.0f);
    EXPECT_EQ(x.GetModelWindow()->GetAlpha(), 0.0f);
    EXPECT_FALSE(x.GetSelectionWindow()->IsVisible());
}

TEST_F(Ingredients, TheFoodsPicturesLayerByLayerGlowingBlinkingAndServed)
{
    TestSupport::CafeFixture cafe = Cafe({kLonger});
    cafe.AddLayer("longer", 0, {0, 0}, {80, 20}, {90, 60, 30})
        .AddLayer("longer", 1, {0, 20}, {80, 40}, {90, 60, 30})
        .AddLayer("longer", 2, {20, 40}, {60, 70}, {90, 60, 30});
    Load(cafe);
    headless.ClearToGrey();
    const auto food = MakeFood({360, 260});
    for (const char* name : {"x", "y", "z"})
    {
        food->AddIngredient(name);
        // Frame runs inside the argument, so each picture advances the clock by exactly one step;
        // the frame counts further down include that step.
        EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", std::string("food_layers_") + name,
                                                  Frame(*food)));
    }
    Ingredient& middle = *food->GetIngredients()[1];
    // 0.2 s of hovering: seven frames.
    TestSupport::RgbImage picture;
    for (int frame = 0; frame < 7; ++frame)
    {
        middle.hovered = true;
        picture = Frame(*food);
    }
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "food_glow", picture));
    // Seven frames without hovering bring the full glow back to 0, so the blink picture starts
    // from a food without glow.
    for (int frame = 0; frame < 7; ++frame)
        Frame(*food);
    // The first peak: 4t = 13 / 8 is the frame nearest pi / 2.
    middle.StartBlink();
    for (int frame = 0; frame < 12; ++frame)
        Frame(*food);
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "food_blink", Frame(*food)));
    // With the 13 frames already drawn these make 38, and 38 / 8 = 4.75 is past 3 pi / 2, so the
    // blink has ended before the food is served.
    for (int frame = 0; frame < 25; ++frame)
        Frame(*food);
    ASSERT_FALSE(middle.IsBlinking());
    // Full after 0.2 s.
    food->MarkServed();
    // Six frames here and the one in the comparison make seven, 0.21875 s, the first step past 0.2
    // s.
    for (int frame = 0; frame < 6; ++frame)
        Frame(*food);
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "food_served", Frame(*food)));
}

} // namespace
