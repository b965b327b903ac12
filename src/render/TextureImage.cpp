/// @file
/// Texture pictures: loading, resizing and the mip chain.
#include "render/TextureImage.h"

#include "render/FileDDS.h"
#include "render/Image.h"
#include "render/RenderLog.h"
#include "render/TextureFactory.h"

#include "core/Error.h"
#include "core/StringUtils.h"

#include <algorithm>
#include <cstring>

namespace Nerovane
{

namespace
{

// Zero passes, since 0 & (0 - 1) is 0, and anything above 65536 fails even when it is a power of
// two. The result only decides whether a warning is logged.
bool IsPowerOfTwo(std::uint32_t size)
{
    return size <= 65536 && (size & (size - 1)) == 0;
}

void WarnUnlessPowerOfTwo(const Image& image, const std::string& file)
{
    if (!IsPowerOfTwo(image.width) || !IsPowerOfTwo(image.height))
        RenderLog::Warning("Texture Image: \"" + file + "\" image size should be power of two");
}

std::unique_ptr<Image> Checkerboard()
{
    auto image = std::make_unique<Image>();
    image->MakeCheckerboard();
    return image;
}

// Does not return null, so callers may use the result without a check. A file that loads but holds
// an empty picture is treated like a failed load.
std::unique_ptr<Image> LoadOrCheckerboard(const std::string& file, bool loadPixels)
{
    auto image = std::make_unique<Image>();
    if (!image->LoadFromFile(file, loadPixels) || image->empty)
        image->MakeCheckerboard();
    return image;
}

// Adding 2 before the shift rounds to nearest with halves going up: 0, 0, 0, 2 gives 4 >> 2 = 1,
// where plain truncation would give 0.
std::uint32_t Average(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return (a + b + c + d + 2) >> 2;
}

} // namespace

std::uint32_t NearestPowerOfTwo(std::uint32_t size, std::uint32_t limit)
{
    // 64 bits wide so that doubling still gets past a size above 2^31 instead of wrapping to 0 and
    // looping forever.
    std::uint64_t p = 1;
    while (p < size)
        p <<= 1;
    // p is now the first power at or above the size and p / 2 the one below it. For 5 the
    // distances are 1 and 3, so 4 wins; for 6 they are 2 and 2, and the strict comparison keeps 8.
    if (size - p / 2 < p - size)
        p /= 2;
    // The limit replaces p as it stands, so the result is a power of two only if the limit is one.
    if (limit != 0)
        p = std::min<std::uint64_t>(p, limit);
    return static_cast<std::uint32_t>(p);
}

// Nothing is read here; the pictures come with Load() or ReadInfo(). The mip setting is sampled
// once, so changing it later does not affect this object.
TextureImage::TextureImage(const TextureFactory& textureDevice, const std::string& colour,
                           const std::string& opacity, bool wantMipMapping)
    : device(textureDevice), colourFile(colour), opacityFile(opacity),
      mipMapping(wantMipMapping && textureDevice.textureSettings.useMipMapping), fromFiles(true)
{
}

TextureImage::TextureImage(const TextureFactory& textureDevice, std::unique_ptr<Image> colour,
                           std::unique_ptr<Image> opacity, bool wantMipMapping)
    : device(textureDevice), colourImage(std::move(colour)), opacityImage(std::move(opacity)),
      mipMapping(wantMipMapping && textureDevice.textureSettings.useMipMapping), fromFiles(false)
{
}

// Defined here, where Image is a complete type, because the unique_ptr members cannot delete the
// forward-declared Image of the header.
TextureImage::~TextureImage() = default;

// Only the text after the last dot counts, in any letter case. A texture given in memory has an
// empty colourFile and so gives false.
bool TextureImage::IsDdsFile() const
{
    const std::size_t dot = colourFile.rfind('.');
    return dot != std::string::npos && ToLower(colourFile.substr(dot + 1)) == "dds";
}

// Reports the size before any rounding to the device, so the numbers can change in Load(): a 100 x
// 60 picture shows as 100 x 60 here and becomes 128 x 64 there if the limits allow.
void TextureImage::ReadInfo()
{
    if (!colourImage && IsDdsFile())
    {
        try
        {
            const FileDDS dds(colourFile, device.textureFormats);
            width = dds.Width();
            height = dds.Height();
            bitsPerPixel = 32;
            formatCode = dds.formatCode;
            return;
        }
        catch (const FileError& error)
        {
            // No return here: a DDS file that throws falls through to the ordinary picture path
            // below, which still yields a size.
            RenderLog::Message(error.message);
        }
    }
    std::unique_ptr<Image> loaded;
    const Image* picture = colourImage.get();
    if (!picture)
    {
        loaded = LoadOrCheckerboard(colourFile, false);
        picture = loaded.get();
    }
    WarnUnlessPowerOfTwo(*picture, colourFile);
    width = picture->width;
    height = picture->height;
    bitsPerPixel = opacityImage || picture->bitsPerPixel == 32 ? 32 : 24;
    formatCode = bitsPerPixel == 32 ? TextureFormatARGB8888 : TextureFormatRGB;
}

// All or nothing: if a wanted level cannot be read, the levels already read are dropped and a
// checkerboard takes their place. The caller then treats that checkerboard as an ordinary colour
// picture.
bool TextureImage::LoadDds()
{
    bool read = false;
    std::uint32_t ddsFormat = 0;
    colourImage = std::make_unique<Image>();
    try
    {
        FileDDS dds(colourFile, device.textureFormats);
        ddsFormat = dds.formatCode;
        read = dds.ReadLevel(*colourImage, 0);
        const std::uint32_t levels = mipMapping ? dds.MipCount() : 1;
        // Level 0 went into colourImage, so the file's level i lands in mipLevels[i - 1]. The
        // first failed read ends the loop.
        for (std::uint32_t i = 1; read && i < levels; ++i)
        {
            mipLevels.push_back(std::make_unique<Image>());
            read = dds.ReadLevel(*mipLevels.back(), i);
        }
    }
    catch (const FileError& error)
    {
        RenderLog::Message(error.message);
    }
    if (read)
    {
        width = colourImage->width;
        height = colourImage->height;
        bitsPerPixel = 32;
        formatCode = ddsFormat;
        return true;
    }
    if (fromFiles)
        opacityImage.reset();
    mipLevels.clear();
    colourImage = Checkerboard();
    return false;
}

void TextureImage::LoadPictures()
{
    colourImage = LoadOrCheckerboard(colourFile, true);
    if (opacityFile.empty())
        return;
    opacityImage = std::make_unique<Image>();
    // The same file for both means that the picture carries its own opacity; copying the pixels
    // saves reading it a second time.
    if (opacityFile == colourFile)
    {
        opacityImage->Create(colourImage->width, colourImage->height, colourImage->bitsPerPixel, true,
                             colourImage->size);
        std::memcpy(opacityImage->pixels.get(), colourImage->pixels.get(), colourImage->size);
        return;
    }
    // Unlike the colour picture, an unreadable opacity picture gets no checkerboard; the texture
    // simply goes without opacity.
    if (!opacityImage->LoadFromFile(opacityFile, true) || opacityImage->empty)
        opacityImage.reset();
}

// Must run before the mip chain is built, because MakeMipLevel() samples both pictures at the same
// coordinates. The opacity picture follows the colour picture's final size and is not rounded by
// itself.
void TextureImage::ResizeToDevice()
{
    const std::uint32_t targetWidth = NearestPowerOfTwo(colourImage->width, device.maxTextureWidth);
    const std::uint32_t targetHeight = NearestPowerOfTwo(colourImage->height, device.maxTextureHeight);
    if (targetWidth != colourImage->width || targetHeight != colourImage->height)
        colourImage->Scale(targetWidth, targetHeight);
    if (opacityImage &&
        (opacityImage->width != colourImage->width || opacityImage->height != colourImage->height))
    {
        RenderLog::Warning("Texture Image: \"" + opacityFile + "\" image size should be the same as \"" +
                           colourFile + "\"");
        opacityImage->Scale(colourImage->width, colourImage->height);
    }
}

// Needs the resized colour picture, since BuildMipChain() takes its level count from this width
// and height. An opacity picture forces 32 bits even over 24-bit colour, to make room for the
// alpha.
void TextureImage::SetInfoFromColour()
{
    width = colourImage->width;
    height = colourImage->height;
    bitsPerPixel = opacityImage || colourImage->bitsPerPixel == 32 ? 32 : 24;
    formatCode = bitsPerPixel == 32 ? TextureFormatARGB8888 : TextureFormatRGB;
}

void TextureImage::BuildMipChain()
{
    // The longer side sets the count, so the chain runs down to 1 x 1: 256 x 64 gives 8 levels,
    // 128 x 32 to 4 x 1, 2 x 1 and 1 x 1. A 1 x 1 picture gets none.
    for (std::uint32_t n = std::max(width, height) / 2; n >= 1; n /= 2)
    {
        const Image& source = mipLevels.empty() ? *colourImage : *mipLevels.back();
        auto level = std::make_unique<Image>();
        // Only the first level takes the opacity picture. That level is 32-bit with the alpha
        // merged in, so the later ones average it like any other channel.
        MakeMipLevel(*level, source, mipLevels.empty() ? opacityImage.get() : nullptr);
        mipLevels.push_back(std::move(level));
    }
    // Painted after the chain is built, so that only the first level shows red.
    if (mipLevels.empty() || !device.textureSettings.showMipMaps)
        return;
    Image& first = *mipLevels.front();
    const std::uint32_t step = first.BytesPerPixel();
    for (std::size_t i = 0; i < std::size_t(first.width) * first.height; ++i)
    {
        std::uint8_t* p = first.pixels.get() + i * step;
        // The alpha byte of a 32-bit level is left as it was, so transparency still shows.
        p[0] = 255;
        if (step >= 3)
            p[1] = p[2] = 0;
    }
}

// Pictures already held are used again and only the levels are rebuilt. A DDS file that reads well
// returns early, so its levels are neither resized nor filtered nor painted red.
void TextureImage::Load()
{
    mipLevels.clear();
    if (!colourImage && IsDdsFile() && LoadDds())
        return;
    if (!colourImage)
        LoadPictures();
    WarnUnlessPowerOfTwo(*colourImage, colourFile);
    ResizeToDevice();
    SetInfoFromColour();
    if (mipMapping)
        BuildMipChain();
}

void TextureImage::MakeMipLevel(Image& destination, const Image& source, const Image* opacity)
{
    const std::uint32_t w = std::max(1u, source.width / 2);
    const std::uint32_t h = std::max(1u, source.height / 2);
    destination.Create(w, h, opacity ? 32 : source.bitsPerPixel, true);
    const std::uint32_t in = source.BytesPerPixel();
    const std::uint32_t out = destination.BytesPerPixel();
    // A 32-bit opacity picture gives its alpha byte; any other depth gives the first byte of the
    // pixel.
    const std::uint32_t alphaByte = opacity && opacity->bitsPerPixel == 32 ? 3 : 0;
    const std::uint32_t opacityStep = opacity ? opacity->BytesPerPixel() : 0;
    for (std::uint32_t y = 0; y < h; ++y)
    {
        // Clamping lets a side of 1 work: both rows become row 0 and its pixels count twice. With
        // an odd side above 1 the last row or column is not read, as 5 halves to 2 and uses only 0
        // to 3.
        const std::uint32_t y0 = std::min(2 * y, source.height - 1);
        const std::uint32_t y1 = std::min(2 * y + 1, source.height - 1);
        std::uint8_t* target = destination.Row(y);
        for (std::uint32_t x = 0; x < w; ++x, target += out)
        {
            const std::uint32_t x0 = std::min(2 * x, source.width - 1);
            const std::uint32_t x1 = std::min(2 * x + 1, source.width - 1);
            const std::uint8_t* a = source.Row(y0) + std::size_t(x0) * in;
            const std::uint8_t* b = source.Row(y0) + std::size_t(x1) * in;
            const std::uint8_t* c = source.Row(y1) + std::size_t(x0) * in;
            const std::uint8_t* d = source.Row(y1) + std::size_t(x1) * in;
            if (!opacity)
            {
                for (std::uint32_t k = 0; k < in; ++k)
                    target[k] = static_cast<std::uint8_t>(Average(a[k], b[k], c[k], d[k]));
                continue;
            }
            for (std::uint32_t k = 0; k < 3; ++k)
            {
                // A source with fewer than 3 bytes per pixel has its first byte repeated in all
                // three colour channels.
                const std::uint32_t byte = in >= 3 ? k : 0;
                target[k] = static_cast<std::uint8_t>(Average(a[byte], b[byte], c[byte], d[byte]));
            }
            // The opacity picture has the source's size; clamping only guards a caller's mismatch.
            auto alpha = [&](std::uint32_t column, std::uint32_t row)
            {
                row = std::min(row, opacity->height - 1);
                column = std::min(column, opacity->width - 1);
                return opacity->Row(row)[std::size_t(column) * opacityStep + alphaByte];
            };
            target[3] = static_cast<std::uint8_t>(
                Average(alpha(x0, y0), alpha(x1, y0), alpha(x0, y1), alpha(x1, y1)));
        }
    }
}

// Pictures given in memory stay, as there is no file to read them from again. For file textures
// the empty colourImage makes the next Load() read the files anew. Size and format stay set.
void TextureImage::FreeImages()
{
    mipLevels.clear();
    if (!fromFiles)
        return;
    colourImage.reset();
    opacityImage.reset();
}

} // namespace Nerovane
