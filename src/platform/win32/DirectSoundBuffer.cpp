/// @file
/// Primary and secondary buffers over the mixer.
#include "platform/win32/DirectSoundBuffer.h"

#include "platform/FailureInjection.h"
#include "platform/win32/DirectSound3D.h"
#include "platform/win32/DirectSoundCore.h"

#include <cstring>

namespace Platform
{

namespace
{

// Windows' primary buffer format before SetFormat: 22 kHz, 8-bit stereo.
WAVEFORMATEX DefaultPrimaryFormat()
{
    // One byte for each of two channels makes a block of 2 bytes, hence 22050 * 2 = 44100 bytes
    // per second.
    return {WAVE_FORMAT_PCM, 2, DirectSoundCore::kDefaultRate, DirectSoundCore::kDefaultRate * 2u, 2, 8, 0};
}

bool Injected(const char* call)
{
    return FailureInjection::ShouldFail(call);
}

} // namespace

HRESULT CheckWaveFormat(const WAVEFORMATEX* format)
{
    if (format == nullptr)
        return DSERR_INVALIDPARAM;
    if (format->wFormatTag != WAVE_FORMAT_PCM || format->nChannels < 1 || format->nChannels > 2 ||
        (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) ||
        format->nSamplesPerSec < DSBFREQUENCY_MIN || format->nSamplesPerSec > DSBFREQUENCY_MAX)
        return DSERR_BADFORMAT;
    // The derived fields must agree with the basic ones. For 16-bit stereo at 22050 Hz the block
    // is 2 * 16 / 8 = 4 bytes and the byte rate 22050 * 4 = 88200; other values are refused, as
    // later code divides by nBlockAlign.
    const DWORD blockAlign = DWORD{format->nChannels} * format->wBitsPerSample / 8u;
    if (format->nBlockAlign != blockAlign || format->nAvgBytesPerSec != format->nSamplesPerSec * blockAlign)
        return DSERR_INVALIDPARAM;
    return DS_OK;
}

PcmFormat ToPcmFormat(const WAVEFORMATEX& format)
{
    return {format.nChannels, format.wBitsPerSample, format.nSamplesPerSec};
}

// Leaves `voice` empty, and that emptiness is what IsPrimary tests. Code that dereferences `voice`
// must first have ruled out the primary buffer.
DirectSoundBuffer::DirectSoundBuffer(std::shared_ptr<DirectSoundCore> core_, DWORD flags_)
    : core(std::move(core_)), flags(flags_), format(DefaultPrimaryFormat())
{
    core->Register(this);
    core->SetPrimary(this);
}

DirectSoundBuffer::DirectSoundBuffer(std::shared_ptr<DirectSoundCore> core_, DWORD flags_,
                                     const WAVEFORMATEX& format_, std::shared_ptr<SampleMemory> memory)
    : core(std::move(core_)), flags(flags_), format(format_)
{
    // The extra-size field is not checked by CheckWaveFormat, so the stored copy drops it.
    format.cbSize = 0;
    voice.emplace(std::move(memory), ToPcmFormat(format));
    core->Register(this);
    // The mixer gets the address of the voice inside this object, which stays put because buffers
    // cannot be copied; the destructor must take it out again.
    core->GetMixer().Add(&*voice);
    // Gives a 3-D buffer its gains for the starting position, so it is right before the listener
    // or the buffer moves.
    Respatialise(core->Listener());
}

DirectSoundBuffer::~DirectSoundBuffer()
{
    // Mixes what is due while the voice is still in the mixer, so the buffer is heard up to the
    // moment of its release.
    core->RenderToNow();
    // Must come before the members are destroyed, or the mixer would keep a pointer to a dead
    // voice.
    if (voice)
        core->GetMixer().Remove(&*voice);
    core->Unregister(this);
}

ULONG DirectSoundBuffer::Release()
{
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DirectSoundBuffer::QueryInterface(REFIID riid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (Injected("IDirectSoundBuffer::QueryInterface"))
        return E_NOINTERFACE;
    if (riid == IID_IUnknown || riid == IID_IDirectSoundBuffer)
    {
        AddRef();
        *object = static_cast<IDirectSoundBuffer*>(this);
        return S_OK;
    }
    // Without DSBCAPS_CTRL3D at creation neither 3-D interface exists, whatever the kind of
    // buffer.
    if ((flags & DSBCAPS_CTRL3D) == 0)
        return E_NOINTERFACE;
    if (riid == IID_IDirectSound3DListener && IsPrimary())
    {
        // An existing listener gains a reference; a new one already starts with one. The pointer
        // kept here is not counted, because the listener holds the buffer and a count both ways
        // would keep both alive forever.
        if (listener != nullptr)
            listener->AddRef();
        else
            listener = new DirectSound3DListener(*this);
        *object = static_cast<IDirectSound3DListener*>(listener);
        return S_OK;
    }
    if (riid == IID_IDirectSound3DBuffer && !IsPrimary())
    {
        if (buffer3D != nullptr)
            buffer3D->AddRef();
        else
            buffer3D = new DirectSound3DBuffer(*this);
        *object = static_cast<IDirectSound3DBuffer*>(buffer3D);
        return S_OK;
    }
    return E_NOINTERFACE;
}

DWORD DirectSoundBuffer::BufferBytes() const
{
    return voice ? static_cast<DWORD>(voice->Memory()->size()) : 0u;
}

HRESULT DirectSoundBuffer::CheckControl(DWORD control) const
{
    // Succeeds when the buffer was created with the control flag; `control` is expected to be a
    // single DSBCAPS bit.
    return (flags & control) == 0 ? DSERR_CONTROLUNAVAIL : DS_OK;
}

HRESULT DirectSoundBuffer::GetStatus(LPDWORD status)
{
    // Catching up first makes the answer fit the clock's time and not the last rendered frame.
    core->RenderToNow();
    if (Injected("IDirectSoundBuffer::GetStatus"))
        return DSERR_GENERIC;
    if (status == nullptr)
        return DSERR_INVALIDPARAM;
    // Loss hides all other state and still counts as a successful query.
    if (lost)
    {
        *status = DSBSTATUS_BUFFERLOST;
        return DS_OK;
    }
    const bool playing = IsPrimary() ? primaryPlaying : voice->IsPlaying();
    // The primary buffer can only be started looping, so one flag answers both questions.
    const bool looping = IsPrimary() ? primaryPlaying : voice->IsLooping();
    *status = playing ? DSBSTATUS_PLAYING | (looping ? DSBSTATUS_LOOPING : 0u) : 0u;
    return DS_OK;
}

HRESULT DirectSoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD bytes1, LPVOID* audio2,
                                LPDWORD bytes2, DWORD lockFlags)
{
    core->RenderToNow();
    if (Injected("IDirectSoundBuffer::Lock"))
        return DSERR_GENERIC;
    if (IsPrimary())
        return DSERR_PRIOLEVELNEEDED;
    // The engine locks by offset only; the cursor-relative and whole-buffer lock flags are not offered.
    if (audio1 == nullptr || bytes1 == nullptr || lockFlags != 0)
        return DSERR_INVALIDPARAM;
    if (lost)
        return DSERR_BUFFERLOST;
    const DWORD size = BufferBytes();
    // With offset < size the subtraction below cannot wrap around, and with bytes <= size a
    // wrapped second part ends at or before `offset`, so the two parts never overlap.
    if (offset >= size || bytes == 0 || bytes > size)
        return DSERR_INVALIDPARAM;
    std::uint8_t* const memory = voice->Memory()->data();
    // The part up to the end of the buffer. With size 1000, offset 900 and 300 bytes, `first` is
    // 100 and the remaining 200 bytes start at the beginning of the memory.
    const DWORD first = std::min(bytes, size - offset);
    *audio1 = memory + offset;
    *bytes1 = first;
    // Without a second pointer a lock across the end is cut at the end.
    const bool wraps = first < bytes && audio2 != nullptr && bytes2 != nullptr;
    // The second outputs are written even when nothing wraps, so the caller can test them for null
    // and 0. A wrap is reported only if both were passed.
    if (audio2 != nullptr)
        *audio2 = wraps ? memory : nullptr;
    if (bytes2 != nullptr)
        *bytes2 = wraps ? bytes - first : 0u;
    return DS_OK;
}

// Lock hands out pointers straight into the voice's memory, so there is nothing to copy back; this
// only checks that the returned parts lie within the buffer.
HRESULT DirectSoundBuffer::Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2)
{
    core->RenderToNow();
    if (Injected("IDirectSoundBuffer::Unlock"))
        return DSERR_GENERIC;
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    const auto inside = [this](LPVOID at, DWORD length)
    {
        const auto* const begin = voice->Memory()->data();
        const auto* const byte = static_cast<const std::uint8_t*>(at);
        // The sum is made in 64 bits so that a huge length cannot wrap to a small one. In a
        // 1000-byte buffer, offset 900 passes with length 100 and fails with 101.
        return byte >= begin && std::uint64_t(byte - begin) + length <= BufferBytes();
    };
    if (audio1 == nullptr || !inside(audio1, bytes1) || (audio2 != nullptr && !inside(audio2, bytes2)))
        return DSERR_INVALIDPARAM;
    return DS_OK;
}

