/// @file
/// The Direct3D 7 renderer's frame, reset protocol, state updates, material,
/// capture and result reporter.
#include "render/RenderSystem_D3D7.h"

#include "core/Config.h"
#include "core/Error.h"
#include "platform/win32/User32.h"
#include "render/Image.h"
#include "render/RenderLog.h"
#include "render/RenderWindow.h"
#include "render/Texture2D_D3D7.h"

#include <cmath>
#include <cstring>

namespace Nerovane
{

namespace
{

// Drives a Direct3D 7 device through a frame and pushes cached render state to it. Refresh checks
// once per call whether the display can be used and sets ready or asks for a reset; BeginScene,
// EndScene and SwapBuffers then clear, draw and present. The Update methods translate values
// cached in the base class into device states, and SetDefaultStates adds the fixed ones that have
// no cached value. Reset runs in two phases, device first and texture surfaces second. Failed
// results mostly go to the log instead of stopping the caller.
const std::string kDots(56, '.');
constexpr float kFourByThree = 1.3333334f;

// Copies the sixteen floats in memory order, with no change of convention. Use it for matrices
// whose storage already matches Direct3D's row vectors, with the translation in the fourth row;
// others need Transposed.
D3DMATRIX AsStored(const Matrix4& m)
{
    D3DMATRIX out{};
    std::memcpy(&out, m.m, sizeof out);
    return out;
}

// Swaps rows and columns before the raw copy, for a matrix stored the other way round from what
// the device expects.
D3DMATRIX Transposed(const Matrix4& m)
{
    Matrix4 t;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            t.At(column, row) = m.At(row, column);
    return AsStored(t);
}

D3DCOLORVALUE ToD3D(const ColourRGBA& c)
{
    return {c.r, c.g, c.b, c.a};
}

// Codes 0 and 1 both give ONE, so 0 does not mean a zero factor. ZERO comes from any code outside
// 0 to 10.
DWORD BlendFactor(std::int32_t engine)
{
    switch (engine)
    {
    case 0:
    case 1:
        return D3DBLEND_ONE;
    case 2:
        return D3DBLEND_DESTCOLOR;
    case 3:
        return D3DBLEND_INVDESTCOLOR;
    case 4:
        return D3DBLEND_SRCALPHA;
    case 5:
        return D3DBLEND_INVSRCALPHA;
    case 6:
        return D3DBLEND_DESTALPHA;
    case 7:
        return D3DBLEND_INVDESTALPHA;
    case 8:
        return D3DBLEND_SRCALPHASAT;
    case 9:
        return D3DBLEND_SRCCOLOR;
    case 10:
        return D3DBLEND_INVSRCCOLOR;
    default:
        return D3DBLEND_ZERO;
    }
}

std::uint32_t ChannelByte(float value)
{
    // Written as a negated comparison because every comparison with NaN is false, which sends NaN
    // here and not into the integer conversion.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    // Truncates: 0.5 gives 127.5 and so 127.
    return std::uint32_t(value * 255.0f);
}

/// A channel of a 16-bit pixel widened to 8 bits through its mask.
std::uint8_t MaskedChannel(std::uint32_t pixel, std::uint32_t mask)
{
    // An empty mask has no lowest set bit, so the search below would not end properly and the
    // division would be by zero.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    const std::uint32_t maximum = mask >> shift;
    // Scales by the channel's own maximum so that full intensity reaches 255. With mask 0xF800 the
    // shift is 11 and the maximum 31, so a stored 16 becomes 16 * 255 / 31 = 131.
    return std::uint8_t(((pixel & mask) >> shift) * 255u / maximum);
}

} // namespace

std::string DirectDrawResultText(HRESULT result)
{
    const Platform::ResultDescription description = Platform::DescribeResult(result);
    // A description counts only if it is marked as a DirectDraw one; other codes are printed as a
    // signed decimal number, so failures show up negative.
    if (description.text != nullptr && description.directDraw)
        return description.text;
    return "Unknown error (Code: " + std::to_string(result) + ")";
}

void LogDirectDrawResult(HRESULT result, const std::string& context)
{
    // Success codes are not negative and pass silently, which lets callers wrap a device call
    // directly without testing it first.
    if (result >= 0)
        return;
    RenderLog::Error("Direct3D Subsystem (" + context + "): " + DirectDrawResultText(result));
}

// Alpha takes the top byte and blue the lowest. Red 1, green 0.5, blue 0 and alpha 1 pack to
// 0xFFFF7F00.
D3DCOLOR PackColour(const ColourRGBA& colour)
{
    return ChannelByte(colour.a) << 24 | ChannelByte(colour.r) << 16 | ChannelByte(colour.g) << 8 |
           ChannelByte(colour.b);
}

void RenderSystem_D3D7::RestoreSurfaces(const char* context)
{
    LogDirectDrawResult(directDraw->RestoreAllSurfaces(), context);
}

void RenderSystem_D3D7::SetRenderState(D3DRENDERSTATETYPE state, DWORD value, const char* context)
{
    // Without a device the call does nothing, so states can be changed before creation or after
    // release; the cached value stays with the caller.
    if (device != nullptr)
        LogDirectDrawResult(device->SetRenderState(state, value), context);
}

void RenderSystem_D3D7::SetStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE state, DWORD value,
                                      const char* context)
{
    if (device != nullptr)
        LogDirectDrawResult(device->SetTextureStageState(stage, state, value), context);
}

