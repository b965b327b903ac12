/// @file
/// The XML tree's arena.
#include "core/XMLArena.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <new>

namespace GameTools
{

XMLArena* XMLArena::Create()
{
    return new XMLArena();
}

namespace
{

// Most documents the game reads are a few KB: a tree's first block is
// smaller than the others, so their memory is not faulted in for nothing.
constexpr std::size_t kFirstBlockSize = 16 * 1024;

// The blocks of a few deleted trees, kept for the next: documents are read one
// after another, and a tree's blocks given back to the top of the heap go
// back to the system, to be faulted in again page by page by the next tree.
// Enough for a first block and three more; the rest go back to the heap.
class KeptBlocks
{
public:
    // A kept block of `size` bytes, or null.
    std::unique_ptr<std::byte[]> Take(std::size_t size)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (std::size_t i = 0; i < count; ++i)
        {
            if (sizes[i] != size)
                continue;
            std::unique_ptr<std::byte[]> block = std::move(blocks[i]);
            --count;
            blocks[i] = std::move(blocks[count]);
            sizes[i] = sizes[count];
            return block;
        }
        return nullptr;
    }

    // Keeps `block` when there is room for it; frees it otherwise.
    void Give(std::unique_ptr<std::byte[]> block, std::size_t size)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (count == kCapacity)
            return;
        blocks[count] = std::move(block);
        sizes[count] = size;
        ++count;
    }

    std::size_t GetBytes()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < count; ++i)
            bytes += sizes[i];
        return bytes;
    }

    // Never destroyed: a tree may be deleted while the program's statics are.
    static KeptBlocks& Get()
    {
        static KeptBlocks* const kept = new KeptBlocks();
        return *kept;
    }

private:
    static constexpr std::size_t kCapacity = 4;

    std::mutex mutex;
    std::array<std::unique_ptr<std::byte[]>, kCapacity> blocks;
    std::array<std::size_t, kCapacity> sizes{};
    std::size_t count = 0;
};

} // namespace

XMLArena::~XMLArena()
{
    // Only blocks of the two sizes a tree asks for are kept: one made for a
    // large object would hold its place in vain.
    for (Block& block : blocks)
    {
        if (block.size == kFirstBlockSize || block.size == kBlockSize)
            KeptBlocks::Get().Give(std::move(block.memory), block.size);
    }
}

std::size_t XMLArena::GetKeptBlockBytes()
{
    return KeptBlocks::Get().GetBytes();
}

std::byte* XMLArena::TakeFromNewBlock(std::size_t total)
{
    // Anything larger than a block gets a block of its own.
    const std::size_t blockSize = std::max(blocks.empty() ? kFirstBlockSize : kBlockSize, total);
    std::unique_ptr<std::byte[]> memory = KeptBlocks::Get().Take(blockSize);
    if (memory == nullptr)
        memory = std::make_unique_for_overwrite<std::byte[]>(blockSize);
    blocks.push_back({std::move(memory), blockSize});
    next = blocks.back().memory.get();
    end = next + blockSize;
    std::byte* const taken = next;
    next += total;
    return taken;
}

std::string_view XMLArena::Keep(std::string bytes, std::size_t from)
{
    kept = std::move(bytes);
    keptFrom = std::min(from, kept.size());
    return std::string_view(kept).substr(keptFrom);
}

void* XMLArena::AllocateAlone(std::size_t size)
{
    auto* const header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (header == nullptr)
        throw std::bad_alloc();
    header->arena = nullptr;
    return header + 1;
}

void XMLArena::Free(void* object)
{
    if (object == nullptr)
        return;
    Header* const header = static_cast<Header*>(object) - 1;
    if (header->arena == nullptr)
        std::free(header);
    else
        header->arena->Release();
}

void XMLArena::Release()
{
    if (--holds == 0)
        delete this;
}

} // namespace GameTools
