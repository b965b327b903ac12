/// @file
/// One guest of the café during a day: it walks in at its place, shows an
/// order balloon with the ordered foods, waits while its mood runs down,
/// accepts foods handed over with the mouse, pays price and tip when every
/// ordered item has arrived, shows its service verdict in the balloon and
/// walks out. Only the customer manager makes, updates and deletes them.
///
/// States: 0 walking in, 1 balloon fading in, 2 waiting, 3 balloon closing,
/// 4 verdict, 5 walking out (then no longer alive).
#pragma once

#include "render/RenderSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameFramework
{
class GameAudio;
}

namespace GUITools
{
class GUIToolManager;
}

namespace Nerovane
{
class AnimationControl;
class GUIWindow;
class ParticleSystem;
} // namespace Nerovane

namespace Pastrino
{

class CursorFood;
class CustomerMood;
class Finances;
class Food;
class GameData;
class GUIGameLogicTextManager;
class Order;
struct CustomerRecord;

class Customer
{
public:
    enum State : std::uint32_t
    {
        kWalkingIn = 0,
        kBalloonOpening = 1,
        kWaiting = 2,
        kBalloonClosing = 3,
        kVerdict = 4,
        kWalkingOut = 5,
    };

    /// Sound effects by their ids in the game's list.
    static constexpr std::int32_t kSoundAppear = 16;
    static constexpr std::int32_t kSoundLeaveServed = 17;
    static constexpr std::int32_t kSoundLeaveUnserved = 18;
    static constexpr std::int32_t kSoundDeliver = 20;
    static constexpr std::int32_t kSoundWrongFood = 21;
    static constexpr std::uint32_t kUnservedLevel = 3;
    /// Frames per second of the walk clips.
    static constexpr float kWalkSpeed = 95.0f;
    /// The model fades in over the walk's first frames.
    static constexpr float kFadeInFrames = 50.0f;
    static constexpr std::int32_t kRootOrder = 15;
    static constexpr std::int32_t kModelOrder = 150;
    static constexpr std::int32_t kBalloonOrder = 100;

    /// Builds the windows, the walk, the balloon with the ordered foods, the mood and both particle systems,
    /// and plays the appearance sound.
    Customer(const GUITools::GUIToolManager& tools, GameFramework::GameAudio& audio, const GameData& data,
             CursorFood& cursorFood, Nerovane::GUIWindow* gameWindow, Finances& finances,
             GUIGameLogicTextManager& texts, float mood, const Order& order, const CustomerRecord& kind,
             std::uint32_t place, float priceMultiplier);
    /// Deletes the mood, the foods, the windows and both particle systems.
    virtual ~Customer();
    Customer(const Customer&) = delete;
    Customer& operator=(const Customer&) = delete;

    struct Payment
    {
        std::uint32_t price = 0;
        std::uint32_t tip = 0;
    };
    /// Price = the items' prices times the café class's multiplier, truncated; the tip is up to 0.32 of it,
    /// full from patience 0.82, none at 0.34 or below, at least 1 when any is due.
    static Payment ComputePayment(std::uint32_t itemPrices, float multiplier, float patience);

    /// One frame; `moodRunning` is handed to the mood.
    void Update(bool moodRunning);
    /// The first unserved ordered item of the food's name; none while a food of that name flies here.
    Food* FindOrderedItem(const Food& food) const;
    /// After an ordered item was marked served: pays once every item is.
    void OnItemServed();
    /// Blinks the ingredients by which a wrong food differs from the nearest ordered item.
    void ShowMismatch(Food& food);
    /// Takes a food from the cursor and sends it flying to its ordered item.
    void DeliverFood(std::unique_ptr<Food> food);

    State GetState() const { return state; }
    float GetStateTime() const { return stateTime; }
    bool IsAlive() const { return alive; }
    std::uint32_t GetServiceLevel() const { return serviceLevel; }
    float GetPatience() const;
    const CustomerMood& GetMood() const { return *mood; }
    std::uint32_t GetPlace() const { return place; }
    const Order& GetOrder() const { return order; }
    const CustomerRecord& GetKind() const { return kind; }
    std::uint32_t GetPaidPrice() const { return paidPrice; }
    std::uint32_t GetPaidTip() const { return paidTip; }
    /// The centre of the model's selection box.
    std::pair<float, float> GetPosition() const { return position; }
    const std::vector<std::unique_ptr<Food>>& GetOrderedFoods() const { return orderedFoods; }
    const std::vector<std::unique_ptr<Food>>& GetFlyingFoods() const { return flyingFoods; }
    Nerovane::GUIWindow* GetModelWindow() const { return modelWindow; }
    Nerovane::GUIWindow* GetBalloonWindow() const { return balloonWindow; }
    Nerovane::ParticleSystem* GetGoodParticles() const { return goodParticles; }
    Nerovane::ParticleSystem* GetBadParticles() const { return badParticles; }
    /// The verdict's three lines (the tip line empty without a tip).
    const std::wstring& GetVerdictFirst() const { return verdictFirst; }
    const std::wstring& GetVerdictRest() const { return verdictRest; }
    const std::wstring& GetVerdictTip() const { return verdictTip; }

private:
    void CreateWindows(Nerovane::GUIWindow* gameWindow);
    void CreateWalk();
    void CreateOrderedFoods();
    Nerovane::ParticleSystem* CreateParticles(const char* name) const;
    float ModelAlpha() const;
    /// The state step; answers the ordered foods' ingredient alpha for this frame.
    float UpdateState();
    void UpdateWalkingIn();
    float UpdateBalloonOpening();
    void UpdateWaiting();
    float UpdateBalloonClosing();
    void UpdateVerdict();
    void UpdateWalkingOut();
    void StartVerdict();
    void UpdateFoods(float ingredientAlpha);
    void UpdateFlights();
    void Pay();
    void LeaveState(State next);

    const GUITools::GUIToolManager& tools;
    GameFramework::GameAudio& audio;
    const GameData& data;
    CursorFood& cursorFood;
    Finances& finances;
    GUIGameLogicTextManager& texts;
    float moodValue = 0.0f;
    const Order& order;
    const CustomerRecord& kind;
    std::uint32_t place = 0;
    Nerovane::GUIWindow* rootWindow = nullptr;
    Nerovane::GUIWindow* modelWindow = nullptr;
    Nerovane::GUIWindow* balloonWindow = nullptr;
    Nerovane::AnimationControl* animation = nullptr;
    Nerovane::ParticleSystem* goodParticles = nullptr;
    Nerovane::ParticleSystem* badParticles = nullptr;
    std::pair<float, float> position{0.0f, 0.0f};
    /// The selection box's half height, which raises the money text above the box's centre.
    float halfHeight = 0.0f;
    std::vector<std::unique_ptr<Food>> orderedFoods;
    std::vector<std::unique_ptr<Food>> flyingFoods;
    float priceMultiplier = 1.0f;
    std::unique_ptr<CustomerMood> mood;
    State state = kWalkingIn;
    float stateTime = 0.0f;
    bool alive = true;
    std::uint32_t paidPrice = 0;
    std::uint32_t paidTip = 0;
    std::uint32_t serviceLevel = 0;
    bool moodFading = false;
    Nerovane::ColourRGBA verdictColour{};
    std::wstring verdictFirst;
    std::wstring verdictRest;
    std::wstring verdictTip;
};

} // namespace Pastrino
