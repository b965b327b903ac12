/// @file
/// The Direct3D device's checks and its translation to the rasterizer.
#include "platform/win32/Direct3DDevice.h"

#include "platform/win32/Direct3DObject.h"
#include "platform/win32/DirectDrawCore.h"
#include "platform/win32/DirectDrawSurface.h"

#include <algorithm>
#include <cstdint>

namespace Platform
{

namespace
{

// Draw accepts these two vertex formats and no others. By Direct3D's packing, a plain vertex holds
// 12 bytes of position, 12 of normal and 8 of texture coordinates, 32 in all. The coloured one
// adds 4 bytes of diffuse colour after the normal, making 36.
constexpr DWORD kPlainVertex = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr DWORD kColouredVertex = kPlainVertex | D3DFVF_DIFFUSE;

// Reads the named members as one row-major array, without transposing: row 3, column 1 is
// values[13], which is _42. This relies on D3DMATRIX keeping its sixteen floats contiguous, in
// order from _11 to _44.
Raster::Matrix ToRaster(const D3DMATRIX& m)
{
    Raster::Matrix out;
    const float* values = &m._11;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.m[row][column] = values[row * 4 + column];
    return out;
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

Raster::ColourF ToRaster(const D3DCOLORVALUE& c)
{
    return {c.r, c.g, c.b, c.a};
}

Raster::Vector3 ToRaster(const D3DVECTOR& v)
{
    return {v.x, v.y, v.z};
}

// Whatever is neither point nor spot becomes directional. That fallback is reached only by real
// directional lights, because SetLight refuses types outside the three and LightEnable builds a
// directional one.
Raster::Light ToRaster(const D3DLIGHT7& light)
{
    Raster::Light out;
    out.type = light.dltType == D3DLIGHT_POINT  ? Raster::LightType::Point
               : light.dltType == D3DLIGHT_SPOT ? Raster::LightType::Spot
                                                : Raster::LightType::Directional;
    out.diffuse = ToRaster(light.dcvDiffuse);
    out.specular = ToRaster(light.dcvSpecular);
    out.ambient = ToRaster(light.dcvAmbient);
    out.position = ToRaster(light.dvPosition);
    out.direction = ToRaster(light.dvDirection);
    out.range = light.dvRange;
    out.falloff = light.dvFalloff;
    out.attenuation0 = light.dvAttenuation0;
    out.attenuation1 = light.dvAttenuation1;
    out.attenuation2 = light.dvAttenuation2;
    out.theta = light.dvTheta;
    out.phi = light.dvPhi;
    return out;
}

bool IsBool(DWORD value)
{
    return value <= 1;
}

// Converts by subtracting the first constant, so the rasterizer's enumerators must start at zero
// and follow Direct3D's order without gaps. D3DCMP_LESSEQUAL is 4 and D3DCMP_NEVER is 1, giving
// the enumerator of value 3. A value out of range leaves `out` untouched.
template <typename Enum>
bool ToEnum(DWORD value, DWORD first, DWORD last, Enum& out)
{
    if (value < first || value > last)
        return false;
    out = Enum(value - first);
    return true;
}

} // namespace

// Takes a counted reference to the Direct3D object and to the target, which the destructor gives
// back. Both must be non-null, and the target must have a colour surface, because the viewport is
// sized from it. The viewport has to be filled in before BindTargets, which passes it on.
Direct3DDevice::Direct3DDevice(Direct3DObject* direct3D_, const GraphicsDevice& description_,
                               DirectDrawSurface* target_)
    : direct3D(direct3D_), description(description_), target(target_)
{
    direct3D->AddRef();
    target->AddRef();
    viewport = {0, 0, DWORD(target->Colour()->Width()), DWORD(target->Colour()->Height()), 0.0f, 1.0f};
    material.dcvDiffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    // Direct3D enables depth testing by default only when the target has a depth buffer.
    raster.States().depthEnable = target->AttachedDepth() != nullptr;
    // GetRenderState answers from this map and not from the rasterizer, so without this entry it
    // would report 0 even when depth testing is on.
    renderStates[D3DRENDERSTATE_ZENABLE] = raster.States().depthEnable ? D3DZB_TRUE : D3DZB_FALSE;
    BindTargets();
}

// Gives back each reference the device took: the textures still bound by SetTexture, the current
// target and, last, the Direct3D object.
Direct3DDevice::~Direct3DDevice()
{
    for (DirectDrawSurface*& texture : textures)
        if (texture != nullptr)
            texture->Release();
    target->Release();
    direct3D->Release();
}

ULONG Direct3DDevice::Release()
{
    // The count is copied to a local because no member may be read after `delete this`.
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

// Both accepted ids give the same pointer, with a reference added that the caller must release.
// For an unknown id the output is null, so a stale pointer cannot be mistaken for a result.
HRESULT Direct3DDevice::QueryInterface(REFIID riid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (riid != IID_IUnknown && riid != IID_IDirect3DDevice7)
        return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IDirect3DDevice7*>(this);
    return S_OK;
}

// Tells whether the target can be drawn to. A core that is no longer alive is reported ahead of a
// lost surface. BeginScene, Clear and Draw ask before they go on, while EndScene returns the
// answer as its own result.
HRESULT Direct3DDevice::TargetState() const
{
    if (!target->Core()->Alive())
        return DDERR_INVALIDOBJECT;
    return target->Lost() ? DDERR_SURFACELOST : D3D_OK;
}

// Hands the target's surfaces and the viewport to the rasterizer, but only when a surface pointer
// differs from the last bound pair. Clear and Draw call it every time they are about to write
// pixels, so a depth surface attached later, or a colour surface replaced within the target, is
// picked up at the next use.
void Direct3DDevice::BindTargets()
{
    Raster::ColourSurface* colour = target->Colour();
    DirectDrawSurface* depthSurface = target->AttachedDepth();
    Raster::DepthSurface* depth = depthSurface != nullptr ? depthSurface->DepthBuffer() : nullptr;
    if (colour == boundColour && depth == boundDepth)
        return;
    raster.SetRenderTarget(colour);
    raster.SetDepthStencil(depth);
    raster.SetViewport({int(viewport.dwX), int(viewport.dwY), int(viewport.dwWidth), int(viewport.dwHeight),
                        viewport.dvMinZ, viewport.dvMaxZ});
    boundColour = colour;
    boundDepth = depth;
}

HRESULT Direct3DDevice::GetCaps(LPD3DDEVICEDESC7 desc)
{
    if (desc == nullptr)
        return DDERR_INVALIDPARAMS;
    *desc = DescribeDevice(description);
    return D3D_OK;
}

HRESULT Direct3DDevice::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context)
{
    DeviceCallRecorder::Record("EnumTextureFormats");
    if (callback == nullptr)
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirect3DDevice7::EnumTextureFormats", DDERR_GENERIC); FAILED(injected))
        return injected;
    // The loop variable is a copy, so the callback gets a structure it may write to without
    // changing the device's description. Cancelling ends the list early but still counts as
    // success.
    for (DDPIXELFORMAT format : description.textureFormats)
        if (callback(&format, context) == D3DENUMRET_CANCEL)
            break;
    return D3D_OK;
}

HRESULT Direct3DDevice::BeginScene()
{
    DeviceCallRecorder::Record("BeginScene");
    if (inScene)
        return D3DERR_SCENE_IN_SCENE;
    if (const HRESULT injected = Injected("IDirect3DDevice7::BeginScene", DDERR_SURFACELOST); FAILED(injected))
        return injected;
    if (const HRESULT state = TargetState(); FAILED(state))
        return state;
    // Set only after the checks have passed: a failed BeginScene opens no batch, and an EndScene
    // after it returns D3DERR_SCENE_NOT_IN_SCENE.
    inScene = true;
    raster.BeginBatch();
    return D3D_OK;
}

HRESULT Direct3DDevice::EndScene()
{
    DeviceCallRecorder::Record("EndScene");
    if (!inScene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    // The scene and its batch are closed before a failure can be returned. A surface lost during
    // the frame is thus reported without leaving the device in a scene, which would make the next
    // BeginScene fail.
    inScene = false;
    raster.EndBatch();
    if (const HRESULT injected = Injected("IDirect3DDevice7::EndScene", DDERR_SURFACELOST); FAILED(injected))
        return injected;
    return TargetState();
}

HRESULT Direct3DDevice::SetRenderTarget(LPDIRECTDRAWSURFACE7 surface, DWORD flags)
{
    DeviceCallRecorder::Record("SetRenderTarget", reinterpret_cast<std::uintptr_t>(surface), flags);
    DirectDrawSurface* const next = DirectDrawSurface::FromInterface(surface);
    // The new target must belong to the same core, be made for 3-D use and have a colour surface.
    // Everything is checked before a reference changes hands, so a refused call keeps the old
    // target and viewport.
    if (next == nullptr || flags != 0 || next->Core() != target->Core() || (next->Caps() & DDSCAPS_3DDEVICE) == 0 ||
        next->Colour() == nullptr)
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirect3DDevice7::SetRenderTarget", DDERR_GENERIC); FAILED(injected))
        return injected;
    // The new reference is taken before the old one is dropped. If the same surface is set again
    // and the device holds its last reference, releasing first would destroy it.
    next->AddRef();
    target->Release();
    target = next;
    // A new target gets a viewport over all of it.
    viewport = {0, 0, DWORD(target->Colour()->Width()), DWORD(target->Colour()->Height()), 0.0f, 1.0f};
    // Forces BindTargets past its early return. Setting the same surface again leaves both
    // pointers equal, and the reset viewport would otherwise not reach the rasterizer.
    boundColour = nullptr;
    BindTargets();
    return D3D_OK;
}

HRESULT Direct3DDevice::GetRenderTarget(LPDIRECTDRAWSURFACE7* surface)
{
    if (surface == nullptr)
        return DDERR_INVALIDPARAMS;
    // The caller receives a reference of its own and must release it.
    target->AddRef();
    *surface = target;
    return D3D_OK;
}

HRESULT Direct3DDevice::Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR colour, D3DVALUE z,
                              DWORD stencil)
{
    DeviceCallRecorder::Record("Clear", flags, colour);
    // The depth range is tested as a negated condition so that NaN, which fails every comparison,
    // is refused too. At least one known clear flag is required, and unknown bits are an error.
    if ((count > 0 && rects == nullptr) || flags == 0 ||
        (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 || !(z >= 0.0f && z <= 1.0f))
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirect3DDevice7::Clear", DDERR_GENERIC); FAILED(injected))
        return injected;
    if (const HRESULT state = TargetState(); FAILED(state))
        return state;
    // Comes before the next two checks because they read boundDepth, which must reflect the depth
    // surface attached now and not the one from the last draw.
    BindTargets();
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && boundDepth == nullptr)
        return D3DERR_ZBUFFER_NOTPRESENT;
    if ((flags & D3DCLEAR_STENCIL) != 0 && !boundDepth->HasStencil())
        return D3DERR_STENCILBUFFER_NOTPRESENT;
    unsigned rasterFlags = 0;
    rasterFlags |= (flags & D3DCLEAR_TARGET) != 0 ? Raster::ClearColour : 0u;
    rasterFlags |= (flags & D3DCLEAR_ZBUFFER) != 0 ? Raster::ClearDepth : 0u;
    rasterFlags |= (flags & D3DCLEAR_STENCIL) != 0 ? Raster::ClearStencil : 0u;
    // Without rectangles the whole viewport is cleared. Only the low eight bits of the stencil
    // value count, so 0x1FF clears to 0xFF.
    if (count == 0)
    {
        raster.Clear(rasterFlags, colour, z, std::uint8_t(stencil));
        return D3D_OK;
    }
    // Each rectangle is cleared within the viewport.
    const Raster::Viewport whole = raster.GetViewport();
    for (const D3DRECT& rect : std::span(rects, count))
    {
        // Cuts the rectangle down to the viewport. With a viewport from x 100 to 300, a rectangle
        // from 50 to 150 becomes 100 to 150, 50 pixels wide. One that is empty, inverted or wholly
        // outside ends with left >= right or top >= bottom and is skipped.
        const int left = std::max<int>(rect.x1, whole.x);
        const int top = std::max<int>(rect.y1, whole.y);
        const int right = std::min<int>(rect.x2, whole.x + whole.width);
        const int bottom = std::min<int>(rect.y2, whole.y + whole.height);
        if (left >= right || top >= bottom)
            continue;
        raster.SetViewport({left, top, right - left, bottom - top, whole.minZ, whole.maxZ});
        raster.Clear(rasterFlags, colour, z, std::uint8_t(stencil));
    }
    // Puts the full viewport back; otherwise later drawing would stay confined to the last
    // rectangle cleared.
    raster.SetViewport(whole);
    return D3D_OK;
}

HRESULT Direct3DDevice::SetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix)
{
    DeviceCallRecorder::Record("SetTransform", type);
    if (matrix == nullptr)
        return DDERR_INVALIDPARAMS;
    const bool textureTransform = type >= D3DTRANSFORMSTATE_TEXTURE0 && type <= D3DTRANSFORMSTATE_TEXTURE7;
    if (type != D3DTRANSFORMSTATE_WORLD && type != D3DTRANSFORMSTATE_VIEW && type != D3DTRANSFORMSTATE_PROJECTION &&
        !textureTransform)
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirect3DDevice7::SetTransform", DDERR_GENERIC); FAILED(injected))
        return injected;
    // Stored before ApplyStageTransform runs, since that method takes the matrix from this map and
    // not from the argument.
    transforms[type] = *matrix;
    if (textureTransform)
    {
        ApplyStageTransform(type - D3DTRANSFORMSTATE_TEXTURE0);
        return D3D_OK;
    }
    const Raster::TransformKind kind = type == D3DTRANSFORMSTATE_WORLD  ? Raster::TransformKind::World
                                       : type == D3DTRANSFORMSTATE_VIEW ? Raster::TransformKind::View
                                                                        : Raster::TransformKind::Projection;
    raster.SetTransform(kind, ToRaster(*matrix));
    return D3D_OK;
}

HRESULT Direct3DDevice::GetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix)
{
    if (matrix == nullptr)
        return DDERR_INVALIDPARAMS;
    // Looks up with find because operator[] would add an all-zero matrix, which
    // ApplyStageTransform would then take for one set by the caller. A transform never set reads
    // as identity.
    const auto found = transforms.find(type);
    *matrix = found != transforms.end() ? found->second : Identity();
    return D3D_OK;
}

