/// @file
/// An index buffer in system memory: 16-bit indices, or 32-bit ones when it
/// holds more than 65535, locked and unlocked by its users. The renderer
/// reads the range of vertices the indices reach before drawing.
#pragma once

#include <cstdint>
#include <vector>

namespace Nerovane
{

class IndexBuffer
{
public:
    static constexpr std::uint32_t kMaxNarrowCount = 0xFFFF;

    IndexBuffer(std::uint32_t count, std::int32_t kind);
    /// A copy with the given kind; its range is stale.
    IndexBuffer(std::int32_t kind, const IndexBuffer& source);
    IndexBuffer& operator=(const IndexBuffer&) = delete;
    virtual ~IndexBuffer() = default;

    /// The address of index `first`; the lock spans `count` indices and marks the range stale.
    virtual std::uint8_t* Lock(std::uint32_t first, std::uint32_t count);
    virtual void Unlock() { locked = false; }

    /// Lowest index and the count up to the highest over the first `indexCount` indices.
    void UpdateIndexRange();

    std::uint32_t Index(std::uint32_t position) const;
    void SetIndex(std::uint32_t position, std::uint32_t value);
    /// The highest of the first `indexCount` indices; 0 when there are none.
    std::uint32_t HighestIndex() const;

    std::int32_t kind = 0;
    bool wide = false;
    std::uint32_t indexSize = 2;
    std::uint32_t capacity = 0;
    /// Indices drawn, at most the capacity.
    std::uint32_t indexCount = 0;
    std::vector<std::uint8_t> data;
    bool locked = false;
    std::uint32_t lockedFirst = 0;
    std::uint32_t lockedCount = 0;
    bool rangeStale = true;
    std::uint32_t lowestIndex = 0;
    std::uint32_t rangeCount = 0;
};

} // namespace Nerovane
