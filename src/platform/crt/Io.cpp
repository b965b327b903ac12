/// @file
/// <io.h> calls over the path layer: _access, the _find family, _commit.
#include "platform/crt/Io.h"

#include "platform/FailureInjection.h"
#include "platform/PathLayer.h"
#include "platform/win32/FileApi.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

using Platform::FolderEntry;
using Platform::PathLayer;

namespace Crt
{

namespace
{

// Offers Windows-style file calls on top of POSIX ones, with path lookup left to PathLayer. A
// wildcard search is a snapshot: _findfirst collects all matches, hands out the first and files
// the list in a shared, locked table under a handle. _findnext steps through that list and
// _findclose drops it, so an entry stays in the table until it is closed. _commit and fwrite ask
// FailureInjection before doing real work.
struct Search
{
    std::vector<FolderEntry> matches;
    std::size_t next = 0;
};

class SearchTable
{
public:
    std::intptr_t Add(Search search)
    {
        const std::lock_guard lock(mutex);
        // Handles count up from 1 and are not reused, so a closed one stays unknown and none
        // collides with the -1 that reports failure.
        const std::intptr_t handle = nextHandle++;
        searches.emplace(handle, std::move(search));
        return handle;
    }

    /// Moves the search on by one; false at its end or for an unknown handle.
    bool Next(std::intptr_t handle, FolderEntry& entry)
    {
        const std::lock_guard lock(mutex);
        const auto found = searches.find(handle);
        if (found == searches.end() || found->second.next >= found->second.matches.size())
            return false;
        // Copied out under the lock, so the caller can go on using the entry even if another
        // thread closes the search.
        entry = found->second.matches[found->second.next++];
        return true;
    }

    bool Remove(std::intptr_t handle)
    {
        const std::lock_guard lock(mutex);
        return searches.erase(handle) == 1;
    }

private:
    std::mutex mutex;
    std::map<std::intptr_t, Search> searches;
    std::intptr_t nextHandle = 1;
};

SearchTable& Searches()
{
    static SearchTable table;
    return table;
}

void Fill(const FolderEntry& entry, _finddata_t& data)
{
    data = {};
    data.attrib = entry.directory ? _A_SUBDIR : _A_ARCH;
    if (entry.readOnly)
        data.attrib |= _A_RDONLY;
    if (entry.symbolicLink)
        data.attrib |= FILE_ATTRIBUTE_REPARSE_POINT;
    // The folder entry supplies only a write time, so it stands in for all three.
    data.time_create = data.time_access = data.time_write = entry.writeTime;
    data.size = static_cast<std::uint32_t>(entry.size);
    // The extra byte is the terminating null. The name fits because Matches drops names that would
    // fill the buffer without leaving room for it.
    std::memcpy(data.name, entry.name.c_str(), entry.name.size() + 1);
}

std::vector<FolderEntry> Matches(const std::string& nativeFolder, const std::string& pattern)
{
    std::vector<FolderEntry> matches;
    const auto entries = PathLayer::ListFolder(nativeFolder);
    if (!entries)
        return matches;
    // Windows lists "." and ".." in every folder but a root, so they are added here, subject to
    // the pattern like other names.
    if (nativeFolder != "/")
        for (const char* dots : {".", ".."})
            if (PathLayer::MatchesWildcard(pattern, dots))
                matches.push_back({dots, true});
    for (const FolderEntry& entry : *entries)
        if (entry.name.size() < sizeof(_finddata_t::name) && PathLayer::MatchesWildcard(pattern, entry.name))
            matches.push_back(entry);
    return matches;
}

} // namespace

int _access(const char* path, int mode)
{
    // Accepts only 0 (exists), 2 (write), 4 (read) and 6 (both); another bit is an invalid
    // argument.
    if (path == nullptr || (mode & ~6) != 0)
    {
        errno = EINVAL;
        return -1;
    }
    const auto native = PathLayer::Resolve(path);
    const int nativeMode = mode == 0 ? F_OK : ((mode & 2) != 0 ? W_OK : 0) | ((mode & 4) != 0 ? R_OK : 0);
    if (!native)
    {
        errno = ENOENT;
        return -1;
    }
    return access(native->c_str(), nativeMode) == 0 ? 0 : -1;
}

std::intptr_t _findfirst(const char* fileSpec, _finddata_t* data)
{
    if (fileSpec == nullptr || data == nullptr)
    {
        errno = EINVAL;
        return -1;
    }
    const std::string spec = fileSpec;
    const std::size_t separator = spec.find_last_of("\\/");
    // The separator stays on the folder, so "\*.sav" searches "\" and not an empty path, while
    // "saves\*.sav" splits into "saves\" and "*.sav".
    const std::string folder = separator == std::string::npos ? "." : spec.substr(0, separator + 1);
    const std::string pattern = separator == std::string::npos ? spec : spec.substr(separator + 1);
    const auto native = PathLayer::Resolve(folder);
    Search search;
    if (native)
        search.matches = Matches(*native, pattern);
    // An unresolved folder, an unreadable one and a pattern without matches all end here, so
    // front() below has an element.
    if (search.matches.empty())
    {
        errno = ENOENT;
        return -1;
    }
    Fill(search.matches.front(), *data);
    // Match 0 has just been delivered, so _findnext starts at 1.
    search.next = 1;
    return Searches().Add(std::move(search));
}

int _findnext(std::intptr_t handle, _finddata_t* data)
{
    FolderEntry entry;
    // The null test comes first so that a call without a buffer does not use up a match.
    if (data == nullptr || !Searches().Next(handle, entry))
    {
        errno = ENOENT;
        return -1;
    }
    Fill(entry, *data);
    return 0;
}

int _findclose(std::intptr_t handle)
{
    return Searches().Remove(handle) ? 0 : -1;
}

int _fileno(std::FILE* stream)
{
    return stream == nullptr ? -1 : fileno(stream);
}

int _commit(int fileDescriptor)
{
    // An injected failure returns before fsync, so nothing is flushed by this call.
    if (Platform::FailureInjection::ShouldFail("_commit"))
    {
        errno = EIO;
        return -1;
    }
    return fsync(fileDescriptor) == 0 ? 0 : -1;
}

std::size_t fwrite(const void* data, std::size_t size, std::size_t count, std::FILE* stream)
{
    // Reports a full disk with no items written, and leaves the stream untouched.
    if (Platform::FailureInjection::ShouldFail("fwrite"))
    {
        errno = ENOSPC;
        return 0;
    }
    return std::fwrite(data, size, count, stream);
}

std::FILE* fopen(const char* path, const char* mode)
{
    return PathLayer::OpenFile(path, mode);
}

} // namespace Crt
