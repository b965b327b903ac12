/// @file
/// A camera whose projection goes straight to the Direct3D 7 device; the
/// view matrices and the view volume are the base camera's.
#pragma once

#include "render/Camera.h"

namespace Nerovane
{

class RenderSystem_D3D7;

class Camera_D3D7 final : public Camera
{
public:
    Camera_D3D7(RenderSystem_D3D7& renderer, bool orthographic);

    void Apply() override;
    void ApplyZBiased() override;

private:
    /// Read at each call, so the camera always reaches the current device after a reset.
    RenderSystem_D3D7& renderer;
};

} // namespace Nerovane