HRESULT Direct3DDevice::SetViewport(LPD3DVIEWPORT7 newViewport)
{
    DeviceCallRecorder::Record("SetViewport");
    if (newViewport == nullptr)
        return DDERR_INVALIDPARAMS;
    const D3DVIEWPORT7& v = *newViewport;
    const auto width = std::uint64_t(target->Colour()->Width());
    const auto height = std::uint64_t(target->Colour()->Height());
    // The sums are made in 64 bits so that they cannot wrap: x 0xFFFFFFFF with width 2 would come
    // to 1 in 32 bits and pass. The negated depth test also refuses NaN, and equal near and far
    // depths are allowed.
    if (v.dwWidth == 0 || v.dwHeight == 0 || std::uint64_t(v.dwX) + v.dwWidth > width ||
        std::uint64_t(v.dwY) + v.dwHeight > height || !(v.dvMinZ >= 0.0f && v.dvMaxZ <= 1.0f && v.dvMinZ <= v.dvMaxZ))
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirect3DDevice7::SetViewport", DDERR_GENERIC); FAILED(injected))
        return injected;
    viewport = v;
    raster.SetViewport({int(v.dwX), int(v.dwY), int(v.dwWidth), int(v.dwHeight), v.dvMinZ, v.dvMaxZ});
    return D3D_OK;
}

