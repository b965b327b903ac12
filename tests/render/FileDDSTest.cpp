/*
 * Feeds small DDS files, built in memory, to FileDDS and compares the texels or blocks it returns.
 * The format mask given to Open decides the path: blocks in a listed DXT format are kept and only
 * turned over, others are decoded to 32-bit pixels. Images hold their rows bottom-up, so the
 * file's top row is the image's last. Damaged files are made by patching header fields through
 * PutU32At, and the last test takes the same data from disk through TextureImage.
 */
#include "ImageFixtures.h"
#include "TextureDeviceDouble.h"

#include "core/Error.h"
#include "formats/DdsWriter.h"
#include "render/FileDDS.h"
#include "render/ImageStream.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>

using namespace Nerovane;
using namespace RenderTest;

namespace
{

using FileBytes = std::vector<std::uint8_t>;
using Texel = std::array<std::uint8_t, 4>;

// Bits 6 to 10, five in all. The mask is read as 1 << format, the form in which the device reports
// its texture formats.
constexpr std::uint32_t kAllDxt = 0x7C0;

// The stream takes over the bytes, so the reader does not depend on the caller's vector. A mask of
// 0 lists no format, which forces every DXT file to be decoded. The name "t.dds" is what the
// logged errors quote.
std::unique_ptr<FileDDS> Open(FileBytes file, std::uint32_t formats)
{
    return std::make_unique<FileDDS>(std::make_unique<BufferImageStream>(std::move(file)), "t.dds", formats);
}

FileBytes Block(std::initializer_list<std::uint8_t> bytes)
{
    return FileBytes(bytes);
}

// 48 bits of 3-bit alpha indices, texel k taking index k % 8.
FileBytes AlphaBlock(std::uint8_t a0, std::uint8_t a1)
{
    // The last index is shifted by 45, beyond 32 bits, hence the 64-bit value. Texel 2 takes bits
    // 6 to 8 and so crosses from the first index byte into the second.
    std::uint64_t bits = 0;
    for (int k = 0; k < 16; ++k)
        bits |= std::uint64_t(k % 8) << (3 * k);
    FileBytes block{a0, a1};
    for (int i = 0; i < 6; ++i)
        block.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return block;
}

FileBytes Concat(const FileBytes& a, const FileBytes& b)
{
    FileBytes out(a);
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Fits 32-bit images only, since it steps 4 bytes a texel. Row 0 is the bottom row.
Texel TexelAt(const Image& image, std::uint32_t x, std::uint32_t row)
{
    const std::uint8_t* p = image.Row(row) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// DDS header fields are little-endian, so the low byte goes first.
void PutU32At(FileBytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

TEST(FileDDS, DxtBlocksDecodeToTheirTexels)
{
    const Texel none{0, 0, 0, 0};
    const Texel red{255, 0, 0, 255};
    const Texel blue{0, 0, 255, 255};
    // Blue below red: three colours and transparent black; row 0 uses indices 0, 1, 2, 3.
    const FileBytes threeColours = Block({0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xFF, 0xFF, 0xFF});
    // The first colour, 0xF800, is above the second, 0x001F, which selects four colours. Index 2
    // is two thirds red, 2 * 255 / 3 = 170, and index 3 is one third, 85.
    const FileBytes fourColours = Block({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00});
    const FileBytes white = Block({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    // Each texel has four bits of alpha, low half of the byte first: 0x10 holds 0 for texel 0 and
    // 1 for texel 1. Value k widens to 17 * k, so 15 becomes 255.
    const FileBytes explicitAlpha = Block({0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE});
    // Equal colours, index 3 everywhere: outside DXT1 that is the opaque colour itself.
    const FileBytes green = Block({0xE0, 0x07, 0xE0, 0x07, 0xFF, 0xFF, 0xFF, 0xFF});

    std::vector<Texel> explicitTexels;
    for (std::uint8_t k = 0; k < 16; ++k)
        explicitTexels.push_back({255, 255, 255, std::uint8_t(17 * k)});
    auto greenWith = [](std::array<std::uint8_t, 8> alphas)
    {
        std::vector<Texel> texels;
        for (int k = 0; k < 16; ++k)
            texels.push_back({0, 255, 0, alphas[k % 8]});
        return texels;
    };
    // The first alpha is above the second, so six values lie between them, cut to whole numbers:
    // index 2 is 6 * 255 / 7 = 218 and index 7 is 255 / 7 = 36.
    const std::vector<Texel> sevenSteps = greenWith({255, 0, 218, 182, 145, 109, 72, 36});
    // The first alpha is not above the second, so only four values lie between, 20 apart, and
    // indices 6 and 7 stand for 0 and 255.
    const std::vector<Texel> fiveSteps = greenWith({0, 100, 20, 40, 60, 80, 0, 255});

    struct Case
    {
        const char* fourCC;
        FileBytes block;
        std::vector<Texel> texels; // row-major from the block's first (top) row
    };
    // DXT2 shares its alpha layout with DXT3, and DXT4 with DXT5, so each pair expects the same
    // texels.
    const Case cases[] = {
        {"DXT1",
         threeColours,
         {blue,
          red,
          {127, 0, 127, 255},
          none,
          none,
          none,
          none,
          none,
          none,
          none,
          none,
          none,
          none,
          none,
          none,
          none}},
        {"DXT1",
         fourColours,
         {red,
          blue,
          {170, 0, 85, 255},
          {85, 0, 170, 255},
          red,
          red,
          red,
          red,
          red,
          red,
          red,
          red,
          red,
          red,
          red,
          red}},
        {"DXT2", Concat(explicitAlpha, white), explicitTexels},
        {"DXT3", Concat(explicitAlpha, white), explicitTexels},
        {"DXT4", Concat(AlphaBlock(255, 0), green), sevenSteps},
        {"DXT5", Concat(AlphaBlock(255, 0), green), sevenSteps},
        {"DXT5", Concat(AlphaBlock(0, 100), green), fiveSteps},
    };
    for (const Case& c : cases)
    {
        // The device takes no DXT format: every block is decoded.
        const auto dds = Open(Formats::WriteDds({4, 4, c.fourCC}, {c.block}), 1u << TextureFormatARGB8888);
        EXPECT_EQ(dds->formatCode, TextureFormatARGB8888);
        Image image;
        ASSERT_TRUE(dds->ReadLevel(image, 0)) << c.fourCC;
        ASSERT_EQ(image.bitsPerPixel, 32u);
        // Expected texels run from the top row down and image rows from the bottom up: texel 1 is
        // found at x 1, row 3, and texel 15 at x 3, row 0.
        for (std::uint32_t k = 0; k < 16; ++k)
            EXPECT_EQ(TexelAt(image, k % 4, 3 - k / 4), c.texels[k]) << c.fourCC << " texel " << k;
    }
}

TEST(FileDDS, PartialBlocksAreCutAtTheEdges)
{
    // Only texel 0 has index 1, blue; the rest are red. The 3 by 2 image keeps the block's top
    // left corner, so blue must appear in row 1, the upper one. Keeping the block's lower rows
    // instead would lose it.
    const FileBytes block = Block({0x00, 0xF8, 0x1F, 0x00, 0x01, 0x00, 0x00, 0x00});
    const auto dds = Open(Formats::WriteDds({3, 2, "DXT1"}, {block}), 0);
    Image image;
    ASSERT_TRUE(dds->ReadLevel(image, 0));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(TexelAt(image, 0, 1), (Texel{0, 0, 255, 255}));
    EXPECT_EQ(TexelAt(image, 1, 1), (Texel{255, 0, 0, 255}));
    EXPECT_EQ(TexelAt(image, 2, 0), (Texel{255, 0, 0, 255}));
}

TEST(FileDDS, SupportedBlocksAreKeptTurnedBottomUp)
{
    // Two rows of DXT1 blocks: the second file row comes first, each block's index rows reversed.
    const FileBytes top = Block({1, 2, 3, 4, 0x10, 0x20, 0x30, 0x40});
    const FileBytes bottom = Block({5, 6, 7, 8, 0x50, 0x60, 0x70, 0x80});
    auto dxt1 = Open(Formats::WriteDds({4, 8, "DXT1"}, {Concat(top, bottom)}), kAllDxt);
    EXPECT_EQ(dxt1->formatCode, TextureFormatDXT1);
    Image image;
    ASSERT_TRUE(dxt1->ReadLevel(image, 0));
    EXPECT_EQ(Bytes(image),
              (FileBytes{5, 6, 7, 8, 0x80, 0x70, 0x60, 0x50, 1, 2, 3, 4, 0x40, 0x30, 0x20, 0x10}));

    // DXT3 rows of explicit alpha are 2 bytes; DXT5 rows of alpha indices 12 bits.
    const FileBytes colour = Block({1, 2, 3, 4, 0x10, 0x20, 0x30, 0x40});
    const FileBytes mirroredColour = Block({1, 2, 3, 4, 0x40, 0x30, 0x20, 0x10});
    auto dxt3 =
        Open(Formats::WriteDds({4, 4, "DXT3"}, {Concat(Block({1, 2, 3, 4, 5, 6, 7, 8}), colour)}), kAllDxt);
    ASSERT_TRUE(dxt3->ReadLevel(image, 0));
    EXPECT_EQ(Bytes(image), Concat(Block({7, 8, 5, 6, 3, 4, 1, 2}), mirroredColour));

    // Index rows 0x123, 0x456, 0x789, 0xABC become 0xABC, 0x789, 0x456, 0x123.
    const FileBytes alpha = Block({9, 200, 0x23, 0x61, 0x45, 0x89, 0xC7, 0xAB});
    const FileBytes mirroredAlpha = Block({9, 200, 0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12});
    auto dxt5 = Open(Formats::WriteDds({4, 4, "DXT5"}, {Concat(alpha, colour)}), kAllDxt);
    EXPECT_EQ(dxt5->formatCode, TextureFormatDXT5);
    ASSERT_TRUE(dxt5->ReadLevel(image, 0));
    EXPECT_EQ(Bytes(image), Concat(mirroredAlpha, mirroredColour));

    // Only the formats the device reports are kept.
    EXPECT_EQ(
        Open(Formats::WriteDds({4, 4, "DXT5"}, {Concat(alpha, colour)}), 1u << TextureFormatDXT1)->formatCode,
        TextureFormatARGB8888);
}

TEST(FileDDS, PixelFilesTakeEachChannelFromItsMask)
{
    const Picture rgba = MakePicture(3, 2, 4);
    Image image;
    ASSERT_TRUE(
        Open(Formats::WriteDds({3, 2}, {Formats::DdsPixelLevel(rgba.View())}), 0)->ReadLevel(image, 0));
    EXPECT_EQ(image.bitsPerPixel, 32u);
    EXPECT_EQ(Bytes(image), rgba.pixels);

    const Picture rgb = MakePicture(3, 2, 3);
    // A file without alpha reads as 24-bit pixels, three bytes each.
    const auto opaque =
        Open(Formats::WriteDds({3, 2, "", 0, false}, {Formats::DdsPixelLevel(rgb.View())}), 0);
    EXPECT_EQ(opaque->formatCode, TextureFormatRGB);
    ASSERT_TRUE(opaque->ReadLevel(image, 0));
    EXPECT_EQ(image.bitsPerPixel, 24u);
    EXPECT_EQ(Bytes(image), rgb.pixels);

    struct Case
    {
        std::uint32_t redMask;
        std::uint32_t pixel;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {0x1F, 0b10110, 0xB5},        // 5 bits repeated: 10110 101
        {0x7E0, 0b101101 << 5, 0xB6}, // 6 bits: 101101 10
        {0x7, 0b101, 0xB6},           // 3 bits: 101 101 10
        {0x8000, 0x8000, 0xFF},       // 1 bit
        {0xFFF000, 0xABC000, 0xAB},   // wider than 8 bits: the top 8
        {0, 0xFFFFFFFF, 0},           {0xFFFFFFFF, 0x12345678, 0x12},
    };
    for (const Case& c : cases)
    {
        const Picture one{1, 1, 4, {0, 0, 0, 0}};
        FileBytes file = Formats::WriteDds({1, 1, "", 0, false}, {Formats::DdsPixelLevel(one.View())});
        // Offsets 92, 96 and 100 are the red, green and blue masks, and 128 is the first pixel
        // after the header. Empty green and blue masks must give 0, which leaves the red byte
        // alone to show how its mask is applied.
        PutU32At(file, 92, c.redMask);
        PutU32At(file, 96, 0);
        PutU32At(file, 100, 0);
        PutU32At(file, 128, c.pixel);
        ASSERT_TRUE(Open(file, 0)->ReadLevel(image, 0));
        EXPECT_EQ(Bytes(image), (FileBytes{c.expected, 0, 0})) << std::hex << c.redMask;
    }
}

TEST(FileDDS, HeadsAndLevelsThatDoNotFitAreRejected)
{
    CapturedLog log;
    const FileBytes block(8, 0);
    FileBytes huge = Formats::WriteDds({4, 4, "DXT1"}, {block});
    // Offset 12 is the height. A size like this is refused while the file is being opened, before
    // any level is asked for, as is a file shorter than the 128-byte header.
    PutU32At(huge, 12, 0x40000000);
    EXPECT_THROW(Open(huge, 0), FileError);
    EXPECT_THROW(Open(FileBytes(100, 0), 0), FileError);

    // A claimed chain longer than a full one is capped; levels beyond the data fail.
    auto dds = Open(Formats::WriteDds({8, 8, "DXT1", 1000}, {FileBytes(32, 0), block}), 0);
    // An 8 by 8 texture has the levels 8, 4, 2 and 1. The data covers the first two, 32 and 8
    // bytes, so level 2 fails for want of bytes and level 4 because the chain has ended.
    EXPECT_EQ(dds->MipCount(), 4u);
    Image image;
    EXPECT_TRUE(dds->ReadLevel(image, 1));
    EXPECT_FALSE(dds->ReadLevel(image, 2));
    EXPECT_TRUE(image.empty);
    EXPECT_TRUE(log.Contains("Incorrect \"t.dds\" file format"));
    EXPECT_FALSE(dds->ReadLevel(image, 4));

    FileBytes noWidth = Formats::WriteDds({4, 4, "DXT1"}, {block});
    // Clears the flag that marks the width as present. The field still holds 4, but without the
    // flag the width counts as 1.
    PutU32At(noWidth, 8, 0x1007 & ~0x4u);
    EXPECT_EQ(Open(noWidth, 0)->Width(), 1u);

    // Uncompressed pixels other than 32 bits are not read.
    FileBytes sixteen = Formats::WriteDds({2, 2}, {FileBytes(16, 0)});
    // Offset 88 is the bit count. The file still opens, and the failure comes only when a level is
    // read.
    PutU32At(sixteen, 88, 16);
    EXPECT_FALSE(Open(sixteen, 0)->ReadLevel(image, 0));
}

TEST(FileDDS, TexturesReadTheLevelsTheyNeed)
{
    TestSupport::TempFolder folder;
    CapturedLog log;
    DeviceDouble device;
    device.textureFormats = 1u << TextureFormatARGB8888;
    const FileBytes block =
        Concat(AlphaBlock(255, 0), Block({0xE0, 0x07, 0xE0, 0x07, 0xFF, 0xFF, 0xFF, 0xFF}));
    const FileBytes file = Formats::WriteDds(
        {8, 8, "DXT5", 3}, {Concat(Concat(block, block), Concat(block, block)), block, block});
    // The upper-case extension must be recognised too.
    folder.Write("three.DDS", std::string(file.begin(), file.end()));
    const std::string path = folder.DrivePath() + "\\three.DDS";

    TextureImage info(device, path, "", true);
    info.ReadInfo();
    EXPECT_EQ(info.width, 8u);
    EXPECT_EQ(info.bitsPerPixel, 32u);
    EXPECT_EQ(info.formatCode, TextureFormatARGB8888);

    for (const bool mipMapping : {true, false})
    {
        TextureImage texture(device, path, "", mipMapping);
        texture.Load();
        ASSERT_EQ(texture.colourImage->width, 8u);
        // Row 7 is the top row. Its first texel has alpha index 0, the block's first alpha of 255.
        EXPECT_EQ(TexelAt(*texture.colourImage, 0, 7), (Texel{0, 255, 0, 255}));
        std::vector<std::uint32_t> widths;
        for (const auto& level : texture.mipLevels)
            widths.push_back(level->width);
        // The chain ends where the file ends it, at width 2; no 1 by 1 level is added. Without mip
        // mapping only the top level is kept.
        EXPECT_EQ(widths, (mipMapping ? std::vector<std::uint32_t>{4, 2} : std::vector<std::uint32_t>()));
    }

    // A chain that claims a fourth level without its data falls back to the checkerboard.
    FileBytes cut = file;
    // Offset 28 is the level count. One unreadable level discards the whole texture, including the
    // three that could be read.
    PutU32At(cut, 28, 4);
    folder.Write("cut.dds", std::string(cut.begin(), cut.end()));
    TextureImage broken(device, folder.DrivePath() + "\\cut.dds", "", true);
    broken.Load();
    EXPECT_EQ(broken.colourImage->width, 64u);
    // The 64 by 64 checkerboard brings a full chain of its own: 32, 16, 8, 4, 2 and 1.
    EXPECT_EQ(broken.mipLevels.size(), 6u);
    EXPECT_TRUE(log.Contains("Incorrect"));

    // A DDS file that cannot be opened: a plain message, then the checkerboard.
    log.Clear();
    TextureImage missing(device, folder.DrivePath() + "\\none.dds", "", false);
    missing.Load();
    EXPECT_EQ(missing.colourImage->width, 64u);
    EXPECT_TRUE(log.Contains("Failed to open"));
}
