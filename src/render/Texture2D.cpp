/// @file
/// The device-independent texture.
#include "render/Texture2D.h"

#include "render/Image.h"
#include "render/TextureImage.h"

namespace Nerovane
{

// Builds the device-independent part of a texture by wrapping its picture files or in-memory
// pictures in a TextureImage; size and surface are left to the derived class.
Texture2D::Texture2D(const TextureFactory& device, const std::string& textureName,
                     const std::string& colourFile, const std::string& opacityFile, bool mipMapping,
                     bool isDeferred)
    : name(textureName), image(std::make_unique<TextureImage>(device, colourFile, opacityFile, mipMapping)),
      deferred(isDeferred)
{
}

Texture2D::Texture2D(const TextureFactory& device, const std::string& textureName,
                     std::unique_ptr<Image> colour, std::unique_ptr<Image> opacity, bool mipMapping,
                     bool isDeferred)
    : name(textureName),
      image(std::make_unique<TextureImage>(device, std::move(colour), std::move(opacity), mipMapping)),
      deferred(isDeferred)
{
}

// Defined here because the unique_ptr needs the complete TextureImage type to delete it.
Texture2D::~Texture2D() = default;

} // namespace Nerovane