HRESULT Direct3DDevice::GetViewport(LPD3DVIEWPORT7 out)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = viewport;
    return D3D_OK;
}

HRESULT Direct3DDevice::SetMaterial(LPD3DMATERIAL7 newMaterial)
{
    DeviceCallRecorder::Record("SetMaterial");
    if (newMaterial == nullptr)
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirect3DDevice7::SetMaterial", DDERR_GENERIC); FAILED(injected))
        return injected;
    material = *newMaterial;
    raster.SetMaterial({ToRaster(material.dcvDiffuse), ToRaster(material.dcvAmbient), ToRaster(material.dcvSpecular),
                        ToRaster(material.dcvEmissive), material.dvPower});
    return D3D_OK;
}

HRESULT Direct3DDevice::GetMaterial(LPD3DMATERIAL7 out)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = material;
    return D3D_OK;
}

HRESULT Direct3DDevice::SetLight(DWORD index, LPD3DLIGHT7 light)
{
    DeviceCallRecorder::Record("SetLight", index, light != nullptr ? DWORD(light->dltType) : 0u);
    // The range is checked for point and spot lights only, because a directional light has no use
    // for one. The negated comparison refuses NaN as well as negative values.
    if (light == nullptr || light->dltType < D3DLIGHT_POINT || light->dltType > D3DLIGHT_DIRECTIONAL ||
        (light->dltType != D3DLIGHT_DIRECTIONAL && !(light->dvRange >= 0.0f)))
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirect3DDevice7::SetLight", DDERR_GENERIC); FAILED(injected))
        return injected;
    lights[index] = *light;
    raster.SetLight(index, ToRaster(*light));
    // For an index not seen before, operator[] creates a false entry, so a newly set light stays
    // off until LightEnable. Redefining a light that is on keeps it on.
    raster.EnableLight(index, lightsEnabled[index]);
    return D3D_OK;
}

