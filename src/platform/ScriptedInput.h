/// @file
/// Input scripted by frame number, as a backend plays it: events kept in
/// frame order and handed on when the message loop reaches their frame.
#pragma once

#include "platform/Backend.h"
#include "platform/InputEvent.h"

#include <cstdint>
#include <vector>

namespace Platform
{

struct ScriptedEvent
{
    /// The frame before which the event arrives (frames are counted from 0 as the message loop runs them).
    std::uint64_t frame = 0;
    InputEvent event;
};

class ScriptedInput
{
public:
    /// Events of one frame keep their order.
    explicit ScriptedInput(std::vector<ScriptedEvent> events = {});

    /// Adds an event after those already waiting for its frame.
    void Schedule(std::uint64_t atFrame, const InputEvent& event);
    /// Delivers every event due by `frame`, in order.
    void DeliverDue(std::uint64_t frame, EventSink& sink);
    bool Empty() const { return events.empty(); }

private:
    std::vector<ScriptedEvent> events;
    std::size_t next = 0;
};

} // namespace Platform
