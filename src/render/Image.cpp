/// @file
/// The Image's pixel operations.
#include "render/Image.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

namespace Nerovane
{

namespace
{

// The grey weights are single-precision constants used in double arithmetic.
constexpr double kRedWeight = double(0.222f);
constexpr double kGreenWeight = double(0.707f);
constexpr double kBlueWeight = double(0.071f);

// The cast truncates, so pure green 255 gives 180.285 and is stored as 180.
std::uint8_t Grey(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<std::uint8_t>(r * kRedWeight + g * kGreenWeight + b * kBlueWeight);
}

// Truncates value x 255; out-of-range colours are clamped first so the cast is defined.
std::uint8_t ToByte(double value)
{
    const double scaled = value * 255.0;
    // The negated comparison also turns NaN into 0, which a plain test would let through to the
    // cast.
    if (!(scaled > 0.0))
        return 0;
    return scaled >= 255.0 ? 255 : static_cast<std::uint8_t>(scaled);
}

void ConvertPixel(const std::uint8_t* in, std::uint32_t from, std::uint8_t* out, std::uint32_t to)
{
    // A single channel is copied to every output byte, alpha included: 100 becomes 100, 100, 100,
    // 100.
    if (from == 8)
    {
        std::memset(out, in[0], to / 8);
        return;
    }
    // A 32-bit pixel narrows to its alpha, not its grey; only 24-bit pixels are weighted.
    if (to == 8)
    {
        out[0] = from == 32 ? in[3] : Grey(in[0], in[1], in[2]);
        return;
    }
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    if (to == 32)
        out[3] = 255;
}

// Two neighbouring source indices and the share of the second in 256ths; the first gets 256 -
// weight.
struct Sample
{
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t weight = 0;
};

// One axis of the 8.8 bilinear rule. The last output row (not column) steps
// back by 1/256; indices are clamped so 1-pixel sources and targets stay inside.
std::vector<Sample> AxisSamples(std::uint32_t sourceCount, std::uint32_t targetCount, bool lastStepsBack)
{
    std::vector<Sample> samples(targetCount);
    for (std::uint32_t i = 0; i < targetCount; ++i)
    {
        std::int64_t f = 0;
        // The position is in 256ths of a source pixel. From 3 pixels to 5, output 1 is at 1 * 2 *
        // 256 / 4 = 128, halfway between pixels 0 and 1. Output 4 is at 512, or 511 when stepping
        // back: pixel 1 with weight 255.
        if (targetCount > 1)
            f = std::int64_t(i) * (sourceCount - 1) * 256 / (targetCount - 1);
        if (lastStepsBack && i == targetCount - 1)
            f -= 1;
        // With a single target row the step back makes f -1 and the index -1. Both neighbours then
        // clamp to pixel 0, so the weight of 255 has no effect.
        const std::int64_t index = f >> 8;
        const std::int64_t last = std::int64_t(sourceCount) - 1;
        samples[i].first = static_cast<std::uint32_t>(std::clamp<std::int64_t>(index, 0, last));
        samples[i].second = static_cast<std::uint32_t>(std::clamp<std::int64_t>(index + 1, 0, last));
        samples[i].weight = static_cast<std::uint32_t>(f & 255);
    }
    return samples;
}

} // namespace

void Image::Release()
{
    pixels.reset();
    width = 0;
    height = 0;
    bitsPerPixel = 0;
    size = 0;
    empty = true;
}

// Keeps the current pixels when shape and size are unchanged; otherwise drops them. New memory is
// not initialised, and without allocate the pixels may stay null until the caller installs its
// own.
void Image::Create(std::uint32_t newWidth, std::uint32_t newHeight, std::uint32_t newBitsPerPixel,
                   bool allocate, std::uint32_t newSize)
{
    if (!empty && (newWidth != width || newHeight != height || newBitsPerPixel != bitsPerPixel))
        Release();
    empty = false;
    width = newWidth;
    height = newHeight;
    bitsPerPixel = newBitsPerPixel;
    if (newSize == 0)
    {
        // Multiplied in 64 bits, since the bit count of a large picture exceeds 32 bits before the
        // division by 8.
        const std::uint64_t computed = std::uint64_t(newWidth) * newHeight * newBitsPerPixel / 8;
        assert(computed <= UINT32_MAX && "callers check picture sizes before creating");
        newSize = static_cast<std::uint32_t>(computed);
    }
    // The same shape can still come with another byte size, as when a caller passes a compressed
    // size.
    if (pixels && newSize != size)
        pixels.reset();
    size = newSize;
    if (!pixels && allocate)
        pixels = std::make_unique_for_overwrite<std::uint8_t[]>(size);
}

void Image::ConvertTo(std::uint32_t targetBitsPerPixel)
{
    if (targetBitsPerPixel == bitsPerPixel || !pixels)
        return;
    const std::uint32_t from = bitsPerPixel;
    const std::uint32_t inStep = from / 8;
    const std::uint32_t outStep = targetBitsPerPixel / 8;
    const std::size_t count = std::size_t(width) * height;
    auto converted = std::make_unique_for_overwrite<std::uint8_t[]>(count * outStep);
    for (std::size_t i = 0; i < count; ++i)
        ConvertPixel(pixels.get() + i * inStep, from, converted.get() + i * outStep, targetBitsPerPixel);
    // Create releases the old pixels because the depth differs, so the conversion has to be
    // finished first. The dimensions are passed by value and survive Release zeroing the fields.
    Create(width, height, targetBitsPerPixel, false);
    pixels = std::move(converted);
    size = static_cast<std::uint32_t>(count * outStep);
}

void Image::SwapRedBlue()
{
    // Other depths have no separate red and blue bytes to exchange.
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return;
    const std::uint32_t step = BytesPerPixel();
    std::uint8_t* end = pixels.get() + std::size_t(width) * height * step;
    for (std::uint8_t* p = pixels.get(); p < end; p += step)
        std::swap(p[0], p[2]);
}

// The source must be a different image, since Create may free this one's pixels before they are
// read; Scale goes through a temporary for that reason.
void Image::ScaleFrom(const Image& source, std::uint32_t newWidth, std::uint32_t newHeight)
{
    // The equal-size copy takes source.size bytes rather than counting pixels, so a buffer with an
    // explicit size is copied whole.
    if (newWidth == source.width && newHeight == source.height)
    {
        Create(source.width, source.height, source.bitsPerPixel, true, source.size);
        if (source.size > 0)
            std::memcpy(pixels.get(), source.pixels.get(), source.size);
        return;
    }
    Create(newWidth, newHeight, source.bitsPerPixel, true);
    const std::uint32_t step = source.BytesPerPixel();
    // With no source pixels the last index would be -1, an invalid upper bound for the clamp in
    // AxisSamples.
    if (step == 0 || source.width == 0 || source.height == 0)
        return;
    const std::vector<Sample> rows = AxisSamples(source.height, newHeight, true);
    const std::vector<Sample> columns = AxisSamples(source.width, newWidth, false);
    for (std::uint32_t i = 0; i < newHeight; ++i)
    {
        const std::uint8_t* row0 = source.Row(rows[i].first);
        const std::uint8_t* row1 = source.Row(rows[i].second);
        const std::uint32_t wy = rows[i].weight;
        std::uint8_t* out = Row(i);
        for (const Sample& column : columns)
        {
            const std::uint32_t wx = column.weight;
            const std::uint8_t* p00 = row0 + std::size_t(column.first) * step;
            const std::uint8_t* p01 = row0 + std::size_t(column.second) * step;
            const std::uint8_t* p10 = row1 + std::size_t(column.first) * step;
            const std::uint8_t* p11 = row1 + std::size_t(column.second) * step;
            for (std::uint32_t k = 0; k < step; ++k)
            {
                // Blends vertically, then horizontally, and drops the 16 fraction bits once at the
                // end. The largest sum, 255 * 256 * 256, fits in 32 bits. Between 0 and 100 with
                // wx 128 and equal rows, the result is 25600 * 128 >> 16 = 50.
                const std::uint32_t left = p00[k] * (256 - wy) + p10[k] * wy;
                const std::uint32_t right = p01[k] * (256 - wy) + p11[k] * wy;
                *out++ = static_cast<std::uint8_t>((left * (256 - wx) + right * wx) >> 16);
            }
        }
    }
}

void Image::Scale(std::uint32_t newWidth, std::uint32_t newHeight)
{
    Image copy;
    copy.ScaleFrom(*this, newWidth, newHeight);
    // Copies the temporary's shape and exact size without allocating, since its pixels are moved
    // in next.
    Create(copy.width, copy.height, copy.bitsPerPixel, false, copy.size);
    pixels = std::move(copy.pixels);
}

void Image::Fill(float r, float g, float b, float a)
{
    std::uint8_t value[4] = {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
    // One-channel images take the weighted grey of the colour and ignore alpha. The weighting is
    // done on the floats, before the single truncation in ToByte.
    if (bitsPerPixel == 8)
        value[0] = ToByte(r * kRedWeight + g * kGreenWeight + b * kBlueWeight);
    const std::uint32_t step = BytesPerPixel();
    if (step == 0 || !pixels)
        return;
    std::uint8_t* end = pixels.get() + std::size_t(width) * height * step;
    for (std::uint8_t* p = pixels.get(); p < end; p += step)
        std::memcpy(p, value, step);
}

void Image::Blit(Image& destination, std::uint32_t x, std::uint32_t y) const
{
    if (destination.bitsPerPixel != bitsPerPixel)
    {
        // Works on a copy because the source is const. The depths match after the conversion, so
        // the nested call goes straight to copying.
        Image converted;
        converted.Create(width, height, bitsPerPixel, true, size);
        std::memcpy(converted.pixels.get(), pixels.get(), size);
        converted.ConvertTo(destination.bitsPerPixel);
        converted.Blit(destination, x, y);
        return;
    }
    // The 64-bit sum keeps the largest x from wrapping to 0. An x at or past the right edge leaves
    // no columns; 8 columns placed at x 60 of a 64-wide target are cut to 4.
    const std::uint32_t columns =
        destination.width < std::uint64_t(x) + 1 ? 0 : std::min(destination.width - x, width);
    const std::uint32_t rows =
        destination.height < std::uint64_t(y) + 1 ? 0 : std::min(destination.height - y, height);
    const std::uint32_t step = BytesPerPixel();
    for (std::uint32_t i = 0; i < rows; ++i)
        std::memcpy(destination.Row(y + i) + std::size_t(x) * step, Row(i), std::size_t(columns) * step);
}

// The result shrinks to the overlap instead of being padded: asking for 5 columns at x 8 of a
// 10-wide source gives 2. The source must be another image, because Create may free the pixels
// first.
void Image::CropFrom(std::uint32_t newWidth, std::uint32_t newHeight, const Image& source, std::uint32_t x,
                     std::uint32_t y)
{
    const std::uint32_t columns = x > source.width ? 0 : std::min(newWidth, source.width - x);
    const std::uint32_t rows = y > source.height ? 0 : std::min(newHeight, source.height - y);
    Create(columns, rows, source.bitsPerPixel, true);
    const std::uint32_t step = source.BytesPerPixel();
    for (std::uint32_t i = 0; i < rows; ++i)
        std::memcpy(Row(i), source.Row(y + i) + std::size_t(x) * step, std::size_t(columns) * step);
}

void Image::MakeCheckerboard()
{
    Create(64, 64, 24, true);
    Fill(0, 0, 0, 1);
    Image tile;
    // The tile is 32-bit and the board 24-bit, so each Blit below converts a copy of the tile.
    tile.Create(8, 8, 32, true);
    tile.Fill(1, 1, 0, 1);
    for (std::uint32_t i = 0; i < 8; ++i)
    {
        for (std::uint32_t j = 0; j < 8; ++j)
        {
            // Even sums get yellow squares and odd ones keep the black fill, so the square at (0,
            // 0) is yellow and its neighbours are black. Eight squares of 8 pixels cover the 64
            // exactly.
            if ((i + j) % 2 == 0)
                tile.Blit(*this, 8 * i, 8 * j);
        }
    }
}

} // namespace Nerovane
