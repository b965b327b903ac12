/// @file
/// A customer's walk, balloon, waiting, payment, verdict and walk out.
#include "game/simulation/Customer.h"

#include "core/StringUtils.h"
#include "framework/GameAudio.h"
#include "game/simulation/CursorFood.h"
#include "game/simulation/CustomerMood.h"
#include "game/simulation/Finances.h"
#include "game/simulation/Food.h"
#include "game/simulation/FrameClock.h"
#include "game/simulation/GUIGameLogicTextManager.h"
#include "game/simulation/GameData.h"
#include "game/simulation/Order.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIFont.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/ShaderUser.h"
#include "render/SpriteGroup.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"

#include <algorithm>
#include <cstdio>

namespace Pastrino
{

namespace
{

// Runs one customer as a chain of states: walk in, balloon opening, waiting, balloon closing,
// verdict, walk out. Each frame advances the state's time and the mood, runs the current state and
// gives the alpha it answers to the ordered foods, then moves the foods flying in. A food arrives
// by a click or by a flight; both ways mark an ordered item served, and the last item triggers the
// payment, which ends the waiting. Patience running out ends it too, without payment. After the
// walk out the customer only reports that it is no longer alive.
constexpr float kSlack = 0.0001f;
constexpr float kBalloonDelay = 0.35f;
constexpr std::int32_t kDrawnFlags = Nerovane::kWindowShown | Nerovane::kWindowVertexColours;
/// The balloon's text area, where the verdict is centred.
constexpr float kTextAreaOffset[2] = {8.0f, 23.0f};
constexpr float kTextAreaSize[2] = {147.0f, 73.0f};
constexpr std::pair<float, float> kVerdictOffsets[3] = {{0.0f, 48.0f}, {0.0f, 31.0f}, {0.0f, 10.0f}};
// Indexed by the service level, so every value the level can take needs an entry here.
constexpr Nerovane::ColourRGBA kVerdictColours[4] = {{0.1137255f, 0.7882353f, 0.1294118f, 1.0f},
                                                     {1.2233009f, 0.8078431f, 0.0f, 1.0f},
                                                     {0.9137255f, 0.0f, 0.0f, 1.0f},
                                                     {0.9137255f, 0.0f, 0.0f, 1.0f}};
constexpr Nerovane::ColourRGBA kTipColour{1.0f, 0.68f, 0.0f, 1.0f};
/// The particles rise from a box beside the customer's position.
constexpr float kParticleOffset[2] = {-47.0f, 87.0f};
constexpr float kParticleExtent[2] = {68.0f, 40.0f};
constexpr float kParticleDepthStep = 0.0001f;

std::string TwoDigits(std::uint32_t number)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%02u", number);
    return digits;
}

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

Nerovane::GUIBounds TemplateBounds(const GameData& data, const std::string& name)
{
    // The wrapped model lives only for this statement; markers are measured, not drawn.
    return Nerovane::GUIManager::Get()->WrapModel(*data.GetModel(name))->GetBounds();
}

bool IsServed(const Food& food)
{
    // The done window's shown flag is the only record of serving used here, so hiding that window
    // would make the item open for delivery again.
    return (food.GetDoneWindow()->GetFlags() & Nerovane::kWindowShown) != 0;
}

void DeleteParticles(Nerovane::ParticleSystem* system)
{
    if (system == nullptr)
        return;
    // The system leaves the manager's list before it is deleted, so the manager keeps no dangling
    // pointer.
    if (Nerovane::ParticleSystemManager* systems = Nerovane::ParticleSystemManager::Get())
        systems->RemoveParticleSystem(system);
    delete system;
}

/// How many of `from`'s ingredients find an equally named one of `in`, one to one; `mark` blinks those that
/// find none.
std::size_t MatchIngredients(Food& from, Food& in, bool mark)
{
    // Clears the marks of an earlier comparison. Each match then uses up one ingredient of `in`:
    // two "ham" against one "ham" count as 1, and with `mark` the second one blinks.
    in.SetUnmatchedBitsForIngredients();
    std::size_t matched = 0;
    const std::size_t none = in.GetIngredients().size();
    for (const std::unique_ptr<Ingredient>& ingredient : from.GetIngredients())
    {
        if (in.TakeUnmatchedIngredientBit(ingredient->GetName()) != none)
            ++matched;
        else if (mark)
            ingredient->StartBlink();
    }
    return matched;
}

} // namespace

