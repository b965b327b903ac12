/// @file
/// DirectSoundCreate: opens the installed audio sink and makes the device.
#include "platform/win32/DSound.h"

#include "platform/FailureInjection.h"
#include "platform/audio/AudioOutput.h"
#include "platform/win32/DirectSoundCore.h"
#include "platform/win32/DirectSoundDevice.h"

// Tries each refusal in turn before touching the audio sink, so a failed call opens nothing and,
// once the output pointer is known to be valid, leaves it null. On success the new device owns a
// core that shares the sink.
HRESULT DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* directSound, LPUNKNOWN outer)
{
    if (directSound == nullptr)
        return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (outer != nullptr)
        return DSERR_NOAGGREGATION;
    if (device != nullptr || Platform::FailureInjection::ShouldFail("DirectSoundCreate"))
        return DSERR_NODRIVER;
    // Checked before Open, so a second device cannot reopen the sink the first one is using.
    if (Platform::DirectSoundCore::Active() != nullptr)
        return DSERR_ALLOCATED;
    const std::shared_ptr<Platform::AudioSink> sink = Platform::AudioOutput::Current();
    if (!sink->Open(Platform::DirectSoundCore::kDefaultRate))
        return DSERR_NODRIVER;
    *directSound = new Platform::DirectSoundDevice(std::make_shared<Platform::DirectSoundCore>(sink));
    return DS_OK;
}
