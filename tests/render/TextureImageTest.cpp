/*
 * Checks how a texture's pictures are read, rounded to powers of two, given alpha and reduced to
 * mip levels. ReadInfo reports size and format without keeping pixels, Load fills the colour,
 * opacity and mip images, and FreeImages drops what can be made again. Settings on the device
 * double, such as the size limit and the mip switch, steer the result, so tests set them before
 * loading. Pictures come either from files in a temporary folder or from memory.
 */
#include "ImageFixtures.h"
#include "TextureDeviceDouble.h"

#include "formats/BmpWriter.h"
#include "formats/PngWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace Nerovane;
using namespace RenderTest;

namespace
{

class TextureImageTest : public ::testing::Test
{
protected:
    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        // The string is built from a range, so zero bytes inside a picture do not cut it short.
        folder.Write(name, std::string(bytes.begin(), bytes.end()));
        return Path(name);
    }
    // Log messages quote the path exactly as the texture received it, so tests build their
    // expected text from this same string.
    std::string Path(const std::string& name) const { return folder.DrivePath() + "\\" + name; }
    std::string WritePng(const std::string& name, const Picture& picture)
    {
        return WriteFile(name, Formats::WritePng(picture.View()));
    }

    TestSupport::TempFolder folder;
    CapturedLog log;
    DeviceDouble device;
};

std::vector<std::uint8_t> Pixel(const Image& image, std::uint32_t x, std::uint32_t row)
{
    const std::uint8_t* p = image.Row(row) + x * image.BytesPerPixel();
    // Two pointers select the vector's range constructor, so this returns all bytes of the pixel,
    // three for 24 bits and four for 32.
    return {p, p + image.BytesPerPixel()};
}

} // namespace

TEST(NearestPowerOfTwo, PicksTheNearerPowerHalfwayUpWithinTheLimit)
{
    struct Case
    {
        std::uint32_t size, limit, expected;
    };
    // A limit of 0 means no limit. The midpoint goes up: 384 lies halfway between 256 and 512 and
    // gives 512, and 3 gives 4, while 300 falls back to 256. With a limit of 256, 384 gives 256.
    const Case cases[] = {{300, 0, 256}, {200, 0, 256}, {384, 0, 512}, {96, 0, 128}, {384, 256, 256},
                          {1, 0, 1},     {2, 0, 2},     {3, 0, 4},     {5, 0, 4},    {64, 4096, 64}};
    for (const Case& c : cases)
        EXPECT_EQ(NearestPowerOfTwo(c.size, c.limit), c.expected) << c.size << " within " << c.limit;
}

TEST_F(TextureImageTest, PicturesAreRoundedToPowersOfTwoWithAWarning)
{
    device.maxTextureWidth = 256;
    const std::string path = WritePng("wide.png", MakePicture(384, 96, 3));
    TextureImage texture(device, path, "", false);
    texture.ReadInfo();
    // ReadInfo reports the size in the file; rounding shows after Load. Width 384 would round up
    // to 512 but is held at 256 by the device, and height 96, halfway between 64 and 128, becomes
    // 128.
    EXPECT_EQ(texture.width, 384u);
    EXPECT_EQ(texture.height, 96u);
    EXPECT_EQ(texture.bitsPerPixel, 24u);
    EXPECT_EQ(texture.formatCode, TextureFormatRGB);
    EXPECT_EQ(texture.colourImage, nullptr);

    texture.Load();
    EXPECT_EQ(texture.width, 256u);
    EXPECT_EQ(texture.height, 128u);
    EXPECT_EQ(texture.colourImage->width, 256u);
    EXPECT_TRUE(texture.mipLevels.empty());
    // ReadInfo and Load have each run once, and the warning is there twice.
    EXPECT_EQ(log.Count("Texture Image: \"" + path + "\" image size should be power of two"), 2u);
}

