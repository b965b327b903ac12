/// @file
/// The four picture readers behind Image::LoadFromFile. Each fills the image
/// from the stream or throws FileError with the text to log; the caller
/// releases the image on failure so no half-filled picture is ever used.
#pragma once

#include <cstdint>
#include <string>

namespace Nerovane
{

class Image;
class ImageStream;

namespace ImageLoaders
{

void LoadBMP(Image& image, ImageStream& stream, const std::string& path, bool loadPixels);
void LoadTGA(Image& image, ImageStream& stream, const std::string& path, bool loadPixels);
void LoadJPEG(Image& image, ImageStream& stream, const std::string& path, bool loadPixels);
void LoadPNG(Image& image, ImageStream& stream, const std::string& path, bool loadPixels);

/// Throws "Incorrect ... file format" unless the picture is non-empty and
/// within Image::kMaxSide and Image::kMaxBytes (checked in 64 bits).
void CheckPictureSize(std::uint64_t width, std::uint64_t height, std::uint32_t bitsPerPixel,
                      const std::string& path);

std::uint16_t ReadU16(const std::uint8_t* bytes);
std::uint32_t ReadU32(const std::uint8_t* bytes);

} // namespace ImageLoaders
} // namespace Nerovane
