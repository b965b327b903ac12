/// @file
/// The memory a parsed XML tree's nodes and attributes live in: large blocks
/// taken in order, freed together when the last object placed in them is
/// deleted. Every XMLNode and XMLAttribute carries a small header naming its
/// arena (or none, for one made with plain `new`), so deleting any of them
/// works the same way wherever it came from and whoever owns it now. Not for
/// use from more than one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GameTools
{

class XMLArena
{
public:
    /// A new arena, held once by its creator until `Release`.
    static XMLArena* Create();

    XMLArena(const XMLArena&) = delete;
    XMLArena& operator=(const XMLArena&) = delete;

    /// Memory for an object of `size` bytes placed in this arena (held until the object is freed).
    void* Allocate(std::size_t size)
    {
        auto* const header = reinterpret_cast<Header*>(Take(sizeof(Header) + size));
        header->arena = this;
        ++holds;
        return header + 1;
    }
    /// Memory for plain data (no object to free) that lives as long as the arena.
    void* AllocateData(std::size_t size) { return Take(size); }
    /// Room for `size` bytes of plain data at the arena's end, to be written
    /// before it is known how much of it to keep: `Commit` keeps the first
    /// bytes as AllocateData would have given them; the next allocation
    /// takes whatever is not kept.
    void* Reserve(std::size_t size)
    {
        // A new block's first bytes, given back at once.
        if (static_cast<std::size_t>(end - next) < size)
            next = TakeFromNewBlock(size);
        return next;
    }
    void Commit(std::size_t size) { next += (size + kAlignment - 1) / kAlignment * kAlignment; }
    /// Keeps a document's `bytes` as long as the arena lives; returns the kept
    /// text from `from` on (after its byte-order mark).
    std::string_view Keep(std::string bytes, std::size_t from);
    /// The first byte of the text kept, which data may refer to by offset.
    const char* GetDocument() const { return kept.data() + keptFrom; }
    /// The arena an object was placed in, or null for one on the heap.
    static XMLArena* Of(const void* object) { return (static_cast<const Header*>(object) - 1)->arena; }
    /// Memory for an object of `size` bytes on the heap.
    static void* AllocateAlone(std::size_t size);
    /// Frees an object's memory from either kind of allocation.
    static void Free(void* object);
    /// Heap bytes of blocks that deleted trees left for the next.
    static std::size_t GetKeptBlockBytes();
    /// Drops one hold; the last one frees the arena and all its blocks.
    void Release();

private:
    XMLArena() = default;
    // Gives its blocks to those kept for the next tree (see XMLArena.cpp).
    ~XMLArena();

    struct Header
    {
        XMLArena* arena;
    };
    static constexpr std::size_t kBlockSize = 64 * 1024;

    // Nodes, attributes and their data need no more than a pointer's alignment.
    static constexpr std::size_t kAlignment = alignof(void*);

    // Every parsed node and attribute comes from here: the common case inline.
    std::byte* Take(std::size_t size)
    {
        const std::size_t total = (size + kAlignment - 1) / kAlignment * kAlignment;
        if (static_cast<std::size_t>(end - next) < total)
            return TakeFromNewBlock(total);
        std::byte* const taken = next;
        next += total;
        return taken;
    }
    std::byte* TakeFromNewBlock(std::size_t total);

    struct Block
    {
        std::unique_ptr<std::byte[]> memory;
        std::size_t size;
    };
    std::vector<Block> blocks;
    std::string kept;
    std::size_t keptFrom = 0;
    std::byte* next = nullptr;
    std::byte* end = nullptr;
    std::size_t holds = 1;
};

} // namespace GameTools
