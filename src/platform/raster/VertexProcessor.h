/// @file
/// Per-vertex work of the fixed-function pipeline: reading the engine's two
/// vertex layouts, the world/view/projection transform and Direct3D 7's
/// per-vertex lighting (global ambient, one material, directional, point and
/// spot lights; no specular).
#pragma once

#include "platform/raster/Math.h"
#include "platform/raster/States.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Platform::Raster
{

enum class VertexLayout
{
    /// 32 bytes: position (3 floats), normal (3 floats), u, v.
    PositionNormalTexture,
    /// 36 bytes: position, normal, packed A8R8G8B8 colour, u, v.
    PositionNormalColourTexture,
};

std::size_t VertexStride(VertexLayout layout);

inline constexpr int MaxStages = 2;

/// Stage texture-coordinate transform: (u, v) -> (u * scaleU + offsetU, v * scaleV + offsetV),
/// the two-coordinate matrix with its offset row.
struct TextureTransform
{
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
};

/// A vertex after transform and lighting, in clip space. Colour channels are 0..255.
struct ClipVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    float colour[4] = {};
    float tex[MaxStages][2] = {};
};

struct EnabledLight
{
    Light light;
    /// Unit vector towards a directional light, world space.
    Vector3 towardsLight;
    /// Cosines of the spot's half angles.
    float cosHalfTheta = 1.0f;
    float cosHalfPhi = 1.0f;
};

struct VertexState
{
    Matrix world;
    Matrix worldViewProjection;
    Matrix normalMatrix;
    RenderStates states;
    Material material;
    std::vector<EnabledLight> lights;
    TextureTransform textureTransforms[MaxStages];
};

/// Transforms and lights the vertices a draw references, each once.
class VertexProcessor
{
public:
    void Begin(const VertexState& state, VertexLayout layout, std::span<const std::byte> vertices);
    std::uint32_t VertexCount() const { return count; }
    /// The processed vertex `index`, which must be below VertexCount().
    const ClipVertex& Get(std::uint32_t index);

    /// For sharing a draw's vertices over threads: mark what the draw references, process the
    /// marked vertices in disjoint ranges, and Get then only reads, from any thread.
    void Mark(std::uint32_t index) { done[index] |= Marked; }
    void ProcessMarked(std::uint32_t begin, std::uint32_t end);

private:
    ClipVertex Process(std::uint32_t index) const;
    ColourF Light(const Vector3& position, const Vector3& normal, const ColourF* vertexColour) const;

    const VertexState* state = nullptr;
    VertexLayout layout = VertexLayout::PositionNormalTexture;
    std::span<const std::byte> data;
    std::uint32_t count = 0;
    static constexpr std::uint8_t Processed = 1;
    static constexpr std::uint8_t Marked = 2;

    std::vector<ClipVertex> cache;
    std::vector<std::uint8_t> done;
};

} // namespace Platform::Raster
