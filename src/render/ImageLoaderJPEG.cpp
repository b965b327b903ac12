/// @file
/// JPEG reader over libjpeg with the engine's own data source. Library
/// errors jump back here and become a failed load; data that ends early is
/// completed with end markers, so a cut file still gives a whole picture.
#include "render/Image.h"
#include "render/ImageLoaders.h"
#include "render/ImageStream.h"
#include "render/RenderLog.h"

#include "core/Error.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace Nerovane::ImageLoaders
{

namespace
{

// Decodes a grey or three-component JPEG into the bottom-up image, one scanline at a time.
// LoadJPEG() sets up the error handlers and the cleanup, then Decode() binds the stream as the
// library's data source and runs the library calls in their required order. The library pulls its
// input through FillInputBuffer() and SkipInputData(), which share the EngineSource behind
// info->src. A fatal library error goes through ExitToLoader() back to the setjmp in Decode(), and
// LoadJPEG() turns any outcome but Done into a FileError.
constexpr std::size_t kBlockSize = 4096;

// The library's source manager extended with the engine's fields; allocated
// from the library's permanent pool, so it holds plain data only.
struct EngineSource
{
    // Must stay the first member: the callbacks cast info->src, which points here, back to
    // EngineSource.
    jpeg_source_mgr pub;
    ImageStream* stream;
    // Block for data read from the stream; null when the data is already in memory.
    JOCTET* buffer;
    // Start of the whole in-memory file, or null; position and dataSize count from here and are
    // used only in this case.
    const JOCTET* memory;
    std::size_t position;
    std::size_t dataSize;
    JOCTET endMarker[2];
    boolean startOfFile;
};

struct ErrorManager
{
    // Must stay first, because ExitToLoader() casts info->err back to ErrorManager to reach the
    // jump buffer.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void InitSource(j_decompress_ptr info)
{
    reinterpret_cast<EngineSource*>(info->src)->startOfFile = TRUE;
}

// Hands the library its next block and always returns TRUE, so decoding never suspends. In-memory
// data is passed in place: 10000 bytes arrive as 4096, 4096 and 1808, and each later call gives
// the two-byte end marker.
boolean FillInputBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<EngineSource*>(info->src);
    std::size_t count = 0;
    if (source->memory)
    {
        count = std::min(kBlockSize, source->dataSize - source->position);
        source->pub.next_input_byte = source->memory + source->position;
        source->position += count;
    }
    else
    {
        count = source->stream->ReadSome(source->buffer, kBlockSize);
        source->pub.next_input_byte = source->buffer;
    }
    // The library needs at least one byte from each refill, so the end of the data is answered
    // with the marker.
    if (count == 0)
    {
        source->pub.next_input_byte = source->endMarker;
        count = sizeof source->endMarker;
    }
    source->pub.bytes_in_buffer = count;
    source->startOfFile = FALSE;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    // Whole blocks are used up first. Skipping 5000 bytes with 1000 buffered leaves 4000; a refill
    // of 4096 then covers them and 96 bytes stay buffered. Past the end, each refill still
    // supplies two bytes, so the loop finishes.
    while (std::size_t(count) > source->bytes_in_buffer)
    {
        count -= static_cast<long>(source->bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= std::size_t(count);
}

void TermSource(j_decompress_ptr) {}

void BindSource(j_decompress_ptr info, ImageStream& stream)
{
    // The permanent pool lives until jpeg_destroy_decompress(), so nothing here is freed by hand.
    auto* source = static_cast<EngineSource*>((*info->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(EngineSource)));
    source->pub.init_source = InitSource;
    source->pub.fill_input_buffer = FillInputBuffer;
    source->pub.skip_input_data = SkipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermSource;
    // An empty buffer makes the library call FillInputBuffer() at its first read.
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    source->stream = &stream;
    source->memory = stream.Memory();
    source->buffer = nullptr;
    source->position = 0;
    source->dataSize = 0;
    if (source->memory)
    {
        // Decoding starts where the stream stands, not necessarily at byte 0. The stream's own
        // position does not move in this mode.
        source->position = static_cast<std::size_t>(stream.Position());
        source->dataSize = static_cast<std::size_t>(stream.Size());
    }
    else
    {
        source->buffer = static_cast<JOCTET*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kBlockSize));
    }
    source->endMarker[0] = 0xFF;
    source->endMarker[1] = JPEG_EOI;
    source->startOfFile = FALSE;
    info->src = &source->pub;
}

void LogLibraryMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    try
    {
        RenderLog::Message(text);
    }
    catch (...)
    {
        // Never let an exception cross the library's frames.
    }
}

// The library must not end the process: report, then return to the loader.
[[noreturn]] void ExitToLoader(j_common_ptr info)
{
    (*info->err->output_message)(info);
    // Skips destructors on the way, which is why Decode() keeps only plain locals.
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

enum class Outcome
{
    Done,
    LibraryError,
    BadPicture,
};

// Everything that can jump back runs here; no local needs a destructor.
Outcome Decode(jpeg_decompress_struct& info, ErrorManager& errors, ImageStream& stream, Image& image,
               bool loadPixels, const std::string& path)
{
    // Set before the first library call, since creating the decompressor can already report an
    // error.
    if (setjmp(errors.jump))
        return Outcome::LibraryError;
    jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    BindSource(&info, stream);
    jpeg_read_header(&info, TRUE);
    if (std::uint64_t(info.image_width) * info.image_height == 0)
        return Outcome::BadPicture;
    // One component is stored as 8-bit grey, three as 24-bit colour; four-component pictures such
    // as CMYK are refused.
    if (info.num_components != 1 && info.num_components != 3)
        return Outcome::BadPicture;
    const std::uint32_t bitsPerPixel = 8 * static_cast<std::uint32_t>(info.num_components);
    // Checked before decoding starts, so an oversized picture is refused before its pixel buffer
    // is allocated.
    CheckPictureSize(info.image_width, info.image_height, bitsPerPixel, path);
    if (!loadPixels)
    {
        image.Create(info.image_width, info.image_height, bitsPerPixel, false);
        return Outcome::Done;
    }
    jpeg_start_decompress(&info);
    // Each scanline is written straight into an image row, so the output must have exactly the
    // size that row is given.
    if (info.output_width != info.image_width || info.output_height != info.image_height ||
        8 * std::uint32_t(info.output_components) != bitsPerPixel)
        return Outcome::BadPicture;
    image.Create(info.image_width, info.image_height, bitsPerPixel, true);
    while (info.output_scanline < info.output_height)
    {
        // JPEG rows run from the top down: with height 480, scanline 0 goes to row 479. The
        // library advances output_scanline as it reads.
        JSAMPROW row = image.Row(image.height - 1 - info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return Outcome::Done;
}

struct DestroyOnExit
{
    jpeg_decompress_struct& info;
    ~DestroyOnExit() { jpeg_destroy_decompress(&info); }
};

} // namespace

void LoadJPEG(Image& image, ImageStream& stream, const std::string& path, bool loadPixels)
{
    // Zeroed, so that the destroy call also works if creation fails early.
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    // Fills in the default handlers, so the two replacements must follow it.
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ExitToLoader;
    errors.pub.output_message = LogLibraryMessage;
    // Lives outside Decode(), so the library's memory is released after a jump, an exception or a
    // normal return alike.
    const DestroyOnExit destroy{info};
    if (Decode(info, errors, stream, image, loadPixels, path) != Outcome::Done)
        throw FileError(IncorrectFormatText(path));
}

} // namespace Nerovane::ImageLoaders
