/// @file
/// Texture levels and the decoders of the uploadable formats.
#include "platform/raster/Texture.h"

#include "platform/raster/PixelMath.h"
#include "platform/raster/StorageRecycler.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Platform::Raster
{

namespace
{

bool IsCompressed(TextureFormat format)
{
    // Relies on the enum's order: the block formats must stay together at the end, starting with
    // Dxt1, so a new uncompressed format has to be declared before it.
    return format >= TextureFormat::Dxt1;
}

std::uint16_t Read16(const std::byte* p)
{
    // Copied rather than read through a cast pointer, because a caller's rows may start at an odd
    // address. The bytes are taken in the machine's own order.
    std::uint16_t v = 0;
    std::memcpy(&v, p, 2);
    return v;
}

std::uint32_t Read32(const std::byte* p)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint32_t Widen4444(std::uint16_t p)
{
    // Times 17 repeats the four bits in both halves of the byte, so 0 stays 0, 10 (0xA) becomes
    // 170 (0xAA) and 15 becomes 255.
    const auto four = [](std::uint32_t v) { return v * 17; };
    return four(p >> 12) << 24 | four((p >> 8) & 15) << 16 | four((p >> 4) & 15) << 8 | four(p & 15);
}

/// The four colours of a DXT colour block; with `threeColour` (DXT1, c0 <= c1) the fourth is
/// transparent black. Intermediate colours are rounded thirds of the widened end points.
void BlockColours(const std::byte* block, bool allowThreeColour, std::uint32_t out[4])
{
    const std::uint16_t c0 = Read16(block);
    const std::uint16_t c1 = Read16(block + 2);
    const Rgba8 a = Unpack8888(Widen565(c0));
    const Rgba8 b = Unpack8888(Widen565(c1));
    out[0] = 0xFF000000 | Widen565(c0);
    out[1] = 0xFF000000 | Widen565(c1);
    // Adding d / 2 before dividing rounds to nearest: with channels 255 and 0, weights 2 and 1
    // over 3 give 511 / 3 = 170.
    const auto mix = [&](std::uint32_t wa, std::uint32_t wb, std::uint32_t d) {
        return Pack8888({(a.r * wa + b.r * wb + d / 2) / d, (a.g * wa + b.g * wb + d / 2) / d,
                         (a.b * wa + b.b * wb + d / 2) / d, 255});
    };
    // The raw 16-bit values are compared, not the widened colours, so swapping the end points
    // changes the meaning of indices 2 and 3.
    if (c0 > c1 || !allowThreeColour)
    {
        out[2] = mix(2, 1, 3);
        out[3] = mix(1, 2, 3);
        return;
    }
    out[2] = mix(1, 1, 2);
    out[3] = 0;
}

/// DXT4/5 alpha: two end points and 3-bit indices; eight interpolated steps when a0 > a1, else six
/// plus 0 and 255.
void BlockAlphas(const std::byte* block, std::uint32_t out[16])
{
    const std::uint32_t a0 = std::uint32_t(block[0]);
    const std::uint32_t a1 = std::uint32_t(block[1]);
    std::uint32_t table[8] = {a0, a1};
    if (a0 > a1)
    {
        // Weights run from 6:1 to 1:6, filling entries 2 to 7. With a0 = 255 and a1 = 0, entry 2
        // is 1533 / 7 = 219 and entry 7 is 258 / 7 = 36.
        for (std::uint32_t i = 1; i < 7; ++i)
            table[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    }
    else
    {
        // Equal end points come here too. Only entries 2 to 5 are interpolated: a0 = 0 and a1 =
        // 255 give 51 for entry 2.
        for (std::uint32_t i = 1; i < 5; ++i)
            table[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        table[6] = 0;
        table[7] = 255;
    }
    // The six bytes after the end points form one 48-bit number, lowest byte first, because a
    // 3-bit index can straddle two bytes. Texel 0 has the lowest bits.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= std::uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i] = table[(bits >> (3 * i)) & 7];
}

/// Made once and never destroyed: a texture may go after the statics of this file.
StorageRecycler<std::uint32_t>& LevelStorage()
{
    static auto* const storage = new StorageRecycler<std::uint32_t>();
    return *storage;
}

} // namespace

Texture::Texture(int width, int height, int levelCount)
{
    width = std::clamp(width, 1, MaxTextureSide);
    height = std::clamp(height, 1, MaxTextureSide);
    int full = 1;
    // Counts levels until the longer side reaches 1: 5 x 3 gives 3 levels (5 x 3, 2 x 1, 1 x 1).
    // The sides must already be clamped.
    while ((width >> (full - 1)) > 1 || (height >> (full - 1)) > 1)
        ++full;
    levelCount = std::clamp(levelCount, 1, full);
    for (int i = 0; i < levelCount; ++i)
    {
        Level level;
        // The shorter side of an oblong texture shifts down to 0 before the longer one is done, so
        // it is held at 1.
        level.width = std::max(1, width >> i);
        level.height = std::max(1, height >> i);
        level.texels = LevelStorage().Take(std::size_t(level.width) * level.height);
        levels.push_back(std::move(level));
    }
}

Texture::~Texture()
{
    // A texture that has been moved from has no levels left, so it hands nothing back.
    for (Level& level : levels)
        LevelStorage().Keep(std::move(level.texels));
}

std::size_t Texture::RowBytes(TextureFormat format, int width)
{
    const std::size_t w = std::size_t(std::max(width, 1));
    switch (format)
    {
    case TextureFormat::A8R8G8B8:
        return w * 4;
    case TextureFormat::A4R4G4B4:
    case TextureFormat::R5G6B5:
        return w * 2;
    case TextureFormat::Dxt1:
        // A partly covered block is stored whole: width 5 takes two blocks, 16 bytes here and 32
        // in the 16-byte formats.
        return (w + 3) / 4 * 8;
    default:
        return (w + 3) / 4 * 16;
    }
}

int Texture::RowCount(TextureFormat format, int height)
{
    return IsCompressed(format) ? (std::max(height, 1) + 3) / 4 : std::max(height, 1);
}

bool Texture::WriteLevel(int levelIndex, TextureFormat format, std::span<const std::byte> source, std::size_t pitch)
{
    if (levelIndex < 0 || levelIndex >= LevelCount())
        return false;
    Level& level = levels[std::size_t(levelIndex)];
    const std::size_t rowBytes = RowBytes(format, level.width);
    const std::size_t rows = std::size_t(RowCount(format, level.height));
    // The last row may end without its padding. The order matters: the first test keeps the
    // divisor above zero, the second keeps the subtraction from wrapping, and dividing avoids an
    // overflowing product. A 4 x 4 A8R8G8B8 level with pitch 32 needs 16 + 3 * 32 = 112 bytes.
    if (pitch < rowBytes || source.size() < rowBytes || (source.size() - rowBytes) / pitch < rows - 1)
        return false;

    if (!IsCompressed(format))
    {
        for (int y = 0; y < level.height; ++y)
        {
            const std::byte* row = source.data() + std::size_t(y) * pitch;
            std::uint32_t* out = level.texels.data() + std::size_t(y) * level.width;
            for (int x = 0; x < level.width; ++x)
            {
                // The last branch is R5G6B5, which carries no alpha and so becomes opaque.
                if (format == TextureFormat::A8R8G8B8)
                    out[x] = Read32(row + std::size_t(x) * 4);
                else if (format == TextureFormat::A4R4G4B4)
                    out[x] = Widen4444(Read16(row + std::size_t(x) * 2));
                else
                    out[x] = 0xFF000000 | Widen565(Read16(row + std::size_t(x) * 2));
            }
        }
        return true;
    }

    const bool dxt1 = format == TextureFormat::Dxt1;
    const bool explicitAlpha = format == TextureFormat::Dxt2 || format == TextureFormat::Dxt3;
    const std::size_t blockBytes = dxt1 ? 8 : 16;
    for (std::size_t by = 0; by < rows; ++by)
        for (std::size_t bx = 0; bx * 4 < std::size_t(level.width); ++bx)
        {
            const std::byte* block = source.data() + by * pitch + bx * blockBytes;
            // In the 16-byte formats the alpha half comes first and the colour half follows it.
            const std::byte* colourBlock = dxt1 ? block : block + 8;
            std::uint32_t colours[4];
            BlockColours(colourBlock, dxt1, colours);
            // Left unset for DXT1, whose alpha comes from the colour table.
            std::uint32_t alphas[16];
            if (explicitAlpha)
            {
                // Two texels share a byte, the first in the low half: texel 5 is the high half of
                // byte 2.
                for (int i = 0; i < 16; ++i)
                    alphas[i] = ((std::uint32_t(block[i / 2]) >> (4 * (i % 2))) & 15) * 17;
            }
            else if (!dxt1)
                BlockAlphas(block, alphas);
            const std::uint32_t indices = Read32(colourBlock + 4);
            for (int i = 0; i < 16; ++i)
            {
                const std::size_t x = bx * 4 + std::size_t(i % 4);
                const std::size_t y = by * 4 + std::size_t(i / 4);
                // Blocks at the right and bottom edges may reach past the level: at width 6, the
                // second block's last two columns are dropped.
                if (x >= std::size_t(level.width) || y >= std::size_t(level.height))
                    continue;
                std::uint32_t texel = colours[(indices >> (2 * i)) & 3];
                if (!dxt1)
                    texel = (texel & 0xFFFFFF) | alphas[i] << 24;
                level.texels[y * std::size_t(level.width) + x] = texel;
            }
        }
    return true;
}

} // namespace Platform::Raster
