/// @file
/// The engine's single file-system service: the base folder of the
/// installation, the pack root prefix under which packed data is addressed,
/// and the packs (one appended to the executable first, then the "*.pak"
/// files of the pack folder). A loose file on disk always wins over a packed
/// one.
#pragma once

#include "core/GlobalPointerHolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

class FileBinary;
class PackFile;
struct PackEntryLocation;

class FileManager : public GlobalPointerHolder<FileManager>
{
public:
    /// An empty `baseFolder` means the executable's folder. Packs that cannot be read are logged and skipped.
    FileManager(const std::string& packRoot, std::uint32_t packMemoryThreshold, const std::string& baseFolder,
                bool usePacks);
    virtual ~FileManager();

    /// Reading: the loose file, else the packed entry; writing: creates the folders on the way first.
    /// Throws the FileError of the binary file (the open message naming the full path when nothing has it).
    std::unique_ptr<FileBinary> OpenFile(const std::string& name, bool write,
                                         std::uint32_t memoryThreshold = 0);
    bool FileExists(const std::string& name) const;
    /// On disk, or a directory inside a pack (the pack root prefix compared with case).
    bool PathExists(const std::string& path) const;
    /// Loose files (lower-cased absolute paths) and packed entries (prefix + entry name) matching the pattern
    /// in `directory`; sorted by bytes and free of duplicates (a packed file with a loose copy is listed
    /// only as the loose file); `out` is replaced.
    void ListFiles(const std::string& pattern, std::vector<std::string>& out,
                   const std::string& directory) const;

    const std::string& GetBaseFolder() const { return baseFolder; }
    const std::string& GetPackRootPrefix() const { return packRootPrefix; }
    std::size_t GetPackCount() const { return packs.size(); }

private:
    void AddAppendedPack(std::uint32_t memoryThreshold);
    void AddPack(const std::string& path, std::int32_t baseOffset, std::uint32_t size,
                 std::uint32_t memoryThreshold);
    std::string FullPath(const std::string& name) const;
    bool FindPacked(const std::string& name, std::uint32_t& size, PackEntryLocation& location) const;

    std::string baseFolder;
    std::string packRootPrefix;
    std::vector<std::unique_ptr<PackFile>> packs;
};

} // namespace Nerovane
