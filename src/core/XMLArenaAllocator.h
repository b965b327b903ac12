/// @file
/// The allocator of a tree's lists: a parsed node's children and attributes
/// take their storage from the tree's arena, which the node holds for as long
/// as it lives; a list of a node made in code (no arena) uses the heap.
/// Storage given back to the arena is kept until the arena goes: a list
/// grows by doubling, so at most as much again is left behind.
#pragma once

#include "core/XMLArena.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace GameTools
{

template <typename T> class XMLArenaAllocator
{
public:
    using value_type = T;
    // A list moved or swapped takes its storage's arena with it.
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    XMLArenaAllocator() = default;
    explicit XMLArenaAllocator(XMLArena* owner) : arena(owner) {}
    template <typename U> XMLArenaAllocator(const XMLArenaAllocator<U>& other) : arena(other.GetArena()) {}

    T* allocate(std::size_t count)
    {
        static_assert(alignof(T) <= alignof(void*), "the arena aligns to a pointer");
        if (arena == nullptr)
            return std::allocator<T>().allocate(count);
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(arena->AllocateData(count * sizeof(T)));
    }

    void deallocate(T* storage, std::size_t count)
    {
        if (arena == nullptr)
            std::allocator<T>().deallocate(storage, count);
    }

    XMLArena* GetArena() const { return arena; }

    template <typename U> bool operator==(const XMLArenaAllocator<U>& other) const { return arena == other.GetArena(); }

private:
    XMLArena* arena = nullptr;
};

} // namespace GameTools
