/// @file
/// The engine's in-memory bitmap: 8-bit grey, 24-bit R, G, B or 32-bit
/// R, G, B, A pixels, rows stored bottom-up without padding, with its pixel
/// operations and the loaders for BMP, TGA, JPEG and PNG files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Nerovane
{

class ImageStream;

class Image
{
public:
    /// Largest width or height any loader accepts.
    static constexpr std::uint32_t kMaxSide = 16384;
    /// Largest pixel buffer any loader allocates (a 4096 x 4096 picture at 32 bits).
    static constexpr std::uint64_t kMaxBytes = 64ull << 20;

    Image() = default;
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    void Release();
    /// Sets the dimensions (an image of other dimensions is released first);
    /// size 0 means width x height x bitsPerPixel / 8. An existing buffer of
    /// the same dimensions is kept with its contents.
    void Create(std::uint32_t newWidth, std::uint32_t newHeight, std::uint32_t newBitsPerPixel, bool allocate,
                std::uint32_t newSize = 0);
    void ConvertTo(std::uint32_t targetBitsPerPixel);
    void SwapRedBlue();
    /// Bilinear resampling in 8.8 fixed point.
    void ScaleFrom(const Image& source, std::uint32_t newWidth, std::uint32_t newHeight);
    void Scale(std::uint32_t newWidth, std::uint32_t newHeight);
    void Fill(float r, float g, float b, float a);
    /// Copies this image into the destination with its lower-left pixel at (x, y), clipped.
    void Blit(Image& destination, std::uint32_t x, std::uint32_t y) const;
    void CropFrom(std::uint32_t newWidth, std::uint32_t newHeight, const Image& source, std::uint32_t x,
                  std::uint32_t y);
    /// The 64 x 64 yellow and black placeholder for pictures that cannot be read.
    void MakeCheckerboard();

    /// Chooses a reader by the extension and reads the file; false (logged)
    /// when it cannot be read. A failed load leaves the image empty.
    bool LoadFromFile(const std::string& path, bool loadPixels);
    /// The same over data already open; `path` names the file in messages.
    bool LoadFromStream(ImageStream& stream, const std::string& path, bool loadPixels);

    std::uint32_t BytesPerPixel() const { return bitsPerPixel / 8; }
    std::uint8_t* Row(std::uint32_t row) { return pixels.get() + std::size_t(row) * width * BytesPerPixel(); }
    const std::uint8_t* Row(std::uint32_t row) const
    {
        return pixels.get() + std::size_t(row) * width * BytesPerPixel();
    }

    bool empty = true;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t size = 0;
    std::unique_ptr<std::uint8_t[]> pixels;

private:
    /// Runs a reader; on failure releases the image and logs the error.
    bool RunLoader(const std::string& path, const std::function<void()>& load);
};

} // namespace Nerovane
