/// @file
/// The clipper and its registry of live clippers.
#include "platform/win32/DirectDrawClipper.h"

#include "platform/FailureInjection.h"
#include "platform/win32/User32.h"

#include <unordered_set>

namespace Platform
{

namespace
{

// Keeps a set of the addresses of live clippers so that an interface pointer can be checked before
// it is used. The constructor adds the object and the destructor removes it, both under its
// IDirectDrawClipper address, the same address FromInterface looks up. That lookup compares
// pointer values without dereferencing them, and only a match is cast to the class.
std::unordered_set<const void*>& LiveClippers()
{
    static std::unordered_set<const void*> live;
    return live;
}

} // namespace

DirectDrawClipper::DirectDrawClipper()
{
    LiveClippers().insert(static_cast<IDirectDrawClipper*>(this));
}

DirectDrawClipper::~DirectDrawClipper()
{
    LiveClippers().erase(static_cast<IDirectDrawClipper*>(this));
}

DirectDrawClipper* DirectDrawClipper::FromInterface(IDirectDrawClipper* clipper)
{
    if (clipper == nullptr || LiveClippers().count(clipper) == 0)
        return nullptr;
    return static_cast<DirectDrawClipper*>(clipper);
}

ULONG DirectDrawClipper::Release()
{
    // The count is kept in a local because the object may be gone by the time it is returned.
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DirectDrawClipper::QueryInterface(REFIID riid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (riid != IID_IUnknown && riid != IID_IDirectDrawClipper)
        return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IDirectDrawClipper*>(this);
    return S_OK;
}

HRESULT DirectDrawClipper::GetHWnd(HWND* out)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = window;
    return DD_OK;
}

HRESULT DirectDrawClipper::SetHWnd(DWORD flags, HWND newWindow)
{
    if (FailureInjection::ShouldFail("IDirectDrawClipper::SetHWnd"))
        return DDERR_GENERIC;
    // A null window is accepted and detaches the clipper from its window; any other handle must
    // name an existing window. A refused call keeps the previous window.
    if (flags != 0 || (newWindow != nullptr && !IsWindow(newWindow)))
        return DDERR_INVALIDPARAMS;
    window = newWindow;
    return DD_OK;
}

} // namespace Platform
