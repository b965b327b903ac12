/*
 * Checks weighted random selection with a limit on repeats, both by the values picked and by the
 * random seed left behind. The seed is global, so a test sets it before drawing and afterwards
 * compares it with a known value or with Advance, which replays the generator a given number of
 * steps. That makes the number of draws part of the contract: an extra or missing draw would shift
 * whatever is drawn next. The remaining checks look at long runs of picks, at zero weights and at
 * the largest total weight.
 */
#include "tools/RandomSelecter.h"
#include "core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

using GameTools::RandomSelecter;

namespace
{

// Replays the generator without touching the global seed. The arithmetic relies on unsigned
// wrap-around at 2^32: from 12345 one step gives 21562465348, which wraps to 87628868, the first
// seed in the golden table.
std::uint32_t Advance(std::uint32_t seed, int steps)
{
    for (int i = 0; i < steps; ++i)
        seed = seed * 1664525u + 1013904223u;
    return seed;
}

struct Pick
{
    std::int32_t value;
    std::uint32_t seedAfter;
};

// The picks of a case form a chain, each starting from the seed the previous one left, so one
// wrong draw upsets the picks after it as well.
struct GoldenCase
{
    const char* what;
    std::uint32_t seed;
    std::vector<RandomSelecter::Entry> entries;
    std::vector<Pick> picks;
};

} // namespace

// Worked out by hand from the selection steps: which entry each draw reaches, when the repeat
// limit asks for another attempt (seventh pick of the first case) and when the uniform fallback
// spends its extra draw (every pick of the second). Later game draws depend on these seeds.
TEST(RandomSelecter, PicksAndSeedsFollowTheSequenceExactly)
{
    // In the first case the seventh pick would be a third 30 in a row, so it steps from 483019191
    // through 2129828778 to 2355140353. In the second case the first pick already takes two steps,
    // from 777 through 2307240148 to 3244385827.
    const std::vector<GoldenCase> cases = {
        {"weighted, a zero weight in the middle, one repeat allowed",
         12345u,
         {{10, 3}, {20, 0}, {30, 5}},
         {{30, 87628868u},
          {30, 71072467u},
          {10, 2332836374u},
          {10, 2726892157u},
          {30, 3908547000u},
          {30, 483019191u},
          {10, 2355140353u},
          {30, 2560230508u},
          {10, 3364893915u},
          {10, 171172990u}}},
        {"all weights zero",
         777u,
         {{4, 0}, {5, 0}, {6, 0}},
         {{4, 3244385827u}, {5, 1845045837u}, {6, 2547565063u}, {5, 2108343249u}, {4, 941787691u}, {5, 3593261973u}}},
    };
    for (const GoldenCase& golden : cases) {
        SCOPED_TRACE(golden.what);
        // A limit of 1 permits a value twice in a row, which is why 30, 30 and 10, 10 appear in
        // the table.
        RandomSelecter selecter(1);
        for (const RandomSelecter::Entry& entry : golden.entries)
            selecter.AddEntry(entry.value, entry.weight);
        Nerovane::SetRandomSeed(golden.seed);
        for (std::size_t i = 0; i < golden.picks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(selecter.Select(), golden.picks[i].value);
            EXPECT_EQ(Nerovane::GetRandomSeed(), golden.picks[i].seedAfter);
        }
    }
}

// The seed must stay at 99: an empty selecter returns before drawing, and -1 marks that nothing
// has been chosen.
TEST(RandomSelecter, NoEntriesGiveZeroAndDrawNothing)
{
    RandomSelecter selecter(1);
    Nerovane::SetRandomSeed(99u);
    EXPECT_EQ(selecter.Select(), 0);
    EXPECT_EQ(Nerovane::GetRandomSeed(), 99u);
    EXPECT_EQ(selecter.GetLastIndex(), -1);
}

