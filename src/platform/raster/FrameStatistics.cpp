/// @file
/// The process-wide shaded-pixel counter.
#include "platform/raster/FrameStatistics.h"

#include <atomic>

namespace Platform::Raster::FrameStatistics
{

namespace
{

// Drawing adds to the first tally, and closing a frame moves it into the second, which holds that
// total until the next close.
std::atomic<std::uint64_t> thisFrame{0};
std::atomic<std::uint64_t> lastFrame{0};

} // namespace

void AddPixelsShaded(std::uint64_t count)
{
    thisFrame.fetch_add(count, std::memory_order_relaxed);
}

void EndFrame()
{
    // Exchange reads and zeroes in one step, so an addition racing with it lands in one frame or
    // the next.
    lastFrame.store(thisFrame.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
}

std::uint64_t PixelsShadedThisFrame()
{
    return thisFrame.load(std::memory_order_relaxed);
}

std::uint64_t PixelsShadedLastFrame()
{
    return lastFrame.load(std::memory_order_relaxed);
}

} // namespace Platform::Raster::FrameStatistics
