/// @file
/// Keeps an audio device's queue near a target length when the mixer renders
/// by the system clock and the device plays by its own. A starved queue (the
/// first write, a stall of the main thread) is topped up with silence; a
/// queue that grew far too long is cut back at once; small drift is mended
/// one frame per write, too little to hear.
#pragma once

#include <cstdint>

namespace Platform
{

class QueueRegulator
{
public:
    struct Plan
    {
        std::uint64_t silenceBefore = 0;
        /// Oldest frames of the incoming block to leave out.
        std::uint64_t drop = 0;
        /// Queue the block's last frame twice.
        bool repeatLast = false;
    };

    /// The target covers the engine's 100 ms sleeps while unfocused plus a frame.
    explicit QueueRegulator(std::uint32_t rate, std::uint32_t targetMilliseconds = 150,
                            std::uint32_t toleranceMilliseconds = 20);

    Plan Decide(std::uint64_t queuedFrames, std::uint64_t incomingFrames) const;
    std::uint64_t TargetFrames() const { return target; }

private:
    std::uint64_t target;
    std::uint64_t tolerance;
};

} // namespace Platform
