/// @file
/// How much to pad, drop or repeat before queuing a mixed block.
#include "platform/audio/QueueRegulator.h"

#include <algorithm>

namespace Platform
{

// Turns a queue length and a block size into a plan, keeping no state between calls. Milliseconds
// become frames in 64 bits, rounded down: 22050 Hz and 150 ms give 3307.
QueueRegulator::QueueRegulator(std::uint32_t rate, std::uint32_t targetMilliseconds,
                               std::uint32_t toleranceMilliseconds)
    : target(std::uint64_t{rate} * targetMilliseconds / 1000u),
      tolerance(std::uint64_t{rate} * toleranceMilliseconds / 1000u)
{
}

QueueRegulator::Plan QueueRegulator::Decide(std::uint64_t queuedFrames, std::uint64_t incomingFrames) const
{
    Plan plan;
    const std::uint64_t after = queuedFrames + incomingFrames;
    if (queuedFrames < target / 4)
    {
        plan.silenceBefore = after < target ? target - after : 0;
        return plan;
    }
    // A plan cannot take back queued frames: with a target of 7200, 14000 queued and 800 incoming
    // drop all 800.
    if (after > 2 * target)
        plan.drop = std::min(incomingFrames, after - target);
    else if (after > target + tolerance)
        plan.drop = std::min<std::uint64_t>(incomingFrames, 1);
    else if (after + tolerance < target)
        plan.repeatLast = incomingFrames > 0;
    return plan;
}

} // namespace Platform
