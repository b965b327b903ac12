/// @file
/// The 13 bytes at the start of every engine data file: u32 total size of the
/// file (header included), five magic characters, u32 format version.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Nerovane
{

class FileBinary;

struct VersionedFileHeader
{
    static constexpr std::uint32_t kSize = 13;

    std::uint32_t size = 0;
    std::array<char, 5> magic{};
    std::uint32_t version = 0;

    /// A header of the given five-character magic.
    static VersionedFileHeader Make(const char* magic, std::uint32_t version, std::uint32_t size = 0);

    bool HasMagic(const char* expected) const;

    /// Reads the 13 bytes; a shorter file fails with the read message for 13 bytes.
    static VersionedFileHeader Read(FileBinary& file);
    void Write(FileBinary& file) const;
};

/// "Incorrect "name" file format".
std::string HeaderFormatMessage(const std::string& name);
/// "Incorrect "name" format version, current is N".
std::string HeaderVersionMessage(const std::string& name, std::uint32_t currentVersion);

/// What every engine reader does first: reads the header, then throws FileError with the format message when
/// the magic differs or the size field differs from the file's size, else with the version message when the
/// version differs. `name` is the file name as the reader was given it.
VersionedFileHeader ReadVersionedFileHeader(FileBinary& file, const char* magic, std::uint32_t version,
                                            const std::string& name);
/// The same checks for readers of several versions: only magic and size; the reader tests the version.
VersionedFileHeader ReadVersionedFileHeaderAnyVersion(FileBinary& file, const char* magic,
                                                      const std::string& name);

} // namespace Nerovane
