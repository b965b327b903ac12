/// @file
/// Cursor and icon pictures read from the data folder.
#include "ProgramPictures.h"

#include "core/Error.h"
#include "platform/InputModel.h"
#include "platform/PathTranslation.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"
#include "render/Image.h"
#include "render/ImageLoaders.h"
#include "render/ImageStream.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace Programs
{

namespace
{

/// A cursor's or icon's picture file is small; anything larger is not one.
constexpr std::streamsize kMaxPictureBytes = 1 << 20;

// Reads a whole file into memory, or returns none when it cannot be opened, is empty, exceeds the
// limit or is cut short. The size is tested before the buffer is allocated.
std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::string& nativePath)
{
    // Opened at its end, so that tellg gives the size; the seek back to 0 before reading is needed
    // for the same reason.
    std::ifstream in(nativePath, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    const std::streamsize size = in.tellg();
    // Also catches the -1 that tellg returns on failure. A file of exactly 1048576 bytes still
    // passes.
    if (size <= 0 || size > kMaxPictureBytes)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return std::nullopt;
    return bytes;
}

/// The picture top row first as 0xAARRGGBB; none when it cannot be decoded or is too large to show.
std::optional<Platform::CursorPicture> DecodePicture(std::vector<std::uint8_t> bytes, const std::string& path)
{
    Nerovane::Image image;
    try
    {
        Nerovane::BufferImageStream stream(std::move(bytes));
        Nerovane::ImageLoaders::LoadPNG(image, stream, path, true);
        // Brings the picture to four bytes per pixel, the stride that the loop below steps by.
        image.ConvertTo(32);
    }
    catch (const Nerovane::Error&)
    {
        return std::nullopt;
    }
    Platform::CursorPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // Tested before the pixels are copied; the limit applies to each side and is itself allowed.
    if (image.width > Platform::CursorPicture::kMaxSide || image.height > Platform::CursorPicture::kMaxSide)
        return std::nullopt;
    // The engine's pictures are bottom-up R, G, B, A.
    for (std::uint32_t row = image.height; row-- > 0;)
    {
        // Rows run from height - 1 down to 0, which turns the picture over. Bytes 10 20 30 FF
        // (hex) become 0xFF102030; they are widened to 32 bits first, since shifting alpha as a
        // signed int could overflow.
        const std::uint8_t* pixel = image.Row(row);
        for (std::uint32_t x = 0; x < image.width; ++x, pixel += 4)
            picture.pixels.push_back(std::uint32_t{pixel[3]} << 24 | std::uint32_t{pixel[0]} << 16 |
                                     std::uint32_t{pixel[1]} << 8 | pixel[2]);
    }
    return picture;
}

} // namespace

// Handles resources one by one, and a picture that fails is skipped silently without holding up
// the next.
void RegisterPictureResources(const std::string& baseFolder, const std::vector<PictureResource>& resources)
{
    for (const PictureResource& resource : resources)
    {
        // Joined with a backslash and translated for opening the file; the decoder gets the
        // untranslated form as the picture's name.
        const std::string path = baseFolder + "\\" + resource.picture;
        std::optional<std::vector<std::uint8_t>> bytes = ReadSmallFile(Platform::ToNativePath(path));
        if (!bytes)
            continue;
        const std::optional<Platform::CursorPicture> picture = DecodePicture(std::move(*bytes), path);
        if (!picture)
            continue;
        if (resource.kind == PictureResource::Kind::Icon)
            SetIconResourcePicture(GetModuleHandleA(nullptr), resource.id, *picture);
        else
            SetCursorResourcePicture(GetModuleHandleA(nullptr), resource.id, *picture);
    }
}

} // namespace Programs
