/// @file
/// PNG reader over libpng with the engine's read callback. Library errors
/// (a short read included) jump back here and become a failed load.
#include "render/Image.h"
#include "render/ImageLoaders.h"
#include "render/ImageStream.h"
#include "render/RenderLog.h"

#include "core/Error.h"

#include <csetjmp>
#include <vector>

#include <png.h>

namespace Nerovane::ImageLoaders
{

namespace
{

// Decodes a PNG into 24- or 32-bit bottom-up rows, with the library doing the expansion to 8-bit
// channels. LoadPNG() owns the library structures and the row table, while Decode() makes the
// calls that can jump back. Input comes through ReadFromStream(); a short read raises a library
// error, which ReportError() logs before jumping to Decode().
void ReadFromStream(png_structp png, png_bytep destination, png_size_t count)
{
    auto* stream = static_cast<ImageStream*>(png_get_io_ptr(png));
    if (stream->ReadSome(destination, count) != count)
        png_error(png, "Read Error");
}

void ReportError(png_structp png, png_const_charp text)
{
    try
    {
        RenderLog::Message(std::string("libpng: ") + text);
    }
    catch (...)
    {
        // Never let an exception cross the library's frames.
    }
    // The message string is already destroyed here, so the jump skips no destructor.
    png_longjmp(png, 1);
}

// Warnings (colour profiles and the like) are of no use to the engine.
void IgnoreWarning(png_structp, png_const_charp) {}

enum class Outcome
{
    Done,
    LibraryError,
};

// Everything that can jump back runs here; no local needs a destructor.
Outcome Decode(png_structp png, png_infop info, Image& image, bool loadPixels, std::vector<png_bytep>& rows,
               const std::string& path)
{
    if (setjmp(png_jmpbuf(png)))
        return Outcome::LibraryError;
    // Reads up to the pixel data; the transformations below must be requested before
    // png_read_update_info().
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (bitDepth < 8)
        png_set_expand(png);
    // Transparency given in a separate chunk becomes a real alpha channel, making such pictures
    // 32-bit.
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Lets png_read_image() combine the passes of an interlaced picture.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Asked again because the transformations change the format: a 4-bit palette picture now
    // reports 8-bit RGB, or RGBA with transparency.
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);

    std::uint32_t bitsPerPixel = 8;
    if ((colorType & PNG_COLOR_MASK_ALPHA) != 0)
        bitsPerPixel = 32;
    else if ((colorType & PNG_COLOR_MASK_COLOR) != 0)
        bitsPerPixel = 24;
    CheckPictureSize(width, height, bitsPerPixel, path);
    // The library writes this many bytes per row, so a larger value would overrun the image row.
    if (png_get_rowbytes(png, info) != std::size_t(width) * bitsPerPixel / 8)
        throw FileError(IncorrectFormatText(path));
    image.Create(width, height, bitsPerPixel, loadPixels);
    if (!loadPixels)
        return Outcome::Done;
    rows.resize(height);
    // PNG starts at the top, so row 0 of the file goes to the last image row.
    for (png_uint_32 i = 0; i < height; ++i)
        rows[i] = image.Row(height - 1 - i);
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut after its pixels still fails.
    png_read_end(png, nullptr);
    return Outcome::Done;
}

struct DestroyOnExit
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Also handles a failed creation, where one or both pointers are null.
    ~DestroyOnExit() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

} // namespace

void LoadPNG(Image& image, ImageStream& stream, const std::string& path, bool loadPixels)
{
    DestroyOnExit structures;
    structures.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ReportError, IgnoreWarning);
    if (!structures.png)
        throw FileError(IncorrectFormatText(path));
    structures.info = png_create_info_struct(structures.png);
    if (!structures.info)
        throw FileError(IncorrectFormatText(path));
    // Makes the library itself reject larger sides while it reads the header.
    png_set_user_limits(structures.png, Image::kMaxSide, Image::kMaxSide);
    png_set_read_fn(structures.png, &stream, ReadFromStream);
    // Kept out of Decode(), where a jump would skip its destructor and leak the table.
    std::vector<png_bytep> rows;
    if (Decode(structures.png, structures.info, image, loadPixels, rows, path) != Outcome::Done)
        throw FileError(IncorrectFormatText(path));
}

} // namespace Nerovane::ImageLoaders
