/// @file
/// A texture pack: one material and a table of named textures, each a list
/// of rectangles within that material. The material comes from the material
/// file beside the pack ("<pack>.srf"); the table from the pack file
/// "data\<pack>" ("GFTPF", version 101): u32 texture count (not 0), then per
/// texture its name (u8 length, bytes), a u32 rectangle count and the
/// rectangle records. The resource keeper owns the packs and hands out their
/// textures by name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Nerovane
{
class ShaderDescriptor;
class ShaderUser;
} // namespace Nerovane

namespace GameTools
{

/// One rectangle record, 28 bytes as stored: an integer and three pairs of floats. The pack only keeps
/// them; what they mean belongs to its users. The default pack's rectangle is (0; 0, 0; 1, 1; 0, 0).
struct TextureRectangle
{
    std::int32_t index = 0;
    float pairs[3][2] = {};
};
static_assert(sizeof(TextureRectangle) == 28);

/// Texture name (exact, case-sensitive) to its rectangles, in name order.
using TextureTable = std::map<std::string, std::vector<TextureRectangle>>;

class TexturePack
{
public:
    static constexpr const char* kMagic = "GFTPF";
    static constexpr std::int32_t kVersion = 101;

    /// The pack `path` (relative to the data folder), with its material loaded with the temporary-textures
    /// switch (the default material, logged, when the material file cannot be read). A pack that cannot be
    /// read throws Nerovane::Error with the reader's text and leaves no material instance behind.
    TexturePack(const std::string& path, bool temporaryTextures);
    /// The default pack "default" over a new instance of `material`: one texture "default" holding the
    /// default rectangle; temporary textures when the material manager's mip-mapping mode is "always".
    explicit TexturePack(const Nerovane::ShaderDescriptor& material);
    /// Removes the material instance from the material manager.
    virtual ~TexturePack();
    TexturePack(const TexturePack&) = delete;
    TexturePack& operator=(const TexturePack&) = delete;

    /// Reads the table of "data\" + `path` through the versioned file reader, apart from any material.
    /// Throws Nerovane::FileError: the header checks, "TexturePack ("<path>"): No textures in pack",
    /// "TexturePack ("<path> "): Texture "<name>" is dublicated", or a short read. Counts allocate nothing
    /// in advance, so a count larger than the file fails at the first short read.
    static TextureTable ReadTable(const std::string& path);

    /// The pack's path as given, or "default".
    const std::string& GetName() const { return name; }
    Nerovane::ShaderUser* GetMaterial() const { return material; }
    const TextureTable& GetTextures() const { return textures; }
    /// The rectangles of a texture, or null when the pack has no texture of that name.
    const std::vector<TextureRectangle>* Find(const std::string& texture) const;

private:
    void RemoveMaterial();

    std::string name;
    Nerovane::ShaderUser* material = nullptr;
    TextureTable textures;
};

} // namespace GameTools
