/*
 * Writes known pictures as BMP, TGA, PNG and JPEG files, loads them through Image and compares the
 * pixels with the source. Load works from memory and leaves the choice of loader to the path's
 * extension; only the pack test goes through a FileManager and real files. JPEG loses detail, so
 * its reference is libjpeg's own decoding. Damaged files come from good ones, cut short or patched
 * at fixed byte offsets, and must fail with a given log message.
 */
#include "ImageFixtures.h"

#include "core/FileManager.h"
#include "formats/BmpWriter.h"
#include "formats/JpegWriter.h"
#include "formats/PackWriter.h"
#include "formats/PngWriter.h"
#include "formats/TgaWriter.h"
#include "render/ImageLoaders.h"
#include "render/ImageStream.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>

#include <jpeglib.h>
#include <zlib.h>

using namespace Nerovane;
using namespace RenderTest;

namespace
{

using FileBytes = std::vector<std::uint8_t>;

// Nothing is opened under the path: it supplies the extension that selects the loader and the name
// quoted in errors. The stream works on the caller's bytes, which outlive it because it is local
// to this call.
bool Load(Image& image, const FileBytes& bytes, const std::string& path, bool loadPixels = true)
{
    MemoryImageStream stream(bytes.data(), bytes.size());
    return image.LoadFromStream(stream, path, loadPixels);
}

// Low byte first, the order of BMP fields.
void PutU32At(FileBytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Takes a 32-bit value but writes only its low 16 bits, low byte first, as BMP and TGA store them.
void PutU16At(FileBytes& bytes, std::size_t offset, std::uint32_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// High byte first, the order of PNG fields.
void PutBigU32At(FileBytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// High byte first, the order of JPEG segment fields.
void PutBigU16At(FileBytes& bytes, std::size_t offset, std::uint32_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<std::uint8_t>(value);
}

// The IHDR chunk's CRC covers its type and 13 data bytes.
void FixIhdrCrc(FileBytes& bytes)
{
    // The chunk type starts at 12, after the 8-byte signature and the 4-byte length; 17 bytes on,
    // at 29, lies the CRC. Without this step a patched width would be refused for its checksum and
    // the size check would never be reached.
    PutBigU32At(bytes, 29, static_cast<std::uint32_t>(crc32(0, bytes.data() + 12, 17)));
}

// Offset of the baseline frame header (0xFF 0xC0).
std::size_t FrameHeader(const FileBytes& bytes)
{
    // The search starts after the two bytes of the start marker and stops one short of the end,
    // because it looks at pairs. A result of 0 means no such header was found.
    for (std::size_t i = 2; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0)
            return i;
    return 0;
}

// What libjpeg itself makes of the bytes, rows reordered bottom-up.
FileBytes LibraryJpegPixels(const FileBytes& bytes, std::uint32_t& components)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before the decompressor is created. The standard one
    // ends the process on a fatal error, so this helper suits well-formed files only.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The component count is read after decompression has started, when the output format is
    // settled.
    components = static_cast<std::uint32_t>(info.output_components);
    const std::size_t rowBytes = std::size_t(info.output_width) * components;
    FileBytes pixels(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels.data() + (info.output_height - 1 - info.output_scanline) * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

} // namespace

TEST(ImageLoader, BmpVariantsGiveTheSamePicture)
{
    // Width 5 and 3 leave row padding in every depth; 24-bit files are swapped to R, G, B.
    for (const std::uint32_t width : {3u, 5u})
    {
        const Picture rgb = MakePicture(width, 3, 3);
        const Picture rgba = MakePicture(width, 3, 4);
        struct Case
        {
            const Picture& picture;
            Formats::BmpOptions options;
        };
        // Rows are padded to multiples of 4 bytes: at width 5 a 24-bit row grows from 15 to 16
        // bytes and an 8-bit row from 5 to 8. The top-down files must still give rows bottom-up.
        const Case cases[] = {{rgb, {24, false}},
                              {rgb, {8, false}},
                              {rgb, {24, true}},
                              {rgba, {32, false}},
                              {rgba, {32, true}}};
        for (const Case& c : cases)
        {
            Image image;
            ASSERT_TRUE(Load(image, Formats::WriteBmp(c.picture.View(), c.options), "a.bmp"));
            EXPECT_EQ(image.width, width);
            EXPECT_EQ(image.height, 3u);
            // The palette file is no exception: its 8-bit indices are replaced by their colours,
            // so the image has 24 bits.
            EXPECT_EQ(image.bitsPerPixel, c.picture.channels * 8);
            EXPECT_EQ(Bytes(image), c.picture.pixels)
                << "width " << width << ", " << c.options.bitCount << " bits, top-down " << c.options.topDown;
        }
    }
}

TEST(ImageLoader, BmpWithLongerHeadersDataOffsetsAndMasksGiveThePicture)
{
    // 16 by 16 is 256 pixels, so even if every colour differs the 8-bit case fits its palette.
    const Picture rgba = MakePicture(16, 16, 4);
    const Picture rgb = MakePicture(16, 16, 3);
    Picture opaque = rgba;
    // Three masks leave alpha undescribed, so that case expects every fourth byte to be 255
    // whatever the file holds there.
    for (std::size_t i = 3; i < opaque.pixels.size(); i += 4)
        opaque.pixels[i] = 255;
    struct Case
    {
        const char* name;
        const Picture& picture;
        Formats::BmpOptions options;
        const Picture& expected;
    };
    // The masks stand in the order red, green, blue, alpha. The first set puts red in the lowest
    // byte, the second puts alpha there.
    const std::array<std::uint32_t, 4> reversed = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    const std::array<std::uint32_t, 4> alphaLow = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
    // A gap puts extra bytes between the headers and the pixels, so a loader that assumed the
    // pixels follow directly, instead of using the stored data offset, would read shifted colours.
    const Case cases[] = {
        {"V5, masks", rgba, {.bitCount = 32, .infoHeaderSize = 124, .bitFields = true}, rgba},
        {"V5, masks R low, top-down", rgba,
         {.bitCount = 32, .topDown = true, .infoHeaderSize = 124, .bitFields = true, .masks = reversed}, rgba},
        {"V4, masks A low, gap", rgba,
         {.bitCount = 32, .infoHeaderSize = 108, .bitFields = true, .masks = alphaLow, .gap = 6}, rgba},
        {"40-byte header, three masks", rgba, {.bitCount = 32, .bitFields = true, .masks = alphaLow}, opaque},
        {"V5, 32 bits without masks, gap", rgba, {.bitCount = 32, .infoHeaderSize = 124, .gap = 10}, rgba},
        {"V4, 24 bits, gap", rgb, {.bitCount = 24, .infoHeaderSize = 108, .gap = 3}, rgb},
        {"V5, palette, gap", rgb, {.bitCount = 8, .infoHeaderSize = 124, .gap = 2}, rgb},
    };
    for (const Case& c : cases)
    {
        Image image;
        ASSERT_TRUE(Load(image, Formats::WriteBmp(c.picture.View(), c.options), "a.bmp")) << c.name;
        EXPECT_EQ(image.bitsPerPixel, c.expected.channels * 8) << c.name;
        EXPECT_EQ(Bytes(image), c.expected.pixels) << c.name;
    }
}

TEST(ImageLoader, TgaVariantsGiveTheSamePicture)
{
    for (const std::uint32_t channels : {1u, 3u, 4u})
    {
        // Long runs of equal pixels next to literal stretches exercise both packet kinds.
        Picture picture = MakePicture(150, 3, channels);
        // The run is 140 pixels, more than the 128 one packet can hold, so it must span packets.
        // The 10 pixels left in that row and the rows after it keep their varying values.
        for (std::size_t i = 0; i < 140 * channels; ++i)
            picture.pixels[i] = 9;
        for (const bool runLength : {false, true})
        {
            for (const bool topOrigin : {false, true})
            {
                Formats::TgaOptions options;
                options.runLength = runLength;
                options.topOrigin = topOrigin;
                // Puts an 18-byte identification field between header and pixels, which the loader
                // has to skip.
                options.idLength = 18;
                Image image;
                ASSERT_TRUE(Load(image, Formats::WriteTga(picture.View(), options), "a.TGA"));
                // One-channel TGA files stay at 8 bits, unlike grey PNG files, which widen to 24.
                EXPECT_EQ(image.bitsPerPixel, channels * 8);
                EXPECT_EQ(Bytes(image), picture.pixels)
                    << channels << " channels, run-length " << runLength << ", top origin " << topOrigin;
            }
        }
    }
}

TEST(ImageLoader, TgaSixteenBitPixelsWidenWithAlphaFromBit15)
{
    // 0x8000 and 0x7FFF as the writer makes them from these pixels.
    Picture picture{2, 1, 4, {0, 0, 0, 255, 255, 255, 255, 0}};
    Image image;
    ASSERT_TRUE(Load(image, Formats::WriteTga(picture.View(), {.sixteenBit = true}), "a.tga"));
    EXPECT_EQ(image.bitsPerPixel, 32u);
    // Five-bit channels are shifted up without repeating their high bits, so 31 becomes 248, not
    // 255. The single alpha bit gives 0 or 255.
    EXPECT_EQ(Bytes(image), (FileBytes{0, 0, 0, 255, 248, 248, 248, 0}));
}

TEST(ImageLoader, TgaRunPastTheLastPixelIsCut)
{
    const Picture picture{3, 1, 3, {1, 2, 3, 1, 2, 3, 1, 2, 3}};
    FileBytes file = Formats::WriteTga(picture.View(), {.runLength = true});
    // Three equal pixels make one packet, a count byte and one colour of 3 bytes, after the
    // 18-byte header. The check makes sure that byte 18 is the count before it is overwritten.
    ASSERT_EQ(file.size(), 18u + 4u);
    file[18] = 0xFF; // a run of 128 pixels where 3 remain
    Image image;
    ASSERT_TRUE(Load(image, file, "a.tga"));
    EXPECT_EQ(Bytes(image), picture.pixels);
}

TEST(ImageLoader, PngColourTypesGiveTheirDepths)
{
    const Picture grey = MakePicture(7, 5, 1);
    const Picture rgb = MakePicture(7, 5, 3);
    const Picture rgba = MakePicture(7, 5, 4);
    // Grey PNG files load as 24 bits, so the expected picture repeats each value three times.
    Picture greyAsRgb{7, 5, 3, {}};
    for (const std::uint8_t value : grey.pixels)
        greyAsRgb.pixels.insert(greyAsRgb.pixels.end(), {value, value, value});
    Picture fewColours = rgba;
    // Leaves three colours in turn: all zero, then 10, 50, 90 with alpha 130, then 20, 60, 100
    // with alpha 140. That is few enough for a palette, and the partial alphas need its
    // transparency chunk.
    for (std::size_t i = 0; i < fewColours.pixels.size(); ++i)
        fewColours.pixels[i] = (i / 4) % 3 == 0 ? 0 : std::uint8_t(40 * (i % 4) + 10 * ((i / 4) % 3));

    struct Case
    {
        const char* name;
        const Picture& picture;
        Formats::PngOptions options;
        const Picture& expected;
    };
    const Case cases[] = {
        {"grey", grey, {}, greyAsRgb},
        {"rgb", rgb, {}, rgb},
        {"rgba", rgba, {}, rgba},
        {"interlaced rgba", rgba, {.interlaced = true}, rgba},
        {"palette with tRNS", fewColours, {.colour = Formats::PngColour::Palette}, fewColours},
    };
    for (const Case& c : cases)
    {
        const FileBytes file = Formats::WritePng(c.picture.View(), c.options);
        Image header;
        // The header-only load must already report the final depth. For the palette file this is
        // 32 bits, which depends on the transparency chunk that follows the palette, not on the
        // header chunk alone.
        ASSERT_TRUE(Load(header, file, "a.png", false)) << c.name;
        EXPECT_EQ(header.bitsPerPixel, c.expected.channels * 8) << c.name;
        EXPECT_EQ(header.pixels, nullptr);
        Image image;
        ASSERT_TRUE(Load(image, file, "a.png")) << c.name;
        EXPECT_EQ(image.bitsPerPixel, c.expected.channels * 8) << c.name;
        EXPECT_EQ(Bytes(image), c.expected.pixels) << c.name;
    }
}

TEST(ImageLoader, JpegDecodesLikeTheLibraryWithRowsBottomUp)
{
    for (const std::uint32_t channels : {1u, 3u})
    {
        // Neither 37 nor 21 is a multiple of 8, so the right and bottom edges fall inside JPEG
        // blocks.
        const Picture picture = MakePicture(37, 21, channels);
        const FileBytes file = Formats::WriteJpeg(picture.View(), 90);
        std::uint32_t components = 0;
        const FileBytes expected = LibraryJpegPixels(file, components);
        Image image;
        ASSERT_TRUE(Load(image, file, "a.jpeg"));
        // Grey JPEG files keep one component and load as 8 bits; colour ones load as 24.
        EXPECT_EQ(image.bitsPerPixel, 8 * components);
        EXPECT_EQ(image.width, 37u);
        EXPECT_EQ(Bytes(image), expected) << channels;
    }

    // A flat grey survives the transform exactly: the picture is the value itself.
    Picture flat{16, 16, 1, FileBytes(256, 130)};
    Image image;
    ASSERT_TRUE(Load(image, Formats::WriteJpeg(flat.View(), 95), "flat.jpg"));
    EXPECT_EQ(Bytes(image), flat.pixels);
}

TEST(ImageLoader, JpegEndingEarlyIsCompletedWithEndMarkers)
{
    const Picture picture = MakePicture(64, 64, 3);
    FileBytes file = Formats::WriteJpeg(picture.View(), 90);
    // Half the file keeps the headers and loses part of the picture data. Such a picture still
    // loads at its full size, whereas a cut within the headers is an error. The pixels are not
    // compared, since part of them was never in the file.
    file.resize(file.size() / 2);
    CapturedLog log;
    Image image;
    ASSERT_TRUE(Load(image, file, "cut.jpg"));
    EXPECT_EQ(image.width, 64u);
    EXPECT_EQ(image.size, 64u * 64u * 3u);
}

TEST(ImageLoader, PicturesInsidePacksLoadLikeLooseOnes)
{
    const Picture picture = MakePicture(96, 64, 3);
    const std::pair<std::string, FileBytes> files[] = {
        {"p.jpg", Formats::WriteJpeg(picture.View(), 95)},
        {"p.png", Formats::WritePng(picture.View())},
        {"p.tga", Formats::WriteTga(picture.View(), {.runLength = true})},
        {"p.bmp", Formats::WriteBmp(picture.View())},
    };
    ASSERT_GT(files[0].second.size(), 4096u) << "the data source must refill its block";
    TestSupport::TempFolder folder;
    Formats::PackWriter pack;
    for (const auto& [name, bytes] : files)
    {
        pack.Add(name, bytes);
        // The same bytes are stored loose and in the pack, so any difference in the loaded pixels
        // comes from the way they are read.
        folder.Write("loose/" + name, std::string(bytes.begin(), bytes.end()));
    }
    const FileBytes packBytes = pack.Build();
    folder.Write("data/pictures.pak", std::string(packBytes.begin(), packBytes.end()));

    CapturedLog log;
    // Entries held in memory are read in place; larger ones are read piece by piece from the pack.
    for (const std::uint32_t memoryThreshold : {0u, 1u << 20})
    {
        FileManager manager("data", memoryThreshold, folder.DrivePath(), true);
        // LoadFromFile is given no manager, so the one for this pass has to be published before
        // the first load.
        FileManager::Publish(&manager);
        for (const auto& [name, bytes] : files)
        {
            Image loose;
            Image packed;
            ASSERT_TRUE(loose.LoadFromFile("loose\\" + name, true)) << name;
            // No loose file has this path; the name is found in the pack that lies in the data
            // folder.
            ASSERT_TRUE(packed.LoadFromFile("data\\" + name, true)) << name << " " << memoryThreshold;
            EXPECT_EQ(packed.width, 96u);
            EXPECT_EQ(Bytes(packed), Bytes(loose)) << name << " " << memoryThreshold;
        }
        Image missing;
        EXPECT_FALSE(missing.LoadFromFile("data\\absent.png", true));
        // The request is relative, but the message gives the full path under the manager's root
        // folder.
        EXPECT_TRUE(log.Contains("Failed to open \"" + folder.DrivePath() + "\\data\\absent.png\" file"));
    }
}

TEST(ImageLoader, HeaderOnlyLoadAllocatesNothing)
{
    const Picture picture = MakePicture(6, 4, 4);
    struct Case
    {
        const char* path;
        FileBytes file;
        std::uint32_t bits;
    };
    const Picture rgb = MakePicture(6, 4, 3);
    // The bits are those of the decoded picture, not of the file: palette and 16-bit files report
    // what their pixels would widen to.
    const Case cases[] = {
        {"a.bmp", Formats::WriteBmp(rgb.View(), {8, false}), 24},
        {"a.tga", Formats::WriteTga(picture.View(), {.sixteenBit = true}), 32},
        {"a.jpg", Formats::WriteJpeg(rgb.View()), 24},
        {"a.png", Formats::WritePng(picture.View(), {.colour = Formats::PngColour::Palette}), 32},
    };
    for (const Case& c : cases)
    {
        Image image;
        ASSERT_TRUE(Load(image, c.file, c.path, false)) << c.path;
        EXPECT_FALSE(image.empty);
        EXPECT_EQ(image.width, 6u);
        EXPECT_EQ(image.height, 4u);
        EXPECT_EQ(image.bitsPerPixel, c.bits) << c.path;
        // The size is worked out even though no memory is taken: 72 bytes at 24 bits, 96 at 32.
        // Rows are not padded, so one of 18 bytes stays at 18.
        EXPECT_EQ(image.size, 6u * 4u * c.bits / 8);
        EXPECT_EQ(image.pixels, nullptr);
    }
}

TEST(ImageLoader, BadFilesFailWithTheirLoggedErrorAndLeaveTheImageEmpty)
{
    const Picture rgb = MakePicture(9, 7, 3);
    // Offsets patched in the BMP files: 10 is the start of the pixel data, 14 the header size, 18
    // the width, 22 the height, 28 the bit count and 30 the compression.
    const FileBytes bmp = Formats::WriteBmp(rgb.View());
    // The palette of 256 * 4 = 1024 bytes starts at 54; the case that cuts it leaves 1000 of them.
    const FileBytes bmp8 = Formats::WriteBmp(rgb.View(), {8, false});
    // The masks start at 54, red first and green at 58. The pixels start at 14 + 124 + 4 = 142, so
    // a data offset of 54 would point into the header, and a cut at 60 leaves 6 of the 16 mask
    // bytes.
    const FileBytes v5 = Formats::WriteBmp(MakePicture(9, 7, 4).View(),
                                           {.bitCount = 32, .infoHeaderSize = 124, .bitFields = true, .gap = 4});
    // Offsets patched in the TGA files: 5 is the colour map's length and 7 its entry size, 12 the
    // width, 14 the height and 16 the depth. A map of 65535 entries of 32 bits would take 262140
    // bytes, far more than the file has.
    const FileBytes tga = Formats::WriteTga(rgb.View());
    const FileBytes tgaRle = Formats::WriteTga(rgb.View(), {.runLength = true});
    const FileBytes png = Formats::WritePng(rgb.View());
    const FileBytes jpg = Formats::WriteJpeg(rgb.View());
    // Takes the file by value, so each change works on a copy and the good file stays usable for
    // the next case.
    auto with = [](FileBytes bytes, auto change)
    {
        change(bytes);
        return bytes;
    };
    auto cut = [](const FileBytes& bytes, std::size_t size)
    { return FileBytes(bytes.begin(), bytes.begin() + size); };

    struct Case
    {
        const char* name;
        const char* path;
        FileBytes file;
        // The wording separates three kinds of failure: a fixed-size part that could not be read
        // in full, contents that contradict themselves or the file's length, and valid variants
        // that are not handled.
        const char* logged;
    };
    // Sizes must be refused even without overflow: 16000 by 16000 at 24 bits is 768000000 bytes,
    // which fits in 32 bits. A height of 0x80000000 is the one negative number with no positive
    // counterpart, so it cannot be turned into a row count. In the JPEG case, 5 bytes past the
    // frame marker lies the height.
    const Case cases[] = {
        {"empty bmp", "x.bmp", {}, "Failed to read 54 bytes from \"x.bmp\" file"},
        {"bmp signature", "x.bmp", with(bmp, [](FileBytes& b) { b[0] = 'X'; }),
         "Incorrect \"x.bmp\" file format"},
        {"bmp rows cut", "x.bmp", cut(bmp, bmp.size() - 40), "Incorrect \"x.bmp\" file format"},
        {"bmp palette cut", "x.bmp", cut(bmp8, 54 + 1000), "Failed to read 1024 bytes from \"x.bmp\" file"},
        {"bmp rle palette", "x.bmp", with(bmp8, [](FileBytes& b) { PutU32At(b, 30, 1); }),
         "Unsupported \"x.bmp\" file format"},
        {"bmp 16 bits", "x.bmp", with(bmp, [](FileBytes& b) { PutU16At(b, 28, 16); }),
         "Unsupported \"x.bmp\" file format"},
        {"bmp huge", "x.bmp", with(bmp, [](FileBytes& b) { PutU32At(b, 18, 0x7FFFFFFF); }),
         "Incorrect \"x.bmp\" file format"},
        {"bmp huge area", "x.bmp",
         with(bmp, [](FileBytes& b) { PutU32At(b, 18, 16000), PutU32At(b, 22, 16000); }),
         "Incorrect \"x.bmp\" file format"},
        {"bmp most negative height", "x.bmp", with(bmp, [](FileBytes& b) { PutU32At(b, 22, 0x80000000u); }),
         "Incorrect \"x.bmp\" file format"},
        {"bmp core header", "x.bmp", with(bmp, [](FileBytes& b) { PutU32At(b, 14, 12); }),
         "Unsupported \"x.bmp\" file format"},
        {"bmp masks on 24 bits", "x.bmp", with(bmp, [](FileBytes& b) { PutU32At(b, 30, 3); }),
         "Unsupported \"x.bmp\" file format"},
        {"bmp run-length 32 bits", "x.bmp", with(v5, [](FileBytes& b) { PutU32At(b, 30, 1); }),
         "Unsupported \"x.bmp\" file format"},
        {"bmp mask with a hole", "x.bmp", with(v5, [](FileBytes& b) { PutU32At(b, 54, 0x00F0F000); }),
         "Unsupported \"x.bmp\" file format"},
        {"bmp mask of nine bits", "x.bmp", with(v5, [](FileBytes& b) { PutU32At(b, 58, 0x0001FF00); }),
         "Unsupported \"x.bmp\" file format"},
        {"bmp red mask empty", "x.bmp", with(v5, [](FileBytes& b) { PutU32At(b, 54, 0); }),
         "Unsupported \"x.bmp\" file format"},
        {"bmp masks cut", "x.bmp", cut(v5, 60), "Failed to read 16 bytes from \"x.bmp\" file"},
        {"bmp data inside the header", "x.bmp", with(v5, [](FileBytes& b) { PutU32At(b, 10, 54); }),
         "Incorrect \"x.bmp\" file format"},
        {"bmp data past the end", "x.bmp", with(bmp, [](FileBytes& b) { PutU32At(b, 10, 0x7FFFFFFF); }),
         "Incorrect \"x.bmp\" file format"},
        {"bmp rows cut after a gap", "x.bmp", cut(v5, v5.size() - 1), "Incorrect \"x.bmp\" file format"},
        {"bmp negative width", "x.bmp", with(bmp, [](FileBytes& b) { PutU32At(b, 18, 0xFFFFFFF0u); }),
         "Incorrect \"x.bmp\" file format"},
        {"tga header cut", "x.tga", cut(tga, 10), "Failed to read 18 bytes from \"x.tga\" file"},
        {"tga pixels cut", "x.tga", cut(tga, tga.size() - 1), "Incorrect \"x.tga\" file format"},
        {"tga runs cut", "x.tga", cut(tgaRle, tgaRle.size() - 1), "Incorrect \"x.tga\" file format"},
        {"tga huge", "x.tga",
         with(tgaRle, [](FileBytes& b) { PutU16At(b, 12, 65535), PutU16At(b, 14, 65535); }),
         "Incorrect \"x.tga\" file format"},
        {"tga colour map past the end", "x.tga",
         with(tga, [](FileBytes& b) { PutU16At(b, 5, 65535), b[7] = 32; }),
         "Incorrect \"x.tga\" file format"},
        {"tga depth 15", "x.tga", with(tga, [](FileBytes& b) { b[16] = 15; }),
         "Incorrect \"x.tga\" file format"},
        {"tga zero width", "x.tga", with(tga, [](FileBytes& b) { PutU16At(b, 12, 0); }),
         "Incorrect \"x.tga\" file format"},
        {"png cut", "x.png", cut(png, png.size() / 2), "Incorrect \"x.png\" file format"},
        {"png signature", "x.png", with(png, [](FileBytes& b) { b[1] = 'Q'; }),
         "Incorrect \"x.png\" file format"},
        {"png huge", "x.png", with(png, [](FileBytes& b) { PutBigU32At(b, 16, 0x00100000), FixIhdrCrc(b); }),
         "Incorrect \"x.png\" file format"},
        {"jpeg huge", "x.jpg", with(jpg, [](FileBytes& b) { PutBigU16At(b, FrameHeader(b) + 5, 65000); }),
         "Incorrect \"x.jpg\" file format"},
        {"jpeg header cut", "x.jpg", cut(jpg, 100), "Incorrect \"x.jpg\" file format"},
        {"jpeg garbage", "x.jpg", FileBytes(300, 0x41), "Incorrect \"x.jpg\" file format"},
        {"unknown extension", "x.jp2", bmp, "Unknown \"x.jp2\" image file type"},
    };
    for (const Case& c : cases)
    {
        // A fresh log for each case keeps an earlier case's message from satisfying this one.
        CapturedLog log;
        Image image;
        // The image starts with a picture in it, so finding it empty afterwards shows that a
        // failed load discards the old pixels too.
        image.Create(2, 2, 24, true);
        EXPECT_FALSE(Load(image, c.file, c.path)) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        // With an unknown extension only the failure and its message are checked, not what becomes
        // of the old picture.
        if (std::string(c.path) != "x.jp2")
        {
            EXPECT_TRUE(image.empty) << c.name;
            EXPECT_EQ(image.pixels, nullptr) << c.name;
        }
    }
}
