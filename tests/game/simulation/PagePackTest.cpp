// The page pack writer's output read back as the game reads it: coordinates through the game's pack,
// pixels through the engine's JPEG reader.
#include "formats/PagePackWriter.h"

#include "core/Error.h"
#include "core/StringUtils.h"
#include "game/simulation/HeadlessEngine.h"
#include "game/simulation/TexturePack.h"
#include "render/Image.h"
#include "render/ImageStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{

using Formats::PagePackPicture;

/// Largest difference of a channel after the JPEG round trip (quality 90, 4:2:0) for these smooth pictures,
/// edges included (3 measured); a neighbour's colour bleeding in differs by tens.
constexpr int kTolerance = 6;

/// Channels as functions of the position: flat colours, gradients and opacity ramps, no sharp detail.
PagePackPicture Picture(const std::string& name, std::uint32_t width, std::uint32_t height,
                        std::array<std::uint8_t, 4> (*colour)(float x, float y))
{
    PagePackPicture picture{name, width, height, {}};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (const std::uint8_t channel : colour(float(x) / float(width), float(y) / float(height)))
                picture.pixels.push_back(channel);
    return picture;
}

std::uint8_t Ramp(float t, int from, int to)
{
    return static_cast<std::uint8_t>(std::lround(float(from) + t * float(to - from)));
}

std::vector<PagePackPicture> Pictures()
{
    return {
        Picture("Sky", 600, 600,
                [](float, float y) {
                    return std::array<std::uint8_t, 4>{40, Ramp(y, 90, 200), 230, Ramp(y, 255, 40)};
                }),
        Picture("Floor", 600, 500,
                [](float x, float) {
                    return std::array<std::uint8_t, 4>{Ramp(x, 120, 200), 80, 30, 255};
                }),
        Picture("red", 20, 30,
                [](float, float) {
                    return std::array<std::uint8_t, 4>{230, 20, 20, 255};
                }),
        Picture("green", 50, 10,
                [](float, float) {
                    return std::array<std::uint8_t, 4>{20, 220, 40, 0};
                }),
        Picture("Dot", 1, 1,
                [](float, float) {
                    return std::array<std::uint8_t, 4>{255, 255, 255, 128};
                }),
        Picture("blue", 100, 37,
                [](float x, float y) {
                    return std::array<std::uint8_t, 4>{20, Ramp(y, 30, 90), 240, Ramp(x, 255, 0)};
                }),
        Picture("black", 33, 64,
                [](float, float) {
                    return std::array<std::uint8_t, 4>{0, 0, 0, 255};
                }),
    };
}

std::unique_ptr<Nerovane::Image> Decoded(const std::vector<std::uint8_t>& jpeg)
{
    auto image = std::make_unique<Nerovane::Image>();
    Nerovane::MemoryImageStream stream(jpeg.data(), jpeg.size());
    EXPECT_TRUE(image->LoadFromStream(stream, "page.jpg", true));
    return image;
}

/// The rectangle's corner in pixels of a page side; the writer places pictures on whole pixels.
std::uint32_t PixelOf(float coordinate, std::uint32_t side)
{
    const float pixel = coordinate * float(side);
    EXPECT_FLOAT_EQ(pixel, std::round(pixel));
    return static_cast<std::uint32_t>(std::lround(pixel));
}

