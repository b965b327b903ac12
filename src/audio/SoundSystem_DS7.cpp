/*
 * Opens the default DirectSound device, prepares its primary buffer and then serves as the factory
 * for sounds and sound buffers. Construction runs in a fixed order, device, cooperative level,
 * primary buffer, format and listener, because each step uses what an earlier one set up. A step
 * that cannot be done without goes through Fail, which shares ReleaseAll with the destructor.
 * Listener changes are stored in the base class and sent to the device as deferred settings, so
 * they are heard only after the next Refresh commits them.
 */
#include "audio/SoundSystem_DS7.h"

#include "audio/SoundBuffer_DS7.h"
#include "audio/Sound_DS7.h"
#include "core/Error.h"
#include "core/MessageManager.h"

#include <memory>

namespace Nerovane
{

namespace
{

struct ResultName
{
    HRESULT result;
    const char* text;
};

// ResultText searches this table from the top and returns the first match. A code that is not
// listed is reported by number instead.
constexpr ResultName kResultTexts[] = {
    {DSERR_UNSUPPORTED, "The function called is not supported at this time."},
    {DSERR_NOINTERFACE, "The requested COM interface is not available."},
    {DSERR_GENERIC, "An undetermined error occurred inside the DirectSound subsystem."},
    {DSERR_NOAGGREGATION, "The object does not support aggregation."},
    {DSERR_ACCESSDENIED, "The request failed because access was denied."},
    {DSERR_OUTOFMEMORY,
     "The DirectSound subsystem could not allocate sufficient memory to complete the caller's request."},
    {DSERR_INVALIDPARAM, "An invalid parameter was passed to the returning function."},
    {DSERR_ALLOCATED, "The request failed because resources, such as a priority level, were already in use "
                      "by another caller."},
    {DSERR_CONTROLUNAVAIL,
     "The buffer control (volume, pan, and so on) requested by the caller is not available."},
    {DSERR_INVALIDCALL, "This function is not valid for the current state of this object."},
    {DSERR_PRIOLEVELNEEDED,
     "The caller does not have the priority level required for the function to succeed."},
    {DSERR_BADFORMAT, "The specified wave format is not supported."},
    {DSERR_NODRIVER, "No sound driver is available for use."},
    {DSERR_ALREADYINITIALIZED, "The object is already initialized."},
    {DSERR_BUFFERLOST, "The buffer memory has been lost and must be restored."},
    {DSERR_OTHERAPPHASPRIO,
     "Another application has a higher priority level, preventing this call from succeeding."},
    {DSERR_UNINITIALIZED, "The IDirectSound::Initialize method has not been called or has not been called "
                          "successfully before other methods were called."},
};

// Without a MessageManager the line is dropped, so logging never becomes a condition for opening
// or closing the device.
void Log(const std::string& text)
{
    if (MessageManager* log = MessageManager::Get())
        log->LogMessage(text);
}

void LogError(const std::string& text)
{
    if (MessageManager* log = MessageManager::Get())
        log->LogError(text);
}

} // namespace

// When this throws, the destructor does not run, so every fatal step must leave through Fail,
// which does the releasing itself.
SoundSystem_DS7::SoundSystem_DS7(bool with3D, HWND window) : sound3D(with3D)
{
    Log("\nInitialization of DirectSound Subsystem:");
    Log("...Creating a device...");
    // The raw pointer only receives the result. It passes to the owning member after success, so
    // on failure ReleaseAll finds no device to release.
    IDirectSound* createdDevice = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &createdDevice, nullptr)))
        Fail("Failed to create a device");
    device.reset(createdDevice);

    Log("...Set cooperative level...");
    // Priority level has to be in place before SetFormat below, since DirectSound refuses a format
    // change on the primary buffer at the normal level.
    if (FAILED(device->SetCooperativeLevel(window, DSSCL_PRIORITY)))
        Fail("Failed to set cooperative level");

    Log("...Create primary buffer...");
    // Zero-initialised because DirectSound requires a primary buffer description to have no size
    // and no wave format; the format is set separately afterwards.
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    // The listener can be queried only from a primary buffer created with 3-D control, so the flag
    // follows sound3D.
    description.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | (sound3D ? DSBCAPS_CTRL3D : 0u);
    description.guid3DAlgorithm = DS3DALG_DEFAULT;
    IDirectSoundBuffer* primary = nullptr;
    if (FAILED(device->CreateSoundBuffer(&description, &primary, nullptr)))
        Fail("Failed to create primary buffer");
    primaryBuffer.reset(primary);

    Log("...Set primary buffer format...");
    // The derived fields must agree with the others: 2 channels of 16 bits make a 4-byte frame,
    // and 22050 frames of 4 bytes make 88200 bytes per second.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    if (FAILED(primaryBuffer->SetFormat(&format)))
        Fail("Failed to set primary buffer format");

    if (sound3D)
    {
        Log("...Get the 3D listener from the primary buffer...");
        void* found = nullptr;
        // A missing listener is not fatal. The flag is cleared so that Is3D tells the truth, and
        // the listener member stays null, which the setters and Refresh check for.
        if (FAILED(primaryBuffer->QueryInterface(IID_IDirectSound3DListener, &found)))
        {
            LogError("Failed to get the 3D listener from the primary buffer");
            sound3D = false;
        }
        listener.reset(static_cast<IDirectSound3DListener*>(found));
    }
    Log("");
    // Must come after the listener is stored, so that the reset reaches the device as well. Inside
    // a constructor the virtual calls resolve to this class's overrides, not to those of a class
    // derived from it.
    ResetListener();
}

