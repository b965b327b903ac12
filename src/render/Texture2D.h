/// @file
/// The device-independent texture: its name, source pictures, size and the
/// counts the texture cache keeps. The renderer derives its device texture
/// from it and owns the surface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Nerovane
{

class Image;
class TextureFactory;
class TextureImage;

class Texture2D
{
public:
    /// Over picture files (the opacity file may be empty).
    Texture2D(const TextureFactory& device, const std::string& name, const std::string& colourFile,
              const std::string& opacityFile, bool mipMapping, bool deferred);
    /// Over pictures in memory; the texture takes both (the opacity may be null).
    Texture2D(const TextureFactory& device, const std::string& name, std::unique_ptr<Image> colour,
              std::unique_ptr<Image> opacity, bool mipMapping, bool deferred);
    virtual ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    /// Frees the device surface, keeping all that is needed to make it again;
    /// does nothing when there is no surface.
    virtual void ReleaseSurface() = 0;

    /// The cache key under which the texture was made.
    std::string name;
    std::unique_ptr<TextureImage> image;
    bool deferred = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    /// Bytes of the device surface; 0 while there is none.
    std::uint32_t memorySize = 0;
    std::uint32_t referenceCount = 1;
    /// Frames since the texture was last bound.
    std::uint32_t idleFrames = 0;
};

} // namespace Nerovane
