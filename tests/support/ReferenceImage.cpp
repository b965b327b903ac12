/// @file
/// PNG reading and writing (libpng) and the reference comparison.
#include "support/ReferenceImage.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace TestSupport
{

namespace
{

struct FileCloser
{
    // `unique_ptr` calls its deleter only for a non-null pointer, so a failed `fopen` never
    // reaches `fclose`.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool UpdateRequested()
{
    // Only the exact value "1" asks for a rewrite; unset, empty or "true" all compare as usual.
    const char* value = std::getenv("NEROVANE_UPDATE_REFERENCES");
    return value && std::strcmp(value, "1") == 0;
}

} // namespace

std::uint32_t RgbImage::At(int x, int y) const
{
    // Rows lie one after another without padding, three bytes a pixel: in an image 4 wide, (1, 2)
    // starts at byte (2 * 4 + 1) * 3 = 27. Nothing checks the range, so the caller must stay
    // inside the image.
    const std::uint8_t* p = pixels.data() + (std::size_t(y) * width + x) * 3;
    // Packed as 0xRRGGBB, the layout `LargestDifference` takes apart again.
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

int LargestDifference(const RgbImage& screen, const RgbImage& picture, int x, int y, int scale)
{
    int largest = 0;
    for (int row = 0; row < picture.height * scale; ++row)
        for (int column = 0; column < picture.width * scale; ++column)
        {
            const std::uint32_t p = screen.At(x + column, y + row);
            // The integer division maps each block of `scale` x `scale` screen pixels to one
            // picture pixel: at scale 2, columns 0 and 1 read picture column 0, columns 2 and 3
            // read column 1.
            const std::uint32_t q = picture.At(column / scale, row / scale);
            // Shifts 0, 8 and 16 pick blue, green and red. Each channel is masked and made signed
            // before the subtraction, so one channel cannot borrow from the next and a negative
            // difference keeps its size.
            for (int shift = 0; shift < 24; shift += 8)
                largest = std::max(largest, std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)));
        }
    return largest;
}

bool WritePng(const std::filesystem::path& path, const RgbImage& image)
{
    std::filesystem::create_directories(path.parent_path());
    // Opened before `setjmp` and owned by this scope, so the file is closed on every return, the
    // error path included.
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no handlers given, libpng reports an error by jumping back to this `setjmp`, which then
    // returns non-zero. The test of `info` comes first because `png_jmpbuf` needs a valid `png`.
    // Neither pointer changes after this line, so both still hold their values after a jump.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + std::size_t(y) * image.width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool ReadPng(const std::filesystem::path& path, RgbImage& image)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The same error return as in `WritePng`: a damaged or cut-off file jumps back here from
    // whichever libpng call below notices it.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // No libpng conversions are set up, so only this format gives rows of exactly `width` * 3
    // bytes; another could overrun the buffer below. The size limit is checked before anything is
    // allocated and caps the pixels at 4096 * 4096 * 3 bytes, 48 MiB.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8 ||
        width > 4096 || height > 4096)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The caller's image stays untouched until the header has been accepted. An error in a later
    // row still returns false, but leaves the image resized and partly filled.
    image.width = int(width);
    image.height = int(height);
    image.pixels.assign(std::size_t(width) * height * 3, 0);
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, image.pixels.data() + std::size_t(y) * width * 3, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

RgbImage EveryFourthPixel(const RgbImage& full)
{
    RgbImage small;
    // The division drops a remainder: a frame 1026 wide gives 256 columns, and its last two
    // columns are never sampled.
    small.width = full.width / 4;
    small.height = full.height / 4;
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
        {
            // Byte offset of the top left pixel of a 4 x 4 block. With `full` 800 wide, small
            // pixel (2, 1) comes from (8, 4), at (4 * 800 + 8) * 3 = 9624.
            const std::size_t at = (static_cast<std::size_t>(y * 4) * static_cast<std::size_t>(full.width) +
                                    static_cast<std::size_t>(x * 4)) * 3;
            small.pixels.insert(small.pixels.end(), full.pixels.begin() + static_cast<std::ptrdiff_t>(at),
                                full.pixels.begin() + static_cast<std::ptrdiff_t>(at + 3));
        }
    return small;
}

::testing::AssertionResult MatchesReference(const std::string& folder, const std::string& name,
                                            const RgbImage& actual, int tolerance)
{
    const std::filesystem::path reference =
        std::filesystem::path(NEROVANE_SOURCE_DIR) / "tests" / folder / "references" / (name + ".png");
    // Comes before the reference is read, so that an update run can also make one that does not
    // exist yet.
    if (UpdateRequested())
    {
        if (!WritePng(reference, actual))
            return ::testing::AssertionFailure() << "cannot write " << reference;
        // A rewrite compares nothing: it fails, so an update run is never taken for a green one.
        return ::testing::AssertionFailure() << "rewrote " << reference
                                             << " (NEROVANE_UPDATE_REFERENCES=1): compare nothing, rerun without it";
    }
    RgbImage expected;
    if (!ReadPng(reference, expected))
        return ::testing::AssertionFailure()
               << "no readable reference " << reference << " (NEROVANE_UPDATE_REFERENCES=1 makes it)";

    const std::filesystem::path failures = std::filesystem::path(NEROVANE_BINARY_DIR) / "reference-failures";
    // The loop below uses one offset for both images, which is valid only when their sizes agree.
    if (expected.width != actual.width || expected.height != actual.height)
    {
        WritePng(failures / (name + ".actual.png"), actual);
        return ::testing::AssertionFailure() << name << ": size " << actual.width << "x" << actual.height
                                             << ", reference " << expected.width << "x" << expected.height;
    }
    // Starts all black, so pixels within tolerance need no write of their own.
    RgbImage difference{actual.width, actual.height, std::vector<std::uint8_t>(actual.pixels.size(), 0)};
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
        {
            const std::size_t at = (std::size_t(y) * actual.width + x) * 3;
            bool differs = false;
            // The bytes are widened to int so that the difference can go negative. The limit
            // itself still passes: with a tolerance of 2, 10 against 12 is equal and 10 against 13
            // differs.
            for (int c = 0; c < 3; ++c)
                differs = differs || std::abs(int(actual.pixels[at + c]) - int(expected.pixels[at + c])) > tolerance;
            if (!differs)
                continue;
            // The count is tested before it is raised, so only the first differing pixel in row
            // order is kept for the message.
            if (differing++ == 0)
            {
                firstX = x;
                firstY = y;
            }
            std::memset(difference.pixels.data() + at, 255, 3);
        }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    // The results of these writes are ignored: a picture that cannot be saved does not change the
    // verdict.
    WritePng(failures / (name + ".actual.png"), actual);
    WritePng(failures / (name + ".expected.png"), expected);
    WritePng(failures / (name + ".difference.png"), difference);
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ (first at " << firstX << ","
                                         << firstY << "); images in " << failures;
}

} // namespace TestSupport
