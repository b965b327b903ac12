/// @file
/// The XML tree's arena.
#include "core/XMLArena.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace GameTools
{

namespace
{

// Nodes, attributes and their data need no more than a pointer's alignment.
constexpr std::size_t kAlignment = alignof(void*);

std::size_t Rounded(std::size_t size)
{
    return (size + kAlignment - 1) / kAlignment * kAlignment;
}

} // namespace

XMLArena* XMLArena::Create()
{
    return new XMLArena();
}

std::byte* XMLArena::Take(std::size_t size)
{
    const std::size_t total = Rounded(size);
    if (static_cast<std::size_t>(end - next) < total)
    {
        // Anything larger than a block gets a block of its own.
        const std::size_t blockSize = std::max(kBlockSize, total);
        blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
        next = blocks.back().get();
        end = next + blockSize;
    }
    std::byte* const taken = next;
    next += total;
    return taken;
}

void* XMLArena::Allocate(std::size_t size)
{
    auto* const header = reinterpret_cast<Header*>(Take(sizeof(Header) + size));
    header->arena = this;
    ++holds;
    return header + 1;
}

void* XMLArena::AllocateData(std::size_t size)
{
    return Take(size);
}

std::string_view XMLArena::Keep(std::string bytes)
{
    kept = std::move(bytes);
    return kept;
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
