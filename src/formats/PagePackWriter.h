/// @file
/// Writes the game's page packs: named pictures packed onto pages, each page a
/// colour JPEG and a grey opacity JPEG, and the pack file "texture_pack.tpf"
/// ("GFTPF", version 100) naming their rectangles, little endian:
///   u32 page count, u32 picture count, then per picture its name (u8 length,
///   bytes), u32 page index, f32 umin, vmin, umax, vmax.
/// Texture coordinates count v from the page's bottom row, as the engine's
/// bottom-up pictures and the GUI quad (v = 0 at its bottom edge) do: (umin,
/// vmin) is the rectangle's lower-left corner and (umax, vmax) its upper-right
/// one, so a window remapped to them shows the picture upright.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Formats
{

struct PagePackPicture
{
    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    /// R, G, B, A bytes, rows bottom-up (the engine's layout).
    std::vector<std::uint8_t> pixels;
};

/// One stored picture record.
struct PagePackEntry
{
    /// Written as given.
    std::string name;
    std::uint32_t page = 0;
    float umin = 0.0f;
    float vmin = 0.0f;
    float umax = 0.0f;
    float vmax = 0.0f;
};

struct PagePackPage
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    /// The colour JPEG and the grey opacity JPEG.
    std::vector<std::uint8_t> diffuse;
    std::vector<std::uint8_t> opacity;
};

struct PagePack
{
    std::vector<PagePackPage> pages;
    /// In the pictures' order, names lower-cased.
    std::vector<PagePackEntry> entries;
    /// The bytes of "texture_pack.tpf".
    std::vector<std::uint8_t> file;

    /// Every file of the pack under its name within the pack's folder: the pack file, then per page its
    /// colour and opacity pictures.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Files() const;
};

/// Pages are powers of two up to this size.
inline constexpr std::uint32_t kPagePackMaxSide = 1024;
/// Pixels of each picture's edge repeated around it, so that neither bilinear filtering nor the JPEG
/// decoder's chroma upsampling reaches a neighbour.
inline constexpr std::uint32_t kPagePackGutter = 4;
/// Cells cover whole 16 x 16 blocks, the JPEG writer's 4:2:0 units: no block holds two pictures.
inline constexpr std::uint32_t kPagePackBlock = 16;

/// "texture_pack_<page>_diffuse.jpg", or "_opacity.jpg".
std::string PagePackPageFileName(std::uint32_t page, bool opacity);

/// Shelf-packs the pictures, tallest first, onto as few pages as the first-fit order gives. Throws
/// Nerovane::Error for an empty picture, pixels that do not match its size, a picture whose cell exceeds a
/// page, or a name over 255 bytes.
PagePack WritePagePack(const std::vector<PagePackPicture>& pictures, int quality = 90);

/// A pack file's fields as written, free to lie: damaged packs for tests and fuzz seeds.
struct PagePackFileRecord
{
    std::uint32_t pageCount = 0;
    /// The picture count field; the number of entries when absent.
    std::optional<std::uint32_t> entryCount;
    std::vector<PagePackEntry> entries;
};

/// The body after the header; throws Nerovane::Error for a name over 255 bytes.
std::vector<std::uint8_t> WritePagePackBody(const PagePackFileRecord& record);
/// The whole file.
std::vector<std::uint8_t> WritePagePackFile(const PagePackFileRecord& record);

} // namespace Formats
