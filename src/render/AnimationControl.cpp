/// @file
/// The frame-range animation clock.
#include "render/AnimationControl.h"

#include "core/Random.h"
#include "core/TimerManager.h"

#include <algorithm>
#include <cmath>

namespace Nerovane
{

namespace
{

/// Below this a speed or a pause counts as none.
constexpr float kEpsilon = 0.0001f;

} // namespace

float FrameTime()
{
    const TimerManager* timers = TimerManager::Get();
    return timers != nullptr ? timers->frameTime : 0.0f;
}

AnimationControl::AnimationControl(std::uint32_t frames, std::int32_t animationMode)
    : mode(animationMode), frameCount(frames)
{
    // A thing without frames still gets a one-frame range rather than one running to frame 4294967295.
    ranges[-1] = FrameRange{0, frames > 0 ? frames - 1 : 0};
}

void AnimationControl::AddRange(std::int32_t id, std::uint32_t first, std::uint32_t last)
{
    ranges.try_emplace(id, FrameRange{first, last});
}

const FrameRange& AnimationControl::CurrentRange()
{
    return ranges[currentRange];
}

bool AnimationControl::LoopsContinuously() const
{
    return repeat && pauseMax < kEpsilon && (repeatLimit == 0 || repeatsDone + 1 < repeatLimit);
}

void AnimationControl::Restart()
{
    playing = true;
    repeatsDone = 0;
    pauseLeft = RandomFloatRange(pauseMin, pauseMax);
}

void AnimationControl::RandomizeStart()
{
    const float u1 = RandomFloat();
    const float u2 = RandomFloat();
    pauseLeft = std::max((pauseMin + (pauseMax - pauseMin) * u2) * (2.0f * u1 - 1.0f), 0.0f);
    if (pauseLeft >= kEpsilon)
    {
        position = 0.0f;
        return;
    }
    const FrameRange range = CurrentRange();
    const std::uint32_t length = range.first > range.last ? range.first - range.last : range.last - range.first;
    position = static_cast<float>(length) * RandomFloat();
}

void AnimationControl::WrapContinuous(std::uint64_t span)
{
    if (position < static_cast<float>(span))
        return;
    // All passes at once: a long frame or a far-off position must not loop pass by pass.
    const double whole = static_cast<double>(position);
    const double rest = std::fmod(whole, static_cast<double>(span));
    const double passes = std::round((whole - rest) / static_cast<double>(span));
    repeatsDone += static_cast<std::uint32_t>(std::min(passes, 4294967295.0));
    position = static_cast<float>(rest);
}

void AnimationControl::StopAtEnd(std::uint64_t span)
{
    if (position < static_cast<float>(span))
        return;
    position = static_cast<float>(span);
    if (!repeat)
    {
        playing = false;
        return;
    }
    if (pauseLeft < kEpsilon)
        pauseLeft = RandomFloatRange(pauseMin, pauseMax);
    if (repeatLimit != 0 && repeatsDone + 1 >= repeatLimit)
        playing = false;
}

void AnimationControl::Update()
{
    Update(FrameTime());
}

void AnimationControl::Update(float deltaTime)
{
    const FrameRange range = CurrentRange();
    const std::uint64_t lo = std::min(range.first, range.last);
    const std::uint64_t hi = std::max(range.first, range.last);
    const bool reversed = range.first > range.last;
    const bool continuous = LoopsContinuously();
    const bool cyclic = mode == ModeCyclic && continuous;
    const std::uint64_t span = hi - lo + (cyclic ? 1 : 0);
    const std::uint64_t count = span + 1;

    pauseLeft -= deltaTime;
    if (playing && speed > kEpsilon && (!repeat || pauseLeft < kEpsilon))
        position += speed * deltaTime;
    frame = 0;
    nextFrame = 0;
    blend = 0.0f;
    // Positions set from outside may be anything; frames are only taken from finite, non-negative ones.
    if (!(position >= 0.0f) || std::isinf(position))
        position = 0.0f;

    std::uint64_t first = lo;
    std::uint64_t next = lo;
    if (continuous && span == 0)
        position = 0.0f; // a one-frame range has nothing to wrap: it stays on its only frame
    else
    {
        if (continuous)
            WrapContinuous(span);
        else
            StopAtEnd(span);
        const std::uint64_t m = static_cast<std::uint64_t>(position);
        first = m;
        next = m + 1 < count ? m + 1 : m;
        blend = position - static_cast<float>(m);
        if (reversed)
        {
            blend = 1.0f - blend;
            first = count - next - 1;
            next = count - m - 1;
        }
        first += lo;
        next += lo;
    }
    if (!interpolate)
        blend = 0.0f;
    // The extra cyclic step leads back to the range's first frame, wherever the range starts.
    if (cyclic && next == hi + 1)
        next = lo;
    frame = first < frameCount ? static_cast<std::uint32_t>(first) : 0;
    nextFrame = next < frameCount ? static_cast<std::uint32_t>(next) : 0;
}

} // namespace Nerovane