HRESULT Direct3DDevice::GetLight(DWORD index, LPD3DLIGHT7 light)
{
    if (light == nullptr)
        return DDERR_INVALIDPARAMS;
    const auto found = lights.find(index);
    if (found == lights.end())
        return DDERR_INVALIDPARAMS;
    *light = found->second;
    return D3D_OK;
}

HRESULT Direct3DDevice::LightEnable(DWORD index, BOOL enable)
{
    DeviceCallRecorder::Record("LightEnable", index, std::uintptr_t(enable));
    if (const HRESULT injected = Injected("IDirect3DDevice7::LightEnable", DDERR_GENERIC); FAILED(injected))
        return injected;
    // Enabling a light never set makes Direct3D's default: white, directional, along +z.
    if (lights.count(index) == 0)
    {
        D3DLIGHT7 light{};
        light.dltType = D3DLIGHT_DIRECTIONAL;
        light.dcvDiffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        light.dvDirection = {0.0f, 0.0f, 1.0f};
        // Stored as well as sent to the rasterizer, because GetLight and GetLightEnable treat an
        // index missing from `lights` as invalid.
        lights[index] = light;
        raster.SetLight(index, ToRaster(light));
    }
    lightsEnabled[index] = enable != FALSE;
    raster.EnableLight(index, enable != FALSE);
    return D3D_OK;
}

