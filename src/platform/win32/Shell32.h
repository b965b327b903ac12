/// @file
/// SHELL32 calls of the stand-in: the silent folder-tree delete, the
/// user's application-data folder, and opening a document with the desktop's
/// program for it.
#pragma once

#include "platform/win32/Types.h"

using FILEOP_FLAGS = WORD;

constexpr UINT FO_DELETE = 3;
constexpr FILEOP_FLAGS FOF_SILENT = 0x4;
constexpr FILEOP_FLAGS FOF_NOCONFIRMATION = 0x10;

/// Shell results (the shell's own codes, not HRESULTs).
constexpr int DE_ROOTDIR = 0x74;
constexpr int DE_ACCESSDENIEDSRC = 0x78;
constexpr int DE_INVALIDFILES = 0x7C;
constexpr int DE_FILENAMETOOLONG = 0x81;

constexpr int CSIDL_APPDATA = 0x1A;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

/// ShellExecuteA results of 32 and below are failures.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;

constexpr HRESULT HRESULT_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);

struct SHFILEOPSTRUCTA
{
    HWND hwnd;
    UINT wFunc;
    /// Paths, each ended by a NUL, the list ended by a second NUL.
    LPCSTR pFrom;
    LPCSTR pTo;
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCSTR lpszProgressTitle;
};

/// Only FO_DELETE exists here: deletes each file or folder tree of pFrom, never following a symbolic link
/// (a link is removed, not what it points to). Returns 0, or a DE_ code: paths that are not fully qualified
/// ("Z:\..."), wildcard paths and other operations DE_INVALIDFILES, the drive's root DE_ROOTDIR, paths of
/// MAX_PATH characters or more DE_FILENAMETOOLONG, a failed removal DE_ACCESSDENIEDSRC. A missing path has
/// nothing to delete: 0. Failure injection: "SHFileOperationA".
int SHFileOperationA(SHFILEOPSTRUCTA* operation);

/// CSIDL_APPDATA: $XDG_DATA_HOME (when absolute), else ~/.local/share, in drive form; with CSIDL_FLAG_CREATE
/// the folder is created when missing. `path` receives at most MAX_PATH characters with the NUL.
/// Failure injection: "SHGetFolderPathA".
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);

/// Opens `file` (a drive path, or one relative to the working folder) with the desktop's program for it. Only
/// the "open" operation (or none, the default) exists, without parameters. Returns a value above 32 when the
/// request went out, SE_ERR_NOASSOC for another operation, SE_ERR_FNF when the backend could not hand the file
/// on (it is missing, or nothing opens it), SE_ERR_ACCESSDENIED under failure injection ("ShellExecuteA").
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);
