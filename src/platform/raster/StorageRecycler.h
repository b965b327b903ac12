/// @file
/// Storage of large buffers that went, kept for the next buffer of the same
/// size. A texture the engine releases after a few idle frames is often
/// made again soon after: without this every new one mapped, faulted in and
/// zeroed fresh pages, and gave them back to the system when it went.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace Platform::Raster
{

template <typename T> class StorageRecycler
{
public:
    /// Keeps buffers of at least `smallest` bytes (smaller ones cost the allocator little), the newest first, up
    /// to `limit` bytes in all.
    explicit StorageRecycler(std::size_t smallest = std::size_t{16} << 10, std::size_t limit = std::size_t{32} << 20)
        : smallest(smallest), limit(limit)
    {
    }

    /// `count` zeroed elements, in kept storage of that size when there is some.
    std::vector<T> Take(std::size_t count)
    {
        std::vector<T> buffer;
        {
            const std::lock_guard lock(mutex);
            const auto found =
                std::find_if(kept.rbegin(), kept.rend(), [count](const std::vector<T>& k) { return k.size() == count; });
            if (found != kept.rend())
            {
                buffer = std::move(*found);
                kept.erase(std::next(found).base());
                bytes -= Bytes(buffer);
            }
        }
        if (buffer.empty())
            return std::vector<T>(count);
        std::fill(buffer.begin(), buffer.end(), T{});
        return buffer;
    }

    /// Takes the buffer's storage to keep; the oldest kept go when the total passes the limit.
    void Keep(std::vector<T>&& buffer)
    {
        if (Bytes(buffer) < smallest || Bytes(buffer) > limit)
            return;
        const std::lock_guard lock(mutex);
        bytes += Bytes(buffer);
        kept.push_back(std::move(buffer));
        while (bytes > limit)
        {
            bytes -= Bytes(kept.front());
            kept.pop_front();
        }
    }

private:
    static std::size_t Bytes(const std::vector<T>& buffer) { return buffer.size() * sizeof(T); }

    const std::size_t smallest;
    const std::size_t limit;
    std::mutex mutex;
    std::deque<std::vector<T>> kept;
    std::size_t bytes = 0;
};

} // namespace Platform::Raster