HRESULT Direct3DDevice::GetLightEnable(DWORD index, BOOL* enable)
{
    if (enable == nullptr || lights.count(index) == 0)
        return DDERR_INVALIDPARAMS;
    *enable = lightsEnabled[index] ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Direct3DDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    DeviceCallRecorder::Record("SetRenderState", state, value);
    if (const HRESULT injected = Injected("IDirect3DDevice7::SetRenderState", DDERR_GENERIC); FAILED(injected))
        return injected;
    // The value is recorded only once it has been accepted, so after a refusal GetRenderState
    // still returns the previous one.
    if (const HRESULT result = ApplyRenderState(state, value); FAILED(result))
        return result;
    renderStates[state] = value;
    return D3D_OK;
}

// Translates one Direct3D state into the rasterizer's fields. Switches go through `flag` and
// enumerations through `choice`; both check the value before writing, so a refused value changes
// nothing. SetRenderState does the recording, which is why an ignored state can simply return
// success here.
HRESULT Direct3DDevice::ApplyRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    Raster::RenderStates& s = raster.States();
    // Switches take exactly 0 or 1: a value of 2 is refused rather than read as true.
    const auto flag = [value](bool& field) {
        if (!IsBool(value))
            return DDERR_INVALIDPARAMS;
        field = value != 0;
        return D3D_OK;
    };
    // The type of the field passed in selects the rasterizer enumeration that ToEnum converts to.
    const auto choice = [value](auto& field, DWORD first, DWORD last) {
        return ToEnum(value, first, last, field) ? D3D_OK : DDERR_INVALIDPARAMS;
    };
    switch (state)
    {
    case D3DRENDERSTATE_ZENABLE:
        // Direct3D has three settings here: off, depth buffer and w-buffer. The last, D3DZB_USEW,
        // is accepted and turns on the same depth test as D3DZB_TRUE.
        if (value > 2)
            return DDERR_INVALIDPARAMS;
        s.depthEnable = value != D3DZB_FALSE;
        return D3D_OK;
    case D3DRENDERSTATE_ZWRITEENABLE:
        return flag(s.depthWrite);
    case D3DRENDERSTATE_ZFUNC:
        return choice(s.depthCompare, D3DCMP_NEVER, D3DCMP_ALWAYS);
    case D3DRENDERSTATE_STENCILENABLE:
        return flag(s.stencilEnable);
    case D3DRENDERSTATE_STENCILFUNC:
        return choice(s.stencilCompare, D3DCMP_NEVER, D3DCMP_ALWAYS);
    case D3DRENDERSTATE_STENCILREF:
        // The rasterizer gets only the low eight bits, so 0x101 compares as 1, while
        // GetRenderState returns the full value.
        s.stencilReference = std::uint8_t(value);
        return D3D_OK;
    case D3DRENDERSTATE_STENCILMASK:
        s.stencilMask = value;
        return D3D_OK;
    case D3DRENDERSTATE_STENCILWRITEMASK:
        s.stencilWriteMask = value;
        return D3D_OK;
    case D3DRENDERSTATE_STENCILFAIL:
        return choice(s.stencilFail, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR);
    case D3DRENDERSTATE_STENCILZFAIL:
        return choice(s.stencilDepthFail, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR);
    case D3DRENDERSTATE_STENCILPASS:
        return choice(s.stencilPass, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR);
    case D3DRENDERSTATE_ALPHABLENDENABLE:
        return flag(s.blendEnable);
    case D3DRENDERSTATE_SRCBLEND:
        return choice(s.sourceBlend, D3DBLEND_ZERO, D3DBLEND_SRCALPHASAT);
    case D3DRENDERSTATE_DESTBLEND:
        return choice(s.destinationBlend, D3DBLEND_ZERO, D3DBLEND_SRCALPHASAT);
    case D3DRENDERSTATE_CULLMODE:
        return choice(s.cull, D3DCULL_NONE, D3DCULL_CCW);
    case D3DRENDERSTATE_LIGHTING:
        return flag(s.lighting);
    case D3DRENDERSTATE_NORMALIZENORMALS:
        return flag(s.normaliseNormals);
    case D3DRENDERSTATE_COLORVERTEX:
        return flag(s.colourVertex);
    case D3DRENDERSTATE_AMBIENT:
        s.ambient = value;
        return D3D_OK;
    case D3DRENDERSTATE_DIFFUSEMATERIALSOURCE:
    case D3DRENDERSTATE_AMBIENTMATERIALSOURCE:
    {
        if (value > D3DMCS_COLOR2)
            return DDERR_INVALIDPARAMS;
        // Vertices carry no second (specular) colour: that source falls back to the material.
        const auto source = value == D3DMCS_COLOR1 ? Raster::MaterialSource::VertexColour
                                                   : Raster::MaterialSource::Material;
        (state == D3DRENDERSTATE_DIFFUSEMATERIALSOURCE ? s.diffuseSource : s.ambientSource) = source;
        return D3D_OK;
    }
    default:
        // States the rasterizer has no use for are kept for GetRenderState only.
        return D3D_OK;
    }
}

