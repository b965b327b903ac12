// The food on the cursor: centred on the pointer, handed away and taken,
// the system pointer hidden in the frame the food gets its first ingredient
// and shown at the next update after it is emptied, the pressed tests.
#include "FoodFixture.h"

#include "game/simulation/CursorFood.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"
#include "platform/InputEvent.h"
#include "platform/Session.h"

#include <algorithm>

namespace
{

using Pastrino::CursorFood;
using Pastrino::Food;
using SimulationTest::FoodFixture;

/// Two layers: x 80 x 20 under y 40 x 30.
const std::string kPie = R"(<pie group="cake" cost="11"><x/><y/></pie>)";

class CursorFoods : public FoodFixture
{
protected:
    CursorFoods()
    {
        TestSupport::CafeFixture cafe = Cafe({kPie});
        cafe.AddLayer("pie", 0, {0, 0}, {80, 20}, {200, 60, 60})
            .AddLayer("pie", 1, {20, 20}, {60, 50}, {230, 210, 160});
        Load(cafe);
        headless.ClearToGrey();
        gameWindow = Nerovane::GUIManager::Get()->CreateWindow(nullptr, Nerovane::kWindowShown);
        cursor = std::make_unique<CursorFood>(*tables, gameWindow);
    }

    ~CursorFoods() override
    {
        cursor.reset();
        Pastrino::DeleteWindow(gameWindow);
    }

    /// One frame of a day: the input pass, the cursor's update after everything else, then drawing; `between`
    /// runs after the input pass.
    template <typename Step = void (*)()> void CursorFrame(Step between = [] {})
    {
        headless.engine.Update();
        between();
        cursor->Update();
        const int shown = ShowCount();
        headless.engine.EndFrame();
        lastShowCount = shown;
    }

    /// The pointer in screen pixels (y down from the top).
    void MoveMouse(std::int32_t x, std::int32_t y)
    {
        headless.session.Session().Deliver(Platform::InputEvent::MouseTo(x, y));
    }

    static int ShowCount() { return Platform::Session::Get().Input().ShowCount(); }

