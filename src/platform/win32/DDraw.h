/// @file
/// DirectDraw 7 of the stand-in: driver enumeration, the DirectDraw object,
/// surfaces (primary with its flip chain, off-screen, depth, textures with
/// mip chains, system-memory copies) and clippers, with Windows' names, flags
/// and result codes. Surfaces are memory of the software rasterizer
/// (platform/raster); the machine they run on is configuration
/// (platform/GraphicsMachine.h); presented pictures go to the session's frame sink.
///
/// Failure injection (FailureInjection names, the code returned):
///   "DirectDrawEnumerateExA" DDERR_GENERIC, "DirectDrawCreateEx" DDERR_NODIRECTDRAWHW,
///   "IDirectDraw7::<call>" for GetCaps, EnumDisplayModes, SetCooperativeLevel, GetDisplayMode,
///   SetDisplayMode (DDERR_UNSUPPORTEDMODE), CreateSurface (DDERR_OUTOFVIDEOMEMORY),
///   CreateClipper (DDERR_OUTOFMEMORY), QueryInterface (E_NOINTERFACE), TestCooperativeLevel
///   (DDERR_WRONGMODE), RestoreAllSurfaces (DDERR_WRONGMODE), WaitForVerticalBlank;
///   "IDirectDrawSurface7::<call>" for GetAttachedSurface (DDERR_NOTFOUND), AddAttachedSurface
///   (DDERR_CANNOTATTACHSURFACE), SetClipper, GetSurfaceDesc, Lock (DDERR_WASSTILLDRAWING), Unlock
///   (DDERR_NOTLOCKED), Blt and Flip (DDERR_SURFACELOST); "IDirectDrawClipper::SetHWnd".
///   Calls not named with a code fail with DDERR_GENERIC.
#pragma once

#include "platform/win32/Unknown.h"

struct IDirectDraw7;
struct IDirectDrawSurface7;
struct IDirectDrawClipper;
using LPDIRECTDRAW7 = IDirectDraw7*;
using LPDIRECTDRAWSURFACE7 = IDirectDrawSurface7*;
using LPDIRECTDRAWCLIPPER = IDirectDrawClipper*;
using LPRECT = RECT*;
using LPGUID = GUID*;
using REFCLSID = const GUID&;

