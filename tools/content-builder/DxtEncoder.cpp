/// @file
/// DXT block compression.
#include "DxtEncoder.h"

#include "formats/ByteWriter.h"

#include <algorithm>
#include <array>

namespace Content
{

namespace
{

using Block = std::array<std::array<std::uint8_t, 4>, 16>;

// Scales each channel to 5, 6 and 5 bits, with the added 127 rounding to nearest: 128 becomes 4095
// / 255 = 16 in red and 8191 / 255 = 32 in green.
std::uint32_t To565(const std::array<std::uint8_t, 4>& p)
{
    return ((p[0] * 31u + 127u) / 255u) << 11 | ((p[1] * 63u + 127u) / 255u) << 5 |
           ((p[2] * 31u + 127u) / 255u);
}

// Repeats each channel's top bits in the freed low bits, so that 31 widens to 255 rather than 248;
// 16 becomes 128 | 4 = 132.
std::array<int, 3> From565(std::uint32_t c)
{
    const int r = static_cast<int>((c >> 11) & 31);
    const int g = static_cast<int>((c >> 5) & 63);
    const int b = static_cast<int>(c & 31);
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

/// The end points are the pixels with the smallest and largest brightness.
void PutColourBlock(std::vector<std::uint8_t>& out, const Block& block)
{
    const auto brightness = [](const std::array<std::uint8_t, 4>& p) { return 2 * p[0] + 4 * p[1] + p[2]; };
    const auto [low, high] =
        std::minmax_element(block.begin(), block.end(),
                            [&](const auto& a, const auto& b) { return brightness(a) < brightness(b); });
    std::uint32_t c0 = To565(*high);
    std::uint32_t c1 = To565(*low);
    // A decoder reads a DXT1 block as four opaque colours only while c0 > c1, and brightness does
    // not ensure that: pure green (0x07E0) outshines pure red (0xF800) yet is the smaller number.
    if (c0 < c1)
        std::swap(c0, c1);
    Formats::PutU16(out, c0);
    Formats::PutU16(out, c1);
    // Equal end points would select DXT1's three-colour mode, where index 3 is transparent; index
    // 0 throughout gives every pixel c0.
    if (c0 == c1)
    {
        Formats::PutU32(out, 0);
        return;
    }
    // The palette starts from the end points as stored, so distances include the loss to 565.
    const std::array<int, 3> a = From565(c0);
    const std::array<int, 3> b = From565(c1);
    std::array<std::array<int, 3>, 4> palette{a, b};
    for (int c = 0; c < 3; ++c)
    {
        palette[2][c] = (2 * a[c] + b[c]) / 3;
        palette[3][c] = (a[c] + 2 * b[c]) / 3;
    }
    std::uint32_t indices = 0;
    for (std::size_t i = 0; i < 16; ++i)
    {
        int best = 0;
        int bestDistance = 1 << 30;
        for (int k = 0; k < 4; ++k)
        {
            int distance = 0;
            for (int c = 0; c < 3; ++c)
                distance += (block[i][c] - palette[k][c]) * (block[i][c] - palette[k][c]);
            // The strict comparison keeps the lowest index on a tie.
            if (distance < bestDistance)
            {
                best = k;
                bestDistance = distance;
            }
        }
        indices |= static_cast<std::uint32_t>(best) << (2 * i);
    }
    Formats::PutU32(out, indices);
}

// Four bits a pixel, the even pixel in the low half of each byte; 128 becomes 2047 / 255 = 8.
void PutExplicitAlpha(std::vector<std::uint8_t>& out, const Block& block)
{
    for (std::size_t i = 0; i < 16; i += 2)
        Formats::PutU8(out, (block[i][3] * 15u + 127u) / 255u | ((block[i + 1][3] * 15u + 127u) / 255u) << 4);
}

// The largest alpha goes first because a0 > a1 selects the mode with six values between the ends.
// In a block of one alpha the indices stay 0, which means a0.
void PutInterpolatedAlpha(std::vector<std::uint8_t>& out, const Block& block)
{
    std::uint32_t a0 = 0;
    std::uint32_t a1 = 255;
    for (const auto& p : block)
    {
        a0 = std::max<std::uint32_t>(a0, p[3]);
        a1 = std::min<std::uint32_t>(a1, p[3]);
    }
    Formats::PutU8(out, a0);
    Formats::PutU8(out, a1);
    std::uint64_t indices = 0;
    if (a0 != a1)
    {
        std::array<int, 8> palette{static_cast<int>(a0), static_cast<int>(a1)};
        // For 255 and 0 this fills entries 2 to 7 with 218 down to 36.
        for (int k = 1; k < 7; ++k)
            palette[k + 1] = static_cast<int>(((7 - k) * a0 + k * a1) / 7);
        for (std::size_t i = 0; i < 16; ++i)
        {
            const auto nearest = std::min_element(
                palette.begin(), palette.end(),
                [&](int x, int y) { return std::abs(x - block[i][3]) < std::abs(y - block[i][3]); });
            indices |= static_cast<std::uint64_t>(nearest - palette.begin()) << (3 * i);
        }
    }
    // Sixteen 3-bit indices make 48 bits, written lowest byte first.
    for (int i = 0; i < 6; ++i)
        Formats::PutU8(out, static_cast<std::uint32_t>(indices >> (8 * i)));
}

} // namespace

// `rgba` must hold width * height * 4 bytes; a zero width or height returns no blocks.
std::vector<std::uint8_t> EncodeDxt(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                    std::uint32_t height, const std::string& fourCC)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t by = 0; by < height; by += 4)
        for (std::uint32_t bx = 0; bx < width; bx += 4)
        {
            Block block{};
            for (std::uint32_t i = 0; i < 16; ++i)
            {
                // Blocks over the right or bottom edge repeat the last column or row: at width 5
                // the second block reads column 4 four times.
                const std::uint32_t x = std::min(bx + i % 4, width - 1);
                const std::uint32_t y = std::min(by + i / 4, height - 1);
                const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
                block[i] = {p[0], p[1], p[2], p[3]};
            }
            // The 8 alpha bytes precede the 8 colour bytes in a block.
            if (fourCC == "DXT3")
                PutExplicitAlpha(out, block);
            if (fourCC == "DXT5")
                PutInterpolatedAlpha(out, block);
            PutColourBlock(out, block);
        }
    return out;
}

} // namespace Content
