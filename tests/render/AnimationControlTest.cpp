/*
 * Checks how an animation turns elapsed time into two frames and a blend between them. Position
 * counts frames from the start of the current range; an update adds speed times elapsed time, then
 * wraps, pauses or stops at the end, and derives the outputs from the result. A table covers
 * single updates from a given state, and the separate tests follow state that builds up over
 * several calls, such as passes done and pause left.
 */
#include "render/AnimationControl.h"

#include "core/Random.h"
#include "core/TimerManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace Nerovane;

namespace
{

// Fields up to `deltaTime` set up the animation; those from `position` on are what one update must
// leave. Both positions are offsets into the range, while `frame` and `nextFrame` are indices into
// the whole animation.
struct OneStep
{
    std::string name;
    std::uint32_t frameCount;
    // With 1 the last frame also blends back into the first, so the range 0 to 3 lasts 4 steps;
    // with 0 it lasts 3.
    std::int32_t mode;
    FrameRange range;
    bool repeat;
    float speed;
    float startPosition;
    float deltaTime;
    float position;
    std::uint32_t frame;
    std::uint32_t nextFrame;
    float blend;
    bool playing;
};

class AnimationOneStep : public ::testing::TestWithParam<OneStep>
{
};

// Sets `playing` directly, because Restart would also set up a pause. Range id 7 has no meaning
// beyond matching `currentRange`.
AnimationControl Playing(const OneStep& step)
{
    AnimationControl animation(step.frameCount, step.mode);
    animation.AddRange(7, step.range.first, step.range.last);
    animation.currentRange = 7;
    animation.repeat = step.repeat;
    animation.speed = step.speed;
    animation.position = step.startPosition;
    animation.playing = true;
    return animation;
}

// `blend` is the weight of `next`: 0 shows `frame` alone, 1 shows `next` alone.
void ExpectOutputs(const AnimationControl& animation, std::uint32_t frame, std::uint32_t next, float blend)
{
    EXPECT_EQ(animation.frame, frame);
    EXPECT_EQ(animation.nextFrame, next);
    EXPECT_FLOAT_EQ(animation.blend, blend);
}

} // namespace

TEST_P(AnimationOneStep, ReachesFramesAndBlend)
{
    const OneStep& step = GetParam();
    AnimationControl animation = Playing(step);
    animation.Update(step.deltaTime);
    EXPECT_FLOAT_EQ(animation.position, step.position);
    ExpectOutputs(animation, step.frame, step.nextFrame, step.blend);
    EXPECT_EQ(animation.playing, step.playing);
}

// Forward over 2 to 5, 0.25 s at speed 10 gives position 2.5: frame 4, next 5, blend 0.5. Reversed
// ranges still name the lower frame first, so position 0.25 from 5 lies at 4.75: frame 4, next 5,
// blend 0.75. A plain loop of length 3 wraps 2.0 + 1.5 to 0.5, whereas a cyclic one of length 4
// wraps 3.5 + 1.0 to 0.5. Indices at or beyond the frame count become 0.
INSTANTIATE_TEST_SUITE_P(
    Ranges, AnimationOneStep,
    ::testing::Values(
        OneStep{"ForwardQuarterSecond", 8, 0, {2, 5}, false, 10.0f, 0.0f, 0.25f, 2.5f, 4, 5, 0.5f, true},
        OneStep{"ForwardStopsAtLastFrame", 8, 0, {2, 5}, false, 10.0f, 0.0f, 1.0f, 3.0f, 5, 5, 0.0f, false},
        OneStep{"ReversedPlaysDownwards", 8, 0, {5, 2}, false, 10.0f, 0.25f, 0.0f, 0.25f, 4, 5, 0.75f, true},
        OneStep{"ReversedLateInPass", 8, 0, {5, 2}, false, 4.0f, 0.0f, 0.5f, 2.0f, 2, 3, 1.0f, true},
        OneStep{"LoopWrapsWithoutPause", 8, 0, {2, 5}, true, 6.0f, 2.0f, 0.25f, 0.5f, 2, 3, 0.5f, true},
        OneStep{"FrameBeyondThingIsZero", 4, 0, {2, 5}, false, 10.0f, 0.0f, 0.25f, 2.5f, 0, 0, 0.5f, true},
        OneStep{"CyclicBlendsLastIntoFirst", 4, 1, {0, 3}, true, 1.0f, 3.0f, 0.5f, 3.5f, 3, 0, 0.5f, true},
        OneStep{"CyclicRangeNotFromZero", 8, 1, {1, 3}, true, 1.0f, 2.0f, 0.5f, 2.5f, 3, 1, 0.5f, true},
        OneStep{"CyclicReversedRange", 8, 1, {3, 1}, true, 1.0f, 0.0f, 0.5f, 0.5f, 3, 1, 0.5f, true},
        OneStep{"CyclicWrapsAfterExtraStep", 4, 1, {0, 3}, true, 1.0f, 3.5f, 1.0f, 0.5f, 0, 1, 0.5f, true},
        OneStep{"OneFrameLoopStaysPut", 8, 0, {2, 2}, true, 10.0f, 0.0f, 1.0f, 0.0f, 2, 2, 0.0f, true},
        OneStep{"OneFrameCyclicLoopStaysPut", 8, 1, {2, 2}, true, 10.0f, 0.0f, 0.25f, 0.5f, 2, 2, 0.5f, true},
        OneStep{"OneFrameOutsideThing", 4, 0, {7, 7}, true, 1.0f, 0.0f, 1.0f, 0.0f, 0, 0, 0.0f, true},
        OneStep{"OneFrameOnceStops", 8, 0, {2, 2}, false, 10.0f, 0.0f, 1.0f, 0.0f, 2, 2, 0.0f, false},
        OneStep{"NegativePositionStartsAtZero", 8, 0, {2, 5}, false, 0.0f, -3.0f, 0.1f, 0.0f, 2, 3, 0.0f, true}),
    [](const auto& info) { return info.param.name; });