TEST(RandomSelecter, OneEntryIsChosenHoweverOftenItRepeats)
{
    RandomSelecter selecter(0);
    selecter.AddEntry(42, 1);
    Nerovane::SetRandomSeed(5u);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(selecter.Select(), 42);
    // One draw per pick: the repeat limit never asks for another attempt with a single entry.
    EXPECT_EQ(Nerovane::GetRandomSeed(), Advance(5u, 50));
    // The first pick is not a repeat, so 50 picks count 49, and the count goes on although the
    // limit is 0.
    EXPECT_EQ(selecter.GetRepeatCount(), 49);
}

TEST(RandomSelecter, NoValueComesUpMoreOftenInARowThanAllowed)
{
    for (const std::int32_t maximumRepeats : {0, 1, 3}) {
        for (const std::uint32_t seed : {1u, 2024u, 0xDEADBEEFu}) {
            SCOPED_TRACE(testing::Message() << "maximum repeats " << maximumRepeats << ", seed " << seed);
            RandomSelecter selecter(maximumRepeats);
            selecter.AddEntry(1, 1);
            selecter.AddEntry(2, 1);
            Nerovane::SetRandomSeed(seed);
            // Zero is not among the entries, so the first pick starts a run of 1.
            std::int32_t previous = 0;
            int run = 0;
            int longest = 0;
            std::set<std::int32_t> seen;
            for (int i = 0; i < 5000; ++i) {
                const std::int32_t value = selecter.Select();
                run = value == previous ? run + 1 : 1;
                previous = value;
                longest = std::max(longest, run);
                seen.insert(value);
            }
            // Equality checks both sides: the limit is kept and also reached. A limit of 3 allows
            // a run of 4, while a limit of 0 makes the two values alternate.
            EXPECT_EQ(longest, maximumRepeats + 1);
            EXPECT_EQ(seen, (std::set<std::int32_t>{1, 2}));
        }
    }
}

TEST(RandomSelecter, ZeroWeightIsChosenOnlyWhenNoWeightedEntryQualifies)
{
    // The limit of 1000 keeps repeat attempts out of the way, since one of them would add draws
    // and upset the exact count below.
    RandomSelecter weighted(1000);
    weighted.AddEntry(7, 0);
    weighted.AddEntry(8, 2);
    weighted.AddEntry(9, 1);
    RandomSelecter unweighted(1000);
    unweighted.AddEntry(7, 0);
    unweighted.AddEntry(8, 0);
    unweighted.AddEntry(9, 0);
    Nerovane::SetRandomSeed(31u);
    std::set<std::int32_t> weightedSeen;
    std::set<std::int32_t> uniformSeen;
    for (int i = 0; i < 2000; ++i) {
        weightedSeen.insert(weighted.Select());
        // Both selecters draw from the same seed, so it is noted after the weighted pick to leave
        // that draw out of the count.
        const std::uint32_t before = Nerovane::GetRandomSeed();
        uniformSeen.insert(unweighted.Select());
        // The weighted draw qualifies nothing, so the uniform choice spends a second draw.
        ASSERT_EQ(Nerovane::GetRandomSeed(), Advance(before, 2));
    }
    EXPECT_EQ(weightedSeen, (std::set<std::int32_t>{8, 9}));
    EXPECT_EQ(uniformSeen, (std::set<std::int32_t>{7, 8, 9}));
}

// The weights add up to the largest 32-bit unsigned value. Entry 5 holds one part in 4294967295 of
// it, so the hundred picks from this seed all land on 4, with one draw apiece.
TEST(RandomSelecter, LargestTotalWeightPicksWithoutFault)
{
    RandomSelecter selecter(1000);
    selecter.AddEntry(3, 0);
    selecter.AddEntry(4, 0xFFFFFFFEu);
    selecter.AddEntry(5, 1);
    ASSERT_EQ(selecter.GetTotalWeight(), 0xFFFFFFFFu);
    Nerovane::SetRandomSeed(8u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(selecter.Select(), 4);
    EXPECT_EQ(Nerovane::GetRandomSeed(), Advance(8u, 100));
}
