/// @file
/// TGA writer.
#include "formats/TgaWriter.h"

#include "formats/ByteWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Formats
{

namespace
{

// A packet header keeps its pixel count minus one in the low seven bits, so one packet holds 1 to
// 128 pixels.
constexpr std::uint32_t kMaxPacket = 128;

// File bytes of one pixel: B, G, R[, A], grey, or a 16-bit word.
std::vector<std::uint8_t> FilePixel(const PictureView& picture, std::uint32_t x, std::uint32_t row,
                                    bool sixteenBit)
{
    const std::uint8_t* p = picture.Pixel(x, row);
    if (picture.channels == 1)
        return {p[0]};
    // Each colour drops its low three bits, and red lands in the high bits. R 255, G 128, B 0, A
    // 200 gives 0x8000 + 0x7C00 + 0x0200 = 0xFE00, stored as 00 FE. This branch reads p[3], so it
    // relies on WriteTga having refused pictures without four channels.
    if (sixteenBit)
    {
        const std::uint32_t v =
            (p[3] >= 128 ? 0x8000u : 0u) | (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
        return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    }
    if (picture.channels == 3)
        return {p[2], p[1], p[0]};
    return {p[2], p[1], p[0], p[3]};
}

void PutRunLength(std::vector<std::uint8_t>& out, const std::vector<std::vector<std::uint8_t>>& pixels)
{
    std::size_t i = 0;
    while (i < pixels.size())
    {
        // Counts how many pixels from i on are equal, comparing their file bytes: colours that
        // become the same 16-bit word also form a run.
        std::size_t run = 1;
        while (i + run < pixels.size() && run < kMaxPacket && pixels[i + run] == pixels[i])
            ++run;
        if (run > 1)
        {
            // The high bit marks a run packet, and the pixel is stored once: three equal pixels
            // give 0x82 and one pixel.
            PutU8(out, 0x80 | (run - 1));
            out.insert(out.end(), pixels[i].begin(), pixels[i].end());
            i += run;
            continue;
        }
        // No run starts at i, so it opens a literal packet. A further pixel joins if it is the
        // last one or differs from the one after it, which leaves a repeated pair for the next run
        // packet. A B C C C becomes 01 A B, then 82 C.
        std::size_t literal = 1;
        while (i + literal < pixels.size() && literal < kMaxPacket &&
               (i + literal + 1 >= pixels.size() || pixels[i + literal] != pixels[i + literal + 1]))
            ++literal;
        PutU8(out, literal - 1);
        for (std::size_t k = 0; k < literal; ++k)
            out.insert(out.end(), pixels[i + k].begin(), pixels[i + k].end());
        i += literal;
    }
}

} // namespace

std::vector<std::uint8_t> WriteTga(const PictureView& picture, const TgaOptions& options)
{
    if (options.sixteenBit && picture.channels != 4)
        throw std::invalid_argument("TGA: 16-bit pixels are written from 4-channel pictures");
    const std::uint32_t depth = options.sixteenBit ? 16 : picture.channels * 8;
    // Type 2 is true colour and 3 is grey; adding 8 selects the run-length forms, 10 and 11.
    const std::uint32_t type = (picture.channels == 1 ? 3 : 2) | (options.runLength ? 8 : 0);
    std::vector<std::uint8_t> out;
    PutU8(out, options.idLength);
    // No colour map is written, so this flag and the map's origin, length and entry size after the
    // type are zero. The two 16-bit zeros before the width are the image origin.
    PutU8(out, 0);
    PutU8(out, type);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU8(out, 0);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, picture.width);
    PutU16(out, picture.height);
    PutU8(out, depth);
    // Bit 5 marks a top-left origin and the low four bits give the number of alpha bits. A 32-bit
    // picture with top origin gets 0x28, a 16-bit one 0x21.
    PutU8(out, (options.topOrigin ? 0x20 : 0) | (picture.channels == 4 ? (options.sixteenBit ? 1 : 8) : 0));
    // Filler that runs from 'a' to 'z' and starts over, exactly as long as the header's first byte
    // says.
    for (std::uint32_t i = 0; i < options.idLength; ++i)
        PutU8(out, 'a' + i % 26);

    // Run-length packets never span rows, as readers of the format expect.
    for (std::uint32_t u = 0; u < picture.height; ++u)
    {
        // The source is bottom-up, which is also TGA's default order, so only a top origin needs
        // the flip. It must agree with bit 5 of the descriptor.
        const std::uint32_t row = options.topOrigin ? picture.height - 1 - u : u;
        std::vector<std::vector<std::uint8_t>> pixels;
        for (std::uint32_t x = 0; x < picture.width; ++x)
            pixels.push_back(FilePixel(picture, x, row, options.sixteenBit));
        if (options.runLength)
        {
            PutRunLength(out, pixels);
            continue;
        }
        for (const auto& pixel : pixels)
            out.insert(out.end(), pixel.begin(), pixel.end());
    }
    return out;
}

} // namespace Formats
