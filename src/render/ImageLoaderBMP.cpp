/// @file
/// BMP reader: 8-bit palette, 24- and 32-bit pictures, bottom-up or top-down.
#include "render/Image.h"
#include "render/ImageLoaders.h"
#include "render/ImageStream.h"

#include "core/Error.h"

#include <cstring>
#include <vector>

namespace Nerovane::ImageLoaders
{

namespace
{

constexpr std::uint32_t kHeaderSize = 54;
constexpr std::uint32_t kPaletteSize = 1024;

// Rows of the file in the order they appear, mapped to image rows.
std::uint32_t ImageRow(std::uint32_t fileRow, std::uint32_t height, bool topDown)
{
    return topDown ? height - 1 - fileRow : fileRow;
}

// The last row's padding may be missing: skipping past the end stops there.
void CheckRowsPresent(const ImageStream& stream, std::uint64_t stride, std::uint64_t rowBytes,
                      std::uint32_t height, const std::string& path)
{
    if (stream.Remaining() < (height - 1) * stride + rowBytes)
        throw FileError(IncorrectFormatText(path));
}

} // namespace

void LoadBMP(Image& image, ImageStream& stream, const std::string& path, bool loadPixels)
{
    std::uint8_t header[kHeaderSize];
    stream.Read(header, sizeof header, path);
    if (ReadU16(header) != 0x4D42)
        throw FileError(IncorrectFormatText(path));
    const std::int32_t width = static_cast<std::int32_t>(ReadU32(header + 18));
    const std::int32_t signedHeight = static_cast<std::int32_t>(ReadU32(header + 22));
    const std::uint16_t bitCount = ReadU16(header + 28);
    const std::uint32_t compression = ReadU32(header + 30);
    if (bitCount != 8 && bitCount != 24 && bitCount != 32)
        throw FileError("Unsupported \"" + path + "\" file format");
    const bool topDown = signedHeight < 0;
    const std::uint64_t height = topDown ? 0 - std::int64_t(signedHeight) : std::uint64_t(signedHeight);
    if (width < 0)
        throw FileError(IncorrectFormatText(path));
    const std::uint32_t bitsPerPixel = bitCount == 32 ? 32 : 24;
    CheckPictureSize(std::uint64_t(width), height, bitsPerPixel, path);
    const std::uint32_t w = static_cast<std::uint32_t>(width);
    const std::uint32_t h = static_cast<std::uint32_t>(height);
    if (!loadPixels)
    {
        image.Create(w, h, bitsPerPixel, false);
        return;
    }

    const std::uint64_t fileRowBytes = std::uint64_t(w) * (bitCount / 8);
    const std::uint64_t stride = (fileRowBytes + 3) & ~std::uint64_t(3);
    if (bitCount == 8)
    {
        if (compression != 0)
            throw FileError("Unsupported \"" + path + "\" file format");
        std::uint8_t palette[kPaletteSize];
        stream.Read(palette, sizeof palette, path);
        CheckRowsPresent(stream, stride, fileRowBytes, h, path);
        image.Create(w, h, 24, true);
        std::vector<std::uint8_t> indices(stride);
        for (std::uint32_t r = 0; r < h; ++r)
        {
            stream.ReadSome(indices.data(), stride);
            std::uint8_t* out = image.Row(ImageRow(r, h, topDown));
            for (std::uint32_t x = 0; x < w; ++x, out += 3)
            {
                const std::uint8_t* entry = palette + 4 * indices[x];
                out[0] = entry[2];
                out[1] = entry[1];
                out[2] = entry[0];
            }
        }
        return;
    }

    CheckRowsPresent(stream, stride, fileRowBytes, h, path);
    image.Create(w, h, bitsPerPixel, true);
    for (std::uint32_t r = 0; r < h; ++r)
    {
        stream.Read(image.Row(ImageRow(r, h, topDown)), fileRowBytes, path);
        stream.SeekTo(stream.Position() + (stride - fileRowBytes));
    }
    image.SwapRedBlue();
}

} // namespace Nerovane::ImageLoaders
