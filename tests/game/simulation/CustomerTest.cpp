// Customers frame by frame on the fake clock of 1/32 s frames with the
// pointer and the buttons delivered before the frames that see them: the
// walk, the balloon, waiting, payment and verdict timelines with their
// sounds (read from the audio player's instances), the food matching and
// blinking, the flights, and the customer's pictures.
#include "CustomerCafe.h"

#include "core/MessageManager.h"
#include "framework/GameAudio.h"
#include "framework/SoundInstance.h"
#include "game/simulation/CursorFood.h"
#include "game/simulation/Customer.h"
#include "game/simulation/CustomerMood.h"
#include "game/simulation/Finances.h"
#include "game/simulation/GUIGameLogicText.h"
#include "game/simulation/GUIGameLogicTextManager.h"
#include "game/simulation/Order.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "platform/InputEvent.h"
#include "platform/Session.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "support/ReferenceImage.h"
#include "tools/GUIToolManager.h"

#include <map>
#include <memory>

namespace
{

using Pastrino::Customer;
using Pastrino::Food;

/// Two ingredients x (80 x 20) and y (40 x 30) on a cake; z (40 x 30) as a drink.
const std::string kPie = R"(<pie group="cake" cost="7"><x/><y/></pie>)";
const std::string kLatte = R"(<latte group="coffee" cost="6"><z/></latte>)";
/// Inside customer 0's selection box (x 100 to 200, y 100 to 400), in screen pixels (y down).
constexpr std::int32_t kPointerX = 150;
constexpr std::int32_t kPointerY = 300;

class Customers : public SimulationTest::CustomerCafe
{
protected:
    struct Day
    {
        std::unique_ptr<GUITools::GUIToolManager> tools;
        std::unique_ptr<GameFramework::GameAudio> audio;
        Nerovane::GUIWindow* gameWindow = nullptr;
        std::unique_ptr<Pastrino::CursorFood> cursor;
        Pastrino::Finances finances;
        std::unique_ptr<Pastrino::GUIGameLogicTextManager> texts;
    };

    ~Customers() override
    {
        customers.clear();
        day.texts.reset();
        day.cursor.reset();
        if (day.gameWindow != nullptr)
            Pastrino::DeleteWindow(day.gameWindow);
    }

    /// The café with the pie and the latte drawn in their layers, its tables, and the day's objects.
    void StartDay(bool withTip = true, bool withCustomerResources = true)
    {
        TestSupport::CafeFixture cafe = Cafe({kPie, kLatte});
        cafe.AddLayer("pie", 0, {0, 0}, {24, 8}, {200, 60, 60})
            .AddLayer("pie", 1, {4, 8}, {20, 20}, {230, 210, 160})
            .AddLayer("latte", 0, {0, 0}, {16, 20}, {60, 60, 200});
        LoadCustomers(cafe, withTip, withCustomerResources);
        headless.ClearToGrey();
        day.tools = std::make_unique<GUITools::GUIToolManager>("en");
        day.audio = std::make_unique<GameFramework::GameAudio>(1.0f, 1.0f);
        for (const auto& [id, name] : TestSupport::CustomerFixture::kEffects)
            day.audio->LoadSound(id, GameFramework::GameAudio::MakeSoundPath(name, "effects"), false, 1, true);
        day.gameWindow = Nerovane::GUIManager::Get()->CreateWindow(nullptr, Nerovane::kWindowShown);
        day.cursor = std::make_unique<Pastrino::CursorFood>(*tables, day.gameWindow);
        day.texts = std::make_unique<Pastrino::GUIGameLogicTextManager>(day.gameWindow, *day.tools->GetTextTool(),
                                                                         *day.tools->GetFontTool());
        MoveMouse(kPointerX, kPointerY);
    }

    /// A customer of the tables' first kind unless another is given.
    Customer& Arrive(const std::vector<std::string>& items, float mood = 0.0f, std::uint32_t place = 0,
                     float multiplier = 1.0f, const Pastrino::CustomerRecord* kind = nullptr)
    {
        orders.push_back(std::make_unique<Pastrino::Order>(items));
        customers.push_back(std::make_unique<Customer>(*day.tools, *day.audio, *tables, *day.cursor,
                                                       day.gameWindow, day.finances, *day.texts, mood,
                                                       *orders.back(),
                                                       kind != nullptr ? *kind : *tables->GetCustomers().front(),
                                                       place, multiplier));
        NoteSounds();
        return *customers.back();
    }