HRESULT Direct3DDevice::GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value)
{
    if (value == nullptr)
        return DDERR_INVALIDPARAMS;
    const auto found = renderStates.find(state);
    *value = found != renderStates.end() ? found->second : 0;
    return D3D_OK;
}

// Returns the value set by the caller or else a default worked out from the stage, without storing
// it. Stage 0 starts out modulating and the later stages disabled, and each stage starts with the
// texture coordinate set of its own number.
DWORD Direct3DDevice::StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state) const
{
    if (const auto found = stageStates.find({stage, state}); found != stageStates.end())
        return found->second;
    switch (state)
    {
    case D3DTSS_COLOROP:
        return stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    case D3DTSS_ALPHAOP:
        return stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    case D3DTSS_COLORARG1:
    case D3DTSS_ALPHAARG1:
        return D3DTA_TEXTURE;
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG2:
        return D3DTA_CURRENT;
    case D3DTSS_TEXCOORDINDEX:
        return stage;
    case D3DTSS_ADDRESS:
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
        return D3DTADDRESS_WRAP;
    case D3DTSS_MAGFILTER:
        return D3DTFG_POINT;
    case D3DTSS_MINFILTER:
        return D3DTFN_POINT;
    case D3DTSS_MIPFILTER:
        return D3DTFP_NONE;
    case D3DTSS_MAXANISOTROPY:
        return 1;
    default:
        return 0;
    }
}

HRESULT Direct3DDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    // Packs stage and state into one number for the record: stage 1 with state 16 gives 1 * 256 +
    // 16 = 272. Recording comes before the stage check, so refused calls are recorded too.
    DeviceCallRecorder::Record("SetTextureStageState", stage * 256u + state, value);
    if (stage >= kStages)
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirect3DDevice7::SetTextureStageState", DDERR_GENERIC);
        FAILED(injected))
        return injected;
    if (const HRESULT result = ApplyStageState(stage, state, value); FAILED(result))
        return result;
    stageStates[{stage, state}] = value;
    // D3DTSS_ADDRESS stands for both axes, so its value is copied to each. Without the copies,
    // reading U or V back would give an older value or the wrap default, although the rasterizer
    // had changed.
    if (state == D3DTSS_ADDRESS)
    {
        stageStates[{stage, D3DTSS_ADDRESSU}] = value;
        stageStates[{stage, D3DTSS_ADDRESSV}] = value;
    }
    // Has to follow the store above, because ApplyStageTransform reads the flags back through
    // StageState.
    if (state == D3DTSS_TEXTURETRANSFORMFLAGS)
        ApplyStageTransform(stage);
    return D3D_OK;
}

