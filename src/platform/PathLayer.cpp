/// @file
/// Windows path resolution over the Linux file system, with a cache of
/// folder scans for the case-insensitive lookups.
#include "platform/PathLayer.h"

#include "platform/FailureInjection.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace Platform
{

namespace
{

// Turns Windows paths into native ones in two stages. NormalizedComponents checks the path and
// folds it into a list of names without looking any of them up; Resolve then looks for those names
// on disk, trying the exact spelling before a folded one. Folded lookups go through one
// process-wide FolderCache, guarded by a mutex, whose scans count only while the folder's
// modification time is unchanged. OpenFile builds on Resolve, while ListFolder takes a native path
// and reads the disk directly.
char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string FoldCase(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = FoldCase(c);
    return folded;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Appends to what `components` already holds, so ".." can also remove names that came from the
// current folder: "..\b" after home, u gives home, b. At the root ".." has nothing to remove and
// is ignored. Empty parts vanish, so repeated and trailing separators do no harm.
void SplitComponents(std::string_view path, std::vector<std::string>& components)
{
    std::size_t start = 0;
    // Ends because `start` moves one past `end`: once `end` reaches the size, `start` exceeds it.
    while (start <= path.size())
    {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::string_view part = path.substr(start, end - start);
        if (part == "..")
        {
            if (!components.empty())
                components.pop_back();
        }
        else if (!part.empty() && part != ".")
            components.emplace_back(part);
        start = end + 1;
    }
}

// Joins only the first `count` names, which lets Resolve build the parent folder from the same
// list. No names means the root, which would otherwise come out as an empty string.
std::string JoinNative(const std::vector<std::string>& components, std::size_t count)
{
    if (count == 0)
        return "/";
    std::string path;
    for (std::size_t i = 0; i < count; ++i)
        path += "/" + components[i];
    return path;
}

std::optional<std::vector<std::string>> NormalizedComponents(std::string_view path)
{
    // The limit applies to the path as given, before the current folder is put in front, so 259
    // characters is the longest accepted.
    if (path.empty() || path.size() >= PathLayer::kMaxPath)
        return std::nullopt;
    bool relative = true;
    if (path.size() >= 2 && path[1] == ':')
    {
        if (FoldCase(path[0]) != 'z')
            return std::nullopt;
        path.remove_prefix(2);
        // As in Windows, a drive without a separator is relative: "Z:a" starts at the current
        // folder, "Z:\a" at the root, and "Z:" alone is the current folder.
        relative = path.empty() || !IsSeparator(path[0]);
    }
    else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return std::nullopt;
    else if (IsSeparator(path[0]))
        relative = false;

    std::vector<std::string> components;
    if (relative)
    {
        char cwd[4096];
        // Fails when the current folder has been removed or its path does not fit the buffer; a
        // relative path then has no meaning.
        if (getcwd(cwd, sizeof cwd) == nullptr)
            return std::nullopt;
        SplitComponents(cwd, components);
    }
    SplitComponents(path, components);
    return components;
}

/// A folder scan: folded name -> the name on disk (the smallest in byte order when several fold alike).
struct FolderScan
{
    // The folder's own modification time when it was scanned; the scan holds only while the two
    // agree.
    timespec modified{};
    std::unordered_map<std::string, std::string> names;
};

using FileStatus = struct stat;

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::optional<std::string> Lookup(const FolderScan& scan, const std::string& name)
{
    const auto hit = scan.names.find(FoldCase(name));
    if (hit == scan.names.end())
        return std::nullopt;
    return hit->second;
}

bool Scan(const std::string& folder, FolderScan& scan)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir.get()))
    {
        const std::string name = entry->d_name;
        // A new slot starts empty, and no file name is empty, so an empty slot means the first
        // name of its kind. Keeping the smallest name makes the answer independent of readdir's
        // order: of "foo" and "Foo", "Foo" wins.
        std::string& slot = scan.names[FoldCase(name)];
        if (slot.empty() || name < slot)
            slot = name;
    }
    return true;
}

