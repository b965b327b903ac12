/// @file
/// Outside control of the open DirectSound device.
#include "platform/win32/DirectSoundControl.h"

#include "platform/win32/DirectSoundBuffer.h"
#include "platform/win32/DirectSoundCore.h"

namespace Platform
{

void LoseSoundBuffers()
{
    DirectSoundCore* const core = DirectSoundCore::Active();
    if (core == nullptr)
        return;
    // Must precede the loop, because Lose stops the voices and the time since the last render
    // would otherwise be silent.
    core->RenderToNow();
    for (DirectSoundBuffer* buffer : core->Buffers())
        buffer->Lose();
}

void RenderSoundToNow()
{
    if (DirectSoundCore* const core = DirectSoundCore::Active())
        core->RenderToNow();
}

void TapSoundBuffer(IDirectSoundBuffer* buffer)
{
    // The cast gives null both for a null pointer and for another implementation of the interface;
    // either is ignored.
    auto* const own = dynamic_cast<DirectSoundBuffer*>(buffer);
    if (own == nullptr || own->IsPrimary())
        return;
    // Sound due before this call is mixed first, so the recording starts now.
    own->Core()->RenderToNow();
    own->GetVoice().SetTapping(true);
}

std::vector<std::int32_t> TakeSoundBufferTap(IDirectSoundBuffer* buffer)
{
    auto* const own = dynamic_cast<DirectSoundBuffer*>(buffer);
    if (own == nullptr || own->IsPrimary())
        return {};
    own->Core()->RenderToNow();
    std::vector<std::int32_t> taken;
    // Swapping empties the voice's recording, so the next call returns only newer samples.
    taken.swap(own->GetVoice().Tap());
    return taken;
}

} // namespace Platform
