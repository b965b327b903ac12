/*
 * Tests a linear congruential generator whose state is taken modulo 2^32 and whose draws are bits
 * 16 to 30 of the new state. To force a chosen draw, the helpers run the step backwards and set
 * the seed that leads to it. The seed is shared state, so the fixture saves and restores it around
 * each test.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

using namespace Nerovane;

namespace
{

constexpr std::uint32_t Multiplier = 1664525u;
constexpr std::uint32_t Increment = 1013904223u;

/// The seed whose next step is `next`, so a test can choose the step's value.
std::uint32_t SeedBefore(std::uint32_t next)
{
    // An odd number is its own inverse modulo 8, so the start has 3 correct bits. Each round
    // doubles them: 3, 6, 12, 24, 48, which covers 32 bits.
    std::uint32_t inverse = Multiplier; // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - Multiplier * inverse;
    return (next - Increment) * inverse;
}

/// Seeds the generator so that its next step yields `value` (0..32767).
void NextValueIs(std::uint32_t value)
{
    // A step returns its new state shifted right by 16, so the wanted value goes in the upper
    // half. Staying at or below 32767 keeps the masked top bit clear.
    SetRandomSeed(SeedBefore(value << 16));
}

class RandomTest : public ::testing::Test
{
protected:
    void SetUp() override { saved = GetRandomSeed(); }
    void TearDown() override { SetRandomSeed(saved); }

private:
    std::uint32_t saved = 0;
};

} // namespace

TEST_F(RandomTest, SequenceFromSeedOne)
{
    SetRandomSeed(1);
    // 1 x 1664525 + 1013904223 = 1015568748, and shifting that right by 16 gives 15496. Random(10)
    // below takes the remainder, 6.
    EXPECT_EQ(RandomStep(), 15496u);
    EXPECT_EQ(GetRandomSeed(), 1015568748u);
    SetRandomSeed(1);
    EXPECT_EQ(Random(10), 6u);
}

TEST_F(RandomTest, FloatFormsReachBothEnds)
{
    NextValueIs(32767);
    EXPECT_EQ(RandomFloat(), 1.0f);
    NextValueIs(0);
    EXPECT_EQ(RandomFloat(), 0.0f);

    NextValueIs(32767);
    EXPECT_EQ(RandomFloatRange(2.0f, 5.0f), 5.0f);
    NextValueIs(0);
    EXPECT_EQ(RandomFloatRange(2.0f, 5.0f), 2.0f);
    NextValueIs(32767);
    EXPECT_EQ(RandomSpread(10.0f, 3.0f), 13.0f);
    NextValueIs(0);
    EXPECT_EQ(RandomSpread(10.0f, 3.0f), 7.0f);
}

TEST_F(RandomTest, IntegerRangesIncludingDegenerateOnes)
{
    struct Case
    {
        std::uint32_t value;
        std::uint32_t low;
        std::uint32_t high;
        std::uint32_t result;
    };
    // The draw is reduced modulo the number of values and added to low. For 10..13 there are 4
    // values: 7 leaves 3 and gives 13, 8 leaves 0 and gives 10.
    const Case cases[] = {
        {32767, 5, 5, 5},
        {7, 10, 13, 13},
        {8, 10, 13, 10},
        {12345, 9, 3, 9},               // inverted range: low
        {12345, 0, 0xFFFFFFFFu, 12345}, // whole range: count wraps to 0
        {32767, 0xFFFFFFF0u, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        NextValueIs(c.value);
        const std::uint32_t expectedSeed = c.value << 16;
        EXPECT_EQ(RandomInt(c.low, c.high), c.result) << c.low << ".." << c.high;
        EXPECT_EQ(GetRandomSeed(), expectedSeed); // advanced exactly once
    }
    NextValueIs(777);
    // An empty range still consumes one step, so the sequence does not depend on the range asked
    // for.
    EXPECT_EQ(Random(0), 0u);
    EXPECT_EQ(GetRandomSeed(), 777u << 16);
}

TEST_F(RandomTest, AStreamScopeDrawsTheSameStepsFromItsOwnSeedAndLeavesTheSharedSequenceWhereItWas)
{
    SetRandomSeed(42);
    std::uint32_t stream = 1;
    {
        const RandomStreamScope scope(&stream);
        EXPECT_EQ(RandomStep(), 15496u);
    }
    EXPECT_EQ(stream, 1015568748u) << "the stream keeps where its draws got to";
    EXPECT_EQ(GetRandomSeed(), 42u);
    {
        const RandomStreamScope scope(&stream);
        EXPECT_EQ(RandomStep(), (1015568748u * Multiplier + Increment) >> 16 & 0x7FFFu);
    }
    {
        const RandomStreamScope shared(nullptr);
        RandomStep();
    }
    EXPECT_EQ(GetRandomSeed(), 42u * Multiplier + Increment) << "a null stream draws from the shared sequence";
}

TEST_F(RandomTest, SeedsForNamesDifferByNameOnly)
{
    EXPECT_EQ(RandomSeedFor("ui/cursor_click"), RandomSeedFor("ui/cursor_click"));
    EXPECT_NE(RandomSeedFor("ui/cursor_click"), RandomSeedFor("ui/cursor_train"));
    EXPECT_EQ(RandomSeedFor(""), 2166136261u);
}
