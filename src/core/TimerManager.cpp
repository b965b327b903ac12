/// @file
/// Timer slots and the frame clock.
#include "core/TimerManager.h"

#include "platform/win32/WinMM.h"

#include <algorithm>

namespace Nerovane
{

TimerManager::TimerManager()
{
    TIMECAPS caps{};
    if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR)
    {
        period = caps.wPeriodMin;
        timeBeginPeriod(period);
    }
    // The millisecond clock at raised resolution whenever it is there; the counter only without it.
    frameTimer = CreateTimer(period == 0, 0.0f);
}

TimerManager::~TimerManager()
{
    DeleteTimer(frameTimer);
    frameTimer = nullptr;
    for (const std::uint32_t index : activeSlots)
        timers[index].reset();
    activeSlots.clear();
    freeSlots.clear();
    timers.clear();
    if (period != 0)
        timeEndPeriod(period);
}

Timer* TimerManager::CreateTimer(bool usePerformanceCounter, float startTime)
{
    return AddTimer(std::make_unique<Timer>(usePerformanceCounter, startTime));
}

Timer* TimerManager::AddTimer(std::unique_ptr<Timer> timer)
{
    Timer* const added = timer.get();
    std::uint32_t index = static_cast<std::uint32_t>(timers.size());
    if (!freeSlots.empty())
    {
        index = freeSlots.back();
        freeSlots.pop_back();
    }
    activeSlots.push_back(index);
    if (index < timers.size())
        timers[index] = std::move(timer);
    else
        timers.push_back(std::move(timer));
    return added;
}

void TimerManager::DeleteTimer(Timer* timer)
{
    if (timer == nullptr)
        return;
    const auto found = std::find_if(activeSlots.begin(), activeSlots.end(),
                                    [&](std::uint32_t index) { return timers[index].get() == timer; });
    if (found == activeSlots.end())
        return;
    const std::uint32_t index = *found;
    timers[index].reset();
    freeSlots.push_back(index);
    activeSlots.erase(found);
}

void TimerManager::Update()
{
    frameTime = frameTimer->GetTime() - lastTime;
    lastTime = frameTimer->GetTime();
    ++frameCount;
    secondAccumulator += frameTime;
    if (secondAccumulator >= 1.0f)
    {
        framesPerSecond = frameCount;
        frameCount = 0;
        secondAccumulator -= 1.0f;
    }
    // A long frame advances the game by a tenth of a second only; a zero-length one still by 1 ms.
    if (frameTime <= 0.001f)
        frameTime = 0.001f;
    if (frameTime >= 0.1f)
        frameTime = 0.1f;
}

} // namespace Nerovane
