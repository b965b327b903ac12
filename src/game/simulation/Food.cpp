/// @file
/// A food's recipe matching, layout, flight and done mark.
#include "game/simulation/Food.h"

#include "game/simulation/FrameClock.h"
#include "game/simulation/GameData.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/ShaderUser.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace Pastrino
{

namespace
{

// The flight's share is clamped to 1 and the arrival test asks for more than 1, so without this
// slack no flight would ever end. A share above about 0.9999 counts as arrived.
constexpr float kArrivalSlack = 0.0001f;

/// The rectangle a model's template covers in x and y, in GUI units.
Nerovane::GUIBounds BoundsOf(const GameData& data, const std::string& model)
{
    return Nerovane::GUIManager::Get()->WrapModel(*data.GetModel(model))->GetBounds();
}

// Layers 0, 1 and 2 get orders 1, 3 and 5, which leaves an even order free between neighbours.
std::int32_t LayerOrder(std::size_t layer)
{
    return static_cast<std::int32_t>(2 * layer + 1);
}

} // namespace

Food::Food(const GameData& gameData, Nerovane::GUIWindow* parent) : data(gameData)
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    window = gui.CreateWindow(parent, Nerovane::kWindowShown);
    const std::unique_ptr<Nerovane::GUIModel> done =
        gui.WrapModel(*data.GetModel("provisions/food/done/model"));
    // Created without the shown flag, so the mark stays hidden until MarkServed; that flag is also
    // what UpdateDoneMark tests.
    doneWindow = gui.CreateWindow(Nerovane::kWindowVertexColours, {0.0f, 0.0f}, {1.0f, 1.0f}, done.get(),
                                  data.GetShaderUser("provisions/food/done/shader"), window);
}

Food::~Food()
{
    // The ingredients were created on `window`, so they are released before it.
    ingredients.clear();
    DeleteWindow(doneWindow);
    DeleteWindow(window);
}

// Sets exactly the first `count` bits. The vector only grows, so bits past `count` may exist from
// a longer recipe, and they are cleared here.
void Food::SetUnmatchedBits(std::size_t count) const
{
    if (unmatched.size() < count)
        unmatched.resize(count);
    std::fill(unmatched.begin(), unmatched.end(), false);
    std::fill_n(unmatched.begin(), count, true);
}

// True when the placed ingredients, duplicates counted, are all found in the recipe; an empty food
// matches every recipe. After success the bits still set are the entries yet to be placed, which
// CanAddIngredient relies on; after failure they are only partly cleared. `taken` is appended to,
// not emptied.
bool Food::Matches(const FoodRecord& recipe, std::vector<std::size_t>* taken) const
{
    const std::vector<std::string>& wanted = recipe.ingredients;
    // Each placed ingredient needs a recipe entry of its own.
    if (ingredients.size() > wanted.size())
        return false;
    SetUnmatchedBits(wanted.size());
    // Bits are only cleared while matching, so the first set bit of a name never lies before the one that
    // name took last: each name's search goes on from there, and a long stack matches in linear time.
    std::unordered_map<std::string_view, std::size_t> searchFrom;
    for (const std::unique_ptr<Ingredient>& ingredient : ingredients)
    {
        std::size_t& bit = searchFrom[ingredient->GetName()];
        // For the recipe cup, cream, cream and the placing order cream, cup, cream, the entries
        // taken are 1, 0 and 2: the second cream resumes at 1, finds it used and moves on.
        while (bit < wanted.size() && !(unmatched[bit] && wanted[bit] == ingredient->GetName()))
            ++bit;
        if (bit == wanted.size())
            return false;
        unmatched[bit] = false;
        if (taken != nullptr)
            taken->push_back(bit);
    }
    return true;
}

const FoodRecord* Food::FirstMatch(std::vector<std::size_t>& taken) const
{
    for (const std::unique_ptr<FoodRecord>& recipe : data.GetFoods())
    {
        // A recipe that failed halfway may have left entries behind. The first match in table
        // order wins.
        taken.clear();
        if (Matches(*recipe, &taken))
            return recipe.get();
    }
    return nullptr;
}

bool Food::CanAddIngredient(const std::string& ingredientName) const
{
    for (const std::unique_ptr<FoodRecord>& recipe : data.GetFoods())
    {
        if (!Matches(*recipe, nullptr))
            continue;
        // The bits belong to the recipe just matched and have to be read before the next Matches
        // call overwrites them. For cup and cream with a cup placed, cream is accepted and a
        // second cup is not.
        for (std::size_t bit = 0; bit < recipe->ingredients.size(); ++bit)
            if (unmatched[bit] && recipe->ingredients[bit] == ingredientName)
                return true;
    }
    return false;
}

