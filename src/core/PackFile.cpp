/// @file
/// Reading and querying NVPAK packs.
#include "core/PackFile.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/MessageManager.h"
#include "core/StringUtils.h"
#include "core/VersionedFileHeader.h"

#include <algorithm>

namespace Nerovane
{

namespace
{

// The last bytes of a file that carries a pack: u32 pack size, then "APC".
constexpr std::int32_t kTrailerSize = 7;

// Header, entry count, then per entry at least a length byte and an 8-byte record.
constexpr std::uint64_t kFixedSize = VersionedFileHeader::kSize + 4;
constexpr std::uint64_t kSmallestEntry = 1 + 8;

// Does nothing while no MessageManager is published, so a pack can be read without a log.
void Log(const std::string& text)
{
    if (MessageManager* log = MessageManager::Get())
        log->LogMessage(text);
}

void LogFailure(const std::string& text)
{
    MessageManager* log = MessageManager::Get();
    if (log == nullptr)
        return;
    // The caller's setting is put back before LogError, so only the dots lose their line break and
    // the error is decorated as usual.
    const bool lineBreaks = log->addLineBreaks;
    log->addLineBreaks = false;
    log->LogMessage("......");
    log->addLineBreaks = lineBreaks;
    log->LogError(text);
}

/// The pattern cut at its wildcards: a leading "*" or "?" is dropped, any later one ends the text.
std::string PlainPattern(std::string pattern)
{
    // Each pass shortens the text, so the loops end. "*.prf" becomes ".prf", "a*b" becomes "a",
    // and "*.*" first becomes ".*" and then ".". A lone "*" leaves an empty text, which
    // ListDirectory takes as matching every name.
    for (const char wildcard : {'*', '?'})
        for (std::size_t at = pattern.find(wildcard); at != std::string::npos; at = pattern.find(wildcard))
        {
            if (at == 0)
                pattern.erase(0, 1);
            else
                pattern.erase(at);
        }
    return pattern;
}

} // namespace

bool IsSafePackEntryName(const std::string& name)
{
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    // Walks the components between separators and compares each one whole, so "a..b" passes while
    // "a\..\b" is refused. Without a further separator, end is the name's length and the next
    // start lies beyond it, which ends the loop.
    while (start <= name.size())
    {
        const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool FindAppendedPack(const std::string& path, std::int32_t& baseOffset, std::uint32_t& size)
{
    std::int64_t length = 0;
    std::uint32_t packSize = 0;
    try
    {
        FileBinary file(path, false);
        length = file.GetSize();
        // A shorter file has no room for the trailer, and the seeks from the end would land before
        // its start.
        if (length < kTrailerSize)
            return false;
        char mark[3];
        file.Seek(3, FileBinary::FromEnd);
        file.Read(3, mark);
        if (std::string(mark, 3) != "APC")
            return false;
        file.Seek(kTrailerSize, FileBinary::FromEnd);
        // In a 1000-byte file, a stored size of 900 puts the start at 1000 - 900 - 7 = 93. A
        // stored size of 2000 would give -1007, which is raised to -1.
        packSize = ReadValue<std::uint32_t>(file);
    }
    catch (const Error&)
    {
        // A file that cannot be opened or read counts as one without a pack, and nothing is
        // logged.
        return false;
    }
    // A trailer that claims more than the file holds gives a negative start; the
    // pack then fails its own checks with its logged reason, as any bad pack does.
    baseOffset = static_cast<std::int32_t>(std::max<std::int64_t>(length - packSize - kTrailerSize, -1));
    size = packSize;
    return true;
}

PackFile::PackFile(const std::string& path, std::int32_t givenBaseOffset, std::uint32_t expectedSize,
                   std::uint32_t memoryThreshold)
    : baseOffset(givenBaseOffset)
{
    Log("...Pack file " + path + " found...");
    try
    {
        Load(path, expectedSize, memoryThreshold);
    }
    catch (const Error& error)
    {
        // The reason is logged here because the exception thrown below no longer carries it.
        // Exceptions of other types, such as std::bad_alloc, pass through without this entry.
        LogFailure(error.message);
        file.reset();
        throw Error("");
    }
}

// Defined here, where FileBinary is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
PackFile::~PackFile() = default;

void PackFile::Load(const std::string& path, std::uint32_t expectedSize, std::uint32_t memoryThreshold)
{
    file = std::make_unique<FileBinary>(path, false, memoryThreshold);
    file->Seek(baseOffset, FileBinary::FromStart);
    const VersionedFileHeader header = VersionedFileHeader::Read(*file);
    // Signed 64-bit, so a start beyond the end of the file gives a negative number instead of
    // wrapping to a huge one.
    const std::int64_t available = std::int64_t{file->GetSize()} - baseOffset;
    const std::uint64_t size =
        expectedSize != 0 ? expectedSize : static_cast<std::uint64_t>(std::max<std::int64_t>(available, 0));
    // A pack size that runs past the file (a lying trailer) would let entries point outside it.
    if (!header.HasMagic(kMagic) || header.size != size || baseOffset < 0 || std::int64_t(size) > available)
        throw FileError("Incorrect pack file format");
    if (header.version != kVersion)
        throw FileError("Incorrect pack file version, current is " + std::to_string(kVersion));

    const std::uint32_t count = ReadValue<std::uint32_t>(*file);
    Log("......It contains " + std::to_string(count) + " files...");
    // Checked before the loop, so a false count cannot start a long run of reads. The product is
    // 64-bit and cannot overflow, and the inner minimum keeps the subtraction from wrapping for a
    // very small pack. A count of 1000, for instance, needs at least 9000 bytes after the fixed
    // part.
    if (count * kSmallestEntry > size - std::min(size, kFixedSize))
        throw FileError("Incorrect pack file format");
    // The names come as one block and the records as another in the same order, so the first loop
    // must finish before the second can pair record n with name n.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::string name;
        file->ReadString(name);
        if (!IsSafePackEntryName(name))
            throw FileError("Incorrect pack file format");
        names.push_back(ToLower(name));
    }
    for (const std::string& name : names)
    {
        PackEntry entry;
        entry.offset = ReadValue<std::uint32_t>(*file);
        entry.size = ReadValue<std::uint32_t>(*file);
        // The sum is made in 64 bits: in 32 bits an offset of 0xFFFFFFFF with size 2 would wrap to
        // 1 and pass. An entry may end exactly at the pack's end.
        if (std::uint64_t{entry.offset} + entry.size > size)
            throw FileError("Incorrect pack file format");
        // When two names are equal after lower-casing, the first record stays and later ones are
        // ignored, though the name list holds both.
        entries.emplace(name, entry);
    }
    // Only the immediate directory is kept: "ui\icons\a.tga" adds "ui\icons" but not "ui", which
    // HasDirectory still finds as a part of it. Names without a backslash add nothing.
    for (const std::string& name : names)
        if (const std::size_t last = name.rfind('\\'); last != std::string::npos)
            directories.push_back(name.substr(0, last));
    // Sorting brings equal directories together, and std::unique removes only adjacent duplicates.
    std::sort(directories.begin(), directories.end());
    directories.erase(std::unique(directories.begin(), directories.end()), directories.end());
}

// `size` is left untouched when the name is unknown.
bool PackFile::GetEntrySize(const std::string& name, std::uint32_t& size) const
{
    const auto found = entries.find(ToLower(name));
    if (found == entries.end())
        return false;
    size = found->second.size;
    return true;
}

bool PackFile::GetEntryLocation(const std::string& name, PackEntryLocation& location) const
{
    const auto found = entries.find(ToLower(name));
    if (found == entries.end())
        return false;
    // Entry offsets count from the pack's first byte; adding baseOffset makes them positions in
    // the whole file, as needed for a pack appended to an executable.
    const std::int64_t start = std::int64_t{baseOffset} + found->second.offset;
    // Clears what an earlier lookup left in the caller's struct, so that exactly one of memory and
    // stream is set. `owns` stays false: the bytes belong to this pack's file, and the location
    // must not be used after the pack is destroyed.
    location = {};
    if (file->GetMemory() != nullptr)
        location.memory = file->GetMemory() + start;
    else
    {
        location.stream = file->GetStream();
        location.offset = static_cast<std::int32_t>(start);
    }
    return true;
}

bool PackFile::HasDirectory(const std::string& path) const
{
    const std::string key = ToLower(path);
    return std::any_of(directories.begin(), directories.end(),
                       [&](const std::string& directory)
                       { return directory.find(key) != std::string::npos; });
}

void PackFile::ListDirectory(const std::string& pattern, const std::string& directory,
                             std::vector<std::string>& out) const
{
    // The closing backslash keeps "ui" from also matching "uimore\a.tga". An empty directory turns
    // into "\", which matches nothing, since Load refuses names that begin with it.
    const std::string prefix = ToLower(directory.ends_with('\\') ? directory : directory + "\\");
    const std::string plain = PlainPattern(ToLower(pattern));
    for (const std::string& name : names)
        if (name.starts_with(prefix) &&
            (plain.empty() || name.find(plain, prefix.size()) != std::string::npos))
            out.push_back(name);
}

} // namespace Nerovane
