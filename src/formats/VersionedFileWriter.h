/// @file
/// Writes versioned files of any format for tests and fuzz seeds: the 13-byte
/// header (u32 total size, five magic characters, version) and a body, with
/// the size field, the magic or the length free to lie.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Formats
{

struct VersionedFileRecord
{
    /// The first five bytes are written; a shorter text is padded with zero bytes.
    std::string magic;
    std::uint32_t version = 0;
    std::vector<std::uint8_t> body;
    /// The total-size field; the real size of the whole file when absent.
    std::optional<std::uint32_t> sizeField;
    /// The file is cut to this many bytes when it is longer.
    std::optional<std::size_t> truncatedTo;
};

std::vector<std::uint8_t> WriteVersionedFile(const VersionedFileRecord& record);

} // namespace Formats
