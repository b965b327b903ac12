/// @file
/// A 128-bit hash of bytes for the build cache: two 64-bit multiply-rotate
/// lanes over 8-byte words. Not cryptographic; it tells apart the inputs of
/// a recipe, which nobody forges.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Content
{

class ContentHash
{
public:
    ContentHash& Add(std::string_view bytes);
    /// Adds the text with its length, so that consecutive texts cannot run into each other.
    ContentHash& AddField(std::string_view text);
    /// 32 lower-case hexadecimal digits.
    std::string Hex() const;

    /// The hash of a file's bytes; empty when it cannot be read.
    static std::string OfFile(const std::string& path);

private:
    void Word(std::uint64_t word);

    std::uint64_t first = 0x9E3779B97F4A7C15ull;
    std::uint64_t second = 0xC2B2AE3D27D4EB4Full;
    std::uint64_t length = 0;
    std::uint64_t pending = 0;
    unsigned pendingBytes = 0;
};

} // namespace Content
