/// @file
/// A texture with its mip chain, kept as A8R8G8B8 texels: each level is
/// decoded once when written (A8R8G8B8, A4R4G4B4, R5G6B5 or DXT1-DXT5), so
/// sampling never decodes. DXT2 and DXT4 (premultiplied) decode like DXT3 and
/// DXT5: the rasterizer does not undo premultiplication.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Platform::Raster
{

enum class TextureFormat
{
    A8R8G8B8,
    A4R4G4B4,
    R5G6B5,
    Dxt1,
    Dxt2,
    Dxt3,
    Dxt4,
    Dxt5,
};

/// Largest texture side; larger requests are clamped.
inline constexpr int MaxTextureSide = 4096;

class Texture
{
public:
    /// Sides are clamped to [1, MaxTextureSide]; `levels` to [1, the full chain down to 1 x 1].
    /// Texels start as transparent black.
    Texture(int width, int height, int levels);
    /// Gives the levels' storage to the next textures of the same sizes.
    ~Texture();
    Texture(const Texture&) = default;
    Texture(Texture&&) = default;
    Texture& operator=(const Texture&) = default;
    Texture& operator=(Texture&&) = default;

    int Width() const { return LevelWidth(0); }
    int Height() const { return LevelHeight(0); }
    int LevelCount() const { return int(levels.size()); }
    int LevelWidth(int level) const { return levels[std::size_t(level)].width; }
    int LevelHeight(int level) const { return levels[std::size_t(level)].height; }
    /// Texels of a level, 0xAARRGGBB, rows top first.
    const std::uint32_t* Texels(int level) const { return levels[std::size_t(level)].texels.data(); }

    /// Bytes one row of a level takes in `format` (a row of 4x4 blocks for DXT).
    static std::size_t RowBytes(TextureFormat format, int width);
    /// Rows of a level in `format` (rows of blocks for DXT).
    static int RowCount(TextureFormat format, int height);

    /// Decodes a whole level from `source`, rows `pitch` bytes apart. False, leaving the level as it
    /// was, when the level does not exist or the source is too short.
    bool WriteLevel(int level, TextureFormat format, std::span<const std::byte> source, std::size_t pitch);

private:
    struct Level
    {
        int width = 1;
        int height = 1;
        std::vector<std::uint32_t> texels;
    };

    std::vector<Level> levels;
};

} // namespace Platform::Raster
