/// @file
/// Surface creation, attachment, locking, blits and flips.
#include "platform/win32/DirectDrawSurface.h"

#include "platform/Session.h"
#include "platform/raster/Device.h"
#include "platform/raster/FrameStatistics.h"
#include "platform/raster/StorageRecycler.h"
#include "platform/win32/DirectDrawClipper.h"
#include "platform/win32/DirectDrawCore.h"
#include "platform/win32/DirectDrawFormats.h"
#include "platform/win32/User32.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace Platform
{

namespace
{

// Builds surfaces of several kinds over rasterizer memory and moves pixels between them, the
// caller and the session's display. Colour and depth surfaces own raster memory directly, while
// each texture level keeps a lock copy that Unlock() writes into a texture shared by the chain.
// Parents hold one reference to each attached surface, so releasing a root takes its implicit back
// buffer or mip levels with it. Interface pointers from callers are looked up in a set of living
// surfaces before use. Work that touches pixels first flushes waiting draws, except in a deferred
// flip. A surface can be lost when the display mode changes, and calls then refuse it until it is
// restored.
std::unordered_set<const void*>& LiveSurfaces()
{
    static std::unordered_set<const void*> live;
    return live;
}

/// The texture levels' lock copies, kept for the next texture of the same size; made once and never destroyed, as
/// a surface may go after the statics of this file.
Raster::StorageRecycler<std::byte>& LockedTexelStorage()
{
    static auto* const storage = new Raster::StorageRecycler<std::byte>();
    return *storage;
}

// Naming both places is contradictory and is refused; naming neither generally means display
// memory.
constexpr DWORD kMemoryCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;

// Counts the levels down to 1x1 from the longer side: 256x64 gives bit_width(256) = 9, for 256,
// 128, and so on to 1. A side of 300 also gives 9.
int FullChainLength(DWORD width, DWORD height)
{
    return std::bit_width(std::max(width, height));
}

// Right and bottom are exclusive. The signed tests come first: once left >= 0 and left < right
// hold, right is positive and its cast to DWORD cannot wrap. Empty rectangles fail.
bool ValidRect(const RECT& rect, DWORD width, DWORD height)
{
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           DWORD(rect.right) <= width && DWORD(rect.bottom) <= height;
}

RECT Whole(DWORD width, DWORD height)
{
    return {0, 0, LONG(width), LONG(height)};
}

// The limit is passed in because textures and other surfaces have different largest sides. Width
// is tested first, so it decides the code when both are too big.
HRESULT CheckSize(DWORD width, DWORD height, int limit)
{
    if (width == 0 || height == 0)
        return DDERR_INVALIDPARAMS;
    if (width > DWORD(limit))
        return DDERR_TOOBIGWIDTH;
    if (height > DWORD(limit))
        return DDERR_TOOBIGHEIGHT;
    return DD_OK;
}

} // namespace

// The format must already have been checked: the optional results below are dereferenced without a
// test. A texture level gets no raster memory here; CreateTextureChain() fills in its texture and
// lock copy afterwards. The display mode of this moment is stored for Lost() to compare with.
DirectDrawSurface::DirectDrawSurface(std::shared_ptr<DirectDrawCore> core_, Kind kind_, DWORD width_,
                                     DWORD height_, const DDPIXELFORMAT& format_, const DDSCAPS2& caps_)
    : core(std::move(core_)), kind(kind_), width(width_), height(height_), format(format_), caps(caps_),
      mode(DirectDrawCore::CurrentDisplayMode())
{
    // The format may be the caller's own structure, so its size field is set here rather than
    // taken over.
    format.dwSize = sizeof(DDPIXELFORMAT);
    if (kind == Kind::Depth)
        depth = std::make_unique<Raster::DepthSurface>(int(width), int(height), *DepthFormatOf(format));
    else if (kind != Kind::Texture)
        colour = std::make_unique<Raster::ColourSurface>(int(width), int(height), *ColourFormatOf(format));
    core->Register(this);
    // The set is keyed by the interface address. Insertion, removal and lookup must use the same
    // cast, since the address of a base need not equal that of the object.
    LiveSurfaces().insert(static_cast<IDirectDrawSurface7*>(this));
}

DirectDrawSurface::~DirectDrawSurface()
{
    // Draws still waiting may use this surface's memory.
    Raster::Device::FlushAllUsing(RasterObject());
    // Removal from the set comes before the attached surfaces are released, so from here on
    // FromInterface() no longer accepts this surface.
    LiveSurfaces().erase(static_cast<IDirectDrawSurface7*>(this));
    core->Unregister(this);
    // This drops the references held by the list. In a mip chain it runs level by level, each
    // level releasing the next smaller one.
    for (DirectDrawSurface* surface : attached)
        surface->Release();
    if (clipper != nullptr)
        clipper->Release();
    // The lock copy's memory goes back for later textures to take.
    LockedTexelStorage().Keep(std::move(texels));
}

// The pointer is only compared as a value until it is found in the set, so a released or foreign
// pointer gives null without being dereferenced.
DirectDrawSurface* DirectDrawSurface::FromInterface(IDirectDrawSurface7* surface)
{
    if (surface == nullptr || LiveSurfaces().count(surface) == 0)
        return nullptr;
    return static_cast<DirectDrawSurface*>(surface);
}

// Chooses the kind of surface from the caps: primary first, then texture, then depth, and
// otherwise a plain colour surface. Refusals all come before the first surface is made, so a
// failing call leaves nothing to undo.
HRESULT DirectDrawSurface::Create(const std::shared_ptr<DirectDrawCore>& core, const DDSURFACEDESC2& desc,
                                  DirectDrawSurface** surface)
{
    if ((desc.dwFlags & DDSD_CAPS) == 0)
        return DDERR_INVALIDPARAMS;
    DDSCAPS2 caps = desc.ddsCaps;
    // A managed texture must leave its place in memory open, so naming either memory together with
    // the flag is refused, as is the flag on something that is not a texture.
    if ((caps.dwCaps & kMemoryCaps) == kMemoryCaps ||
        ((caps.dwCaps2 & DDSCAPS2_TEXTUREMANAGE) != 0 &&
         ((caps.dwCaps & kMemoryCaps) != 0 || (caps.dwCaps & DDSCAPS_TEXTURE) == 0)))
        return DDERR_INVALIDCAPS;
    const DisplayMode display = DirectDrawCore::CurrentDisplayMode();
    const bool sized = (desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) == (DDSD_WIDTH | DDSD_HEIGHT);
    const bool formatGiven = (desc.dwFlags & DDSD_PIXELFORMAT) != 0;

    if ((caps.dwCaps & DDSCAPS_PRIMARYSURFACE) != 0)
    {
        // The primary takes its size and format from the display, so a description that states
        // them is refused rather than ignored.
        if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) != 0 ||
            (caps.dwCaps & (DDSCAPS_TEXTURE | DDSCAPS_ZBUFFER | DDSCAPS_OFFSCREENPLAIN)) != 0)
            return DDERR_INVALIDPARAMS;
        if (core->HasPrimary())
            return DDERR_PRIMARYSURFACEALREADYEXISTS;
        const auto colourFormat = ColourFormatForDisplay(display.bitsPerPixel);
        if (!colourFormat)
            return DDERR_INVALIDPIXELFORMAT;
        const bool flipping = (caps.dwCaps & DDSCAPS_FLIP) != 0;
        if (flipping)
        {
            // A flipping primary has exactly one back buffer; Flip() and GetSurfaceDesc() both
            // rely on that number.
            if ((caps.dwCaps & DDSCAPS_COMPLEX) == 0 || (desc.dwFlags & DDSD_BACKBUFFERCOUNT) == 0 ||
                desc.dwBackBufferCount != 1)
                return DDERR_INVALIDPARAMS;
            if (!core->Exclusive())
                return DDERR_NOEXCLUSIVEMODE;
        }
        caps.dwCaps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM | DDSCAPS_VISIBLE |
                       (flipping ? DDSCAPS_FRONTBUFFER : 0);
        auto* primary = new DirectDrawSurface(core, Kind::Primary, display.width, display.height,
                                              PixelFormatOf(*colourFormat), caps);
        if (flipping)
        {
            DDSCAPS2 backCaps = caps;
            // The back buffer inherits the primary's caps apart from those that mark the visible
            // front, so DDSCAPS_FLIP and the memory flags remain.
            backCaps.dwCaps = (caps.dwCaps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE)) |
                              DDSCAPS_BACKBUFFER;
            auto* back = new DirectDrawSurface(core, Kind::BackBuffer, display.width, display.height,
                                               PixelFormatOf(*colourFormat), backCaps);
            // An implicit surface cannot be detached by the caller. It is put in the list without
            // AddRef(), so the primary takes over the reference it was created with.
            back->implicit = true;
            primary->attached.push_back(back);
        }
        *surface = primary;
        return DD_OK;
    }
    if (!sized)
        return DDERR_INVALIDPARAMS;
    if ((caps.dwCaps & DDSCAPS_TEXTURE) != 0)
        return CreateTextureChain(core, desc, caps, surface);
    if (const HRESULT size = CheckSize(desc.dwWidth, desc.dwHeight, Raster::MaxSurfaceSide); FAILED(size))
        return size;
    if ((caps.dwCaps & DDSCAPS_ZBUFFER) != 0)
    {
        if (!formatGiven || !DepthFormatOf(desc.ddpfPixelFormat))
            return DDERR_INVALIDPIXELFORMAT;
        if ((caps.dwCaps & kMemoryCaps) == 0)
            caps.dwCaps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
        *surface = new DirectDrawSurface(core, Kind::Depth, desc.dwWidth, desc.dwHeight, desc.ddpfPixelFormat, caps);
        return DD_OK;
    }
    // Without a stated format, a plain surface takes the display's, which lets it be blitted to
    // the primary without a format mismatch.
    const auto colourFormat =
        formatGiven ? ColourFormatOf(desc.ddpfPixelFormat) : ColourFormatForDisplay(display.bitsPerPixel);
    if (!colourFormat)
        return DDERR_INVALIDPIXELFORMAT;
    if ((caps.dwCaps & kMemoryCaps) == 0)
        caps.dwCaps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
    *surface = new DirectDrawSurface(core, Kind::Plain, desc.dwWidth, desc.dwHeight, PixelFormatOf(*colourFormat),
                                     caps);
    return DD_OK;
}

