/// @file
/// The Direct3D 7 renderer's geometry: buffer factories and the indexed draw.
#include "render/GeometryBuffers.h"
#include "render/RenderLog.h"
#include "render/RenderSystem_D3D7.h"

#include <cstring>

namespace Nerovane
{

namespace
{

// Creates and copies the vertex and index buffers and draws from them. Buffers live in ordinary
// memory that is handed to the device at each draw, so DrawIndexedPrimitive checks the index range
// and the counts against the buffers before passing the pointers on. Vertices are laid out as
// position, normal, optional colour and texture coordinates, an order that the copying code and
// the vertex format flags both depend on.
constexpr std::size_t kPositionNormalBytes = 24;
constexpr std::size_t kTextureBytes = 8;

std::unique_ptr<IndexBuffer> CopyIndices(std::int32_t kind, const IndexBuffer& source)
{
    auto copy = std::make_unique<IndexBuffer_D3D7>(source.capacity, kind);
    copy->indexCount = source.indexCount;
    // Copies the full capacity, not just the indices in use. The byte count uses the source's
    // index size, so the new buffer must store indices of the same width.
    std::memcpy(copy->data.get(), source.data.get(), std::size_t(source.capacity) * source.indexSize);
    // Makes the first draw work out the index range again instead of relying on one for other
    // contents.
    copy->rangeStale = true;
    return copy;
}

} // namespace

std::unique_ptr<VertexBuffer> RenderSystem_D3D7::CreateVertexBuffer(std::int32_t kind, bool hasColours,
                                                                    std::uint32_t vertexCount)
{
    return std::make_unique<VertexBuffer_D3D7>(kind, hasColours, vertexCount);
}

std::unique_ptr<VertexBuffer> RenderSystem_D3D7::CreateVertexBuffer(std::int32_t kind, bool hasColours,
                                                                    const VertexBuffer& source)
{
    auto copy = std::make_unique<VertexBuffer_D3D7>(kind, hasColours, source.vertexCount);
    // Equal vertex sizes mean the same layout, so the data is copied as one block.
    if (copy->vertexSize == source.vertexSize)
    {
        std::memcpy(copy->data.get(), source.data.get(), source.ByteSize());
        return copy;
    }
    // The colour sits between the normal and the texture coordinates; a new one is opaque white.
    const std::size_t sourceUv = source.hasColours != 0 ? 28 : 24;
    // Adding a colour moves the texture coordinates from byte 24 to 28; dropping it moves them
    // back and leaves the source's colour behind.
    const std::size_t copyUv = hasColours ? 28 : 24;
    for (std::uint32_t i = 0; i < source.vertexCount; ++i)
    {
        const std::byte* from = source.data.get() + std::size_t(i) * source.vertexSize;
        std::byte* to = copy->Vertex(i);
        std::memcpy(to, from, kPositionNormalBytes);
        std::memcpy(to + copyUv, from + sourceUv, kTextureBytes);
    }
    return copy;
}

std::unique_ptr<VertexBuffer> RenderSystem_D3D7::CreateVertexBuffer(const VertexBuffer& source)
{
    return CreateVertexBuffer(source.kind, source.hasColours != 0, source);
}

std::unique_ptr<IndexBuffer> RenderSystem_D3D7::CreateIndexBuffer(std::int32_t kind, std::uint32_t indexCount)
{
    return std::make_unique<IndexBuffer_D3D7>(indexCount, kind);
}

std::unique_ptr<IndexBuffer> RenderSystem_D3D7::CreateIndexBuffer(std::int32_t kind, const IndexBuffer& source)
{
    return CopyIndices(kind, source);
}

std::unique_ptr<IndexBuffer> RenderSystem_D3D7::CreateIndexBuffer(const IndexBuffer& source)
{
    return CopyIndices(source.kind, source);
}

void RenderSystem_D3D7::DrawIndexedPrimitive(bool strip, IndexBuffer& indices, VertexBuffer& vertices,
                                             std::uint32_t primitives)
{
    if (device == nullptr)
        return;
    vertices.Bind();
    indices.Bind();
    // The range must be current before the vertex count is taken from it.
    if (indices.rangeStale)
        indices.UpdateIndexRange();
    // Counted from the start of the buffer, because that is the pointer passed on: lowest index 10
    // with a range of 20 needs 30 vertices.
    const std::uint64_t vertexCount = std::uint64_t(indices.lowestIndex) + indices.rangeCount;
    // Ten triangles take 12 indices as a strip and 30 as a list. The 64-bit arithmetic keeps a
    // huge primitive count from wrapping round and slipping past the check.
    const std::uint64_t indexCount = strip ? std::uint64_t(primitives) + 2 : std::uint64_t(primitives) * 3;
    // A draw reaching past either buffer would read memory that is not the buffer's.
    if (indexCount > indices.capacity || vertexCount > vertices.vertexCount)
    {
        RenderLog::Error("RenderSystem_D3D7::DrawIndexedPrimitive: the draw reaches past its buffers");
        return;
    }
    const D3DPRIMITIVETYPE type = strip ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLELIST;
    // These flags must describe the bytes exactly; the colour flag adds four bytes per vertex
    // between normal and texture coordinates.
    const DWORD format = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 | (vertices.hasColours != 0 ? D3DFVF_DIFFUSE : 0u);
    HRESULT result = D3D_OK;
    // The device method takes 16-bit indices, so wide buffers go through the platform helper.
    if (indices.wide)
        result = Platform::DrawIndexedPrimitive32(device, type, format, vertices.data.get(), DWORD(vertexCount),
                                                  reinterpret_cast<const DWORD*>(indices.data.get()),
                                                  DWORD(indexCount), 0);
    else
        result = device->DrawIndexedPrimitive(type, format, vertices.data.get(), DWORD(vertexCount),
                                              reinterpret_cast<WORD*>(indices.data.get()), DWORD(indexCount), 0);
    LogDirectDrawResult(result, "RenderSystem_D3D7::DrawIndexedPrimitive");
}

} // namespace Nerovane
