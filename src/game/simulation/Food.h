/// @file
/// One food on screen: the dish assembled on the cursor, a machine's product,
/// a dispenser's portion or an item in a customer's balloon. It is a stack of
/// ingredients laid out as the first recipe (in the tables' order) that can
/// still be completed from them; when they are exactly that recipe the food
/// takes its name and price. It can fly in a straight line to a point and be
/// marked as served, which fades a grey "done" mark in over it.
#pragma once

#include "game/simulation/Ingredient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Nerovane
{
class GUIWindow;
}

namespace Pastrino
{

class GameData;
struct FoodRecord;

class Food
{
public:
    /// Units per second.
    static constexpr float kFlightSpeed = 1200.0f;
    /// Opacity per second.
    static constexpr float kDoneFadeSpeed = 5.0f;
    /// The ingredients' colour under a full done mark.
    static constexpr float kServedGrey = 0.6f;
    /// Where a layer the recipe hides is put.
    static constexpr float kHiddenPosition = 20000.0f;

    /// The food window in `parent` and the hidden done window in it.
    Food(const GameData& data, Nerovane::GUIWindow* parent);
    /// Deletes the ingredients, then removes and deletes the done and food windows.
    virtual ~Food();
    Food(const Food&) = delete;
    Food& operator=(const Food&) = delete;

    /// Places the ingredient (even one no recipe takes) and lays the stack out by the first recipe it
    /// matches.
    void AddIngredient(const std::string& name);
    /// Every ingredient of the named recipe, in its order; nothing for a name the tables lack.
    void AddRecipe(const std::string& foodName);
    /// Copies another food's stack, in its order.
    void AddIngredientsOf(const std::vector<std::unique_ptr<Ingredient>>& others);
    /// Whether some recipe takes every placed ingredient and this one as well.
    bool CanAddIngredient(const std::string& name) const;
    /// Exact comparison.
    bool HasIngredient(const std::string& name) const;
    /// Fades the done mark in over the food from now on.
    void MarkServed();
    /// Flies the food from where it is now to `target` (screen position).
    void StartFlight(std::pair<float, float> target);
    /// Once a frame by the owner, after it set the ingredients' hovered flags: the done mark, the flight,
    /// then every ingredient.
    void Update();
    /// Only the ingredients then get the mouse.
    void AddToModalList() const;

    /// The customer's side matches its order against the unmatched bits: all set for the recipe's count, or
    /// for the placed count.
    void SetUnmatchedBitsForRecipe(const FoodRecord& recipe);
    void SetUnmatchedBitsForIngredients();
    /// Clears the first set bit whose recipe (or placed) ingredient has that name; answers its index, or the
    /// recipe's (placed) count when there is none.
    std::size_t TakeUnmatchedRecipeBit(const FoodRecord& recipe, const std::string& name);
    std::size_t TakeUnmatchedIngredientBit(const std::string& name);
    /// Every ingredient's model is no longer drawn.
    void HideIngredients();
    /// Every ingredient glows this frame.
    void HoverIngredients();

    const std::string& GetName() const { return name; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    std::int32_t GetTotal() const { return total; }
    std::int32_t GetPrice() const { return price; }
    const std::vector<std::unique_ptr<Ingredient>>& GetIngredients() const { return ingredients; }
    Nerovane::GUIWindow* GetWindow() const { return window; }
    Nerovane::GUIWindow* GetDoneWindow() const { return doneWindow; }
    bool IsFlying() const { return flying; }
    /// True for the one update in which a flight ends.
    bool HasArrived() const { return arrived; }

private:
    /// Whether the placed ingredients, in order, each take a bit of the recipe (left in the unmatched bits);
    /// `taken`, when given, receives the recipe index each one took.
    bool Matches(const FoodRecord& recipe, std::vector<std::size_t>* taken) const;
    const FoodRecord* FirstMatch(std::vector<std::size_t>& taken) const;
    void LayOut(const FoodRecord& recipe, const std::vector<std::size_t>& taken);
    void SetUnmatchedBits(std::size_t count) const;
    void UpdateDoneMark();
    void UpdateFlight();

    const GameData& data;
    Nerovane::GUIWindow* window = nullptr;
    Nerovane::GUIWindow* doneWindow = nullptr;
    std::string name;
    float width = 0.0f;
    float height = 0.0f;
    std::vector<std::unique_ptr<Ingredient>> ingredients;
    /// Scratch marks for matching, as long as the longest recipe or stack matched so far.
    mutable std::vector<bool> unmatched;
    bool flying = false;
    bool arrived = false;
    float flightTime = 0.0f;
    std::pair<float, float> start{0.0f, 0.0f};
    std::pair<float, float> target{0.0f, 0.0f};
    std::int32_t total = 0;
    std::int32_t price = 0;
};

} // namespace Pastrino
