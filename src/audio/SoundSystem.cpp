#include "audio/SoundSystem.h"

namespace Nerovane
{

void SoundSystem::ResetListener()
{
    // Virtual calls, so that a device applies the reset listener too.
    SetListenerPosition(Vector3{0.0f, 0.0f, 0.0f});
    SetListenerOrientation(Vector3{0.0f, 0.0f, -1.0f}, Vector3{0.0f, 1.0f, 0.0f});
}

} // namespace Nerovane
