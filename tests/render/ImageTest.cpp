/*
 * Pins down the exact bytes that image operations leave behind, from depth conversion and scaling
 * to blitting and buffer reuse. A test builds a small image with MakeImage, or with Create and
 * Fill, runs an operation and reads the result through Bytes or PixelAt, which return copies.
 * Expected values are worked out by hand, so a change in rounding or truncation shows up as a
 * failure.
 */
#include "render/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Nerovane::Image;

namespace
{

// ASSERT_EQ leaves only this helper, not the calling test, so on a size mismatch the copy is
// skipped and the test goes on. The check has to come before memcpy, which writes bytes.size()
// bytes into the buffer.
void MakeImage(Image& image, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
               const std::vector<std::uint8_t>& bytes)
{
    image.Create(width, height, bits, true);
    ASSERT_EQ(bytes.size(), image.size);
    std::memcpy(image.pixels.get(), bytes.data(), bytes.size());
}

std::vector<std::uint8_t> Bytes(const Image& image)
{
    return {image.pixels.get(), image.pixels.get() + image.size};
}

std::vector<std::uint8_t> PixelAt(const Image& image, std::uint32_t x, std::uint32_t row)
{
    const std::uint8_t* p = image.Row(row) + x * image.BytesPerPixel();
    return {p, p + image.BytesPerPixel()};
}

} // namespace

