/// @file
/// The fixed-function state the rasterizer draws with: render states, the
/// viewport, lights and the material. Defaults are Direct3D 7's device
/// defaults; values carry Direct3D's meaning so that a translation is one
/// assignment per state.
#pragma once

#include "platform/raster/Math.h"

#include <cstdint>

namespace Platform::Raster
{

enum class Compare
{
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always,
};

enum class StencilOp
{
    Keep,
    Zero,
    Replace,
    IncrementSaturate,
    DecrementSaturate,
    Invert,
    /// Wraps from 255 to 0.
    Increment,
    /// Wraps from 0 to 255.
    Decrement,
};

enum class BlendFactor
{
    Zero,
    One,
    SourceColour,
    InverseSourceColour,
    SourceAlpha,
    InverseSourceAlpha,
    DestinationAlpha,
    InverseDestinationAlpha,
    DestinationColour,
    InverseDestinationColour,
    /// min(source alpha, 1 - destination alpha) on colour; 0 on the alpha-less targets.
    SourceAlphaSaturate,
};

/// Which winding on screen (y down) is dropped.
enum class Cull
{
    None,
    Clockwise,
    CounterClockwise,
};

/// Where the lighting takes the material's diffuse or ambient colour from.
enum class MaterialSource
{
    Material,
    /// The vertex colour, when the vertex has one (else the material).
    VertexColour,
};

struct RenderStates
{
    bool depthEnable = true;
    /// Has effect only with depthEnable: depth testing off also means no depth writes.
    bool depthWrite = true;
    Compare depthCompare = Compare::LessEqual;

    bool stencilEnable = false;
    Compare stencilCompare = Compare::Always;
    std::uint8_t stencilReference = 0;
    /// Applied to both the reference and the stored value before comparing.
    std::uint32_t stencilMask = 0xFFFFFFFF;
    std::uint32_t stencilWriteMask = 0xFFFFFFFF;
    StencilOp stencilFail = StencilOp::Keep;
    StencilOp stencilDepthFail = StencilOp::Keep;
    StencilOp stencilPass = StencilOp::Keep;

    bool blendEnable = false;
    BlendFactor sourceBlend = BlendFactor::One;
    BlendFactor destinationBlend = BlendFactor::Zero;

    Cull cull = Cull::CounterClockwise;

    bool lighting = true;
    bool normaliseNormals = false;
    /// Lets the material sources below read the vertex colour.
    bool colourVertex = true;
    MaterialSource diffuseSource = MaterialSource::VertexColour;
    MaterialSource ambientSource = MaterialSource::Material;
    /// Global ambient light, packed A8R8G8B8 (alpha unused).
    std::uint32_t ambient = 0;
};

struct Viewport
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

struct ColourF
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

/// Specular is kept for translation but never lit: specular highlights are off.
struct Material
{
    ColourF diffuse;
    ColourF ambient;
    ColourF specular;
    ColourF emissive;
    float power = 0.0f;
};

enum class LightType
{
    Point,
    Spot,
    Directional,
};

struct Light
{
    LightType type = LightType::Point;
    ColourF diffuse{1, 1, 1, 0};
    ColourF specular;
    ColourF ambient;
    Vector3 position;
    /// Direction the light shines in (directional and spot), world space.
    Vector3 direction{0, 0, 1};
    /// Point and spot lights reach no vertex farther than this.
    float range = 0.0f;
    float falloff = 1.0f;
    /// Distance attenuation 1 / (a0 + a1 d + a2 d^2); a non-positive or non-finite sum counts as 1.
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    /// Full angles (radians) of the spot's inner and outer cones.
    float theta = 0.0f;
    float phi = 0.0f;
};

} // namespace Platform::Raster