HRESULT DirectSoundBuffer::Play(DWORD reserved1, DWORD priority, DWORD playFlags)
{
    core->RenderToNow();
    if (Injected("IDirectSoundBuffer::Play"))
        return DSERR_GENERIC;
    // Voice priorities are not supported, so both leading arguments must be 0, and looping is the
    // only flag accepted.
    if (reserved1 != 0 || priority != 0 || (playFlags & ~DSBPLAY_LOOPING) != 0)
        return DSERR_INVALIDPARAM;
    if (lost)
        return DSERR_BUFFERLOST;
    const bool loop = (playFlags & DSBPLAY_LOOPING) != 0;
    if (IsPrimary())
    {
        // The primary buffer has no samples that could come to an end, so only looping play makes
        // sense.
        if (!loop)
            return DSERR_INVALIDPARAM;
        primaryPlaying = true;
        return DS_OK;
    }
    voice->Play(loop);
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetCurrentPosition(DWORD newPosition)
{
    core->RenderToNow();
    if (Injected("IDirectSoundBuffer::SetCurrentPosition"))
        return DSERR_GENERIC;
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    if (newPosition >= BufferBytes())
        return DSERR_INVALIDPARAM;
    // Turns bytes into whole frames, rounding down: with a 4-byte block, byte 10 becomes frame 2.
    voice->SetFramePosition(newPosition / format.nBlockAlign);
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetFormat(LPCWAVEFORMATEX newFormat)
{
    core->RenderToNow();
    if (Injected("IDirectSoundBuffer::SetFormat"))
        return DSERR_GENERIC;
    if (!IsPrimary())
        return DSERR_INVALIDCALL;
    // Needs at least DSSCL_PRIORITY, set earlier through the device's SetCooperativeLevel.
    if (core->CooperativeLevel() < DSSCL_PRIORITY)
        return DSERR_PRIOLEVELNEEDED;
    if (const HRESULT result = CheckWaveFormat(newFormat); FAILED(result))
        return result;
    format = *newFormat;
    format.cbSize = 0;
    // Only the rate is passed on to the core; the channel count and sample width are just kept in
    // `format`.
    core->SetOutputRate(format.nSamplesPerSec);
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetVolume(LONG volume)
{
    core->RenderToNow();
    if (Injected("IDirectSoundBuffer::SetVolume"))
        return DSERR_GENERIC;
    if (const HRESULT result = CheckControl(DSBCAPS_CTRLVOLUME); FAILED(result))
        return result;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    // On the primary buffer the volume acts on the whole mix, on a secondary one just on its own
    // voice.
    if (IsPrimary())
        core->GetMixer().SetMasterVolume(volume);
    else
        voice->SetVolume(volume);
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetFrequency(DWORD frequency)
{
    core->RenderToNow();
    if (Injected("IDirectSoundBuffer::SetFrequency"))
        return DSERR_GENERIC;
    // This check also protects the voice access below: the device refuses DSBCAPS_CTRLFREQUENCY
    // for a primary buffer, so a primary one returns here.
    if (const HRESULT result = CheckControl(DSBCAPS_CTRLFREQUENCY); FAILED(result))
        return result;
    // DSBFREQUENCY_ORIGINAL is a request to use the format's own rate, so it is exempt from the
    // range.
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    voice->SetFrequency(frequency);
    return DS_OK;
}

HRESULT DirectSoundBuffer::Stop()
{
    core->RenderToNow();
    if (Injected("IDirectSoundBuffer::Stop"))
        return DSERR_GENERIC;
    if (IsPrimary())
        primaryPlaying = false;
    else
        voice->Stop();
    return DS_OK;
}

HRESULT DirectSoundBuffer::Restore()
{
    core->RenderToNow();
    // An injected failure looks like a device that is still taken: `lost` stays set and the caller
    // can try again.
    if (Injected("IDirectSoundBuffer::Restore"))
        return DSERR_BUFFERLOST;
    // A buffer that was not lost keeps its contents, so calling Restore without need does no harm.
    if (!lost)
        return DS_OK;
    // Playback does not resume by itself; Lose stopped it, and Play must be called again.
    // Duplicates share the memory, so each lost one that is restored overwrites it anew: refill
    // after the last Restore.
    lost = false;
    // Restored memory holds noise: only a refill makes the buffer sound right again.
    if (voice)
        for (std::uint8_t& byte : *voice->Memory())
            byte = static_cast<std::uint8_t>(core->NextScramble());
    return DS_OK;
}

// Does not render by itself. The caller brings the mix up to now first, so that the sound before
// the loss is still heard.
void DirectSoundBuffer::Lose()
{
    lost = true;
    primaryPlaying = false;
    if (voice)
        voice->Stop();
}

void DirectSoundBuffer::Set3DPosition(const Vector3f& position, bool deferred)
{
    // A deferred position changes nothing audible; a second one before the commit replaces the
    // first.
    if (deferred)
    {
        pending3D = position;
        pending3DSet = true;
        return;
    }
    // Frames up to now must be mixed with the old gains before the position changes.
    core->RenderToNow();
    position3D = position;
    Respatialise(core->Listener());
}

// Only moves the pending position into place. The gains stay old until the core calls
// Respatialise, which it does once the listener has been updated too.
void DirectSoundBuffer::CommitDeferred3D()
{
    if (pending3DSet)
        position3D = pending3D;
    pending3DSet = false;
}

void DirectSoundBuffer::Respatialise(const ListenerPose& pose)
{
    // Does nothing for the primary buffer and for buffers without 3-D control, so the core can
    // call it on its whole list.
    if (voice && (flags & DSBCAPS_CTRL3D) != 0)
    {
        const SpatialMix mix = Spatialise(pose, position3D);
        voice->SetSpatial(mix.attenuation, mix.sidePan);
    }
}

} // namespace Platform