// Checks a stage value and, where the rasterizer has that stage, writes it there. It stores
// nothing for reading back; SetTextureStageState does that after success.
HRESULT Direct3DDevice::ApplyStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    // The rasterizer's two stages draw; later stages only keep their values.
    Raster::StageState* rasterStage = stage < DWORD(Raster::MaxStages) ? &raster.Stage(int(stage)) : nullptr;
    // Wrap and clamp are the only modes accepted; others, such as mirror and border, are refused
    // and leave the field as it was.
    const auto address = [value](Raster::TextureAddress& field) {
        if (value != D3DTADDRESS_WRAP && value != D3DTADDRESS_CLAMP)
            return DDERR_INVALIDPARAMS;
        field = value == D3DTADDRESS_WRAP ? Raster::TextureAddress::Wrap : Raster::TextureAddress::Clamp;
        return D3D_OK;
    };
    // Takes the writes for stages the rasterizer lacks, so their values pass through the same
    // checks before being discarded.
    Raster::StageState scratch;
    Raster::StageState& s = rasterStage != nullptr ? *rasterStage : scratch;
    switch (state)
    {
    case D3DTSS_ADDRESS:
        // Both axes are given the same value, so once U is accepted V cannot fail and leave the
        // pair half changed.
        if (const HRESULT result = address(s.addressU); FAILED(result))
            return result;
        return address(s.addressV);
    case D3DTSS_ADDRESSU:
        return address(s.addressU);
    case D3DTSS_ADDRESSV:
        return address(s.addressV);
    case D3DTSS_MAGFILTER:
        if (value < D3DTFG_POINT || value > D3DTFG_ANISOTROPIC)
            return DDERR_INVALIDPARAMS;
        // Cubic and anisotropic magnification filter linearly.
        s.magFilter = value == D3DTFG_POINT ? Raster::TextureFilter::Point : Raster::TextureFilter::Linear;
        return D3D_OK;
    case D3DTSS_MINFILTER:
        if (value < D3DTFN_POINT || value > D3DTFN_ANISOTROPIC)
            return DDERR_INVALIDPARAMS;
        s.minFilter = value == D3DTFN_POINT ? Raster::TextureFilter::Point : Raster::TextureFilter::Linear;
        return D3D_OK;
    case D3DTSS_MIPFILTER:
        if (value < D3DTFP_NONE || value > D3DTFP_LINEAR)
            return DDERR_INVALIDPARAMS;
        s.mipFilter = value == D3DTFP_NONE    ? Raster::MipFilter::None
                      : value == D3DTFP_POINT ? Raster::MipFilter::Point
                                              : Raster::MipFilter::Linear;
        return D3D_OK;
    case D3DTSS_MAXANISOTROPY:
        return value >= 1 ? D3D_OK : DDERR_INVALIDPARAMS;
    default:
        // The combiner is the rasterizer's fixed one (modulate, stage-0 alpha); these are kept only.
        return D3D_OK;
    }
}

// Rebuilds a stage's transform from the stored matrix and flags. SetTransform and
// SetTextureStageState both call it, so the two may arrive in either order and take effect once
// both are there. _11 and _22 are the scale, _31 and _32 the offset: with _11 = 2 and _31 = 0.5, u
// = 0.25 becomes 1.0. Disabled flags or a missing matrix send a default-constructed transform.
void Direct3DDevice::ApplyStageTransform(DWORD stage)
{
    if (stage >= DWORD(Raster::MaxStages))
        return;
    Raster::TextureTransform transform;
    const auto found = transforms.find(D3DTRANSFORMSTATE_TEXTURE0 + stage);
    // Only the scale and offset of two-coordinate transforms reach the rasterizer.
    if (StageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS) != D3DTTFF_DISABLE && found != transforms.end())
        transform = {found->second._11, found->second._22, found->second._31, found->second._32};
    raster.Stage(int(stage)).transform = transform;
}

HRESULT Direct3DDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, LPDWORD value)
{
    if (value == nullptr || stage >= kStages)
        return DDERR_INVALIDPARAMS;
    *value = StageState(stage, state);
    return D3D_OK;
}

HRESULT Direct3DDevice::SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture)
{
    DeviceCallRecorder::Record("SetTexture", stage, reinterpret_cast<std::uintptr_t>(texture));
    if (stage >= kStages)
        return DDERR_INVALIDPARAMS;
    DirectDrawSurface* const next = DirectDrawSurface::FromInterface(texture);
    // A null texture unbinds the stage. A non-null pointer that does not resolve to a surface is
    // refused, not taken for an unbind. Only the top level of a texture can be bound, not one of
    // its smaller mip levels.
    if (texture != nullptr &&
        (next == nullptr || next->GetKind() != DirectDrawSurface::Kind::Texture || next->Level() != 0))
        return DDERR_INVALIDPARAMS;
    if (next != nullptr && next->Core() != target->Core())
        return DDERR_INVALIDOBJECT;
    if (const HRESULT injected = Injected("IDirect3DDevice7::SetTexture", DDERR_GENERIC); FAILED(injected))
        return injected;
    // Taken before the old texture is released, so binding the same one again cannot drop its
    // count to zero in between.
    if (next != nullptr)
        next->AddRef();
    if (textures[stage] != nullptr)
        textures[stage]->Release();
    textures[stage] = next;
    // The reference now held in `textures` keeps the surface alive while the rasterizer draws from
    // it. Stages beyond the rasterizer's own are kept for GetTexture only.
    if (stage < DWORD(Raster::MaxStages))
        raster.Stage(int(stage)).texture = next != nullptr ? next->RasterTexture() : nullptr;
    return D3D_OK;
}

