/// @file
/// Loose files first, then packs: opening, existence tests and listings.
#include "core/FileManager.h"

#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FilePaths.h"
#include "core/MessageManager.h"
#include "core/PackFile.h"
#include "core/StringUtils.h"
#include "platform/win32/Kernel32.h"

#include <algorithm>

namespace Nerovane
{

namespace
{

// Lower-cases the name and reduces each run of backslashes to one, so "Maps\\Town.DAT" becomes
// "maps\town.dat". Only neighbouring backslashes compare equal in the predicate; other doubled
// letters stay.
std::string PackKey(const std::string& name)
{
    std::string key = ToLower(name);
    key.erase(std::unique(key.begin(), key.end(), [](char a, char b) { return a == '\\' && b == '\\'; }),
              key.end());
    return key;
}

} // namespace

// The pack appended to the executable is added before the *.pak files, and FindPacked asks the
// packs in that order, so its entries win over equal names in the others. The root prefix is set
// even without packs, where the empty pack list makes each packed lookup fail.
FileManager::FileManager(const std::string& packRoot, std::uint32_t packMemoryThreshold,
                         const std::string& givenBaseFolder, bool usePacks)
{
    if (MessageManager* log = MessageManager::Get())
        log->LogMessage("Initialization of File Manager...");
    baseFolder = givenBaseFolder.empty() ? GetExecutableDirectory() : givenBaseFolder;
    if (usePacks)
        AddAppendedPack(packMemoryThreshold);
    packRootPrefix = ToLower(packRoot);
    // The folder is built before the separator is added to the prefix. A root of "Data" searches
    // "data" under the base folder, and the prefix then becomes "data\", so that "database.txt"
    // does not match it. An empty root stays empty, and then every name is looked up in the packs.
    const std::string packFolder = baseFolder + "\\" + packRootPrefix;
    if (!packRootPrefix.empty() && !packRootPrefix.ends_with('\\'))
        packRootPrefix += '\\';
    if (!usePacks)
        return;
    std::vector<std::string> found;
    ListDiskFiles(packFolder, "*.pak", found);
    for (const std::string& path : found)
        AddPack(path, 0, 0, packMemoryThreshold);
}

// Defined here, where PackFile is a complete type, as deleting the packs through unique_ptr
// requires.
FileManager::~FileManager() = default;

void FileManager::AddAppendedPack(std::uint32_t memoryThreshold)
{
    char executable[MAX_PATH] = {};
    std::int32_t baseOffset = 0;
    std::uint32_t size = 0;
    const DWORD length = GetModuleFileNameA(nullptr, executable, MAX_PATH);
    // GetModuleFileNameA returns 0 on failure and the full buffer size when the path was cut off;
    // in both cases no appended pack is looked for.
    if (length != 0 && length < MAX_PATH && FindAppendedPack(executable, baseOffset, size))
        AddPack(executable, baseOffset, size, memoryThreshold);
}

void FileManager::AddPack(const std::string& path, std::int32_t baseOffset, std::uint32_t size,
                          std::uint32_t memoryThreshold)
{
    try
    {
        // The pack is constructed before it is added, so one that throws leaves no null entry for
        // the loops over `packs`.
        packs.push_back(std::make_unique<PackFile>(path, baseOffset, size, memoryThreshold));
    }
    catch (const Error&)
    {
        // The pack has logged why; the others stay usable.
    }
}

std::string FileManager::FullPath(const std::string& name) const
{
    return name.size() > 1 && name[1] == ':' ? name : baseFolder + "\\" + name;
}

bool FileManager::FindPacked(const std::string& name, std::uint32_t& size, PackEntryLocation& location) const
{
    const std::string key = PackKey(name);
    if (!key.starts_with(packRootPrefix))
        return false;
    // With the prefix "data\", the name "Data\Maps\Town.dat" is looked up as "maps\town.dat". The
    // first pack that gives both a size and a location ends the search.
    const std::string entry = key.substr(packRootPrefix.size());
    for (const auto& pack : packs)
        if (pack->GetEntrySize(entry, size) && pack->GetEntryLocation(entry, location))
            return true;
    return false;
}

std::unique_ptr<FileBinary> FileManager::OpenFile(const std::string& name, bool write,
                                                  std::uint32_t memoryThreshold)
{
    const std::string fullPath = FullPath(name);
    if (write)
    {
        // Writing goes to disk only, and the folders are created first because opening the
        // temporary file does not create them.
        CreateDirectories(fullPath);
        return std::make_unique<FileBinary>(fullPath, true, memoryThreshold);
    }
    std::uint32_t size = 0;
    PackEntryLocation location;
    // A loose file hides a packed one of the same name. If neither exists, FileBinary tries the
    // disk path and throws its open error.
    if (!FileExistsOnDisk(fullPath))
        FindPacked(name, size, location);
    // The pack only lends its memory or stream, so the manager must outlive the files it opens
    // from packs.
    return std::make_unique<FileBinary>(fullPath, false, memoryThreshold, static_cast<std::int32_t>(size),
                                        location.memory, false, location.stream, location.offset);
}

bool FileManager::FileExists(const std::string& name) const
{
    // The order is the same as in OpenFile, disk before packs.
    if (FileExistsOnDisk(FullPath(name)))
        return true;
    std::uint32_t size = 0;
    PackEntryLocation location;
    return FindPacked(name, size, location);
}

bool FileManager::PathExists(const std::string& path) const
{
    if (FileExistsOnDisk(FullPath(path)))
        return true;
    if (!path.starts_with(packRootPrefix))
        return false;
    const std::string inside = path.substr(packRootPrefix.size());
    return std::any_of(packs.begin(), packs.end(),
                       [&](const auto& pack) { return pack->HasDirectory(inside); });
}

void FileManager::ListFiles(const std::string& pattern, std::vector<std::string>& out,
                            const std::string& directory) const
{
    std::vector<std::string> found;
    ListDiskFiles(directory.find(':') == std::string::npos ? baseFolder + "\\" + directory : directory,
                  pattern, found);
    if (directory.starts_with(packRootPrefix))
    {
        const std::string inside = directory.substr(packRootPrefix.size());
        for (const auto& pack : packs)
        {
            // Marks where this pack's entries begin, so that only they get the prefix and the
            // loose-copy test. If three names are already found and the pack adds two, indices 3
            // and 4 are handled. With the prefix restored, the names can be passed to OpenFile.
            const std::size_t first = found.size();
            pack->ListDirectory(pattern, inside, found);
            for (std::size_t i = first; i < found.size(); ++i)
                found[i] = packRootPrefix + found[i];
            // A packed file with a loose copy is listed once, as the loose file that opening prefers.
            found.erase(std::remove_if(found.begin() + static_cast<std::ptrdiff_t>(first), found.end(),
                                       [&](const std::string& entry)
                                       { return FileExistsOnDisk(FullPath(entry)); }),
                        found.end());
        }
    }
    // Sorting brings equal names together, which std::unique needs, and so an entry found in
    // several packs is listed once.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // `out` is replaced only at the end, so `directory` or `pattern` may refer to one of its
    // strings, and an exception leaves it unchanged.
    out = std::move(found);
}

} // namespace Nerovane
