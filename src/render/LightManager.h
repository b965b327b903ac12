/// @file
/// The engine-wide light service: the global ambient colour and the lights,
/// in reusable slots; sends the ambient colour when it changed and refreshes
/// every light each frame.
#pragma once

#include "core/GlobalPointerHolder.h"
#include "render/RenderSystem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Nerovane
{

class Light;

class LightManager : public GlobalPointerHolder<LightManager>
{
public:
    LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;
    virtual ~LightManager();

    /// A light made by the renderer, whose device index is its slot (a plain light without a renderer).
    Light* CreateLight();
    /// Null or a light the manager does not hold: nothing.
    void DestroyLight(Light* light);
    /// Per frame: the ambient colour when forced or changed, then every light's Refresh.
    void Update();
    /// Lighting on or off through the renderer's state cache.
    void EnableLighting(bool on);

    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> activeLights;
    std::vector<std::unique_ptr<Light>> slots;
    ColourRGBA ambient{0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace Nerovane