void RenderSystem_D3D7::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix, const char* context)
{
    // The device call takes a pointer to a non-const matrix, hence the local copy.
    D3DMATRIX copy = matrix;
    if (device != nullptr)
        LogDirectDrawResult(device->SetTransform(type, &copy), context);
}

// Moves between usable and lost display. While the cooperative level fails nothing is restored;
// once it succeeds again, surfaces are restored, and a reset is requested if that fails.
void RenderSystem_D3D7::Refresh()
{
    RenderSystem::Refresh();
    // Textures made or rebuilt from now on follow the console's mip-map settings.
    FollowTextureSettings();
    if (directDraw == nullptr)
        return;
    const HRESULT cooperation = directDraw->TestCooperativeLevel();
    if (FAILED(cooperation))
    {
        ready = false;
        // In a window, a wrong mode means the desktop's display mode has changed. Waiting does not
        // bring the old surfaces back, so a full reset is requested; in full screen the code just
        // waits for a later call to succeed.
        if (cooperation == DDERR_WRONGMODE && !settings.fullScreen)
        {
            resetNeeded = true;
            modeChanged = true;
        }
        return;
    }
    // Still ready means nothing was lost since the last call, so the restore is skipped on
    // ordinary frames.
    if (ready)
        return;
    const HRESULT restored = directDraw->RestoreAllSurfaces();
    LogDirectDrawResult(restored, "RenderSystem_D3D7::Refresh");
    if (SUCCEEDED(restored))
        ready = true;
    else
    {
        resetNeeded = true;
        modeChanged = true;
    }
}

void RenderSystem_D3D7::BeginScene()
{
    if (device == nullptr)
        return;
    const char* context = "RenderSystem_D3D7::BeginScene";
    if (clearFlags != 0)
    {
        // Stencil is cleared along with whatever else is cleared whenever the depth buffer has
        // one, even if only the target was asked for. The clear values are depth 1, the farthest,
        // and stencil 0, which the default stencil test compares against.
        DWORD flags = ((clearFlags & ClearTarget) != 0 ? D3DCLEAR_TARGET : 0u) |
                      ((clearFlags & ClearDepth) != 0 ? D3DCLEAR_ZBUFFER : 0u) |
                      (stencilPresent ? D3DCLEAR_STENCIL : 0u);
        LogDirectDrawResult(device->Clear(0, nullptr, flags, PackColour(clearColour), 1.0f, 0), context);
    }
    HRESULT result = device->BeginScene();
    // A lost surface is restored and the scene begun once more. A second failure is only logged.
    if (result == DDERR_SURFACELOST)
    {
        RestoreSurfaces(context);
        result = device->BeginScene();
    }
    LogDirectDrawResult(result, context);
}

void RenderSystem_D3D7::EndScene()
{
    if (device == nullptr)
        return;
    const HRESULT result = device->EndScene();
    // Restoring prepares the surfaces for later frames; the scene is not drawn again, and the
    // original result is still logged below.
    if (result == DDERR_SURFACELOST)
        RestoreSurfaces("RenderSystem_D3D7::EndScene");
    LogDirectDrawResult(result, "RenderSystem_D3D7::EndScene");
}

