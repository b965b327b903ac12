/// @file
/// Writes NVPAK packs (version 100) as the engine's PackFile reads them:
/// header with the final total size, entry count, names, {offset, size}
/// records, then the entries' bytes in the order they were added. Also
/// appends a pack to an executable: executable bytes, pack, u32 pack size,
/// "APC".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Formats
{

using Bytes = std::vector<std::uint8_t>;

class PackWriter
{
public:
    /// Adds an entry under a relative name ("/" becomes "\"). Throws Nerovane::Error for names a pack must
    /// not hold (empty, absolute, with a drive or a ".." component, over 255 bytes) and for a name already
    /// added (without regard to case).
    void Add(const std::string& name, Bytes bytes);
    /// The whole pack; throws Nerovane::Error when it would exceed what a pack can address (2 GiB).
    Bytes Build() const;
    /// Builds the pack and writes it to a file (Windows path); throws Nerovane::FileError.
    void WriteFile(const std::string& path) const;

    std::size_t GetEntryCount() const { return entries.size(); }

private:
    struct Entry
    {
        std::string name;
        Bytes bytes;
    };
    std::vector<Entry> entries;
};

/// The executable's bytes followed by the pack, its u32 size and "APC".
Bytes AppendPack(Bytes executable, const Bytes& pack);

} // namespace Formats