HRESULT Direct3DDevice::GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7* texture)
{
    if (texture == nullptr || stage >= kStages)
        return DDERR_INVALIDPARAMS;
    *texture = textures[stage];
    // The caller gets its own reference to release; an empty stage returns null and still
    // succeeds.
    if (textures[stage] != nullptr)
        textures[stage]->AddRef();
    return D3D_OK;
}

// Shared body for 16-bit and 32-bit indices. The order of the checks decides which error a call
// with several faults returns: scene first, then primitive type, vertex format and arguments. The
// target's state comes last, before any drawing.
template <typename Index>
HRESULT Direct3DDevice::Draw(const char* call, D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices,
                             DWORD vertexCount, const Index* indices, DWORD indexCount, DWORD flags)
{
    DeviceCallRecorder::Record(call, type, indexCount);
    if (!inScene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    if (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP)
        return D3DERR_INVALIDPRIMITIVETYPE;
    if (vertexFormat != kPlainVertex && vertexFormat != kColouredVertex)
        return D3DERR_INVALIDVERTEXTYPE;
    if (flags != 0 || (vertexCount > 0 && vertices == nullptr) || (indexCount > 0 && indices == nullptr))
        return DDERR_INVALIDPARAMS;
    // Both index widths answer to this one injection name, although they are recorded under
    // different call names.
    if (const HRESULT injected = Injected("IDirect3DDevice7::DrawIndexedPrimitive", DDERR_GENERIC); FAILED(injected))
        return injected;
    if (const HRESULT state = TargetState(); FAILED(state))
        return state;
    // An empty draw succeeds without reaching the rasterizer, but only after the checks above:
    // outside a scene it still fails.
    if (vertexCount == 0 || indexCount == 0)
        return D3D_OK;
    BindTargets();
    const Raster::VertexLayout layout = vertexFormat == kColouredVertex
                                            ? Raster::VertexLayout::PositionNormalColourTexture
                                            : Raster::VertexLayout::PositionNormalTexture;
    // The caller passes no byte size, so it is worked out from the vertex count and stride: 10
    // vertices of 32 bytes make a span of 320. The caller's memory must hold at least that much.
    const std::span vertexBytes(static_cast<const std::byte*>(vertices),
                                std::size_t(vertexCount) * Raster::VertexStride(layout));
    const Raster::Primitive primitive =
        type == D3DPT_TRIANGLESTRIP ? Raster::Primitive::TriangleStrip : Raster::Primitive::TriangleList;
    raster.DrawIndexed(primitive, layout, vertexBytes, std::span(indices, indexCount));
    return D3D_OK;
}

// With 16-bit indices a call can reach only the first 65536 vertices; larger meshes need
// DrawIndexed32.
HRESULT Direct3DDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices,
                                             DWORD vertexCount, LPWORD indices, DWORD indexCount, DWORD flags)
{
    return Draw<std::uint16_t>("DrawIndexedPrimitive", type, vertexFormat, vertices, vertexCount, indices,
                               indexCount, flags);
}

HRESULT Direct3DDevice::DrawIndexed32(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices, DWORD vertexCount,
                                      const DWORD* indices, DWORD indexCount, DWORD flags)
{
    return Draw<std::uint32_t>("DrawIndexedPrimitive32", type, vertexFormat, vertices, vertexCount, indices,
                               indexCount, flags);
}

// Offers 32-bit indices from outside the interface, whose own draw call takes 16-bit ones. The
// dynamic_cast gives null both for a null device and for another implementation of the interface,
// so either returns DDERR_INVALIDOBJECT and nothing is drawn or recorded.
HRESULT DrawIndexedPrimitive32(LPDIRECT3DDEVICE7 device, D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices,
                               DWORD vertexCount, const DWORD* indices, DWORD indexCount, DWORD flags)
{
    auto* const standIn = dynamic_cast<Direct3DDevice*>(device);
    if (standIn == nullptr)
        return DDERR_INVALIDOBJECT;
    return standIn->DrawIndexed32(type, vertexFormat, vertices, vertexCount, indices, indexCount, flags);
}

} // namespace Platform
