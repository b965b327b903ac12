/// @file
/// Building NVPAK packs.
#include "formats/PackWriter.h"

#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/PackFile.h"
#include "core/StringUtils.h"
#include "core/VersionedFileHeader.h"
#include "formats/ByteWriter.h"

#include <algorithm>
#include <climits>

namespace Formats
{

// Collects named entries and lays them out as a single pack. Add normalises and checks each name
// before storing it, and Build relies on that when it writes name lengths as single bytes. Build
// measures the table first, since the offsets written there depend on its full size. WriteFile
// stores the built pack, and AppendPack attaches one to an executable.
void PackWriter::Add(const std::string& givenName, Bytes bytes)
{
    std::string name = givenName;
    std::replace(name.begin(), name.end(), '/', '\\');
    if (!Nerovane::IsSafePackEntryName(name) || name.size() > 255)
        throw Nerovane::Error("Pack entry name \"" + givenName + "\" cannot be stored");
    // Lower case serves only the comparison; the entry keeps its given case. "Ui/A.tga" and
    // "ui\a.TGA" therefore collide.
    const std::string key = Nerovane::ToLower(name);
    if (std::any_of(entries.begin(), entries.end(),
                    [&](const Entry& e) { return Nerovane::ToLower(e.name) == key; }))
        throw Nerovane::Error("Pack entry \"" + givenName + "\" is added twice");
    entries.push_back({std::move(name), std::move(bytes)});
}

Bytes PackWriter::Build() const
{
    // The 4 is the entry count. Each entry then adds a length byte, its name and two u32, so a
    // 5-character name takes 14 bytes.
    std::uint64_t tableSize = Nerovane::VersionedFileHeader::kSize + 4;
    std::uint64_t dataSize = 0;
    for (const Entry& entry : entries)
    {
        tableSize += 1 + entry.name.size() + 8;
        dataSize += entry.bytes.size();
    }
    const std::uint64_t total = tableSize + dataSize;
    // Summed in 64 bits so that an oversized pack is caught instead of wrapping; past this test
    // the casts to 32 bits below lose nothing.
    if (total > INT32_MAX)
        throw Nerovane::Error("The pack would hold " + std::to_string(total) +
                              " bytes, more than a pack can address");

    Bytes pack;
    pack.reserve(static_cast<std::size_t>(total));
    PutU32(pack, static_cast<std::uint32_t>(total));
    pack.insert(pack.end(), Nerovane::PackFile::kMagic, Nerovane::PackFile::kMagic + 5);
    PutU32(pack, Nerovane::PackFile::kVersion);
    PutU32(pack, static_cast<std::uint32_t>(entries.size()));
    for (const Entry& entry : entries)
    {
        pack.push_back(static_cast<std::uint8_t>(entry.name.size()));
        pack.insert(pack.end(), entry.name.begin(), entry.name.end());
    }
    // Offsets count from the pack's first byte. With a table of 60 bytes and entries of 10 and 20
    // bytes, they are 60 and 70.
    std::uint64_t offset = tableSize;
    for (const Entry& entry : entries)
    {
        PutU32(pack, static_cast<std::uint32_t>(offset));
        PutU32(pack, static_cast<std::uint32_t>(entry.bytes.size()));
        offset += entry.bytes.size();
    }
    // Must run in the same order as the records above, or the offsets would point at other
    // entries' bytes.
    for (const Entry& entry : entries)
        pack.insert(pack.end(), entry.bytes.begin(), entry.bytes.end());
    return pack;
}

void PackWriter::WriteFile(const std::string& path) const
{
    const Bytes pack = Build();
    Nerovane::FileBinary file(path, true);
    file.Write(static_cast<std::uint32_t>(pack.size()), pack.data());
    file.Close();
}

Bytes AppendPack(Bytes executable, const Bytes& pack)
{
    executable.insert(executable.end(), pack.begin(), pack.end());
    // The size and mark come last, so the pack can be found backwards from the end of the file.
    PutU32(executable, static_cast<std::uint32_t>(pack.size()));
    for (const char c : {'A', 'P', 'C'})
        executable.push_back(static_cast<std::uint8_t>(c));
    return executable;
}

} // namespace Formats
