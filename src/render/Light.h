/// @file
/// A light of the fixed-function pipeline; the renderer's subclass sends it
/// to the device at every refresh.
#pragma once

#include "core/Vector.h"
#include "render/RenderSystem.h"

#include <cstdint>

namespace Nerovane
{

class Light
{
public:
    enum Type : std::int32_t
    {
        Directional = 0,
        Spot = 1,
        Point = 2,
    };

    explicit Light(std::int32_t index) : index(index) {}
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;
    virtual ~Light() = default;

    /// Sends the light (or its switching off) to the device.
    virtual void Refresh() {}

    std::int32_t index = 0;
    bool enabled = true;
    std::int32_t type = Point;
    Vector3 position;
    Vector3 direction{0.0f, 0.0f, -1.0f};
    /// The square root of the largest float.
    float range = 1.8446743e19f;
    ColourRGBA ambient{1.0f, 1.0f, 1.0f, 1.0f};
    ColourRGBA diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    ColourRGBA specular{1.0f, 1.0f, 1.0f, 1.0f};
    float attenuation0 = 1.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f;
    float phi = 0.0f;
};

} // namespace Nerovane
