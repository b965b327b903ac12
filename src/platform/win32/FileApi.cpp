/// @file
/// KERNEL32 file and folder calls over the path layer.
#include "platform/win32/FileApi.h"

#include "platform/FailureInjection.h"
#include "platform/PathLayer.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Platform::PathLayer;

namespace
{

// Turns drive paths into native ones through PathLayer::Resolve, runs the matching POSIX call and
// reports a failure as FALSE. The calls share no state. This helper serves write-through moves: a
// rename changes folder entries, so the folder holding the new name is itself synced to disk.
bool SyncFolderOf(const std::string& nativePath)
{
    const std::size_t slash = nativePath.rfind('/');
    // "/home/u/x" gives "/home/u"; for "/x" the slash is at 0 and the cut would be empty, so the
    // root is named outright.
    const std::string folder = slash == 0 || slash == std::string::npos ? "/" : nativePath.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

} // namespace

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES)
{
    if (pathName == nullptr || Platform::FailureInjection::ShouldFail("CreateDirectoryA"))
        return FALSE;
    const auto native = PathLayer::Resolve(pathName);
    return native && mkdir(native->c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR fileName)
{
    if (fileName == nullptr)
        return FALSE;
    const auto native = PathLayer::Resolve(fileName);
    struct stat info = {};
    // lstat looks at a link itself, so a link to a folder is unlinked like a file.
    if (!native || lstat(native->c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return FALSE;
    return unlink(native->c_str()) == 0 ? TRUE : FALSE;
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags)
{
    if (existingFileName == nullptr || newFileName == nullptr ||
        Platform::FailureInjection::ShouldFail("MoveFileExA"))
        return FALSE;
    const auto from = PathLayer::Resolve(existingFileName);
    const auto to = PathLayer::Resolve(newFileName);
    struct stat info = {};
    if (!from || !to)
        return FALSE;
    // rename would silently replace the target, so without the flag an existing one, even a
    // dangling link, is refused.
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 && lstat(to->c_str(), &info) == 0)
        return FALSE;
    if (std::rename(from->c_str(), to->c_str()) != 0)
        return FALSE;
    // FALSE here comes after the rename: the file already has its new name.
    if ((flags & MOVEFILE_WRITE_THROUGH) != 0 && !SyncFolderOf(*to))
        return FALSE;
    return TRUE;
}
