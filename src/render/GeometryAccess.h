/// @file
/// Typed reads and writes of single vertices and indices in the geometry
/// buffers, for the code that builds and animates models.
#pragma once

#include "core/Vector.h"
#include "render/GeometryBuffers.h"

#include <cstdint>
#include <cstring>

namespace Nerovane
{

namespace GeometryLayout
{

// The accessors turn a vertex number and a field offset into a byte address and copy the value
// with memcpy, so the untyped storage is never read through a typed pointer. They neither check
// the number nor lock the buffer: callers must stay below its count.
constexpr std::size_t kPosition = 0;
constexpr std::size_t kNormal = 12;
constexpr std::size_t kColour = 24;

// A colour takes bytes 24 to 27 and pushes u, v back by four. Vertex 2 of a 36-byte buffer has
// them at 2 * 36 + 28 = 100.
inline std::size_t TexCoord(const VertexBuffer& buffer)
{
    return buffer.hasColours != 0 ? 28 : 24;
}

template <typename T> T Read(const VertexBuffer& buffer, std::uint32_t vertex, std::size_t offset)
{
    T value;
    std::memcpy(&value, buffer.data.get() + std::size_t{vertex} * buffer.vertexSize + offset, sizeof(T));
    return value;
}

template <typename T> void Write(VertexBuffer& buffer, std::uint32_t vertex, std::size_t offset, const T& value)
{
    std::memcpy(buffer.Vertex(vertex) + offset, &value, sizeof(T));
}

} // namespace GeometryLayout

inline Vector3 VertexPosition(const VertexBuffer& buffer, std::uint32_t vertex)
{
    return GeometryLayout::Read<Vector3>(buffer, vertex, GeometryLayout::kPosition);
}

inline Vector3 VertexNormal(const VertexBuffer& buffer, std::uint32_t vertex)
{
    return GeometryLayout::Read<Vector3>(buffer, vertex, GeometryLayout::kNormal);
}

inline Vector2 VertexTexCoord(const VertexBuffer& buffer, std::uint32_t vertex)
{
    return GeometryLayout::Read<Vector2>(buffer, vertex, GeometryLayout::TexCoord(buffer));
}

/// Buffers with colours only.
inline std::uint32_t VertexColour(const VertexBuffer& buffer, std::uint32_t vertex)
{
    return GeometryLayout::Read<std::uint32_t>(buffer, vertex, GeometryLayout::kColour);
}

inline void SetVertexPosition(VertexBuffer& buffer, std::uint32_t vertex, const Vector3& value)
{
    GeometryLayout::Write(buffer, vertex, GeometryLayout::kPosition, value);
}

inline void SetVertexNormal(VertexBuffer& buffer, std::uint32_t vertex, const Vector3& value)
{
    GeometryLayout::Write(buffer, vertex, GeometryLayout::kNormal, value);
}

inline void SetVertexTexCoord(VertexBuffer& buffer, std::uint32_t vertex, const Vector2& value)
{
    GeometryLayout::Write(buffer, vertex, GeometryLayout::TexCoord(buffer), value);
}

// Leaves rangeStale as it was; if the range has already been computed, call UpdateIndexRange again
// after the writes.
inline void SetIndex(IndexBuffer& buffer, std::uint32_t position, std::uint32_t value)
{
    std::byte* at = buffer.data.get() + std::size_t{position} * buffer.indexSize;
    if (buffer.wide)
    {
        std::memcpy(at, &value, 4);
        return;
    }
    // Narrow buffers keep the low 16 bits, so 65536 would be stored as 0. The width follows the
    // number of indices, not their values.
    const auto narrow = static_cast<std::uint16_t>(value);
    std::memcpy(at, &narrow, 2);
}

} // namespace Nerovane