    /// One frame of a day: the input pass, the customers, the texts, the cursor, then drawing.
    void Frame(bool moodRunning = true)
    {
        headless.engine.Update();
        for (const std::unique_ptr<Customer>& customer : customers)
            customer->Update(moodRunning);
        day.texts->Update();
        day.cursor->Update();
        headless.engine.EndFrame();
        ++frame;
        NoteSounds();
    }

    /// The picture of the frame run last.
    TestSupport::RgbImage Picture() { return TestSupport::LastFrameImage(headless.session, 1); }

    /// Runs one frame and answers its picture.
    TestSupport::RgbImage PictureFrame()
    {
        Frame();
        return Picture();
    }

    /// Runs frames until `done` holds after one (at most `limit`); answers the frames run.
    template <typename Done> int RunUntil(Done done, int limit = 2000)
    {
        int count = 0;
        while (count < limit)
        {
            Frame();
            ++count;
            if (done())
                break;
        }
        return count;
    }

    void MoveMouse(std::int32_t x, std::int32_t y)
    {
        headless.session.Session().Deliver(Platform::InputEvent::MouseTo(x, y));
    }

    /// A left click: down before the next frame, up before the one after.
    void Click()
    {
        headless.session.Session().Deliver(Platform::InputEvent::Button(true, 0));
        Frame();
        headless.session.Session().Deliver(Platform::InputEvent::Button(false, 0));
    }

    void Hold(const std::vector<std::string>& ingredients)
    {
        for (const std::string& name : ingredients)
            day.cursor->GetFood().AddIngredient(name);
    }

    /// Records the frame in which each effect's instance last started.
    void NoteSounds()
    {
        for (const auto& instance : day.audio->GetSounds())
        {
            float& seen = lastStarts[instance->id];
            if (instance->lastStart != seen && instance->lastStart != GameFramework::SoundInstance::kNeverStarted)
                soundFrames[instance->id].push_back(frame);
            seen = instance->lastStart;
        }
    }

    std::vector<int> SoundFrames(std::int32_t id) { return soundFrames[id]; }

