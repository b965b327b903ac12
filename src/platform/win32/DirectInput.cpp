/// @file
/// The DirectInput object and its creation.
#include "platform/win32/DirectInput.h"

#include "platform/FailureInjection.h"
#include "platform/win32/DirectInputDevice.h"

namespace Platform
{

// The count starts at one for the creator, and the destructor is private, so an object must come
// from new and end here.
ULONG DirectInputObject::Release()
{
    const ULONG left = --references;
    if (left == 0)
        delete this;
    // The local copy is returned because the member is gone once the object has deleted itself.
    return left;
}

HRESULT DirectInputObject::QueryInterface(REFIID riid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (riid != IID_IUnknown && riid != IID_IDirectInput7A)
        return E_NOINTERFACE;
    // The caller gets a reference of its own and must release it.
    AddRef();
    *object = static_cast<IDirectInput7A*>(this);
    return S_OK;
}

// Once the out pointer is known to be usable it is cleared, so each later failure leaves null in
// it.
HRESULT DirectInputObject::CreateDeviceEx(REFGUID device, REFIID riid, LPVOID* object, LPUNKNOWN outer)
{
    if (object == nullptr)
        return DIERR_INVALIDPARAM;
    *object = nullptr;
    if (outer != nullptr)
        return DIERR_NOAGGREGATION;
    if (riid != IID_IDirectInputDevice7A)
        return DIERR_NOINTERFACE;
    // Injected failures come after the argument checks, so a bad argument still gets its own error
    // code.
    if (FailureInjection::ShouldFail("IDirectInput7::CreateDeviceEx"))
        return DIERR_DEVICENOTREG;
    // The device's initial reference passes to the caller, hence no AddRef.
    if (device == GUID_SysKeyboard)
        *object = static_cast<IDirectInputDevice7A*>(new DirectInputDevice(DirectInputDevice::Kind::Keyboard));
    else if (device == GUID_SysMouse)
        *object = static_cast<IDirectInputDevice7A*>(new DirectInputDevice(DirectInputDevice::Kind::Mouse));
    else
        return DIERR_DEVICENOTREG;
    return DI_OK;
}

} // namespace Platform

HRESULT DirectInputCreateEx(HINSTANCE instance, DWORD version, REFIID riid, LPVOID* object, LPUNKNOWN outer)
{
    if (object == nullptr)
        return DIERR_INVALIDPARAM;
    *object = nullptr;
    if (outer != nullptr)
        return DIERR_NOAGGREGATION;
    if (instance == nullptr)
        return DIERR_INVALIDPARAM;
    // Only an exact version match passes; lower and higher values get different errors.
    if (version < DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION)
        return DIERR_BETADIRECTINPUTVERSION;
    if (riid != IID_IDirectInput7A)
        return DIERR_NOINTERFACE;
    if (Platform::FailureInjection::ShouldFail("DirectInputCreateEx"))
        return DIERR_GENERIC;
    *object = static_cast<IDirectInput7A*>(new Platform::DirectInputObject);
    return DI_OK;
}
