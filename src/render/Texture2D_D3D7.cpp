/// @file
/// Texture surfaces: format choice, level upload with pixel conversion, release.
#include "render/Texture2D_D3D7.h"

#include "render/Image.h"
#include "render/RenderLog.h"
#include "render/RenderSystem_D3D7.h"
#include "render/TextureFactory.h"
#include "render/TextureImage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

namespace Nerovane
{

namespace
{

// A device that keeps answering "still drawing" is given up on after this many tries.
constexpr int kLockAttempts = 1000;

// Creates, fills and frees the DirectDraw surface behind a texture. A new texture enters the
// renderer's list and then either builds its surface at once or, when deferred, reads only its
// size and waits for CreateSurface. CreateSurface loads the pictures, picks a device format,
// creates the level chain, has Upload convert each level and finally drops the pictures.
// ReleaseSurface clears the stages that name the texture before it frees the surface. The renderer
// is held by reference and used even in the destructor, so it must outlive its textures.
bool IsHardwareGuid(const GUID& guid)
{
    return guid == IID_IDirect3DHALDevice || guid == IID_IDirect3DTnLHalDevice;
}

// Enumeration callback: the context is the vector CreateSurface passes in. The format is copied
// because the pointer is only good during the call, and D3DENUMRET_OK asks for the next one.
HRESULT CollectFormat(LPDDPIXELFORMAT format, LPVOID context)
{
    static_cast<std::vector<DDPIXELFORMAT>*>(context)->push_back(*format);
    return D3DENUMRET_OK;
}

DDPIXELFORMAT RgbFormat(DWORD flags, DWORD bits, DWORD alpha, DWORD red, DWORD green, DWORD blue)
{
    DDPIXELFORMAT format{};
    // DirectDraw structures must carry their own size, or calls that take them are rejected.
    format.dwSize = sizeof format;
    format.dwFlags = flags;
    format.dwRGBBitCount = bits;
    format.dwRGBAlphaBitMask = alpha;
    format.dwRBitMask = red;
    format.dwGBitMask = green;
    format.dwBBitMask = blue;
    return format;
}

/// The fixed pixel formats of engine formats 3, 4 and 5.
DDPIXELFORMAT EngineFormat(std::uint32_t engine)
{
    if (engine == TextureFormatARGB4444)
        return RgbFormat(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF000, 0x0F00, 0x00F0, 0x000F);
    if (engine == TextureFormatRGB565)
        return RgbFormat(DDPF_RGB, 16, 0, 0xF800, 0x07E0, 0x001F);
    return RgbFormat(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF);
}

// All four masks must match, because Upload then writes the bytes directly. A 32-bit format
// without an alpha mask fails here and goes through Pack.
bool IsArgb8888(const DDPIXELFORMAT& format)
{
    return (format.dwFlags & DDPF_FOURCC) == 0 && format.dwRGBBitCount == 32 &&
           format.dwRGBAlphaBitMask == 0xFF000000 && format.dwRBitMask == 0x00FF0000 &&
           format.dwGBitMask == 0x0000FF00 && format.dwBBitMask == 0x000000FF;
}

/// The channel value placed under `mask`: its top bits, as many as the mask has.
std::uint32_t Pack(std::uint32_t channel, std::uint32_t mask)
{
    // A format without this channel contributes no bits; the zero mask would otherwise give a
    // shift of 32, which is undefined.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    // For 200 under mask 0xF800 the width is 5 and the shift 11: 200 >> 3 is 25, and 25 << 11 is
    // 0xC800.
    const std::uint32_t value = width >= 8 ? channel << (width - 8) : channel >> (8 - width);
    return (value << shift) & mask;
}

// Borrowed pictures for one level; CreateSurface sets the opacity for the base level only.
struct Source
{
    const Image* colour = nullptr;
    const Image* opacity = nullptr;
};

void ReadPixel(const Source& source, std::uint32_t x, std::uint32_t row, std::uint32_t rgba[4])
{
    const Image& colour = *source.colour;
    const std::uint32_t bytes = colour.bitsPerPixel / 8;
    // Rows are read as tightly packed, with no padding between them.
    const std::uint8_t* p = colour.pixels.get() + (std::size_t(row) * colour.width + x) * bytes;
    rgba[0] = p[0];
    // Pixels under three bytes are grey: the first byte serves red, green and blue.
    rgba[1] = bytes >= 3 ? p[1] : p[0];
    rgba[2] = bytes >= 3 ? p[2] : p[0];
    rgba[3] = bytes == 4 ? p[3] : 255u;
    const Image* opacity = source.opacity;
    // Where the opacity picture does not reach, the alpha from the colour picture stands, or 255
    // if it has none.
    if (opacity == nullptr || opacity->pixels == nullptr || x >= opacity->width || row >= opacity->height)
        return;
    const std::uint32_t opacityBytes = opacity->bitsPerPixel / 8;
    const std::uint8_t* o = opacity->pixels.get() + (std::size_t(row) * opacity->width + x) * opacityBytes;
    // The opacity picture overrides the colour's own alpha. A four-byte opacity pixel gives its
    // alpha byte, any other its first byte.
    rgba[3] = opacityBytes == 4 ? o[3] : o[0];
}

/// Copies one level into locked surface memory; returns the bytes the level takes.
std::uint32_t Upload(const Source& source, const DDSURFACEDESC2& level, bool compressed)
{
    const Image& colour = *source.colour;
    auto* bits = static_cast<std::uint8_t*>(level.lpSurface);
    if (compressed)
    {
        // Compressed blocks are copied as they are, up to the smaller of the two sizes, so neither
        // buffer is overrun.
        const std::uint32_t bytes = std::min(level.dwLinearSize, colour.size);
        std::memcpy(bits, colour.pixels.get(), bytes);
        return bytes;
    }
    const DDPIXELFORMAT& format = level.ddpfPixelFormat;
    const std::uint32_t pixelBytes = format.dwRGBBitCount / 8;
    // Only the area common to picture and surface is written.
    const std::uint32_t rows = std::min(level.dwHeight, colour.height);
    const std::uint32_t columns = std::min(level.dwWidth, colour.width);
    const bool argb = IsArgb8888(format);
    for (std::uint32_t row = 0; row < rows; ++row)
    {
        // Surface rows are lPitch bytes apart, which can be more than the width times the pixel
        // size.
        std::uint8_t* out = bits + std::size_t(row) * std::size_t(level.lPitch);
        for (std::uint32_t x = 0; x < columns; ++x, out += pixelBytes)
        {
            std::uint32_t c[4];
            ReadPixel(source, x, row, c);
            if (argb)
            {
                // In little-endian memory 0xAARRGGBB is stored as blue, green, red, alpha.
                const std::uint8_t bgra[4] = {std::uint8_t(c[2]), std::uint8_t(c[1]), std::uint8_t(c[0]),
                                              std::uint8_t(c[3])};
                std::memcpy(out, bgra, 4);
                continue;
            }
            // The channel masks do not overlap, so adding the parts is the same as combining their
            // bits.
            const std::uint32_t pixel = Pack(c[0], format.dwRBitMask) + Pack(c[1], format.dwGBitMask) +
                                        Pack(c[2], format.dwBBitMask) + Pack(c[3], format.dwRGBAlphaBitMask);
            if (pixelBytes == 4)
                std::memcpy(out, &pixel, 4);
            else
            {
                // ChooseFormat yields only 32-bit and 16-bit formats, so this branch is the 16-bit
                // case.
                const auto word = std::uint16_t(pixel);
                std::memcpy(out, &word, 2);
            }
        }
    }
    // Counts the whole level even if the picture covered less: 256 x 256 at 32 bits is 262144
    // bytes.
    return level.dwWidth * level.dwHeight * format.dwRGBBitCount / 8;
}

/// The device format for an uncompressed source; no suitable format is fatal.
DDPIXELFORMAT ChooseFormat(const RenderSystem_D3D7& renderer, const std::vector<DDPIXELFORMAT>& formats,
                           std::uint32_t engine, std::uint32_t sourceBits)
{
    // Bit number `engine` of textureFormats marks that engine format as available, which makes the
    // search below unnecessary.
    if (((renderer.textureFormats >> engine) & 1u) != 0)
        return EngineFormat(engine);
    // All 32-bit formats are tried before any 16-bit one, and the first match wins. A 32-bit
    // source requires an alpha format, any other source one without alpha.
    for (const DWORD bits : {32u, 16u})
        for (const DDPIXELFORMAT& format : formats)
        {
            const bool skipped = (format.dwFlags & (DDPF_LUMINANCE | DDPF_BUMPDUDV | DDPF_BUMPLUMINANCE)) != 0 ||
                                 (format.dwFlags & DDPF_FOURCC) != 0 || format.dwRGBAlphaBitMask == 0xF000;
            const bool alpha = (format.dwFlags & DDPF_ALPHAPIXELS) != 0;
            if (!skipped && format.dwRGBBitCount == bits && alpha == (sourceBits == 32))
                return format;
        }
    RenderLog::Fatal("Direct3D Subsystem (Texture2D_D3D7::CreateSurface): Failed to find texture format");
}

} // namespace

// The base class is built from the parameter because the renderer member is not yet set at that
// point.
Texture2D_D3D7::Texture2D_D3D7(RenderSystem_D3D7& renderer_, const std::string& name_,
                               const std::string& colourFile, const std::string& opacityFile, bool mipMapping,
                               bool deferred_)
    : Texture2D(renderer_.TextureDevice(), name_, colourFile, opacityFile, mipMapping, deferred_), renderer(renderer_)
{
    Register();
}

Texture2D_D3D7::Texture2D_D3D7(RenderSystem_D3D7& renderer_, const std::string& name_, std::unique_ptr<Image> colour,
                               std::unique_ptr<Image> opacity, bool mipMapping, bool deferred_)
    : Texture2D(renderer_.TextureDevice(), name_, std::move(colour), std::move(opacity), mipMapping, deferred_),
      renderer(renderer_)
{
    Register();
}

void Texture2D_D3D7::Register()
{
    // The handler below removes the last entry, so this texture must still be at the end of the
    // list if Prepare throws.
    renderer.textures.push_back(this);
    try
    {
        Prepare();
    }
    catch (...)
    {
        // No destructor runs for a constructor that throws: the list must not keep a dead texture.
        renderer.textures.pop_back();
        throw;
    }
}

void Texture2D_D3D7::Prepare()
{
    if (!deferred)
    {
        CreateSurface();
        return;
    }
    // A deferred texture learns its size without loading pixels, so width and height are usable
    // before any surface exists.
    image->ReadInfo();
    width = image->width;
    height = image->height;
}

Texture2D_D3D7::~Texture2D_D3D7()
{
    // Runs before the list removal, so no stage names the texture once it has left the list.
    ReleaseSurface();
    auto& live = renderer.textures;
    const auto found = std::find(live.begin(), live.end(), this);
    if (found == live.end())
        RenderLog::Error("RenderSystem_D3D7: Failed to remove texture \"" + name + "\"");
    else
        live.erase(found);
}

void Texture2D_D3D7::Unbind()
{
    for (std::uint32_t stage = 0; stage < renderer.stageTextures.size(); ++stage)
    {
        // The loop goes on after a match because one texture can sit on several stages.
        if (renderer.stageTextures[stage] != this)
            continue;
        // Cleared before UpdateTexture, so that the renderer refreshes the stage with no texture.
        renderer.stageTextures[stage] = nullptr;
        renderer.UpdateTexture(stage);
    }
}

void Texture2D_D3D7::ReleaseSurface()
{
    // A stage still naming the texture would keep the released surface bound.
    Unbind();
    if (surface != nullptr)
        surface->Release();
    // Null makes a second release harmless and lets CreateSurface build the surface again.
    surface = nullptr;
    memorySize = 0;
}

void Texture2D_D3D7::CreateSurface()
{
    // An existing surface is kept, and without a DirectDraw object or device nothing is loaded.
    if (surface != nullptr || renderer.directDraw == nullptr || renderer.device == nullptr)
        return;
    memorySize = 0;
    image->Load();
    width = image->width;
    height = image->height;
    const std::uint32_t bits = image->bitsPerPixel;
    // The base picture, when present, is a level of its own ahead of mipLevels: a base with three
    // mip pictures makes 4 levels, while nine mip pictures alone make 9.
    const std::uint32_t levels = std::uint32_t(image->mipLevels.size()) + (image->colourImage != nullptr ? 1u : 0u);
    if (levels == 0)
        return;

    std::vector<DDPIXELFORMAT> formats;
    renderer.device->EnumTextureFormats(CollectFormat, &formats);
    std::uint32_t engine = TextureFormatARGB8888;
    const ModeInfo* mode = renderer.ActiveMode();
    // In a 16-bit display mode 16-bit textures are preferred: RGB565 for 24-bit sources and
    // ARGB4444 for 32-bit ones, if the device supports them.
    if (mode != nullptr && mode->bitsPerPixel == 16)
    {
        if (bits == 24 && renderer.TextureDevice().SupportsTextureFormat(TextureFormatRGB565))
            engine = TextureFormatRGB565;
        if (bits == 32 && renderer.TextureDevice().SupportsTextureFormat(TextureFormatARGB4444))
            engine = TextureFormatARGB4444;
    }
    std::optional<DDPIXELFORMAT> chosen;
    const std::uint32_t code = image->formatCode;
    if (code >= TextureFormatDXT1 && code <= TextureFormatDXT5)
    {
        // The digit comes from the distance to DXT1, so the five DXT codes must stay consecutive:
        // a distance of 2 gives DXT3.
        const DWORD fourCC = MakeFourCC('D', 'X', 'T', char('1' + (code - TextureFormatDXT1)));
        for (const DDPIXELFORMAT& format : formats)
            if ((format.dwFlags & DDPF_FOURCC) != 0 && format.dwFourCC == fourCC && !chosen)
                chosen = format;
    }
    const bool compressed = chosen.has_value();
    if (!compressed)
        chosen = ChooseFormat(renderer, formats, engine, bits);

    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddpfPixelFormat = *chosen;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    // DirectDraw needs the mipmap and complex flags to create the whole chain in one call; a
    // single level is a plain texture.
    if (levels > 1)
    {
        desc.dwFlags |= DDSD_MIPMAPCOUNT;
        desc.dwMipMapCount = levels;
        desc.ddsCaps.dwCaps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
    }
    const auto& device = static_cast<const DeviceInfo_D3D7&>(*renderer.ActiveDevice());
    // Hardware devices let Direct3D manage moving the texture into video memory. Other devices get
    // it in system memory, where software rasterising reads it.
    if (IsHardwareGuid(device.guid))
        desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    else
        desc.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
    const HRESULT created = renderer.directDraw->CreateSurface(&desc, &surface, nullptr);
    LogDirectDrawResult(created, "Texture2D_D3D7::CreateSurface (CreateSurface) (1)");
    // On failure the surface stays null and memorySize 0, so a later call can try again.
    if (FAILED(created))
    {
        surface = nullptr;
        return;
    }

    IDirectDrawSurface7* level = surface;
    // The loop releases each level it leaves, the first included. This extra reference keeps the
    // one held in `surface` intact.
    level->AddRef();
    for (std::uint32_t index = 0; index < levels && level != nullptr; ++index)
    {
        Source source;
        const bool base = image->colourImage != nullptr && index == 0;
        // With a base picture, level 1 maps to mipLevels[0]; without one, level 0 does. For the
        // base level itself the subtraction wraps, but the value is not used.
        const std::size_t mipIndex = index - (image->colourImage != nullptr ? 1u : 0u);
        source.colour = base ? image->colourImage.get() : image->mipLevels[mipIndex].get();
        source.opacity = base ? image->opacityImage.get() : nullptr;
        DDSURFACEDESC2 locked{};
        locked.dwSize = sizeof locked;
        // Starting as busy gets the loop going; it ends on success, on any other error or when the
        // attempts run out.
        HRESULT result = DDERR_WASSTILLDRAWING;
        for (int attempt = 0; attempt < kLockAttempts && result == DDERR_WASSTILLDRAWING; ++attempt)
            result = level->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
        LogDirectDrawResult(result, "Texture2D_D3D7::CreateSurface");
        if (SUCCEEDED(result) && source.colour != nullptr && source.colour->pixels != nullptr)
            memorySize += Upload(source, locked, compressed);
        // Every successful lock is undone, even when the level had no picture to copy.
        if (SUCCEEDED(result))
            LogDirectDrawResult(level->Unlock(nullptr), "Texture2D_D3D7::CreateSurface (Unlock)");
        DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
        IDirectDrawSurface7* next = nullptr;
        // GetAttachedSurface adds a reference to the level it returns. Failure means the chain has
        // ended, and null stops the loop.
        if (FAILED(level->GetAttachedSurface(&caps, &next)))
            next = nullptr;
        level->Release();
        level = next;
    }
    // If the count ran out first, the next level is still referenced and has to be let go.
    if (level != nullptr)
        level->Release();
    // The pixels now live in the surface; building it again after a release loads the pictures
    // anew.
    image->FreeImages();
}

} // namespace Nerovane
