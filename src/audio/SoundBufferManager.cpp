/*
 * Stores buffers in slots addressed by index, beside a list of indices in use and a list of free
 * ones. GetBuffer looks for an active buffer of the same file to duplicate, makes the new one and
 * only then records it; ReleaseBuffer finds the slot by pointer and frees its index. The sound
 * system must exist before the first GetBuffer.
 */
#include "audio/SoundBufferManager.h"

#include "audio/SoundBuffer.h"
#include "audio/SoundSystem.h"
#include "core/StringUtils.h"

#include <algorithm>

namespace Nerovane
{

std::uint32_t TakeSlotIndex(std::deque<std::uint32_t>& freeIndices, std::uint32_t nextIndex)
{
    if (freeIndices.empty())
        return nextIndex;
    const std::uint32_t index = freeIndices.back();
    freeIndices.pop_back();
    return index;
}

void FreeSlotIndex(std::vector<std::uint32_t>& activeIndices, std::deque<std::uint32_t>& freeIndices,
                   std::uint32_t index)
{
    freeIndices.push_back(index);
    // The index must be in the active list: erasing the end iterator is undefined.
    activeIndices.erase(std::find(activeIndices.begin(), activeIndices.end(), index));
}

SoundBufferManager::SoundBufferManager() : scratch(std::make_unique<std::uint8_t[]>(kSoundRingSize)) {}

SoundBufferManager::~SoundBufferManager()
{
    // Buffers are deleted here, while the scratch area they point to still exists; as the last
    // member it would otherwise be destroyed before the slots.
    for (const std::uint32_t index : activeIndices)
        slots[index].reset();
}

SoundBuffer* SoundBufferManager::FindSource(const std::string& key) const
{
    // Only the first buffer of the name counts: a stream there means no sharing at all.
    for (const std::uint32_t index : activeIndices)
        if (slots[index]->name == key)
            return slots[index]->streaming ? nullptr : slots[index].get();
    return nullptr;
}

SoundBuffer* SoundBufferManager::GetBuffer(const std::string& name, bool resident)
{
    SoundSystem& system = *SoundSystem::Get();
    SoundBuffer* const source = FindSource(ToLower(name));
    // Made before an index is taken, so a failure leaves the tables as they were.
    std::unique_ptr<SoundBuffer> buffer(source != nullptr
                                            ? system.DuplicateSoundBuffer(*source, scratch.get())
                                            : system.CreateSoundBuffer(name, scratch.get(), resident));
    // Read before the move below empties the unique pointer.
    SoundBuffer* const made = buffer.get();
    const std::uint32_t index = TakeSlotIndex(freeIndices, static_cast<std::uint32_t>(slots.size()));
    // Equal only when no index was free, since freed indices lie below the size of a table that
    // never shrinks.
    if (index == slots.size())
        slots.push_back(std::move(buffer));
    else
        slots[index] = std::move(buffer);
    activeIndices.push_back(index);
    return made;
}

void SoundBufferManager::ReleaseBuffer(SoundBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    const auto found = std::find_if(activeIndices.begin(), activeIndices.end(),
                                    [&](std::uint32_t index) { return slots[index].get() == buffer; });
    if (found == activeIndices.end())
        return;
    const std::uint32_t index = *found;
    slots[index].reset();
    FreeSlotIndex(activeIndices, freeIndices, index);
}

} // namespace Nerovane