// A pass over 4 frames is 3 steps long, so 3.0e9 steps make 1.0e9 passes, which have to be counted
// by division and not one at a time.
TEST(AnimationControl, HugeStepWrapsAllPassesAtOnce)
{
    AnimationControl animation(4, 0);
    animation.repeat = true;
    animation.speed = 3.0e9f;
    animation.playing = true;
    animation.Update(1.0f);
    EXPECT_LT(animation.position, 3.0f);
    EXPECT_GE(animation.position, 0.0f);
    EXPECT_EQ(animation.repeatsDone, 1000000000u);
}

TEST(AnimationControl, RepeatLimitStopsOnLastPass)
{
    AnimationControl animation(4, 0);
    animation.repeat = true;
    animation.repeatLimit = 3;
    animation.speed = 1.0f;
    animation.playing = true;
    // Six steps complete two passes of 3. Reaching the end exactly already wraps to 0, because a
    // third pass is still allowed.
    for (int i = 0; i < 6; ++i)
        animation.Update(1.0f);
    EXPECT_EQ(animation.repeatsDone, 2u);
    EXPECT_TRUE(animation.playing);
    EXPECT_FLOAT_EQ(animation.position, 0.0f);
    // The third pass is the last, so its end stays at position 3 instead of wrapping.
    for (int i = 0; i < 3; ++i)
        animation.Update(1.0f);
    EXPECT_FALSE(animation.playing);
    EXPECT_FLOAT_EQ(animation.position, 3.0f);
    ExpectOutputs(animation, 3, 3, 0.0f);
}

TEST(AnimationControl, PauseDelaysPassesAndHoldsLastFrame)
{
    AnimationControl animation(4, 0);
    animation.repeat = true;
    animation.pauseMin = 0.5f;
    animation.pauseMax = 0.5f;
    animation.speed = 10.0f;
    animation.Restart();
    EXPECT_FLOAT_EQ(animation.pauseLeft, 0.5f);

    animation.Update(0.25f);
    EXPECT_FLOAT_EQ(animation.position, 0.0f);
    // This update uses up the pause and still advances by its full 0.25 s, giving 2.5.
    animation.Update(0.25f);
    EXPECT_FLOAT_EQ(animation.position, 2.5f);
    // 2.5 + 2.5 passes the end at 3, so the position is held there while a new pause begins.
    animation.Update(0.25f);
    EXPECT_FLOAT_EQ(animation.position, 3.0f);
    EXPECT_FLOAT_EQ(animation.pauseLeft, 0.5f);
    EXPECT_TRUE(animation.playing);
    // Pause, advance, reach the end, pause again: the fourth update is inside the next pause, on
    // the last frame.
    for (int i = 0; i < 4; ++i)
        animation.Update(0.25f);
    EXPECT_FLOAT_EQ(animation.position, 3.0f);
    ExpectOutputs(animation, 3, 3, 0.0f);
}

