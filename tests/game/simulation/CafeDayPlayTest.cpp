// A whole café day played by the scripted player through the input path: the
// customers served with left and right clicks, a wrong food thrown away and
// queued for later orders, a customer left unserved, the day's money in the
// profile, pictures early in the day, at its busiest and at closing, and a
// log that holds only the level's two lines.
#include "CafeDayFixture.h"

#include "game/simulation/CustomerManager.h"
#include "game/simulation/Finances.h"
#include "game/simulation/OrderManager.h"
#include "game/simulation/Profile.h"
#include "support/CafePlayer.h"
#include "support/ReferenceImage.h"

#include <map>

namespace
{

using Pastrino::GameLogic;
using SimulationTest::CafeDayFixture;

class PlayedDays : public CafeDayFixture
{
};

TEST_F(PlayedDays, AWholeDayPlayedByScript)
{
    TestSupport::CafeDaySettings settings;
    settings.profile = {1, {"coffee"}};
    settings.seed = 7;
    Make(settings);
    GameLogic& logic = day->Start();
    TestSupport::CafePlayer player(*day);
    // Early in the day, at its busiest and at closing.
    const std::map<std::int64_t, std::string> pictures{
        {200, "cafe_day_early"}, {2630, "cafe_day_busy"}, {2980, "cafe_day_closing"}};
    bool queued = false;
    std::uint32_t mostInside = 0;
    for (int i = 0; i < 5000 && logic.GetState() == GameFramework::kLevelPlaying; ++i)
    {
        if (i == 300)
            player.ThrowAway("sponge_cake");
        if (i == 700)
            player.IgnoreNextCustomer();
        player.Step();
        const auto picture = pictures.find(day->Frames());
        day->Frame(picture != pictures.end());
        if (picture != pictures.end())
        {
            EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", picture->second, Picture()));
        }
        const auto& discarded = logic.GetOrderManager().GetDiscardedByGroup();
        queued = queued || std::any_of(discarded.begin(), discarded.end(), [](const auto& group) {
                     return std::find(group.begin(), group.end(), "sponge_cake") != group.end();
                 });
        mostInside = std::max(mostInside, static_cast<std::uint32_t>(logic.GetCustomerManager().GetCustomers().size()));
    }
    ASSERT_EQ(logic.GetState(), GameFramework::kLevelWon);
    const Pastrino::Profile& profile = day->Profile();
    std::printf("served %u of %u, left %u right %u thrown %u ignored %u, most %u, money %d tips %d, end %lld\n",
                profile.GetDayServed(), profile.GetDayCustomers(), player.ServedByLeftClick(),
                player.ServedByRightClick(), player.Thrown(), player.Ignored(), mostInside,
                logic.GetFinances().money, logic.GetFinances().tips, static_cast<long long>(day->Frames()));
    EXPECT_GE(profile.GetDayServed(), 10u);
    EXPECT_GE(player.ServedByLeftClick(), 1u);
    EXPECT_GE(player.ServedByRightClick(), 1u);
    EXPECT_EQ(player.Thrown(), 1u);
    EXPECT_TRUE(queued) << "the thrown-away cake waits for a later order";
    EXPECT_EQ(player.Ignored(), 1u);
    EXPECT_GE(profile.GetDayCustomers() - profile.GetDayServed(), 1u);
    EXPECT_EQ(profile.GetMoney(), static_cast<std::uint32_t>(logic.GetFinances().money));
    EXPECT_EQ(profile.GetTips(), static_cast<std::uint32_t>(logic.GetFinances().tips));
    EXPECT_GT(logic.GetFinances().tips, 0);
    EXPECT_EQ(profile.GetDays(), 2u);
    EXPECT_EQ(day->Log().Text(), "\n\nLoading level 1-1...\n\n");
}

} // namespace
