/// @file
/// What textures need of the renderer: its texture size limits, the texture
/// formats it accepts, its mip-map settings and its two texture factories.
/// The renderer implements this interface; tests use a small device double.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Nerovane
{

class Image;
class Texture2D;

/// The engine's texture format numbers.
enum TextureFormat : std::uint32_t
{
    /// 24-bit colour as the images hold it (the device side picks its own format).
    TextureFormatRGB = 1,
    TextureFormatARGB8888 = 3,
    TextureFormatARGB4444 = 4,
    TextureFormatRGB565 = 5,
    TextureFormatDXT1 = 6,
    TextureFormatDXT2 = 7,
    TextureFormatDXT3 = 8,
    TextureFormatDXT4 = 9,
    TextureFormatDXT5 = 10,
};

/// The bound values of "r_use_mip_mapping" and "r_show_mip_maps".
struct TextureSettings
{
    bool useMipMapping = true;
    bool showMipMaps = false;
};

class TextureFactory
{
public:
    virtual ~TextureFactory() = default;

    /// A texture over pictures in memory; it takes both Images (the opacity may be null).
    virtual std::unique_ptr<Texture2D> CreateTexture(const std::string& name, std::unique_ptr<Image> colour,
                                                     std::unique_ptr<Image> opacity, bool mipMapping,
                                                     bool deferred) = 0;
    /// A texture over picture files; the opacity file may be empty.
    virtual std::unique_ptr<Texture2D> CreateTexture(const std::string& name, const std::string& colourFile,
                                                     const std::string& opacityFile, bool mipMapping,
                                                     bool deferred) = 0;

    bool SupportsTextureFormat(std::uint32_t format) const
    {
        return format < 32 && (textureFormats >> format) & 1;
    }

    /// Largest texture the device takes; 0 until the device is known (no limit).
    std::uint32_t maxTextureWidth = 0;
    std::uint32_t maxTextureHeight = 0;
    /// Bit n set when the device accepts engine texture format n.
    std::uint32_t textureFormats = 0;
    TextureSettings textureSettings;
};

} // namespace Nerovane
