/// @file
/// Pixel-format recognition.
#include "platform/win32/DirectDrawFormats.h"

#include "platform/win32/GraphicsMachine.h"

namespace Platform
{

namespace
{

// Translates between DirectDraw pixel formats, display bit depths and the rasterizer's colour,
// depth and texture formats. Recognition goes by flags, bit counts and masks, and a format the
// rasterizer cannot represent gives an empty optional that the caller must check. Colour targets
// are matched on selected fields, while uncompressed textures go through SamePixelFormat and must
// match a known format in full.
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;

} // namespace

bool SamePixelFormat(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b)
{
    if (a.dwFlags != b.dwFlags)
        return false;
    // For a FOURCC format the code alone identifies it, so bit counts and masks are ignored. The
    // flags are already known to be equal, so testing one side is enough.
    if ((a.dwFlags & DDPF_FOURCC) != 0)
        return a.dwFourCC == b.dwFourCC;
    return a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask && a.dwGBitMask == b.dwGBitMask &&
           a.dwBBitMask == b.dwBBitMask && a.dwRGBAlphaBitMask == b.dwRGBAlphaBitMask;
}

DDPIXELFORMAT DisplayPixelFormat(DWORD bitsPerPixel)
{
    switch (bitsPerPixel)
    {
    case 16:
        return GraphicsMachine::Rgb565();
    case 32:
        return GraphicsMachine::Xrgb8888();
    case 24:
    {
        // Keeps the 32-bit format's masks and changes only the bit count. ColourFormatOf does not
        // recognise the result, as it wants 16 or 32 bits; ColourFormatForDisplay handles a 24-bit
        // display instead.
        DDPIXELFORMAT format = GraphicsMachine::Xrgb8888();
        format.dwRGBBitCount = 24;
        return format;
    }
    // Every other depth, 8 bits included, is described as palettized and keeps the bit count it
    // was given, with all masks zero.
    default:
    {
        DDPIXELFORMAT format{};
        format.dwSize = sizeof(DDPIXELFORMAT);
        format.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
        format.dwRGBBitCount = bitsPerPixel;
        return format;
    }
    }
}

std::optional<Raster::ColourFormat> ColourFormatForDisplay(DWORD bitsPerPixel)
{
    // 24-bit displays keep their surfaces in 32 bits; the rasterizer has no packed 24-bit target.
    if (bitsPerPixel == 16)
        return Raster::ColourFormat::R5G6B5;
    if (bitsPerPixel == 24 || bitsPerPixel == 32)
        return Raster::ColourFormat::X8R8G8B8;
    return std::nullopt;
}

std::optional<Raster::ColourFormat> ColourFormatOf(const DDPIXELFORMAT& format)
{
    // Depth, luminance, bump and FOURCC formats are ruled out first, so the fields read below
    // really describe RGB colour.
    if ((format.dwFlags & (DDPF_FOURCC | DDPF_ZBUFFER | DDPF_LUMINANCE | DDPF_BUMPDUDV)) != 0 ||
        (format.dwFlags & DDPF_RGB) == 0)
        return std::nullopt;
    if (format.dwRGBBitCount == 16 && format.dwRBitMask == 0xF800 && format.dwGBitMask == 0x07E0 &&
        format.dwBBitMask == 0x001F)
        return Raster::ColourFormat::R5G6B5;
    // The alpha mask is not examined, so a 32-bit format with these colour masks maps to X8R8G8B8
    // even if it carries alpha.
    if (format.dwRGBBitCount == 32 && format.dwRBitMask == 0x00FF0000 && format.dwGBitMask == 0x0000FF00 &&
        format.dwBBitMask == 0x000000FF)
        return Raster::ColourFormat::X8R8G8B8;
    return std::nullopt;
}

DDPIXELFORMAT PixelFormatOf(Raster::ColourFormat format)
{
    return format == Raster::ColourFormat::R5G6B5 ? GraphicsMachine::Rgb565() : GraphicsMachine::Xrgb8888();
}

std::optional<Raster::DepthFormat> DepthFormatOf(const DDPIXELFORMAT& format)
{
    if ((format.dwFlags & DDPF_ZBUFFER) == 0)
        return std::nullopt;
    const bool stencil = (format.dwFlags & DDPF_STENCILBUFFER) != 0;
    // With stencil, the depth count must be the full 32 bits including the 8 of stencil: 32 and 8
    // give D24S8, while 24 and 8 give nothing.
    if (stencil)
        return format.dwZBufferBitDepth == 32 && format.dwStencilBitDepth == 8
                   ? std::optional(Raster::DepthFormat::D24S8)
                   : std::nullopt;
    if (format.dwZBufferBitDepth == 16)
        return Raster::DepthFormat::D16;
    // Without stencil, 24-bit depth is widened to D32, so both counts share one rasterizer format.
    if (format.dwZBufferBitDepth == 24 || format.dwZBufferBitDepth == 32)
        return Raster::DepthFormat::D32;
    return std::nullopt;
}

std::optional<Raster::TextureFormat> TextureFormatOf(const DDPIXELFORMAT& format)
{
    if ((format.dwFlags & DDPF_FOURCC) != 0)
    {
        switch (format.dwFourCC)
        {
        case FOURCC_DXT1:
            return Raster::TextureFormat::Dxt1;
        case FOURCC_DXT2:
            return Raster::TextureFormat::Dxt2;
        case FOURCC_DXT3:
            return Raster::TextureFormat::Dxt3;
        case FOURCC_DXT4:
            return Raster::TextureFormat::Dxt4;
        case FOURCC_DXT5:
            return Raster::TextureFormat::Dxt5;
        default:
            return std::nullopt;
        }
    }
    // The alpha mask and flags count here, so a 32-bit format without the alpha of Argb8888 is not
    // taken as A8R8G8B8.
    if (SamePixelFormat(format, GraphicsMachine::Argb8888()))
        return Raster::TextureFormat::A8R8G8B8;
    if (SamePixelFormat(format, GraphicsMachine::Argb4444()))
        return Raster::TextureFormat::A4R4G4B4;
    if (SamePixelFormat(format, GraphicsMachine::Rgb565()))
        return Raster::TextureFormat::R5G6B5;
    return std::nullopt;
}

bool IsCompressed(Raster::TextureFormat format)
{
    // Compression is decided by exclusion: any format not named here counts as compressed, so a
    // new uncompressed texture format must be added to this test.
    return format != Raster::TextureFormat::A8R8G8B8 && format != Raster::TextureFormat::A4R4G4B4 &&
           format != Raster::TextureFormat::R5G6B5;
}

} // namespace Platform
