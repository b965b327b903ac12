/// @file
/// IDirectSound of the stand-in: cooperative level, buffer creation and
/// duplication over one DirectSoundCore. Releasing the last reference closes
/// the output; buffers still held stay callable but are no longer heard.
#pragma once

#include "platform/win32/DSound.h"

#include <memory>

namespace Platform
{

class DirectSoundCore;

class DirectSoundDevice final : public IDirectSound
{
public:
    explicit DirectSoundDevice(std::shared_ptr<DirectSoundCore> core);
    ~DirectSoundDevice();
    DirectSoundDevice(const DirectSoundDevice&) = delete;
    DirectSoundDevice& operator=(const DirectSoundDevice&) = delete;

    HRESULT QueryInterface(REFIID riid, LPVOID* object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override;
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

private:
    HRESULT CreatePrimary(const DSBUFFERDESC& desc, LPDIRECTSOUNDBUFFER* buffer);
    HRESULT CreateSecondary(const DSBUFFERDESC& desc, LPDIRECTSOUNDBUFFER* buffer);

    std::shared_ptr<DirectSoundCore> core;
    ULONG references = 1;
};

} // namespace Platform
