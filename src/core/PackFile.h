/// @file
/// One NVPAK pack (version 100): an uncompressed archive of data files, either
/// a ".pak" file of its own or appended to the executable. Indexes entries by
/// lower-cased name and tells the file manager where their bytes are; the
/// bytes are then read by a FileBinary straight from the pack's memory or from
/// a slice of its stream.
///
/// Layout (little endian, offsets from the pack's first byte): u32 total size,
/// "NVPAK", u32 version 100, u32 n, n ShortString names ("\" separators,
/// relative), n records {u32 offset, u32 size}, then the entries' bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

class FileBinary;

struct PackEntry
{
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

/// Where an entry's bytes are: `memory` when the pack is held in memory, else `stream` at `offset`.
struct PackEntryLocation
{
    const std::uint8_t* memory = nullptr;
    bool owns = false;
    std::FILE* stream = nullptr;
    std::int32_t offset = 0;
};

class PackFile
{
public:
    static constexpr std::uint32_t kVersion = 100;
    static constexpr const char* kMagic = "NVPAK";

    /// `expectedSize` 0 means from `baseOffset` to the end of the file. On any failure logs "......" and the
    /// error's text, then throws Error with an empty message.
    PackFile(const std::string& path, std::int32_t baseOffset, std::uint32_t expectedSize,
             std::uint32_t memoryThreshold);
    virtual ~PackFile();
    PackFile(const PackFile&) = delete;
    PackFile& operator=(const PackFile&) = delete;

    bool GetEntrySize(const std::string& name, std::uint32_t& size) const;
    bool GetEntryLocation(const std::string& name, PackEntryLocation& location) const;
    /// True when the lower-cased path occurs anywhere inside a directory of an entry ("ui" matches "gui").
    bool HasDirectory(const std::string& path) const;
    /// Appends the entries below `directory` (sub-directories included) whose name after the directory
    /// contains the pattern cut at its first wildcard ("*.prf" looks for ".prf").
    void ListDirectory(const std::string& pattern, const std::string& directory,
                       std::vector<std::string>& out) const;
    /// The lower-cased entry names in file order.
    const std::vector<std::string>& GetNames() const { return names; }

private:
    void Load(const std::string& path, std::uint32_t expectedSize, std::uint32_t memoryThreshold);

    std::int32_t baseOffset = 0;
    std::unique_ptr<FileBinary> file;
    std::map<std::string, PackEntry> entries;
    std::vector<std::string> names;
    std::vector<std::string> directories;
};

/// Where the pack appended to a file starts and how large it is, read from the file's last 7 bytes (u32 size,
/// "APC"). False when the file has no such trailer; a trailer that claims more than the file holds gives the
/// start -1, which the pack refuses.
bool FindAppendedPack(const std::string& path, std::int32_t& baseOffset, std::uint32_t& size);

/// A name a pack may hold: relative, not empty, no drive, no ".." component (with "\" or "/").
bool IsSafePackEntryName(const std::string& name);

} // namespace Nerovane
