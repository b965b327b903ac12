/// @file
/// A dispenser's portions, refill and hand-out.
#include "game/simulation/Distributor.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "framework/GameAudio.h"
#include "game/simulation/CursorFood.h"
#include "game/simulation/Food.h"
#include "game/simulation/FrameClock.h"
#include "game/simulation/GameData.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"

#include <algorithm>

namespace Pastrino
{

namespace
{

/// In the day's window.
constexpr std::int32_t kRootOrder = 30;
/// Place k's order is 2 + 5k; the upper layer covers all ten.
constexpr std::int32_t kFirstPlaceOrder = 2;
constexpr std::int32_t kPlaceOrderStep = 5;
// The tenth place has order 2 + 5 * 9 = 47, so 50 still lies above it. Raising the step or
// kMaxPortions calls for a larger value here.
constexpr std::int32_t kUpperOrder = 50;
/// Portion i fades in from refill clock 0.5 i on.
constexpr float kRefillStagger = 0.5f;

// The result refers to an entry inside `tables`, so the tables have to outlive whoever keeps it.
const DistributorRecord& FindRecord(const GameData& tables, const std::string& wanted)
{
    if (const DistributorRecord* found = tables.FindDistributor(wanted))
        return *found;
    const std::string text = "Can't find \"" + wanted + "\" distributor";
    if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
        log->LogFatalError(text);
    // The caller binds a reference member to the result, so there is no empty value to return; the
    // throw happens whether or not a log exists.
    throw Nerovane::FatalError(text);
}

} // namespace

// `name` is declared before `record` in the class and so is initialised first, which matters
// because FindRecord reads the member. Places come before portions, since portion i is a Food
// built on places[i] and both lists keep the same indices from then on.
Distributor::Distributor(Nerovane::GUIWindow* gameWindow, const GameData& gameData,
                         GameFramework::GameAudio& player, CursorFood& cursorFood,
                         const std::string& distributorName)
    : audio(player), data(gameData), cursor(cursorFood), name(distributorName),
      record(FindRecord(gameData, name))
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    root = gui.CreateWindow(gameWindow, Nerovane::kWindowShown);
    root->SetLayer(kRootOrder);
    CreatePlaces();
    for (std::size_t portion = 0; portion < places.size(); ++portion)
    {
        portions.push_back(std::make_unique<Food>(data, places[portion]));
        Fill(portion);
    }
    lower = CreateLayer("lower", 0);
    upper = CreateLayer("upper", kUpperOrder);
    if (data.HasModel(ModelName("selection")))
        selection = gui.CreateWindowForModel(*gui.WrapModel(*data.GetModel(ModelName("selection"))));
}

// The portions go first because their food windows were created on the places; the places and
// layers were created on the root, so the root goes last.
Distributor::~Distributor()
{
    portions.clear();
    for (Nerovane::GUIWindow* place : places)
        DeleteWindow(place);
    DeleteLayer(upper);
    DeleteLayer(lower);
    if (selection != nullptr)
        DeleteWindow(selection);
    DeleteWindow(root);
}

std::string Distributor::ModelName(const std::string& part) const
{
    return "room/distributors/" + name + "/" + part;
}

void Distributor::CreatePlaces()
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    for (std::uint32_t k = 0; k < kMaxPortions; ++k)
    {
        const std::string marker = ModelName("input_" + std::to_string(k));
        // A missing number leaves no gap in the list: with only input_0 and input_2 there are two
        // places, at indices 0 and 1, yet the second keeps order 2 + 5 * 2 = 12 from its marker
        // number.
        if (!data.HasModel(marker))
            continue;
        // A place is its marker's lower-left corner.
        const Nerovane::GUIBounds bounds = gui.WrapModel(*data.GetModel(marker))->GetBounds();
        Nerovane::GUIWindow* place = gui.CreateWindow(root, Nerovane::kWindowShown);
        place->position[0] = bounds.minX;
        place->position[1] = bounds.minY;
        place->SetLayer(kFirstPlaceOrder + kPlaceOrderStep * static_cast<std::int32_t>(k));
        places.push_back(place);
    }
}

// A part without a model gives a layer with a null window and no control, which UpdateLayer and
// DeleteLayer both accept.
Distributor::Layer Distributor::CreateLayer(const std::string& part, std::int32_t order) const
{
    Layer layer;
    if (!data.HasModel(ModelName(part)))
        return layer;
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    const std::unique_ptr<Nerovane::GUIModel> model = gui.WrapModel(*data.GetModel(ModelName(part)));
    layer.window =
        gui.CreateWindow(Nerovane::kWindowShown, {0.0f, 0.0f}, {1.0f, 1.0f}, model.get(), nullptr, root);
    layer.window->SetLayer(order);
    layer.control = std::make_unique<Nerovane::AnimationControl>(model->GetAnimationFrameCount(),
                                                                 Nerovane::AnimationControl::ModeNormal);
    return layer;
}

// Adds one ingredient without looking at what is there, so it is meant for an empty portion; a
// second call would stack a second ingredient.
void Distributor::Fill(std::size_t portion)
{
    portions[portion]->AddIngredient(record.ingredient);
}

