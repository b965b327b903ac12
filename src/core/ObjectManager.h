/// @file
/// The slot store in which the engine's managers keep the objects they create:
/// a table of owned pointers with reusable free slots and a compaction that
/// shrinks the table once it is mostly empty. Objects are identified by
/// pointer, never by index, since compaction moves them to lower indices.
#pragma once

#include <cstdint>
#include <deque>
#include <type_traits>
#include <vector>

namespace Nerovane
{

/// Deletes every non-null element in index order, then empties the vector
/// (its capacity stays). Deleting through a base pointer needs a virtual
/// destructor, so other types are refused at compile time.
template <typename T>
requires(std::has_virtual_destructor_v<T> || std::is_final_v<T>) void DeleteAll(std::vector<T*>& objects)
{
    for (T* object : objects)
        delete object;
    objects.clear();
}

template <typename T> class ObjectManager
{
public:
    ObjectManager() = default;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;
    /// Deletes every object still in the store.
    virtual ~ObjectManager() { DeleteAll(slots); }

    /// Takes ownership of a newly made object, in the most recently freed slot
    /// when there is one. A null object is not stored.
    void Add(T* object)
    {
        if (object == nullptr)
            return;
        if (freeSlots.empty())
            slots.push_back(object);
        else
        {
            slots[freeSlots.back()] = object;
            freeSlots.pop_back();
        }
        ++count;
        ++changes;
    }

    /// Gives ownership of the object back to the caller (who deletes it);
    /// false when it is not in the store.
    bool Remove(T* object)
    {
        if (object == nullptr)
            return false;
        std::size_t index = 0;
        while (index < slots.size() && slots[index] != object)
            ++index;
        if (index == slots.size())
            return false;
        freeSlots.push_back(static_cast<std::uint32_t>(index));
        slots[index] = nullptr;
        --count;
        ++changes;
        if (static_cast<std::size_t>(count) * 2 < slots.size())
            Compact();
        return true;
    }

    /// Number of live objects (non-null slots).
    std::int32_t GetCount() const { return count; }
    /// The table in index order; removed objects leave null until compaction.
    const std::vector<T*>& GetSlots() const { return slots; }
    /// Rises with every object added or removed: a walk over a copy of the table
    /// need not look each object up again while it stays the same.
    std::uint64_t GetChanges() const { return changes; }

private:
    void Compact()
    {
        std::erase(slots, nullptr);
        freeSlots.clear();
    }

    std::int32_t count = 0;
    std::uint64_t changes = 0;
    std::vector<T*> slots;
    std::deque<std::uint32_t> freeSlots;
};

} // namespace Nerovane
