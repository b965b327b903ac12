/// @file
/// DDS reader: 32-bit pixel files and DXT1 to DXT5 blocks with their mip
/// levels. Blocks the device takes are kept compressed (rows of blocks and
/// each block turned bottom-up); the others are decoded to 32-bit pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Nerovane
{

class Image;
class ImageStream;

class FileDDS
{
public:
    static constexpr std::uint32_t kHeadSize = 128;
    static constexpr std::uint32_t DDSD_HEIGHT = 0x2;
    static constexpr std::uint32_t DDSD_WIDTH = 0x4;
    static constexpr std::uint32_t DDSD_MIPMAPCOUNT = 0x20000;
    static constexpr std::uint32_t DDSD_DEPTH = 0x800000;
    static constexpr std::uint32_t DDPF_FOURCC = 0x4;
    static constexpr std::uint32_t DDPF_RGB = 0x40;

    /// Opens the file and reads its head; `supportedFormats` is the device's
    /// texture-format bit set. Throws FileError.
    FileDDS(const std::string& path, std::uint32_t supportedFormats);
    /// The same over data already open.
    FileDDS(std::unique_ptr<ImageStream> stream, const std::string& path, std::uint32_t supportedFormats);
    virtual ~FileDDS();
    FileDDS(const FileDDS&) = delete;
    FileDDS& operator=(const FileDDS&) = delete;

    /// Fills the image with level `level`; false (logged, image released) when it cannot be read.
    bool ReadLevel(Image& image, std::uint32_t level);
    /// Bytes of level `level` in the file.
    std::uint64_t LevelSize(std::uint32_t level) const;

    std::uint32_t Width() const { return (flags & DDSD_WIDTH) != 0 ? width : 1; }
    std::uint32_t Height() const { return (flags & DDSD_HEIGHT) != 0 ? height : 1; }
    /// Levels in the file: the head's count (1 without its flag), never more than a full chain.
    std::uint32_t MipCount() const;

    std::uint32_t formatCode = 0;
    std::uint32_t flags = 0;
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::uint32_t depth = 0;
    std::uint32_t mipMapCount = 0;
    std::uint32_t pixelFormatFlags = 0;
    std::uint32_t fourCC = 0;
    std::uint32_t rgbBitCount = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;

private:
    void ReadHead(std::uint32_t supportedFormats);
    /// 0 for 32-bit pixels, else 1 to 5 for DXT1 to DXT5 (-1: unknown FourCC).
    int DxtNumber() const;
    void ReadPixels(Image& image, std::uint32_t w, std::uint32_t h);
    void ReadBlocksKept(Image& image, std::uint32_t w, std::uint32_t h, std::uint64_t size);
    void ReadBlocksDecoded(Image& image, std::uint32_t w, std::uint32_t h);

    std::string path;
    std::unique_ptr<ImageStream> stream;
};

} // namespace Nerovane