// Makes one surface per mip level, all sharing one raster texture, and links each level to the
// next smaller one. The caller receives level 0 and reaches the others through
// GetAttachedSurface().
HRESULT DirectDrawSurface::CreateTextureChain(const std::shared_ptr<DirectDrawCore>& core,
                                              const DDSURFACEDESC2& desc, DDSCAPS2 caps,
                                              DirectDrawSurface** surface)
{
    if ((caps.dwCaps & (DDSCAPS_ZBUFFER | DDSCAPS_FLIP)) != 0)
        return DDERR_INVALIDCAPS;
    if (const HRESULT size = CheckSize(desc.dwWidth, desc.dwHeight, Raster::MaxTextureSide); FAILED(size))
        return size;
    if ((desc.dwFlags & DDSD_PIXELFORMAT) == 0)
        return DDERR_INVALIDPIXELFORMAT;
    const auto textureFormat = TextureFormatOf(desc.ddpfPixelFormat);
    if (!textureFormat)
        return DDERR_INVALIDPIXELFORMAT;
    const bool mipmapped = (caps.dwCaps & DDSCAPS_MIPMAP) != 0;
    const int fullChain = FullChainLength(desc.dwWidth, desc.dwHeight);
    int levels = 1;
    // The count is capped before the cast, so a huge DWORD cannot turn negative. 64 is longer than
    // any full chain of 32-bit sides, so a capped count is still refused below.
    if (mipmapped)
        levels = (desc.dwFlags & DDSD_MIPMAPCOUNT) != 0 ? int(std::min<DWORD>(desc.dwMipMapCount, 64)) : fullChain;
    // A stated count of 0 is refused, as is one beyond the 1x1 level. More than one level needs
    // DDSCAPS_COMPLEX.
    if (levels < 1 || levels > fullChain || (levels > 1 && (caps.dwCaps & DDSCAPS_COMPLEX) == 0))
        return DDERR_INVALIDPARAMS;
    // Managed textures get no memory flag, in keeping with the check in Create() that forbids
    // naming one.
    if ((caps.dwCaps & kMemoryCaps) == 0 && (caps.dwCaps2 & DDSCAPS2_TEXTUREMANAGE) == 0)
        caps.dwCaps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;

    auto shared = std::make_shared<Raster::Texture>(int(desc.dwWidth), int(desc.dwHeight), levels);
    DirectDrawSurface* root = nullptr;
    DirectDrawSurface* previous = nullptr;
    for (int i = 0; i < levels; ++i)
    {
        DDSCAPS2 levelCaps = caps;
        // Marks the smaller levels, so a search by caps can tell them from the root.
        if (i > 0)
            levelCaps.dwCaps2 |= DDSCAPS2_MIPMAPSUBLEVEL;
        auto* current = new DirectDrawSurface(core, Kind::Texture, DWORD(shared->LevelWidth(i)),
                                              DWORD(shared->LevelHeight(i)), desc.ddpfPixelFormat, levelCaps);
        current->texture = shared;
        current->textureFormat = *textureFormat;
        current->level = i;
        // Sized by rows as the format stores them, not by pixel height, because a compressed row
        // covers a block of pixel lines.
        current->texels =
            LockedTexelStorage().Take(Raster::Texture::RowBytes(*textureFormat, shared->LevelWidth(i)) *
                                      std::size_t(Raster::Texture::RowCount(*textureFormat, shared->LevelHeight(i))));
        if (previous == nullptr)
            root = current;
        else
        {
            current->implicit = true;
            // As with the back buffer, the parent takes over the level's first reference.
            previous->attached.push_back(current);
        }
        previous = current;
    }
    *surface = root;
    return DD_OK;
}

