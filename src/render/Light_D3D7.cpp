/// @file
/// Lights at the Direct3D 7 device.
#include "render/Light_D3D7.h"

#include "render/RenderSystem_D3D7.h"

namespace Nerovane
{

namespace
{

// Translates an engine light into a Direct3D 7 description and sends it to the device slot given
// by its index. Refresh either switches the slot off or sets the whole description and then
// enables it. Device results go to the log and are not returned, and without a device nothing is
// sent.
D3DCOLORVALUE ToD3D(const ColourRGBA& c)
{
    return {c.r, c.g, c.b, c.a};
}

D3DVECTOR ToD3D(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

/// An unknown engine type gives 0, which is no device type: the device refuses it and the reporter says so.
D3DLIGHTTYPE DeviceType(std::int32_t type)
{
    switch (type)
    {
    case Light::Directional:
        return D3DLIGHT_DIRECTIONAL;
    case Light::Spot:
        return D3DLIGHT_SPOT;
    case Light::Point:
        return D3DLIGHT_POINT;
    default:
        return static_cast<D3DLIGHTTYPE>(0);
    }
}

} // namespace

Light_D3D7::Light_D3D7(RenderSystem_D3D7& renderer_, std::int32_t index_) : Light(index_), renderer(renderer_)
{
}

Light_D3D7::~Light_D3D7()
{
    // The renderer is reached through a reference here, so it must outlive the light.
    Disable();
}

void Light_D3D7::Disable() const
{
    if (renderer.device == nullptr)
        return;
    LogDirectDrawResult(renderer.device->LightEnable(static_cast<DWORD>(index), FALSE), "Light_D3D7::DisableLight");
}

void Light_D3D7::Refresh()
{
    if (!enabled)
    {
        Disable();
        return;
    }
    if (renderer.device == nullptr)
        return;
    // Zero initialisation matters because the branches below fill only the fields their type uses.
    D3DLIGHT7 light{};
    light.dltType = DeviceType(type);
    light.dcvDiffuse = ToD3D(diffuse);
    light.dcvSpecular = ToD3D(specular);
    light.dcvAmbient = ToD3D(ambient);
    light.dvRange = range;
    if (type == Directional)
        light.dvDirection = ToD3D(direction);
    // Position and attenuation have no meaning for a directional light, which has only a
    // direction.
    if (type == Spot || type == Point)
    {
        light.dvPosition = ToD3D(position);
        light.dvAttenuation0 = attenuation0;
        light.dvAttenuation1 = attenuation1;
        light.dvAttenuation2 = attenuation2;
    }
    if (type == Spot)
    {
        light.dvDirection = ToD3D(direction);
        light.dvTheta = theta;
        light.dvPhi = phi;
        // A falloff of 1 makes the light fade evenly between the inner cone, theta, and the outer
        // cone, phi.
        light.dvFalloff = 1.0f;
    }
    const auto slot = static_cast<DWORD>(index);
    LogDirectDrawResult(renderer.device->SetLight(slot, &light), "Light_D3D7::Refresh");
    // Setting a light does not switch it on in Direct3D 7, so it is enabled separately.
    LogDirectDrawResult(renderer.device->LightEnable(slot, TRUE), "Light_D3D7::Refresh");
}

} // namespace Nerovane