/// The largest channel difference between the picture, grown by its edge pixels, and the
/// pages at the rectangle the pack gives it.
int LargestDifference(const PagePackPicture& picture, const Pastrino::TexturePack::Picture& stored,
                      const Nerovane::Image& colour, const Nerovane::Image& opacity)
{
    const std::uint32_t left = PixelOf(stored.umin, colour.width);
    const std::uint32_t bottom = PixelOf(stored.vmin, colour.height);
    EXPECT_EQ(PixelOf(stored.umax, colour.width) - left, picture.width);
    EXPECT_EQ(PixelOf(stored.vmax, colour.height) - bottom, picture.height);
    // The decoder's chroma upsampling gives the gutter's outermost pixels a quarter of the neighbour's
    // colour; bilinear filtering reaches one pixel out, the first mip level two.
    const int gutter = int(Formats::kPagePackGutter) - 1;
    int largest = 0;
    for (int y = -gutter; y < int(picture.height) + gutter; ++y)
        for (int x = -gutter; x < int(picture.width) + gutter; ++x)
        {
            const int sourceX = std::clamp(x, 0, int(picture.width) - 1);
            const int sourceY = std::clamp(y, 0, int(picture.height) - 1);
            const std::uint8_t* source =
                &picture.pixels[(std::size_t(sourceY) * picture.width + sourceX) * 4];
            const std::uint32_t row = bottom + std::uint32_t(y);
            const std::uint32_t column = left + std::uint32_t(x);
            const std::uint8_t* rgb = colour.Row(row) + std::size_t(column) * colour.BytesPerPixel();
            const std::uint8_t alpha = opacity.Row(row)[std::size_t(column) * opacity.BytesPerPixel()];
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(int(rgb[c]) - int(source[c])));
            largest = std::max(largest, std::abs(int(alpha) - int(source[3])));
        }
    return largest;
}

TEST(PagePack, EveryPictureComesBackWithItsEdgesAndGutterThroughTheEnginesReaders)
{
    SimulationTest::HeadlessEngine engine;
    const std::vector<PagePackPicture> pictures = Pictures();
    const Formats::PagePack written = Formats::WritePagePack(pictures);
    // The two large pictures cannot share a page of 1024 x 1024.
    ASSERT_EQ(written.pages.size(), 2u);
    for (const auto& [name, bytes] : written.Files())
        engine.Write("data/house/" + name, bytes);

    std::vector<std::unique_ptr<Nerovane::Image>> colours;
    std::vector<std::unique_ptr<Nerovane::Image>> opacities;
    for (const Formats::PagePackPage& page : written.pages)
    {
        colours.push_back(Decoded(page.diffuse));
        opacities.push_back(Decoded(page.opacity));
        SCOPED_TRACE(std::to_string(page.width) + " x " + std::to_string(page.height));
        EXPECT_EQ(colours.back()->width, page.width);
        EXPECT_EQ(colours.back()->height, page.height);
        EXPECT_TRUE(std::has_single_bit(page.width) && page.width <= Formats::kPagePackMaxSide);
        EXPECT_TRUE(std::has_single_bit(page.height) && page.height <= Formats::kPagePackMaxSide);
    }

    const Pastrino::TexturePack pack("house");
    ASSERT_EQ(pack.GetPictures().size(), pictures.size());
    for (const PagePackPicture& picture : pictures)
    {
        SCOPED_TRACE(picture.name);
        const std::string lower = Nerovane::ToLower(picture.name);
        ASSERT_EQ(pack.GetPictures().count(lower), 1u) << "names are stored lower-case";
        const Pastrino::TexturePack::Picture& stored = pack.GetPictures().at(lower);
        const auto page = static_cast<std::size_t>(
            std::find(pack.GetPages().begin(), pack.GetPages().end(), stored.page) - pack.GetPages().begin());
        ASSERT_LT(page, colours.size());
        EXPECT_LE(LargestDifference(picture, stored, *colours[page], *opacities[page]), kTolerance);
    }
}

TEST(PagePack, RefusesPicturesItCannotPlace)
{
    const struct
    {
        const char* what;
        PagePackPicture picture;
    } cases[] = {
        {"empty", {"e", 0, 4, {}}},
        {"pixels of another size", {"p", 2, 2, std::vector<std::uint8_t>(12)}},
        {"cell wider than a page", {"w", 1017, 1, std::vector<std::uint8_t>(1017 * 4)}},
        {"name over 255 bytes", {std::string(256, 'n'), 1, 1, std::vector<std::uint8_t>(4)}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(Formats::WritePagePack({c.picture}), Nerovane::Error) << c.what;
    // The widest picture that still fits: its cell, gutters and padding included, is the page.
    const Formats::PagePack widest =
        Formats::WritePagePack({{"w", 1016, 1, std::vector<std::uint8_t>(1016 * 4)}});
    EXPECT_EQ(widest.pages.at(0).width, 1024u);
    EXPECT_EQ(widest.pages.at(0).height, 16u);
}

} // namespace
