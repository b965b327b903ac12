/// @file
/// The engine side of a vertex buffer.
#include "render/VertexBuffer.h"

#include "render/RenderSystem.h"

namespace Nerovane
{

namespace
{

std::uint32_t PackChannel(float value)
{
    if (value >= 1.0f)
        return 255;
    // Written as a negation because comparisons with NaN are false; NaN thus becomes 0 and does
    // not reach the cast, which is undefined for it.
    if (!(value > 0.0f))
        return 0;
    return static_cast<std::uint32_t>(value * 255.0f + 0.5f);
}

} // namespace

// data is sized from vertexSize and vertexCount, which must stay declared before it. Ten vertices
// with colours take 360 zeroed bytes.
VertexBuffer::VertexBuffer(std::int32_t kind_, bool hasColours_, std::uint32_t vertexCount_)
    : kind(kind_), hasColours(hasColours_), vertexSize(hasColours_ ? kColourSize : kPlainSize),
      vertexCount(vertexCount_), data(std::size_t{vertexCount_} * vertexSize)
{
}

// Only records the range and does no clamping; the caller keeps it inside the buffer.
std::uint8_t* VertexBuffer::Lock(std::uint32_t first, std::uint32_t count)
{
    lockedFirst = first;
    lockedCount = count;
    locked = true;
    return data.data() + std::size_t{first} * vertexSize;
}

void VertexBuffer::SetColor(float r, float g, float b, float a)
{
    if (!hasColours)
        return;
    // Packed once by the renderer's own rule, then written to all vertices.
    const std::uint32_t packed = RGBAToColor(r, g, b, a);
    Lock(0, vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i)
        SetColour(i, packed);
    Unlock();
}

// Replaces each alpha and does not multiply it, so repeated calls do not add up.
void VertexBuffer::ScaleColors(float alpha)
{
    if (!hasColours)
        return;
    Lock(0, vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i)
        SetColour(i, SetColorAlpha(Colour(i), alpha));
    Unlock();
}

// For example, (1, 0.5, 0, 1) packs to 0xFFFF8000, as 0.5 rounds to 128.
std::uint32_t PackColour(float r, float g, float b, float a)
{
    return PackChannel(a) << 24 | PackChannel(r) << 16 | PackChannel(g) << 8 | PackChannel(b);
}

ColourRGBA UnpackColour(std::uint32_t packed)
{
    constexpr float kScale = 0.003921569f;
    return {static_cast<float>((packed >> 16) & 255) * kScale, static_cast<float>((packed >> 8) & 255) * kScale,
            static_cast<float>(packed & 255) * kScale, static_cast<float>(packed >> 24) * kScale};
}

} // namespace Nerovane
