/// @file
/// SDL2 audio output: mixed blocks are queued to the default audio device
/// with SDL_QueueAudio from the main thread, so the device never touches
/// DirectSound memory. The queue is held near 150 ms by a QueueRegulator.
#pragma once

#include "platform/audio/AudioSink.h"
#include "platform/audio/QueueRegulator.h"

#include <optional>
#include <vector>

namespace Platform
{

class SdlAudioSink : public AudioSink
{
public:
    SdlAudioSink() = default;
    ~SdlAudioSink() override;
    SdlAudioSink(const SdlAudioSink&) = delete;
    SdlAudioSink& operator=(const SdlAudioSink&) = delete;

    /// False when SDL has no audio driver or device (DirectSoundCreate then fails).
    bool Open(std::uint32_t rate) override;
    void Close() override;
    void Write(std::span<const std::int16_t> frames) override;

    /// Frames waiting in the device's queue.
    std::uint64_t QueuedFrames() const;

private:
    std::uint32_t device = 0;
    std::optional<QueueRegulator> regulator;
    std::vector<std::int16_t> staging;
};

} // namespace Platform