TEST(AnimationControl, RangesInterpolationAndRestart)
{
    AnimationControl animation(10, 0);
    animation.AddRange(1, 2, 4);
    animation.AddRange(1, 6, 9);
    // The second range added under id 1 is ignored; the first stays. Id -1 holds the range over
    // all the frames.
    EXPECT_EQ(animation.ranges.at(1).first, 2u);
    EXPECT_EQ(animation.ranges.at(1).last, 4u);
    EXPECT_EQ(animation.ranges.at(-1).last, 9u);

    animation.currentRange = 1;
    animation.interpolate = false;
    animation.position = 1.5f;
    animation.repeatsDone = 4;
    // Restart clears the passes done but keeps the position, so the next update shows frame 2 + 1
    // = 3. With interpolation off the blend is 0 despite the half step.
    animation.Restart();
    EXPECT_TRUE(animation.playing);
    EXPECT_EQ(animation.repeatsDone, 0u);
    animation.Update(0.0f);
    EXPECT_FLOAT_EQ(animation.position, 1.5f);
    ExpectOutputs(animation, 3, 4, 0.0f);

    // An id without a range plays the single frame 0.
    animation.currentRange = 42;
    animation.Update(0.0f);
    ExpectOutputs(animation, 0, 0, 0.0f);
    // The update itself has stored a range for the unknown id.
    EXPECT_EQ(animation.ranges.count(42), 1u);

    const AnimationControl copy(animation);
    EXPECT_EQ(copy.ranges.size(), animation.ranges.size());
    EXPECT_EQ(copy.currentRange, 42);
}

TEST(AnimationControl, RandomizeStartDrawsPauseThenPosition)
{
    // The seed is shared by the whole process, so it is put back at the end.
    const std::uint32_t saved = GetRandomSeed();
    SetRandomSeed(12345);
    const float u1 = RandomFloat();
    const float u2 = RandomFloat();
    const float u3 = RandomFloat();

    AnimationControl animation(10, 0);
    animation.AddRange(1, 8, 2);
    animation.currentRange = 1;
    SetRandomSeed(12345);
    animation.RandomizeStart();
    // Two numbers are drawn for the pause even when it comes out as 0, so the position uses the
    // third. The range 8 to 2 is 6 steps long.
    EXPECT_FLOAT_EQ(animation.pauseLeft, 0.0f);
    EXPECT_FLOAT_EQ(animation.position, 6.0f * u3);

    animation.pauseMin = 1.0f;
    animation.pauseMax = 3.0f;
    SetRandomSeed(12345);
    animation.RandomizeStart();
    // The second number picks a length from 1 to 3 and the first scales it by -1 to 1. With u1 =
    // 0.75 and u2 = 0.5 the pause is 2 * 0.5 = 1; with u1 below 0.5 it is negative and becomes 0.
    // An animation that starts with a pause waits at position 0.
    const float pause = (1.0f + 2.0f * u2) * (2.0f * u1 - 1.0f);
    EXPECT_FLOAT_EQ(animation.pauseLeft, pause > 0.0f ? pause : 0.0f);
    if (pause >= 0.0001f)
    {
        EXPECT_FLOAT_EQ(animation.position, 0.0f);
    }
    SetRandomSeed(saved);
}

TEST(AnimationControl, ThingWithoutFramesPlaysFrameZero)
{
    AnimationControl animation(0, 0);
    // The last frame must be 0 here, not 0 - 1 wrapped round to a huge unsigned index.
    EXPECT_EQ(animation.ranges.at(-1).last, 0u);
    animation.repeat = true;
    animation.speed = 5.0f;
    animation.playing = true;
    animation.Update(1.0f);
    ExpectOutputs(animation, 0, 0, 0.0f);
}

TEST(AnimationControl, AdvancesByTheFrameClock)
{
    AnimationControl animation(8, 0);
    animation.speed = 10.0f;
    animation.playing = true;
    animation.Update();
    EXPECT_FLOAT_EQ(animation.position, 0.0f) << "no clock, no time";

    TimerManager timers;
    TimerManager::Publish(&timers);
    // Update without an argument takes its time from the published timer manager: 0.05 at speed 10
    // moves 0.5 frames.
    timers.frameTime = 0.05f;
    animation.Update();
    EXPECT_FLOAT_EQ(animation.position, 0.5f);
}
