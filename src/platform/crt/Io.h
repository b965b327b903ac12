/// @file
/// The C runtime's file calls that take paths, and its low-level file calls
/// (<io.h>): opening, existence tests, folder enumeration with Windows
/// wildcards, and committing a stream's data to disk. Paths are Windows paths
/// resolved by the path layer.
#pragma once

#include <cstdint>
#include <cstdio>

namespace Crt
{

constexpr unsigned _A_NORMAL = 0x00;
constexpr unsigned _A_RDONLY = 0x01;
constexpr unsigned _A_SUBDIR = 0x10;
constexpr unsigned _A_ARCH = 0x20;

struct _finddata_t
{
    /// _A_ bits; a symbolic link also carries FILE_ATTRIBUTE_REPARSE_POINT (0x400), as Windows' links do.
    unsigned attrib;
    std::int64_t time_create;
    std::int64_t time_access;
    std::int64_t time_write;
    std::uint32_t size;
    char name[260];
};

/// 0 when the path exists (mode 0), is writable (2), readable (4) or both (6); else -1.
int _access(const char* path, int mode);
/// Starts a search for "folder\pattern" ("*" and "?", without regard to case). Returns a handle for
/// _findnext and _findclose and fills `data` with the first match, or -1 when nothing matches.
/// Outside the drive's root the first two matches of "*" are "." and "..", as on Windows.
std::intptr_t _findfirst(const char* fileSpec, _finddata_t* data);
/// 0 and the next match, or -1 at the end.
int _findnext(std::intptr_t handle, _finddata_t* data);
int _findclose(std::intptr_t handle);

int _fileno(std::FILE* stream);
/// Writes the file's data through to the disk (after fflush). Failure injection: "_commit".
int _commit(int fileDescriptor);

/// The C library's fwrite. Failure injection: "fwrite" writes nothing and sets ENOSPC, as a full disk does.
std::size_t fwrite(const void* data, std::size_t size, std::size_t count, std::FILE* stream);

/// fopen over a Windows path (PathLayer::OpenFile): "rb", "wb", "wt", "at", ...; text mode writes line ends
/// as given. Failure injection: "fopen".
std::FILE* fopen(const char* path, const char* mode);

} // namespace Crt
