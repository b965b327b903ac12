/// @file
/// A device double for texture tests: textures whose "surface" is a copy of
/// the levels the device side would upload, built at creation or first bind.
#pragma once

#include "render/Image.h"
#include "render/Texture2D.h"
#include "render/TextureFactory.h"
#include "render/TextureImage.h"

#include <vector>

namespace RenderTest
{

// Owns its bytes, so it stays valid after the image it was copied from is freed.
struct SurfaceLevel
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::vector<std::uint8_t> bytes;
};

class TextureDouble : public Nerovane::Texture2D
{
public:
    // Takes either two pictures or two file names, followed by the flags. Forwarding keeps the
    // pictures movable, as a unique_ptr cannot be copied.
    template <typename... Source>
    TextureDouble(const Nerovane::TextureFactory& device, const std::string& key, Source&&... source)
        : Texture2D(device, key, std::forward<Source>(source)...)
    {
        if (!deferred)
        {
            BuildSurface();
            return;
        }
        // A deferred texture knows its size before any surface exists. BuildSurface sets the size
        // again, because loading may round it to powers of two.
        image->ReadInfo();
        width = image->width;
        height = image->height;
    }
    ~TextureDouble() override
    {
        // The flag belongs to the test and must outlive the texture; null means nobody is
        // watching.
        if (destroyed)
            *destroyed = true;
    }

    /// What binding does: the idle count restarts and a missing surface is made.
    void Bind()
    {
        idleFrames = 0;
        if (!HasSurface())
            BuildSurface();
    }
    void ReleaseSurface() override
    {
        // Without this check, repeated calls would raise the release count although nothing was
        // released.
        if (!HasSurface())
            return;
        levels.clear();
        memorySize = 0;
        ++releases;
    }
    // An empty level list stands for a missing surface, which works because every build adds at
    // least the colour level.
    bool HasSurface() const { return !levels.empty(); }

    std::vector<SurfaceLevel> levels;
    int builds = 0;
    int releases = 0;
    bool* destroyed = nullptr;

private:
    // Expects no surface to be present, since levels are appended. The copies must be taken before
    // FreeImages, which drops the mip levels.
    void BuildSurface()
    {
        image->Load();
        width = image->width;
        height = image->height;
        levels.push_back(Copy(*image->colourImage));
        for (const auto& level : image->mipLevels)
            levels.push_back(Copy(*level));
        // Counts four bytes a pixel for the full-size level alone, whatever the picture's depth:
        // 256 x 128 gives 131072.
        memorySize = width * height * 4;
        ++builds;
        image->FreeImages();
    }
    static SurfaceLevel Copy(const Nerovane::Image& level)
    {
        return {level.width, level.height, level.bitsPerPixel,
                std::vector<std::uint8_t>(level.pixels.get(), level.pixels.get() + level.size)};
    }
};

class DeviceDouble : public Nerovane::TextureFactory
{
public:
    std::unique_ptr<Nerovane::Texture2D> CreateTexture(const std::string& name,
                                                       std::unique_ptr<Nerovane::Image> colour,
                                                       std::unique_ptr<Nerovane::Image> opacity,
                                                       bool mipMapping, bool deferred) override
    {
        return std::make_unique<TextureDouble>(*this, name, std::move(colour), std::move(opacity), mipMapping,
                                               deferred);
    }
    std::unique_ptr<Nerovane::Texture2D> CreateTexture(const std::string& name, const std::string& colourFile,
                                                       const std::string& opacityFile, bool mipMapping,
                                                       bool deferred) override
    {
        // Counts textures made from file names; those made from pictures in memory are left out.
        ++filesCreated;
        return std::make_unique<TextureDouble>(*this, name, colourFile, opacityFile, mipMapping, deferred);
    }

    int filesCreated = 0;
};

} // namespace RenderTest