void RenderSystem_D3D7::SwapBuffers()
{
    // Presenting waits until Refresh has set ready, so nothing is flipped or copied while the
    // display is lost.
    if (!ready || primarySurface == nullptr)
        return;
    HRESULT result = DD_OK;
    if (window.FullScreen())
        result = primarySurface->Flip(nullptr, DDFLIP_WAIT | (settings.vsync ? 0u : DDFLIP_NOVSYNC));
    else
    {
        // The primary surface is the whole desktop when windowed, so the client rectangle is
        // converted to screen coordinates. The blit stretches the back buffer if the two sizes
        // differ.
        RECT client{};
        GetClientRect(window.Handle(), &client);
        POINT topLeft{client.left, client.top};
        POINT bottomRight{client.right, client.bottom};
        ClientToScreen(window.Handle(), &topLeft);
        ClientToScreen(window.Handle(), &bottomRight);
        RECT destination{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        // A blit does not wait for the display by itself as a flip does, so the wait is made
        // explicitly.
        if (settings.vsync)
            directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        result = primarySurface->Blt(&destination, backBuffer, nullptr, DDBLT_WAIT, nullptr);
    }
    if (result == DDERR_SURFACELOST)
        RestoreSurfaces("RenderSystem_D3D7::SwapBuffers");
}

void RenderSystem_D3D7::RequestModeChange()
{
    RenderSystem::RequestModeChange();
    modeChanged = true;
}

// Bit 1 rebuilds the device and bit 2 recreates texture surfaces, so 3 does both in that order.
// The base class gets the same flags last, after modeChanged has been read here.
void RenderSystem_D3D7::Reset(std::int32_t flags)
{
    if ((flags & 1) != 0)
    {
        RenderLog::Message("\nReseting Direct3D device:");
        // Texture surfaces belong to the DirectDraw object that goes now: drop them at every reset.
        for (Texture2D* texture : textures)
            texture->ReleaseSurface();
        RenderLog::Message(kDots);
        // Must follow the loop that drops the texture surfaces and precede creation, since the new
        // device is built from nothing.
        ReleaseDevice();
        RenderLog::Message(kDots);
        CreateWithFallback(false);
        RenderLog::Message(kDots);
        // The software device may offer another number of texture units.
        ResizeStageLists(stageCount);
        // A new device starts with Direct3D's own defaults, so states are sent again. This comes
        // after the stage lists are resized because the loop over stages runs to the new
        // stageCount.
        SetDefaultStates();
    }
    // Recreates surfaces only for textures that have none and are not deferred. Deferred ones get
    // theirs in UpdateTexture when first bound.
    if ((flags & 2) != 0 && modeChanged)
        for (Texture2D* texture : textures)
            if (auto* own = dynamic_cast<Texture2D_D3D7*>(texture); own != nullptr && own->surface == nullptr &&
                                                                   !own->deferred)
                own->CreateSurface();
    RenderSystem::Reset(flags);
}

// The base class runs first; what follows are states with no cached counterpart, so they must be
// set here after each device creation.
void RenderSystem_D3D7::SetDefaultStates()
{
    RenderSystem::SetDefaultStates();
    const char* context = "RenderSystem_D3D7::SetDefaultStates";
    for (std::uint32_t stage = 0; stage < stageCount; ++stage)
    {
        SetStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2, context);
        // Each stage reads coordinate set 0, because the vertices carry just one set; stages
        // differ only through their texture matrices.
        SetStageState(stage, D3DTSS_TEXCOORDINDEX, 0, context);
        SetStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE, context);
        SetStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE, context);
        SetStageState(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE, context);
        SetStageState(stage, D3DTSS_ALPHAOP, stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE, context);
    }
    SetRenderState(D3DRENDERSTATE_COLORVERTEX, TRUE, context);
    // Diffuse and ambient come from the vertex colour instead of the material, so coloured
    // vertices tint lit geometry.
    SetRenderState(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1, context);
    SetRenderState(D3DRENDERSTATE_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1, context);
    // A pixel at equal depth is rejected, so drawing the same geometry a second time leaves the
    // first result in place.
    SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS, context);
    if (!stencilPresent)
        return;
    // Together with the clear to 0 these let each pixel be drawn once while the stencil is
    // enabled: the first fragment that passes finds 0, equal to the reference, and raises it to 1,
    // so later ones fail until the next clear.
    SetRenderState(D3DRENDERSTATE_STENCILFUNC, D3DCMP_EQUAL, context);
    SetRenderState(D3DRENDERSTATE_STENCILREF, 0, context);
    SetRenderState(D3DRENDERSTATE_STENCILMASK, 0xFFFFFFFF, context);
    SetRenderState(D3DRENDERSTATE_STENCILFAIL, D3DSTENCILOP_KEEP, context);
    SetRenderState(D3DRENDERSTATE_STENCILZFAIL, D3DSTENCILOP_KEEP, context);
    SetRenderState(D3DRENDERSTATE_STENCILPASS, D3DSTENCILOP_INCR, context);
}

