/// @file
/// IDirectSound3DListener and IDirectSound3DBuffer: interfaces obtained from
/// a buffer with QueryInterface. Each has its own reference count and holds
/// a reference to its buffer until its last release.
#pragma once

#include "platform/win32/DSound.h"

namespace Platform
{

class DirectSoundBuffer;

// Created by the primary buffer's QueryInterface and destroyed by its own Release, so it must live
// on the heap. While it exists the buffer points back to it without owning it, and repeated
// queries return this same object.
class DirectSound3DListener final : public IDirectSound3DListener
{
public:
    explicit DirectSound3DListener(DirectSoundBuffer& primary);
    ~DirectSound3DListener();
    DirectSound3DListener(const DirectSound3DListener&) = delete;
    DirectSound3DListener& operator=(const DirectSound3DListener&) = delete;

    HRESULT QueryInterface(REFIID riid, LPVOID* object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
    HRESULT SetOrientation(D3DVALUE frontX, D3DVALUE frontY, D3DVALUE frontZ, D3DVALUE topX, D3DVALUE topY,
                           D3DVALUE topZ, DWORD apply) override;
    HRESULT CommitDeferredSettings() override;

private:
    // Valid for the whole lifetime because the constructor takes a counted reference on it.
    DirectSoundBuffer& primary;
    // Starts at 1: that is the reference handed to the first caller, so the creating code adds
    // none.
    ULONG references = 1;
};

// The counterpart for secondary buffers, with the same ownership: it holds the buffer, and the
// buffer only remembers it.
class DirectSound3DBuffer final : public IDirectSound3DBuffer
{
public:
    explicit DirectSound3DBuffer(DirectSoundBuffer& buffer);
    ~DirectSound3DBuffer();
    DirectSound3DBuffer(const DirectSound3DBuffer&) = delete;
    DirectSound3DBuffer& operator=(const DirectSound3DBuffer&) = delete;

    HRESULT QueryInterface(REFIID riid, LPVOID* object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;

private:
    DirectSoundBuffer& buffer;
    // The creating QueryInterface passes this first reference to its caller.
    ULONG references = 1;
};

} // namespace Platform