ULONG DirectDrawSurface::Release()
{
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DirectDrawSurface::QueryInterface(REFIID riid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (riid != IID_IUnknown && riid != IID_IDirectDrawSurface7)
        return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IDirectDrawSurface7*>(this);
    return S_OK;
}

// Textures and ordinary off-screen surfaces are never lost. Depth surfaces can be, whatever memory
// they asked for.
bool DirectDrawSurface::CanBeLost() const
{
    if (kind == Kind::Primary || kind == Kind::BackBuffer || kind == Kind::Depth)
        return true;
    // A windowed back buffer: an off-screen 3-D target in display memory.
    return kind == Kind::Plain && (caps.dwCaps & DDSCAPS_3DDEVICE) != 0 && (caps.dwCaps & DDSCAPS_SYSTEMMEMORY) == 0;
}

// Loss is either flagged or worked out from the display. A surface that is not flagged is
// therefore usable again if the display returns to the surface's own mode.
bool DirectDrawSurface::Lost() const
{
    return CanBeLost() && (lost || !(mode == DirectDrawCore::CurrentDisplayMode()));
}

HRESULT DirectDrawSurface::Usable() const
{
    return core->Alive() ? DD_OK : DDERR_INVALIDOBJECT;
}

DirectDrawSurface* DirectDrawSurface::AttachedDepth() const
{
    for (DirectDrawSurface* surface : attached)
        if (surface->kind == Kind::Depth)
            return surface;
    return nullptr;
}

// Unlike the implicit attachments, this surface belongs to the caller too, so the list needs a
// reference of its own.
void DirectDrawSurface::Attach(DirectDrawSurface* surface)
{
    surface->AddRef();
    attached.push_back(surface);
}

HRESULT DirectDrawSurface::AddAttachedSurface(LPDIRECTDRAWSURFACE7 other)
{
    if (const HRESULT usable = Usable(); FAILED(usable))
        return usable;
    DirectDrawSurface* const surface = FromInterface(other);
    // Surfaces of another DirectDraw object are refused by comparing cores, as is attaching a
    // surface to itself.
    if (surface == nullptr || surface == this || surface->core != core)
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirectDrawSurface7::AddAttachedSurface", DDERR_CANNOTATTACHSURFACE);
        FAILED(injected))
        return injected;
    if (std::find(attached.begin(), attached.end(), surface) != attached.end())
        return DDERR_SURFACEALREADYATTACHED;
    // Only a depth buffer of the same size attaches, to a colour surface without one.
    if (surface->kind != Kind::Depth || colour == nullptr || surface->width != width || surface->height != height ||
        AttachedDepth() != nullptr)
        return DDERR_CANNOTATTACHSURFACE;
    Attach(surface);
    return DD_OK;
}

