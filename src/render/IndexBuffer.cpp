/// @file
/// An index buffer in system memory.
#include "render/IndexBuffer.h"

#include <algorithm>
#include <cstring>

namespace Nerovane
{

// Stores indices as raw bytes, two or four to an index, and converts them to 32-bit values on
// access. The width follows from the number of indices, not from their values: 65535 indices stay
// narrow, 65536 become wide. Locking marks the cached range stale, and UpdateIndexRange scans the
// drawn indices to renew it.
IndexBuffer::IndexBuffer(std::uint32_t count, std::int32_t kind_)
    : kind(kind_), wide(count > kMaxNarrowCount), indexSize(count > kMaxNarrowCount ? 4 : 2), capacity(count),
      indexCount(count), data(std::size_t{count} * indexSize)
{
}

IndexBuffer::IndexBuffer(std::int32_t kind_, const IndexBuffer& source)
    : kind(kind_), wide(source.wide), indexSize(source.indexSize), capacity(source.capacity),
      indexCount(source.indexCount), data(source.data)
{
}

std::uint8_t* IndexBuffer::Lock(std::uint32_t first, std::uint32_t count)
{
    locked = true;
    rangeStale = true;
    lockedFirst = first;
    lockedCount = count;
    // The offset is widened to size_t before multiplying, so it cannot wrap in 32 bits where
    // size_t is wider.
    return data.data() + std::size_t{first} * indexSize;
}

std::uint32_t IndexBuffer::Index(std::uint32_t position) const
{
    const std::uint8_t* bytes = data.data() + std::size_t{position} * indexSize;
    if (!wide)
    {
        std::uint16_t narrow;
        // Copying the bytes avoids reading the byte array through a pointer of another type.
        std::memcpy(&narrow, bytes, sizeof narrow);
        return narrow;
    }
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void IndexBuffer::SetIndex(std::uint32_t position, std::uint32_t value)
{
    std::uint8_t* bytes = data.data() + std::size_t{position} * indexSize;
    if (!wide)
    {
        // A narrow buffer keeps only the low 16 bits, so the value must not exceed 65535.
        const auto narrow = static_cast<std::uint16_t>(value);
        std::memcpy(bytes, &narrow, sizeof narrow);
        return;
    }
    std::memcpy(bytes, &value, sizeof value);
}

std::uint32_t IndexBuffer::HighestIndex() const
{
    std::uint32_t highest = 0;
    // indexCount is a public field, so it is clamped to what the storage holds.
    const std::uint32_t count = std::min(indexCount, capacity);
    for (std::uint32_t i = 0; i < count; ++i)
        highest = std::max(highest, Index(i));
    return highest;
}

void IndexBuffer::UpdateIndexRange()
{
    rangeStale = false;
    const std::uint32_t count = std::min(indexCount, capacity);
    if (count == 0)
    {
        lowestIndex = 0;
        rangeCount = 0;
        return;
    }
    std::uint32_t lowest = Index(0);
    std::uint32_t highest = lowest;
    for (std::uint32_t i = 1; i < count; ++i)
    {
        lowest = std::min(lowest, Index(i));
        highest = std::max(highest, Index(i));
    }
    lowestIndex = lowest;
    // Both ends count: indices from 4 to 9 give a range of 6.
    rangeCount = highest - lowest + 1;
}

} // namespace Nerovane