// The ingredient is added even when no recipe fits, so callers who care ask CanAddIngredient
// first. Without a match the size stays zero and no window is laid out; name and price change only
// when the matched recipe is complete, and otherwise keep their former values.
void Food::AddIngredient(const std::string& ingredientName)
{
    ingredients.push_back(std::make_unique<Ingredient>(data, window, ingredientName));
    // A name the tables lack costs nothing.
    if (const IngredientRecord* record = data.FindIngredient(ingredientName))
        total += record->cost;
    width = 0.0f;
    height = 0.0f;
    std::vector<std::size_t> taken;
    const FoodRecord* recipe = FirstMatch(taken);
    if (recipe == nullptr)
        return;
    if (recipe->ingredients.size() == ingredients.size())
    {
        name = recipe->name;
        price = recipe->cost;
    }
    LayOut(*recipe, taken);
}

void Food::LayOut(const FoodRecord& recipe, const std::vector<std::size_t>& taken)
{
    // The layers stack in the recipe's order whatever the placing order: an ingredient's layer is the rank of
    // the recipe entry it took.
    std::vector<std::size_t> byEntry(taken.size());
    std::iota(byEntry.begin(), byEntry.end(), std::size_t{0});
    // Entries taken 2, 0, 1 sort to ingredients 1, 2, 0: the ingredient placed second becomes the
    // bottom layer.
    std::sort(byEntry.begin(), byEntry.end(),
              [&](std::size_t a, std::size_t b) { return taken[a] < taken[b]; });
    const bool single = ingredients.size() == 1;
    for (std::size_t layer = 0; layer < byEntry.size(); ++layer)
    {
        Nerovane::GUIWindow& placed = *ingredients[byEntry[layer]]->GetModelWindow();
        placed.SetLayer(LayerOrder(layer));
        // Visibility is looked up by layer, and a layer beyond the end of the list counts as
        // hidden. A lone ingredient is shown regardless, so that an unfinished food is never
        // blank.
        const bool shown = layer < recipe.ingredientVisible.size() && recipe.ingredientVisible[layer];
        if (!shown && !single)
        {
            placed.position[0] = kHiddenPosition;
            placed.position[1] = kHiddenPosition;
            continue;
        }
        const Nerovane::GUIBounds bounds =
            BoundsOf(data, "provisions/food/" + recipe.name + "_" + std::to_string(layer));
        placed.position[0] = (bounds.minX + bounds.maxX) * 0.5f;
        placed.position[1] = (bounds.minY + bounds.maxY) * 0.5f;
        // The food's size is that of its largest shown layer in each direction; hidden layers do
        // not count.
        width = std::max(width, bounds.maxX - bounds.minX);
        height = std::max(height, bounds.maxY - bounds.minY);
    }
}

void Food::AddRecipe(const std::string& foodName)
{
    const FoodRecord* recipe = data.FindFood(foodName);
    if (recipe == nullptr)
        return;
    for (const std::string& ingredientName : recipe->ingredients)
        AddIngredient(ingredientName);
}

// Only names are carried over, and new ingredients are made from them. `others` must not be this
// food's own list, which grows during the loop.
void Food::AddIngredientsOf(const std::vector<std::unique_ptr<Ingredient>>& others)
{
    for (const std::unique_ptr<Ingredient>& other : others)
        AddIngredient(other->GetName());
}

bool Food::HasIngredient(const std::string& ingredientName) const
{
    return std::any_of(ingredients.begin(), ingredients.end(),
                       [&](const std::unique_ptr<Ingredient>& i) { return i->GetName() == ingredientName; });
}

void Food::MarkServed()
{
    doneWindow->SetVisible(true);
    doneWindow->SetAlpha(0.0f);
    const Nerovane::GUIBounds bounds = BoundsOf(data, "provisions/food/done/model");
    // Puts the centre of the mark's model at half the food's size: for width 4 and a model from 0
    // to 2, the position is 2 - 1 = 1. The size comes from the last layout, so ingredients are
    // added before this call.
    doneWindow->position[0] = width * 0.5f - (bounds.minX + bounds.maxX) * 0.5f;
    doneWindow->position[1] = height * 0.5f - (bounds.minY + bounds.maxY) * 0.5f;
    // The top layer of n ingredients has order 2n - 1, so 2n + 4 lies above it: 10 over 5 for
    // three.
    doneWindow->SetLayer(static_cast<std::int32_t>(2 * ingredients.size() + 4));
    Nerovane::GUIModel* model = doneWindow->GetQuad();
    Nerovane::AnimationControl* animation = model != nullptr ? model->GetAnimation() : nullptr;
    if (animation == nullptr)
        return;
    animation->currentRange = -1;
    animation->position = 0.0f;
    animation->Restart();
}

