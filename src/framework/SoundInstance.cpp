/*
 * Ties one engine sound to the lifetime of this object: construction creates the sound through the
 * sound manager and sets its looping and volume, and destruction hands it back.
 */
#include "framework/SoundInstance.h"

#include "audio/Sound.h"
#include "audio/SoundManager.h"

namespace GameFramework
{

SoundInstance::SoundInstance(std::int32_t effectId, const std::string& path, bool loop, bool resident, float volume)
    : id(effectId), file(path), sound(Nerovane::SoundManager::Get()->CreateSound(path, resident)), looping(loop)
{
    sound->SetLoop(looping);
    sound->SetVolume(volume);
}

SoundInstance::~SoundInstance()
{
    if (Nerovane::SoundManager* sounds = Nerovane::SoundManager::Get())
        sounds->DestroySound(sound);
}

} // namespace GameFramework
