/// @file
/// BMP writer.
#include "formats/BmpWriter.h"

#include "formats/ByteWriter.h"

#include <array>
#include <bit>
#include <map>
#include <stdexcept>

namespace Formats
{

namespace
{

using Colour = std::array<std::uint8_t, 3>;

// Reduces a pixel to three channels: a grey value is repeated and any alpha is dropped, so pixels
// that differ only in alpha count as one colour.
Colour ColourAt(const PictureView& picture, std::uint32_t x, std::uint32_t row)
{
    const std::uint8_t* p = picture.Pixel(x, row);
    return picture.channels == 1 ? Colour{p[0], p[0], p[0]} : Colour{p[0], p[1], p[2]};
}

// Numbers the colours in the order they are first met, starting from the picture's row 0, while
// the map itself is sorted by colour.
std::map<Colour, std::uint8_t> BuildPalette(const PictureView& picture)
{
    std::map<Colour, std::uint8_t> palette;
    for (std::uint32_t row = 0; row < picture.height; ++row)
    {
        for (std::uint32_t x = 0; x < picture.width; ++x)
        {
            const Colour colour = ColourAt(picture, x, row);
            if (palette.contains(colour))
                continue;
            // Checked only for a new colour, so exactly 256 colours pass and the 257th throws
            // before its index could wrap round to 0 in the cast below.
            if (palette.size() == 256)
                throw std::invalid_argument("BMP: more than 256 colours for an 8-bit file");
            palette.emplace(colour, static_cast<std::uint8_t>(palette.size()));
        }
    }
    return palette;
}

void PutInfoHeader(std::vector<std::uint8_t>& out, const PictureView& picture, const BmpOptions& options,
                   std::uint32_t stride)
{
    PutU32(out, options.infoHeaderSize);
    PutU32(out, picture.width);
    // A negative height marks top-down rows. The unsigned subtraction yields its two's complement
    // bits: height 2 becomes 0xFFFFFFFE, which reads back as -2.
    PutU32(out, options.topDown ? 0 - picture.height : picture.height);
    PutU16(out, 1);
    PutU16(out, options.bitCount);
    PutU32(out, options.bitFields ? 3 : 0);
    PutU32(out, stride * picture.height);
    // Horizontal and vertical resolution in pixels per metre, about 72 per inch.
    PutU32(out, 2835);
    PutU32(out, 2835);
    // The full 256 entries are declared even when fewer colours are used, matching the fixed
    // 1024-byte palette that WriteBmp emits.
    PutU32(out, options.bitCount == 8 ? 256 : 0);
    PutU32(out, 0);
    const bool longHeader = options.infoHeaderSize > 40;
    // A long header has four mask fields inside it, zeroed when unused. After a 40-byte header the
    // three masks are extra bytes, which WriteBmp counts as maskBytes.
    if (options.bitFields)
        for (std::size_t c = 0; c < (longHeader ? 4u : 3u); ++c)
            PutU32(out, options.masks[c]);
    else if (longHeader)
        out.resize(out.size() + 16, 0);
    if (!longHeader)
        return;
    PutU32(out, 0x73524742); // "sRGB": no end points, gammas or profile follow
    // 60 bytes are written by now, so 48 remain for a 108-byte header and 64 for a 124-byte one.
    // WriteBmp admits no other long size, so the subtraction cannot go below zero.
    out.resize(out.size() + (options.infoHeaderSize - 60), 0);
}

/// The pixel's value packed by the masks, each of which selects one whole byte.
std::uint32_t PackedPixel(const std::uint8_t* rgba, const std::array<std::uint32_t, 4>& masks, bool alpha)
{
    std::uint32_t packed = 0;
    // The count of trailing zeros is the channel's shift: mask 0x0000FF00 gives 8, so 0x12 lands
    // as 0x1200. Without alpha the fourth byte stays 0.
    for (std::size_t c = 0; c < (alpha ? 4u : 3u); ++c)
        packed |= (std::uint32_t{rgba[c]} << std::countr_zero(masks[c])) & masks[c];
    return packed;
}

} // namespace

std::vector<std::uint8_t> WriteBmp(const PictureView& picture, const BmpOptions& options)
{
    const std::uint32_t bytes = options.bitCount / 8;
    // 32-bit output reads a fourth byte from each pixel, so it needs a four-channel picture; 8 and
    // 24 bits take their colour through ColourAt.
    if ((bytes != 1 && bytes != 3 && bytes != 4) || (bytes == 4 && picture.channels != 4))
        throw std::invalid_argument("BMP: unsupported bit count for this picture");
    const std::uint32_t info = options.infoHeaderSize;
    if ((info != 40 && info != 108 && info != 124) || (options.bitFields && bytes != 4))
        throw std::invalid_argument("BMP: unsupported header for this picture");
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15 + 3)
    // & ~3 gives 16.
    const std::uint32_t stride = (picture.width * bytes + 3) & ~3u;
    const std::uint32_t paletteBytes = bytes == 1 ? 1024 : 0;
    const std::uint32_t maskBytes = options.bitFields && info == 40 ? 12 : 0;
    // Must equal the bytes written before the first pixel, since readers seek by it: 14 + 40 = 54
    // for a plain 24-bit file, 1078 with a palette.
    const std::uint32_t dataOffset = 14 + info + maskBytes + paletteBytes + options.gap;
    std::vector<std::uint8_t> out;
    out.reserve(dataOffset + std::size_t(stride) * picture.height);
    PutU16(out, 0x4D42);
    PutU32(out, dataOffset + stride * picture.height);
    PutU32(out, 0);
    PutU32(out, dataOffset);
    PutInfoHeader(out, picture, options, stride);

    std::map<Colour, std::uint8_t> palette;
    if (bytes == 1)
    {
        palette = BuildPalette(picture);
        // Each entry is blue, green, red and a zero byte; entries past the colours found stay
        // black.
        std::vector<std::uint8_t> entries(1024, 0);
        for (const auto& [colour, index] : palette)
        {
            entries[4 * index] = colour[2];
            entries[4 * index + 1] = colour[1];
            entries[4 * index + 2] = colour[0];
        }
        out.insert(out.end(), entries.begin(), entries.end());
    }
    out.resize(out.size() + options.gap, 0);
    for (std::uint32_t r = 0; r < picture.height; ++r)
    {
        // Picture row 0 is the bottom one, so the usual bottom-up file takes rows as they come and
        // a top-down file starts from the last.
        const std::uint32_t row = options.topDown ? picture.height - 1 - r : r;
        for (std::uint32_t x = 0; x < picture.width; ++x)
        {
            const Colour colour = ColourAt(picture, x, row);
            if (bytes == 1)
            {
                PutU8(out, palette.at(colour));
                continue;
            }
            if (options.bitFields)
            {
                PutU32(out, PackedPixel(picture.Pixel(x, row), options.masks, info > 40));
                continue;
            }
            PutU8(out, colour[2]);
            PutU8(out, colour[1]);
            PutU8(out, colour[0]);
            if (bytes == 4)
                PutU8(out, picture.Pixel(x, row)[3]);
        }
        out.resize(out.size() + (stride - picture.width * bytes), 0);
    }
    return out;
}

} // namespace Formats
