/// @file
/// SHELL32 delete and folder-path calls over the path layer, and documents
/// handed to the backend to open.
#include "platform/win32/Shell32.h"

#include "platform/FailureInjection.h"
#include "platform/PathLayer.h"
#include "platform/PathTranslation.h"
#include "platform/Session.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using Platform::PathLayer;

namespace
{

// Carries out shell requests: deleting folder trees, finding the application-data folder and
// passing documents to the session's backend. A delete splits its list, checks every path, then
// removes the trees in list order. The folder lookup goes from the environment to a native path
// and returns it in drive form. Each entry point can be made to fail by injection and answers with
// its own kind of code. This splitter stops at the first empty string, so the list needs its
// second NUL: "Z:\a", NUL, "Z:\b", NUL, NUL gives two paths.
std::vector<std::string> PathList(LPCSTR from)
{
    std::vector<std::string> paths;
    if (from == nullptr)
        return paths;
    for (const char* path = from; *path != '\0'; path += std::strlen(path) + 1)
        paths.emplace_back(path);
    return paths;
}

// "Z:\a" and "Z:/" pass, "Z:" and "Z:a" do not. The first character is not checked to be a letter.
bool IsFullyQualified(const std::string& path)
{
    return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

int CheckDeletable(const std::string& path)
{
    // A relative or drive-relative path ("Z:", "profiles") would name the current folder or one below it.
    if (!IsFullyQualified(path) || path.find_first_of("*?") != std::string::npos)
        return DE_INVALIDFILES;
    // size() leaves out the closing NUL, so a length equal to the limit is already too long.
    if (path.size() >= PathLayer::kMaxPath)
        return DE_FILENAMETOOLONG;
    const auto normalized = PathLayer::Normalize(path);
    if (!normalized)
        return DE_INVALIDFILES;
    return *normalized == "/" ? DE_ROOTDIR : 0;
}

// A path that cannot be resolved or does not exist counts as deleted. lstat still finds a dangling
// link, which is then removed. After a failure part of the tree may already be gone.
int DeleteTree(const std::string& path)
{
    const auto native = PathLayer::Resolve(path);
    struct stat info = {};
    if (!native || lstat(native->c_str(), &info) != 0)
        return 0;
    // remove_all removes a symbolic link itself and never descends through one.
    std::error_code error;
    std::filesystem::remove_all(*native, error);
    return error ? DE_ACCESSDENIEDSRC : 0;
}

// Only absolute values count: a relative XDG_DATA_HOME falls through to HOME. The result is empty
// when neither is usable, which the caller turns into E_FAIL.
std::string AppDataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return dataHome;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share";
    return {};
}

} // namespace

int SHFileOperationA(SHFILEOPSTRUCTA* operation)
{
    if (operation == nullptr || operation->wFunc != FO_DELETE)
        return DE_INVALIDFILES;
    operation->fAnyOperationsAborted = FALSE;
    const std::vector<std::string> paths = PathList(operation->pFrom);
    if (paths.empty())
        return DE_INVALIDFILES;
    // Every path is checked before anything is deleted.
    for (const std::string& path : paths)
        if (const int refused = CheckDeletable(path); refused != 0)
            return refused;
    if (Platform::FailureInjection::ShouldFail("SHFileOperationA"))
        return DE_ACCESSDENIEDSRC;
    // Stops at the first failure; trees earlier in the list stay deleted.
    for (const std::string& path : paths)
        if (const int failed = DeleteTree(path); failed != 0)
            return failed;
    return 0;
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path)
{
    // The low byte names the folder and higher bits are flags: 0x801A & 0xFF is 0x1A,
    // CSIDL_APPDATA.
    if (path == nullptr || (folder & 0xFF) != CSIDL_APPDATA)
        return E_INVALIDARG;
    // Set before the remaining checks, so a later failure leaves an empty string.
    path[0] = '\0';
    const std::string native = AppDataFolder();
    if (native.empty() || Platform::FailureInjection::ShouldFail("SHGetFolderPathA"))
        return E_FAIL;
    const auto normalized = PathLayer::Normalize(Platform::ToDrivePath(native));
    if (!normalized)
        return E_FAIL;
    std::error_code error;
    if ((folder & CSIDL_FLAG_CREATE) != 0)
        std::filesystem::create_directories(*normalized, error);
    // A failed creation skips the folder test. A plain file at this path is refused as well, since
    // only a folder passes.
    if (error || !std::filesystem::is_directory(*normalized, error))
        return (folder & CSIDL_FLAG_CREATE) != 0 ? E_FAIL : HRESULT_FILE_NOT_FOUND;
    const std::string drive = Platform::ToDrivePath(*normalized);
    // At most 259 characters pass, which with the NUL fill the 260 of MAX_PATH.
    if (drive.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(path, drive.c_str(), drive.size() + 1);
    return S_OK;
}

namespace
{

// ShellExecuteA reports through a handle type, so the code becomes the pointer's numeric value and
// must never be dereferenced.
HINSTANCE ShellResult(int code)
{
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(code));
}

// A null operation means the default one. "OPEN" matches too; the equal lengths keep std::equal
// within both strings, and the unsigned cast keeps tolower defined for negative chars.
bool IsOpen(LPCSTR operation)
{
    if (operation == nullptr)
        return true;
    constexpr std::string_view kOpen = "open";
    const std::string_view given(operation);
    return given.size() == kOpen.size() &&
           std::equal(given.begin(), given.end(), kOpen.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, INT show)
{
    // Any value above 32 says the request went out.
    constexpr int kSent = 42;
    // Unsupported requests are refused before failure injection is asked, so they give
    // SE_ERR_NOASSOC even while a failure is injected.
    if (!IsOpen(operation) || (parameters != nullptr && *parameters != '\0'))
        return ShellResult(SE_ERR_NOASSOC);
    if (Platform::FailureInjection::ShouldFail("ShellExecuteA"))
        return ShellResult(SE_ERR_ACCESSDENIED);
    if (file == nullptr || *file == '\0')
        return ShellResult(SE_ERR_FNF);
    const bool sent = Platform::Session::Get().CurrentBackend().OpenDocument(operation != nullptr ? operation : "",
                                                                            file, show);
    return ShellResult(sent ? kSent : SE_ERR_FNF);
}