SoundSystem_DS7::~SoundSystem_DS7()
{
    ReleaseAll();
}

// Releases before throwing so that the shutdown lines are logged in order. The error carries no
// message because the reason has already been logged here.
void SoundSystem_DS7::Fail(const std::string& text)
{
    LogError(text);
    ReleaseAll();
    throw Error("");
}

// Interfaces obtained from the device go before the device itself. Each reset leaves its pointer
// null, so a second call, or one after a partly completed construction, skips whatever is not
// held.
void SoundSystem_DS7::ReleaseAll()
{
    Log("DirectSound system destroying:");
    if (listener)
    {
        Log("...Releasing 3D listener...");
        listener.reset();
    }
    if (primaryBuffer)
    {
        Log("...Releasing primary buffer...");
        primaryBuffer.reset();
    }
    if (device)
    {
        Log("...Releasing device...");
        device.reset();
    }
}

void SoundSystem_DS7::CheckResult(const char* label, HRESULT result)
{
    if (result != DS_OK)
        LogError(std::string("DirectSound Subsystem (") + label + "): " + ResultText(result));
}

// HRESULT is signed, so an unlisted failure prints as a negative number: 0x8000FFFF becomes
// "Unknown error (Code: -2147418113)".
std::string SoundSystem_DS7::ResultText(HRESULT result)
{
    for (const ResultName& entry : kResultTexts)
        if (entry.result == result)
            return entry.text;
    return "Unknown error (Code: " + std::to_string(result) + ")";
}

void SoundSystem_DS7::Refresh()
{
    DWORD status = 0;
    CheckResult("SoundSystem_DS7::Refresh", primaryBuffer->GetStatus(&status));
    if (status == DSBSTATUS_BUFFERLOST)
        primaryBuffer->Restore();
    // Committing once here applies the position and orientation set since the last call together,
    // so DirectSound recalculates its 3-D mix once and not per setter.
    if (listener)
        CheckResult("SoundSystem_DS7::Refresh", listener->CommitDeferredSettings());
}

// Dereferences bufferManager, so a sound manager must have registered itself before the first
// sound is made. No record of the sound is kept here.
Sound* SoundSystem_DS7::CreateSound(const std::string& name, bool resident)
{
    return new Sound_DS7(*bufferManager, name, resident);
}

// The cast is unchecked: the sound must be a Sound_DS7.
Sound* SoundSystem_DS7::CloneSound(const Sound& sound)
{
    return new Sound_DS7(static_cast<const Sound_DS7&>(sound));
}

SoundBuffer* SoundSystem_DS7::CreateSoundBuffer(const std::string& name, std::uint8_t* scratch, bool resident)
{
    // The unique_ptr holds the buffer until Load has returned, so an exception from Load frees it.
    // Release then hands it to the caller.
    auto buffer = std::make_unique<SoundBuffer_DS7>(*this, name, scratch, resident);
    buffer->Load(nullptr);
    return buffer.release();
}

SoundBuffer* SoundSystem_DS7::DuplicateSoundBuffer(SoundBuffer& source, std::uint8_t* scratch)
{
    // Name and residency come from the source, and passing the source to Load is what sets a
    // duplicate apart from a buffer loaded by name.
    auto buffer = std::make_unique<SoundBuffer_DS7>(*this, source.name, scratch, source.resident);
    buffer->Load(&source);
    return buffer.release();
}

// The base class keeps the value even when there is no listener, so listenerPosition stays
// readable with 3-D sound off.
void SoundSystem_DS7::SetListenerPosition(const Vector3& position)
{
    SoundSystem::SetListenerPosition(position);
    if (listener)
        listener->SetPosition(position.x, position.y, position.z, DS3D_DEFERRED);
}

void SoundSystem_DS7::SetListenerOrientation(const Vector3& front, const Vector3& top)
{
    SoundSystem::SetListenerOrientation(front, top);
    if (listener)
        listener->SetOrientation(front.x, front.y, front.z, top.x, top.y, top.z, DS3D_DEFERRED);
}

} // namespace Nerovane
