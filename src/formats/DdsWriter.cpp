/// @file
/// DDS writer.
#include "formats/DdsWriter.h"

#include "formats/ByteWriter.h"

#include <stdexcept>

namespace Formats
{

namespace
{

// Writes a DDS file as a fixed 128-byte head followed by the given level data, appended unchanged.
// WriteDds chooses between a compressed and a 32-bit layout by whether a FourCC is given, and the
// flags, size field and pixel format all follow that choice. DdsPixelLevel turns a picture into
// bytes that suit the 32-bit layout, so callers run it for each level first and pass the results
// to WriteDds.
constexpr std::uint32_t kCaps = 0x1;
constexpr std::uint32_t kHeight = 0x2;
constexpr std::uint32_t kWidth = 0x4;
constexpr std::uint32_t kPitch = 0x8;
constexpr std::uint32_t kPixelFormat = 0x1000;
constexpr std::uint32_t kMipMapCount = 0x20000;
constexpr std::uint32_t kLinearSize = 0x80000;
// These three go in the flags of the nested pixel format, a separate set from the header flags
// above, so equal values do not clash.
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kFourCC = 0x4;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kCapsTexture = 0x1000;
constexpr std::uint32_t kCapsComplex = 0x8;
constexpr std::uint32_t kCapsMipMap = 0x400000;

// Packs the first character into the lowest byte, so PutU32 writes the text in reading order. The
// casts to uint8_t keep a negative char from spreading its sign over the higher bytes.
std::uint32_t FourCCValue(const std::string& text)
{
    if (text.size() != 4)
        throw std::invalid_argument("DDS: a FourCC has four characters");
    return std::uint32_t(std::uint8_t(text[0])) | std::uint32_t(std::uint8_t(text[1])) << 8 |
           std::uint32_t(std::uint8_t(text[2])) << 16 | std::uint32_t(std::uint8_t(text[3])) << 24;
}

} // namespace

std::vector<std::uint8_t> WriteDds(const DdsDescription& description,
                                   const std::vector<std::vector<std::uint8_t>>& levels)
{
    const bool compressed = !description.fourCC.empty();
    std::uint32_t flags = kCaps | kHeight | kWidth | kPixelFormat | (compressed ? kLinearSize : kPitch);
    if (description.mipCount != 0)
        flags |= kMipMapCount;
    std::vector<std::uint8_t> out;
    PutU32(out, FourCCValue("DDS "));
    PutU32(out, 124);
    PutU32(out, flags);
    PutU32(out, description.height);
    PutU32(out, description.width);
    // Compressed data gives the byte size of the first level, or 0 without levels; pixels give the
    // bytes in one row, so a width of 64 gives 256.
    PutU32(out, compressed ? (levels.empty() ? 0 : std::uint32_t(levels[0].size())) : description.width * 4);
    PutU32(out, 0);
    PutU32(out, description.mipCount);
    for (int i = 0; i < 11; ++i)
        PutU32(out, 0);
    PutU32(out, 32);
    if (compressed)
    {
        PutU32(out, kFourCC);
        PutU32(out, FourCCValue(description.fourCC));
        // The bit count and four masks have no meaning for compressed data but still take their 20
        // bytes, keeping both branches the same length.
        for (int i = 0; i < 5; ++i)
            PutU32(out, 0);
    }
    else
    {
        PutU32(out, kRgb | (description.alpha ? kAlphaPixels : 0));
        PutU32(out, 0);
        PutU32(out, 32);
        PutU32(out, 0x00FF0000);
        PutU32(out, 0x0000FF00);
        PutU32(out, 0x000000FF);
        PutU32(out, description.alpha ? 0xFF000000 : 0);
    }
    // A count of 1 sets the mipmap header flag above but not these bits, which need more than one
    // level.
    PutU32(out, kCapsTexture | (description.mipCount > 1 ? kCapsComplex | kCapsMipMap : 0));
    for (int i = 0; i < 4; ++i)
        PutU32(out, 0);
    for (const auto& level : levels)
        out.insert(out.end(), level.begin(), level.end());
    return out;
}

std::vector<std::uint8_t> DdsPixelLevel(const PictureView& picture)
{
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(picture.width) * picture.height * 4);
    for (std::uint32_t r = 0; r < picture.height; ++r)
    {
        for (std::uint32_t x = 0; x < picture.width; ++x)
        {
            // Picture row 0 is the bottom one, so rows are taken from the last downwards to put
            // the top row first.
            const std::uint8_t* p = picture.Pixel(x, picture.height - 1 - r);
            const bool grey = picture.channels == 1;
            PutU8(out, grey ? p[0] : p[2]);
            PutU8(out, grey ? p[0] : p[1]);
            PutU8(out, p[0]);
            PutU8(out, picture.channels == 4 ? p[3] : 255);
        }
    }
    return out;
}

} // namespace Formats
