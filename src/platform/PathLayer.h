/// @file
/// The path layer under every file call of the stand-in. The engine names
/// files the Windows way: drive "Z:" for the Linux root, "\" (or "/") between
/// components, names compared without regard to case. Resolve turns such a
/// path into the native path of what is on disk: "." and ".." fold lexically
/// (as Windows does, before the disk is consulted), then every component is
/// matched exactly first and, failing that, case-insensitively against a
/// cached scan of its folder. Components that do not exist yet keep their
/// spelling, so a path can name a file about to be created.
///
/// Limits: case folding covers ASCII letters only (file names pass through as
/// bytes); paths of MAX_PATH (260) characters or more, other drive letters and
/// UNC paths ("\\server\share") name nothing here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

/// One entry of a folder listing ("." and ".." excluded).
struct FolderEntry
{
    std::string name;
    /// A folder, or a symbolic link to one.
    bool directory = false;
    /// The entry itself is a symbolic link; walks never descend through it.
    bool symbolicLink = false;
    bool readOnly = false;
    std::uint64_t size = 0;
    /// Seconds since 1970.
    std::int64_t writeTime = 0;
};

class PathLayer
{
public:
    /// Longest path the file calls accept is one less (the terminating NUL counts, as in Windows).
    static constexpr std::size_t kMaxPath = 260;

    /// The absolute native path for a Windows path; relative paths start at the current folder.
    /// Empty when the path cannot name anything here (too long, another drive, UNC, empty).
    static std::optional<std::string> Resolve(std::string_view windowsPath);

    /// The absolute native path with "." and ".." folded but no component looked up on disk.
    static std::optional<std::string> Normalize(std::string_view windowsPath);

    /// Windows wildcard matching: "*" any run, "?" one character, letters without regard to case;
    /// "*.*" matches every name, with or without a dot.
    static bool MatchesWildcard(std::string_view pattern, std::string_view name);

    /// The entries of a native folder, ordered by name without regard to case (then by bytes);
    /// empty when it is not a readable folder.
    static std::optional<std::vector<FolderEntry>> ListFolder(const std::string& nativeFolder);

    /// The C library's fopen over a Windows path ("rb", "wb", "wt", "at", ...). Text mode is binary
    /// mode here: line ends are written as given. Failure injection: "fopen".
    static std::FILE* OpenFile(const char* windowsPath, const char* mode);

    /// Drops every cached folder scan (tests that rename behind the layer's back).
    static void ForgetCachedFolders();
};

} // namespace Platform