void RenderSystem_D3D7::SetMaterial(const ColourRGBA& ambient, const ColourRGBA& diffuse, const ColourRGBA& specular,
                                    const ColourRGBA& emissive, float power)
{
    if (device == nullptr)
        return;
    // The structure's order is diffuse, ambient, specular, emissive, whereas the parameters begin
    // with ambient.
    D3DMATERIAL7 material{ToD3D(diffuse), ToD3D(ambient), ToD3D(specular), ToD3D(emissive), power};
    LogDirectDrawResult(device->SetMaterial(&material), "RenderSystem_D3D7::SetMaterial");
}

void RenderSystem_D3D7::UpdateProjectionMatrix()
{
    SetTransform(D3DTRANSFORMSTATE_PROJECTION, AsStored(projectionMatrix), "RenderSystem_D3D7::UpdateProjectionMatrix");
}

void RenderSystem_D3D7::SendProjection(const Matrix4& matrix, const char* context)
{
    // The cache is overwritten too, so a later UpdateProjectionMatrix sends this same matrix.
    projectionMatrix = matrix;
    SetTransform(D3DTRANSFORMSTATE_PROJECTION, AsStored(projectionMatrix), context);
}

void RenderSystem_D3D7::UpdateViewMatrix()
{
    D3DMATRIX view = AsStored(viewMatrix);
    // Negating the third column flips the sign of view-space z: a point at z = -5 arrives at +5.
    // This turns a camera looking along negative z into Direct3D's, which looks along positive z.
    // The cached matrix itself is left alone.
    view._13 = -view._13;
    view._23 = -view._23;
    view._33 = -view._33;
    view._43 = -view._43;
    SetTransform(D3DTRANSFORMSTATE_VIEW, view, "RenderSystem_D3D7::UpdateViewMatrix");
}

void RenderSystem_D3D7::UpdateWorldMatrix()
{
    // Unlike the view and projection matrices, the world matrix is cached with rows and columns
    // swapped, so it needs transposing.
    SetTransform(D3DTRANSFORMSTATE_WORLD, Transposed(worldMatrix), "RenderSystem_D3D7::UpdateWorldMatrix");
}

void RenderSystem_D3D7::UpdateAmbientColor()
{
    SetRenderState(D3DRENDERSTATE_AMBIENT, PackColour(ambientColour), "RenderSystem_D3D7::UpdateAmbientColor");
}

void RenderSystem_D3D7::UpdateAlphaBlend()
{
    SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, alphaBlend ? TRUE : FALSE, "RenderSystem_D3D7::UpdateAlphaBlend");
}

void RenderSystem_D3D7::UpdateBlend()
{
    SetRenderState(D3DRENDERSTATE_SRCBLEND, BlendFactor(blendSource), "RenderSystem_D3D7::UpdateBlend");
    SetRenderState(D3DRENDERSTATE_DESTBLEND, BlendFactor(blendDestination), "RenderSystem_D3D7::UpdateBlend");
}

void RenderSystem_D3D7::UpdateTexture(std::uint32_t stage)
{
    if (device == nullptr || stage >= stageTextures.size())
        return;
    auto* texture = dynamic_cast<Texture2D_D3D7*>(stageTextures[stage]);
    // Surfaces are made on first use here, which also covers those dropped by a reset. If the
    // pointer is still null afterwards, or no texture is set, the stage is unbound.
    if (texture != nullptr && texture->surface == nullptr)
        texture->CreateSurface();
    IDirectDrawSurface7* surface = texture != nullptr ? texture->surface : nullptr;
    LogDirectDrawResult(device->SetTexture(stage, surface), "RenderSystem_D3D7::UpdateTexture");
}

void RenderSystem_D3D7::UpdateMaxTextureAnisotropy(std::uint32_t stage)
{
    if (stage < stageAnisotropy.size())
        SetStageState(stage, D3DTSS_MAXANISOTROPY, DWORD(stageAnisotropy[stage]),
                      "RenderSystem_D3D7::UpdateMaxTextureAnisotropy");
}

