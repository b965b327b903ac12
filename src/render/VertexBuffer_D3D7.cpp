/// @file
/// The Direct3D 7 renderer's vertex buffer.
#include "render/VertexBuffer_D3D7.h"

#include "render/RenderSystem.h"

namespace Nerovane
{

// Fills the vertex array with white or another buffer's contents and converts colours through the
// pack and unpack helpers, with alpha in the top byte.
VertexBuffer_D3D7::VertexBuffer_D3D7(std::int32_t kind_, bool hasColours_, std::uint32_t count)
    : VertexBuffer(kind_, hasColours_, count)
{
    SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

VertexBuffer_D3D7::VertexBuffer_D3D7(std::int32_t kind_, bool hasColours_, const VertexBuffer& source)
    : VertexBuffer(kind_, hasColours_, source.vertexCount)
{
    if (hasColours == source.hasColours)
    {
        // With equal layouts the whole array is copied; otherwise the vertices go over one by one.
        data = source.data;
        return;
    }
    for (std::uint32_t i = 0; i < vertexCount; ++i)
    {
        SetPosition(i, source.Position(i));
        SetNormal(i, source.Normal(i));
        SetTexCoord(i, source.TexCoord(i));
    }
    SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

VertexBuffer_D3D7::VertexBuffer_D3D7(const VertexBuffer& source) : VertexBuffer(source)
{
    // A copy starts unlocked, whatever the source's lock state.
    locked = false;
}

ColourRGBA VertexBuffer_D3D7::ColorToRGBA(std::uint32_t packed) const
{
    return UnpackColour(packed);
}

std::uint32_t VertexBuffer_D3D7::RGBAToColor(float r, float g, float b, float a) const
{
    return PackColour(r, g, b, a);
}

std::uint32_t VertexBuffer_D3D7::SetColorAlpha(std::uint32_t packed, float alpha) const
{
    // Only the top byte comes from the fresh packing, so 0x80112233 keeps its 0x112233.
    return (PackColour(0.0f, 0.0f, 0.0f, alpha) & 0xFF000000u) | (packed & 0x00FFFFFFu);
}

} // namespace Nerovane
