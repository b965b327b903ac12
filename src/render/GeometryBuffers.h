/// @file
/// Vertex and index buffers: geometry kept in system memory, locked and
/// unlocked by the models and handed to the device as it is at each draw.
/// Vertices are 32 bytes (position, normal, u, v) or 36 with a packed
/// A8R8G8B8 colour before u, v. Index buffers of more than 65535 indices are
/// wide (32-bit indices).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Nerovane
{

class VertexBuffer
{
public:
    VertexBuffer(std::int32_t kind, bool hasColours, std::uint32_t vertexCount);
    virtual ~VertexBuffer() = default;
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    virtual void Unlock() { locked = false; }
    /// Called by the renderer before a draw.
    virtual void Bind() {}
    virtual void ColorToRGBA(std::uint32_t packed, float rgba[4]) const = 0;
    virtual std::uint32_t RGBAToColor(float r, float g, float b, float a) const = 0;
    virtual std::uint32_t SetColorAlpha(std::uint32_t packed, float alpha) const = 0;
    /// The address of vertex `first`; the range is remembered until Unlock.
    virtual std::byte* Lock(std::uint32_t first, std::uint32_t count);

    /// Every vertex colour (buffers with colours only).
    void SetColor(float r, float g, float b, float a);
    /// Every vertex colour's alpha (buffers with colours only).
    void ScaleColors(float alpha);
    std::size_t ByteSize() const { return std::size_t(vertexCount) * vertexSize; }
    std::byte* Vertex(std::uint32_t index) { return data.get() + std::size_t(index) * vertexSize; }

    std::int32_t kind = 0;
    std::int32_t hasColours = 0;
    std::uint16_t vertexSize = 32;
    std::uint32_t vertexCount = 0;
    std::unique_ptr<std::byte[]> data;
    bool locked = false;
    std::uint32_t lockedFirst = 0;
    std::uint32_t lockedCount = 0;
};

class IndexBuffer
{
public:
    IndexBuffer(std::uint32_t count, std::int32_t kind);
    virtual ~IndexBuffer() = default;
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    /// The address of index `first`; marks the range stale.
    virtual std::byte* Lock(std::uint32_t first, std::uint32_t count);
    virtual void Unlock() { locked = false; }
    virtual void Bind() {}

    /// Lowest and highest of the first `indexCount` indices.
    void UpdateIndexRange();
    std::uint32_t IndexAt(std::uint32_t position) const;

    std::int32_t kind = 0;
    bool wide = false;
    std::uint32_t indexSize = 2;
    std::uint32_t capacity = 0;
    std::uint32_t indexCount = 0;
    std::unique_ptr<std::byte[]> data;
    bool locked = false;
    std::uint32_t lockedFirst = 0;
    std::uint32_t lockedCount = 0;
    bool rangeStale = true;
    std::uint32_t lowestIndex = 0;
    std::uint32_t rangeCount = 0;
};

/// The Direct3D 7 buffers: the colour packing the device reads.
class VertexBuffer_D3D7 final : public VertexBuffer
{
public:
    using VertexBuffer::VertexBuffer;
    void ColorToRGBA(std::uint32_t packed, float rgba[4]) const override;
    std::uint32_t RGBAToColor(float r, float g, float b, float a) const override;
    std::uint32_t SetColorAlpha(std::uint32_t packed, float alpha) const override;
};

class IndexBuffer_D3D7 final : public IndexBuffer
{
public:
    using IndexBuffer::IndexBuffer;
};

} // namespace Nerovane
