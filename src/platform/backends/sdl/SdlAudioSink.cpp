/// @file
/// The SDL2 audio device behind the mixer.
#include "platform/backends/sdl/SdlAudioSink.h"

#include "platform/backends/sdl/QuietStandardError.h"

#include <SDL.h>

namespace Platform
{

namespace
{

// Queues interleaved 16-bit stereo on an SDL device that Open starts and Close releases. For each
// block, Write tells the regulator how many frames still wait, and gets back how much silence to
// put in front, how many frames to drop and whether to repeat the last one. A device of 0 means
// closed, and the regulator exists only while the device is open.
constexpr std::size_t kBytesPerFrame = 4;

} // namespace

SdlAudioSink::~SdlAudioSink()
{
    Close();
}

bool SdlAudioSink::Open(std::uint32_t rate)
{
    // Reopening first gives back the old device and its hold on the audio subsystem.
    Close();
    // The sound libraries' reports of the devices they tried would reach the terminal.
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0)
    {
        // Close would not undo the init here, since it returns early while device is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    regulator.emplace(rate);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlAudioSink::Close()
{
    if (device == 0)
        return;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
    regulator.reset();
}

std::uint64_t SdlAudioSink::QueuedFrames() const
{
    return device == 0 ? 0 : SDL_GetQueuedAudioSize(device) / kBytesPerFrame;
}

void SdlAudioSink::Write(std::span<const std::int16_t> frames)
{
    if (device == 0)
        return;
    const std::uint64_t count = frames.size() / 2;
    const QueueRegulator::Plan plan = regulator->Decide(QueuedFrames(), count);
    staging.assign(static_cast<std::size_t>(plan.silenceBefore) * 2, 0);
    // The plan counts frames of two samples each, so a drop of 3 skips 6 samples.
    staging.insert(staging.end(), frames.begin() + static_cast<std::ptrdiff_t>(plan.drop * 2), frames.end());
    if (plan.repeatLast)
        staging.insert(staging.end(), frames.end() - 2, frames.end());
    if (!staging.empty())
        SDL_QueueAudio(device, staging.data(), static_cast<Uint32>(staging.size() * sizeof(std::int16_t)));
}

} // namespace Platform