Customer::Payment Customer::ComputePayment(std::uint32_t itemPrices, float multiplier, float patience)
{
    // The share of the full tip is 0 up to patience 0.34 and 1 from 0.82 on.
    const float share = Clamp01((patience - 0.34f) / 0.48f);
    Payment payment;
    payment.price = static_cast<std::uint32_t>(static_cast<float>(itemPrices) * multiplier);
    // The price is cut to whole units, the tip rounded to the nearest. Items of 100 with
    // multiplier 1.5 and patience 0.58 give price 150 and share 0.5, so the tip is 24.
    payment.tip = static_cast<std::uint32_t>(static_cast<float>(payment.price) * share * 0.32f + 0.5f);
    // A price of 3 at share 0.5 gives 0.98, cut to 0; any noticeable share still earns a tip of 1.
    if (share > kSlack && payment.tip == 0)
        payment.tip = 1;
    return payment;
}

Customer::Customer(const GUITools::GUIToolManager& toolManager, GameFramework::GameAudio& player,
                   const GameData& gameData, CursorFood& cursor, Nerovane::GUIWindow* gameWindow,
                   Finances& dayFinances, GUIGameLogicTextManager& floatingTexts, float moodAtStart,
                   const Order& ordered, const CustomerRecord& customerKind, std::uint32_t placeNumber,
                   float multiplier)
    : tools(toolManager), audio(player), data(gameData), cursorFood(cursor), finances(dayFinances),
      texts(floatingTexts), moodValue(moodAtStart), order(ordered), kind(customerKind), place(placeNumber),
      priceMultiplier(multiplier)
{
    // The order matters: the walk and the mood need the model window, the ordered foods the
    // balloon window, and the particles both the position and the balloon's depth.
    CreateWindows(gameWindow);
    CreateWalk();
    CreateOrderedFoods();
    mood = std::make_unique<CustomerMood>(modelWindow, data, place, moodValue);
    goodParticles = CreateParticles("ui/customer_good");
    badParticles = CreateParticles("ui/customer_bad");
    audio.PlaySound(kSoundAppear);
}

Customer::~Customer()
{
    // The mood and the ordered foods were built on the model and balloon windows, so they go
    // before them; the root window, parent of both, goes last.
    mood.reset();
    orderedFoods.clear();
    flyingFoods.clear();
    DeleteParticles(goodParticles);
    DeleteParticles(badParticles);
    DeleteWindow(balloonWindow);
    DeleteWindow(modelWindow);
    DeleteWindow(rootWindow);
}

void Customer::CreateWindows(Nerovane::GUIWindow* gameWindow)
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    const std::string folder = "customers/models/" + TwoDigits(place) + "/";
    rootWindow = gui.CreateWindow(gameWindow, Nerovane::kWindowShown);
    rootWindow->SetLayer(kRootOrder);

    const std::unique_ptr<Nerovane::GUIModel> model = gui.WrapModel(*data.GetModel(folder + "customer"));
    modelWindow = gui.CreateWindow(kDrawnFlags, {0.0f, 0.0f}, {1.0f, 1.0f}, model.get(),
                                   data.GetShaderUser("customers/shaders/" + kind.name), rootWindow);
    modelWindow->SetLayer(kModelOrder);
    // The selection model is not drawn. It gives the mouse area, and its box gives the position
    // used for the particles and the money text.
    const std::unique_ptr<Nerovane::GUIModel> selection = gui.WrapModel(*data.GetModel(folder + "selection"));
    modelWindow->FitHitAreaToModel(selection.get());
    const Nerovane::GUIBounds box = selection->GetBounds();
    position = {(box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f};
    halfHeight = (box.maxY - box.minY) * 0.5f;

    // The place's marker supplies only the balloon's corner; the balloon's model is shared by all
    // places.
    const Nerovane::GUIBounds marker = TemplateBounds(data, folder + "balloon");
    const std::unique_ptr<Nerovane::GUIModel> balloon = gui.WrapModel(*data.GetModel("customers/balloon/model"));
    balloonWindow = gui.CreateWindow(kDrawnFlags, {marker.minX, marker.minY}, {1.0f, 1.0f}, balloon.get(),
                                     nullptr, rootWindow);
    balloonWindow->SetLayer(kBalloonOrder);
    balloonWindow->textRectOn = true;
    std::copy(std::begin(kTextAreaOffset), std::end(kTextAreaOffset), balloonWindow->textOffset);
    std::copy(std::begin(kTextAreaSize), std::end(kTextAreaSize), balloonWindow->textSize);
    balloonWindow->SetAlpha(0.0f);
}

