/// @file
/// Gives every new sound its buffer. A sound of a file already loaded (names
/// compared lower-cased) gets a duplicate of the first active buffer of that
/// name, so static data sits in device memory once; streams are never shared.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

class SoundBuffer;

class SoundBufferManager
{
public:
    SoundBufferManager();
    /// Deletes every active buffer.
    ~SoundBufferManager();
    SoundBufferManager(const SoundBufferManager&) = delete;
    SoundBufferManager& operator=(const SoundBufferManager&) = delete;

    /// Errors of the buffer's creation pass to the caller; nothing is recorded then.
    SoundBuffer* GetBuffer(const std::string& name, bool resident);
    /// Deletes a buffer this manager gave out; null or unknown buffers are ignored.
    void ReleaseBuffer(SoundBuffer* buffer);

    const std::vector<std::uint32_t>& GetActiveIndices() const { return activeIndices; }
    SoundBuffer* GetBufferAt(std::uint32_t index) const { return slots[index].get(); }

private:
    SoundBuffer* FindSource(const std::string& key) const;

    /// The most recently freed index is reused first.
    std::deque<std::uint32_t> freeIndices;
    /// In order of creation.
    std::vector<std::uint32_t> activeIndices;
    /// Null where a buffer was released. Never shrinks.
    std::vector<std::unique_ptr<SoundBuffer>> slots;
    std::unique_ptr<std::uint8_t[]> scratch;
};

/// Takes the index a new object gets (the last freed one, else `nextIndex`) and records it.
std::uint32_t TakeSlotIndex(std::deque<std::uint32_t>& freeIndices, std::uint32_t nextIndex);
/// Removes `index` from the active list, keeping the order of the rest, and frees it for reuse.
void FreeSlotIndex(std::vector<std::uint32_t>& activeIndices, std::deque<std::uint32_t>& freeIndices,
                   std::uint32_t index);

} // namespace Nerovane
