/// @file
/// KERNEL32 file and folder calls of the stand-in, over the path layer:
/// paths are Windows paths ("Z:\home\u\x"), resolved without regard to case.
#pragma once

#include "platform/win32/Types.h"

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
/// Symbolic links (and Windows' junctions) carry this beside their other attributes.
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

/// Creates one folder; FALSE when it exists already or its parent is missing. Failure injection:
/// "CreateDirectoryA".
BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES securityAttributes);
/// Removes one file (never a folder).
BOOL DeleteFileA(LPCSTR fileName);
/// Renames a file; with MOVEFILE_REPLACE_EXISTING over an existing file, atomically. MOVEFILE_WRITE_THROUGH
/// returns only once the rename is on disk. Failure injection: "MoveFileExA".
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);
