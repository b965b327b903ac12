/// @file
/// IDirect3D7 of the stand-in: the devices and depth formats of the
/// DirectDraw object's driver, and device creation on a 3-D surface. It
/// holds a reference to its DirectDraw object; each device holds one to it.
#pragma once

#include "platform/win32/D3D.h"

#include <memory>

namespace Platform
{

class DirectDrawCore;
class DirectDrawObject;
struct GraphicsDevice;

/// The description Direct3D gives of a configured device.
D3DDEVICEDESC7 DescribeDevice(const GraphicsDevice& device);

class Direct3DObject final : public IDirect3D7
{
public:
    Direct3DObject(DirectDrawObject* directDraw, std::shared_ptr<DirectDrawCore> core);
    ~Direct3DObject();
    Direct3DObject(const Direct3DObject&) = delete;
    Direct3DObject& operator=(const Direct3DObject&) = delete;

    HRESULT QueryInterface(REFIID riid, LPVOID* object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, LPVOID context) override;
    HRESULT CreateDevice(REFCLSID device, LPDIRECTDRAWSURFACE7 target, LPDIRECT3DDEVICE7* out) override;
    HRESULT EnumZBufferFormats(REFCLSID device, LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) override;

private:
    DirectDrawObject* directDraw;
    std::shared_ptr<DirectDrawCore> core;
    ULONG references = 1;
};

} // namespace Platform
