/// @file
/// The DirectDraw object.
#include "platform/win32/DirectDrawObject.h"

#include "platform/Session.h"
#include "platform/win32/Direct3DObject.h"
#include "platform/win32/DirectDrawClipper.h"
#include "platform/win32/DirectDrawCore.h"
#include "platform/win32/DirectDrawFormats.h"
#include "platform/win32/DirectDrawSurface.h"

#include <algorithm>

namespace Platform
{

namespace
{

// Answers IDirectDraw7 calls from the session's display model and from a core that the object
// shares with the surfaces it creates. A call that can be made to fail asks Injected before it
// does its work, so an injected failure changes nothing. Both mode queries build their answer
// through the same helper and so report the same fields. A cooperative level must be set before
// surfaces can be created, and exclusive mode must be held before the display mode is set or
// restored. After a mode change the current mode is read back and recorded in the core, which
// surface restoration later compares with the display.
DDSURFACEDESC2 DescribeMode(const DisplayMode& mode)
{
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(DDSURFACEDESC2);
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    desc.dwWidth = mode.width;
    desc.dwHeight = mode.height;
    // Bits are rounded up to whole bytes per pixel: 15 bits give (15 + 7) / 8 = 2, so a 640-wide
    // mode has a pitch of 1280. No row padding is added.
    desc.lPitch = LONG(mode.width * ((mode.bitsPerPixel + 7) / 8));
    desc.dwRefreshRate = mode.frequency;
    desc.ddpfPixelFormat = DisplayPixelFormat(mode.bitsPerPixel);
    return desc;
}

// A null filter accepts every mode. Otherwise only the fields flagged in dwFlags are compared, and
// the rest of the filter may hold anything. Pixel formats are matched by bit count alone, not by
// their masks.
bool PassesFilter(const DDSURFACEDESC2& mode, const DDSURFACEDESC2* filter)
{
    if (filter == nullptr)
        return true;
    if ((filter->dwFlags & DDSD_WIDTH) != 0 && filter->dwWidth != mode.dwWidth)
        return false;
    if ((filter->dwFlags & DDSD_HEIGHT) != 0 && filter->dwHeight != mode.dwHeight)
        return false;
    if ((filter->dwFlags & DDSD_REFRESHRATE) != 0 && filter->dwRefreshRate != mode.dwRefreshRate)
        return false;
    return (filter->dwFlags & DDSD_PIXELFORMAT) == 0 ||
           filter->ddpfPixelFormat.dwRGBBitCount == mode.ddpfPixelFormat.dwRGBBitCount;
}

// Overwrites the whole structure, so the caller must have checked dwSize beforehand; GetCaps does
// this for both of its arguments.
void FillCaps(DDCAPS& caps, DWORD dwCaps, DWORD dwCaps2)
{
    caps = DDCAPS{};
    caps.dwSize = sizeof(DDCAPS);
    caps.dwCaps = dwCaps;
    caps.dwCaps2 = dwCaps2;
    // Total and free memory are the same constant, 64 << 20 = 67108864 bytes, so the free figure
    // does not fall as surfaces are created.
    caps.dwVidMemTotal = 64u << 20;
    caps.dwVidMemFree = 64u << 20;
    caps.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_OFFSCREENPLAIN | DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE |
                          DDSCAPS_ZBUFFER | DDSCAPS_FLIP | DDSCAPS_MIPMAP;
}

} // namespace

DirectDrawObject::DirectDrawObject(std::shared_ptr<DirectDrawCore> core_) : core(std::move(core_)) {}

DirectDrawObject::~DirectDrawObject()
{
    // Surfaces hold the core through a shared pointer and can outlive this object. They ask the
    // core whether it is alive and answer DDERR_INVALIDOBJECT once it is not.
    core->Die();
}

ULONG DirectDrawObject::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DirectDrawObject::QueryInterface(REFIID riid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDirectDraw7)
    {
        AddRef();
        *object = static_cast<IDirectDraw7*>(this);
        return S_OK;
    }
    if (riid != IID_IDirect3D7)
        return E_NOINTERFACE;
    if (const HRESULT injected = Injected("IDirectDraw7::QueryInterface", E_NOINTERFACE); FAILED(injected))
        return injected;
    // The pointer kept here is not counted. A living Direct3D object gains a reference for the
    // caller, and ForgetDirect3D() must clear the pointer when that object goes, or the next query
    // would touch freed memory.
    if (direct3D != nullptr)
        direct3D->AddRef();
    else
        direct3D = new Direct3DObject(this, core);
    *object = static_cast<IDirect3D7*>(direct3D);
    return S_OK;
}

