/// @file
/// The texture cache.
#include "render/TextureManager.h"

#include "render/Texture2D.h"
#include "render/TextureFactory.h"

#include "core/StringUtils.h"

namespace Nerovane
{

TextureManager::TextureManager(TextureFactory& textureDevice) : device(textureDevice) {}

TextureManager::~TextureManager()
{
    Clear();
}

// The suffix is fixed whatever mip flag is requested, so requests that differ only in that flag
// share one texture. "Wall.tga" without opacity gives "diffuse_wall.tga_with_mip_mapping".
std::string TextureManager::MakeKey(const std::string& colourFile, const std::string& opacityFile)
{
    std::string key = "diffuse_" + ToLower(colourFile);
    if (!opacityFile.empty())
        key += "_plus_opacity_" + ToLower(opacityFile);
    return key + "_with_mip_mapping";
}

Texture2D* TextureManager::AcquireTexture(bool mipMapping, const std::string& colourFile,
                                          const std::string& opacityFile)
{
    const std::string key = MakeKey(colourFile, opacityFile);
    const auto found = textures.find(key);
    if (found != textures.end())
    {
        ++found->second->referenceCount;
        return found->second.get();
    }
    // The key doubles as the texture's name, which ReleaseTexture() uses to find the entry again.
    // Passing true for deferred makes Update() manage the surface.
    std::unique_ptr<Texture2D> texture = device.CreateTexture(key, colourFile, opacityFile, mipMapping, true);
    texture->referenceCount = 1;
    Texture2D* shared = texture.get();
    textures.emplace(key, std::move(texture));
    return shared;
}

void TextureManager::ReleaseTexture(Texture2D* texture)
{
    if (!texture)
        return;
    // Comparing the pointer as well as the name protects a cached texture from the release of
    // another one with the same name.
    const auto found = textures.find(texture->name);
    if (found == textures.end() || found->second.get() != texture)
        return;
    // The test sees the count before it is lowered: 2 leaves 1 and keeps the texture, 1 erases the
    // entry and destroys it.
    if (texture->referenceCount-- <= 1)
        textures.erase(found);
}

void TextureManager::Update()
{
    for (const auto& [key, texture] : textures)
    {
        if (!texture->deferred)
            continue;
        // Tested before the increment, so counting from 0, three updates pass and the fourth
        // releases the surface. The texture itself stays cached.
        if (texture->idleFrames > kIdleFramesKept)
            texture->ReleaseSurface();
        // Saturates: a texture left unbound for years must not look fresh again.
        if (texture->idleFrames != UINT32_MAX)
            ++texture->idleFrames;
    }
}

std::uint64_t TextureManager::GetTotalSize() const
{
    std::uint64_t total = 0;
    for (const auto& [key, texture] : textures)
        total += texture->memorySize;
    return total;
}

void TextureManager::GetTextures(std::vector<Texture2D*>& out) const
{
    out.clear();
    for (const auto& [key, texture] : textures)
        out.push_back(texture.get());
}

// Destroys the textures whatever their counts, so pointers from AcquireTexture() must not be used
// afterwards.
void TextureManager::Clear()
{
    textures.clear();
}

} // namespace Nerovane
