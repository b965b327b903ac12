// Shared by the picture fuzz targets: one input read as a picture file of
// the given name, header only and whole, through the engine's reader over an
// engine file held in memory (as a pack entry is).
#pragma once

#include "FuzzTarget.h"

#include "core/FileBinary.h"
#include "formats/PictureView.h"
#include "render/Image.h"
#include "render/ImageFile.h"
#include "render/ImageStream.h"

#include <string>

inline void FuzzPicture(const std::uint8_t* data, std::size_t size, const std::string& path)
{
    // Without a memory block the file object would open the name on disk instead.
    static const std::uint8_t nothing = 0;
    const std::uint8_t* memory = data != nullptr ? data : &nothing;
    for (const bool loadPixels : {false, true})
    {
        auto file =
            std::make_unique<Nerovane::FileBinary>(path, false, 0, static_cast<std::int32_t>(size), memory);
        const std::unique_ptr<Nerovane::ImageStream> stream = Nerovane::MakeFileImageStream(std::move(file));
        Nerovane::Image image;
        if (image.LoadFromStream(*stream, path, loadPixels) && loadPixels &&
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
