/// @file
/// The Direct3D object.
#include "platform/win32/Direct3DObject.h"

#include "platform/win32/Direct3DDevice.h"
#include "platform/win32/DirectDrawCore.h"
#include "platform/win32/DirectDrawObject.h"
#include "platform/win32/DirectDrawSurface.h"

#include <string>

namespace Platform
{

namespace
{

// Answers Direct3D 7's questions about devices from the configured adapter and creates devices on
// surfaces. EnumDevices turns each GraphicsDevice into a capability description for the callback,
// EnumZBufferFormats passes on the depth formats of one device, and CreateDevice checks a surface
// against the chosen device before building a Direct3DDevice on it. In these three calls bad
// arguments are refused before Injected is asked, so an injected failure only replaces the answer
// to a well-formed call. The object counts its own references and holds one on its DirectDraw
// object from construction to destruction.
constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x1;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x4;
constexpr DWORD D3DPTFILTERCAPS_NEAREST = 0x1;
constexpr DWORD D3DPTFILTERCAPS_LINEAR = 0x2;
constexpr DWORD D3DPTFILTERCAPS_MIPFLINEAR = 0x400;
constexpr DWORD D3DPTADDRESSCAPS_WRAP = 0x1;
constexpr DWORD D3DPTADDRESSCAPS_CLAMP = 0x4;
constexpr DWORD D3DFVFCAPS_TEXCOORDCOUNTMASK = 0xFFFF;

// The two optional raster bits follow the configuration: a maxAnisotropy of 1 leaves the
// anisotropy bit out, 2 or more sets it. The other capabilities are the same for every device.
D3DPRIMCAPS TriangleCaps(const GraphicsDevice& device)
{
    D3DPRIMCAPS caps{};
    caps.dwSize = sizeof(D3DPRIMCAPS);
    caps.dwRasterCaps = D3DPRASTERCAPS_ZTEST | (device.maxAnisotropy > 1 ? D3DPRASTERCAPS_ANISOTROPY : 0) |
                        (device.zBufferlessHiddenSurfaceRemoval ? D3DPRASTERCAPS_ZBUFFERLESSHSR : 0);
    caps.dwZCmpCaps = 0xFF;
    caps.dwSrcBlendCaps = 0x7FF;
    caps.dwDestBlendCaps = 0x7FF;
    caps.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA;
    caps.dwTextureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR | D3DPTFILTERCAPS_MIPFLINEAR;
    caps.dwTextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_CLAMP;
    return caps;
}

} // namespace

D3DDEVICEDESC7 DescribeDevice(const GraphicsDevice& device)
{
    D3DDEVICEDESC7 desc{};
    desc.dwDevCaps = (device.hardwareRasterization ? D3DDEVCAPS_HWRASTERIZATION : 0) |
                     (device.hardwareTransform ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0);
    desc.dpcTriCaps = TriangleCaps(device);
    // Lines report the same capabilities as triangles, so this copy has to follow the call that
    // fills dpcTriCaps; before it, the line capabilities would stay zero.
    desc.dpcLineCaps = desc.dpcTriCaps;
    desc.dwDeviceRenderBitDepth = device.renderBitDepths;
    desc.dwDeviceZBufferBitDepth = DDBD_16 | DDBD_24 | DDBD_32;
    desc.dwMinTextureWidth = 1;
    desc.dwMinTextureHeight = 1;
    desc.dwMaxTextureWidth = device.maxTextureWidth;
    desc.dwMaxTextureHeight = device.maxTextureHeight;
    desc.dwMaxTextureRepeat = 32768;
    desc.dwMaxTextureAspectRatio = 0;
    desc.dwMaxAnisotropy = device.maxAnisotropy;
    desc.dvGuardBandLeft = -8192.0f;
    desc.dvGuardBandTop = -8192.0f;
    desc.dvGuardBandRight = 8192.0f;
    desc.dvGuardBandBottom = 8192.0f;
    // The low 16 bits carry a count of texture coordinate sets, so 0xFFFF & 1 reports 1.
    desc.dwFVFCaps = D3DFVFCAPS_TEXCOORDCOUNTMASK & 1u;
    desc.wMaxTextureBlendStages = device.maxSimultaneousTextures;
    desc.wMaxSimultaneousTextures = device.maxSimultaneousTextures;
    desc.dwMaxActiveLights = 8;
    desc.dvMaxVertexW = 1e10f;
    desc.deviceGUID = device.guid;
    return desc;
}

Direct3DObject::Direct3DObject(DirectDrawObject* directDraw_, std::shared_ptr<DirectDrawCore> core_)
    : directDraw(directDraw_), core(std::move(core_))
{
    // This reference keeps the DirectDraw object alive as long as this one, and the destructor
    // gives it back. The pointer must not be null.
    directDraw->AddRef();
}

Direct3DObject::~Direct3DObject()
{
    // Release may drop the last reference and destroy the DirectDraw object, so ForgetDirect3D has
    // to be called first.
    directDraw->ForgetDirect3D();
    directDraw->Release();
}

ULONG Direct3DObject::Release()
{
    // The count goes into a local because the member no longer exists after the delete.
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT Direct3DObject::QueryInterface(REFIID riid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    // The output is already null here, so a refused interface leaves no stale pointer. On success
    // the caller owns the added reference.
    if (riid != IID_IUnknown && riid != IID_IDirect3D7)
        return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IDirect3D7*>(this);
    return S_OK;
}

HRESULT Direct3DObject::EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, LPVOID context)
{
    if (callback == nullptr)
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirect3D7::EnumDevices", DDERR_GENERIC); FAILED(injected))
        return injected;
    for (const GraphicsDevice& device : core->Adapter().devices)
    {
        // The callback takes pointers it may write through, so each device gets fresh copies and
        // the adapter's configuration stays unchanged. They last only until the end of this pass,
        // so a callback must copy what it wants to keep.
        D3DDEVICEDESC7 desc = DescribeDevice(device);
        std::string description = device.description;
        std::string name = device.name;
        // Cancelling only ends the loop; the call still returns D3D_OK.
        if (callback(description.data(), name.data(), &desc, context) == D3DENUMRET_CANCEL)
            break;
    }
    return D3D_OK;
}

HRESULT Direct3DObject::EnumZBufferFormats(REFCLSID deviceGuid, LPD3DENUMPIXELFORMATSCALLBACK callback,
                                           LPVOID context)
{
    if (callback == nullptr)
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirect3D7::EnumZBufferFormats", DDERR_GENERIC); FAILED(injected))
        return injected;
    const GraphicsDevice* device = core->FindDevice(deviceGuid);
    if (device == nullptr)
        return DDERR_INVALIDPARAMS;
    // The format is copied for each pass, since the callback receives a writable pointer.
    for (DDPIXELFORMAT format : device->zBufferFormats)
        if (callback(&format, context) == D3DENUMRET_CANCEL)
            break;
    return D3D_OK;
}

HRESULT Direct3DObject::CreateDevice(REFCLSID deviceGuid, LPDIRECTDRAWSURFACE7 target, LPDIRECT3DDEVICE7* out)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    const GraphicsDevice* device = core->FindDevice(deviceGuid);
    DirectDrawSurface* const surface = DirectDrawSurface::FromInterface(target);
    // A surface must share this object's core, so one made by another DirectDraw object is refused
    // even if both drivers list the same device GUID.
    if (device == nullptr || surface == nullptr || surface->Core() != core)
        return DDERR_INVALIDPARAMS;
    if (!core->Alive())
        return DDERR_INVALIDOBJECT;
    if (const HRESULT injected = Injected("IDirect3D7::CreateDevice", D3DERR_INITFAILED); FAILED(injected))
        return injected;
    if (device->creationFails)
        return D3DERR_INITFAILED;
    // The null test on Colour() also protects the format lookup below, which dereferences it.
    if ((surface->Caps() & DDSCAPS_3DDEVICE) == 0 || surface->Colour() == nullptr)
        return DDERR_INVALIDCAPS;
    // A 32-bit surface serves 24-bit and 32-bit displays alike.
    const DWORD depthBits =
        surface->Colour()->Format() == Raster::ColourFormat::R5G6B5 ? DDBD_16 : DDBD_24 | DDBD_32;
    // One common bit is enough. A device with only DDBD_32 accepts a 32-bit surface, since DDBD_24
    // | DDBD_32 shares that bit, but refuses an R5G6B5 one, which asks for DDBD_16.
    if ((device->renderBitDepths & depthBits) == 0)
        return DDERR_INVALIDPIXELFORMAT;
    *out = new Direct3DDevice(this, *device, surface);
    return D3D_OK;
}

} // namespace Platform