HRESULT DirectDrawObject::CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer)
{
    if (clipper == nullptr)
        return DDERR_INVALIDPARAMS;
    *clipper = nullptr;
    if (outer != nullptr)
        return DDERR_NOAGGREGATION;
    if (flags != 0)
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirectDraw7::CreateClipper", DDERR_OUTOFMEMORY); FAILED(injected))
        return injected;
    *clipper = new DirectDrawClipper();
    return DD_OK;
}

HRESULT DirectDrawObject::CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* surface, IUnknown* outer)
{
    if (surface == nullptr)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (outer != nullptr)
        return DDERR_NOAGGREGATION;
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    if (core->CooperativeLevel() == 0)
        return DDERR_NOCOOPERATIVELEVELSET;
    if (const HRESULT injected = Injected("IDirectDraw7::CreateSurface", DDERR_OUTOFVIDEOMEMORY); FAILED(injected))
        return injected;
    // Create() works with the concrete class, so its result passes through a local. On failure the
    // local is still null, and so is the caller's pointer.
    DirectDrawSurface* made = nullptr;
    const HRESULT result = DirectDrawSurface::Create(core, *desc, &made);
    *surface = made;
    return result;
}

HRESULT DirectDrawObject::EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 filter, LPVOID context,
                                           LPDDENUMMODESCALLBACK2 callback)
{
    if (callback == nullptr || (flags & ~DDEDM_REFRESHRATES) != 0 ||
        (filter != nullptr && filter->dwSize != sizeof(DDSURFACEDESC2)))
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirectDraw7::EnumDisplayModes", DDERR_GENERIC); FAILED(injected))
        return injected;
    // This is a copy, so the list can be thinned below, and a callback that changes the display
    // does not disturb the loop.
    std::vector<DisplayMode> modes = Session::Get().Display().Modes();
    if ((flags & DDEDM_REFRESHRATES) == 0)
    {
        // Without refresh rates, modes that differ only in their rate are reported once.
        std::vector<DisplayMode> unique;
        // The first mode of each size and depth is the one kept: 640x480x16 at 60 and then at 75
        // Hz leaves one entry.
        for (const DisplayMode& mode : modes)
            if (std::none_of(unique.begin(), unique.end(), [&](const DisplayMode& kept) {
                    return kept.width == mode.width && kept.height == mode.height &&
                           kept.bitsPerPixel == mode.bitsPerPixel;
                }))
                unique.push_back(mode);
        modes = std::move(unique);
    }
    for (const DisplayMode& mode : modes)
    {
        DDSURFACEDESC2 desc = DescribeMode(mode);
        // The rate is cleared before the filter is tested, so the filter sees the same description
        // as the callback.
        if ((flags & DDEDM_REFRESHRATES) == 0)
            desc.dwRefreshRate = 0;
        if (!PassesFilter(desc, filter))
            continue;
        // Only DDENUMRET_CANCEL stops the enumeration, and stopping early still counts as success.
        if (callback(&desc, context) == DDENUMRET_CANCEL)
            break;
    }
    return DD_OK;
}

HRESULT DirectDrawObject::GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps)
{
    if ((driverCaps == nullptr && emulationCaps == nullptr) ||
        (driverCaps != nullptr && driverCaps->dwSize != sizeof(DDCAPS)) ||
        (emulationCaps != nullptr && emulationCaps->dwSize != sizeof(DDCAPS)))
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirectDraw7::GetCaps", DDERR_GENERIC); FAILED(injected))
        return injected;
    const GraphicsAdapter& adapter = core->Adapter();
    // One device with hardware rasterization is enough for the driver caps to announce 3-D; the
    // emulation caps never do.
    const bool hardware3D = std::any_of(adapter.devices.begin(), adapter.devices.end(),
                                        [](const GraphicsDevice& device) { return device.hardwareRasterization; });
    if (driverCaps != nullptr)
        FillCaps(*driverCaps, DDCAPS_BLT | DDCAPS_BLTSTRETCH | (hardware3D ? DDCAPS_3D : 0), adapter.caps2);
    if (emulationCaps != nullptr)
        FillCaps(*emulationCaps, DDCAPS_BLT | DDCAPS_BLTSTRETCH, 0);
    return DD_OK;
}

