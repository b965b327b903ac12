/// @file
/// The 3-D listener and 3-D buffer interfaces.
#include "platform/win32/DirectSound3D.h"

#include "platform/FailureInjection.h"
#include "platform/win32/DirectSoundBuffer.h"
#include "platform/win32/DirectSoundCore.h"

#include <cmath>

namespace Platform
{

namespace
{

// Both setters' `apply` passes through here, so the later test `apply == DS3D_DEFERRED` can take
// everything else as DS3D_IMMEDIATE.
bool ValidApply(DWORD apply)
{
    return apply == DS3D_IMMEDIATE || apply == DS3D_DEFERRED;
}

// One NaN or infinite component fails the whole vector and keeps it out of the spatial
// calculation.
bool Finite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The tear-offs answer for their buffer's identity and for themselves.
HRESULT QueryTearOff(IUnknown& self, REFIID own, DirectSoundBuffer& owner, REFIID riid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    // Only the tear-off's own id is answered here. IID_IUnknown goes on to the buffer, so a buffer
    // and its tear-off give the same IUnknown pointer, which COM requires for one object.
    if (riid == own)
    {
        // The reference is counted on the tear-off, not on the buffer, which the tear-off already
        // holds once for its whole life.
        self.AddRef();
        *object = &self;
        return S_OK;
    }
    return owner.QueryInterface(riid, object);
}

} // namespace

DirectSound3DListener::DirectSound3DListener(DirectSoundBuffer& primary_) : primary(primary_)
{
    // Keeps the buffer alive while the caller holds only the listener; the destructor gives this
    // reference back.
    primary.AddRef();
}

DirectSound3DListener::~DirectSound3DListener()
{
    // The buffer's raw pointer must be cleared before the reference is dropped: Release may delete
    // the buffer, and a buffer that lives on would otherwise hand out a deleted listener at its
    // next QueryInterface.
    primary.ForgetListener();
    primary.Release();
}

HRESULT DirectSound3DListener::QueryInterface(REFIID riid, LPVOID* object)
{
    return QueryTearOff(*this, IID_IDirectSound3DListener, primary, riid, object);
}

ULONG DirectSound3DListener::Release()
{
    // The count is copied first because `references` is gone once the object has deleted itself.
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DirectSound3DListener::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply)
{
    if (FailureInjection::ShouldFail("IDirectSound3DListener::SetPosition"))
        return DSERR_GENERIC;
    const Vector3f position{x, y, z};
    // Checked before the core is touched, so a refused call leaves both the current and the
    // pending listener as they were.
    if (!ValidApply(apply) || !Finite(position))
        return DSERR_INVALIDPARAM;
    primary.Core()->SetListenerPosition(position, apply == DS3D_DEFERRED);
    return DS_OK;
}

HRESULT DirectSound3DListener::SetOrientation(D3DVALUE frontX, D3DVALUE frontY, D3DVALUE frontZ,
                                              D3DVALUE topX, D3DVALUE topY, D3DVALUE topZ, DWORD apply)
{
    if (FailureInjection::ShouldFail("IDirectSound3DListener::SetOrientation"))
        return DSERR_GENERIC;
    const Vector3f front{frontX, frontY, frontZ};
    const Vector3f top{topX, topY, topZ};
    if (!ValidApply(apply) || !Finite(front) || !Finite(top))
        return DSERR_INVALIDPARAM;
    // The two vectors must span a plane: neither zero nor parallel.
    const double crossX = double{topY} * frontZ - double{topZ} * frontY;
    const double crossY = double{topZ} * frontX - double{topX} * frontZ;
    const double crossZ = double{topX} * frontY - double{topY} * frontX;
    // The product of two floats is exact in double, so parallel vectors cancel to exactly zero.
    // Front (0,0,1) with top (0,1,0) gives crossX = 1*1 - 0*0 = 1 and passes; with top (0,0,2) all
    // three components are 0 and the call is refused.
    if (crossX == 0.0 && crossY == 0.0 && crossZ == 0.0)
        return DSERR_INVALIDPARAM;
    primary.Core()->SetListenerOrientation(front, top, apply == DS3D_DEFERRED);
    return DS_OK;
}

HRESULT DirectSound3DListener::CommitDeferredSettings()
{
    if (FailureInjection::ShouldFail("IDirectSound3DListener::CommitDeferredSettings"))
        return DSERR_GENERIC;
    // Also applies the positions that 3-D buffers have pending, since their own interface has no
    // commit.
    primary.Core()->CommitDeferredSettings();
    return DS_OK;
}

DirectSound3DBuffer::DirectSound3DBuffer(DirectSoundBuffer& buffer_) : buffer(buffer_)
{
    buffer.AddRef();
}

DirectSound3DBuffer::~DirectSound3DBuffer()
{
    // Same order as in the listener: clear the buffer's pointer while the buffer surely exists,
    // then release it.
    buffer.Forget3DBuffer();
    buffer.Release();
}

HRESULT DirectSound3DBuffer::QueryInterface(REFIID riid, LPVOID* object)
{
    return QueryTearOff(*this, IID_IDirectSound3DBuffer, buffer, riid, object);
}

ULONG DirectSound3DBuffer::Release()
{
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DirectSound3DBuffer::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply)
{
    if (FailureInjection::ShouldFail("IDirectSound3DBuffer::SetPosition"))
        return DSERR_GENERIC;
    const Vector3f position{x, y, z};
    if (!ValidApply(apply) || !Finite(position))
        return DSERR_INVALIDPARAM;
    // The buffer keeps the position, so it outlasts this interface and is still there when a new
    // one is obtained.
    buffer.Set3DPosition(position, apply == DS3D_DEFERRED);
    return DS_OK;
}

} // namespace Platform
