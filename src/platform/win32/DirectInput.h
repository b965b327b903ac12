/// @file
/// IDirectInput7 of the stand-in: makes the system keyboard and mouse devices.
#pragma once

#include "platform/win32/DInput.h"

namespace Platform
{

class DirectInputObject final : public IDirectInput7A
{
public:
    DirectInputObject() = default;
    DirectInputObject(const DirectInputObject&) = delete;
    DirectInputObject& operator=(const DirectInputObject&) = delete;

    HRESULT QueryInterface(REFIID riid, LPVOID* object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    HRESULT CreateDeviceEx(REFGUID device, REFIID riid, LPVOID* object, LPUNKNOWN outer) override;

private:
    ~DirectInputObject() = default;

    ULONG references = 1;
};

} // namespace Platform
