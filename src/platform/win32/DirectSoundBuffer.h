/// @file
/// IDirectSoundBuffer of the stand-in. The primary buffer carries the output
/// format, the master volume and the 3-D listener; a secondary buffer is a
/// mixer voice over sample memory that its duplicates share. Every call
/// renders the mix up to the clock's time before it changes anything, so a
/// change is heard from the moment it is made.
#pragma once

#include "platform/mixer/Spatial.h"
#include "platform/mixer/Voice.h"
#include "platform/win32/DSound.h"

#include <memory>
#include <optional>

namespace Platform
{

class DirectSoundCore;
class DirectSound3DBuffer;
class DirectSound3DListener;

/// DS_OK when `format` is PCM the mixer plays; DSERR_BADFORMAT or DSERR_INVALIDPARAM otherwise.
HRESULT CheckWaveFormat(const WAVEFORMATEX* format);
PcmFormat ToPcmFormat(const WAVEFORMATEX& format);

class DirectSoundBuffer final : public IDirectSoundBuffer
{
public:
    /// The primary buffer: no memory of its own.
    DirectSoundBuffer(std::shared_ptr<DirectSoundCore> core, DWORD flags);
    /// A secondary buffer over `memory` (a new buffer's own, or its original's for a duplicate).
    DirectSoundBuffer(std::shared_ptr<DirectSoundCore> core, DWORD flags, const WAVEFORMATEX& format,
                      std::shared_ptr<SampleMemory> memory);
    ~DirectSoundBuffer();
    DirectSoundBuffer(const DirectSoundBuffer&) = delete;
    DirectSoundBuffer& operator=(const DirectSoundBuffer&) = delete;

    HRESULT QueryInterface(REFIID riid, LPVOID* object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    HRESULT GetStatus(LPDWORD status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD bytes1, LPVOID* audio2, LPDWORD bytes2,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD newPosition) override;
    HRESULT SetFormat(LPCWAVEFORMATEX format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2) override;
    HRESULT Restore() override;

    bool IsPrimary() const { return !voice.has_value(); }
    DWORD Flags() const { return flags; }
    const std::shared_ptr<DirectSoundCore>& Core() const { return core; }
    /// Secondary buffers only.
    Voice& GetVoice() { return *voice; }
    const WAVEFORMATEX& Format() const { return format; }

    /// Another application took the device: silent and stopped until restored.
    void Lose();

    /// 3-D position of a secondary 3-D buffer; deferred positions wait for the listener's commit.
    void Set3DPosition(const Vector3f& position, bool deferred);
    void CommitDeferred3D();
    void Respatialise(const ListenerPose& listener);
    void Forget3DBuffer() { buffer3D = nullptr; }
    void ForgetListener() { listener = nullptr; }

private:
    HRESULT CheckControl(DWORD control) const;
    DWORD BufferBytes() const;

    std::shared_ptr<DirectSoundCore> core;
    DWORD flags = 0;
    WAVEFORMATEX format{};
    std::optional<Voice> voice;
    ULONG references = 1;
    bool lost = false;
    bool primaryPlaying = false;
    Vector3f position3D;
    Vector3f pending3D;
    bool pending3DSet = false;
    DirectSound3DBuffer* buffer3D = nullptr;
    DirectSound3DListener* listener = nullptr;
};

} // namespace Platform
