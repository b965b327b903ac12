/// @file
/// The device object and the checks DirectSound makes on buffer descriptions.
#include "platform/win32/DirectSoundDevice.h"

#include "platform/FailureInjection.h"
#include "platform/win32/DirectSoundBuffer.h"
#include "platform/win32/DirectSoundCore.h"

#include <cstddef>

namespace Platform
{

namespace
{

// CreateSoundBuffer refuses any bit not listed here, so a new capability must be added to this
// mask before it can be requested.
constexpr DWORD kKnownFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_STATIC | DSBCAPS_CTRL3D |
                              DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME;
// The primary buffer offers the master volume and the listener only.
constexpr DWORD kPrimaryFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME;
// Descriptions of the first DirectSound version end before the 3-D algorithm.
constexpr DWORD kShortDescSize = offsetof(DSBUFFERDESC, guid3DAlgorithm);

} // namespace

DirectSoundDevice::DirectSoundDevice(std::shared_ptr<DirectSoundCore> core_) : core(std::move(core_)) {}

DirectSoundDevice::~DirectSoundDevice()
{
    // Buffers may still share the core, so it is closed here and not left to its destructor; they
    // remain callable but produce no more output.
    core->Close();
}

ULONG DirectSoundDevice::Release()
{
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DirectSoundDevice::QueryInterface(REFIID riid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (riid != IID_IUnknown && riid != IID_IDirectSound)
        return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IDirectSound*>(this);
    return S_OK;
}

HRESULT DirectSoundDevice::SetCooperativeLevel(HWND window, DWORD level)
{
    if (FailureInjection::ShouldFail("IDirectSound::SetCooperativeLevel"))
        return DSERR_GENERIC;
    // The level must lie between DSSCL_NORMAL and DSSCL_WRITEPRIMARY. A level of 0 is refused, so
    // 0 in the core keeps meaning that none was set.
    if (window == nullptr || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    core->SetCooperativeLevel(level);
    return DS_OK;
}

HRESULT DirectSoundDevice::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer,
                                             LPUNKNOWN outer)
{
    if (buffer == nullptr)
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    // The output is already null here, so this and every later failure leaves the caller without a
    // stale pointer.
    if (outer != nullptr)
        return DSERR_NOAGGREGATION;
    // `dwSize` tells which layout the caller compiled with; only the full and the short one are
    // known.
    if (desc == nullptr || (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != kShortDescSize))
        return DSERR_INVALIDPARAM;
    // Buffers can be created only after SetCooperativeLevel has succeeded.
    if (core->CooperativeLevel() == 0)
        return DSERR_PRIOLEVELNEEDED;
    if (FailureInjection::ShouldFail("IDirectSound::CreateSoundBuffer"))
        return DSERR_OUTOFMEMORY;
    const DWORD flags = desc->dwFlags;
    if ((flags & ~kKnownFlags) != 0)
        return DSERR_INVALIDPARAM;
    // The size test comes first because a short description ends before this field, and reading it
    // would go past the caller's memory.
    if (desc->dwSize == sizeof(DSBUFFERDESC) && !(desc->guid3DAlgorithm == GUID_NULL))
        return DSERR_INVALIDPARAM;
    // Mixes the time already due before a new voice joins the mixer, so the voice takes no part in
    // it.
    core->RenderToNow();
    return (flags & DSBCAPS_PRIMARYBUFFER) != 0 ? CreatePrimary(*desc, buffer)
                                                : CreateSecondary(*desc, buffer);
}

HRESULT DirectSoundDevice::CreatePrimary(const DSBUFFERDESC& desc, LPDIRECTSOUNDBUFFER* buffer)
{
    // The primary buffer has no memory, and its format is set with SetFormat, so both must be
    // absent from the description.
    if ((desc.dwFlags & ~kPrimaryFlags) != 0 || desc.dwBufferBytes != 0 || desc.lpwfxFormat != nullptr)
        return DSERR_INVALIDPARAM;
    // There is one primary buffer: asking again gives the same object.
    if (DirectSoundBuffer* primary = core->Primary())
    {
        // Each request gets its own reference. The flags of the first request stay in force.
        primary->AddRef();
        *buffer = primary;
        return DS_OK;
    }
    *buffer = new DirectSoundBuffer(core, desc.dwFlags);
    return DS_OK;
}

HRESULT DirectSoundDevice::CreateSecondary(const DSBUFFERDESC& desc, LPDIRECTSOUNDBUFFER* buffer)
{
    // Also covers a missing format, so the pointer can be dereferenced below.
    if (const HRESULT result = CheckWaveFormat(desc.lpwfxFormat); FAILED(result))
        return result;
    const WAVEFORMATEX& format = *desc.lpwfxFormat;
    if (desc.dwBufferBytes < DSBSIZE_MIN || desc.dwBufferBytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    // A 3-D source is a single point whose left and right gains come from its position, so it must
    // be mono.
    if ((desc.dwFlags & DSBCAPS_CTRL3D) != 0 && format.nChannels != 1)
        return DSERR_INVALIDPARAM;
    // New memory holds silence, so an unfilled buffer plays nothing audible.
    const std::uint8_t silence = format.wBitsPerSample == 8 ? 0x80 : 0x00;
    // 8-bit PCM is unsigned with its middle at 0x80, while 16-bit PCM is signed with its middle at
    // 0, so one fill byte serves each width.
    auto memory = std::make_shared<SampleMemory>(desc.dwBufferBytes, silence);
    *buffer = new DirectSoundBuffer(core, desc.dwFlags, format, std::move(memory));
    return DS_OK;
}

HRESULT DirectSoundDevice::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate)
{
    if (duplicate == nullptr)
        return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    auto* const source = dynamic_cast<DirectSoundBuffer*>(original);
    // Refuses null, foreign buffers and those of another device: the copy would join this core's
    // mixer and must belong to the same timeline.
    if (source == nullptr || source->Core() != core)
        return DSERR_INVALIDPARAM;
    // There is no voice or memory to share in a primary buffer, and GetVoice below requires one.
    if (source->IsPrimary())
        return DSERR_INVALIDCALL;
    if (FailureInjection::ShouldFail("IDirectSound::DuplicateSoundBuffer"))
        return DSERR_OUTOFMEMORY;
    core->RenderToNow();
    // The copy shares the memory and starts with the original's volume and frequency, stopped at 0.
    Voice& from = source->GetVoice();
    // Passing the same memory pointer means that a write through either buffer's Lock is heard in
    // both, and the memory lives until the last of them is gone.
    auto* const copy = new DirectSoundBuffer(core, source->Flags(), source->Format(), from.Memory());
    // Set on the voice and not through the buffer's methods, which would refuse when the original
    // lacks the volume or frequency control flag.
    copy->GetVoice().SetVolume(from.Volume());
    copy->GetVoice().SetFrequency(from.Frequency());
    *duplicate = copy;
    return DS_OK;
}

} // namespace Platform
