/// @file
/// The renderer's base camera and light factories.
#include "render/Camera.h"
#include "render/Light.h"
#include "render/RenderSystem.h"

namespace Nerovane
{

std::unique_ptr<Camera> RenderSystem::CreateCamera(bool orthographic)
{
    return std::make_unique<Camera>(orthographic);
}

std::unique_ptr<Light> RenderSystem::CreateLight(std::int32_t index)
{
    return std::make_unique<Light>(index);
}

} // namespace Nerovane
