// The day's resource keeper: deferred loading runs through its own step at once,
// and its `Load` answers only for that step or for everything at once.
#include "FoodFixture.h"

#include "game/simulation/GameLogicData.h"

namespace
{

using Pastrino::GameLogicData;

class DayData : public SimulationTest::FoodFixture
{
};

TEST_F(DayData, DeferredLoadingCompletesThroughTheDaysOwnStepWithoutLoadingAnything)
{
    GameLogicData data("en");
    EXPECT_FALSE(data.Load(GameLogicData::kLoadStep)) << "the keeper is not at that step yet";
    EXPECT_TRUE(data.Load(GameLogicData::kAllAtOnce));
    int frames = 0;
    while (data.GetStep() < GameLogicData::kLoadStep + data.GetExtraSteps() && frames < 1000)
    {
        data.LoadStep();
        ++frames;
    }
    EXPECT_EQ(data.GetStep(), GameLogicData::kLoadStep + 1);
    EXPECT_TRUE(data.Models().empty());
    EXPECT_EQ(data.GetProgress(), 1.0f);
}

} // namespace
