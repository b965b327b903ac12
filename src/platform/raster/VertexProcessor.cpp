/// @file
/// Vertex fetch, transform and fixed-function lighting.
#include "platform/raster/VertexProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform::Raster
{

namespace
{

// Turns raw vertex bytes into clip-space vertices with colours and texture coordinates, computing
// each at most once per Begin. Begin comes first: it keeps a pointer to the caller's state and a
// view of the caller's bytes, so both must stay alive while vertices are fetched. Get then works
// lazily, or ProcessMarked fills the marked entries beforehand. Both go through Process, which
// transforms the position, calls Light when lighting is on, and scales the clamped colour to
// 0..255. The flags in `done` decide whether a cache entry holds a result of the current draw.
ColourF UnpackColour(std::uint32_t argb)
{
    return {float((argb >> 16) & 255) / 255.0f, float((argb >> 8) & 255) / 255.0f, float(argb & 255) / 255.0f,
            float(argb >> 24) / 255.0f};
}

float Clamp01(float v)
{
    // NaN goes to 0.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

void AddScaled(ColourF& sum, const ColourF& light, const ColourF& material, float scale)
{
    sum.r += light.r * material.r * scale;
    sum.g += light.g * material.g * scale;
    sum.b += light.b * material.b * scale;
}

float Attenuation(const Light& light, float distance)
{
    const float sum = light.attenuation0 + light.attenuation1 * distance + light.attenuation2 * distance * distance;
    // The negated test also catches NaN, so a sum that cannot be divided by leaves the light at
    // full strength. With factors 0, 0.5, 0 at distance 4 the sum is 2 and the result 0.5.
    if (!(sum > 0.0f) || !std::isfinite(sum))
        return 1.0f;
    return 1.0f / sum;
}

float SpotFactor(const EnabledLight& spot, const Vector3& fromLight)
{
    const float cosAngle = Dot(fromLight, Normalise(spot.light.direction));
    // Cosines shrink as angles grow, so a larger cosine means a vertex inside the inner cone.
    if (cosAngle > spot.cosHalfTheta)
        return 1.0f;
    if (cosAngle <= spot.cosHalfPhi)
        return 0.0f;
    // Between the cones the divisor is positive and t runs from 0 to 1. With cosines 0.5 (outer)
    // and 0.9 (inner), 0.7 gives t = 0.5, and a falloff of 2 makes it 0.25.
    const float t = (cosAngle - spot.cosHalfPhi) / (spot.cosHalfTheta - spot.cosHalfPhi);
    return spot.light.falloff == 1.0f ? t : std::pow(t, spot.light.falloff);
}

} // namespace

std::size_t VertexStride(VertexLayout layout)
{
    return layout == VertexLayout::PositionNormalColourTexture ? 36 : 32;
}

void VertexProcessor::Begin(const VertexState& vertexState, VertexLayout vertexLayout,
                            std::span<const std::byte> vertices)
{
    state = &vertexState;
    layout = vertexLayout;
    data = vertices;
    // An incomplete vertex at the end is not counted: 100 bytes at stride 32 give 3 vertices.
    count = std::uint32_t(std::min<std::size_t>(vertices.size() / VertexStride(layout), 0xFFFFFFFFu));
    // Entries of an earlier draw may survive the resize; clearing `done` is what makes them stale.
    cache.resize(count);
    done.assign(count, 0);
}

const ClipVertex& VertexProcessor::Get(std::uint32_t index)
{
    // An unmarked vertex is processed here and writes both vectors, so sharing Get between threads
    // depends on every referenced vertex having been marked and processed first.
    if (!(done[index] & Processed))
    {
        cache[index] = Process(index);
        done[index] = Processed;
    }
    return cache[index];
}

void VertexProcessor::ProcessMarked(std::uint32_t begin, std::uint32_t end)
{
    // Unreferenced vertices hold 0 and finished ones have the Processed bit, so neither equals
    // Marked and both are skipped.
    for (std::uint32_t index = begin; index < end; ++index)
        if (done[index] == Marked)
        {
            cache[index] = Process(index);
            done[index] = Processed;
        }
}

ClipVertex VertexProcessor::Process(std::uint32_t index) const
{
    const std::byte* source = data.data() + std::size_t(index) * VertexStride(layout);
    float attributes[8];
    std::memcpy(attributes, source, 24);
    const bool hasColour = layout == VertexLayout::PositionNormalColourTexture;
    // Opaque white stands in when the layout has no colour, so unlit vertices leave a modulated
    // texture unchanged.
    std::uint32_t packed = 0xFFFFFFFF;
    if (hasColour)
        std::memcpy(&packed, source + 24, 4);
    std::memcpy(attributes + 6, source + (hasColour ? 28 : 24), 8);

    const Vector3 position{attributes[0], attributes[1], attributes[2]};
    const Vector4 clip = TransformPoint(position, state->worldViewProjection);
    ClipVertex out{clip.x, clip.y, clip.z, clip.w};

    const ColourF vertexColour = UnpackColour(packed);
    ColourF colour = vertexColour;
    if (state->states.lighting)
        colour = Light(position, {attributes[3], attributes[4], attributes[5]}, hasColour ? &vertexColour : nullptr);
    out.colour[0] = Clamp01(colour.r) * 255.0f;
    out.colour[1] = Clamp01(colour.g) * 255.0f;
    out.colour[2] = Clamp01(colour.b) * 255.0f;
    out.colour[3] = Clamp01(colour.a) * 255.0f;

    for (int stage = 0; stage < MaxStages; ++stage)
    {
        const TextureTransform& t = state->textureTransforms[stage];
        out.tex[stage][0] = attributes[6] * t.scaleU + t.offsetU;
        out.tex[stage][1] = attributes[7] * t.scaleV + t.offsetV;
    }
    return out;
}

// Direct3D 7's lighting, evaluated in world space (the same dot products as in
// camera space for the rigid views the engine uses):
// emissive + ambient x Ma + sum(attenuation x spot x (La x Ma + Ld x Md x max(0, N.L))).
ColourF VertexProcessor::Light(const Vector3& position, const Vector3& normal, const ColourF* vertexColour) const
{
    const RenderStates& states = state->states;
    const Material& material = state->material;
    const bool useColour = states.colourVertex && vertexColour != nullptr;
    const ColourF& diffuse =
        useColour && states.diffuseSource == MaterialSource::VertexColour ? *vertexColour : material.diffuse;
    const ColourF& ambientMaterial =
        useColour && states.ambientSource == MaterialSource::VertexColour ? *vertexColour : material.ambient;

    const Vector3 worldPosition = [&] {
        const Vector4 p = TransformPoint(position, state->world);
        return Vector3{p.x, p.y, p.z};
    }();
    Vector3 n = TransformDirection(normal, state->normalMatrix);
    if (states.normaliseNormals)
        n = Normalise(n);

    // Alpha is taken from the diffuse source alone; AddScaled never touches it, so lights cannot
    // change it.
    ColourF sum{material.emissive.r, material.emissive.g, material.emissive.b, diffuse.a};
    AddScaled(sum, UnpackColour(states.ambient), ambientMaterial, 1.0f);
    for (const EnabledLight& enabled : state->lights)
    {
        const Raster::Light& light = enabled.light;
        Vector3 towardsLight = enabled.towardsLight;
        float scale = 1.0f;
        if (light.type != LightType::Directional)
        {
            const Vector3 offset = Subtract(light.position, worldPosition);
            const float distance = Length(offset);
            // Written as a negation so that a NaN distance skips the light too.
            if (!(distance <= light.range))
                continue;
            towardsLight = Normalise(offset);
            scale = Attenuation(light, distance);
            if (light.type == LightType::Spot)
                scale *= SpotFactor(enabled, {-towardsLight.x, -towardsLight.y, -towardsLight.z});
        }
        AddScaled(sum, light.ambient, ambientMaterial, scale);
        // A surface facing away has a negative dot product; without the clamp to 0 it would
        // subtract light. The ambient part above ignores the normal.
        AddScaled(sum, light.diffuse, diffuse, scale * std::max(0.0f, Dot(n, towardsLight)));
    }
    return sum;
}

} // namespace Platform::Raster
