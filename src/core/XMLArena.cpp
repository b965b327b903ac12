/// @file
/// The XML tree's arena.
#include "core/XMLArena.h"

#include <algorithm>
#include <cstdlib>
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

} // namespace

std::byte* XMLArena::TakeFromNewBlock(std::size_t total)
{
    // Anything larger than a block gets a block of its own.
    const std::size_t blockSize = std::max(blocks.empty() ? kFirstBlockSize : kBlockSize, total);
    blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
    next = blocks.back().get();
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