void Customer::CreateWalk()
{
    Nerovane::GUIModel* model = modelWindow->GetQuad();
    // Only a vertex-animated model's clip advances: a model of one frame (the keeper's fallback among them)
    // would walk for ever, so it stands there at once.
    animation = model != nullptr && model->GetAnimationFrameCount() > 1 ? model->GetAnimation() : nullptr;
    // Without a clip the walk in counts as finished on the first update, the model is fully
    // opaque, and the walk out ends at once.
    if (animation == nullptr)
        return;
    const std::uint32_t last = animation->frameCount > 0 ? animation->frameCount - 1 : 0;
    animation->AddRange(0, 0, last);
    // Range 1 runs the same frames backwards, so walking out is the walk in reversed.
    animation->AddRange(1, last, 0);
    animation->speed = kWalkSpeed;
    animation->currentRange = 0;
    animation->position = 0.0f;
    animation->Restart();
}

void Customer::CreateOrderedFoods()
{
    for (std::size_t index = 0; index < order.items.size(); ++index)
    {
        const std::string& name = order.items[index];
        auto food = std::make_unique<Food>(data, balloonWindow);
        food->AddRecipe(name);
        // A name the tables lack has no group; its place is the keeper's logged fallback.
        const FoodRecord* record = data.FindFood(name);
        const std::string group = record != nullptr ? record->group : std::string();
        // The marker depends on the item's index in the order and on its group, so the second item
        // looks under "place_01".
        const Nerovane::GUIBounds marker = TemplateBounds(
            data, "customers/balloon/place_" + TwoDigits(static_cast<std::uint32_t>(index)) + "/" + group);
        food->GetWindow()->position[0] = marker.minX;
        food->GetWindow()->position[1] = marker.minY;
        for (const std::unique_ptr<Ingredient>& ingredient : food->GetIngredients())
            ingredient->alpha = 0.0f;
        orderedFoods.push_back(std::move(food));
    }
}

Nerovane::ParticleSystem* Customer::CreateParticles(const char* name) const
{
    Nerovane::ParticleSystem* system =
        Nerovane::ParticleSystemManager::Get()->CreateParticleSystem(*data.GetParticleSystem(name));
    Nerovane::SpriteGroup& sprites = *system->spriteGroup;
    Nerovane::Camera* camera = Nerovane::GUIManager::Get()->GetCamera();
    sprites.camera = camera;
    sprites.model->camera = camera;
    sprites.model->flags |= Nerovane::ModelFixedDepth;
    // A fixed depth a tiny step from the balloon's gives the particles a definite order against
    // it.
    sprites.model->depth = balloonWindow->GetZ() + kParticleDepthStep;
    system->emitterType = Nerovane::EmitterBox;
    system->position = {position.first + kParticleOffset[0], position.second + kParticleOffset[1], 0.0f};
    system->box.localMin = {-kParticleExtent[0], -kParticleExtent[1], 0.0f};
    system->box.localMax = {kParticleExtent[0], kParticleExtent[1], 0.0f};
    system->box.Transform(false);
    // Both systems are built stopped; the verdict starts one of them at most.
    system->playing = false;
    return system;
}

