/*
 * Ties a voice to one buffer for its whole life. A copy asks the manager for a buffer by name
 * instead of sharing the pointer, because each destructor releases its own; the manager must
 * therefore outlive its sounds.
 */
#include "audio/Sound.h"

#include "audio/SoundBuffer.h"
#include "audio/SoundBufferManager.h"

namespace Nerovane
{

Sound::Sound(SoundBufferManager& manager, const std::string& fileName, bool resident)
    : bufferManager(&manager), name(fileName), buffer(manager.GetBuffer(fileName, resident))
{
}

Sound::Sound(const Sound& other)
    : bufferManager(other.bufferManager), name(other.name),
      buffer(other.bufferManager->GetBuffer(other.name, true)), loop(other.loop), volume(other.volume),
      tempo(other.tempo), position(other.position)
{
}

Sound::~Sound()
{
    bufferManager->ReleaseBuffer(buffer);
}

void Sound::SetLoop(bool value)
{
    loop = value;
    if (buffer->streaming)
        buffer->loop = value;
}

} // namespace Nerovane
