/// @file
/// Choice of the picture reader by extension, and what the readers share.
#include "render/ImageLoaders.h"

#include "render/Image.h"
#include "render/ImageFile.h"
#include "render/ImageStream.h"
#include "render/RenderLog.h"

#include "core/Error.h"
#include "core/StringUtils.h"

namespace Nerovane
{

namespace
{

using Loader = void (*)(Image&, ImageStream&, const std::string&, bool);

// Takes the text after the last dot and lowers its case, so "maps/Wall.TGA" gives "tga". A path
// without a dot gives an empty string, which LoaderFor matches to no reader.
std::string LowerExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return ToLower(dot == std::string::npos ? std::string() : path.substr(dot + 1));
}

Loader LoaderFor(const std::string& extension)
{
    if (extension == "bmp")
        return ImageLoaders::LoadBMP;
    if (extension == "tga")
        return ImageLoaders::LoadTGA;
    if (extension == "jpg" || extension == "jpeg")
        return ImageLoaders::LoadJPEG;
    if (extension == "png")
        return ImageLoaders::LoadPNG;
    // Null is the answer for an unknown extension; both load methods test for it before they call
    // the reader.
    return nullptr;
}

} // namespace

bool Image::LoadFromFile(const std::string& path, bool loadPixels)
{
    const Loader loader = LoaderFor(LowerExtension(path));
    if (!loader)
    {
        RenderLog::Error("Unknown \"" + path + "\" image file type");
        return false;
    }
    return RunLoader(path,
                     [&]
                     {
                         // The file is opened inside the callback, so a FileError thrown while
                         // opening is caught by RunLoader just like one thrown while decoding.
                         const std::unique_ptr<ImageStream> stream = OpenImageFile(path);
                         loader(*this, *stream, path, loadPixels);
                     });
}

bool Image::LoadFromStream(ImageStream& stream, const std::string& path, bool loadPixels)
{
    // The path still chooses the reader here, although the bytes come from the stream, so it needs
    // a known extension.
    const Loader loader = LoaderFor(LowerExtension(path));
    if (!loader)
    {
        RenderLog::Error("Unknown \"" + path + "\" image file type");
        return false;
    }
    return RunLoader(path, [&] { loader(*this, stream, path, loadPixels); });
}

bool Image::RunLoader(const std::string& path, const std::function<void()>& load)
{
    try
    {
        load();
        return true;
    }
    catch (const FileError& error)
    {
        // A reader may have filled part of the image before it threw, so the image is released
        // before the failure is reported.
        Release();
        RenderLog::Error(error.message);
    }
    catch (const std::bad_alloc&)
    {
        // Running out of memory while loading is reported as a malformed file rather than passed
        // on to the caller.
        Release();
        RenderLog::Error(IncorrectFormatText(path));
    }
    return false;
}

namespace ImageLoaders
{

void CheckPictureSize(std::uint64_t width, std::uint64_t height, std::uint32_t bitsPerPixel,
                      const std::string& path)
{
    // The sides are tested first, which keeps the 64-bit product below from being formed with huge
    // values. A 256 by 256 picture at 24 bits counts as 196608 bytes.
    if (width == 0 || height == 0 || width > Image::kMaxSide || height > Image::kMaxSide ||
        width * height * bitsPerPixel / 8 > Image::kMaxBytes)
        throw FileError(IncorrectFormatText(path));
}

std::uint16_t ReadU16(const std::uint8_t* bytes)
{
    // The low byte comes first whatever the host's byte order: 0x34, 0x12 gives 0x1234.
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t ReadU32(const std::uint8_t* bytes)
{
    // Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more would
    // otherwise reach the sign bit of an int.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

} // namespace ImageLoaders
} // namespace Nerovane