float Customer::GetPatience() const
{
    return mood->GetPatience();
}

float Customer::ModelAlpha() const
{
    if (animation == nullptr)
        return 1.0f;
    // Tied to the clip's frame, not to time: the model fades in over the first frames of the walk
    // in and fades out again as the reversed clip comes back to them.
    return Clamp01(static_cast<float>(animation->frame) / kFadeInFrames);
}

void Customer::Update(bool moodRunning)
{
    modelWindow->SetAlpha(ModelAlpha());
    stateTime += FrameTime();
    mood->Update(moodRunning);
    // The mood is updated before this, so the waiting state tests the current patience. Flights
    // come after it, so a food landing in the frame in which the customer gives up is no longer
    // accepted.
    UpdateFoods(UpdateState());
    UpdateFlights();
}

void Customer::LeaveState(State next)
{
    // The state functions measure their delays and fades from 0, so a change of state has to go
    // through here.
    stateTime = 0.0f;
    state = next;
}

// Answers the alpha for the ordered foods' ingredients: the ramp while the balloon opens or
// closes, 1 while waiting, 0 in the other states.
float Customer::UpdateState()
{
    switch (state)
    {
    case kWalkingIn:
        UpdateWalkingIn();
        return 0.0f;
    case kBalloonOpening:
        return UpdateBalloonOpening();
    case kWaiting:
        UpdateWaiting();
        return 1.0f;
    case kBalloonClosing:
        return UpdateBalloonClosing();
    case kVerdict:
        UpdateVerdict();
        return 0.0f;
    case kWalkingOut:
        UpdateWalkingOut();
        return 0.0f;
    }
    return 0.0f;
}

void Customer::UpdateWalkingIn()
{
    // The clip advances at the end of the frame, so this reads the previous frame's advance.
    if (animation != nullptr && animation->playing)
        return;
    LeaveState(kBalloonOpening);
    mood->Start();
}

float Customer::UpdateBalloonOpening()
{
    // Nothing shows for the first 0.35 s, then the alpha rises by 3 per second and is full at
    // about 0.68 s.
    const float alpha = Clamp01((stateTime - kBalloonDelay) * 3.0f);
    balloonWindow->SetAlpha(alpha);
    if (alpha + kSlack > 1.0f)
        LeaveState(kWaiting);
    return alpha;
}

void Customer::UpdateWaiting()
{
    // The GUI's input pass set the hover from this frame's pointer; the press is the separate button test.
    if (modelWindow->hover)
    {
        Food& held = cursorFood.GetFood();
        Food* item = FindOrderedItem(held);
        const bool pressed = cursorFood.IsMouse1Pressed();
        if (item != nullptr && pressed)
        {
            // This deletes the food `held` refers to, so `held` must not be used after it. The
            // item belongs to the customer and stays valid.
            cursorFood.TakeFood();
            // The item has to be marked first, because the next call looks for items still
            // unserved.
            item->MarkServed();
            OnItemServed();
        }
        else if (item != nullptr)
            item->HoverIngredients();
        else if (pressed)
        {
            ShowMismatch(held);
            audio.PlaySound(kSoundWrongFood);
        }
    }
    // Serving the last item above may already have paid and left the waiting state. Without the
    // state test, a customer paying with no patience left would also play the unserved sound.
    if (state == kWaiting && mood->GetPatience() < kSlack)
    {
        LeaveState(kBalloonClosing);
        audio.PlaySound(kSoundLeaveUnserved);
    }
}

float Customer::UpdateBalloonClosing()
{
    // Only the ingredients fade. The balloon keeps its alpha, because the verdict is written in it
    // next.
    const float closing = 1.0f - Clamp01((stateTime - kBalloonDelay) * 3.0f);
    if (closing < kSlack)
        StartVerdict();
    return closing;
}