TEST_F(TextureImageTest, MipChainsRunDownToOnePixel)
{
    struct Case
    {
        std::uint32_t width, height;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> levels;
    };
    // The full-size picture is not part of mipLevels, so 1 x 1 has none. Each side halves until it
    // reaches 1 and then stays there while the other goes on: 4 x 1, 2 x 1, 1 x 1.
    const Case cases[] = {
        {1, 1, {}},
        {2, 1, {{1, 1}}},
        {256, 64, {{128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}},
    };
    for (const Case& c : cases)
    {
        auto colour = std::make_unique<Image>();
        colour->Create(c.width, c.height, 24, true);
        colour->Fill(0.5f, 0.25f, 1.0f, 1.0f);
        TextureImage texture(device, std::move(colour), nullptr, true);
        texture.Load();
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
        for (const auto& level : texture.mipLevels)
            sizes.emplace_back(level->width, level->height);
        EXPECT_EQ(sizes, c.levels) << c.width << "x" << c.height;
    }

    // The device setting overrides the texture's own request for mip levels.
    device.textureSettings.useMipMapping = false;
    TextureImage withoutMips(device, WritePng("a.png", MakePicture(4, 4, 3)), "", true);
    withoutMips.Load();
    EXPECT_TRUE(withoutMips.mipLevels.empty());
}

TEST_F(TextureImageTest, ShowMipMapsPaintsOnlyTheFirstLevelRed)
{
    device.textureSettings.showMipMaps = true;
    auto colour = std::make_unique<Image>();
    colour->Create(8, 8, 32, true);
    colour->Fill(0, 1, 0, 0.5f);
    TextureImage texture(device, std::move(colour), nullptr, true);
    texture.Load();
    ASSERT_EQ(texture.mipLevels.size(), 3u);
    // Painting keeps the alpha, 0.5 stored as 127. The next level must still be green: averaged
    // from the painted one, it would be red as well.
    EXPECT_EQ(Pixel(*texture.mipLevels[0], 3, 3), (std::vector<std::uint8_t>{255, 0, 0, 127}));
    EXPECT_EQ(Pixel(*texture.mipLevels[1], 1, 1), (std::vector<std::uint8_t>{0, 255, 0, 127}));
}

TEST_F(TextureImageTest, MipLevelsAverageTwoByTwoBlocksWithOpacity)
{
    Image source;
    source.Create(2, 2, 24, true);
    const std::uint8_t rgb[] = {10, 20, 30, 11, 21, 31, 12, 22, 32, 14, 24, 34};
    // One copy fills both rows, which relies on rows of six bytes lying back to back without
    // padding.
    std::memcpy(source.pixels.get(), rgb, sizeof rgb);

    Image plain;
    TextureImage::MakeMipLevel(plain, source, nullptr);
    EXPECT_EQ(Bytes(plain), (std::vector<std::uint8_t>{12, 22, 32})); // (47 + 2) >> 2 = 12

    Image greyOpacity;
    greyOpacity.Create(2, 2, 8, true);
    const std::uint8_t alphas[] = {0, 1, 1, 1};
    std::memcpy(greyOpacity.pixels.get(), alphas, 4);
    Image withAlpha;
    TextureImage::MakeMipLevel(withAlpha, source, &greyOpacity);
    // The alphas add up to 3, and (3 + 2) >> 2 = 1; without the rounding term the result would be
    // 0. An opacity picture turns the 24-bit source into a 32-bit level.
    EXPECT_EQ(Bytes(withAlpha), (std::vector<std::uint8_t>{12, 22, 32, 1}));

    // A one-pixel-wide grey source uses its column twice and its grey in R, G and B.
    Image column;
    column.Create(1, 2, 8, true);
    column.pixels[0] = 100;
    column.pixels[1] = 103;
    Image opacity32;
    opacity32.Create(1, 2, 32, true);
    const std::uint8_t rgba[] = {0, 0, 0, 200, 0, 0, 0, 100};
    std::memcpy(opacity32.pixels.get(), rgba, 8);
    Image level;
    TextureImage::MakeMipLevel(level, column, &opacity32);
    // Grey is (2 * (100 + 103) + 2) >> 2 = 102. A 32-bit opacity picture supplies its fourth byte,
    // so alpha is (2 * (200 + 100) + 2) >> 2 = 150; its first byte would give 0.
    EXPECT_EQ(Bytes(level), (std::vector<std::uint8_t>{102, 102, 102, 150}));
}

TEST_F(TextureImageTest, OpacityFilesGiveTheAlphaChannel)
{
    Picture colour = MakePicture(4, 4, 3);
    const std::string colourPath = WritePng("c.png", colour);

    // The colour file named twice: alpha from the picture's own first byte.
    TextureImage same(device, colourPath, colourPath, true);
    same.Load();
    EXPECT_EQ(same.bitsPerPixel, 32u);
    EXPECT_EQ(same.formatCode, TextureFormatARGB8888);
    ASSERT_NE(same.opacityImage, nullptr);
    // Pixel (0,0) of the first mip level covers the top-left two by two block, averaged with the
    // same rounding as the colours.
    const std::uint32_t a =
        (colour.Pixel(0, 0)[0] + colour.Pixel(1, 0)[0] + colour.Pixel(0, 1)[0] + colour.Pixel(1, 1)[0] + 2) >>
        2;
    EXPECT_EQ(Pixel(*same.mipLevels[0], 0, 0)[3], a);

    // An opacity picture of another size is resampled with a warning.
    const std::string opacityPath = WritePng("o.png", MakePicture(2, 2, 1));
    TextureImage other(device, colourPath, opacityPath, false);
    other.Load();
    ASSERT_NE(other.opacityImage, nullptr);
    // The 2 x 2 opacity picture is stretched to the colour picture's width, so each colour pixel
    // has its alpha.
    EXPECT_EQ(other.opacityImage->width, 4u);
    EXPECT_TRUE(log.Contains("Texture Image: \"" + opacityPath + "\" image size should be the same as \"" +
                             colourPath + "\""));

    // A missing opacity file leaves the colour picture without alpha.
    TextureImage missing(device, colourPath, Path("nothing.png"), false);
    missing.Load();
    EXPECT_EQ(missing.opacityImage, nullptr);
    EXPECT_EQ(missing.bitsPerPixel, 24u);
    EXPECT_EQ(Bytes(*missing.colourImage), colour.pixels);
}

TEST_F(TextureImageTest, UnreadablePicturesBecomeTheCheckerboardLoggedAtEachLoad)
{
    const std::vector<std::uint8_t> bmp = Formats::WriteBmp(MakePicture(4, 4, 3).View());
    // A BMP file starts with 54 bytes of headers, so 30 bytes end inside them and reading fails
    // before any pixel.
    const std::string cut = WriteFile("cut.bmp", std::vector<std::uint8_t>(bmp.begin(), bmp.begin() + 30));
    std::vector<std::uint8_t> png = Formats::WritePng(MakePicture(4, 4, 3).View());
    // Byte 3 is the G of the PNG signature, so the file is rejected by its content although its
    // name ends in .png.
    png[3] = 'X';
    const std::string corrupt = WriteFile("corrupt.png", png);
    const std::string missing = Path("missing.tga");
    Image checkerboard;
    checkerboard.MakeCheckerboard();
    struct Case
    {
        std::string path;
        std::string logged;
    };
    // The .jp2 file is never written, yet the expected message is about its type and not about
    // opening it: the name's ending is judged first.
    const Case cases[] = {{cut, "Failed to read 54 bytes from \"" + cut + "\" file"},
                          {corrupt, "Incorrect \"" + corrupt + "\" file format"},
                          {missing, "Failed to open \"" + missing + "\" file"},
                          {Path("picture.jp2"), "Unknown \"" + Path("picture.jp2") + "\" image file type"}};
    for (const Case& c : cases)
    {
        log.Clear();
        TextureImage texture(device, c.path, "", true);
        texture.ReadInfo();
        EXPECT_EQ(texture.width, 64u);
        // A failure must not be remembered: the second Load tries the file again and logs again.
        // With the ReadInfo before the loop that makes three messages. The 64-pixel checkerboard
        // has six mip levels, 32 down to 1.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            texture.Load();
            ASSERT_NE(texture.colourImage, nullptr);
            EXPECT_EQ(Bytes(*texture.colourImage), Bytes(checkerboard)) << c.path;
            EXPECT_EQ(texture.mipLevels.size(), 6u);
            texture.FreeImages();
            EXPECT_EQ(texture.colourImage, nullptr);
        }
        EXPECT_EQ(log.Count(c.logged), 3u) << c.path;
    }
}

TEST_F(TextureImageTest, PicturesGivenInMemoryAreKeptAcrossRebuilds)
{
    auto colour = std::make_unique<Image>();
    colour->Create(3, 1, 24, true);
    colour->Fill(1, 0, 0, 1);
    TextureImage texture(device, std::move(colour), nullptr, true);
    // A picture from memory has no file to be read from again, so FreeImages must keep it and drop
    // just the mip levels. Width 3 is rounded to 4, giving levels 2 x 1 and 1 x 1, and the second
    // round must give the same.
    for (int rebuild = 0; rebuild < 2; ++rebuild)
    {
        texture.Load();
        EXPECT_EQ(texture.width, 4u);
        EXPECT_EQ(texture.height, 1u);
        EXPECT_EQ(texture.mipLevels.size(), 2u);
        texture.FreeImages();
        ASSERT_NE(texture.colourImage, nullptr);
        EXPECT_TRUE(texture.mipLevels.empty());
    }
}
