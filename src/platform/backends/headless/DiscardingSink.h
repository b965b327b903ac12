/// @file
/// Headless audio output that keeps nothing: a device that plays, for a run
/// whose sound nobody reads. The mixer still runs, so every buffer plays
/// and ends as on any device; only the mixed frames are dropped, which a
/// capture would keep whole, hours of them in a long run.
#pragma once

#include "platform/audio/AudioSink.h"

namespace Platform
{

class DiscardingSink final : public AudioSink
{
public:
    bool Open(std::uint32_t) override { return true; }
    void Close() override {}
    void Write(std::span<const std::int16_t>) override {}
};

} // namespace Platform
