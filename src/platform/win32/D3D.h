/// @file
/// Direct3D 7 of the stand-in: the Direct3D object of a DirectDraw object,
/// device and depth-format enumeration, and the device, which translates
/// every call to the software rasterizer (platform/raster/Device.h) drawing
/// into DirectDraw surfaces. Devices of every class (T&L HAL, HAL, RGB,
/// reference) draw alike; they differ in what the machine reports.
///
/// Failure injection: "IDirect3D7::<call>" for EnumDevices, CreateDevice (D3DERR_INITFAILED),
/// EnumZBufferFormats; "IDirect3DDevice7::<call>" for SetViewport, SetRenderTarget,
/// EnumTextureFormats, BeginScene and EndScene (DDERR_SURFACELOST), Clear, SetTransform,
/// SetRenderState, SetTextureStageState, SetTexture, SetMaterial, SetLight, LightEnable and
/// DrawIndexedPrimitive. Calls not named with a code fail with DDERR_GENERIC.
#pragma once

#include "platform/win32/DDraw.h"

// Declares the subset of Direct3D 7 that callers compile against: identifiers, result codes, state
// numbers, structures and two abstract interfaces. IDirect3D7 lists devices and depth formats and
// creates a device on a DirectDraw surface. The device then takes transforms, lights, textures and
// states through its setters, and draws use whatever is set at that moment, between BeginScene and
// EndScene. The enumerations name which state is set, while the plain DWORD constants are mostly
// the values or flags passed with them.
struct IDirect3D7;
struct IDirect3DDevice7;
using LPDIRECT3D7 = IDirect3D7*;
using LPDIRECT3DDEVICE7 = IDirect3DDevice7*;

