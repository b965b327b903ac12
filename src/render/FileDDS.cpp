/// @file
/// DDS reader.
#include "render/FileDDS.h"

#include "render/Image.h"
#include "render/ImageFile.h"
#include "render/ImageLoaders.h"
#include "render/ImageStream.h"
#include "render/RenderLog.h"
#include "render/TextureFactory.h"

#include "core/Error.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace Nerovane
{

namespace
{

using ImageLoaders::ReadU16;
using ImageLoaders::ReadU32;

// The constructor reads the 128-byte head and settles formatCode; levels can then be read in any
// order, since ReadLevel finds a level by adding up the sizes of those before it. DxtNumber and
// formatCode choose between masked pixels, blocks kept compressed and blocks decoded to 32-bit
// pixels. Each route turns the picture over, putting the file's first row last. The routes share
// the head fields and the stream position. ReadLevel catches and logs a FileError, while the
// constructors let it through to their caller.
constexpr std::uint32_t FourCC(const char (&text)[5])
{
    // The casts through uint8_t keep a character with its high bit set from sign-extending over
    // the other bytes.
    return std::uint32_t(std::uint8_t(text[0])) | std::uint32_t(std::uint8_t(text[1])) << 8 |
           std::uint32_t(std::uint8_t(text[2])) << 16 | std::uint32_t(std::uint8_t(text[3])) << 24;
}

// The order matters: DxtNumber returns the index plus 1, so DXT3 must stay at index 2.
constexpr std::uint32_t kDxtFourCC[] = {FourCC("DXT1"), FourCC("DXT2"), FourCC("DXT3"), FourCC("DXT4"),
                                        FourCC("DXT5")};

// Clamped to 1, so a 16x4 picture goes on as 8x2, 4x1, 2x1, 1x1. Shifting a 32-bit value by 32 or
// more is undefined, hence the test on times.
std::uint32_t Halved(std::uint32_t size, std::uint32_t times)
{
    return std::max(1u, times >= 32 ? 0 : size >> times);
}

// The masked field widened or narrowed to 8 bits.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask)
{
    // An empty mask would give a shift of 32 below, which is undefined.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // The one is 64-bit because a full mask has 32 bits, too many to shift a 32-bit one by. The
    // mask's bits are taken as a single run.
    const std::uint32_t v = static_cast<std::uint32_t>((pixel >> shift) & ((std::uint64_t(1) << bits) - 1));
    if (bits >= 8)
        return static_cast<std::uint8_t>(v >> (bits - 8));
    std::uint32_t widened = 0;
    // Repeats the field from the top bit down until 8 bits are filled, so full scale stays full
    // scale. The 5-bit value 22 (10110) gives 176 from the first pass and 5 from the second,
    // together 181; 31 gives 255.
    for (int filled = 0; filled < 8; filled += bits)
        widened |= filled + bits <= 8 ? v << (8 - filled - bits) : v >> (filled + bits - 8);
    return static_cast<std::uint8_t>(widened);
}

using Rgba = std::uint8_t[4];

// The low bits of each channel are filled with its own top bits, so 0 stays 0 and the largest
// value reaches 255: red 31 becomes 248 | 7.
void Widen565(std::uint32_t c, std::uint8_t* out)
{
    out[0] = static_cast<std::uint8_t>((c >> 11) << 3 | c >> 13);
    out[1] = static_cast<std::uint8_t>(((c >> 5) & 63) << 2 | ((c >> 9) & 3));
    out[2] = static_cast<std::uint8_t>((c & 31) << 3 | ((c >> 2) & 7));
    out[3] = 255;
}

// The 16 texels of a colour block, row-major from the block's first row.
void DecodeColourBlock(const std::uint8_t* block, bool dxt1, std::uint8_t texels[16][4])
{
    const std::uint32_t c0 = ReadU16(block);
    const std::uint32_t c1 = ReadU16(block + 2);
    Rgba colours[4];
    Widen565(c0, colours[0]);
    Widen565(c1, colours[1]);
    // A DXT1 block chooses its palette by the order of its two packed colours: c0 > c1 gives two
    // blends at thirds, otherwise one midpoint and a transparent black. For channel values 255 and
    // 0 that is 170 and 85, or 127 and 0. The other formats use thirds whatever the order.
    const bool fourColours = !dxt1 || c0 > c1;
    for (int k = 0; k < 3; ++k)
    {
        const std::uint32_t a = colours[0][k];
        const std::uint32_t b = colours[1][k];
        colours[2][k] = static_cast<std::uint8_t>(fourColours ? (2 * a + b) / 3 : (a + b) / 2);
        colours[3][k] = static_cast<std::uint8_t>(fourColours ? (a + 2 * b) / 3 : 0);
    }
    colours[2][3] = 255;
    colours[3][3] = fourColours ? 255 : 0;
    // Each of the bytes 4 to 7 holds one row, with the leftmost texel in its lowest two bits.
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            std::memcpy(texels[4 * i + c], colours[(block[4 + i] >> (2 * c)) & 3], 4);
}

std::uint64_t ReadU64(const std::uint8_t* bytes)
{
    return std::uint64_t(ReadU32(bytes)) | std::uint64_t(ReadU32(bytes + 4)) << 32;
}

// Must run after DecodeColourBlock, which writes its own alpha into the same texels. Multiplying
// by 17 spreads 4 bits over 8: 0 stays 0, 8 becomes 136 and 15 becomes 255.
void DecodeExplicitAlpha(const std::uint8_t* block, std::uint8_t texels[16][4])
{
    const std::uint64_t alpha = ReadU64(block);
    for (int k = 0; k < 16; ++k)
        texels[k][3] = static_cast<std::uint8_t>(((alpha >> (4 * k)) & 15) * 17);
}

// The order of the end values picks the table. With 70 and 0 the six steps between are 60, 50, 40,
// 30, 20 and 10; with 0 and 50 there are four, 10 to 40, and the last two entries are fixed at 0
// and 255. Like the explicit form, it overwrites the alpha left by the colour decoder.
void DecodeInterpolatedAlpha(const std::uint8_t* block, std::uint8_t texels[16][4])
{
    const std::uint32_t a0 = block[0];
    const std::uint32_t a1 = block[1];
    std::uint32_t values[8] = {a0, a1};
    if (a0 > a1)
    {
        for (std::uint32_t i = 1; i <= 6; ++i)
            values[1 + i] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (std::uint32_t i = 1; i <= 4; ++i)
            values[1 + i] = ((5 - i) * a0 + i * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    // The two end values fill the low 16 bits, so the 3-bit indices start at bit 16 and texel 15
    // uses bits 61 to 63.
    const std::uint64_t bits = ReadU64(block);
    for (int k = 0; k < 16; ++k)
        texels[k][3] = static_cast<std::uint8_t>(values[(bits >> (16 + 3 * k)) & 7]);
}

// Turns one block upside down: its rows of colour indices, explicit alpha
// (2 bytes a row) or 12-bit alpha indices are reversed.
void MirrorBlock(std::uint8_t* block, int dxt)
{
    std::uint8_t* colour = block;
    if (dxt == 2 || dxt == 3)
    {
        // Rows 0 and 3 trade places, then rows 1 and 2, two bytes each.
        std::swap(block[0], block[6]);
        std::swap(block[1], block[7]);
        std::swap(block[2], block[4]);
        std::swap(block[3], block[5]);
        colour = block + 8;
    }
    else if (dxt == 4 || dxt == 5)
    {
        // A 12-bit row does not end on a byte boundary, so the 48 index bits are gathered into one
        // integer, reordered by row and written back. Row 0 moves to bits 36 to 47. The two end
        // values in bytes 0 and 1 have no position and stay.
        std::uint64_t indices = 0;
        for (int i = 0; i < 6; ++i)
            indices |= std::uint64_t(block[2 + i]) << (8 * i);
        std::uint64_t mirrored = 0;
        for (int row = 0; row < 4; ++row)
            mirrored |= ((indices >> (12 * row)) & 0xFFF) << (12 * (3 - row));
        for (int i = 0; i < 6; ++i)
            block[2 + i] = static_cast<std::uint8_t>(mirrored >> (8 * i));
        colour = block + 8;
    }
    // Only the index rows move; the two colours in bytes 0 to 3 belong to the whole block.
    std::swap(colour[4], colour[7]);
    std::swap(colour[5], colour[6]);
}

} // namespace

FileDDS::FileDDS(const std::string& filePath, std::uint32_t supportedFormats)
    : path(filePath), stream(OpenImageFile(filePath))
{
    ReadHead(supportedFormats);
}

// Takes ownership of the stream, which must stand at the start of the DDS data: the head is read
// from the current position, but levels are sought from offset 0.
FileDDS::FileDDS(std::unique_ptr<ImageStream> openStream, const std::string& filePath,
                 std::uint32_t supportedFormats)
    : path(filePath), stream(std::move(openStream))
{
    ReadHead(supportedFormats);
}

// Defined here because the header only declares ImageStream, and unique_ptr needs the complete
// type to delete it.
FileDDS::~FileDDS() = default;

// The fields must be loaded before the size check and DxtNumber, since Width, Height and DxtNumber
// interpret them through the flags.
void FileDDS::ReadHead(std::uint32_t supportedFormats)
{
    std::uint8_t head[kHeadSize];
    stream->Read(head, sizeof head, path);
    flags = ReadU32(head + 8);
    height = ReadU32(head + 12);
    width = ReadU32(head + 16);
    depth = ReadU32(head + 24);
    mipMapCount = ReadU32(head + 28);
    pixelFormatFlags = ReadU32(head + 80);
    fourCC = ReadU32(head + 84);
    rgbBitCount = ReadU32(head + 88);
    redMask = ReadU32(head + 92);
    greenMask = ReadU32(head + 96);
    blueMask = ReadU32(head + 100);
    alphaMask = ReadU32(head + 104);
    // Sizes are checked here so that no caller sizes anything from an absurd head.
    ImageLoaders::CheckPictureSize(Width(), Height(), 32, path);

    const int dxt = DxtNumber();
    // ARGB8888 remains for blocks the device lacks, which ReadLevel decodes, and for an unknown
    // FourCC, which it refuses. Bit n of supportedFormats stands for format code n, and the five
    // DXT codes must be consecutive: DXT3 tests bit TextureFormatDXT1 + 2.
    formatCode = TextureFormatARGB8888;
    if ((pixelFormatFlags & DDPF_FOURCC) == 0 && (pixelFormatFlags & DDPF_RGB) != 0)
        formatCode = alphaMask != 0 ? TextureFormatARGB8888 : TextureFormatRGB;
    else if (dxt > 0 && ((supportedFormats >> (TextureFormatDXT1 + dxt - 1)) & 1) != 0)
        formatCode = TextureFormatDXT1 + dxt - 1;
}

// The FourCC flag outranks the RGB flag; a head with neither gives -1.
int FileDDS::DxtNumber() const
{
    if ((pixelFormatFlags & DDPF_FOURCC) == 0)
        return (pixelFormatFlags & DDPF_RGB) != 0 ? 0 : -1;
    const auto* found = std::find(std::begin(kDxtFourCC), std::end(kDxtFourCC), fourCC);
    return found == std::end(kDxtFourCC) ? -1 : static_cast<int>(found - std::begin(kDxtFourCC)) + 1;
}

std::uint32_t FileDDS::MipCount() const
{
    const std::uint32_t count = (flags & DDSD_MIPMAPCOUNT) != 0 ? std::max(1u, mipMapCount) : 1;
    // The bit width of the larger side is the number of halvings down to 1, plus the picture
    // itself: 256x64 gives 9.
    const std::uint32_t fullChain = std::bit_width(std::max(Width(), Height()));
    return std::min(count, fullChain);
}

// Returns 0 for an unknown format, which ReadLevel treats as unreadable. Pixel rows are padded to
// 4 bytes, so 5 pixels of 24 bits take 16. Partial blocks count whole, so a 5x5 DXT1 level has 2x2
// blocks and 32 bytes.
std::uint64_t FileDDS::LevelSize(std::uint32_t level) const
{
    const std::uint64_t w = Halved(Width(), level);
    const std::uint64_t h = Halved(Height(), level);
    const std::uint64_t d = Halved((flags & DDSD_DEPTH) != 0 ? depth : 1, level);
    const int dxt = DxtNumber();
    if (dxt == 0)
        return d * ((w * ((rgbBitCount + 7) >> 3) + 3) >> 2) * h * 4;
    if (dxt < 0)
        return 0;
    return ((h + 3) >> 2) * ((w + 3) >> 2) * (dxt == 1 ? 8 : 16);
}

bool FileDDS::ReadLevel(Image& image, std::uint32_t level)
{
    try
    {
        if (level >= MipCount())
            throw FileError(IncorrectFormatText(path));
        std::uint64_t offset = kHeadSize;
        for (std::uint32_t k = 0; k < level; ++k)
            offset += LevelSize(k);
        // An offset past the end is pulled back to the last byte. A nonzero level size is at least
        // 4, so the check below then reports the format error before any image is created.
        stream->SeekTo(std::min(offset, stream->Size() == 0 ? 0 : stream->Size() - 1));
        const std::uint64_t size = LevelSize(level);
        if (size == 0 || stream->Remaining() < size)
            throw FileError(IncorrectFormatText(path));
        const std::uint32_t w = Halved(Width(), level);
        const std::uint32_t h = Halved(Height(), level);
        const int dxt = DxtNumber();
        if (dxt == 0)
            ReadPixels(image, w, h);
        else if (formatCode >= TextureFormatDXT1)
            ReadBlocksKept(image, w, h, size);
        else
            ReadBlocksDecoded(image, w, h);
        return true;
    }
    catch (const FileError& error)
    {
        RenderLog::Error(error.message);
    }
    // Reached only after a FileError, when a reader may have created the image and filled just
    // part of it.
    image.Release();
    return false;
}

void FileDDS::ReadPixels(Image& image, std::uint32_t w, std::uint32_t h)
{
    // LevelSize accepts other depths, but the row buffer and ReadU32 below depend on 4 bytes a
    // pixel.
    if (rgbBitCount != 32)
        throw FileError(IncorrectFormatText(path));
    image.Create(w, h, alphaMask != 0 ? 32 : 24, true);
    const std::uint32_t step = image.BytesPerPixel();
    std::vector<std::uint8_t> row(std::size_t(w) * 4);
    for (std::uint32_t r = 0; r < h; ++r)
    {
        stream->Read(row.data(), row.size(), path);
        std::uint8_t* out = image.Row(h - 1 - r);
        for (std::uint32_t x = 0; x < w; ++x, out += step)
        {
            const std::uint32_t pixel = ReadU32(row.data() + 4 * x);
            out[0] = Channel(pixel, redMask);
            out[1] = Channel(pixel, greenMask);
            out[2] = Channel(pixel, blueMask);
            if (step == 4)
                out[3] = Channel(pixel, alphaMask);
        }
    }
}

void FileDDS::ReadBlocksKept(Image& image, std::uint32_t w, std::uint32_t h, std::uint64_t size)
{
    const int dxt = DxtNumber();
    const std::size_t blockBytes = dxt == 1 ? 8 : 16;
    const std::size_t rowBytes = ((std::size_t(w) + 3) / 4) * blockBytes;
    const std::size_t blockRows = (std::size_t(h) + 3) / 4;
    // The image is labelled 32-bit but sized by its compressed bytes, so code stepping through it
    // by pixel does not fit it.
    image.Create(w, h, 32, true, static_cast<std::uint32_t>(std::max<std::uint64_t>(size, rowBytes)));
    std::memset(image.pixels.get(), 0, image.size);
    for (std::size_t j = 0; j < blockRows; ++j)
    {
        // Reversing the block rows alone would leave each 4-texel strip upright; MirrorBlock turns
        // the inside of each block to match.
        std::uint8_t* out = image.pixels.get() + (blockRows - 1 - j) * rowBytes;
        stream->Read(out, rowBytes, path);
        for (std::size_t b = 0; b < rowBytes; b += blockBytes)
            MirrorBlock(out + b, dxt);
    }
}

void FileDDS::ReadBlocksDecoded(Image& image, std::uint32_t w, std::uint32_t h)
{
    const int dxt = DxtNumber();
    const std::size_t blockBytes = dxt == 1 ? 8 : 16;
    // At least one block of 16 decoded texels is reserved: a 1x1 level gets 64 bytes, not 4.
    image.Create(w, h, 32, true, std::max(w * h * 4, 64u));
    std::vector<std::uint8_t> row(((std::size_t(w) + 3) / 4) * blockBytes);
    for (std::uint32_t j = 0; 4 * j < h; ++j)
    {
        stream->Read(row.data(), row.size(), path);
        for (std::uint32_t m = 0; 4 * m < w; ++m)
        {
            const std::uint8_t* block = row.data() + m * blockBytes;
            std::uint8_t texels[16][4];
            // Colour goes first because it fills in alpha too. In the 16-byte formats the alpha
            // half precedes the colour half. DXT2 and DXT4 are decoded like DXT3 and DXT5, their
            // colours left as stored.
            DecodeColourBlock(dxt == 1 ? block : block + 8, dxt == 1, texels);
            if (dxt == 2 || dxt == 3)
                DecodeExplicitAlpha(block, texels);
            else if (dxt == 4 || dxt == 5)
                DecodeInterpolatedAlpha(block, texels);
            // Texels beyond the picture's edge are dropped: at width 5, the second block supplies
            // one column.
            for (std::uint32_t r = 0; r < 4 && 4 * j + r < h; ++r)
                for (std::uint32_t c = 0; c < 4 && 4 * m + c < w; ++c)
                    std::memcpy(image.Row(h - 1 - 4 * j - r) + std::size_t(4 * m + c) * 4, texels[4 * r + c],
                                4);
        }
    }
}

} // namespace Nerovane