void Customer::StartVerdict()
{
    LeaveState(kVerdict);
    // Used-up patience overrides the mood's level.
    serviceLevel = mood->GetPatience() < kSlack ? kUnservedLevel : mood->GetLevel();
    // The level-1 red above 1 is clamped when the colour is packed.
    verdictColour = kVerdictColours[serviceLevel];
    const GUITools::GUITextTool& textTable = *tools.GetTextTool();
    const std::wstring service = textTable.GetText("game_logic/service_" + std::to_string(serviceLevel));
    // The text is split at its first blank: "Very good service" becomes "Very" and "good service".
    // A single word fills the first line and leaves the second empty.
    const std::size_t blank = service.find(L' ');
    verdictFirst = service.substr(0, blank);
    verdictRest = blank == std::wstring::npos ? std::wstring() : service.substr(blank + 1);
    if (paidTip > 0)
        verdictTip = Nerovane::ReplaceAllNoCaseCopyW(textTable.GetText("game_logic/tip"), L"%MONEY%",
                                                     std::to_wstring(paidTip));
    // Level 0 gets the good particles, the unserved level the bad ones, and the levels between get
    // none.
    Nerovane::ParticleSystem* particles = serviceLevel == 0 ? goodParticles
                                          : serviceLevel == kUnservedLevel ? badParticles
                                                                           : nullptr;
    if (particles == nullptr)
        return;
    particles->time = 0.0f;
    particles->playing = true;
}

void Customer::UpdateVerdict()
{
    const float t = stateTime;
    // The text is opaque after a third of a second, holds until 1 s and is gone at about 1.33 s.
    float alpha = t < 0.5f ? 3.0f * t : 1.0f;
    if (t > 1.0f)
        alpha = 1.0f - Clamp01(3.0f * (t - 1.0f));
    const std::int32_t font = tools.GetFontTool()->FindFont("common");
    Nerovane::ColourRGBA colour = verdictColour;
    colour.a = alpha;
    const std::wstring* lines[3] = {&verdictFirst, &verdictRest, &verdictTip};
    for (std::size_t i = 0; i < 3; ++i)
        balloonWindow->AddText(kVerdictOffsets[i], i < 2 ? colour : Nerovane::ColourRGBA{kTipColour.r, kTipColour.g, kTipColour.b, alpha},
                               Nerovane::kAlignCentreX, font, *lines[i]);
    if (t >= 1.0f)
    {
        // The flag makes the mood start fading once, not in every frame of the fade-out.
        if (!moodFading)
        {
            moodFading = true;
            mood->StartFading();
        }
        // The balloon follows the alpha only during the fade-out; earlier the alpha is the text's
        // fade-in, which would dim the open balloon.
        balloonWindow->SetAlpha(alpha);
    }
    // The alpha is also near 0 when the verdict begins, so the time test keeps the state from
    // ending there.
    if (t > 1.0f && alpha < kSlack)
        LeaveState(kWalkingOut);
}

void Customer::UpdateWalkingOut()
{
    if (animation == nullptr)
    {
        alive = false;
        return;
    }
    // The walk in left the clip stopped, so the first call has to start range 1 before the playing
    // test below means anything; otherwise the customer would vanish without walking out.
    if (animation->currentRange != 1)
    {
        animation->currentRange = 1;
        animation->position = 0.0f;
        animation->Restart();
        return;
    }
    if (!animation->playing)
        alive = false;
}

void Customer::UpdateFoods(float ingredientAlpha)
{
    for (const std::unique_ptr<Food>& food : orderedFoods)
    {
        // Served foods stay in the list and fade together with the rest.
        for (const std::unique_ptr<Ingredient>& ingredient : food->GetIngredients())
            ingredient->alpha = ingredientAlpha;
        food->Update();
    }
}