// A change in the same clock tick as a folder's time would leave that time unchanged, so the scan
// of a folder modified within the last two seconds is used once but not kept.
bool Settled(const timespec& modified)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - modified.tv_sec >= 2;
}

// Keeps one scan per folder path and checks it against the folder's time on each lookup, so
// entries added, removed or renamed are noticed without being announced.
class FolderCache
{
public:
    /// `folder` is a folder whose status was just read into `info`.
    std::optional<std::string> Find(const std::string& folder, const FileStatus& info,
                                    const std::string& name)
    {
        // Held through the scan as well, so lookups from several threads wait for each other even
        // while the disk is read.
        const std::lock_guard lock(mutex);
        const auto found = scans.find(folder);
        // Tests for equality, not for newer, so a folder time that moves backwards also causes a
        // rescan.
        if (found != scans.end() && SameTime(found->second.modified, info.st_mtim))
            return Lookup(found->second, name);
        // The stale scan has to go first: emplace below does not replace an existing entry.
        if (found != scans.end())
            scans.erase(found);
        FolderScan scan;
        // This time was read before the scan. A change made during the scan then leaves the folder
        // with a later time, and the next lookup scans again.
        scan.modified = info.st_mtim;
        if (!Scan(folder, scan))
            return std::nullopt;
        // Has to come before the scan is moved into the cache.
        auto result = Lookup(scan, name);
        if (Settled(info.st_mtim))
        {
            if (scans.size() >= kMaxFolders)
                scans.clear();
            scans.emplace(folder, std::move(scan));
        }
        return result;
    }

    void Clear()
    {
        const std::lock_guard lock(mutex);
        scans.clear();
    }

private:
    // Bounds the memory a long run spends on scans; dropping them only costs a rescan.
    static constexpr std::size_t kMaxFolders = 256;

    std::mutex mutex;
    std::map<std::string, FolderScan> scans;
};

FolderCache& Cache()
{
    static FolderCache cache;
    return cache;
}

std::optional<std::string> FindInFolder(const std::string& folder, const std::string& name)
{
    // Follows links, so a link to a folder can be searched. The time it reads is the one the cache
    // compares.
    FileStatus info = {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return Cache().Find(folder, info, name);
}

// The slow path, for when a folder higher up may be spelled differently. With "/Data/Maps" on
// disk, data, maps, new.txt becomes "/Data/Maps/new.txt": two names are matched by folding, and
// the last is kept as written.
std::string ResolveEachComponent(const std::vector<std::string>& components)
{
    std::string current;
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        const std::string& name = components[i];
        const std::string exact = current + "/" + name;
        FileStatus info = {};
        // lstat does not follow the last link, so a link whose target is gone still counts as an
        // exact match.
        if (lstat(exact.c_str(), &info) == 0)
        {
            current = exact;
            continue;
        }
        // errno has to be read before another call changes it. Only a missing name is worth a
        // folded search; after other errors, such as denied access, the spelling is kept.
        const auto match =
            errno == ENOENT ? FindInFolder(current.empty() ? "/" : current, name) : std::nullopt;
        if (!match)
        {
            // The rest does not exist: keep its spelling, so that it can be created.
            for (std::size_t j = i; j < components.size(); ++j)
                current += "/" + components[j];
            return current;
        }
        current += "/" + *match;
    }
    return current.empty() ? "/" : current;
}

std::string WithoutTextMode(const char* mode)
{
    std::string native;
    for (const char* c = mode; *c != '\0'; ++c)
        if (*c != 't')
            native += *c;
    return native;
}

} // namespace

std::optional<std::string> PathLayer::Normalize(std::string_view windowsPath)
{
    const auto components = NormalizedComponents(windowsPath);
    if (!components)
        return std::nullopt;
    return JoinNative(*components, components->size());
}