// This identifier, the device interface's and the T&L device's differ only in the last digit of
// the first field (77, 79 and 78), so comparisons must cover the whole value.
inline constexpr IID IID_IDirect3D7 = {
    0xF5049E77, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
inline constexpr IID IID_IDirect3DDevice7 = {
    0xF5049E79, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
// This and the following identifiers name device classes for CreateDevice, not interfaces to query
// for.
inline constexpr IID IID_IDirect3DRGBDevice = {
    0xA4665C60, 0x2673, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
inline constexpr IID IID_IDirect3DHALDevice = {
    0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};
inline constexpr IID IID_IDirect3DRefDevice = {
    0x50936643, 0x13E9, 0x11D1, {0x89, 0xAA, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};
inline constexpr IID IID_IDirect3DTnLHalDevice = {
    0xF5049E78, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};

// Direct3D's codes share DirectDraw's facility.
constexpr HRESULT D3D_OK = DD_OK;
constexpr HRESULT D3DERR_INVALID_DEVICE = MakeDirectDrawResult(705);
constexpr HRESULT D3DERR_INITFAILED = MakeDirectDrawResult(706);
constexpr HRESULT D3DERR_INVALIDPRIMITIVETYPE = MakeDirectDrawResult(732);
constexpr HRESULT D3DERR_INVALIDVERTEXTYPE = MakeDirectDrawResult(733);
constexpr HRESULT D3DERR_SCENE_IN_SCENE = MakeDirectDrawResult(770);
constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = MakeDirectDrawResult(771);
constexpr HRESULT D3DERR_LIGHT_SET_FAILED = MakeDirectDrawResult(750);
constexpr HRESULT D3DERR_ZBUFFER_NOTPRESENT = MakeDirectDrawResult(2070);
constexpr HRESULT D3DERR_STENCILBUFFER_NOTPRESENT = MakeDirectDrawResult(2071);
constexpr HRESULT D3DERR_LIGHTNOTENABLED = MakeDirectDrawResult(2085);
constexpr HRESULT D3DERR_INVALIDVIEWPORT = MakeDirectDrawResult(2086);

// Returned by the caller's enumeration callbacks: OK asks for the next entry, CANCEL ends the
// enumeration.
constexpr HRESULT D3DENUMRET_CANCEL = DDENUMRET_CANCEL;
constexpr HRESULT D3DENUMRET_OK = DDENUMRET_OK;

using D3DVALUE = float;
using D3DCOLOR = DWORD;
using LPWORD = WORD*;

// Capability bits belong to different fields: the DEVCAPS values to dwDevCaps, the PRASTERCAPS
// values to dwRasterCaps of a D3DPRIMCAPS. They are tested with a bitwise and.
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
constexpr DWORD D3DDEVCAPS_HWRASTERIZATION = 0x80000;
constexpr DWORD D3DPRASTERCAPS_ZTEST = 0x10;
constexpr DWORD D3DPRASTERCAPS_ANISOTROPY = 0x20000;
constexpr DWORD D3DPRASTERCAPS_ZBUFFERLESSHSR = 0x8000;

// Clear flags combine: target and depth together are 3, with stencil 7.
constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
constexpr DWORD D3DCLEAR_STENCIL = 0x4;

// A vertex format is a sum of parts. XYZ, NORMAL and TEX1 give 0x112, a 32-byte vertex; adding
// DIFFUSE gives 0x152 and 36 bytes, the two layouts of the vertex processor.
constexpr DWORD D3DFVF_XYZ = 0x002;
// An alternative to XYZ, not an addition: these vertices are already transformed and carry a
// reciprocal w.
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
// Part of a count field rather than a flag: it says one set of texture coordinates.
constexpr DWORD D3DFVF_TEX1 = 0x100;

// The type decides how indices form primitives: 12 indices are 4 triangles as a list but 10 as a
// strip or fan.
enum D3DPRIMITIVETYPE : DWORD
{
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

enum D3DTRANSFORMSTATETYPE : DWORD
{
    D3DTRANSFORMSTATE_WORLD = 1,
    D3DTRANSFORMSTATE_VIEW = 2,
    D3DTRANSFORMSTATE_PROJECTION = 3,
    // Texture matrices are numbered 16 plus the stage, so stage 7 is 23.
    D3DTRANSFORMSTATE_TEXTURE0 = 16,
    D3DTRANSFORMSTATE_TEXTURE1 = 17,
    D3DTRANSFORMSTATE_TEXTURE7 = 23,
};

// The numbers have gaps and reach 148, so a table indexed directly by state needs 149 entries.
// Every value travels as a DWORD, whether it is a switch, a D3DCMP or D3DBLEND constant, or a
// packed colour.
enum D3DRENDERSTATETYPE : DWORD
{
    D3DRENDERSTATE_ZENABLE = 7,
    D3DRENDERSTATE_FILLMODE = 8,
    D3DRENDERSTATE_SHADEMODE = 9,
    D3DRENDERSTATE_ZWRITEENABLE = 14,
    D3DRENDERSTATE_ALPHATESTENABLE = 15,
    D3DRENDERSTATE_SRCBLEND = 19,
    D3DRENDERSTATE_DESTBLEND = 20,
    D3DRENDERSTATE_CULLMODE = 22,
    D3DRENDERSTATE_ZFUNC = 23,
    D3DRENDERSTATE_DITHERENABLE = 26,
    D3DRENDERSTATE_ALPHABLENDENABLE = 27,
    D3DRENDERSTATE_FOGENABLE = 28,
    D3DRENDERSTATE_SPECULARENABLE = 29,
    D3DRENDERSTATE_STENCILENABLE = 52,
    // The three operations cover the outcomes in turn: stencil test failed, stencil passed but
    // depth failed, both passed.
    D3DRENDERSTATE_STENCILFAIL = 53,
    D3DRENDERSTATE_STENCILZFAIL = 54,
    D3DRENDERSTATE_STENCILPASS = 55,
    D3DRENDERSTATE_STENCILFUNC = 56,
    D3DRENDERSTATE_STENCILREF = 57,
    // The mask is applied to both the reference and the stored value before they are compared; the
    // write mask limits which bits an operation may change.
    D3DRENDERSTATE_STENCILMASK = 58,
    D3DRENDERSTATE_STENCILWRITEMASK = 59,
    D3DRENDERSTATE_CLIPPING = 136,
    D3DRENDERSTATE_LIGHTING = 137,
    D3DRENDERSTATE_AMBIENT = 139,
    D3DRENDERSTATE_COLORVERTEX = 141,
    D3DRENDERSTATE_NORMALIZENORMALS = 143,
    // The material sources matter only while COLORVERTEX is on and the vertices carry a colour;
    // otherwise the material is used.
    D3DRENDERSTATE_DIFFUSEMATERIALSOURCE = 145,
    D3DRENDERSTATE_SPECULARMATERIALSOURCE = 146,
    D3DRENDERSTATE_AMBIENTMATERIALSOURCE = 147,
    D3DRENDERSTATE_EMISSIVEMATERIALSOURCE = 148,
};

enum D3DTEXTURESTAGESTATETYPE : DWORD
{
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    // Selects the vertex's coordinate set for the stage, so two stages can share one set.
    D3DTSS_TEXCOORDINDEX = 11,
    // Sets the U and V modes together; the next two set them separately.
    D3DTSS_ADDRESS = 12,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
    D3DTSS_MAXANISOTROPY = 21,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
};

// As a colour operation this ends the texture cascade at its stage.
constexpr DWORD D3DTOP_DISABLE = 1;
constexpr DWORD D3DTOP_SELECTARG1 = 2;
constexpr DWORD D3DTOP_SELECTARG2 = 3;
constexpr DWORD D3DTOP_MODULATE = 4;
constexpr DWORD D3DTA_DIFFUSE = 0;
// The result of the previous stage; at stage 0 it is the diffuse colour.
constexpr DWORD D3DTA_CURRENT = 1;
constexpr DWORD D3DTA_TEXTURE = 2;
// For a coordinate of 1.25, wrapping samples at 0.25, mirroring at 0.75 and clamping at the edge,
// 1.0.
constexpr DWORD D3DTADDRESS_WRAP = 1;
constexpr DWORD D3DTADDRESS_MIRROR = 2;
constexpr DWORD D3DTADDRESS_CLAMP = 3;
// The three filter families number their modes differently and must not be mixed: 2 is linear for
// magnifying and minifying but point for mip levels, and anisotropic is 5 for magnifying but 3 for
// minifying.
constexpr DWORD D3DTFG_POINT = 1;
constexpr DWORD D3DTFG_LINEAR = 2;
constexpr DWORD D3DTFG_ANISOTROPIC = 5;
constexpr DWORD D3DTFN_POINT = 1;
constexpr DWORD D3DTFN_LINEAR = 2;
constexpr DWORD D3DTFN_ANISOTROPIC = 3;
constexpr DWORD D3DTFP_NONE = 1;
constexpr DWORD D3DTFP_POINT = 2;
constexpr DWORD D3DTFP_LINEAR = 3;
constexpr DWORD D3DTTFF_DISABLE = 0;
constexpr DWORD D3DTTFF_COUNT2 = 2;

// Source and target are each multiplied by their factor and added. With SRCALPHA and INVSRCALPHA,
// alpha 0.25, source 200 and target 100 give 50 + 75 = 125.
constexpr DWORD D3DBLEND_ZERO = 1;
constexpr DWORD D3DBLEND_ONE = 2;
constexpr DWORD D3DBLEND_SRCCOLOR = 3;
constexpr DWORD D3DBLEND_INVSRCCOLOR = 4;
constexpr DWORD D3DBLEND_SRCALPHA = 5;
constexpr DWORD D3DBLEND_INVSRCALPHA = 6;
constexpr DWORD D3DBLEND_DESTALPHA = 7;
constexpr DWORD D3DBLEND_INVDESTALPHA = 8;
constexpr DWORD D3DBLEND_DESTCOLOR = 9;
constexpr DWORD D3DBLEND_INVDESTCOLOR = 10;
constexpr DWORD D3DBLEND_SRCALPHASAT = 11;
// The names say which winding is dropped, not which is kept.
constexpr DWORD D3DCULL_NONE = 1;
constexpr DWORD D3DCULL_CW = 2;
constexpr DWORD D3DCULL_CCW = 3;
// The new value stands on the left of the comparison. Less one, the numbers are bit sets of less
// (1), equal (2) and greater (4): LESSEQUAL is 4, and 3 is less plus equal.
constexpr DWORD D3DCMP_NEVER = 1;
constexpr DWORD D3DCMP_LESS = 2;
constexpr DWORD D3DCMP_EQUAL = 3;
constexpr DWORD D3DCMP_LESSEQUAL = 4;
constexpr DWORD D3DCMP_GREATER = 5;
constexpr DWORD D3DCMP_NOTEQUAL = 6;
constexpr DWORD D3DCMP_GREATEREQUAL = 7;
constexpr DWORD D3DCMP_ALWAYS = 8;
constexpr DWORD D3DSTENCILOP_KEEP = 1;
constexpr DWORD D3DSTENCILOP_ZERO = 2;
constexpr DWORD D3DSTENCILOP_REPLACE = 3;
// The SAT forms stop at the ends of the range, while INCR and DECR below wrap: in 8 bits, 255
// stays 255 here but becomes 0 with INCR.
constexpr DWORD D3DSTENCILOP_INCRSAT = 4;
constexpr DWORD D3DSTENCILOP_DECRSAT = 5;
constexpr DWORD D3DSTENCILOP_INVERT = 6;
constexpr DWORD D3DSTENCILOP_INCR = 7;
constexpr DWORD D3DSTENCILOP_DECR = 8;
constexpr DWORD D3DMCS_MATERIAL = 0;
// COLOR1 is the vertex's diffuse colour and COLOR2 its specular colour.
constexpr DWORD D3DMCS_COLOR1 = 1;
constexpr DWORD D3DMCS_COLOR2 = 2;
constexpr DWORD D3DZB_FALSE = 0;
constexpr DWORD D3DZB_TRUE = 1;

// Numbering starts at 1, so a zero-filled light has no valid type.
enum D3DLIGHTTYPE : DWORD
{
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
};

struct D3DVECTOR
{
    D3DVALUE x;
    D3DVALUE y;
    D3DVALUE z;
};

struct D3DCOLORVALUE
{
    D3DVALUE r;
    D3DVALUE g;
    D3DVALUE b;
    D3DVALUE a;
};

// Names give row, then column. Points are row vectors multiplied from the left, so a translation
// sits in _41, _42 and _43.
struct D3DMATRIX
{
    D3DVALUE _11, _12, _13, _14;
    D3DVALUE _21, _22, _23, _24;
    D3DVALUE _31, _32, _33, _34;
    D3DVALUE _41, _42, _43, _44;
};
using LPD3DMATRIX = D3DMATRIX*;

// Maps clip-space results to pixels and depth to dvMinZ..dvMaxZ. With dwX 0 and dwWidth 640, a
// projected x of 0 lands at 320.
struct D3DVIEWPORT7
{
    DWORD dwX;
    DWORD dwY;
    DWORD dwWidth;
    DWORD dwHeight;
    D3DVALUE dvMinZ;
    D3DVALUE dvMaxZ;
};
using LPD3DVIEWPORT7 = D3DVIEWPORT7*;

struct D3DMATERIAL7
{
    D3DCOLORVALUE dcvDiffuse;
    D3DCOLORVALUE dcvAmbient;
    D3DCOLORVALUE dcvSpecular;
    D3DCOLORVALUE dcvEmissive;
    D3DVALUE dvPower;
};
using LPD3DMATERIAL7 = D3DMATERIAL7*;

struct D3DLIGHT7
{
    D3DLIGHTTYPE dltType;
    D3DCOLORVALUE dcvDiffuse;
    D3DCOLORVALUE dcvSpecular;
    D3DCOLORVALUE dcvAmbient;
    D3DVECTOR dvPosition;
    D3DVECTOR dvDirection;
    D3DVALUE dvRange;
    D3DVALUE dvFalloff;
    D3DVALUE dvAttenuation0;
    D3DVALUE dvAttenuation1;
    D3DVALUE dvAttenuation2;
    // Theta and phi are the full inner and outer cone angles in radians, whereas the lighting
    // compares cosines of their halves.
    D3DVALUE dvTheta;
    D3DVALUE dvPhi;
};
using LPD3DLIGHT7 = D3DLIGHT7*;

struct D3DRECT
{
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};
using LPD3DRECT = D3DRECT*;

struct D3DPRIMCAPS
{
    DWORD dwSize;
    DWORD dwMiscCaps;
    DWORD dwRasterCaps;
    DWORD dwZCmpCaps;
    DWORD dwSrcBlendCaps;
    DWORD dwDestBlendCaps;
    DWORD dwAlphaCmpCaps;
    DWORD dwShadeCaps;
    DWORD dwTextureCaps;
    DWORD dwTextureFilterCaps;
    DWORD dwTextureBlendCaps;
    DWORD dwTextureAddressCaps;
    DWORD dwStippleWidth;
    DWORD dwStippleHeight;
};

// Unlike the D3DPRIMCAPS inside it, this structure has no size field.
struct D3DDEVICEDESC7
{
    DWORD dwDevCaps;
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    DWORD dwDeviceRenderBitDepth;
    DWORD dwDeviceZBufferBitDepth;
    DWORD dwMinTextureWidth;
    DWORD dwMinTextureHeight;
    DWORD dwMaxTextureWidth;
    DWORD dwMaxTextureHeight;
    DWORD dwMaxTextureRepeat;
    DWORD dwMaxTextureAspectRatio;
    DWORD dwMaxAnisotropy;
    D3DVALUE dvGuardBandLeft;
    D3DVALUE dvGuardBandTop;
    D3DVALUE dvGuardBandRight;
    D3DVALUE dvGuardBandBottom;
    D3DVALUE dvExtentsAdjust;
    DWORD dwStencilCaps;
    DWORD dwFVFCaps;
    DWORD dwTextureOpCaps;
    WORD wMaxTextureBlendStages;
    WORD wMaxSimultaneousTextures;
    DWORD dwMaxActiveLights;
    D3DVALUE dvMaxVertexW;
    GUID deviceGUID;
    WORD wMaxUserClipPlanes;
    WORD wMaxVertexBlendMatrices;
    DWORD dwVertexProcessingCaps;
};
using LPD3DDEVICEDESC7 = D3DDEVICEDESC7*;

using LPD3DENUMDEVICESCALLBACK7 = HRESULT (*)(LPSTR description, LPSTR name, LPD3DDEVICEDESC7 desc,
                                              LPVOID context);
using LPD3DENUMPIXELFORMATSCALLBACK = HRESULT (*)(LPDDPIXELFORMAT format, LPVOID context);

// The order of the virtual functions fixes the table that callers are compiled against, so it must
// stay as it is; the same holds for the device.
struct IDirect3D7 : IUnknown
{
    virtual HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, LPVOID context) = 0;
    virtual HRESULT CreateDevice(REFCLSID device, LPDIRECTDRAWSURFACE7 target, LPDIRECT3DDEVICE7* out) = 0;
    virtual HRESULT EnumZBufferFormats(REFCLSID device, LPD3DENUMPIXELFORMATSCALLBACK callback,
                                       LPVOID context) = 0;

protected:
    // Protected, so callers cannot delete through the interface and must give up their reference
    // with Release.
    ~IDirect3D7() = default;
};

struct IDirect3DDevice7 : IUnknown
{
    virtual HRESULT GetCaps(LPD3DDEVICEDESC7 desc) = 0;
    virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7 surface, DWORD flags) = 0;
    virtual HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* surface) = 0;
    // A count of 0 with null rectangles clears the whole viewport; colour, depth and stencil
    // values matter only for the buffers named in the flags.
    virtual HRESULT Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR colour, D3DVALUE z,
                          DWORD stencil) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) = 0;
    virtual HRESULT SetViewport(LPD3DVIEWPORT7 viewport) = 0;
    virtual HRESULT GetViewport(LPD3DVIEWPORT7 viewport) = 0;
    virtual HRESULT SetMaterial(LPD3DMATERIAL7 material) = 0;
    virtual HRESULT GetMaterial(LPD3DMATERIAL7 material) = 0;
    virtual HRESULT SetLight(DWORD index, LPD3DLIGHT7 light) = 0;
    virtual HRESULT GetLight(DWORD index, LPD3DLIGHT7 light) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) = 0;
    // The vertex format determines the stride of the untyped vertex data. Indices are 16 bits
    // wide, so they cannot name a vertex beyond 65535.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices,
                                         DWORD vertexCount, LPWORD indices, DWORD indexCount,
                                         DWORD flags) = 0;
    virtual HRESULT GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7* texture) = 0;
    virtual HRESULT SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, LPDWORD value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) = 0;
    // Separate from SetLight, so a light can be switched off and on without losing its properties.
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;

protected:
    ~IDirect3DDevice7() = default;
};

namespace Platform
{

/// The stand-in device's own entry for index lists of more than 65535 entries, which
/// Direct3D 7 cannot take: DrawIndexedPrimitive with 32-bit indices. Fails with
/// DDERR_INVALIDOBJECT when `device` is not a stand-in device.
HRESULT DrawIndexedPrimitive32(LPDIRECT3DDEVICE7 device, D3DPRIMITIVETYPE type, DWORD vertexFormat,
                               LPVOID vertices, DWORD vertexCount, const DWORD* indices, DWORD indexCount,
                               DWORD flags);

} // namespace Platform
