/// @file
/// A light sent to the Direct3D 7 device: the engine's light types mapped to
/// the device's, set and enabled at every refresh, switched off when disabled
/// or destroyed.
#pragma once

#include "render/Light.h"

namespace Nerovane
{

class RenderSystem_D3D7;

class Light_D3D7 final : public Light
{
public:
    Light_D3D7(RenderSystem_D3D7& renderer, std::int32_t index);
    ~Light_D3D7() override;

    void Refresh() override;

private:
    void Disable() const;

    /// Read at each call, so the light always reaches the current device after a reset.
    RenderSystem_D3D7& renderer;
};

} // namespace Nerovane