void RenderSystem_D3D7::UpdateTextureFilter(std::uint32_t stage)
{
    if (stage >= stageFilters.size())
        return;
    const char* context = "RenderSystem_D3D7::UpdateTextureFilter";
    DWORD mag = 0;
    DWORD min = 0;
    DWORD mip = 0;
    // Magnification, minification and mip filters use separate enumerations with their own
    // numbering, so the constants cannot be swapped between them. An unknown filter leaves the
    // device unchanged.
    switch (stageFilters[stage])
    {
    case TextureFilterPoint:
        mag = D3DTFG_POINT;
        min = D3DTFN_POINT;
        mip = D3DTFP_NONE;
        break;
    case TextureFilterLinear:
        mag = D3DTFG_LINEAR;
        min = D3DTFN_LINEAR;
        mip = D3DTFP_NONE;
        break;
    case TextureFilterMipLinear:
    {
        // Anisotropic filtering is chosen from the global setting, while its degree comes per
        // stage through UpdateMaxTextureAnisotropy.
        const bool anisotropic = settings.textureAnisotropy > 1;
        mag = anisotropic ? D3DTFG_ANISOTROPIC : D3DTFG_LINEAR;
        min = anisotropic ? D3DTFN_ANISOTROPIC : D3DTFN_LINEAR;
        mip = D3DTFP_LINEAR;
        break;
    }
    default:
        return;
    }
    SetStageState(stage, D3DTSS_MAGFILTER, mag, context);
    SetStageState(stage, D3DTSS_MINFILTER, min, context);
    SetStageState(stage, D3DTSS_MIPFILTER, mip, context);
}

void RenderSystem_D3D7::UpdateTextureAdressU(std::uint32_t stage)
{
    if (stage < stageAddressU.size())
        SetStageState(stage, D3DTSS_ADDRESSU, stageAddressU[stage] != 0 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP,
                      "RenderSystem_D3D7::UpdateTextureAdressU");
}

void RenderSystem_D3D7::UpdateTextureAdressV(std::uint32_t stage)
{
    if (stage < stageAddressV.size())
        SetStageState(stage, D3DTSS_ADDRESSV, stageAddressV[stage] != 0 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP,
                      "RenderSystem_D3D7::UpdateTextureAdressV");
}

void RenderSystem_D3D7::UpdateTextureMatrix(std::uint32_t stage)
{
    if (stage >= stageTransforms.size())
        return;
    const TextureTransform& t = stageTransforms[stage];
    D3DMATRIX m = AsStored(Matrix4::Identity());
    m._11 = t.scaleU;
    m._22 = t.scaleV;
    // Two-component coordinates enter the matrix as (u, v, 1), so the offset belongs in the third
    // row, not the fourth. With scaleU 2 and offsetU 0.5, u = 0.25 becomes 1.0.
    m._31 = t.offsetU;
    m._32 = t.offsetV;
    SetTransform(D3DTRANSFORMSTATETYPE(D3DTRANSFORMSTATE_TEXTURE0 + stage), m, "RenderSystem_D3D7::UpdateTextureMatrix");
}

void RenderSystem_D3D7::UpdateCullMode()
{
    // The constant names the winding that is discarded: 1 removes clockwise faces, 2
    // counter-clockwise ones, and other values keep both.
    const DWORD mode = cullMode == 1 ? D3DCULL_CW : cullMode == 2 ? D3DCULL_CCW : D3DCULL_NONE;
    SetRenderState(D3DRENDERSTATE_CULLMODE, mode, "RenderSystem_D3D7::UpdateCullMode");
}

void RenderSystem_D3D7::UpdateLighting()
{
    SetRenderState(D3DRENDERSTATE_LIGHTING, lighting ? TRUE : FALSE, "RenderSystem_D3D7::UpdateLighting");
}

void RenderSystem_D3D7::UpdatenormalizeNormals()
{
    SetRenderState(D3DRENDERSTATE_NORMALIZENORMALS, normalizeNormals ? TRUE : FALSE,
                   "RenderSystem_D3D7::UpdatenormalizeNormals");
}

void RenderSystem_D3D7::UpdateZ()
{
    SetRenderState(D3DRENDERSTATE_ZENABLE, depthTest ? TRUE : FALSE, "RenderSystem_D3D7::UpdateZ");
}

void RenderSystem_D3D7::UpdateZWrite()
{
    SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, depthWrite ? TRUE : FALSE, "RenderSystem_D3D7::UpdateZWrite");
}

void RenderSystem_D3D7::UpdateStencil()
{
    SetRenderState(D3DRENDERSTATE_STENCILENABLE, stencil ? TRUE : FALSE, "RenderSystem_D3D7::UpdateStencil");
}