std::optional<std::string> PathLayer::Resolve(std::string_view windowsPath)
{
    const auto components = NormalizedComponents(windowsPath);
    if (!components)
        return std::nullopt;
    const std::size_t count = components->size();
    const std::string full = JoinNative(*components, count);
    FileStatus info = {};
    // The root returns here, which also keeps `count - 1` below from wrapping.
    if (count == 0 || lstat(full.c_str(), &info) == 0)
        return full;
    // Usually only the last name differs in case, or does not exist yet: one look into the parent folder.
    const std::string parent = JoinNative(*components, count - 1);
    // Refills `info` with the parent's status, whose time Find needs for its check.
    if (stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    {
        const std::string& last = components->back();
        // For a single name the parent is "/", and adding another "/" would give "//name". A name
        // without a match keeps its spelling.
        return (count == 1 ? "" : parent) + "/" + Cache().Find(parent, info, last).value_or(last);
    }
    return ResolveEachComponent(*components);
}

bool PathLayer::MatchesWildcard(std::string_view pattern, std::string_view name)
{
    // The loop below would demand a dot in the name.
    if (pattern == "*.*")
        return true;
    // Greedy match with one backtrack point, the last "*": linear in practice, never exponential.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size())
    {
        // A direct match is tried before "*", and each "*" first stands for nothing.
        if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n])))
        {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starN = n;
        }
        else if (starP != std::string_view::npos)
        {
            // Lets the last "*" take one more character and retries from there. For "*ab" and
            // "aab", "b" fails against the second "a"; the star takes the first "a", and the rest
            // matches.
            p = starP + 1;
            n = ++starN;
        }
        else
            return false;
    }
    // The name is used up, so only stars, which can stand for nothing, may remain.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::optional<std::vector<FolderEntry>> PathLayer::ListFolder(const std::string& nativeFolder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(nativeFolder.c_str()), closedir);
    if (!dir)
        return std::nullopt;
    std::vector<FolderEntry> entries;
    while (const dirent* item = readdir(dir.get()))
    {
        FolderEntry entry;
        entry.name = item->d_name;
        if (entry.name == "." || entry.name == "..")
            continue;
        const std::string full = nativeFolder + (nativeFolder.ends_with('/') ? "" : "/") + entry.name;
        FileStatus info = {};
        // An entry can disappear between readdir and this call; it is then left out and the
        // listing goes on.
        if (lstat(full.c_str(), &info) != 0)
            continue;
        entry.symbolicLink = S_ISLNK(info.st_mode);
        FileStatus target = info;
        // A link without a reachable target is still listed, with the size and time of the link
        // itself, and not as a folder.
        if (entry.symbolicLink && stat(full.c_str(), &target) != 0)
            target = info;
        entry.directory = S_ISDIR(target.st_mode);
        entry.readOnly = access(full.c_str(), W_OK) != 0;
        entry.size = entry.directory ? 0 : static_cast<std::uint64_t>(target.st_size);
        entry.writeTime = static_cast<std::int64_t>(target.st_mtim.tv_sec);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b)
              {
                  const std::string foldedA = FoldCase(a.name);
                  const std::string foldedB = FoldCase(b.name);
                  // Names within a folder are unique, so the byte comparison settles each tie and
                  // the order does not depend on readdir.
                  return foldedA != foldedB ? foldedA < foldedB : a.name < b.name;
              });
    return entries;
}

std::FILE* PathLayer::OpenFile(const char* windowsPath, const char* mode)
{
    // Missing arguments and injected failures report EACCES, a path that Resolve refuses reports
    // ENOENT, and otherwise errno is left to fopen.
    if (windowsPath == nullptr || mode == nullptr || FailureInjection::ShouldFail("fopen"))
    {
        errno = EACCES;
        return nullptr;
    }
    const auto native = Resolve(windowsPath);
    if (!native)
    {
        errno = ENOENT;
        return nullptr;
    }
    return std::fopen(native->c_str(), WithoutTextMode(mode).c_str());
}

void PathLayer::ForgetCachedFolders()
{
    Cache().Clear();
}

} // namespace Platform
