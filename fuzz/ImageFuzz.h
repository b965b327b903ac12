// Shared by the picture fuzz targets: one input read as a picture file of
// the given name, header only and whole, through the engine's reader.
#pragma once

#include "FuzzTarget.h"

#include "formats/PictureView.h"
#include "render/Image.h"
#include "render/ImageStream.h"

#include <string>

inline void FuzzPicture(const std::uint8_t* data, std::size_t size, const std::string& path)
{
    for (const bool loadPixels : {false, true})
    {
        Nerovane::MemoryImageStream stream(data, size);
        Nerovane::Image image;
        if (image.LoadFromStream(stream, path, loadPixels) && loadPixels &&
            image.size != image.width * image.height * image.BytesPerPixel())
            __builtin_trap();
    }
}

/// A small picture with varied pixels to encode as a seed.
inline std::vector<std::uint8_t> SeedPixels(std::uint32_t width, std::uint32_t height, std::uint32_t channels)
{
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t i = 0; i < width * height * channels; ++i)
        pixels.push_back(static_cast<std::uint8_t>((i * 37) ^ (i / 7)));
    return pixels;
}