// With a null surface, everything detachable goes and implicit members stay, in their old order.
// With a named surface, only that one goes.
HRESULT DirectDrawSurface::DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE7 other)
{
    if (const HRESULT usable = Usable(); FAILED(usable))
        return usable;
    if (flags != 0)
        return DDERR_INVALIDPARAMS;
    const auto detachable = [](const DirectDrawSurface* surface) { return !surface->implicit; };
    if (other == nullptr)
    {
        std::vector<DirectDrawSurface*> kept;
        for (DirectDrawSurface* surface : attached)
            if (detachable(surface))
                surface->Release();
            else
                kept.push_back(surface);
        attached = std::move(kept);
        return DD_OK;
    }
    DirectDrawSurface* const surface = FromInterface(other);
    const auto found = std::find(attached.begin(), attached.end(), surface);
    if (surface == nullptr || found == attached.end())
        return DDERR_SURFACENOTATTACHED;
    if (!detachable(surface))
        return DDERR_IMPLICITLYCREATED;
    // The entry is erased before the release, because the release may destroy the surface and the
    // list must not keep a dangling pointer.
    attached.erase(found);
    surface->Release();
    return DD_OK;
}

// The first attached surface that has all the wanted bits is returned with an added reference,
// which the caller must release. Extra caps on it do not matter, so empty wanted caps match the
// first one.
HRESULT DirectDrawSurface::GetAttachedSurface(LPDDSCAPS2 wanted, LPDIRECTDRAWSURFACE7* out)
{
    if (out == nullptr || wanted == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (const HRESULT usable = Usable(); FAILED(usable))
        return usable;
    if (const HRESULT injected = Injected("IDirectDrawSurface7::GetAttachedSurface", DDERR_NOTFOUND);
        FAILED(injected))
        return injected;
    for (DirectDrawSurface* surface : attached)
    {
        if ((surface->caps.dwCaps & wanted->dwCaps) != wanted->dwCaps ||
            (surface->caps.dwCaps2 & wanted->dwCaps2) != wanted->dwCaps2)
            continue;
        surface->AddRef();
        *out = surface;
        return DD_OK;
    }
    return DDERR_NOTFOUND;
}

HRESULT DirectDrawSurface::GetClipper(LPDIRECTDRAWCLIPPER* out)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = clipper;
    // The output has already been set by now, so a surface without a clipper gives null along with
    // the error.
    if (clipper == nullptr)
        return DDERR_NOCLIPPERATTACHED;
    clipper->AddRef();
    return DD_OK;
}