    Nerovane::GUIWindow* gameWindow = nullptr;
    std::unique_ptr<CursorFood> cursor;
    /// The display count right after the cursor's update in the last frame.
    int lastShowCount = 0;
};

TEST_F(CursorFoods, TheCursorWindowStandsAboveTheDayAndAlwaysHoldsOneFood)
{
    EXPECT_EQ(cursor->GetWindow()->GetParent(), gameWindow);
    EXPECT_EQ(cursor->GetWindow()->GetOrder(), CursorFood::kLayerOrder);
    EXPECT_EQ(cursor->GetFood().GetWindow()->GetParent(), cursor->GetWindow());
    EXPECT_TRUE(cursor->GetFood().GetIngredients().empty());

    Food* held = &cursor->GetFood();
    held->AddIngredient("x");
    const std::unique_ptr<Food> handed = cursor->Reset();
    EXPECT_EQ(handed.get(), held);
    EXPECT_EQ(handed->GetIngredients().size(), 1u);
    EXPECT_NE(&cursor->GetFood(), held);
    EXPECT_TRUE(cursor->GetFood().GetIngredients().empty());

    cursor->GetFood().AddIngredient("y");
    Food& taken = cursor->TakeFood();
    EXPECT_EQ(&taken, &cursor->GetFood());
    EXPECT_TRUE(taken.GetIngredients().empty());
    EXPECT_EQ(taken.GetWindow()->GetParent(), cursor->GetWindow());
}

TEST_F(CursorFoods, TheFoodIsCentredOnThePointer)
{
    cursor->GetFood().AddIngredient("x");
    cursor->GetFood().AddIngredient("y");
    struct Case
    {
        const char* name;
        std::int32_t x;
        std::int32_t y;
    };
    for (const Case& c : {Case{"cursor_food_left", 200, 150}, Case{"cursor_food_right", 560, 420}})
    {
        MoveMouse(c.x, c.y);
        CursorFrame();
        // At half size.
        const TestSupport::RgbImage picture = TestSupport::LastFrameImage(headless.session, 2);
        const float* pointer = Nerovane::GUIManager::Get()->GetInputCursor().position;
        const Food& food = cursor->GetFood();
        // Half the widest and half the tallest layer: 80 x 30.
        EXPECT_FLOAT_EQ(food.GetWindow()->position[0], pointer[0] - 40.0f) << c.name;
        EXPECT_FLOAT_EQ(food.GetWindow()->position[1], pointer[1] - 15.0f) << c.name;
        EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", c.name, picture));
    }
}

TEST_F(CursorFoods, TheSystemPointerHidesInTheFrameOfTheFirstIngredientAndShowsAtTheNextUpdateAfterEmptying)
{
    CursorFrame();
    EXPECT_GE(lastShowCount, 0);
    CursorFrame([this] { cursor->GetFood().AddIngredient("x"); });
    EXPECT_LT(lastShowCount, 0);
    CursorFrame([this] { cursor->GetFood().AddIngredient("y"); });
    EXPECT_LT(lastShowCount, 0);

    // Handed away: the pointer stays hidden until the cursor's next update.
    const std::unique_ptr<Food> handed = cursor->Reset();
    EXPECT_LT(ShowCount(), 0);
    CursorFrame();
    EXPECT_GE(lastShowCount, 0);

    CursorFrame([this] { cursor->GetFood().AddIngredient("x"); });
    EXPECT_LT(lastShowCount, 0);
    cursor->TakeFood();
    CursorFrame();
    EXPECT_GE(lastShowCount, 0);
}

TEST_F(CursorFoods, AThousandFillAndEmptyCyclesKeepTheDisplayCountInBounds)
{
    int lowest = 0;
    int highest = 0;
    for (int i = 0; i < 1000; ++i)
    {
        CursorFrame(
            [this, i]
            {
                if (i % 3 == 2)
                    cursor->TakeFood();
                else
                    cursor->GetFood().AddIngredient("x");
            });
        lowest = std::min({lowest, lastShowCount, ShowCount()});
        highest = std::max({highest, lastShowCount, ShowCount()});
    }
    EXPECT_GE(lowest, -11);
    EXPECT_LE(highest, 11);
}

TEST_F(CursorFoods, ThePressedTestsFollowTheButtonsAndAnswerFalseWhileInputIsBlocked)
{
    CursorFrame();
    EXPECT_FALSE(cursor->IsMouse1Pressed());
    EXPECT_FALSE(cursor->IsMouse2Pressed());

    headless.session.Session().Deliver(Platform::InputEvent::Button(true, 0));
    CursorFrame(
        [this]
        {
            EXPECT_TRUE(cursor->IsMouse1Pressed());
            EXPECT_FALSE(cursor->IsMouse2Pressed());
        });
    headless.session.Session().Deliver(Platform::InputEvent::Button(true, 1));
    CursorFrame(
        [this]
        {
            EXPECT_FALSE(cursor->IsMouse1Pressed());
            EXPECT_TRUE(cursor->IsMouse2Pressed());
        });
    headless.session.Session().Deliver(Platform::InputEvent::Button(false, 0));
    headless.session.Session().Deliver(Platform::InputEvent::Button(false, 1));
    CursorFrame();

    // The block lasts while a key is held.
    Nerovane::Controls::Get()->inputBlocked = true;
    headless.session.Session().Deliver(Platform::InputEvent::Button(true, 0));
    headless.session.Session().Deliver(Platform::InputEvent::Button(true, 1));
    CursorFrame(
        [this]
        {
            ASSERT_TRUE(Nerovane::Controls::Get()->inputBlocked);
            EXPECT_FALSE(cursor->IsMouse1Pressed());
            EXPECT_FALSE(cursor->IsMouse2Pressed());
        });
}

} // namespace
