/// @file
/// Free path helpers and the file-system operations that work relative to
/// the executable's folder. Paths are Windows paths with "\" separators; a
/// path is absolute when its second character is ":".
#pragma once

#include <string>
#include <vector>

namespace Nerovane
{

/// True when the path (absolute, or relative to the executable's folder) exists on disk; folders count.
bool FileExistsOnDisk(const std::string& path);
/// Deletes the file or folder tree silently and returns the shell's result. Empty paths are refused (they
/// would name the executable's own folder), as the shell refuses roots and over-long paths; links are never
/// followed.
int DeleteDirectory(const std::string& path);
/// Renames a file or folder (paths absolute or relative to the executable's folder); false when the target
/// already exists or the rename fails. Never replaces anything.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);
/// The user's application-data folder, created when missing; empty on failure.
std::string GetAppDataFolder();
/// Creates every folder named by the path up to its last "\"; failures are ignored.
void CreateDirectories(const std::string& path);

/// Text after the last "." anywhere in the path; empty when there is none.
std::string GetFileExtension(const std::string& path);
/// The path's extension equals the given one, both lower-cased.
bool HasFileExtension(const std::string& extension, const std::string& path);
/// Replaces (or, with an empty extension, removes) the text after the last "."; appends one when there is
/// none.
void ChangeFileExtension(const std::string& extension, std::string& path);
/// Text after the last "\"; the whole path when there is none.
std::string GetFileName(const std::string& path);
/// Text before the last "\"; empty when there is none.
std::string GetFileDirectory(const std::string& path);
/// "data\" + path, unless the path holds a ":".
std::string AddDataFolder(const std::string& path);
/// The path without a leading "data\", unless it holds a ":".
std::string RemoveDataFolder(const std::string& path);
/// directory + "\" + name (no doubled separator), then "x\.." steps folded from the third character on.
std::string CombinePath(const std::string& name, const std::string& directory);

/// The disk listing behind the file manager: every file matching `pattern` in `folder` (made absolute against
/// the executable's folder when it holds no ":"), recorded lower-cased as folder + "\" + name, and,
/// recursively, in sub-folders whose names match the pattern. Symbolic links to folders are not descended
/// into.
void ListDiskFiles(const std::string& folder, const std::string& pattern, std::vector<std::string>& out);

} // namespace Nerovane