HRESULT DirectDrawSurface::SetClipper(LPDIRECTDRAWCLIPPER newClipper)
{
    if (const HRESULT usable = Usable(); FAILED(usable))
        return usable;
    if (const HRESULT injected = Injected("IDirectDrawSurface7::SetClipper", DDERR_GENERIC); FAILED(injected))
        return injected;
    DirectDrawClipper* const next = DirectDrawClipper::FromInterface(newClipper);
    if (newClipper != nullptr && next == nullptr)
        return DDERR_INVALIDPARAMS;
    // The new clipper is referenced before the old one is released. If both are the same and this
    // surface holds the last reference, the other order would destroy it.
    if (next != nullptr)
        next->AddRef();
    if (clipper != nullptr)
        clipper->Release();
    clipper = next;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetPixelFormat(LPDDPIXELFORMAT out)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = format;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetSurfaceDesc(LPDDSURFACEDESC2 desc)
{
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    if (const HRESULT injected = Injected("IDirectDrawSurface7::GetSurfaceDesc", DDERR_GENERIC); FAILED(injected))
        return injected;
    *desc = DDSURFACEDESC2{};
    desc->dwSize = sizeof(DDSURFACEDESC2);
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc->dwWidth = width;
    desc->dwHeight = height;
    desc->ddpfPixelFormat = format;
    desc->ddsCaps = caps;
    // Exactly one of pitch and linear size is reported. A compressed texture gives the byte size
    // of its whole lock copy, since single pixel rows have no address in it.
    if (colour != nullptr)
    {
        desc->dwFlags |= DDSD_PITCH;
        desc->lPitch = LONG(colour->Pitch());
    }
    else if (depth != nullptr)
    {
        desc->dwFlags |= DDSD_PITCH;
        desc->lPitch = LONG(depth->Pitch());
    }
    else if (IsCompressed(textureFormat))
    {
        desc->dwFlags |= DDSD_LINEARSIZE;
        desc->dwLinearSize = DWORD(texels.size());
    }
    else
    {
        desc->dwFlags |= DDSD_PITCH;
        desc->lPitch = LONG(Raster::Texture::RowBytes(textureFormat, int(width)));
    }
    if (kind == Kind::Texture && (caps.dwCaps & DDSCAPS_MIPMAP) != 0)
    {
        desc->dwFlags |= DDSD_MIPMAPCOUNT;
        // Counts from this level downwards: level 3 of a 9-level chain reports 6.
        desc->dwMipMapCount = DWORD(texture->LevelCount() - level);
    }
    if (kind == Kind::Primary && (caps.dwCaps & DDSCAPS_FLIP) != 0)
    {
        desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc->dwBackBufferCount = 1;
    }
    return DD_OK;
}

HRESULT DirectDrawSurface::IsLost()
{
    if (const HRESULT usable = Usable(); FAILED(usable))
        return usable;
    return Lost() ? DDERR_SURFACELOST : DD_OK;
}

HRESULT DirectDrawSurface::Restore()
{
    if (const HRESULT usable = Usable(); FAILED(usable))
        return usable;
    if (!Lost())
        return DD_OK;
    if (DirectDrawCore::ExclusiveTaken() && core->Exclusive())
        return DDERR_NOEXCLUSIVEMODE;
    const DisplayMode current = DirectDrawCore::CurrentDisplayMode();
    // A surface made for another display mode cannot come back: its size or depth is wrong.
    if (!(current == core->Mode()))
        return DDERR_WRONGMODE;
    lost = false;
    mode = current;
    return DD_OK;
}

// Identifies the memory that waiting draws may refer to. All levels of a texture give the same
// object, so flushing for one level covers the chain.
const void* DirectDrawSurface::RasterObject() const
{
    if (colour != nullptr)
        return colour.get();
    if (depth != nullptr)
        return depth.get();
    return texture.get();
}

std::uint8_t* DirectDrawSurface::Bytes(std::size_t& pitch)
{
    if (colour != nullptr)
    {
        pitch = colour->Pitch();
        return colour->Row(0);
    }
    if (depth != nullptr)
    {
        pitch = depth->Pitch();
        return depth->Row(0);
    }
    // Texture levels give out their lock copy, not the texture itself, so edits reach the
    // rasterizer only through Unlock().
    pitch = Raster::Texture::RowBytes(textureFormat, int(width));
    return reinterpret_cast<std::uint8_t*>(texels.data());
}

// Fills the description and adds the address of the pixels. Only one lock at a time is allowed,
// even for separate rectangles.
HRESULT DirectDrawSurface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event)
{
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2) || event != nullptr)
        return DDERR_INVALIDPARAMS;
    if (const HRESULT usable = Usable(); FAILED(usable))
        return usable;
    if (const HRESULT injected = Injected("IDirectDrawSurface7::Lock", DDERR_WASSTILLDRAWING); FAILED(injected))
        return injected;
    if (Lost())
        return DDERR_SURFACELOST;
    if (locked)
        return DDERR_SURFACEBUSY;
    const bool compressed = kind == Kind::Texture && IsCompressed(textureFormat);
    // A compressed level can be locked only as a whole, because a byte offset for a single pixel
    // would not be meaningful.
    if (rect != nullptr && (compressed || !ValidRect(*rect, width, height)))
        return DDERR_INVALIDRECT;
    // Draws still waiting could read or write this memory later, so they must finish before the
    // caller gets a pointer to it.
    Raster::Device::FlushAllUsing(RasterObject());
    GetSurfaceDesc(desc);
    std::size_t pitch = 0;
    std::uint8_t* bytes = Bytes(pitch);
    if (rect != nullptr)
    {
        const std::size_t pixelBytes = format.dwRGBBitCount / 8;
        // With a pitch of 1280 and 2 bytes per pixel, a rectangle at top 2, left 3 starts at 2 *
        // 1280 + 3 * 2 = 2566.
        bytes += std::size_t(rect->top) * pitch + std::size_t(rect->left) * pixelBytes;
    }
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = bytes;
    locked = true;
    // Matters for textures only: a read-only lock spares Unlock() the work of writing the level
    // back.
    lockedForWriting = (flags & DDLOCK_READONLY) == 0;
    return DD_OK;
}

