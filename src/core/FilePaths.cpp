/// @file
/// Path helpers and executable-relative file-system operations.
#include "core/FilePaths.h"

#include "core/StringUtils.h"
#include "platform/crt/Io.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Shell32.h"

namespace Nerovane
{

namespace
{

// Splits, joins and rewrites Windows path strings and runs a few disk operations on them. The
// existence, delete and rename calls pass their paths through FromExecutableFolder, which leaves a
// path with a drive alone and puts the executable's folder before any other. ListDiskFiles
// searches in a resolved folder too, but builds the names it returns from the folder the caller
// gave. The functions share no state, so they need no order of calls.
bool HasDrive(const std::string& path)
{
    return path.size() > 1 && path[1] == ':';
}

std::string FromExecutableFolder(const std::string& path)
{
    return HasDrive(path) ? path : GetExecutableDirectory() + "\\" + path;
}

} // namespace

bool FileExistsOnDisk(const std::string& path)
{
    return Crt::_access(FromExecutableFolder(path).c_str(), 0) == 0;
}

int DeleteDirectory(const std::string& path)
{
    if (path.empty())
        return DE_INVALIDFILES;
    // The shell reads pFrom as a list of names ended by an extra NUL. This adds one before the
    // terminator that c_str supplies, so the list ends after this path.
    std::string list = FromExecutableFolder(path);
    list.push_back('\0');
    SHFILEOPSTRUCTA operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT;
    return SHFileOperationA(&operation);
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    // With no flags set, MoveFileEx neither overwrites an existing target nor copies a file to
    // another volume, so both cases return false.
    return MoveFileExA(FromExecutableFolder(from).c_str(), FromExecutableFolder(to).c_str(), 0) != 0;
}

std::string GetAppDataFolder()
{
    char folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                folder)))
        return {};
    return folder;
}

void CreateDirectories(const std::string& path)
{
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
}

std::string GetFileExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

bool HasFileExtension(const std::string& extension, const std::string& path)
{
    return ToLower(GetFileExtension(path)) == ToLower(extension);
}

void ChangeFileExtension(const std::string& extension, std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
    {
        if (!extension.empty())
            path += "." + extension;
        return;
    }
    // An empty extension takes the dot away too. Otherwise the dot stays, so map.txt with bak is
    // cut after the dot and becomes map.bak.
    path.erase(extension.empty() ? dot : dot + 1);
    path += extension;
}

std::string GetFileName(const std::string& path)
{
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetFileDirectory(const std::string& path)
{
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string AddDataFolder(const std::string& path)
{
    return path.find(':') != std::string::npos ? path : "data\\" + path;
}

std::string RemoveDataFolder(const std::string& path)
{
    if (path.find(':') != std::string::npos || !path.starts_with("data\\"))
        return path;
    return path.substr(5);
}

std::string CombinePath(const std::string& name, const std::string& directory)
{
    std::string result = name;
    if (!name.empty() && !directory.empty())
        result = directory + (directory.ends_with('\\') ? "" : "\\") + name;
    // Each fold removes at least "..", so the loop ends.
    for (std::size_t dots = result.find(".."); dots != std::string::npos && dots >= 2;
         dots = result.find(".."))
    {
        // The search starts before the separator in front of the dots. In a\b\..\c the dots are at
        // 4, the search back from 2 finds the separator at 1, and erasing 2 to 6 leaves a\c. The
        // loop's lower bound of 2 keeps the subtraction from wrapping.
        const std::size_t slash = result.rfind('\\', dots - 2);
        const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
        // The 3 covers the dots and the separator after them; the clamp is for a path that ends in
        // the dots.
        result.erase(from, std::min(dots + 3, result.size()) - from);
    }
    return result;
}

void ListDiskFiles(const std::string& folder, const std::string& pattern, std::vector<std::string>& out)
{
    std::string search =
        folder.find(':') == std::string::npos ? GetExecutableDirectory() + "\\" + folder : folder;
    if (!search.ends_with('\\'))
        search += '\\';
    // A folder given with its trailing separator (an empty pack root) must not give names with two.
    const std::string prefix = folder.ends_with('\\') ? folder : folder + "\\";
    Crt::_finddata_t found{};
    const std::intptr_t handle = Crt::_findfirst((search + pattern).c_str(), &found);
    if (handle == -1)
        return;
    do
    {
        // The entries . and .. must be skipped below, or the recursion would list the same folder
        // again without end.
        const std::string name = found.name;
        if ((found.attrib & Crt::_A_SUBDIR) == 0)
            out.push_back(ToLower(prefix + name));
        else if (name != "." && name != ".." && (found.attrib & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            ListDiskFiles(prefix + name, pattern, out);
    } while (Crt::_findnext(handle, &found) == 0);
    Crt::_findclose(handle);
}

} // namespace Nerovane
