/// @file
/// The device's timeline, sink and 3-D scene.
#include "platform/win32/DirectSoundCore.h"

#include "platform/Clock.h"
#include "platform/win32/DirectSoundBuffer.h"

#include <algorithm>

namespace Platform
{

namespace
{

// Not owned. The newest core sets it when constructed, and Close clears it if it still points to
// the core being closed.
DirectSoundCore* g_active = nullptr;

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
// Limits the scratch buffer: a long gap is mixed in pieces of at most 4096 frames, 8192 samples
// each.
constexpr std::uint64_t kChunkFrames = 4096;
// A larger gap than this is a clock that was switched or reset, not elapsed play time.
constexpr std::uint64_t kMaxCatchUpSeconds = 10;

} // namespace

// The sink must arrive already open at kDefaultRate, since nothing is opened here. Time before
// this moment is never mixed.
DirectSoundCore::DirectSoundCore(std::shared_ptr<AudioSink> sink_)
    : sink(std::move(sink_)), sinkOpen(true), originNanoseconds(Clock::Now())
{
    g_active = this;
}

DirectSoundCore::~DirectSoundCore()
{
    Close();
}

DirectSoundCore* DirectSoundCore::Active()
{
    return g_active;
}

void DirectSoundCore::RenderToNow()
{
    if (!open)
        return;
    const std::uint64_t now = Clock::Now();
    const std::uint32_t rate = mixer.OutputRate();
    // Begins a new timeline at `time`; the skipped span is dropped, not mixed.
    const auto restartAt = [this](std::uint64_t time)
    {
        originNanoseconds = time;
        renderedFrames = 0;
    };
    if (now < originNanoseconds)
        return restartAt(now);
    // Counting from the origin each time keeps rounding from adding up: twenty 1 ms steps at 22050
    // Hz reach 441 frames, not 20 * 22 = 440. The 128-bit product is needed because at that rate
    // 64 bits would overflow after about 9.7 days.
    const auto due = static_cast<std::uint64_t>(static_cast<unsigned __int128>(now - originNanoseconds) *
                                                rate / kNanosecondsPerSecond);
    // Catches a clock set back to a point after the origin, and a jump of over 10 seconds, which
    // is 220500 frames at 22050 Hz.
    if (due < renderedFrames || due - renderedFrames > kMaxCatchUpSeconds * rate)
        return restartAt(now);
    while (renderedFrames < due)
    {
        const std::uint64_t frames = std::min(due - renderedFrames, kChunkFrames);
        chunk.resize(static_cast<std::size_t>(frames) * 2);
        mixer.Render(chunk);
        // Mixing continues without a sink, so voices keep moving in time even when nothing can be
        // heard.
        if (sinkOpen)
            sink->Write(chunk);
        renderedFrames += frames;
    }
}

void DirectSoundCore::Close()
{
    if (!open)
        return;
    // Must come before `open` is cleared, because RenderToNow does nothing on a closed core.
    RenderToNow();
    open = false;
    if (sinkOpen)
        sink->Close();
    sinkOpen = false;
    if (g_active == this)
        g_active = nullptr;
}

void DirectSoundCore::SetOutputRate(std::uint32_t rate)
{
    RenderToNow();
    // Setting the same rate again leaves the sink and the timeline running without a break.
    if (rate == mixer.OutputRate() || !open)
        return;
    mixer.SetOutputRate(rate);
    // `renderedFrames` counts in frames of the old rate, so the origin and the count must restart
    // together.
    originNanoseconds = Clock::Now();
    renderedFrames = 0;
    if (sinkOpen)
        sink->Close();
    // If the sink refuses the new rate, output stops but the timeline goes on.
    sinkOpen = sink->Open(rate);
}

void DirectSoundCore::Register(DirectSoundBuffer* buffer)
{
    buffers.push_back(buffer);
}

void DirectSoundCore::Unregister(DirectSoundBuffer* buffer)
{
    // The list holds plain pointers, so a buffer must leave it before it dies. Clearing `primary`
    // lets the device create a new primary buffer later.
    std::erase(buffers, buffer);
    if (primary == buffer)
        primary = nullptr;
}

void DirectSoundCore::SetListenerPosition(const Vector3f& position, bool deferred)
{
    if (deferred)
    {
        // The first deferred call copies the current pose, so whatever is not set before the
        // commit keeps its value. Deferring a position and then an orientation commits both;
        // deferring only one leaves the other unchanged.
        if (!listenerPending)
            pendingListener = listener;
        pendingListener.position = position;
        listenerPending = true;
        return;
    }
    RenderToNow();
    listener.position = position;
    Respatialise();
}

void DirectSoundCore::SetListenerOrientation(const Vector3f& front, const Vector3f& top, bool deferred)
{
    if (deferred)
    {
        if (!listenerPending)
            pendingListener = listener;
        pendingListener.front = front;
        pendingListener.top = top;
        listenerPending = true;
        return;
    }
    // The span up to now belongs to the old orientation and is mixed before it changes.
    RenderToNow();
    listener.front = front;
    listener.top = top;
    Respatialise();
}

void DirectSoundCore::CommitDeferredSettings()
{
    // One render at the old settings, then all changes, then one recalculation: no frame is mixed
    // with some settings applied and others not.
    RenderToNow();
    if (listenerPending)
        listener = pendingListener;
    listenerPending = false;
    for (DirectSoundBuffer* buffer : buffers)
        buffer->CommitDeferred3D();
    Respatialise();
}

void DirectSoundCore::Respatialise()
{
    for (DirectSoundBuffer* buffer : buffers)
        buffer->Respatialise(listener);
}

std::uint32_t DirectSoundCore::NextScramble()
{
    // An xorshift generator. A state of 0 would stay 0 for good, so the seed must not be zero;
    // from any other seed it never gets there.
    scrambleState ^= scrambleState << 13;
    scrambleState ^= scrambleState >> 17;
    scrambleState ^= scrambleState << 5;
    return scrambleState;
}

} // namespace Platform