// Does not test for loss, so a lock taken before a mode change can still be ended. The rectangle
// is ignored.
HRESULT DirectDrawSurface::Unlock(LPRECT)
{
    if (const HRESULT usable = Usable(); FAILED(usable))
        return usable;
    if (const HRESULT injected = Injected("IDirectDrawSurface7::Unlock", DDERR_NOTLOCKED); FAILED(injected))
        return injected;
    if (!locked)
        return DDERR_NOTLOCKED;
    locked = false;
    if (kind == Kind::Texture && lockedForWriting)
    {
        const std::size_t pitch = Raster::Texture::RowBytes(textureFormat, int(width));
        // The whole level is converted again, even if only a rectangle was locked. Other kinds
        // were edited in place and need nothing here.
        texture->WriteLevel(level, textureFormat, texels, pitch);
    }
    return DD_OK;
}

// Handles colour fills and copies between colour surfaces of the same format, with stretching.
// Every check on the source comes after the fill branch, since a fill has no source.
HRESULT DirectDrawSurface::Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 sourceInterface, LPRECT sourceRect,
                               DWORD flags, LPDDBLTFX effects)
{
    if (const HRESULT usable = Usable(); FAILED(usable))
        return usable;
    if (const HRESULT injected = Injected("IDirectDrawSurface7::Blt", DDERR_SURFACELOST); FAILED(injected))
        return injected;
    if (colour == nullptr)
        return DDERR_UNSUPPORTED;
    if (Lost())
        return DDERR_SURFACELOST;
    if (locked)
        return DDERR_SURFACEBUSY;
    // The source has not been looked up yet, so all waiting draws are flushed, not just those
    // using this surface.
    Raster::Device::FlushAll();
    RECT dest = destRect != nullptr ? *destRect : Whole(width, height);
    // The primary is clipped to the screen; other surfaces take only rectangles inside them.
    if (kind == Kind::Primary && destRect != nullptr)
    {
        if (dest.left >= dest.right || dest.top >= dest.bottom)
            return DDERR_INVALIDRECT;
    }
    else if (!ValidRect(dest, width, height))
        return DDERR_INVALIDRECT;
    if ((flags & DDBLT_COLORFILL) != 0)
    {
        if (effects == nullptr || effects->dwSize != sizeof(DDBLTFX))
            return DDERR_INVALIDPARAMS;
        return FillColour(dest, effects->dwFillColor);
    }
    DirectDrawSurface* const source = FromInterface(sourceInterface);
    if (source == nullptr || source->core != core || source->colour == nullptr)
        return DDERR_INVALIDPARAMS;
    if (source->Lost())
        return DDERR_SURFACELOST;
    // A lock on this surface was already ruled out above, so only a different source is tested.
    if (source->locked && source != this)
        return DDERR_SURFACEBUSY;
    const RECT from = sourceRect != nullptr ? *sourceRect : Whole(source->width, source->height);
    if (!ValidRect(from, source->width, source->height))
        return DDERR_INVALIDRECT;
    if (source->colour->Format() != colour->Format())
        return DDERR_UNSUPPORTEDFORMAT;
    if (const HRESULT result = BltColour(dest, *source, from); FAILED(result))
        return result;
    // What is shown is the source's rectangle at its own size, before any stretching into the
    // primary.
    if (kind == Kind::Primary)
        source->Present(from, false);
    return DD_OK;
}

