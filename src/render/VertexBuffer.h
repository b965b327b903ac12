/// @file
/// The engine side of a vertex buffer: a system-memory copy of the vertices,
/// locked and unlocked by its users. Layout: position (3 floats) at byte 0,
/// normal (3 floats) at 12, then with colours a packed ARGB colour at 24 and
/// u, v at 28 (36 bytes); without colours u, v at 24 (32 bytes). The renderer
/// makes the buffers and decides how colours are packed.
#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Nerovane
{

struct ColourRGBA;

class VertexBuffer
{
public:
    static constexpr std::uint16_t kPlainSize = 32;
    static constexpr std::uint16_t kColourSize = 36;

    VertexBuffer(std::int32_t kind, bool hasColours, std::uint32_t vertexCount);
    VertexBuffer(const VertexBuffer&) = default;
    VertexBuffer& operator=(const VertexBuffer&) = delete;
    virtual ~VertexBuffer() = default;

    virtual void Unlock() { locked = false; }
    virtual ColourRGBA ColorToRGBA(std::uint32_t packed) const = 0;
    virtual std::uint32_t RGBAToColor(float r, float g, float b, float a) const = 0;
    /// The packed colour with its alpha replaced.
    virtual std::uint32_t SetColorAlpha(std::uint32_t packed, float alpha) const = 0;
    /// The address of vertex `first`; the lock spans `count` vertices.
    virtual std::uint8_t* Lock(std::uint32_t first, std::uint32_t count);

    /// Every vertex colour set (buffers with colours only).
    void SetColor(float r, float g, float b, float a);
    /// Every vertex colour's alpha set (buffers with colours only).
    void ScaleColors(float alpha);

    std::uint32_t TexCoordOffset() const { return hasColours ? 28 : 24; }
    Vector3 Position(std::uint32_t vertex) const { return Read<Vector3>(vertex, 0); }
    Vector3 Normal(std::uint32_t vertex) const { return Read<Vector3>(vertex, 12); }
    Vector2 TexCoord(std::uint32_t vertex) const { return Read<Vector2>(vertex, TexCoordOffset()); }
    std::uint32_t Colour(std::uint32_t vertex) const { return Read<std::uint32_t>(vertex, 24); }
    void SetPosition(std::uint32_t vertex, const Vector3& value) { Write(vertex, 0, value); }
    void SetNormal(std::uint32_t vertex, const Vector3& value) { Write(vertex, 12, value); }
    void SetTexCoord(std::uint32_t vertex, const Vector2& value) { Write(vertex, TexCoordOffset(), value); }
    void SetColour(std::uint32_t vertex, std::uint32_t packed) { Write(vertex, 24, packed); }

    std::int32_t kind = 0;
    bool hasColours = false;
    std::uint16_t vertexSize = kPlainSize;
    std::uint32_t vertexCount = 0;
    std::vector<std::uint8_t> data;
    bool locked = false;
    std::uint32_t lockedFirst = 0;
    std::uint32_t lockedCount = 0;

private:
    template <typename T> T Read(std::uint32_t vertex, std::uint32_t offset) const
    {
        T value;
        std::memcpy(&value, data.data() + std::size_t{vertex} * vertexSize + offset, sizeof(T));
        return value;
    }
    template <typename T> void Write(std::uint32_t vertex, std::uint32_t offset, const T& value)
    {
        std::memcpy(data.data() + std::size_t{vertex} * vertexSize + offset, &value, sizeof(T));
    }
};

/// A << 24 | R << 16 | G << 8 | B, each channel 255 from 1 up, 0 at 0 and below (NaN too), else x x 255 + 0.5
/// truncated.
std::uint32_t PackColour(float r, float g, float b, float a);
/// Each byte divided by 255.
ColourRGBA UnpackColour(std::uint32_t packed);

} // namespace Nerovane
