/// @file
/// Texture pack files.
#include "formats/TexturePackWriter.h"

#include "formats/ByteWriter.h"
#include "formats/VersionedFileWriter.h"

namespace Formats
{

std::vector<std::uint8_t> WriteTexturePackBody(const std::vector<TexturePackTextureRecord>& textures)
{
    std::vector<std::uint8_t> out;
    // Both counts come from the vectors, so unlike the profile fixtures they match what follows.
    PutU32(out, static_cast<std::uint32_t>(textures.size()));
    for (const TexturePackTextureRecord& texture : textures)
    {
        PutShortString(out, texture.name);
        PutU32(out, static_cast<std::uint32_t>(texture.rectangles.size()));
        for (const TexturePackRectangleRecord& rectangle : texture.rectangles)
        {
            PutU32(out, static_cast<std::uint32_t>(rectangle.index));
            // The pairs make a rectangle 28 bytes long, 4 for the index and 24 for six floats. One
            // texture named "abc" with one rectangle gives a 40-byte body.
            for (const auto& pair : rectangle.pairs)
            {
                PutF32(out, pair[0]);
                PutF32(out, pair[1]);
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> WriteTexturePack(const std::vector<TexturePackTextureRecord>& textures)
{
    // The size field and the cut are left unset, so the header holds the real size and the file
    // stays whole.
    return WriteVersionedFile({"GFTPF", 101, WriteTexturePackBody(textures)});
}

} // namespace Formats
