/// @file
/// IDirectDrawSurface7 of the stand-in. A surface is rasterizer memory: a
/// colour surface (primary, back buffer, off-screen and system-memory
/// copies), a depth/stencil surface, or one level of a texture whose levels
/// share one rasterizer texture. Attached surfaces (the back buffer of a flip
/// chain, the next mip level, an attached depth buffer) are references the
/// surface holds and gives back when it goes. Only primary, back and depth
/// surfaces can be lost; a lost surface keeps its memory and answers
/// DDERR_SURFACELOST until restored.
#pragma once

#include "platform/DisplayModel.h"
#include "platform/raster/Surface.h"
#include "platform/raster/Texture.h"
#include "platform/win32/DDraw.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Platform
{

class DirectDrawCore;
class DirectDrawClipper;

class DirectDrawSurface final : public IDirectDrawSurface7
{
public:
    enum class Kind
    {
        Primary,
        BackBuffer,
        Plain,
        Depth,
        Texture,
    };

    /// Checks `desc` as CreateSurface does and makes the surface (with its implicit chain).
    static HRESULT Create(const std::shared_ptr<DirectDrawCore>& core, const DDSURFACEDESC2& desc,
                          DirectDrawSurface** surface);
    /// The stand-in surface behind `surface`, or null when it is none or no longer alive.
    static DirectDrawSurface* FromInterface(IDirectDrawSurface7* surface);

    ~DirectDrawSurface();
    DirectDrawSurface(const DirectDrawSurface&) = delete;
    DirectDrawSurface& operator=(const DirectDrawSurface&) = delete;

    HRESULT QueryInterface(REFIID riid, LPVOID* object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE7 surface) override;
    HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags,
                LPDDBLTFX effects) override;
    HRESULT DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE7 surface) override;
    HRESULT Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags) override;
    HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* surface) override;
    HRESULT GetClipper(LPDIRECTDRAWCLIPPER* clipper) override;
    HRESULT GetPixelFormat(LPDDPIXELFORMAT format) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) override;
    HRESULT IsLost() override;
    HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) override;
    HRESULT Restore() override;
    HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) override;
    HRESULT Unlock(LPRECT rect) override;

    Kind GetKind() const { return kind; }
    bool IsPrimary() const { return kind == Kind::Primary; }
    bool CanBeLost() const;
    bool Lost() const;
    void Lose() { lost = CanBeLost(); }
    DWORD Caps() const { return caps.dwCaps; }
    const std::shared_ptr<DirectDrawCore>& Core() const { return core; }

    Raster::ColourSurface* Colour() { return colour.get(); }
    Raster::DepthSurface* DepthBuffer() { return depth.get(); }
    /// The whole chain's texture (texture surfaces only).
    const Raster::Texture* RasterTexture() const { return texture.get(); }
    int Level() const { return level; }
    /// The depth surface attached to this one, or null.
    DirectDrawSurface* AttachedDepth() const;

private:
    DirectDrawSurface(std::shared_ptr<DirectDrawCore> core, Kind kind, DWORD width, DWORD height,
                      const DDPIXELFORMAT& format, const DDSCAPS2& caps);

    static HRESULT CreateTextureChain(const std::shared_ptr<DirectDrawCore>& core, const DDSURFACEDESC2& desc,
                                      DDSCAPS2 caps, DirectDrawSurface** surface);
    void Attach(DirectDrawSurface* surface);
    HRESULT Usable() const;
    HRESULT BltColour(RECT dest, DirectDrawSurface& source, RECT sourceRect);
    HRESULT FillColour(RECT dest, DWORD value);
    /// `waiting`: the picture's draws may still wait (a flip with frames deferred).
    void Present(const RECT& sourceRect, bool waiting);
    std::uint8_t* Bytes(std::size_t& pitch);
    /// The rasterizer's colour surface, depth surface or texture behind this surface.
    const void* RasterObject() const;

    std::shared_ptr<DirectDrawCore> core;
    Kind kind;
    DWORD width;
    DWORD height;
    DDPIXELFORMAT format;
    DDSCAPS2 caps;
    ULONG references = 1;
    bool lost = false;
    bool locked = false;
    bool lockedForWriting = false;
    /// Part of a complex chain its root made: it cannot be detached.
    bool implicit = false;
    DisplayMode mode;
    std::vector<DirectDrawSurface*> attached;
    DirectDrawClipper* clipper = nullptr;

    /// Shared with the presented frame whose draws wait (frames deferred).
    std::shared_ptr<Raster::ColourSurface> colour;
    std::unique_ptr<Raster::DepthSurface> depth;
    std::shared_ptr<Raster::Texture> texture;
    Raster::TextureFormat textureFormat = Raster::TextureFormat::A8R8G8B8;
    int level = 0;
    std::vector<std::byte> texels;
};

} // namespace Platform
