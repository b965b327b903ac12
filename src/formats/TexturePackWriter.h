/// @file
/// Writes the tools' texture packs ("GFTPF", version 101): a texture count,
/// then per texture its name (u8 length, bytes), its rectangle count and its
/// rectangle records (i32, then three pairs of f32), little endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Formats
{

struct TexturePackRectangleRecord
{
    std::int32_t index = 0;
    float pairs[3][2] = {};
};

struct TexturePackTextureRecord
{
    /// Written as given, zero bytes included.
    std::string name;
    std::vector<TexturePackRectangleRecord> rectangles;
};

/// The body after the header; throws Nerovane::Error for a name over 255 bytes.
std::vector<std::uint8_t> WriteTexturePackBody(const std::vector<TexturePackTextureRecord>& textures);
/// The whole file.
std::vector<std::uint8_t> WriteTexturePack(const std::vector<TexturePackTextureRecord>& textures);

} // namespace Formats
