/// @file
/// One playable voice. Every sound has a buffer of its own, taken from the
/// buffer manager at construction and given back by the destructor.
#pragma once

#include "core/Vector.h"

#include <string>

namespace Nerovane
{

class SoundBuffer;
class SoundBufferManager;

enum class SoundState : int
{
    Playing = 0,
    Paused = 1,
    Stopped = 2,
};

class Sound
{
public:
    virtual ~Sound();
    Sound& operator=(const Sound&) = delete;

    virtual void Update() {}
    /// False when the device refused to play.
    virtual bool Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    /// A stream's buffer loops by its own flag too.
    virtual void SetLoop(bool value);
    virtual void SetVolume(float value) { volume = value; }
    virtual void SetTempo(float value) { tempo = value; }
    virtual void SetPosition(const Vector3& value) { position = value; }
    virtual SoundState GetState() = 0;

    const std::string& GetName() const { return name; }
    SoundBuffer* GetBuffer() const { return buffer; }
    bool GetLoop() const { return loop; }
    float GetVolume() const { return volume; }
    float GetTempo() const { return tempo; }
    const Vector3& GetPosition() const { return position; }

protected:
    /// Takes a buffer for the file; errors of the buffer's creation pass to the caller.
    Sound(SoundBufferManager& manager, const std::string& name, bool resident);
    /// Same file and settings; the copy always asks for a resident buffer.
    Sound(const Sound& other);

    SoundBufferManager* bufferManager = nullptr;
    /// As the caller wrote it (the buffer keeps the lower-cased key).
    std::string name;
    SoundBuffer* buffer = nullptr;
    bool loop = false;
    float volume = 1.0f;
    float tempo = 1.0f;
    Vector3 position;
};

} // namespace Nerovane
