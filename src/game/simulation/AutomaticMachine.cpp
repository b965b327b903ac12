/// @file
/// A machine's windows, places, clicks, animation and products.
#include "game/simulation/AutomaticMachine.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "framework/GameAudio.h"
#include "game/simulation/CursorFood.h"
#include "game/simulation/Food.h"
#include "game/simulation/GameData.h"
#include "game/simulation/OrderManager.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Pastrino
{

namespace
{

using Nerovane::AnimationControl;
using Nerovane::GUIManager;
using Nerovane::GUIWindow;
using Point = std::pair<float, float>;

// Runs one machine: food clicked onto it flies to an input place, the clips play, and the food
// becomes a product the cursor can take back or combine with. Update drives this in a fixed order:
// a click counts only while no input is inside, then come the input's flight, the layers and, once
// the clips have stopped, the change to a product. Clip ids are indexes into the record's
// animations and are shared by the lower and upper layers. Construction needs the GUI manager and
// a record under the machine's name, and throws when the record is missing.
const MachineRecord& FindRecord(const GameData& data, const std::string& name)
{
    if (const MachineRecord* record = data.FindAutomaticMachine(name))
        return *record;
    const std::string text = "Can't find \"" + name + "\"machine";
    if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
        log->LogFatalError(text);
    throw Nerovane::FatalError(text);
}

/// A layer order far out of range saturates instead of overflowing.
std::int32_t RootOrder(std::int32_t layer)
{
    const std::int64_t order = std::int64_t{layer} * AutomaticMachine::kLayerOrderStep;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(order, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool Lists(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// With a last frame of 29, frame -5 becomes 0 and frame 40 becomes 29.
std::uint32_t ClampFrame(std::int32_t frame, std::uint32_t last)
{
    return frame < 0 ? 0u : std::min(static_cast<std::uint32_t>(frame), last);
}

/// The window moves to another parent and stays where it is on the screen.
void MoveUnder(GUIWindow& window, GUIWindow* parent)
{
    // The screen point must be read before the parent changes, because the position is relative: a
    // window at 300 on the screen whose new origin is 120 gets position 180.
    const Point screen = window.GetScreenPosition();
    window.SetParent(parent);
    const Point origin = window.GetAbsolutePosition();
    window.position[0] = screen.first - origin.first;
    window.position[1] = screen.second - origin.second;
}

} // namespace

AutomaticMachine::AutomaticMachine(const std::string& machineName, GameFramework::GameAudio& gameAudio,
                                   const GameData& gameData, CursorFood& cursor, GUIWindow* gameWindow,
                                   Finances* dayFinances, GUIGameLogicTextManager* texts, OrderManager& orderManager)
    : audio(gameAudio), data(gameData), cursorFood(cursor), finances(dayFinances), floatingTexts(texts),
      orders(orderManager), name(machineName), record(FindRecord(gameData, machineName)),
      soundId(SoundIdFor(machineName))
{
    GUIManager& gui = *GUIManager::Get();
    rootWindow = gui.CreateWindow(gameWindow, Nerovane::kWindowShown);
    rootWindow->SetLayer(RootOrder(record.layer));
    // The layers take the root window as parent, so it has to exist first, and AddClips needs both
    // layers.
    lower = CreateLayer("lower");
    upper = CreateLayer("upper");
    if (upper.window != nullptr)
        upper.window->SetLayer(kUpperLayerOrder);
    AddClips();
    const std::unique_ptr<Nerovane::GUIModel> selection = gui.WrapModel(*data.GetModel(ModelName("selection")));
    selectionWindow = gui.CreateWindowForModel(*selection);
    selectionWindow->SetParent(rootWindow);
    inputPlaces = FindPlaces("input", record.inputs);
    productPlaces = FindPlaces("output", record.outputs);
}

AutomaticMachine::~AutomaticMachine()
{
    // Foods go first because their windows hang under the machine's windows; the root goes last of
    // the windows, being the parent of the others.
    inputFood.reset();
    product.reset();
    lower.animation.reset();
    upper.animation.reset();
    DeleteWindow(selectionWindow);
    DeleteWindow(upper.window);
    DeleteWindow(lower.window);
    DeleteWindow(rootWindow);
    inputPlaces.clear();
    productPlaces.clear();
}

// The name is searched for each part in list order and the first hit wins; a name with no hit
// gives kNoSound, which UpdateInput treats as silence.
std::int32_t AutomaticMachine::SoundIdFor(const std::string& machineName)
{
    // "ice_cream" before "cream": an ice-cream machine's name holds both.
    static const std::pair<const char*, std::int32_t> kSounds[] = {
        {"dustbin", 22}, {"soda", 23},       {"coffee", 24},  {"ice_cream", 26},
        {"cream", 25},   {"candyfloss", 27}, {"popcorn", 28},
    };
    for (const auto& [part, id] : kSounds)
        if (Contains(machineName, part))
            return id;
    return kNoSound;
}

std::string AutomaticMachine::ModelName(const std::string& part) const
{
    return "room/automatic_machines/" + name + "/" + part;
}

AutomaticMachine::Layer AutomaticMachine::CreateLayer(const std::string& part) const
{
    Layer layer;
    const std::string modelName = ModelName(part);
    // A machine may lack either layer: the returned Layer then has no window and no animation,
    // which later methods test for before using it.
    if (!data.HasModel(modelName))
        return layer;
    GUIManager& gui = *GUIManager::Get();
    const std::unique_ptr<Nerovane::GUIModel> model = gui.WrapModel(*data.GetModel(modelName));
    layer.window = gui.CreateWindow(Nerovane::kWindowShown, {0.0f, 0.0f}, {1.0f, 1.0f}, model.get(), nullptr,
                                    rootWindow);
    // At least one frame is claimed, so that frameCount - 1 in AddClip cannot wrap round for a
    // model without animation.
    layer.animation = std::make_unique<AnimationControl>(std::max(model->GetAnimationFrameCount(), 1u),
                                                         AnimationControl::ModeNormal);
    // This is the picture's own animation and belongs to the window's quad; timing runs on
    // layer.animation and is copied over in AdvanceLayers.
    if (Nerovane::GUIModel* quad = layer.window->GetQuad())
        layer.shown = quad->GetAnimation();
    return layer;
}

// A clip whose layer text holds both words plays on both layers; a layer the machine lacks is
// skipped.
std::vector<AutomaticMachine::Layer*> AutomaticMachine::LayersOf(const MachineAnimation& clip)
{
    std::vector<Layer*> layers;
    if (lower.animation && Contains(clip.layer, "lower"))
        layers.push_back(&lower);
    if (upper.animation && Contains(clip.layer, "upper"))
        layers.push_back(&upper);
    return layers;
}

void AutomaticMachine::AddClips()
{
    for (std::size_t i = 0; i < record.animations.size(); ++i)
        for (Layer* layer : LayersOf(*record.animations[i]))
            AddClip(*layer, static_cast<std::int32_t>(i), *record.animations[i]);
}

void AutomaticMachine::AddClip(Layer& layer, std::int32_t id, const MachineAnimation& clip)
{
    // The range takes unsigned frames: a frame outside the model would make a range of billions of frames.
    const std::uint32_t last = layer.animation->frameCount - 1;
    // On a model of 30 frames a clip from 5 to 40 becomes the range 5 to 29. Both controls get the
    // same range under the same id, since AdvanceLayers copies the range id from one to the other.
    const std::uint32_t first = ClampFrame(clip.startFrame, last);
    const std::uint32_t end = ClampFrame(clip.endFrame, last);
    layer.animation->AddRange(id, first, end);
    if (layer.shown != nullptr)
        layer.shown->AddRange(id, first, end);
}

// The model named by the bare prefix is the default place; a model named prefix, underscore and
// food group is the place for that group. An empty food list stands for every food, so all groups
// are tried.
std::map<std::string, Nerovane::Model*> AutomaticMachine::FindPlaces(const std::string& prefix,
                                                                     const std::vector<std::string>& foods) const
{
    std::map<std::string, Nerovane::Model*> places;
    if (data.HasModel(ModelName(prefix)))
        places.emplace(kDefaultPlace, data.GetModel(ModelName(prefix)));
    const auto addGroup = [&](const std::string& group) {
        const std::string model = ModelName(prefix + "_" + group);
        if (!places.contains(group) && data.HasModel(model))
            places.emplace(group, data.GetModel(model));
    };
    if (foods.empty())
    {
        for (const std::unique_ptr<FoodRecord>& food : data.GetFoods())
            addGroup(food->group);
        return places;
    }
    for (const std::string& foodName : foods)
        if (const FoodRecord* food = data.FindFood(foodName))
            addGroup(food->group);
    return places;
}

// A place for the food's group comes before the default one; null means the machine has neither,
// and callers must handle that.
Nerovane::Model* AutomaticMachine::FindPlace(const std::map<std::string, Nerovane::Model*>& places,
                                             const std::string& foodName) const
{
    if (const FoodRecord* food = data.FindFood(foodName))
        if (const auto place = places.find(food->group); place != places.end())
            return place->second;
    const auto fallback = places.find(kDefaultPlace);
    return fallback != places.end() ? fallback->second : nullptr;
}

Nerovane::Model* AutomaticMachine::GetInputPlace(const std::string& foodName) const
{
    return FindPlace(inputPlaces, foodName);
}

Nerovane::Model* AutomaticMachine::GetProductPlace(const std::string& foodName) const
{
    return FindPlace(productPlaces, foodName);
}

void AutomaticMachine::AddToModalList() const
{
    GUIManager::Get()->modal.push_back(selectionWindow);
}

// Model bounds are relative to the machine's root: with the root at (200, 150) and a lower bound
// of (30, 12) the corner is (230, 162) on the screen.
Point AutomaticMachine::PlaceCorner(Nerovane::Model& place) const
{
    const Nerovane::GUIBounds bounds = GUIManager::Get()->WrapModel(place)->GetBounds();
    const Point origin = rootWindow->GetScreenPosition();
    return {origin.first + bounds.minX, origin.second + bounds.minY};
}

void AutomaticMachine::Place(Food& food, GUIWindow* parent, Nerovane::Model* place) const
{
    GUIWindow& window = *food.GetWindow();
    // Without a place the food only changes parent and stays where it is on the screen.
    MoveUnder(window, parent);
    if (place == nullptr)
        return;
    const Point corner = PlaceCorner(*place);
    const Point origin = window.GetAbsolutePosition();
    window.position[0] = corner.first - origin.first;
    window.position[1] = corner.second - origin.second;
}

void AutomaticMachine::Update()
{
    if (!inputFood && selectionWindow->hover)
        HandleClick();
    if (inputFood)
        UpdateInput();
    // Read before the layers advance, so that the frame in which the last clip stops can be
    // recognised. An input that started no clip completes as soon as it has landed.
    const bool wasPlaying = AnyLayerPlaying();
    AdvanceLayers();
    if (inputFood && inputLanded && (!animationStarted || (wasPlaying && !AnyLayerPlaying())))
        Complete();
    if (product)
        product->Update();
}

AutomaticMachine::Held AutomaticMachine::Classify(const Food& held) const
{
    // The order of the tests decides: an empty hand comes first, and a food listed both as input
    // and as output counts as an input.
    if (held.GetIngredients().empty())
        return Held::Empty;
    // A machine that only deletes, or that takes anything, counts every food as an input.
    if (inputPlaces.empty() || record.inputs.empty() || Lists(record.inputs, held.GetName()))
        return Held::Input;
    // An empty output list accepts any food as a product, but only foods already refused as inputs
    // get this far.
    if (record.outputs.empty() || Lists(record.outputs, held.GetName()))
        return Held::Product;
    return Held::Neither;
}

void AutomaticMachine::HandleClick()
{
    Food& held = cursorFood.GetFood();
    const Held kind = Classify(held);
    if (kind == Held::Neither)
        return;
    if (!cursorFood.IsMouse1Pressed())
    {
        HandleHover(held, kind == Held::Empty);
        return;
    }
    // A machine without input places just empties the cursor: no flight, clip or product follows,
    // and an empty hand makes no sound.
    if (inputPlaces.empty())
    {
        if (kind == Held::Empty)
            return;
        cursorFood.TakeFood();
        audio.PlaySound(kHandOverSound);
        return;
    }
    if (kind == Held::Product)
    {
        PutProductBack(cursorFood.Reset());
        return;
    }
    // An empty hand collects the product, if there is one; the layers return to their first frame
    // either way.
    if (kind == Held::Empty)
    {
        TakeProductBack();
        ShowFirstFrame();
        return;
    }
    // Combining the held food with the waiting product is tried first; only when that fails does
    // the held food go in as a new input.
    if (product && CompleteWithProduct(held))
        return;
    PutInput(cursorFood.Reset());
}

void AutomaticMachine::HandleHover(Food& held, bool empty)
{
    // The second mouse button with an empty hand also collects the product; in every other case
    // the ingredients of the held food and the product are told they are hovered.
    if (!(empty && cursorFood.IsMouse2Pressed()))
    {
        held.HoverIngredients();
        if (product)
            product->HoverIngredients();
        return;
    }
    if (!product)
        return;
    TakeProductBack();
    ShowFirstFrame();
}

void AutomaticMachine::TakeProductBack()
{
    if (!product)
        return;
    GiveProductToCursor();
    audio.PlaySound(kHandOverSound);
}

void AutomaticMachine::GiveProductToCursor()
{
    // The product must exist. Its ingredients are added to the cursor's food before it is
    // destroyed.
    cursorFood.GetFood().AddIngredientsOf(product->GetIngredients());
    product.reset();
}

void AutomaticMachine::PutProductBack(std::unique_ptr<Food> food)
{
    // The old product is set aside before the new one replaces it, so that its ingredients can
    // still go to the cursor, which has just been emptied. The two foods thus trade places.
    std::unique_ptr<Food> previous = std::move(product);
    product = std::move(food);
    Place(*product, ProductParent(), GetProductPlace(product->GetName()));
    if (record.hideInput)
        product->HideIngredients();
    if (previous)
        cursorFood.GetFood().AddIngredientsOf(previous->GetIngredients());
    ShowClipEnds();
    audio.PlaySound(kHandOverSound);
}

bool AutomaticMachine::CompleteWithProduct(Food& held)
{
    // Tried on a copy first: a food that takes only some of the ingredients must stay as it was.
    {
        // The trial starts with the product's ingredients and adds the held ones in turn, so each
        // check sees all those before it. One refusal ends it with both real foods untouched.
        Food scratch(data, rootWindow);
        scratch.AddIngredientsOf(product->GetIngredients());
        for (const std::unique_ptr<Ingredient>& ingredient : held.GetIngredients())
        {
            if (!scratch.CanAddIngredient(ingredient->GetName()))
                return false;
            scratch.AddIngredient(ingredient->GetName());
        }
    }
    held.AddIngredientsOf(product->GetIngredients());
    product.reset();
    audio.PlaySound(kHandOverSound);
    return true;
}

void AutomaticMachine::PutInput(std::unique_ptr<Food> food)
{
    inputFood = std::move(food);
    // Both flags belong to the current input and must be cleared here, or Update could complete
    // the new food before it lands.
    inputLanded = false;
    animationStarted = false;
    GUIWindow& window = *inputFood->GetWindow();
    MoveUnder(window, lower.window != nullptr ? lower.window : rootWindow);
    // Without a place the flight has no length and lands at once.
    Nerovane::Model* place = GetInputPlace(inputFood->GetName());
    inputFood->StartFlight(place != nullptr ? PlaceCorner(*place) : window.GetScreenPosition());
    // The held food has already left the cursor, so a waiting product goes into an empty hand and
    // makes room for the next one.
    if (product)
        GiveProductToCursor();
    audio.PlaySound(kHandOverSound);
}

void AutomaticMachine::UpdateInput()
{
    inputFood->Update();
    if (!inputFood->HasArrived())
        return;
    inputLanded = true;
    // The hidden food is moved away, not destroyed, because Complete still needs its name and
    // ingredients.
    if (record.hideInput)
    {
        inputFood->GetWindow()->position[0] = kHiddenInputPosition;
        inputFood->GetWindow()->position[1] = kHiddenInputPosition;
    }
    StartAnimations();
    if (soundId != kNoSound)
        audio.PlaySound(soundId);
}

void AutomaticMachine::StartAnimations()
{
    const FoodRecord* food = data.FindFood(inputFood->GetName());
    // A food without a record has an empty group, so only clips that name no group play for it.
    const std::string group = food != nullptr ? food->group : std::string();
    for (std::size_t i = 0; i < record.animations.size(); ++i)
    {
        const MachineAnimation& clip = *record.animations[i];
        // When several matching clips share a layer, the last one in the record wins, as each
        // StartClip replaces the one before.
        if (clip.group.empty() || clip.group == group)
            for (Layer* layer : LayersOf(clip))
                StartClip(*layer, static_cast<std::int32_t>(i), clip);
    }
}

void AutomaticMachine::StartClip(Layer& layer, std::int32_t id, const MachineAnimation& clip)
{
    AnimationControl& animation = *layer.animation;
    // Remembered so that ShowClipEnds can later show the end of the clip this layer last played.
    layer.clip = id;
    animation.currentRange = id;
    animation.position = record.hideInput ? 1.0f : 0.0f;
    // A clip from a higher to a lower frame has a negative rate; its range already plays backwards.
    animation.speed = std::min(std::fabs(clip.frameRate), std::numeric_limits<float>::max());
    animation.Restart();
    animationStarted = true;
}

void AutomaticMachine::AdvanceLayers()
{
    for (Layer* layer : {&lower, &upper})
    {
        if (!layer->animation)
            continue;
        layer->animation->Update();
        if (layer->shown == nullptr)
            continue;
        // The picture follows the timing control exactly; its own playing flag is cleared so that
        // it does not also advance by itself.
        layer->shown->currentRange = layer->animation->currentRange;
        layer->shown->position = layer->animation->position;
        layer->shown->playing = false;
    }
}

bool AutomaticMachine::AnyLayerPlaying() const
{
    return (lower.animation && lower.animation->playing) || (upper.animation && upper.animation->playing);
}

void AutomaticMachine::Complete()
{
    const std::string& inputName = inputFood->GetName();
    std::string productName = inputName;
    // Without a paired output the food keeps its name and comes out as it went in, and if it has
    // ingredients it is reported as discarded.
    if (const std::optional<std::string> output = OutputOf(inputName))
        productName = *output;
    else if (!inputFood->GetIngredients().empty())
        orders.AddDiscarded(inputName);
    // Without a place for the product nothing is made, and the input simply disappears below.
    if (Nerovane::Model* place = GetProductPlace(productName))
    {
        product = std::make_unique<Food>(data, ProductParent());
        // An unchanged food keeps the ingredients it actually had, while a converted one is built
        // afresh from the recipe of its new name.
        if (productName == inputName)
            product->AddIngredientsOf(inputFood->GetIngredients());
        else
            product->AddRecipe(productName);
        Place(*product, ProductParent(), place);
        if (record.hideInput)
            product->HideIngredients();
    }
    // The input is released last, since its name and ingredients are read up to this point.
    inputFood.reset();
    inputLanded = false;
    animationStarted = false;
}

std::optional<std::string> AutomaticMachine::OutputOf(const std::string& inputName) const
{
    // Inputs and outputs pair up by position: with inputs a, b, c and outputs x, y, input b gives
    // y and c gives nothing.
    for (std::size_t j = 0; j < record.inputs.size() && j < record.outputs.size(); ++j)
        if (record.inputs[j] == inputName)
            return record.outputs[j];
    return std::nullopt;
}

GUIWindow* AutomaticMachine::ProductParent() const
{
    // The product hangs under the topmost layer the machine has, whereas an input goes under the
    // lower one.
    if (upper.window != nullptr)
        return upper.window;
    return lower.window != nullptr ? lower.window : rootWindow;
}

void AutomaticMachine::ShowFirstFrame()
{
    for (Layer* layer : {&lower, &upper})
    {
        if (!layer->animation)
            continue;
        // Clip ids start at 0, so -1 selects none of them. Only the timing controls change here;
        // AdvanceLayers passes the state on to the pictures later in the same Update.
        layer->animation->currentRange = -1;
        layer->animation->position = 0.0f;
        layer->animation->playing = false;
    }
}

void AutomaticMachine::ShowClipEnds()
{
    for (Layer* layer : {&lower, &upper})
    {
        if (!layer->animation)
            continue;
        AnimationControl& animation = *layer->animation;
        const Nerovane::FrameRange range = animation.ranges.at(layer->clip);
        animation.currentRange = layer->clip;
        // The position counts frames from the start of the range, so a clip from 40 down to 10
        // ends at 30, just as one from 10 up to 40 does.
        animation.position = static_cast<float>(std::max(range.first, range.last) - std::min(range.first, range.last));
        animation.playing = false;
    }
}

} // namespace Pastrino