// Copies the back buffer to system memory, converts it row by row to the image's layout and, in
// full screen with bars, cuts the bars off. Without an active mode the image is left untouched; if
// the copy cannot be made or locked, it turns white.
void RenderSystem_D3D7::TakeScreenshot(Image& image)
{
    const ModeInfo* mode = ActiveMode();
    if (mode == nullptr)
        return;
    const std::uint32_t width = mode->width;
    const std::uint32_t height = mode->height;
    const std::uint32_t bits = mode->bitsPerPixel == 32 ? 32 : 24;
    image.Create(width, height, bits, true, 0);
    IDirectDrawSurface7* copy = nullptr;
    try
    {
        DDSURFACEDESC2 desc = backBufferDescription;
        // Starts from the back buffer's description to keep its pixel format, but limits the valid
        // fields to those needed for a plain surface.
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.ddsCaps = DDSCAPS2{DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, 0, 0, 0};
        if (directDraw == nullptr || FAILED(directDraw->CreateSurface(&desc, &copy, nullptr)))
            throw Error("Error creating temporary surface!");
        LogDirectDrawResult(copy->Blt(nullptr, backBuffer, nullptr, DDBLT_WAIT, nullptr),
                            "RenderSystem_D3D7::TakeScreenshot");
        DDSURFACEDESC2 locked{};
        locked.dwSize = sizeof locked;
        if (FAILED(copy->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
            throw Error("Error creating temporary surface!");
        // Clamps to the smaller of mode and surface, so neither the locked memory nor the image is
        // overrun.
        const std::uint32_t rows = std::min(height, locked.dwHeight);
        const std::uint32_t columns = std::min(width, locked.dwWidth);
        const DDPIXELFORMAT& format = locked.ddpfPixelFormat;
        const std::uint32_t pixelBytes = bits / 8;
        for (std::uint32_t r = 0; r < rows; ++r)
        {
            // The image is bottom-up: its row r is the surface's row (height - 1 - r).
            const auto* source = static_cast<const std::uint8_t*>(locked.lpSurface) +
                                 std::size_t(locked.dwHeight - 1 - r) * std::size_t(locked.lPitch);
            std::uint8_t* target = image.Row(r);
            for (std::uint32_t x = 0; x < columns; ++x, target += pixelBytes)
            {
                if (format.dwRGBBitCount == 32)
                {
                    const std::uint8_t* p = source + std::size_t(x) * 4;
                    // In memory a 32-bit pixel is blue, green, red, so the first and third bytes
                    // change places.
                    target[0] = p[2];
                    target[1] = p[1];
                    target[2] = p[0];
                    if (pixelBytes == 4)
                        target[3] = std::uint8_t(255 - p[3]);
                    continue;
                }
                std::uint16_t pixel = 0;
                std::memcpy(&pixel, source + std::size_t(x) * 2, 2);
                target[0] = MaskedChannel(pixel, format.dwRBitMask);
                target[1] = MaskedChannel(pixel, format.dwGBitMask);
                target[2] = MaskedChannel(pixel, format.dwBBitMask);
            }
        }
        copy->Unlock(nullptr);
    }
    catch (const Error&)
    {
        // The catch does not return, so the temporary surface is still released below and the
        // white image goes through the same cropping.
        image.Fill(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (copy != nullptr)
        copy->Release();
    if (!window.FullScreen() || (!window.SideBars() && !window.TopBottomBars()))
        return;
    // The crop is taken exactly at the bars the camera draws, then scaled back to the full size.
    Image cropped;
    const float aspect = window.Aspect();
    if (window.SideBars())
    {
        // Half of the width beyond 4:3 goes to each side. At 1920 x 1080 the ratio is 0.75, giving
        // a margin of about 240 and a crop about 1440 wide.
        const auto margin = std::uint32_t(float(width) * (1.0f - kFourByThree / aspect) * 0.5f);
        // Keeps the unsigned subtraction below from reaching zero or wrapping; the image then
        // stays uncropped.
        if (2 * margin >= width)
            return;
        cropped.CropFrom(width - 2 * margin, height, image, margin, 0);
    }
    else
    {
        const float r = aspect / kFourByThree;
        // The bars take (1 - r) / (2 - r) of the height, not simply 1 - r. At 1280 x 1024, r is
        // 0.9375 and each margin 30 rows.
        const auto margin = std::uint32_t(float(height) * (1.0f - r) / (2.0f * (2.0f - r)));
        if (2 * margin >= height)
            return;
        cropped.CropFrom(width, height - 2 * margin, image, 0, margin);
    }
    image.ScaleFrom(cropped, width, height);
}

} // namespace Nerovane
