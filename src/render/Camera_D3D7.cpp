/// @file
/// Cameras at the Direct3D 7 device.
#include "render/Camera_D3D7.h"

#include "render/RenderSystem_D3D7.h"

namespace Nerovane
{

// Each apply call sends one of the camera's two device projections to the renderer, plain or
// z-biased, and then the view, so the two differ only in projection.
Camera_D3D7::Camera_D3D7(RenderSystem_D3D7& renderer_, bool orthographic_)
    : Camera(orthographic_), renderer(renderer_)
{
}

void Camera_D3D7::Apply()
{
    renderer.SendProjection(deviceProjection, "Camera_D3D7::Apply");
    SendView();
}

void Camera_D3D7::ApplyZBiased()
{
    renderer.SendProjection(deviceProjectionZBiased, "Camera_D3D7::ApplyZBiased");
    SendView();
}

} // namespace Nerovane
