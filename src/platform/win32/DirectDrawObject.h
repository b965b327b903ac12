/// @file
/// IDirectDraw7 of the stand-in: cooperative levels and display modes on the
/// session's display model, surface and clipper creation, loss and restore.
/// QueryInterface for IID_IDirect3D7 gives the object's one Direct3D object,
/// which holds a reference to it.
#pragma once

#include "platform/win32/DDraw.h"

#include <memory>

namespace Platform
{

class DirectDrawCore;
class Direct3DObject;

class DirectDrawObject final : public IDirectDraw7
{
public:
    explicit DirectDrawObject(std::shared_ptr<DirectDrawCore> core);
    ~DirectDrawObject();
    DirectDrawObject(const DirectDrawObject&) = delete;
    DirectDrawObject& operator=(const DirectDrawObject&) = delete;

    HRESULT QueryInterface(REFIID riid, LPVOID* object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) override;
    HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* surface, IUnknown* outer) override;
    HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 filter, LPVOID context,
                             LPDDENUMMODESCALLBACK2 callback) override;
    HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) override;
    HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) override;
    HRESULT RestoreDisplayMode() override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags) override;
    HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override;
    HRESULT RestoreAllSurfaces() override;
    HRESULT TestCooperativeLevel() override;

    /// The Direct3D object is going: the next query makes a new one.
    void ForgetDirect3D() { direct3D = nullptr; }

private:
    std::shared_ptr<DirectDrawCore> core;
    Direct3DObject* direct3D = nullptr;
    ULONG references = 1;
};

} // namespace Platform