// Going to 8 bits takes a weighted sum from 24-bit pixels but the fourth byte from 32-bit ones,
// hence 7 rather than 167. Going up from 8 bits repeats the value in each byte, while 24 to 32
// sets the fourth to 255. White stays 255 because the weights add up to 1.
TEST(Image, ConvertToFollowsTheTableOfDepths)
{
    struct Case
    {
        std::uint32_t from;
        std::vector<std::uint8_t> pixel;
        std::uint32_t to;
        std::vector<std::uint8_t> expected;
    };
    // 100 x 0.222 + 200 x 0.707 + 50 x 0.071 = 167.15, truncated.
    const Case cases[] = {
        {24, {100, 200, 50}, 8, {167}},  {24, {100, 200, 50}, 32, {100, 200, 50, 255}},
        {32, {100, 200, 50, 7}, 8, {7}}, {32, {100, 200, 50, 7}, 24, {100, 200, 50}},
        {8, {90}, 24, {90, 90, 90}},     {8, {90}, 32, {90, 90, 90, 90}},
        {24, {255, 255, 255}, 8, {255}}, {24, {1, 2, 3}, 24, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        Image image;
        MakeImage(image, 1, 1, c.from, c.pixel);
        image.ConvertTo(c.to);
        EXPECT_EQ(image.bitsPerPixel, c.to);
        EXPECT_EQ(image.size, c.to / 8);
        EXPECT_EQ(Bytes(image), c.expected) << c.from << " -> " << c.to;
    }
}

TEST(Image, ScaleFromUsesTheFixedPointRule)
{
    Image source;
    MakeImage(source, 2, 2, 8, {0, 100, 200, 40});

    Image same;
    same.ScaleFrom(source, 2, 2);
    EXPECT_EQ(Bytes(same), Bytes(source));

    // Row 0 copies source row 0; the last row steps back 1/256 toward row 0.
    Image bigger;
    bigger.ScaleFrom(source, 3, 3);
    ASSERT_EQ(bigger.width, 3u);
    EXPECT_EQ(PixelAt(bigger, 0, 0)[0], 0);
    EXPECT_EQ(PixelAt(bigger, 2, 0)[0], 100);
    EXPECT_EQ(PixelAt(bigger, 1, 0)[0], 50);
    // (0 + 51000) >> 8 = 199, one less than the 200 in the source row, and below (100 + 10200) >>
    // 8 = 40. Columns have no such step back: x = 2 in row 0 gives exactly 100.
    EXPECT_EQ(PixelAt(bigger, 0, 2)[0], (0 * 1 + 200 * 255) >> 8);
    EXPECT_EQ(PixelAt(bigger, 2, 2)[0], (100 * 1 + 40 * 255) >> 8);
}

// A single source row or column has no neighbour to blend with. The solid fill makes the right
// answer the same at every position: 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153.
TEST(Image, ScaleHandlesOnePixelSourcesAndTargets)
{
    struct Case
    {
        std::uint32_t sw, sh;
        std::uint32_t tw, th;
    };
    const Case cases[] = {{3, 1, 4, 1}, {1, 3, 1, 4}, {1, 1, 4, 4},
                          {3, 1, 1, 1}, {5, 4, 1, 2}, {300, 1, 256, 1}};
    for (const Case& c : cases)
    {
        Image image;
        image.Create(c.sw, c.sh, 24, true);
        image.Fill(0.2f, 0.4f, 0.6f, 1.0f);
        image.Scale(c.tw, c.th);
        ASSERT_EQ(image.width, c.tw);
        ASSERT_EQ(image.height, c.th);
        for (std::uint32_t row = 0; row < c.th; ++row)
        {
            for (std::uint32_t x = 0; x < c.tw; ++x)
                ASSERT_EQ(PixelAt(image, x, row), (std::vector<std::uint8_t>{51, 102, 153}))
                    << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th;
        }
    }

    // A 3 x 1 row widened to 4: exact at both ends, interpolated between.
    Image row;
    MakeImage(row, 3, 1, 8, {0, 90, 180});
    row.Scale(4, 1);
    // Exact linear values would be 60 and 120. The results fit weights cut down to 256ths: 2/3
    // becomes 170/256, and 90 x 170 / 256 = 59.8 gives 59.
    EXPECT_EQ(Bytes(row), (std::vector<std::uint8_t>{0, 59, 119, 180}));
}

TEST(Image, FillTruncatesPerDepth)
{
    Image grey;
    grey.Create(2, 1, 8, true);
    grey.Fill(1.0f, 0.5f, 0.0f, 0.25f);
    // (0.222 + 0.3535) x 255 = 146.75.
    EXPECT_EQ(Bytes(grey), (std::vector<std::uint8_t>{146, 146}));

    Image colour;
    colour.Create(1, 1, 32, true);
    // Channels outside 0 to 1 are clamped, 2.0 to 255 and -1.0 to 0; 0.5 x 255 = 127.5 drops to
    // 127.
    colour.Fill(1.0f, 0.5f, 2.0f, -1.0f);
    EXPECT_EQ(Bytes(colour), (std::vector<std::uint8_t>{255, 127, 255, 0}));
}

TEST(Image, BlitClipsAndConvertsDepth)
{
    Image target;
    target.Create(64, 64, 24, true);
    target.Fill(0, 0, 0, 1);
    Image tile;
    tile.Create(8, 8, 32, true);
    for (std::uint32_t i = 0; i < 64; ++i)
        std::memcpy(tile.pixels.get() + 4 * i, std::vector<std::uint8_t>{std::uint8_t(i), 1, 2, 3}.data(), 4);

    tile.Blit(target, 60, 60);
    EXPECT_EQ(tile.bitsPerPixel, 32u);
    int copied = 0;
    for (std::uint32_t row = 0; row < 64; ++row)
    {
        for (std::uint32_t x = 0; x < 64; ++x)
        {
            // Tile pixels carry 1 and 2 in their second and third bytes, so even tile pixel 0
            // differs from the black background and gets counted. Only 4 x 4 of them fit from (60,
            // 60).
            if (PixelAt(target, x, row) == std::vector<std::uint8_t>{0, 0, 0})
                continue;
            ++copied;
            // Clipped rows keep the source's own row length: row i starts at pixel 8 x i.
            EXPECT_EQ(PixelAt(target, x, row),
                      (std::vector<std::uint8_t>{std::uint8_t(8 * (row - 60) + (x - 60)), 1, 2}));
        }
    }
    EXPECT_EQ(copied, 16);

    tile.Blit(target, 64, 0);
    tile.Blit(target, 0, 64);
    tile.Blit(target, 4000000000u, 4000000000u);
}

TEST(Image, CropFromCopiesTheRectangleWithinTheSource)
{
    Image source;
    MakeImage(source, 3, 2, 8, {1, 2, 3, 4, 5, 6});
    Image crop;
    // 5 x 5 is asked for at (1, 1), but the 3 x 2 source has only two columns and one row left
    // from there.
    crop.CropFrom(5, 5, source, 1, 1);
    EXPECT_EQ(crop.width, 2u);
    EXPECT_EQ(crop.height, 1u);
    EXPECT_EQ(Bytes(crop), (std::vector<std::uint8_t>{5, 6}));
}

TEST(Image, CheckerboardIsYellowAtTheOriginAndBlackBeside)
{
    Image image;
    MakeImage(image, 1, 1, 8, {9});
    image.MakeCheckerboard();
    ASSERT_EQ(image.width, 64u);
    ASSERT_EQ(image.height, 64u);
    ASSERT_EQ(image.bitsPerPixel, 24u);
    EXPECT_EQ(image.size, 12288u);
    const std::vector<std::uint8_t> yellow{255, 255, 0};
    const std::vector<std::uint8_t> black{0, 0, 0};
    EXPECT_EQ(PixelAt(image, 0, 0), yellow);
    EXPECT_EQ(PixelAt(image, 8, 0), black);
    EXPECT_EQ(PixelAt(image, 0, 8), black);
    EXPECT_EQ(PixelAt(image, 63, 63), yellow);
    int yellowPixels = 0;
    for (std::uint32_t row = 0; row < 64; ++row)
        for (std::uint32_t x = 0; x < 64; ++x)
            yellowPixels += PixelAt(image, x, row) == yellow;
    EXPECT_EQ(yellowPixels, 32 * 64);
}

TEST(Image, CreateKeepsAnEqualBufferAndReleasesOnOtherDimensions)
{
    Image image;
    MakeImage(image, 2, 1, 8, {7, 8});
    const std::uint8_t* buffer = image.pixels.get();
    image.Create(2, 1, 8, true);
    EXPECT_EQ(image.pixels.get(), buffer);
    EXPECT_EQ(Bytes(image), (std::vector<std::uint8_t>{7, 8}));
    // With false as the last argument no pixels are allocated, yet the image does not count as
    // empty: pixels is null while empty is false.
    image.Create(1, 1, 8, false);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_FALSE(image.empty);
    image.Release();
    EXPECT_TRUE(image.empty);
    EXPECT_EQ(image.width + image.height + image.bitsPerPixel + image.size, 0u);
}
