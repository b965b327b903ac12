/// @file
/// A sound buffer on a DirectSound secondary buffer. Static data is decoded
/// once into a device buffer of its exact size; streams play a looping ring
/// of 24 blocks whose played blocks are decoded again each frame. The stream
/// position comes from a timer running while the stream plays, never from
/// the device.
#pragma once

#include "audio/ComPointer.h"
#include "audio/SoundBuffer.h"
#include "core/Vector.h"
#include "platform/win32/DSound.h"

namespace Nerovane
{

class SoundSystem_DS7;
class Timer;

class SoundBuffer_DS7 : public SoundBuffer
{
public:
    SoundBuffer_DS7(SoundSystem_DS7& system, const std::string& name, std::uint8_t* scratch, bool resident);
    ~SoundBuffer_DS7() override;

    void Unload() override;
    /// Streams also get their (paused) stream timer.
    void Load(SoundBuffer* source) override;
    /// Resident buffers get their device buffer here (shared with `source`); others when they play.
    void CreateBuffer(SoundBuffer* source) override;
    void ReleaseBuffer() override;
    bool WriteBlock(std::uint32_t block, std::uint32_t count) override;
    void QueueBlock(std::uint32_t) override {}
    void UnqueueProcessedBuffers(std::vector<std::uint32_t>* blocks) override;

    /// A stopped stream is rewound and its whole ring filled first; a paused one resumes as it was.
    void Play(bool looping);
    void Pause();
    /// Back to the start; a non-resident buffer gives its device buffer back.
    void Stop();
    /// Linear 0..1 (NaN counts as 0), kept for device buffers made later.
    void SetVolume(float value);
    /// Playback rate factor, kept for device buffers made later.
    void SetTempo(float value);
    /// 3-D position, kept for device buffers made later.
    void SetPosition(const Vector3& value);
    /// Makes the device buffer (and the 3-D buffer of mono data with 3-D on) and fills static data.
    void CreateDeviceBuffer();
    /// Static data written again into the device buffer (after a restore).
    void Refill();

    bool IsPlaying() const;
    bool IsLost() const;
    IDirectSoundBuffer* GetDeviceBuffer() const { return deviceBuffer.get(); }
    IDirectSound3DBuffer* Get3DBuffer() const { return buffer3D.get(); }
    bool HasEnded() const { return ended; }
    std::uint64_t GetPlayedBytes() const { return playedBytes; }
    Timer* GetStreamTimer() const { return streamTimer; }

    /// The attenuation in hundredths of a decibel for a linear volume: 1000 x ln v, -10000 below 0.0001.
    static LONG VolumeToAttenuation(float value);

private:
    void ApplyVolume();
    void ApplyTempo();
    void ApplyPosition();
    /// Ring offset of the stream timer, folding the timer back into one ring period.
    std::uint32_t StreamOffset();
    void ListPlayedBlocks(std::uint64_t lo, std::uint64_t hi, std::vector<std::uint32_t>& blocks) const;

    SoundSystem_DS7& system;
    ComPointer<IDirectSoundBuffer> deviceBuffer;
    ComPointer<IDirectSound3DBuffer> buffer3D;
    std::uint32_t lastOffset = 0;
    /// Bytes played since the stream last stopped; 64 bits, so hours of looping never wrap it.
    std::uint64_t playedBytes = 0;
    /// A non-looping stream has run past its data.
    bool ended = false;
    float volume = 1.0f;
    float tempo = 1.0f;
    Vector3 position;
    /// Registered with the timer manager; streams only.
    Timer* streamTimer = nullptr;
};

} // namespace Nerovane
