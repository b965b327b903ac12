/// @file
/// A voice on DirectSound: its play state over a SoundBuffer_DS7. A voice
/// whose device buffer stopped by itself is found stopped by the next Update.
#pragma once

#include "audio/Sound.h"

namespace Nerovane
{

class SoundBuffer_DS7;

class Sound_DS7 : public Sound
{
public:
    /// Applies the volume, tempo and 3-D position to the new buffer.
    Sound_DS7(SoundBufferManager& manager, const std::string& name, bool resident);
    /// The tempo is kept but not applied to the copy's buffer.
    Sound_DS7(const Sound_DS7& other);

    /// Restores a lost buffer (refilled), then notices a voice that has finished.
    void Update() override;
    /// Restarts a playing voice from the start, resumes a paused one; always true.
    bool Play() override;
    /// Only a playing voice pauses.
    void Pause() override;
    void Stop() override;
    /// A static voice that plays goes on from where it is, now looping or not.
    void SetLoop(bool value) override;
    void SetVolume(float value) override;
    void SetTempo(float value) override;
    void SetPosition(const Vector3& value) override;
    SoundState GetState() override { return state; }

    SoundBuffer_DS7& GetDeviceBuffer() const { return *deviceBuffer; }

private:
    void ApplySettings();
    /// After a restore: static data is written again, a stream restarts in the state it had.
    void RecoverLostBuffer();

    SoundBuffer_DS7* deviceBuffer = nullptr;
    SoundState state = SoundState::Stopped;
};

} // namespace Nerovane
