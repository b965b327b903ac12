/// @file
/// The sound device seen by the engine: it makes sounds and their buffers and
/// keeps the 3-D listener. The DirectSound implementation is SoundSystem_DS7;
/// tests use recording doubles.
#pragma once

#include "core/GlobalPointerHolder.h"
#include "core/Vector.h"

#include <cstdint>
#include <string>

namespace Nerovane
{

class Sound;
class SoundBuffer;
class SoundBufferManager;

class SoundSystem : public GlobalPointerHolder<SoundSystem>
{
public:
    SoundSystem() = default;
    virtual ~SoundSystem() = default;

    virtual void Refresh() {}
    virtual Sound* CreateSound(const std::string& name, bool resident) = 0;
    virtual Sound* CloneSound(const Sound& sound) = 0;
    virtual SoundBuffer* CreateSoundBuffer(const std::string& name, std::uint8_t* scratch, bool resident) = 0;
    /// A buffer sharing the source's device memory, with a reader and play position of its own.
    virtual SoundBuffer* DuplicateSoundBuffer(SoundBuffer& source, std::uint8_t* scratch) = 0;
    virtual void SetListenerPosition(const Vector3& position) { listenerPosition = position; }
    virtual void SetListenerOrientation(const Vector3& front, const Vector3& top)
    {
        listenerFront = front;
        listenerTop = top;
    }
    /// At the origin, looking down -z with +y up.
    virtual void ResetListener();

    /// Set by the sound manager's constructor; not owned.
    SoundBufferManager* bufferManager = nullptr;
    Vector3 listenerPosition;
    Vector3 listenerFront;
    Vector3 listenerTop;
};

} // namespace Nerovane
