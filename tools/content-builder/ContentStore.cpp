/// @file
/// Keeping, merging and writing the files of a build.
#include "ContentStore.h"

#include "Builders.h"

#include "core/Error.h"
#include "core/PackFile.h"
#include "core/StringUtils.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Content
{

namespace
{

// Holds the files of the whole build in merge order and finally writes them out. Recipes wait on
// the mutex and condition until merged reaches their position, then find files by key through
// index, which holds places in files. Merge and Stop wake the waiting ones. CheckEveryPackBuilt
// and WriteDataFolder read files without the lock, so they belong after the last merge.
constexpr const char* kMarker = ".nerovane-content";

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test lets an error in the final flush show up too.
    out.close();
    if (!out)
        throw RecipeError("cannot write " + file.string());
}

/// A folder beside `target` named after it, emptied first.
std::filesystem::path Beside(const std::filesystem::path& target, const char* suffix)
{
    std::filesystem::path folder = target;
    // This appends to the name itself: "out/data" becomes "out/data.new", a sibling that can be
    // renamed into place.
    folder += suffix;
    std::filesystem::remove_all(folder);
    return folder;
}

} // namespace

std::string DataKey(std::string path)
{
    return Nerovane::ToLower(EnginePath(std::move(path)));
}

std::filesystem::path ContentFolderPath(const std::filesystem::path& contentFolder, const std::string& name)
{
    // The backslash is looked for in the raw name, because the key has backslashes as its
    // separators.
    if (name.find('\\') != std::string::npos || !Nerovane::IsSafePackEntryName(DataKey(name)))
        throw RecipeError("\"" + name + "\" is not a relative path in the content folder");
    return contentFolder / name;
}

ContentStore::ContentStore(std::filesystem::path fontFolder, std::filesystem::path sourceFolder)
    : fontFolder(std::move(fontFolder)), sourceFolder(std::move(sourceFolder))
{
    // The parameter of the same name has been moved from, so the member must be used.
    const std::filesystem::path file = this->sourceFolder / kPaletteFile;
    std::ifstream in(file, std::ios::binary);
    if (in)
        palette = Palette::Read(file.string(),
                                {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

void ContentStore::WaitForEarlier(std::size_t position) const
{
    std::unique_lock lock(mutex);
    mergedChanged.wait(lock, [&] { return stopped || merged >= position; });
    // A stop does not matter to a recipe whose predecessors are all merged: with position 3 and
    // merged 3 it goes on. Position 0 never waits.
    if (merged < position)
        throw BuildStopped();
}

void ContentStore::Merge(std::size_t position, std::vector<ContentFile> made)
{
    const std::lock_guard lock(mutex);
    // All paths are checked before the first one is stored, so a clash leaves the store unchanged.
    for (const ContentFile& file : made)
        if (index.contains(DataKey(file.path)))
            throw RecipeError("\"" + file.path + "\" is made by an earlier recipe");
    for (ContentFile& file : made)
    {
        // The current size is the place the file is about to take; the key must be made before the
        // move empties the path.
        index[DataKey(file.path)] = files.size();
        files.push_back(std::move(file));
    }
    // Positions count from 0: merging position 2 sets merged to 3, which releases the recipe at
    // position 3.
    merged = position + 1;
    mergedChanged.notify_all();
}

void ContentStore::Stop()
{
    const std::lock_guard lock(mutex);
    stopped = true;
    mergedChanged.notify_all();
}

const Bytes* ContentStore::Find(const std::string& path) const
{
    const std::lock_guard lock(mutex);
    const auto found = index.find(DataKey(path));
    // The pointer is used after the lock is released, which relies on merged files being neither
    // removed nor altered.
    return found == index.end() ? nullptr : &files[found->second].bytes;
}

std::vector<ContentFile> ContentStore::ClaimPackEntries(const std::string& pack)
{
    const std::lock_guard lock(mutex);
    // The pack counts as built even if no file names it. Entries are copied, so Find still sees
    // them.
    builtPacks.push_back(pack);
    std::vector<ContentFile> entries;
    for (const ContentFile& file : files)
        if (file.pack == pack)
            entries.push_back(file);
    return entries;
}

void ContentStore::CheckEveryPackBuilt() const
{
    for (const ContentFile& file : files)
        if (!file.pack.empty() &&
            std::find(builtPacks.begin(), builtPacks.end(), file.pack) == builtPacks.end())
            throw RecipeError("\"" + file.path + "\" goes into the pack \"" + file.pack +
                              "\", which no later <pack> recipe builds");
}

void ContentStore::WriteDataFolder(const std::filesystem::path& given) const
{
    std::filesystem::path folder = std::filesystem::absolute(given).lexically_normal();
    // "out/data/" has no file name and is cut to "out/data"; otherwise the sibling folders would
    // land inside the data folder.
    if (!folder.has_filename())
        folder = folder.parent_path();
    if (std::filesystem::exists(folder) && !std::filesystem::is_empty(folder) &&
        !std::filesystem::exists(folder / kMarker))
        throw RecipeError(folder.string() + " exists and was not made by the content builder; not replaced");
    const std::filesystem::path fresh = Beside(folder, ".new");
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> packs;
    try
    {
        // The marker lets the next build replace this folder, and writing it creates the folder
        // even when there are no loose files.
        WriteBytes(fresh / kMarker, {});
        for (const ContentFile& file : files)
        {
            if (!file.pack.empty())
                continue;
            if (!file.besideData)
            {
                WriteBytes(fresh / file.path, file.bytes);
                continue;
            }
            std::filesystem::path pack = folder.parent_path() / file.path;
            pack += ".new";
            WriteBytes(pack, file.bytes);
            packs.emplace_back(pack, folder.parent_path() / file.path);
        }
    }
    catch (const std::exception&)
    {
        // Nothing under a final name has been touched yet, so the previous build stays in place.
        std::filesystem::remove_all(fresh);
        for (const auto& [written, target] : packs)
            std::filesystem::remove(written);
        throw;
    }
    // Every byte is on disk: now only renames, the old folder moved aside before the new one takes its name.
    const std::filesystem::path old = Beside(folder, ".old");
    if (std::filesystem::exists(folder))
        std::filesystem::rename(folder, old);
    std::filesystem::rename(fresh, folder);
    // Renaming onto an existing pack file replaces it, so packs are not moved aside first.
    for (const auto& [written, target] : packs)
        std::filesystem::rename(written, target);
    std::filesystem::remove_all(old);
}

} // namespace Content