    Day day;
    std::vector<std::unique_ptr<Pastrino::Order>> orders;
    std::vector<std::unique_ptr<Customer>> customers;
    int frame = 0;
    std::map<std::int32_t, float> lastStarts;
    std::map<std::int32_t, std::vector<int>> soundFrames;
};

/// Frames from 1/32 s steps: a state that lasts `seconds` ends within a frame of it.
void ExpectLasts(int frames, double seconds)
{
    EXPECT_NEAR(frames, seconds * 32.0, 1.0);
}

TEST(CustomerPayment, PriceAndTipFollowThePatience)
{
    struct Case
    {
        std::uint32_t items;
        float multiplier;
        float patience;
        std::uint32_t price;
        std::uint32_t tip;
    };
    const Case cases[] = {
        {10, 1.0f, 1.0f, 10, 3},   {10, 1.0f, 0.82f, 10, 3}, {10, 1.0f, 0.34f, 10, 0}, {10, 1.0f, 0.2f, 10, 0},
        {10, 1.0f, 0.35f, 10, 1},  {1, 1.0f, 0.35f, 1, 1},   {13, 1.25f, 1.0f, 16, 5}, {0, 1.0f, 1.0f, 0, 1},
        {100, 1.5f, 0.58f, 150, 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.items << " x " << c.multiplier << " at " << c.patience);
        const Customer::Payment payment = Customer::ComputePayment(c.items, c.multiplier, c.patience);
        EXPECT_EQ(payment.price, c.price);
        EXPECT_EQ(payment.tip, c.tip);
    }
}

TEST_F(Customers, ServedByClicksTheCustomerPaysShowsItsVerdictAndWalksOut)
{
    StartDay();
    Customer& customer = Arrive({"pie", "latte"}, 0.0f, 0, 1.25f);
    EXPECT_EQ(SoundFrames(Customer::kSoundAppear), std::vector<int>{0});
    // The first update reads the clip before its first advance: the model starts unseen.
    Frame();
    EXPECT_EQ(customer.GetModelWindow()->GetAlpha(), 0.0f);

    // The walk: 94 frames at 95 a second, read one frame after the refresh that ends it.
    ExpectLasts(1 + RunUntil([&] { return customer.GetState() == Customer::kBalloonOpening; }),
                94.0 / 95.0 + 1 / 32.0);
    EXPECT_EQ(customer.GetModelWindow()->GetAlpha(), 1.0f);
    ExpectLasts(RunUntil([&] { return customer.GetState() == Customer::kWaiting; }), 0.35 + 1.0 / 3.0);
    EXPECT_EQ(customer.GetBalloonWindow()->GetAlpha(), 1.0f);

    Hold({"x", "y"});
    Frame();
    EXPECT_EQ(customer.GetOrderedFoods()[0]->GetIngredients()[0]->GetHighlight(), 5.0f / 32.0f);
    Click();
    const int firstServed = frame;
    EXPECT_TRUE(day.cursor->GetFood().GetIngredients().empty());
    EXPECT_EQ(SoundFrames(Customer::kSoundDeliver), std::vector<int>{firstServed});
    EXPECT_EQ(customer.GetState(), Customer::kWaiting);
    Frame();
    Hold({"z"});
    Click();
    const int paid = frame;
    EXPECT_EQ(SoundFrames(Customer::kSoundDeliver), (std::vector<int>{firstServed, paid}));
    EXPECT_EQ(SoundFrames(Customer::kSoundLeaveServed), std::vector<int>{paid});
    EXPECT_TRUE(SoundFrames(Customer::kSoundLeaveUnserved).empty());
    EXPECT_EQ(customer.GetState(), Customer::kBalloonClosing);
    // 7 + 6 at 1.25 is 16, and a full patience tips 5.
    EXPECT_EQ(customer.GetPaidPrice(), 16u);
    EXPECT_EQ(customer.GetPaidTip(), 5u);
    EXPECT_EQ(day.finances.money, 21);
    EXPECT_EQ(day.finances.tips, 5);
    ASSERT_EQ(day.texts->GetTexts().size(), 1u);
    EXPECT_EQ(day.texts->GetTexts()[0]->GetLines(), std::vector<std::wstring>{L"+21"});

    ExpectLasts(RunUntil([&] { return customer.GetState() == Customer::kVerdict; }), 0.35 + 1.0 / 3.0);
    EXPECT_EQ(customer.GetServiceLevel(), 0u);
    EXPECT_EQ(customer.GetVerdictFirst(), L"Very");
    EXPECT_EQ(customer.GetVerdictRest(), L"good service");
    EXPECT_EQ(customer.GetVerdictTip(), L"tip 5");
    EXPECT_TRUE(customer.GetGoodParticles()->playing);
    EXPECT_FALSE(customer.GetBadParticles()->playing);
    ExpectLasts(RunUntil([&] { return customer.GetState() == Customer::kWalkingOut; }), 1.0 + 1.0 / 3.0);
    EXPECT_TRUE(customer.IsAlive());
    ExpectLasts(RunUntil([&] { return !customer.IsAlive(); }), 94.0 / 95.0 + 1 / 32.0);
    EXPECT_EQ(day.finances.money, 21);
}

TEST_F(Customers, LeftWaitingTheCustomerLeavesUnservedWhenThePatienceRunsOut)
{
    StartDay();
    Customer& customer = Arrive({"pie"}, 0.0f);
    RunUntil([&] { return customer.GetState() == Customer::kBalloonOpening; });
    const int opened = frame;
    RunUntil([&] { return customer.GetState() == Customer::kBalloonClosing; });
    // The mood's patience time, the balloon's 0.35 + 1/3 s and five bar fades of a second.
    EXPECT_NEAR(frame - opened, (kMinMoodTime + 0.35 + 1.0 / 3.0 + 5.0) * 32.0, 6.0);
    EXPECT_EQ(SoundFrames(Customer::kSoundLeaveUnserved), std::vector<int>{frame});
    EXPECT_TRUE(SoundFrames(Customer::kSoundLeaveServed).empty());
    RunUntil([&] { return customer.GetState() == Customer::kVerdict; });
    EXPECT_EQ(customer.GetServiceLevel(), Customer::kUnservedLevel);
    EXPECT_EQ(customer.GetVerdictFirst(), L"Bad");
    EXPECT_TRUE(customer.GetVerdictTip().empty());
    EXPECT_TRUE(customer.GetBadParticles()->playing);
    EXPECT_FALSE(customer.GetGoodParticles()->playing);
    RunUntil([&] { return !customer.IsAlive(); });
    EXPECT_EQ(day.finances.money, 0);
}

TEST_F(Customers, TheServiceLevelIsTheMoodsLevelWhenServed)
{
    StartDay();
    for (const std::uint32_t level : {1u, 2u})
    {
        SCOPED_TRACE(level);
        Customer& customer = Arrive({"latte"}, 0.0f);
        RunUntil([&] { return customer.GetMood().GetLevel() == level; });
        Hold({"z"});
        Click();
        EXPECT_EQ(customer.GetState(), Customer::kBalloonClosing);
        RunUntil([&] { return customer.GetState() == Customer::kVerdict; });
        EXPECT_EQ(customer.GetServiceLevel(), level);
        // Level 1 starts at patience 2/3: a tip of 1 for 6; level 2 at 1/3 gives none.
        EXPECT_EQ(customer.GetPaidTip(), level == 1 ? 1u : 0u);
        EXPECT_FALSE(customer.GetGoodParticles()->playing);
        EXPECT_FALSE(customer.GetBadParticles()->playing);
        customers.clear();
    }
}

TEST_F(Customers, AFoodInFlightHoldsBackTheSameNameUntilItLands)
{
    StartDay();
    Customer& customer = Arrive({"pie", "pie"});
    RunUntil([&] { return customer.GetState() == Customer::kWaiting; });
    Hold({"x", "y"});
    day.cursor->GetFood().GetWindow()->position[0] = 700.0f;
    customer.DeliverFood(day.cursor->Reset());
    Hold({"x", "y"});
    EXPECT_EQ(customer.FindOrderedItem(day.cursor->GetFood()), nullptr);
    Click();
    EXPECT_EQ(SoundFrames(Customer::kSoundWrongFood), std::vector<int>{frame});
    EXPECT_FALSE(day.cursor->GetFood().GetIngredients().empty());
    RunUntil([&] { return customer.GetFlyingFoods().empty(); });
    EXPECT_EQ(SoundFrames(Customer::kSoundDeliver), std::vector<int>{frame});
    EXPECT_EQ(customer.FindOrderedItem(day.cursor->GetFood()), customer.GetOrderedFoods()[1].get());
    Frame();
    Click();
    EXPECT_EQ(customer.GetState(), Customer::kBalloonClosing);
    EXPECT_EQ(customer.GetPaidPrice(), 14u);
    EXPECT_EQ(day.finances.money, static_cast<std::int32_t>(14 + customer.GetPaidTip()));
}

TEST_F(Customers, AWrongFoodBlinksWhatDiffersFromTheNearestItem)
{
    StartDay();
    Customer& customer = Arrive({"latte", "pie"});
    RunUntil([&] { return customer.GetState() == Customer::kWaiting; });
    const Food& pie = *customer.GetOrderedFoods()[1];
    // A part of the pie: the pie's missing y blinks.
    Hold({"x"});
    Click();
    EXPECT_FALSE(pie.GetIngredients()[0]->IsBlinking());
    EXPECT_TRUE(pie.GetIngredients()[1]->IsBlinking());
    EXPECT_FALSE(day.cursor->GetFood().GetIngredients()[0]->IsBlinking());
    EXPECT_EQ(SoundFrames(Customer::kSoundWrongFood), std::vector<int>{frame});
    // The pie with an extra w: the food's own w blinks, nothing of the pie.
    day.cursor->TakeFood();
    RunUntil([&] { return !pie.GetIngredients()[1]->IsBlinking(); });
    Hold({"x", "w"});
    Click();
    EXPECT_FALSE(pie.GetIngredients()[0]->IsBlinking());
    EXPECT_FALSE(pie.GetIngredients()[1]->IsBlinking());
    EXPECT_FALSE(day.cursor->GetFood().GetIngredients()[0]->IsBlinking());
    EXPECT_TRUE(day.cursor->GetFood().GetIngredients()[1]->IsBlinking());
    // Nothing ordered matches w alone: the first unserved item, the latte, is chosen and w blinks.
    day.cursor->TakeFood();
    Hold({"w"});
    Click();
    EXPECT_TRUE(day.cursor->GetFood().GetIngredients()[0]->IsBlinking());
    EXPECT_FALSE(customer.GetOrderedFoods()[0]->GetIngredients()[0]->IsBlinking());
    // An empty hand finds nothing and only sounds wrong.
    day.cursor->TakeFood();
    Frame();
    Click();
    EXPECT_EQ(SoundFrames(Customer::kSoundWrongFood).size(), 4u);
    EXPECT_EQ(customer.GetState(), Customer::kWaiting);
}

TEST_F(Customers, AFoodLandingAfterThePatienceRanOutIsNeitherServedNorPaid)
{
    StartDay();
    Customer& customer = Arrive({"pie"});
    RunUntil([&] { return customer.GetState() == Customer::kBalloonClosing; });
    Hold({"x", "y"});
    customer.DeliverFood(day.cursor->Reset());
    RunUntil([&] { return customer.GetFlyingFoods().empty(); });
    EXPECT_TRUE(SoundFrames(Customer::kSoundDeliver).empty());
    EXPECT_EQ(customer.GetState(), Customer::kBalloonClosing);
    RunUntil([&] { return customer.GetState() == Customer::kVerdict; });
    EXPECT_EQ(customer.GetServiceLevel(), Customer::kUnservedLevel);
    RunUntil([&] { return !customer.IsAlive(); });
    EXPECT_EQ(day.finances.money, 0);
    EXPECT_TRUE(SoundFrames(Customer::kSoundLeaveServed).empty());
    EXPECT_EQ(SoundFrames(Customer::kSoundLeaveUnserved).size(), 1u);
}

TEST_F(Customers, MissingResourcesFallBackWithoutACrash)
{
    StartDay(true, false);
    // Place 5 has no models, place 100 prints three digits, three items overrun the two balloon places, and
    // the ghost kind has no material.
    Customer& far = Arrive({"pie", "latte", "pie"}, 0.5f, 5);
    Pastrino::CustomerRecord ghost;
    ghost.name = "ghost";
    Customer& farther = Arrive({"nothing"}, 0.5f, 100, 1.0f, &ghost);
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(far.GetState(), Customer::kWaiting);
    EXPECT_EQ(farther.GetState(), Customer::kWaiting);
    EXPECT_TRUE(log.Contains("There is no \"customers/models/05/customer\" resource"));
    EXPECT_TRUE(log.Contains("There is no \"customers/models/100/customer\" resource"));
    EXPECT_TRUE(log.Contains("There is no \"customers/balloon/place_02/cake\" resource"));
    EXPECT_TRUE(log.Contains("There is no \"customers/shaders/ghost\" resource"));
    EXPECT_TRUE(log.Contains("There is no \"ui/customer_good\" resource"));
    customers.clear();
    EXPECT_EQ(Nerovane::ParticleSystemManager::Get()->systems.GetCount(), 0u);
}

TEST_F(Customers, Pictures)
{
    StartDay();
    Customer& customer = Arrive({"pie", "latte"}, 0.0f);
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "customer_walk", PictureFrame()));
    RunUntil([&] { return customer.GetState() == Customer::kWaiting; });
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "customer_waiting", Picture()));
    // Level 1 has ended and its bar is half faded: the smile at its largest, tinted.
    RunUntil([&] { return customer.GetMood().GetLevel() == 1 && customer.GetMood().HasLevelEnded(); });
    for (int i = 0; i < 16; ++i)
        Frame();
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "customer_pop", Picture()));
    Hold({"x", "y"});
    Click();
    Frame();
    Hold({"z"});
    Click();
    RunUntil([&] { return customer.GetState() == Customer::kVerdict && customer.GetStateTime() >= 1.0f; });
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "customer_verdict", PictureFrame()));

    Customer& unserved = Arrive({"latte"}, 0.0f, 1);
    RunUntil([&] { return unserved.GetState() == Customer::kVerdict && unserved.GetStateTime() >= 0.5f; });
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "customer_unserved", PictureFrame()));
}

} // namespace