// Copies by nearest pixel. Source positions are computed from the unclipped destination, so
// clipping cuts the picture off instead of squeezing it.
HRESULT DirectDrawSurface::BltColour(RECT dest, DirectDrawSurface& source, RECT from)
{
    // A destination on the primary may reach far outside it, so its extent is computed in 64 bits,
    // and so are the products below. The source lies within its surface and needs no such care.
    const std::int64_t destWidth = std::int64_t(dest.right) - dest.left;
    const std::int64_t destHeight = std::int64_t(dest.bottom) - dest.top;
    const std::int64_t fromWidth = from.right - from.left;
    const std::int64_t fromHeight = from.bottom - from.top;
    const LONG top = std::max<LONG>(dest.top, 0);
    const LONG bottom = std::min<LONG>(dest.bottom, LONG(height));
    const LONG left = std::max<LONG>(dest.left, 0);
    const LONG right = std::min<LONG>(dest.right, LONG(width));
    // A destination wholly off the surface is a success that copies nothing.
    if (left >= right || top >= bottom)
        return DD_OK;
    const int bytes = colour->BytesPerPixel();
    const std::size_t rowBytes = std::size_t(right - left) * std::size_t(bytes);
    // A blit within one surface goes through a buffer, so it reads the source unchanged; any other writes in place.
    const bool within = &source == this;
    std::vector<std::uint8_t> buffer(within ? std::size_t(bottom - top) * rowBytes : 0);
    const bool unscaled = fromWidth == destWidth;
    for (LONG y = top; y < bottom; ++y)
    {
        // For 100 source rows stretched to 200, y - dest.top = 150 gives 150 * 100 / 200 = 75. The
        // offset is always below destHeight, so the result stays inside the source rectangle.
        const auto sy = LONG(from.top + (y - dest.top) * fromHeight / destHeight);
        const std::uint8_t* sourceRow = source.colour->Row(int(sy));
        std::uint8_t* line = within ? buffer.data() + std::size_t(y - top) * rowBytes
                                    : colour->Row(int(y)) + std::size_t(left) * bytes;
        if (unscaled)
        {
            // With dest.left = -10 the copy begins at column 0 and reads from from.left + 10. Only
            // the widths need to match for this path; rows may still be repeated or skipped.
            std::memcpy(line, sourceRow + std::size_t(from.left + (left - dest.left)) * bytes, rowBytes);
            continue;
        }
        for (LONG x = left; x < right; ++x)
        {
            const auto sx = LONG(from.left + (x - dest.left) * fromWidth / destWidth);
            std::memcpy(line + std::size_t(x - left) * bytes, sourceRow + std::size_t(sx) * bytes, std::size_t(bytes));
        }
    }
    if (!within)
        return DD_OK;
    for (LONG y = top; y < bottom; ++y)
        std::memcpy(colour->Row(int(y)) + std::size_t(left) * bytes, buffer.data() + std::size_t(y - top) * rowBytes,
                    rowBytes);
    return DD_OK;
}

