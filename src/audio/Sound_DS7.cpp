/*
 * Keeps the play state of one voice and turns its operations into calls on a DirectSound buffer.
 * For streaming buffers each state change is mirrored in the buffer's streamState, so the two must
 * be changed together. Update has to be called regularly: it recovers a lost buffer and moves a
 * voice whose buffer has finished to the stopped state.
 */
#include "audio/Sound_DS7.h"

#include "audio/SoundBuffer_DS7.h"
#include "audio/SoundSystem_DS7.h"

#include <algorithm>

namespace Nerovane
{

// The base constructor runs first and supplies buffer; deviceBuffer is the same object under its
// DirectSound type, through an unchecked cast.
Sound_DS7::Sound_DS7(SoundBufferManager& manager, const std::string& fileName, bool resident)
    : Sound(manager, fileName, resident), deviceBuffer(static_cast<SoundBuffer_DS7*>(buffer))
{
    ApplySettings();
    deviceBuffer->SetTempo(tempo);
}

// The play state is not copied: the new voice starts stopped even when the other one is playing.
Sound_DS7::Sound_DS7(const Sound_DS7& other)
    : Sound(other), deviceBuffer(static_cast<SoundBuffer_DS7*>(buffer))
{
    ApplySettings();
}

void Sound_DS7::ApplySettings()
{
    deviceBuffer->SetVolume(volume);
    deviceBuffer->SetPosition(position);
}

void Sound_DS7::Update()
{
    if (deviceBuffer->IsLost())
    {
        // If the device cannot give the memory back yet, the state is left alone and the next
        // Update tries again.
        if (FAILED(deviceBuffer->GetDeviceBuffer()->Restore()))
            return;
        RecoverLostBuffer();
    }
    if (state != SoundState::Playing || deviceBuffer->IsPlaying())
        return;
    Stop();
}

void Sound_DS7::RecoverLostBuffer()
{
    if (!deviceBuffer->streaming)
    {
        deviceBuffer->Refill();
        return;
    }
    // Saved first because Stop overwrites it. A paused stream has to pass through Play, since
    // Pause acts only on a playing voice.
    const SoundState was = state;
    Stop();
    if (was == SoundState::Stopped)
        return;
    Play();
    if (was == SoundState::Paused)
        Pause();
}

bool Sound_DS7::Play()
{
    // A stream that ran past its end is stopped first, so that playing it again rewinds and refills it.
    if (deviceBuffer->IsPlaying() || (deviceBuffer->streaming && deviceBuffer->HasEnded()))
    {
        deviceBuffer->Stop();
        if (deviceBuffer->streaming)
            deviceBuffer->streamState = StreamState::Stopped;
    }
    deviceBuffer->Play(loop);
    state = SoundState::Playing;
    return true;
}

void Sound_DS7::Pause()
{
    if (state != SoundState::Playing)
        return;
    deviceBuffer->Pause();
    if (deviceBuffer->streaming)
        deviceBuffer->streamState = StreamState::Paused;
    state = SoundState::Paused;
}

void Sound_DS7::Stop()
{
    deviceBuffer->Stop();
    if (deviceBuffer->streaming)
        deviceBuffer->streamState = StreamState::Stopped;
    state = SoundState::Stopped;
}

void Sound_DS7::SetLoop(bool value)
{
    loop = value;
    if (deviceBuffer->streaming)
    {
        deviceBuffer->loop = value;
        return;
    }
    // Calling Play on an idle buffer would start it, so a stopped or paused voice only remembers
    // the flag for its next Play.
    if (deviceBuffer->IsPlaying())
        deviceBuffer->Play(value);
}

void Sound_DS7::SetVolume(float value)
{
    // Kept within the device's range; NaN is silence.
    volume = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
    deviceBuffer->SetVolume(volume);
}

void Sound_DS7::SetTempo(float value)
{
    tempo = value;
    deviceBuffer->SetTempo(value);
}

void Sound_DS7::SetPosition(const Vector3& value)
{
    position = value;
    deviceBuffer->SetPosition(value);
}

} // namespace Nerovane
