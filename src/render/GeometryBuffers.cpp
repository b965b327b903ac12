/// @file
/// Geometry buffers in system memory.
#include "render/GeometryBuffers.h"

#include <algorithm>
#include <cstring>

namespace Nerovane
{

namespace
{

// Each buffer owns zeroed bytes sized once by its constructor; Lock returns an address in them and
// notes the range, but excludes nobody. Colour edits go through virtual packing functions, so the
// base class needs no channel order. An index Lock marks the range stale and UpdateIndexRange
// rescans it, so the scan belongs after the writes and before lowestIndex and rangeCount are used.
constexpr std::size_t kColourOffset = 24;

// Clamps, then rounds to nearest: 0.5 gives 128. The negated test sends NaN to 0.
std::uint32_t ChannelByte(float value)
{
    if (value >= 1.0f)
        return 255;
    if (!(value > 0.0f))
        return 0;
    return std::uint32_t(value * 255.0f + 0.5f);
}

} // namespace

VertexBuffer::VertexBuffer(std::int32_t kind_, bool hasColours_, std::uint32_t count)
    : kind(kind_), hasColours(hasColours_ ? 1 : 0), vertexSize(hasColours_ ? 36 : 32), vertexCount(count),
      data(std::make_unique<std::byte[]>(std::size_t(count) * (hasColours_ ? 36u : 32u)))
{
    if (!hasColours_)
        return;
    // All ones is opaque white in any channel order. RGBAToColor cannot be used here: it is pure
    // virtual while the base constructor runs.
    const std::uint32_t white = 0xFFFFFFFF;
    for (std::uint32_t i = 0; i < vertexCount; ++i)
        std::memcpy(Vertex(i) + kColourOffset, &white, 4);
}

std::byte* VertexBuffer::Lock(std::uint32_t first, std::uint32_t count)
{
    locked = true;
    lockedFirst = first;
    lockedCount = count;
    return data.get() + std::size_t(first) * vertexSize;
}

void VertexBuffer::SetColor(float r, float g, float b, float a)
{
    if (hasColours == 0)
        return;
    const std::uint32_t packed = RGBAToColor(r, g, b, a);
    Lock(0, vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i)
        std::memcpy(Vertex(i) + kColourOffset, &packed, 4);
    Unlock();
}

// Alpha is replaced, not multiplied: calling twice with 0.5 leaves 128, not 64.
void VertexBuffer::ScaleColors(float alpha)
{
    if (hasColours == 0)
        return;
    Lock(0, vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i)
    {
        std::uint32_t packed = 0;
        std::memcpy(&packed, Vertex(i) + kColourOffset, 4);
        packed = SetColorAlpha(packed, alpha);
        std::memcpy(Vertex(i) + kColourOffset, &packed, 4);
    }
    Unlock();
}

IndexBuffer::IndexBuffer(std::uint32_t count, std::int32_t kind_)
    : kind(kind_), wide(count > 0xFFFF), indexSize(count > 0xFFFF ? 4 : 2), capacity(count), indexCount(count),
      data(std::make_unique<std::byte[]>(std::size_t(count) * (count > 0xFFFF ? 4u : 2u)))
{
}

std::byte* IndexBuffer::Lock(std::uint32_t first, std::uint32_t count)
{
    locked = true;
    rangeStale = true;
    lockedFirst = first;
    lockedCount = count;
    return data.get() + std::size_t(first) * indexSize;
}

std::uint32_t IndexBuffer::IndexAt(std::uint32_t position) const
{
    if (wide)
    {
        std::uint32_t value = 0;
        std::memcpy(&value, data.get() + std::size_t(position) * 4, 4);
        return value;
    }
    std::uint16_t value = 0;
    std::memcpy(&value, data.get() + std::size_t(position) * 2, 2);
    return value;
}

void IndexBuffer::UpdateIndexRange()
{
    rangeStale = false;
    lowestIndex = 0;
    rangeCount = 0;
    // indexCount is public and may be changed, so capacity keeps the scan inside the allocation.
    const std::uint32_t count = std::min(indexCount, capacity);
    if (count == 0)
        return;
    std::uint32_t lowest = IndexAt(0);
    std::uint32_t highest = lowest;
    for (std::uint32_t i = 1; i < count; ++i)
    {
        lowest = std::min(lowest, IndexAt(i));
        highest = std::max(highest, IndexAt(i));
    }
    lowestIndex = lowest;
    // Counts the vertices spanned, gaps included: indices 4, 7, 5 give lowest 4 and count 4. An
    // empty buffer leaves both at 0.
    rangeCount = highest - lowest + 1;
}

void VertexBuffer_D3D7::ColorToRGBA(std::uint32_t packed, float rgba[4]) const
{
    rgba[0] = float((packed >> 16) & 255) * 0.003921569f;
    rgba[1] = float((packed >> 8) & 255) * 0.003921569f;
    rgba[2] = float(packed & 255) * 0.003921569f;
    rgba[3] = float(packed >> 24) * 0.003921569f;
}

std::uint32_t VertexBuffer_D3D7::RGBAToColor(float r, float g, float b, float a) const
{
    return ChannelByte(a) << 24 | ChannelByte(r) << 16 | ChannelByte(g) << 8 | ChannelByte(b);
}

std::uint32_t VertexBuffer_D3D7::SetColorAlpha(std::uint32_t packed, float alpha) const
{
    return (packed & 0x00FFFFFFu) | ChannelByte(alpha) << 24;
}

} // namespace Nerovane