void Customer::UpdateFlights()
{
    for (std::unique_ptr<Food>& flying : flyingFoods)
    {
        flying->Update();
        if (!flying->HasArrived())
            continue;
        // Taking the food out of its slot first is essential: the lookup below refuses a name
        // still in flight, so the food would block itself. The empty slot remains until the loop
        // is over.
        const std::unique_ptr<Food> landed = std::move(flying);
        // A food that lands after the customer stopped waiting is lost: neither served nor paid for.
        if (state != kWaiting)
            continue;
        // The flight stores no item, so it is looked up on landing. If this item completes the
        // order, the state changes, and foods landing later in the same loop are dropped.
        if (Food* item = FindOrderedItem(*landed))
        {
            item->MarkServed();
            OnItemServed();
        }
    }
    // Erasing inside the loop would invalidate its iterators.
    std::erase(flyingFoods, nullptr);
}

Food* Customer::FindOrderedItem(const Food& food) const
{
    const std::string& name = food.GetName();
    // A flying food reserves its name: with two equal items ordered and one on its way, a click
    // cannot serve the other until it lands. The null test skips slots emptied during the flight
    // loop.
    for (const std::unique_ptr<Food>& flying : flyingFoods)
        if (flying && flying->GetName() == name)
            return nullptr;
    for (const std::unique_ptr<Food>& item : orderedFoods)
        if (!IsServed(*item) && item->GetName() == name)
            return item.get();
    return nullptr;
}

void Customer::OnItemServed()
{
    audio.PlaySound(kSoundDeliver);
    // Payment waits for the whole order; as long as one item is open, the customer keeps waiting.
    if (std::any_of(orderedFoods.begin(), orderedFoods.end(),
                    [](const std::unique_ptr<Food>& item) { return !IsServed(*item); }))
        return;
    Pay();
}

void Customer::Pay()
{
    mood->SetDone();
    std::uint32_t itemPrices = 0;
    // A negative price counts as 0, since converting it to unsigned would give a huge sum.
    for (const std::unique_ptr<Food>& item : orderedFoods)
        itemPrices += static_cast<std::uint32_t>(std::max(item->GetPrice(), 0));
    const Payment payment = ComputePayment(itemPrices, priceMultiplier, mood->GetPatience());
    paidPrice = payment.price;
    paidTip = payment.tip;
    // The tip goes into both totals, so tips are a part of money and must not be added to it
    // again. Price 150 with tip 24 adds 24 to tips and 174 to money.
    finances.tips += static_cast<std::int32_t>(paidTip);
    finances.money += static_cast<std::int32_t>(paidPrice + paidTip);
    texts.ShowMoney(static_cast<std::int32_t>(paidPrice + paidTip), {position.first, position.second + halfHeight * 0.5f});
    LeaveState(kBalloonClosing);
    audio.PlaySound(kSoundLeaveServed);
}

void Customer::ShowMismatch(Food& wrong)
{
    // An empty food would pass the comparison below with 0 of 0 matched and make the whole chosen
    // item blink.
    if (wrong.GetIngredients().empty())
        return;
    Food* chosen = nullptr;
    for (const std::unique_ptr<Food>& item : orderedFoods)
    {
        if (IsServed(*item))
            continue;
        // The first open item is the fallback; a later open one replaces it if it shares an
        // ingredient, so the last that shares one is chosen.
        if (chosen == nullptr || MatchIngredients(wrong, *item, false) > 0)
            chosen = item.get();
    }
    if (chosen == nullptr)
        return;
    // Surplus ingredients come first. Bread, cheese and ham held against an order of bread and
    // cheese make the ham blink, and the comparison stops. Bread alone fits, so the second pass
    // makes the missing cheese blink in the balloon.
    if (MatchIngredients(wrong, *chosen, true) < wrong.GetIngredients().size())
        return;
    MatchIngredients(*chosen, wrong, true);
}

void Customer::DeliverFood(std::unique_ptr<Food> food)
{
    // A food nobody here ordered lands where it is, and is then dropped.
    const Food* item = FindOrderedItem(*food);
    food->StartFlight((item != nullptr ? item->GetWindow() : food->GetWindow())->GetScreenPosition());
    // The food joins the list only after the lookup, which would otherwise find its own name in
    // flight and answer no item.
    flyingFoods.push_back(std::move(food));
}

} // namespace Pastrino