HRESULT DirectDrawObject::GetDisplayMode(LPDDSURFACEDESC2 desc)
{
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirectDraw7::GetDisplayMode", DDERR_GENERIC); FAILED(injected))
        return injected;
    *desc = DescribeMode(DirectDrawCore::CurrentDisplayMode());
    return DD_OK;
}

HRESULT DirectDrawObject::RestoreDisplayMode()
{
    if (!core->Exclusive())
        return DDERR_NOEXCLUSIVEMODE;
    Session::Get().ChangeDisplayMode(nullptr, false);
    // The mode is read back from the display, so the core records what is really in force.
    // DirectDrawSurface::Restore() refuses while the two differ.
    core->SetMode(DirectDrawCore::CurrentDisplayMode());
    return DD_OK;
}

HRESULT DirectDrawObject::SetCooperativeLevel(HWND window, DWORD flags)
{
    if (const HRESULT injected = Injected("IDirectDraw7::SetCooperativeLevel", DDERR_GENERIC); FAILED(injected))
        return injected;
    return core->SetCooperativeLevel(window, flags);
}

HRESULT DirectDrawObject::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                                         DWORD flags)
{
    if (flags != 0 || width == 0 || height == 0 || bitsPerPixel == 0)
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirectDraw7::SetDisplayMode", DDERR_UNSUPPORTEDMODE); FAILED(injected))
        return injected;
    if (!core->Exclusive())
        return DDERR_NOEXCLUSIVEMODE;
    const auto& modes = Session::Get().Display().Modes();
    // A refresh rate of 0 accepts any rate, and the first match in list order wins.
    const auto found = std::find_if(modes.begin(), modes.end(), [&](const DisplayMode& mode) {
        return mode.width == width && mode.height == height && mode.bitsPerPixel == bitsPerPixel &&
               (refreshRate == 0 || mode.frequency == refreshRate);
    });
    if (found == modes.end())
        return DDERR_INVALIDMODE;
    // The mode is copied because found points into the display's own list, which should not be
    // relied on across the change.
    const DisplayMode wanted = *found;
    // A listed mode can still be refused, and that gives a different code from a mode that is not
    // listed at all, DDERR_INVALIDMODE.
    if (Session::Get().ChangeDisplayMode(&wanted, false) != DisplayModel::ChangeResult::Successful)
        return DDERR_UNSUPPORTEDMODE;
    core->SetMode(DirectDrawCore::CurrentDisplayMode());
    return DD_OK;
}

HRESULT DirectDrawObject::WaitForVerticalBlank(DWORD flags, HANDLE event)
{
    // Only the plain blocking wait is accepted; other flags or an event handle are turned down
    // before any waiting.
    if (flags != DDWAITVB_BLOCKBEGIN || event != nullptr)
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirectDraw7::WaitForVerticalBlank", DDERR_GENERIC); FAILED(injected))
        return injected;
    WaitForNextVerticalBlank(DirectDrawCore::CurrentDisplayMode().frequency);
    return DD_OK;
}

HRESULT DirectDrawObject::RestoreAllSurfaces()
{
    if (const HRESULT injected = Injected("IDirectDraw7::RestoreAllSurfaces", DDERR_WRONGMODE); FAILED(injected))
        return injected;
    return core->RestoreAll();
}

HRESULT DirectDrawObject::TestCooperativeLevel()
{
    if (const HRESULT injected = Injected("IDirectDraw7::TestCooperativeLevel", DDERR_WRONGMODE); FAILED(injected))
        return injected;
    return core->Cooperation();
}

} // namespace Platform
