/// @file
/// PNG writer.
#include "formats/PngWriter.h"

#include <array>
#include <csetjmp>
#include <map>
#include <stdexcept>

#include <png.h>
#include <zlib.h>

namespace Formats
{

namespace
{

using Rgba = std::array<std::uint8_t, 4>;

// The palette form of a picture. Entry i is split between colours[i] and alphas[i], so both
// vectors must grow together; indices holds one byte per pixel, with no gap between rows.
struct Palette
{
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    std::vector<png_byte> indices;
    // Set by the first colour whose alpha is below 255 and never cleared; Encode writes the tRNS
    // chunk only when it is set.
    bool transparent = false;
};

Rgba PixelAt(const PictureView& picture, std::uint32_t x, std::uint32_t row)
{
    const std::uint8_t* p = picture.Pixel(x, row);
    // Grey is repeated into R, G and B, and pictures without alpha get 255, so one map key type
    // serves every layout. Any count other than 1 or 3 takes the default branch and reads four
    // bytes.
    switch (picture.channels)
    {
    case 1:
        return {p[0], p[0], p[0], 255};
    case 3:
        return {p[0], p[1], p[2], 255};
    default:
        return {p[0], p[1], p[2], p[3]};
    }
}

// Indices are stored top row first, as the file has them.
Palette BuildPalette(const PictureView& picture)
{
    Palette palette;
    std::map<Rgba, png_byte> known;
    for (std::uint32_t i = 0; i < picture.height; ++i)
    {
        for (std::uint32_t x = 0; x < picture.width; ++x)
        {
            // The picture is stored bottom-up, so i = 0 reads its last row: with height 4, the
            // rows are visited as 3, 2, 1, 0.
            const Rgba pixel = PixelAt(picture, x, picture.height - 1 - i);
            auto found = known.find(pixel);
            if (found == known.end())
            {
                // The check comes before the insertion, so the highest index handed out is 255,
                // which still fits a png_byte. The 257th distinct colour throws.
                if (known.size() == 256)
                    throw std::runtime_error("PNG: more than 256 colours for a palette");
                // The map size before the insertion is the new colour's index: the first gets 0,
                // the second 1. This matches the position of the push_back calls below, which
                // therefore must run exactly once per new colour.
                found = known.emplace(pixel, static_cast<png_byte>(known.size())).first;
                palette.colours.push_back({pixel[0], pixel[1], pixel[2]});
                palette.alphas.push_back(pixel[3]);
                palette.transparent = palette.transparent || pixel[3] != 255;
            }
            palette.indices.push_back(found->second);
        }
    }
    return palette;
}

// Called by libpng for each piece of output. The io pointer is the vector that WritePng
// registered, so that vector has to outlive the encoding.
void AppendToVector(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// A vector has nothing to flush, but the function is still needed: given a null one, libpng falls
// back to its stdio flush, which would take the vector for a FILE.
void FlushNothing(png_structp) {}

// The palette option wins over the channel count, so even a grey picture is written with indices
// when asked for.
int ColourType(const PictureView& picture, const PngOptions& options)
{
    if (options.colour == PngColour::Palette)
        return PNG_COLOR_TYPE_PALETTE;
    if (picture.channels == 1)
        return PNG_COLOR_TYPE_GRAY;
    return picture.channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
}

// Everything that can jump back runs here; no local needs a destructor.
bool Encode(png_structp png, png_infop info, const PictureView& picture, const PngOptions& options,
            const Palette& palette, std::vector<png_bytep>& rows)
{
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. The jump
    // runs no destructors, which is why the palette, the rows and the output belong to the caller
    // and come in as references or through the io pointer.
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int colourType = ColourType(picture, options);
    png_set_IHDR(png, info, picture.width, picture.height, 8, colourType,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
    {
        png_set_PLTE(png, info, palette.colours.data(), static_cast<int>(palette.colours.size()));
        // alphas has one entry per colour, so tRNS covers the whole palette. An opaque picture
        // gets no such chunk.
        if (palette.transparent)
            png_set_tRNS(png, info, palette.alphas.data(), static_cast<int>(palette.alphas.size()), nullptr);
    }
    png_set_compression_level(png, options.compressionLevel);
    png_set_compression_strategy(png, Z_FILTERED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_buffer_size(png, options.idatSize);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}

// Frees the libpng structures on every way out of WritePng, including both throws. libpng accepts
// null pointers here, so a creation that failed halfway is handled as well.
struct DestroyOnExit
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~DestroyOnExit() { png_destroy_write_struct(&png, &info); }
};

} // namespace

std::vector<std::uint8_t> WritePng(const PictureView& picture, const PngOptions& options)
{
    Palette palette;
    std::vector<png_bytep> rows(picture.height);
    if (options.colour == PngColour::Palette)
    {
        palette = BuildPalette(picture);
        // BuildPalette has already put the top row first, so no flip is needed. The pointers lead
        // into palette.indices, which must not be changed or moved until Encode is done.
        for (std::uint32_t i = 0; i < picture.height; ++i)
            rows[i] = palette.indices.data() + std::size_t(i) * picture.width;
    }
    else
    {
        // The rows are flipped by pointer, without copying pixels. The const_cast is there because
        // png_write_image takes non-const rows; it only reads them.
        for (std::uint32_t i = 0; i < picture.height; ++i)
            rows[i] = const_cast<png_bytep>(picture.Pixel(0, picture.height - 1 - i));
    }

    std::vector<std::uint8_t> out;
    DestroyOnExit structures;
    // With null error handlers libpng uses its own, which jump to the setjmp point in Encode.
    structures.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (structures.png)
        structures.info = png_create_info_struct(structures.png);
    if (!structures.info)
        throw std::runtime_error("PNG: cannot create the writer");
    png_set_write_fn(structures.png, &out, AppendToVector, FlushNothing);
    if (!Encode(structures.png, structures.info, picture, options, palette, rows))
        throw std::runtime_error("PNG: libpng refused the picture");
    return out;
}

} // namespace Formats