void Food::StartFlight(std::pair<float, float> point)
{
    flying = true;
    flightTime = 0.0f;
    // The start is the current screen position, so a call during a flight sets off from wherever
    // the food is.
    start = window->GetScreenPosition();
    target = point;
}

// The mark and the flight go first, so that the ingredients update with this frame's alpha and
// window position.
void Food::Update()
{
    UpdateDoneMark();
    UpdateFlight();
    for (const std::unique_ptr<Ingredient>& ingredient : ingredients)
        ingredient->Update();
}

void Food::UpdateDoneMark()
{
    if ((doneWindow->GetFlags() & Nerovane::kWindowShown) == 0)
        return;
    // The first ingredient's alpha caps the mark and is copied to all the others, so fading that
    // one ingredient fades the whole food along with its mark.
    const float firstAlpha = ingredients.empty() ? 1.0f : ingredients.front()->alpha;
    const float opacity =
        std::max(std::min(doneWindow->GetAlpha() + kDoneFadeSpeed * FrameTime(), firstAlpha), 0.0f);
    doneWindow->SetAlpha(opacity);
    // Blends from 1, the untouched colour, at opacity 0 to kServedGrey at opacity 1, so the food
    // dims as the mark appears.
    const float grey = 1.0f - opacity + kServedGrey * opacity;
    for (const std::unique_ptr<Ingredient>& ingredient : ingredients)
    {
        ingredient->GetModelWindow()->SetColor({grey, grey, grey, firstAlpha});
        ingredient->alpha = firstAlpha;
    }
}

void Food::UpdateFlight()
{
    if (!flying)
    {
        // The arrival flag is set in the update that lands and cleared by the next one that finds
        // no flight, so it has to be read between the two.
        arrived = false;
        return;
    }
    flightTime = std::max(flightTime + FrameTime(), 0.0f);
    const float distance = std::hypot(target.first - start.first, target.second - start.second);
    // A flight of no length has arrived at once.
    const float s = distance > 0.0f ? std::clamp(kFlightSpeed * flightTime / distance, 0.0f, 1.0f) : 1.0f;
    // The window's position is relative to its parent; the flight is in screen positions.
    const auto [originX, originY] = window->GetAbsolutePosition();
    window->position[0] = start.first * (1.0f - s) + target.first * s - originX;
    window->position[1] = start.second * (1.0f - s) + target.second * s - originY;
    if (s + kArrivalSlack > 1.0f)
    {
        flying = false;
        arrived = true;
    }
}

void Food::AddToModalList() const
{
    std::vector<Nerovane::GUIWindow*>& modal = Nerovane::GUIManager::Get()->modal;
    for (const std::unique_ptr<Ingredient>& ingredient : ingredients)
        modal.push_back(ingredient->GetModelWindow());
}

// Starts a matching round over the recipe's entries, to be followed by TakeUnmatchedRecipeBit
// calls. The bits are shared with Matches, so calling CanAddIngredient or AddIngredient in between
// would spoil the round.
void Food::SetUnmatchedBitsForRecipe(const FoodRecord& recipe)
{
    SetUnmatchedBits(recipe.ingredients.size());
}

void Food::SetUnmatchedBitsForIngredients()
{
    SetUnmatchedBits(ingredients.size());
}

// Each entry can be taken once, so two creams need two cream entries. The recipe's entry count
// means that none was left.
std::size_t Food::TakeUnmatchedRecipeBit(const FoodRecord& recipe, const std::string& ingredientName)
{
    const std::vector<std::string>& wanted = recipe.ingredients;
    for (std::size_t bit = 0; bit < wanted.size() && bit < unmatched.size(); ++bit)
        if (unmatched[bit] && wanted[bit] == ingredientName)
        {
            unmatched[bit] = false;
            return bit;
        }
    return wanted.size();
}

// The same round seen from the other side: it uses up placed ingredients, after
// SetUnmatchedBitsForIngredients, and returns their count when no unused one has the name.
std::size_t Food::TakeUnmatchedIngredientBit(const std::string& ingredientName)
{
    for (std::size_t bit = 0; bit < ingredients.size() && bit < unmatched.size(); ++bit)
        if (unmatched[bit] && ingredients[bit]->GetName() == ingredientName)
        {
            unmatched[bit] = false;
            return bit;
        }
    return ingredients.size();
}

void Food::HideIngredients()
{
    for (const std::unique_ptr<Ingredient>& ingredient : ingredients)
        ingredient->visible = false;
}

void Food::HoverIngredients()
{
    for (const std::unique_ptr<Ingredient>& ingredient : ingredients)
        ingredient->hovered = true;
}

} // namespace Pastrino
