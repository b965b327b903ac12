// Dispensers on a fake 1/32 s clock, clicked as a player clicks them: which
// places, layers and selection area a dispenser's models give it, the hand-out
// to the food on the cursor with its sound, the refill timeline, the selection
// area's last-first order, and dispensers that have nothing to hand out.
#include "DayFixture.h"

#include "core/Error.h"
#include "game/simulation/CursorFood.h"
#include "game/simulation/Distributor.h"
#include "game/simulation/Ingredient.h"
#include "support/ReferenceImage.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace
{

using Pastrino::CursorFood;
using Pastrino::Distributor;
using Pastrino::Food;
using SimulationTest::DayFixture;
using SimulationTest::PlayedSound;
using Point = std::pair<float, float>;

// Each test builds a café by editing the fixture's list of models, has MakeCups turn it into a cup
// dispenser next to an empty food on the cursor, and drives both through Step. Pointer moves and
// clicks are queued ahead of the frames that handle them. Results are read from the portions: one
// that holds an ingredient is full, and the ingredient's alpha tells how far a refill has come.
// The cursor's food counts what was handed out, and TakeFood empties it between clicks because a
// second cup would be refused.
const std::string kFolder = "room/distributors/cups/";

/// The cups with `count` places "input_0", ... in a row from (310, 210), 30 x 40 each, 15 apart (the cups
/// on them are 40 wide).
TestSupport::CafeFixture WithPlaces(TestSupport::CafeFixture cafe, std::uint32_t count)
{
    // The base café has input_ models of its own; if they stayed, a count of 0 would still give
    // two places.
    std::erase_if(cafe.models,
                  [](const TestSupport::CafeModel& m) { return m.name.starts_with(kFolder + "input_"); });
    for (std::uint32_t k = 0; k < count; ++k)
    {
        // Place k starts at 310 + 45k, so three places start at 310, 355 and 400. Float holds
        // these whole numbers exactly, which lets the tests compare positions for equality. Row
        // repeats the formula and has to change with it.
        const float x = 310.0f + 45.0f * static_cast<float>(k);
        cafe.models.push_back(
            {TestSupport::CafeList::Room, kFolder + "input_" + std::to_string(k), {x, 210}, {x + 30, 250}});
    }
    return cafe;
}

/// Where `WithPlaces` puts its first `count` places.
std::vector<std::pair<float, float>> Row(std::uint32_t count)
{
    std::vector<std::pair<float, float>> row;
    for (std::uint32_t k = 0; k < count; ++k)
        row.emplace_back(310.0f + 45.0f * static_cast<float>(k), 210.0f);
    return row;
}

/// A selection area around a row of three cups.
constexpr std::array<float, 2> kSelectionMin{280, 160};
constexpr std::array<float, 2> kSelectionMax{460, 260};

// Takes the café by value and returns the changed copy, so calls can be nested and a shared base
// café stays as it was for the next case.
TestSupport::CafeFixture With(TestSupport::CafeFixture cafe, const std::string& part,
                              std::array<float, 2> min, std::array<float, 2> max,
                              const TestSupport::CafeColour& colour)
{
    cafe.models.push_back({TestSupport::CafeList::Room, kFolder + part, min, max, colour});
    return cafe;
}

TestSupport::CafeFixture Without(TestSupport::CafeFixture cafe, const std::string& part)
{
    // The whole name is compared: removing input_1 leaves an input_10 or input_11 in place.
    std::erase_if(cafe.models, [&part](const TestSupport::CafeModel& m) { return m.name == kFolder + part; });
    return cafe;
}

/// The cups' material blends by the ingredient's alpha, so that the refill's fades show in pictures.
void BlendCups(const std::filesystem::path& data)
{
    // Load calls this after the café's files are written and before the tables read them, so the
    // edited list is the one that gets loaded.
    const std::filesystem::path list = data / "game_objects" / "provisions_resources.xml";
    std::ifstream in(list, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string entry = "<shader name=\"provisions/ingredients/shaders/cup\"";
    const std::size_t at = text.find(entry);
    ASSERT_NE(at, std::string::npos);
    // The position just behind the name's closing quote is still inside the tag, so the text
    // becomes one more attribute of the same shader entry.
    text.insert(at + entry.size(), " opacity_file_name=\"32bit\"");
    TestSupport::WriteBytes(data, "game_objects/provisions_resources.xml", {text.begin(), text.end()});
}

/// The middle of the window's hit rectangle on the screen.
Point Middle(const Nerovane::GUIWindow& window)
{
    // The hit rectangle can be offset from the window's own position, so both the offset and half
    // the size are added.
    const auto [x, y] = window.GetScreenPosition();
    return {x + window.hitOffset[0] + window.hitSize[0] / 2, y + window.hitOffset[1] + window.hitSize[1] / 2};
}

class Dispensers : public DayFixture
{
protected:
    /// The café's tables, the cursor's food and the cups over them.
    Distributor& MakeCups(const TestSupport::CafeFixture& cafe)
    {
        // The dispenser is built on the cursor's food, and both are built on the tables that Load
        // frees. They therefore go first, the dispenser before the cursor.
        cups.reset();
        cursor.reset();
        Load(cafe, BlendCups);
        cursor = std::make_unique<CursorFood>(*tables, dayWindow);
        // Counted once the cursor's food exists and before the dispenser adds its windows, so a
        // later difference comes from the dispenser.
        windowsBefore = Nerovane::GUIManager::Get()->GetWindows().GetCount();
        cups = std::make_unique<Distributor>(dayWindow, *tables, *audio, *cursor, "cups");
        return *cups;
    }
    /// The dispensers before the cursor, as the day updates them.
    TestSupport::RgbImage Step()
    {
        return DayFixture::Step(
            [this]
            {
                cups->Update();
                cursor->Update();
            });
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }
    /// Points at portion `portion`'s ingredient before the next frame.
    void PointAtPortion(std::size_t portion)
    {
        // The portion must be full, since front() on an empty list is undefined. The spot of a
        // portion that will be emptied has to be read beforehand.
        const auto [x, y] = Middle(*Portion(portion).GetIngredients().front()->GetModelWindow());
        PointAt(0, x, y);
    }
    const Food& Portion(std::size_t portion) const { return *cups->GetPortions().at(portion); }
    // A portion counts as full as soon as it holds an ingredient, even one still at alpha 0 early
    // in a refill.
    std::vector<bool> FullPortions() const
    {
        std::vector<bool> full;
        for (const auto& portion : cups->GetPortions())
            full.push_back(!portion->GetIngredients().empty());
        return full;
    }
    // An empty portion gives -1, which lies outside the alphas' range of 0 to 1 and so can't pass
    // for a cup about to fade in.
    std::vector<float> Alphas() const
    {
        std::vector<float> alphas;
        for (const auto& portion : cups->GetPortions())
            alphas.push_back(portion->GetIngredients().empty() ? -1.0f
                                                               : portion->GetIngredients().front()->alpha);
        return alphas;
    }
    std::size_t Held() const { return cursor->GetFood().GetIngredients().size(); }

    // Declared before cups and therefore destroyed after it, as the dispenser is built on this
    // food.
    std::unique_ptr<CursorFood> cursor;
    std::unique_ptr<Distributor> cups;
    /// The GUI's windows before the cups were made.
    std::size_t windowsBefore = 0;
};

// Place n has the order 2 + 5n, where n is the number in the model's name and not its index in the
// list: without input_1 the orders are 2 and 12. The highest number, 9, gives 47, which leaves the
// upper layer's 50 above all places.
TEST_F(Dispensers, TheFoldersModelsGivePlacesLayersAndTheSelectionArea)
{
    const TestSupport::CafeFixture base;
    const TestSupport::CafeColour grey{150, 150, 150};
    struct Case
    {
        const char* what;
        TestSupport::CafeFixture cafe;
        std::vector<Point> places;
        std::vector<std::int32_t> orders;
        bool lower;
        bool upper;
        bool selection;
    };
    // The selection area covers the row of cups, which sit 20 below their places.
    const TestSupport::CafeFixture full =
        With(With(WithPlaces(base, 3), "upper", {300, 240}, {450, 260}, grey), "selection", kSelectionMin,
             kSelectionMax, grey);
    const Case cases[] = {
        {"the base cups: two places and the lower layer",
         base,
         {{310, 210}, {345, 210}},
         {2, 7},
         true,
         false,
         false},
        {"three places, both layers and a selection area", full, Row(3), {2, 7, 12}, true, true, true},
        {"a gap in the numbers keeps each place's order",
         Without(WithPlaces(base, 3), "input_1"),
         {{310, 210}, {400, 210}},
         {2, 12},
         true,
         false,
         false},
        {"twelve markers: only input_0 to input_9",
         WithPlaces(base, 12),
         Row(10),
         {2, 7, 12, 17, 22, 27, 32, 37, 42, 47},
         true,
         false,
         false},
        {"no markers and no layers", Without(WithPlaces(base, 0), "lower"), {}, {}, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Distributor& dispenser = MakeCups(c.cafe);
        EXPECT_EQ(dispenser.GetRecord().ingredient, "cup");
        EXPECT_EQ(dispenser.GetRootWindow()->GetParent(), dayWindow);
        EXPECT_EQ(dispenser.GetRootWindow()->GetOrder(), 30);
        std::vector<Point> places;
        std::vector<std::int32_t> orders;
        for (const Nerovane::GUIWindow* place : dispenser.GetPlaces())
        {
            places.emplace_back(place->position[0], place->position[1]);
            orders.push_back(place->GetOrder());
            EXPECT_EQ(place->GetParent(), dispenser.GetRootWindow());
        }
        EXPECT_EQ(places, c.places);
        EXPECT_EQ(orders, c.orders);
        ASSERT_EQ(dispenser.GetPortions().size(), c.places.size());
        // A new dispenser starts full: after its first frame each portion shows its one cup at
        // alpha 1, without the fade of a refill.
        Step();
        for (const auto& portion : dispenser.GetPortions())
        {
            ASSERT_EQ(portion->GetIngredients().size(), 1u);
            EXPECT_EQ(portion->GetIngredients()[0]->GetName(), "cup");
            EXPECT_EQ(portion->GetIngredients()[0]->GetModelWindow()->GetAlpha(), 1.0f);
        }
        EXPECT_EQ(dispenser.GetLowerWindow() != nullptr, c.lower);
        EXPECT_EQ(dispenser.GetUpperWindow() != nullptr, c.upper);
        if (c.upper)
        {
            EXPECT_EQ(dispenser.GetUpperWindow()->GetOrder(), 50);
        }
        ASSERT_EQ(dispenser.GetSelectionWindow() != nullptr, c.selection);
        if (c.selection)
        {
            // Half way between the area's corners: (280 + 460) / 2 = 370 and (160 + 260) / 2 =
            // 210.
            EXPECT_EQ(Middle(*dispenser.GetSelectionWindow()), (Point{370, 210}));
        }
        // Layers, the selection area and places are optional, so a café without them must not be
        // logged as lacking resources.
        EXPECT_FALSE(log.Contains("There is no")) << log.Text();
        // The dispenser has to take all its windows with it. The cursor's food is still alive here
        // and is part of the number compared.
        cups.reset();
        EXPECT_EQ(Nerovane::GUIManager::Get()->GetWindows().GetCount(), windowsBefore);
    }
}

TEST_F(Dispensers, ANameTheTablesLackIsFatal)
{
    Load(TestSupport::CafeFixture());
    CursorFood held(*tables, dayWindow);
    // The quote inside the name has to reach the message unchanged.
    EXPECT_THROW(std::make_unique<Distributor>(dayWindow, *tables, *audio, held, "c\"ups"),
                 Nerovane::FatalError);
    EXPECT_TRUE(log.Contains("Can't find \"c\"ups\" distributor")) << log.Text();
}

TEST_F(Dispensers, AClickHandsTheCupToTheCursorsFoodInTheFrameOfThePressOnlyWhenARecipeTakesIt)
{
    MakeCups(TestSupport::CafeFixture());
    // Pointing without a click: the portion under the pointer glows, the other does not.
    PointAtPortion(1);
    Steps(4);
    EXPECT_GT(Portion(1).GetIngredients()[0]->GetHighlight(), 0.0f);
    EXPECT_EQ(Portion(0).GetIngredients()[0]->GetHighlight(), 0.0f);
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "dispenser_full", Step()));

    Click(0);
    // Just one frame follows the click, so the hand-out, the emptied portion and the sound must
    // all fall into it; frame - 1 is the frame just run.
    Step();
    EXPECT_EQ(Held(), 1u);
    EXPECT_EQ(FullPortions(), (std::vector<bool>{true, false}));
    EXPECT_EQ(Played(kTakeSound), (std::vector<PlayedSound>{{frame - 1, kTakeSound}}));
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "dispenser_one_taken", Step()));

    // No recipe takes a second cup: a click does nothing and the portion does not glow.
    PointAtPortion(0);
    // Portion 0 is full and under the pointer, so the cup already held is the one reason for the
    // refusal.
    Click(1);
    Steps(8);
    EXPECT_EQ(Held(), 1u);
    EXPECT_EQ(FullPortions(), (std::vector<bool>{true, false}));
    EXPECT_EQ(Portion(0).GetIngredients()[0]->GetHighlight(), 0.0f);
    EXPECT_EQ(Played(kTakeSound).size(), 1u);

    // A click beside the portions hands nothing out.
    cursor->TakeFood();
    PointAt(0, 200, 100);
    Click(1);
    Steps(3);
    EXPECT_EQ(Held(), 0u);
    EXPECT_EQ(Played(kTakeSound).size(), 1u);

    // Without a selection area the tutorial's modal list gets the last full portion.
    cups->AddToModalList();
    EXPECT_EQ(Nerovane::GUIManager::Get()->modal,
              std::vector<Nerovane::GUIWindow*>{Portion(0).GetIngredients()[0]->GetModelWindow()});
    // The modal list belongs to the global GUI manager and holds plain pointers, so it is emptied
    // before the windows it names are destroyed.
    Nerovane::GUIManager::Get()->modal.clear();
}

