/// @file
/// The renderer's state-cache helpers shared by every implementation.
#include "render/RenderSystem.h"

#include <cmath>

namespace Nerovane
{

namespace
{

bool Near(float a, float b)
{
    return std::fabs(a - b) <= 0.0001f;
}

} // namespace

void RenderSystem::SetTextureTransform(std::uint32_t stage, float scaleU, float scaleV, float offsetU,
                                       float offsetV)
{
    if (stage >= stageTransforms.size())
        return;
    TextureTransform& cached = stageTransforms[stage];
    if (!force && Near(cached.scaleU, scaleU) && Near(cached.scaleV, scaleV) &&
        Near(cached.offsetU, offsetU) && Near(cached.offsetV, offsetV))
        return;
    cached = {scaleU, scaleV, offsetU, offsetV};
    UpdateTextureMatrix(stage);
}

void RenderSystem::ResizeStageLists(std::uint32_t units)
{
    stageCount = units;
    stageTextures.resize(units, nullptr);
    stageFilters.resize(units, 0);
    stageAddressU.resize(units, 0);
    stageAddressV.resize(units, 0);
    stageTransforms.resize(units, TextureTransform{0.0f, 0.0f, 0.0f, 0.0f});
}

} // namespace Nerovane
