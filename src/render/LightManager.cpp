/// @file
/// The light service.
#include "render/LightManager.h"

#include "render/Light.h"
#include "render/RenderMath.h"

#include <algorithm>

namespace Nerovane
{

// Owns the lights in slots whose numbers serve as light indices, and passes ambient colour and
// lighting changes to the renderer. Creating a light takes a freed slot before growing the array,
// and destroying one returns its slot. The active list names the filled slots, so Update can
// refresh them without meeting an empty one.
LightManager::LightManager() = default;

LightManager::~LightManager()
{
    for (const std::uint32_t slot : activeLights)
        slots[slot].reset();
}

Light* LightManager::CreateLight()
{
    std::uint32_t slot = static_cast<std::uint32_t>(slots.size());
    if (freeSlots.empty())
        slots.emplace_back();
    else
    {
        // The slot freed last is reused first, so existing lights keep their indices.
        slot = freeSlots.back();
        freeSlots.pop_back();
    }
    activeLights.push_back(slot);
    const auto index = static_cast<std::int32_t>(slot);
    RenderSystem* renderer = RenderSystem::Get();
    slots[slot] = renderer != nullptr ? renderer->CreateLight(index) : std::make_unique<Light>(index);
    return slots[slot].get();
}

void LightManager::DestroyLight(Light* light)
{
    if (light == nullptr)
        return;
    // The search compares addresses only, so an unknown pointer is never dereferenced.
    const auto active = std::find_if(activeLights.begin(), activeLights.end(),
                                     [&](std::uint32_t slot) { return slots[slot].get() == light; });
    if (active == activeLights.end())
        return;
    const std::uint32_t slot = *active;
    activeLights.erase(active);
    slots[slot].reset();
    freeSlots.push_back(slot);
}

void LightManager::Update()
{
    RenderSystem* renderer = RenderSystem::Get();
    if (renderer != nullptr && (renderer->force || ColourDiffers(ambient, renderer->ambientColour)))
    {
        // The renderer's copy is set before the call, which takes no colour argument.
        renderer->ambientColour = ambient;
        renderer->UpdateAmbientColor();
    }
    for (const std::uint32_t slot : activeLights)
        slots[slot]->Refresh();
}

void LightManager::EnableLighting(bool on)
{
    RenderSystem* renderer = RenderSystem::Get();
    // An unchanged state is not sent again unless the renderer forces it.
    if (renderer == nullptr || (!renderer->force && renderer->lighting == on))
        return;
    renderer->lighting = on;
    renderer->UpdateLighting();
}

} // namespace Nerovane