TEST_F(Dispensers, ThreePortionsRefillInTwoThirdsOfASecondOneAfterAnotherIgnoringClicks)
{
    MakeCups(WithPlaces(TestSupport::CafeFixture(), 3));
    const Point first = Middle(*Portion(0).GetIngredients().front()->GetModelWindow());
    // Without a selection area the portion under the pointer is handed out, so the cups can go in
    // an order that neither rises nor falls.
    for (const std::size_t portion : {2u, 0u, 1u})
    {
        cursor->TakeFood();
        PointAtPortion(portion);
        Click(0);
        Step();
        ASSERT_EQ(Held(), 1u) << portion;
        ASSERT_FALSE(FullPortions()[portion]);
    }
    // The frame that hands out the last cup does not start the refill yet; the next one does.
    EXPECT_FALSE(cups->IsRefilling());
    EXPECT_EQ(Played(kTakeSound).size(), 3u);
    cursor->TakeFood();
    PointAt(0, first.first, first.second);
    // Refill frame k runs the clock to 3k / 32: portion i shows from 1/6 i s on, full a third of a second
    // later.
    for (int k = 1; k <= 23; ++k)
    {
        // At frame 5 the clock is at 15/32 and portion 0 already shows at alpha 0.46875. The
        // cursor is empty and could take it, so it is the refill that blocks the click.
        if (k == 5)
            Click(0);
        const TestSupport::RgbImage picture = Step();
        const float clock = 3.0f * static_cast<float>(k) / 32.0f;
        std::vector<float> expected;
        // These fractions are exact in float, so equality works. At k = 11 the clock is 1.03125
        // and the alphas are 1, 0.53125 and 0.03125.
        for (int i = 0; i < 3; ++i)
            expected.push_back(std::clamp(clock - 0.5f * static_cast<float>(i), 0.0f, 1.0f));
        EXPECT_EQ(Alphas(), expected) << "refill frame " << k;
        // The last portion is full when the clock reaches 2. Frame 21 stops just short at 63/32
        // and frame 22 gets to 66/32, which ends the refill; frame 23 checks that it stays ended.
        EXPECT_EQ(cups->IsRefilling(), k < 22) << "refill frame " << k;
        if (k == 11)
        {
            EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "dispenser_refill", picture));
        }
    }
    EXPECT_EQ(Held(), 0u);
    EXPECT_EQ(Played(kTakeSound).size(), 3u);
    Click(0);
    Step();
    EXPECT_EQ(Held(), 1u);
    EXPECT_EQ(FullPortions(), (std::vector<bool>{false, true, true}));
}

