/// @file
/// The state one DirectSound device shares with its buffers: the mixer, the
/// sink it feeds, the timeline that renders the mix up to the clock's time,
/// the cooperative level, and the 3-D listener with its deferred settings.
/// Buffers keep the core alive, so a buffer that outlives its device stays
/// safe to call; it is simply no longer heard.
#pragma once

#include "platform/audio/AudioSink.h"
#include "platform/mixer/Mixer.h"
#include "platform/mixer/Spatial.h"
#include "platform/win32/Types.h"

#include <memory>
#include <vector>

namespace Platform
{

class DirectSoundBuffer;

class DirectSoundCore
{
public:
    /// The output starts at 22050 Hz, the primary buffer's default rate.
    static constexpr std::uint32_t kDefaultRate = 22050;

    explicit DirectSoundCore(std::shared_ptr<AudioSink> sink);
    ~DirectSoundCore();
    DirectSoundCore(const DirectSoundCore&) = delete;
    DirectSoundCore& operator=(const DirectSoundCore&) = delete;

    /// The core of the device object that is alive, or null.
    static DirectSoundCore* Active();

    /// Mixes from the last rendered frame up to the clock's time and hands it to the sink.
    void RenderToNow();
    /// The device object is gone: render what is due, close the sink, render no more.
    void Close();
    bool IsOpen() const { return open; }

    Mixer& GetMixer() { return mixer; }
    /// Renders up to now at the old rate, then restarts the timeline and the sink at the new one.
    void SetOutputRate(std::uint32_t rate);

    DWORD CooperativeLevel() const { return cooperativeLevel; }
    void SetCooperativeLevel(DWORD level) { cooperativeLevel = level; }

    /// Secondary and primary buffers register themselves for loss and 3-D updates.
    void Register(DirectSoundBuffer* buffer);
    void Unregister(DirectSoundBuffer* buffer);
    const std::vector<DirectSoundBuffer*>& Buffers() const { return buffers; }
    DirectSoundBuffer* Primary() const { return primary; }
    void SetPrimary(DirectSoundBuffer* buffer) { primary = buffer; }

    const ListenerPose& Listener() const { return listener; }
    /// `deferred`: kept until CommitDeferredSettings; otherwise heard at once.
    void SetListenerPosition(const Vector3f& position, bool deferred);
    void SetListenerOrientation(const Vector3f& front, const Vector3f& top, bool deferred);
    /// Applies the listener's and every 3-D buffer's deferred settings together.
    void CommitDeferredSettings();
    /// Recomputes the 3-D gains of every 3-D buffer from the current listener.
    void Respatialise();

    /// A deterministic byte sequence for restored buffers, so that a missing refill is audible.
    std::uint32_t NextScramble();

private:
    std::shared_ptr<AudioSink> sink;
    Mixer mixer{kDefaultRate};
    bool open = true;
    bool sinkOpen = false;
    std::uint64_t originNanoseconds = 0;
    std::uint64_t renderedFrames = 0;
    DWORD cooperativeLevel = 0;
    std::vector<DirectSoundBuffer*> buffers;
    DirectSoundBuffer* primary = nullptr;
    ListenerPose listener;
    ListenerPose pendingListener;
    bool listenerPending = false;
    std::uint32_t scrambleState = 0x9E3779B9u;
    std::vector<std::int16_t> chunk;
};

} // namespace Platform