inline constexpr IID IID_IDirectDraw7 = {
    0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
inline constexpr IID IID_IDirectDrawSurface7 = {
    0x06675A80, 0x3B9B, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
inline constexpr IID IID_IDirectDrawClipper = {
    0x6C14DB85, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

// ---- results: MAKE_DDHRESULT(code) is 0x88760000 | code.
constexpr HRESULT MakeDirectDrawResult(DWORD code)
{
    return static_cast<HRESULT>(0x88760000u | code);
}

constexpr HRESULT DD_OK = S_OK;
constexpr HRESULT DDERR_ALREADYINITIALIZED = MakeDirectDrawResult(5);
constexpr HRESULT DDERR_CANNOTATTACHSURFACE = MakeDirectDrawResult(10);
constexpr HRESULT DDERR_CURRENTLYNOTAVAIL = MakeDirectDrawResult(40);
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDCAPS = MakeDirectDrawResult(100);
constexpr HRESULT DDERR_INVALIDMODE = MakeDirectDrawResult(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDirectDrawResult(130);
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDirectDrawResult(145);
constexpr HRESULT DDERR_INVALIDRECT = MakeDirectDrawResult(150);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MakeDirectDrawResult(212);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDirectDrawResult(225);
constexpr HRESULT DDERR_NOFLIPHW = MakeDirectDrawResult(230);
constexpr HRESULT DDERR_NOTFOUND = MakeDirectDrawResult(255);
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeDirectDrawResult(380);
constexpr HRESULT DDERR_SURFACEALREADYATTACHED = MakeDirectDrawResult(410);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDirectDrawResult(430);
constexpr HRESULT DDERR_CANTLOCKSURFACE = MakeDirectDrawResult(435);
constexpr HRESULT DDERR_SURFACELOST = MakeDirectDrawResult(450);
constexpr HRESULT DDERR_SURFACENOTATTACHED = MakeDirectDrawResult(460);
constexpr HRESULT DDERR_TOOBIGHEIGHT = MakeDirectDrawResult(470);
constexpr HRESULT DDERR_TOOBIGSIZE = MakeDirectDrawResult(480);
constexpr HRESULT DDERR_TOOBIGWIDTH = MakeDirectDrawResult(490);
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_UNSUPPORTEDFORMAT = MakeDirectDrawResult(510);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDirectDrawResult(540);
constexpr HRESULT DDERR_INVALIDDIRECTDRAWGUID = MakeDirectDrawResult(561);
constexpr HRESULT DDERR_NODIRECTDRAWHW = MakeDirectDrawResult(563);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDirectDrawResult(564);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = MakeDirectDrawResult(568);
constexpr HRESULT DDERR_NOHWND = MakeDirectDrawResult(569);
constexpr HRESULT DDERR_HWNDALREADYSET = MakeDirectDrawResult(571);
constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = MakeDirectDrawResult(581);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDirectDrawResult(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDirectDrawResult(584);
constexpr HRESULT DDERR_WRONGMODE = MakeDirectDrawResult(587);
constexpr HRESULT DDERR_IMPLICITLYCREATED = MakeDirectDrawResult(588);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = MakeDirectDrawResult(590);
constexpr HRESULT DDERR_INVALIDSURFACETYPE = MakeDirectDrawResult(592);
constexpr HRESULT DDERR_NOTONMIPMAPSUBLEVEL = MakeDirectDrawResult(603);
constexpr HRESULT DDERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);

// ---- enumeration and cooperation
constexpr DWORD DDENUM_ATTACHEDSECONDARYDEVICES = 0x1;
constexpr DWORD DDENUM_DETACHEDSECONDARYDEVICES = 0x2;
constexpr DWORD DDENUM_NONDISPLAYDEVICES = 0x4;
constexpr BOOL DDENUMRET_CANCEL = 0;
constexpr BOOL DDENUMRET_OK = 1;
constexpr DWORD DDEDM_REFRESHRATES = 0x1;

constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x2;
constexpr DWORD DDSCL_NOWINDOWCHANGES = 0x4;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;
constexpr DWORD DDSCL_MULTITHREADED = 0x400;
constexpr DWORD DDSCL_FPUSETUP = 0x800;
constexpr DWORD DDSCL_FPUPRESERVE = 0x1000;

constexpr DWORD DDCAPS_3D = 0x1;
constexpr DWORD DDCAPS_BLT = 0x40;
constexpr DWORD DDCAPS_BLTSTRETCH = 0x200;
constexpr DWORD DDCAPS2_CANRENDERWINDOWED = 0x80000;

// ---- surface descriptions
constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_ZBUFFERBITDEPTH = 0x40;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
constexpr DWORD DDSD_MIPMAPCOUNT = 0x20000;
constexpr DWORD DDSD_REFRESHRATE = 0x40000;
constexpr DWORD DDSD_LINEARSIZE = 0x80000;

constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr DWORD DDSCAPS_VISIBLE = 0x8000;
constexpr DWORD DDSCAPS_ZBUFFER = 0x20000;
constexpr DWORD DDSCAPS_MIPMAP = 0x400000;
constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;
constexpr DWORD DDSCAPS2_TEXTUREMANAGE = 0x10;
constexpr DWORD DDSCAPS2_MIPMAPSUBLEVEL = 0x10000;

constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
constexpr DWORD DDPF_FOURCC = 0x4;
constexpr DWORD DDPF_RGB = 0x40;
constexpr DWORD DDPF_ZBUFFER = 0x400;
constexpr DWORD DDPF_STENCILBUFFER = 0x4000;
constexpr DWORD DDPF_LUMINANCE = 0x20000;
constexpr DWORD DDPF_BUMPLUMINANCE = 0x40000;
constexpr DWORD DDPF_BUMPDUDV = 0x80000;

constexpr DWORD MakeFourCC(char a, char b, char c, char d)
{
    return DWORD(BYTE(a)) | DWORD(BYTE(b)) << 8 | DWORD(BYTE(c)) << 16 | DWORD(BYTE(d)) << 24;
}
constexpr DWORD FOURCC_DXT1 = MakeFourCC('D', 'X', 'T', '1');
constexpr DWORD FOURCC_DXT2 = MakeFourCC('D', 'X', 'T', '2');
constexpr DWORD FOURCC_DXT3 = MakeFourCC('D', 'X', 'T', '3');
constexpr DWORD FOURCC_DXT4 = MakeFourCC('D', 'X', 'T', '4');
constexpr DWORD FOURCC_DXT5 = MakeFourCC('D', 'X', 'T', '5');

constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDLOCK_READONLY = 0x10;
constexpr DWORD DDLOCK_WRITEONLY = 0x20;
constexpr DWORD DDLOCK_NOSYSLOCK = 0x800;

constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_WAIT = 0x1000000;
constexpr DWORD DDFLIP_WAIT = 0x1;
constexpr DWORD DDFLIP_NOVSYNC = 0x8;
constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x1;

// Render bit depths of a Direct3D device.
constexpr DWORD DDBD_32 = 0x100;
constexpr DWORD DDBD_24 = 0x200;
constexpr DWORD DDBD_16 = 0x400;
constexpr DWORD DDBD_8 = 0x800;

struct DDPIXELFORMAT
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    union
    {
        DWORD dwRGBBitCount;
        DWORD dwZBufferBitDepth;
        DWORD dwLuminanceBitCount;
        DWORD dwBumpBitCount;
    };
    union
    {
        DWORD dwRBitMask;
        DWORD dwStencilBitDepth;
        DWORD dwLuminanceBitMask;
        DWORD dwBumpDuBitMask;
    };
    union
    {
        DWORD dwGBitMask;
        DWORD dwZBitMask;
        DWORD dwBumpDvBitMask;
    };
    union
    {
        DWORD dwBBitMask;
        DWORD dwStencilBitMask;
        DWORD dwBumpLuminanceBitMask;
    };
    union
    {
        DWORD dwRGBAlphaBitMask;
        DWORD dwLuminanceAlphaBitMask;
    };
};
using LPDDPIXELFORMAT = DDPIXELFORMAT*;

struct DDSCAPS2
{
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};
using LPDDSCAPS2 = DDSCAPS2*;

struct DDCOLORKEY
{
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDSURFACEDESC2
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    union
    {
        LONG lPitch;
        DWORD dwLinearSize;
    };
    DWORD dwBackBufferCount;
    union
    {
        DWORD dwMipMapCount;
        DWORD dwRefreshRate;
    };
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};
using LPDDSURFACEDESC2 = DDSURFACEDESC2*;

/// The DirectDraw 7 capability block (the fields the stand-in reports).
struct DDCAPS
{
    DWORD dwSize;
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCKeyCaps;
    DWORD dwFXCaps;
    DWORD dwPalCaps;
    DWORD dwVidMemTotal;
    DWORD dwVidMemFree;
    DWORD dwMaxVisibleOverlays;
    DWORD dwCurrVisibleOverlays;
    DDSCAPS2 ddsCaps;
};
using LPDDCAPS = DDCAPS*;

struct DDBLTFX
{
    DWORD dwSize;
    DWORD dwFillColor;
};
using LPDDBLTFX = DDBLTFX*;

using LPDDENUMCALLBACKEXA = BOOL (*)(GUID* guid, LPSTR description, LPSTR name, LPVOID context, HMONITOR monitor);
using LPDDENUMMODESCALLBACK2 = HRESULT (*)(LPDDSURFACEDESC2 mode, LPVOID context);

struct IDirectDrawClipper : IUnknown
{
    virtual HRESULT GetHWnd(HWND* window) = 0;
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;

protected:
    ~IDirectDrawClipper() = default;
};

struct IDirectDrawSurface7 : IUnknown
{
    virtual HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE7 surface) = 0;
    virtual HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags,
                        LPDDBLTFX effects) = 0;
    virtual HRESULT DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE7 surface) = 0;
    virtual HRESULT Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags) = 0;
    virtual HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* surface) = 0;
    virtual HRESULT GetClipper(LPDIRECTDRAWCLIPPER* clipper) = 0;
    virtual HRESULT GetPixelFormat(LPDDPIXELFORMAT format) = 0;
    virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) = 0;
    virtual HRESULT Unlock(LPRECT rect) = 0;

