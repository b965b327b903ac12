/// @file
/// TGA reader: 8, 16, 24 and 32-bit pictures, raw or run-length encoded,
/// either origin. Colour-mapped pictures keep their indices as grey bytes.
#include "render/Image.h"
#include "render/ImageLoaders.h"
#include "render/ImageStream.h"

#include "core/Error.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Nerovane::ImageLoaders
{

namespace
{

// Reads the 18-byte header, validates it, finds the pixel data and converts it row by row into the
// image. LoadTGA() takes the data in place or copies it, and run-length data first passes through
// ExpandRuns() into a buffer laid out like a raw picture. Both kinds then share ConvertRow(),
// which reorders the file's B, G, R bytes and widens 16-bit pixels to 32 bits. The image is
// created only once enough pixel data is known to be present.
constexpr std::uint32_t kHeaderSize = 18;
constexpr std::uint32_t kMaxRunPixels = 128;

// Expands run-length packets into exactly `out.size()` bytes; a packet that
// runs past the end is cut there, input that ends too early is an error.
void ExpandRuns(const std::uint8_t* in, std::size_t inSize, std::uint32_t pixelBytes,
                std::vector<std::uint8_t>& out, const std::string& path)
{
    // Both offsets stay within their buffers: `read` never passes inSize and `written` never
    // passes out.size().
    std::size_t read = 0;
    std::size_t written = 0;
    while (written < out.size())
    {
        if (read >= inSize)
            throw FileError(IncorrectFormatText(path));
        const std::uint8_t head = in[read++];
        // The low seven bits hold the count minus one. As out.size() is a multiple of pixelBytes,
        // at least one pixel always fits and the loop advances.
        const std::size_t count =
            std::min<std::size_t>((head & 0x7F) + 1, (out.size() - written) / pixelBytes);
        const bool repeated = (head & 0x80) != 0;
        // A repeated packet stores one pixel, a raw one stores them all. At 24 bits, head 0x83
        // takes 3 bytes and 0x03 takes 12; both give 12 bytes of output.
        const std::size_t needed = repeated ? pixelBytes : count * pixelBytes;
        // Written as a subtraction because `read` cannot exceed inSize here, so nothing wraps.
        if (inSize - read < needed)
            throw FileError(IncorrectFormatText(path));
        if (repeated)
        {
            for (std::size_t i = 0; i < count; ++i, written += pixelBytes)
                std::memcpy(out.data() + written, in + read, pixelBytes);
        }
        else
        {
            std::memcpy(out.data() + written, in + read, needed);
            written += needed;
        }
        read += needed;
    }
}

// The output row must hold width pixels at the image's depth, which is twice the input size for
// 16-bit pictures.
void ConvertRow(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, std::uint32_t depth)
{
    switch (depth)
    {
    case 8:
        std::memcpy(out, in, width);
        return;
    case 16:
        for (std::uint32_t x = 0; x < width; ++x, in += 2, out += 4)
        {
            // Five bits per channel with red highest and alpha in the top bit: 0xFC00 becomes 248,
            // 0, 0, 255, and 0x7C00 the same red with alpha 0.
            const std::uint32_t v = ReadU16(in);
            out[0] = static_cast<std::uint8_t>(((v >> 10) & 31) << 3);
            out[1] = static_cast<std::uint8_t>(((v >> 5) & 31) << 3);
            out[2] = static_cast<std::uint8_t>((v & 31) << 3);
            out[3] = (v & 0x8000) != 0 ? 255 : 0;
        }
        return;
    default:
    {
        const std::uint32_t step = depth / 8;
        for (std::uint32_t x = 0; x < width; ++x, in += step, out += step)
        {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (step == 4)
                out[3] = in[3];
        }
    }
    }
}

} // namespace

void LoadTGA(Image& image, ImageStream& stream, const std::string& path, bool loadPixels)
{
    std::uint8_t header[kHeaderSize];
    stream.Read(header, sizeof header, path);
    const std::uint32_t idLength = header[0];
    const std::uint32_t imageType = header[2];
    const std::uint32_t mapLength = ReadU16(header + 5);
    const std::uint32_t mapEntryBits = header[7];
    const std::uint32_t width = ReadU16(header + 12);
    const std::uint32_t height = ReadU16(header + 14);
    const std::uint32_t depth = header[16];
    const bool topOrigin = (header[17] & 0x20) != 0;
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
        throw FileError(IncorrectFormatText(path));
    // Bit 3 marks run-length encoding, so types 1 to 3 and 9 to 11 pass.
    if ((imageType & ~8u) < 1 || (imageType & ~8u) > 3)
        throw FileError(IncorrectFormatText(path));
    // The size check and the image use the depth in memory, not the depth in the file.
    const std::uint32_t bitsPerPixel = depth == 16 ? 32 : depth;
    CheckPictureSize(width, height, bitsPerPixel, path);
    if (!loadPixels)
    {
        image.Create(width, height, bitsPerPixel, false);
        return;
    }

    const std::uint64_t skip = idLength + std::uint64_t(mapLength) * mapEntryBits / 8;
    // Checked first because a seek beyond the end can stop there without an error.
    if (stream.Remaining() < skip)
        throw FileError(IncorrectFormatText(path));
    stream.SeekTo(stream.Position() + skip);

    // In-memory files are read in place.
    const std::size_t available = static_cast<std::size_t>(stream.Remaining());
    std::vector<std::uint8_t> copy;
    // Memory() points to the start of the file, so the current position has to be added.
    const std::uint8_t* data = stream.Memory() ? stream.Memory() + stream.Position() : nullptr;
    if (!data)
    {
        copy.resize(available);
        stream.Read(copy.data(), available, path);
        data = copy.data();
    }

    const std::uint32_t pixelBytes = depth / 8;
    // Counted at the file's depth: a 100 x 50 picture at 16 bits takes 10000 bytes here but 20000
    // in the image.
    const std::size_t pictureBytes = std::size_t(width) * height * pixelBytes;
    std::vector<std::uint8_t> expanded;
    if ((imageType & 8) != 0)
    {
        // Each packet of at least two bytes gives at most 128 pixels.
        if (std::uint64_t(width) * height > std::uint64_t(available) / 2 * kMaxRunPixels + kMaxRunPixels)
            throw FileError(IncorrectFormatText(path));
        // Allocated only after the bound above, so a tiny file cannot claim a huge picture: 100
        // bytes of input allow at most 6528 pixels.
        expanded.resize(pictureBytes);
        ExpandRuns(data, available, pixelBytes, expanded, path);
        data = expanded.data();
    }
    else if (available < pictureBytes)
    {
        throw FileError(IncorrectFormatText(path));
    }

    image.Create(width, height, bitsPerPixel, true);
    const std::size_t rowBytes = std::size_t(width) * pixelBytes;
    // With a top origin the first row of data goes to the last image row; otherwise the order
    // already matches the image.
    for (std::uint32_t u = 0; u < height; ++u)
        ConvertRow(data + u * rowBytes, image.Row(topOrigin ? height - 1 - u : u), width, depth);
}

} // namespace Nerovane::ImageLoaders
