/// @file
/// The shared texture set of material instances.
#include "render/Shader.h"

#include "render/ShaderDescriptor.h"
#include "render/TextureManager.h"

#include <string>

namespace Nerovane
{

Shader::Shader(TextureManager& cache, const ShaderDescriptor& descriptor, bool mipMapping)
    : textureCache(&cache), stageCount(descriptor.stageCount)
{
    stages.resize(stageCount);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < stageCount; ++i)
    {
        descriptor.GetStageFileNames(i, names);
        Stage& stage = stages[i];
        // The names come in pairs of colour and opacity, so six names mean three frames, and frame
        // 2 has its colour at index 4 and its opacity at index 5.
        stage.frameCount = static_cast<std::uint32_t>(names.size() / 2);
        stage.textures.assign(stage.frameCount, nullptr);
        for (std::uint32_t frame = 0; frame < stage.frameCount; ++frame)
        {
            const std::string& colour = names[2 * static_cast<std::size_t>(frame)];
            if (!colour.empty())
                stage.textures[frame] =
                    cache.AcquireTexture(mipMapping, colour, names[2 * static_cast<std::size_t>(frame) + 1]);
        }
    }
}

// Releases once for each slot that is not null, which matches the single AcquireTexture per slot
// in the constructor; the cache must therefore outlive this Shader.
Shader::~Shader()
{
    for (const Stage& stage : stages)
        for (Texture2D* texture : stage.textures)
            if (texture != nullptr)
                textureCache->ReleaseTexture(texture);
}

Texture2D* Shader::GetTexture(std::uint32_t stage, std::uint32_t frame) const
{
    // A stage without frames is turned away here, because the fallback to frame 0 below needs at
    // least one element.
    if (stage >= stages.size() || stages[stage].textures.empty())
        return nullptr;
    const std::vector<Texture2D*>& textures = stages[stage].textures;
    return textures[frame < textures.size() ? frame : 0];
}

} // namespace Nerovane
