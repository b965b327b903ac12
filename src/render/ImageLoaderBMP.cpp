/// @file
/// BMP reader: 8-bit palette, 24- and 32-bit pictures, bottom-up or top-down,
/// with the 40-byte information header or a longer one (V2 to V5). Pixels
/// start at the file header's data offset; 32-bit pictures may give their
/// channels by BI_BITFIELDS masks. Anything else is refused as unsupported
/// rather than decoded into a wrong picture.
#include "render/Image.h"
#include "render/ImageLoaders.h"
#include "render/ImageStream.h"

#include "core/Error.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace Nerovane::ImageLoaders
{

namespace
{

constexpr std::uint32_t kHeaderSize = 54;
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
/// The largest information header (BITMAPV5HEADER).
constexpr std::uint32_t kLargestInfoHeaderSize = 124;
/// The V3 header is the first to hold the alpha mask.
constexpr std::uint32_t kAlphaMaskInfoSize = 56;
constexpr std::uint32_t kPaletteSize = 1024;
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr std::uint32_t kCompressionAlphaBitFields = 6;

std::string UnsupportedText(const std::string& path)
{
    return "Unsupported \"" + path + "\" file format";
}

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

/// Where the file's pixel rows go.
struct RowLayout
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t stride = 0;
    bool topDown = false;
};

/// One channel of a BI_BITFIELDS pixel: a run of 1 to 8 set bits, or none (the channel is absent).
struct ChannelMask
{
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;

    std::uint8_t From(std::uint32_t pixel, std::uint8_t absent) const
    {
        if (mask == 0)
            return absent;
        return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / maximum);
    }
};

ChannelMask MakeChannelMask(std::uint32_t mask, bool required, const std::string& path)
{
    if (mask == 0 && !required)
        return {};
    const int shift = std::countr_zero(mask);
    const std::uint32_t run = mask == 0 ? 0 : mask >> shift;
    const int bits = std::popcount(run);
    if (run == 0 || bits > 8 || (run & (run + 1)) != 0)
        throw FileError(UnsupportedText(path));
    return {mask, shift, run};
}

/// R, G, B and A masks of a BI_BITFIELDS picture; they follow the 40 bytes of the information header,
/// inside a longer header or after the short one.
std::array<ChannelMask, 4> ReadMasks(ImageStream& stream, std::uint32_t infoSize, std::uint32_t compression,
                                     const std::string& path)
{
    const bool alphaPresent = infoSize >= kAlphaMaskInfoSize || compression == kCompressionAlphaBitFields;
    std::uint8_t bytes[16] = {};
    stream.SeekTo(kHeaderSize);
    stream.Read(bytes, alphaPresent ? 16 : 12, path);
    return {MakeChannelMask(ReadU32(bytes), true, path), MakeChannelMask(ReadU32(bytes + 4), true, path),
            MakeChannelMask(ReadU32(bytes + 8), true, path), MakeChannelMask(ReadU32(bytes + 12), false, path)};
}

void ReadPaletteRows(Image& image, ImageStream& stream, const std::uint8_t* palette, const RowLayout& rows,
                     const std::string& path)
{
    CheckRowsPresent(stream, rows.stride, rows.width, rows.height, path);
    image.Create(rows.width, rows.height, 24, true);
    std::vector<std::uint8_t> indices(rows.stride);
    for (std::uint32_t r = 0; r < rows.height; ++r)
    {
        stream.ReadSome(indices.data(), rows.stride);
        std::uint8_t* out = image.Row(ImageRow(r, rows.height, rows.topDown));
        for (std::uint32_t x = 0; x < rows.width; ++x, out += 3)
        {
            const std::uint8_t* entry = palette + 4 * indices[x];
            out[0] = entry[2];
            out[1] = entry[1];
            out[2] = entry[0];
        }
    }
}

void ReadMaskedRows(Image& image, ImageStream& stream, const std::array<ChannelMask, 4>& masks,
                    const RowLayout& rows, const std::string& path)
{
    CheckRowsPresent(stream, rows.stride, std::uint64_t(rows.width) * 4, rows.height, path);
    image.Create(rows.width, rows.height, 32, true);
    std::vector<std::uint8_t> row(rows.stride);
    for (std::uint32_t r = 0; r < rows.height; ++r)
    {
        stream.ReadSome(row.data(), rows.stride);
        std::uint8_t* out = image.Row(ImageRow(r, rows.height, rows.topDown));
        for (std::uint32_t x = 0; x < rows.width; ++x, out += 4)
        {
            const std::uint32_t pixel = ReadU32(row.data() + 4 * x);
            for (std::size_t c = 0; c < 4; ++c)
                out[c] = masks[c].From(pixel, 255);
        }
    }
}

void ReadPlainRows(Image& image, ImageStream& stream, std::uint32_t bitCount, const RowLayout& rows,
                   const std::string& path)
{
    const std::uint64_t rowBytes = std::uint64_t(rows.width) * (bitCount / 8);
    CheckRowsPresent(stream, rows.stride, rowBytes, rows.height, path);
    image.Create(rows.width, rows.height, bitCount, true);
    for (std::uint32_t r = 0; r < rows.height; ++r)
    {
        stream.Read(image.Row(ImageRow(r, rows.height, rows.topDown)), rowBytes, path);
        stream.SeekTo(stream.Position() + (rows.stride - rowBytes));
    }
    image.SwapRedBlue();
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
    if (bitCount != 8 && bitCount != 24 && bitCount != 32)
        throw FileError(UnsupportedText(path));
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

    // Other information headers (the 12-byte core header, OS/2's) lay out their fields differently.
    const std::uint32_t infoSize = ReadU32(header + 14);
    if (infoSize < kInfoHeaderSize || infoSize > kLargestInfoHeaderSize || infoSize % 4 != 0)
        throw FileError(UnsupportedText(path));
    const std::uint32_t compression = ReadU32(header + 30);
    const bool bitFields = compression == kCompressionBitFields || compression == kCompressionAlphaBitFields;
    if (compression != kCompressionNone && !(bitFields && bitCount == 32))
        throw FileError(UnsupportedText(path));

    std::uint8_t palette[kPaletteSize];
    std::array<ChannelMask, 4> masks;
    if (bitCount == 8)
    {
        stream.SeekTo(kFileHeaderSize + infoSize);
        stream.Read(palette, sizeof palette, path);
    }
    else if (bitFields)
        masks = ReadMasks(stream, infoSize, compression, path);
    // Pixels start at the data offset, never inside the headers.
    const std::uint64_t dataOffset = ReadU32(header + 10);
    if (dataOffset < std::max<std::uint64_t>(stream.Position(), kFileHeaderSize + infoSize) ||
        dataOffset > stream.Size())
        throw FileError(IncorrectFormatText(path));
    stream.SeekTo(dataOffset);

    const RowLayout rows{w, h, (std::uint64_t(w) * (bitCount / 8) + 3) & ~std::uint64_t(3), topDown};
    if (bitCount == 8)
        ReadPaletteRows(image, stream, palette, rows, path);
    else if (bitFields)
        ReadMaskedRows(image, stream, masks, rows, path);
    else
        ReadPlainRows(image, stream, bitCount, rows, path);
}

} // namespace Nerovane::ImageLoaders
