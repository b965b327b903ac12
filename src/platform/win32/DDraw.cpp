/// @file
/// Driver enumeration and DirectDraw object creation over the configured machine.
#include "platform/win32/DDraw.h"

#include "platform/win32/DirectDrawCore.h"
#include "platform/win32/DirectDrawObject.h"
#include "platform/win32/GraphicsMachine.h"

#include <string>

namespace
{

// Both entry points walk the current machine's adapters in list order, treating one without a GUID
// as the primary display driver. Enumeration hands out the GUIDs that creation later matches by
// value. Arguments are checked before an injected failure is asked for, so bad arguments win.
constexpr DWORD kEnumerationFlags =
    DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES;

} // namespace

HRESULT DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, LPVOID context, DWORD flags)
{
    // The detached and non-display flags pass this check but select no extra adapters.
    if (callback == nullptr || (flags & ~kEnumerationFlags) != 0)
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Platform::Injected("DirectDrawEnumerateExA", DDERR_GENERIC); FAILED(injected))
        return injected;
    // Secondary drivers stand for attached secondary displays.
    const bool secondaries = (flags & DDENUM_ATTACHEDSECONDARYDEVICES) != 0;
    for (const Platform::GraphicsAdapter& adapter : Platform::GraphicsMachine::Current().adapters)
    {
        if (adapter.guid && !secondaries)
            continue;
        // The callback takes mutable pointers, so it gets copies. They die with this iteration; a
        // callback must copy what it keeps.
        GUID guid = adapter.guid.value_or(GUID{});
        std::string description = adapter.description;
        std::string name = adapter.name;
        // Cancelling still returns DD_OK.
        if (callback(adapter.guid ? &guid : nullptr, description.data(), name.data(), context, nullptr) ==
            DDENUMRET_CANCEL)
            break;
    }
    return DD_OK;
}

HRESULT DirectDrawCreateEx(GUID* driver, LPVOID* directDraw, REFIID iid, IUnknown* outer)
{
    if (directDraw == nullptr)
        return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    // The output is already null, so failures from here on leave no stale pointer.
    if (outer != nullptr)
        return DDERR_NOAGGREGATION;
    if (!(iid == IID_IDirectDraw7))
        return E_NOINTERFACE;
    if (const HRESULT injected = Platform::Injected("DirectDrawCreateEx", DDERR_NODIRECTDRAWHW); FAILED(injected))
        return injected;
    for (const Platform::GraphicsAdapter& adapter : Platform::GraphicsMachine::Current().adapters)
    {
        const bool wanted = driver == nullptr ? !adapter.guid : adapter.guid && *adapter.guid == *driver;
        if (!wanted)
            continue;
        // The void pointer must hold the interface's address, which may differ from the object's.
        auto* object = new Platform::DirectDrawObject(std::make_shared<Platform::DirectDrawCore>(adapter));
        *directDraw = static_cast<IDirectDraw7*>(object);
        return DD_OK;
    }
    return driver == nullptr ? DDERR_NODIRECTDRAWHW : DDERR_INVALIDDIRECTDRAWGUID;
}
