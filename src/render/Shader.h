/// @file
/// The texture set behind material instances: for every stage the texture of
/// every frame, acquired from the texture cache. One Shader is shared by all
/// instances whose descriptors can share textures; the last instance to let
/// go of it deletes it.
#pragma once

#include <cstdint>
#include <vector>

namespace Nerovane
{

class ShaderDescriptor;
class Texture2D;
class TextureManager;

class Shader
{
public:
    /// Acquires a texture for every frame of every stage that names a colour file.
    Shader(TextureManager& textureCache, const ShaderDescriptor& descriptor, bool mipMapping);
    /// Gives every texture back to the cache.
    virtual ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    /// The texture of a stage's frame; a frame the stage lacks shows frame 0. Null when the frame (or the
    /// stage) has no texture.
    Texture2D* GetTexture(std::uint32_t stage, std::uint32_t frame) const;

    struct Stage
    {
        std::uint32_t frameCount = 0;
        /// Null where a frame has no colour file.
        std::vector<Texture2D*> textures;
    };

    TextureManager* textureCache = nullptr;
    std::vector<Stage> stages;
    std::uint32_t stageCount = 0;
    /// Instances pointing at this Shader.
    std::uint32_t useCount = 0;
};

} // namespace Nerovane
