/// @file
/// The pictures behind a texture: a colour picture and an optional opacity
/// picture (from files or given in memory), rounded to power-of-two sizes
/// within the device's limits, with a mip chain built on the CPU; DDS files
/// give their own levels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

class Image;
class TextureFactory;

class TextureImage
{
public:
    TextureImage(const TextureFactory& device, const std::string& colourFile, const std::string& opacityFile,
                 bool mipMapping);
    /// Takes both pictures (the opacity may be null); they are kept across rebuilds.
    TextureImage(const TextureFactory& device, std::unique_ptr<Image> colour, std::unique_ptr<Image> opacity,
                 bool mipMapping);
    virtual ~TextureImage();
    TextureImage(const TextureImage&) = delete;
    TextureImage& operator=(const TextureImage&) = delete;

    /// Size, depth and format code without keeping any pixels.
    void ReadInfo();
    /// Loads the pictures (the checkerboard for one that cannot be read),
    /// resizes them and builds the mip chain.
    void Load();
    /// One 2 x 2 box-filtered level of `source`; alpha from `opacity` when given.
    static void MakeMipLevel(Image& destination, const Image& source, const Image* opacity);
    /// After an upload: frees the mip levels, and the pictures the texture loaded itself.
    void FreeImages();

    const TextureFactory& device;
    std::string colourFile;
    std::string opacityFile;
    std::unique_ptr<Image> colourImage;
    std::unique_ptr<Image> opacityImage;
    bool mipMapping = false;
    bool fromFiles = false;
    /// Levels 1, 2, ... (level 0 is the colour picture).
    std::vector<std::unique_ptr<Image>> mipLevels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t formatCode = 0;

private:
    bool IsDdsFile() const;
    bool LoadDds();
    void LoadPictures();
    void ResizeToDevice();
    void SetInfoFromColour();
    void BuildMipChain();
};

/// The power of two nearer to `size` (halfway goes up), at most `limit` (0: no limit).
std::uint32_t NearestPowerOfTwo(std::uint32_t size, std::uint32_t limit);

} // namespace Nerovane