// The value is taken as a raw pixel in the surface's format. Copying BytesPerPixel() bytes from
// its start uses the low bytes on a little-endian machine, so a 16-bit surface takes the low word.
// Parts outside the surface are clipped.
HRESULT DirectDrawSurface::FillColour(RECT dest, DWORD value)
{
    const int bytes = colour->BytesPerPixel();
    for (LONG y = std::max<LONG>(dest.top, 0); y < std::min<LONG>(dest.bottom, LONG(height)); ++y)
        for (LONG x = std::max<LONG>(dest.left, 0); x < std::min<LONG>(dest.right, LONG(width)); ++x)
            std::memcpy(colour->Row(int(y)) + std::size_t(x) * bytes, &value, std::size_t(bytes));
    return DD_OK;
}

// Hands a rectangle of this surface to the session as a view of its memory, without copying pixels
// here. If waiting is true, the draws behind the picture may be unfinished.
void DirectDrawSurface::Present(const RECT& from, bool waiting)
{
    if (!waiting)
        Raster::Device::FlushAll();
    Raster::FrameStatistics::EndFrame();
    const int bytes = colour->BytesPerPixel();
    FrameView view;
    // The view then carries the colour surface itself as well, so whoever reads the picture can
    // have its draws finished first.
    if (waiting)
        view.waitingSurface = colour;
    view.pixels = colour->Row(int(from.top)) + std::size_t(from.left) * bytes;
    // Width and height describe the rectangle, while the pitch stays that of the full surface, so
    // a reader must step rows by pitch.
    view.width = std::uint32_t(from.right - from.left);
    view.height = std::uint32_t(from.bottom - from.top);
    view.pitch = std::uint32_t(colour->Pitch());
    view.format = colour->Format() == Raster::ColourFormat::R5G6B5 ? PixelFormat::R5G6B5 : PixelFormat::X8R8G8B8;
    Session::Get().PresentFrame(view);
}

HRESULT DirectDrawSurface::Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags)
{
    if (const HRESULT usable = Usable(); FAILED(usable))
        return usable;
    if (const HRESULT injected = Injected("IDirectDrawSurface7::Flip", DDERR_SURFACELOST); FAILED(injected))
        return injected;
    if (kind != Kind::Primary || (caps.dwCaps & DDSCAPS_FLIP) == 0 || attached.empty())
        return DDERR_NOTFLIPPABLE;
    // The back buffer is always first in the list: it is added at creation, cannot be detached,
    // and a depth buffer can only come after it.
    DirectDrawSurface* const back = attached.front();
    if (target != nullptr && FromInterface(target) != back)
        return DDERR_INVALIDPARAMS;
    if (Lost() || back->Lost())
        return DDERR_SURFACELOST;
    if (locked || back->locked)
        return DDERR_SURFACEBUSY;
    // The stored mode equals the current one here, since Lost() has just been ruled out, so its
    // frequency is the display's.
    if ((flags & DDFLIP_NOVSYNC) == 0)
        WaitForNextVerticalBlank(mode.frequency);
    // A true flip: the back buffer now holds the frame shown before. With frames deferred the shown picture's
    // draws wait until someone reads it (waiting draws keep their surfaces).
    const bool waiting = Raster::Device::FramesDeferred();
    if (!waiting)
        Raster::Device::FlushAll();
    // Only the pixel memory changes hands. Both surface objects keep their identity, caps and
    // attachments, so callers go on drawing to the same back buffer pointer.
    std::swap(colour, back->colour);
    // Must follow the swap: the primary now owns the newly drawn frame, and presenting earlier
    // would show the old one again.
    Present(Whole(width, height), waiting);
    return DD_OK;
}

} // namespace Platform
