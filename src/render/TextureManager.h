/// @file
/// The texture cache: textures shared by a key made from their file names,
/// with reference counts, and the surfaces of idle textures given back to
/// the device after a few frames.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

class Texture2D;
class TextureFactory;

class TextureManager
{
public:
    /// Frames a deferred texture may stay unbound before its surface is released.
    static constexpr std::uint32_t kIdleFramesKept = 2;

    explicit TextureManager(TextureFactory& device);
    virtual ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    /// "diffuse_<colour>[_plus_opacity_<opacity>]_with_mip_mapping", lower-cased.
    static std::string MakeKey(const std::string& colourFile, const std::string& opacityFile);

    /// The shared texture for these files, its count raised; the first request's mip flag holds.
    Texture2D* AcquireTexture(bool mipMapping, const std::string& colourFile, const std::string& opacityFile);
    /// Lowers the count and deletes the texture at 0; a texture not in the cache is left alone.
    void ReleaseTexture(Texture2D* texture);
    /// Once per frame, after the materials' update and before the draw.
    void Update();
    std::uint64_t GetTotalSize() const;
    /// Clears `out` and appends every cached texture in key order.
    void GetTextures(std::vector<Texture2D*>& out) const;
    void Clear();

private:
    TextureFactory& device;
    std::map<std::string, std::unique_ptr<Texture2D>> textures;
};

} // namespace Nerovane
