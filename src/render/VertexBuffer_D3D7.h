/// @file
/// The Direct3D 7 renderer's vertex buffer. Its vertices stay in system
/// memory (the draw hands the array straight to the device), so the same
/// class serves every renderer; only the colour packing is the device's.
#pragma once

#include "render/VertexBuffer.h"

#include <memory>

namespace Nerovane
{

class VertexBuffer_D3D7 : public VertexBuffer
{
public:
    /// With colours every vertex starts opaque white.
    VertexBuffer_D3D7(std::int32_t kind, bool hasColours, std::uint32_t vertexCount);
    /// A copy in the other layout: position, normal and texture coordinates kept, colours opaque white when
    /// the source has none, dropped when the copy has none.
    VertexBuffer_D3D7(std::int32_t kind, bool hasColours, const VertexBuffer& source);
    /// An exact copy.
    explicit VertexBuffer_D3D7(const VertexBuffer& source);

    ColourRGBA ColorToRGBA(std::uint32_t packed) const override;
    std::uint32_t RGBAToColor(float r, float g, float b, float a) const override;
    std::uint32_t SetColorAlpha(std::uint32_t packed, float alpha) const override;
};

} // namespace Nerovane
