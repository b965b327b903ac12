/// @file
/// JPEG writer.
#include "formats/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace Formats
{

namespace
{

// Encodes a picture in memory with libjpeg and turns the library's fatal errors into a C++
// exception. WriteJpeg owns the compressor, the error manager and the output, while Encode makes
// the calls that may fail. An error there goes through ExitToWriter back to the setjmp in Encode,
// which then returns false, and WriteJpeg cleans up before it throws.
struct ErrorManager
{
    // Must stay the first member: ExitToWriter casts libjpeg's pointer to this part into a pointer
    // to the whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void ExitToWriter(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

struct Output
{
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
};

// Everything that can jump back runs here; no local needs a destructor.
bool Encode(jpeg_compress_struct& info, ErrorManager& errors, const PictureView& picture, int quality,
            Output& output)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &output.bytes, &output.size);
    info.image_width = picture.width;
    info.image_height = picture.height;
    info.input_components = static_cast<int>(picture.channels);
    info.in_color_space = picture.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    info.dct_method = JDCT_ISLOW;
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // JPEG takes rows from the top, so the picture's last row goes first: a height of 4 feeds
        // rows 3, 2, 1, 0.
        JSAMPROW row = const_cast<JSAMPROW>(picture.Pixel(0, picture.height - 1 - info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

std::vector<std::uint8_t> WriteJpeg(const PictureView& picture, int quality)
{
    if (picture.channels != 1 && picture.channels != 3)
        throw std::invalid_argument("JPEG: pictures of 1 or 3 channels only");
    // Zeroed so that jpeg_destroy_compress finds a null memory manager, and skips it, if creation
    // itself fails.
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ExitToWriter;
    Output output;
    const bool done = Encode(info, errors, picture, quality, output);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out;
    if (done)
        out.assign(output.bytes, output.bytes + output.size);
    std::free(output.bytes);
    if (!done)
        throw std::runtime_error("JPEG: libjpeg refused the picture");
    return out;
}

} // namespace Formats