protected:
    ~IDirectDrawSurface7() = default;
};

struct IDirectDraw7 : IUnknown
{
    virtual HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) = 0;
    virtual HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* surface, IUnknown* outer) = 0;
    virtual HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 filter, LPVOID context,
                                     LPDDENUMMODESCALLBACK2 callback) = 0;
    virtual HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) = 0;
    virtual HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                                   DWORD flags) = 0;
    virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;
    virtual HRESULT RestoreAllSurfaces() = 0;
    virtual HRESULT TestCooperativeLevel() = 0;

protected:
    ~IDirectDraw7() = default;
};

/// Calls `callback` for each driver of the configured machine: first the primary display
/// driver (null GUID), then, as `flags` ask, the secondary ones. DDERR_INVALIDPARAMS for a
/// null callback or unknown flags.
HRESULT DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, LPVOID context, DWORD flags);
/// Makes a DirectDraw 7 object on a driver (null: the primary display driver).
/// DDERR_INVALIDDIRECTDRAWGUID for an unknown driver, E_NOINTERFACE unless `iid` is IID_IDirectDraw7.
HRESULT DirectDrawCreateEx(GUID* driver, LPVOID* directDraw, REFIID iid, IUnknown* outer);

namespace Platform
{

/// The sentence that describes `result`, or nothing for a code the stand-in never returns.
/// `directDraw` tells whether the code belongs to DirectDraw (including the generic COM
/// codes it shares) rather than to Direct3D.
struct ResultDescription
{
    const char* name = nullptr;
    const char* text = nullptr;
    bool directDraw = false;
};
ResultDescription DescribeResult(HRESULT result);

/// Something took the display: every primary, back and depth surface is lost until restored.
void LoseDirectDrawSurfaces();
/// Another application holds the display exclusively (true) or gave it back (false): while
/// held, TestCooperativeLevel of a full-screen object answers DDERR_NOEXCLUSIVEMODE and
/// restores fail. Taking it loses the surfaces.
void SetExclusiveModeTaken(bool taken);

} // namespace Platform