TEST_F(Dispensers, WithASelectionAreaTheCupsGoFromTheLastAndAllGlowUnderThePointer)
{
    const TestSupport::CafeColour grey{150, 150, 150};
    MakeCups(
        With(WithPlaces(TestSupport::CafeFixture(), 3), "selection", kSelectionMin, kSelectionMax, grey));
    // Over the first portion, inside the area.
    PointAtPortion(0);
    Steps(3);
    for (std::size_t portion = 0; portion < 3; ++portion)
        EXPECT_GT(Portion(portion).GetIngredients()[0]->GetHighlight(), 0.0f) << portion;
    std::vector<std::vector<bool>> after;
    // The pointer rests on portion 0 throughout, so it is the selection area that makes the cups
    // go in the order 2, 1, 0.
    for (int take = 0; take < 3; ++take)
    {
        cursor->TakeFood();
        Click(0);
        Step();
        after.push_back(FullPortions());
    }
    EXPECT_EQ(after, (std::vector<std::vector<bool>>{
                         {true, true, false}, {true, false, false}, {false, false, false}}));
    EXPECT_EQ(Played(kTakeSound).size(), 3u);
    // All portions are empty by now, and the area is still what goes into the list.
    cups->AddToModalList();
    EXPECT_EQ(Nerovane::GUIManager::Get()->modal,
              std::vector<Nerovane::GUIWindow*>{cups->GetSelectionWindow()});
    Nerovane::GUIManager::Get()->modal.clear();
}

TEST_F(Dispensers, WithoutMarkersNothingIsHandedOut)
{
    MakeCups(WithPlaces(TestSupport::CafeFixture(), 0));
    // The first two points lie on the spots at 310 and 345 where the base café has its places.
    for (const Point& at : {Point{325, 230}, Point{360, 230}, Point{340, 220}})
    {
        PointAt(0, at.first, at.second);
        Click(1);
        Steps(3);
    }
    EXPECT_EQ(Held(), 0u);
    EXPECT_TRUE(Played(kTakeSound).empty());
    cups->AddToModalList();
    EXPECT_TRUE(Nerovane::GUIManager::Get()->modal.empty());
}

} // namespace