void Distributor::Empty(std::size_t portion)
{
    // A food only grows: the emptied portion is a new empty food in the same place.
    portions[portion] = std::make_unique<Food>(data, places[portion]);
}

std::size_t Distributor::CountFull() const
{
    return static_cast<std::size_t>(std::count_if(portions.begin(), portions.end(),
                                                  [](const auto& portion)
                                                  { return !portion->GetIngredients().empty(); }));
}

// Runs when every portion is empty. The new ingredients get alpha 0 at once, so none is seen at
// full strength before its turn to fade in.
void Distributor::StartRefill()
{
    for (std::size_t portion = 0; portion < portions.size(); ++portion)
    {
        Fill(portion);
        for (const auto& ingredient : portions[portion]->GetIngredients())
            ingredient->alpha = 0.0f;
    }
    refilling = true;
    refillClock = 0.0f;
}

void Distributor::AdvanceRefill()
{
    refillClock += kRefillSpeed * FrameTime();
    for (std::size_t portion = 0; portion < portions.size(); ++portion)
    {
        // With three portions at clock 1.2 the alphas are 1, 0.7 and 0.2.
        const float alpha =
            std::clamp(refillClock - kRefillStagger * static_cast<float>(portion), 0.0f, 1.0f);
        for (const auto& ingredient : portions[portion]->GetIngredients())
            ingredient->alpha = alpha;
    }
    // The last portion starts at 0.5 * (count - 1) and needs one unit more. Ten portions end at
    // 5.5, about 1.8 seconds at speed 3; the clamp has brought every alpha to 1 by then.
    const float end = kRefillStagger * (static_cast<float>(portions.size()) - 1.0f) + 1.0f;
    if (refillClock >= end)
        refilling = false;
}

// With a selection area the stack is taken from its end, so the full portions are always the first
// `full` ones and the top one is full - 1. That needs `full` above zero, or the subtraction wraps
// round; Update sees to it.
std::size_t Distributor::FindTarget(std::size_t full) const
{
    if (selection != nullptr)
        return selection->hover ? full - 1 : portions.size();
    for (std::size_t portion = 0; portion < portions.size(); ++portion)
    {
        const auto& ingredients = portions[portion]->GetIngredients();
        if (std::any_of(ingredients.begin(), ingredients.end(),
                        [](const auto& ingredient) { return ingredient->GetModelWindow()->hover; }))
            return portion;
    }
    return portions.size();
}

void Distributor::Take(std::size_t full)
{
    const std::size_t target = FindTarget(full);
    // An ingredient the cursor's food cannot use gives neither a click nor a highlight.
    if (target >= portions.size() || !cursor.GetFood().CanAddIngredient(record.ingredient))
        return;
    if (cursor.IsMouse1Pressed())
    {
        audio.PlaySound(kTakeSound);
        cursor.GetFood().AddIngredient(record.ingredient);
        Empty(target);
        return;
    }
    // Without a selection area only the portion under the pointer lights up; with one, the whole
    // stack does, since the area stands for all of it.
    if (selection == nullptr)
    {
        portions[target]->HoverIngredients();
        return;
    }
    for (const auto& portion : portions)
        portion->HoverIngredients();
}

void Distributor::UpdateLayer(const Layer& layer)
{
    if (layer.window == nullptr)
        return;
    // The control advances its own position first and the quad then copies it, so the picture
    // shows this frame's step.
    layer.control->Update();
    if (Nerovane::GUIModel* model = layer.window->GetQuad())
        model->SetAnimationPosition(layer.control->position);
}

void Distributor::DeleteLayer(Layer& layer)
{
    layer.control.reset();
    if (layer.window != nullptr)
        DeleteWindow(layer.window);
    layer.window = nullptr;
}

// The count is taken before any refill starts. Taking the last portion therefore leaves the stack
// empty until the next frame, which starts the refill, and nothing can be taken until the refill
// ends. The portions update last, so they pick up the alphas and highlights set here.
void Distributor::Update()
{
    const std::size_t full = CountFull();
    // A dispenser without places also counts zero full portions; the second test keeps it from
    // starting a refill every frame.
    if (full == 0 && !portions.empty())
        StartRefill();
    if (refilling)
        AdvanceRefill();
    if (full != 0 && !refilling)
        Take(full);
    for (const auto& portion : portions)
        portion->Update();
    UpdateLayer(lower);
    UpdateLayer(upper);
}

void Distributor::AddToModalList() const
{
    if (selection != nullptr)
    {
        Nerovane::GUIManager::Get()->modal.push_back(selection);
        return;
    }
    // Searching from the back skips the emptied portions at the end. If all are empty, as just
    // after the last one was taken, nothing is added to the list.
    const auto last = std::find_if(portions.rbegin(), portions.rend(),
                                   [](const auto& portion) { return !portion->GetIngredients().empty(); });
    if (last != portions.rend())
        (*last)->AddToModalList();
}

} // namespace Pastrino
