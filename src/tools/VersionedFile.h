/// @file
/// The framework's binary files: a 13-byte header (u32 total size, five magic
/// characters, i32 version) before the owner's body. Reading checks the header;
/// writing reserves it and fills it in at Close.
///
/// Saving is safe: the body goes to a temporary file beside the target, which
/// only a successful Close renames over it. After any failed or abandoned
/// write the previous file stays as it was, byte for byte.
///
/// Owners (profiles, the profile list, the high scores, packs):
///   Open(VersionedFile::Reading or Writing, path); read or write through GetFile(); Close().
/// On every failure path, and in destructors, call Abandon (Close may throw).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Nerovane
{
class FileBinary;
}

namespace GameTools
{

class VersionedFile
{
public:
    enum Mode : int
    {
        Reading = 0,
        Writing = 1,
    };

    /// The first five characters of `magic` name the format (shorter texts are padded with zero bytes);
    /// `version` is the one read and written.
    VersionedFile(const std::string& magic, std::int32_t version);
    /// Abandons a file still open: an unfinished write never replaces the target.
    ~VersionedFile();
    VersionedFile(const VersionedFile&) = delete;
    VersionedFile& operator=(const VersionedFile&) = delete;

    /// Closes any open file as Close does (a failed commit is thrown before anything is opened), then opens
    /// `path` through the file manager (write switch for mode 1, no memory threshold), leaving the position
    /// behind the header. Reading checks, in this order: 13 bytes present, magic and total size, version.
    /// Throws Nerovane::FileError; a failed check leaves the read file attached until the next Open, Close
    /// or Abandon.
    void Open(int mode, const std::string& path);
    /// Writing: fills in the header with the position as the total size and commits the file over the
    /// target; a failed commit throws Nerovane::FileError and leaves the target as it was. Reading: releases
    /// the file. Either way the object holds no file afterwards. Without a file it does nothing.
    void Close();
    /// Releases the file without committing anything; never throws.
    void Abandon() noexcept;

    /// The text a file of the wrong magic or size fails with; owners fail a body that contradicts itself with
    /// it too.
    static std::string FormatMessage(const std::string& path);

    /// The open file for the owner's body, or null.
    Nerovane::FileBinary* GetFile() const { return file.get(); }
    int GetMode() const { return mode; }
    const std::string& GetPath() const { return path; }

private:
    void OpenForWriting();
    void CheckHeader() const;

    std::array<char, 5> magic{};
    std::int32_t version = 0;
    std::unique_ptr<Nerovane::FileBinary> file;
    int mode = Reading;
    /// As given to Open: the read messages name it.
    std::string path;
};

} // namespace GameTools
