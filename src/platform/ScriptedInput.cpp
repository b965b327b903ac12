/// @file
/// Scripted input in frame order.
#include "platform/ScriptedInput.h"

#include <algorithm>

namespace Platform
{

namespace
{

bool ByFrame(const ScriptedEvent& a, const ScriptedEvent& b)
{
    return a.frame < b.frame;
}

} // namespace

ScriptedInput::ScriptedInput(std::vector<ScriptedEvent> given) : events(std::move(given))
{
    std::stable_sort(events.begin(), events.end(), ByFrame);
}

void ScriptedInput::Schedule(std::uint64_t atFrame, const InputEvent& event)
{
    const ScriptedEvent entry{atFrame, event};
    const auto pending = events.begin() + static_cast<std::ptrdiff_t>(next);
    events.insert(std::upper_bound(pending, events.end(), entry, ByFrame), entry);
}

void ScriptedInput::DeliverDue(std::uint64_t frame, EventSink& sink)
{
    // Delivering may schedule more events; the index, not an iterator, walks the list.
    while (next < events.size() && events[next].frame <= frame)
        sink.Deliver(events[next++].event);
}

} // namespace Platform
