/// @file
/// Reading, checking and writing the common file header.
#include "core/VersionedFileHeader.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"

#include <cstring>

namespace Nerovane
{

// Converts the header between its 13 bytes on disk and a struct, and rejects files whose header
// does not fit. Read and Write go field by field, since the struct may hold padding that the file
// does not. The strict reader calls the any-version one first, so a wrong magic or size is
// reported ahead of a wrong version. Magic arguments must have at least five readable characters,
// and no terminator is stored.
VersionedFileHeader VersionedFileHeader::Make(const char* magic, std::uint32_t version, std::uint32_t size)
{
    VersionedFileHeader header;
    header.size = size;
    std::memcpy(header.magic.data(), magic, header.magic.size());
    header.version = version;
    return header;
}

bool VersionedFileHeader::HasMagic(const char* expected) const
{
    return std::memcmp(magic.data(), expected, magic.size()) == 0;
}

VersionedFileHeader VersionedFileHeader::Read(FileBinary& file)
{
    std::uint8_t bytes[kSize];
    file.Read(kSize, bytes);
    VersionedFileHeader header;
    header.size = DecodeValue<std::uint32_t>(bytes);
    std::memcpy(header.magic.data(), bytes + 4, header.magic.size());
    // Offset 9 follows 4 bytes of size and 5 of magic.
    header.version = DecodeValue<std::uint32_t>(bytes + 9);
    return header;
}

void VersionedFileHeader::Write(FileBinary& file) const
{
    WriteValue(file, size);
    file.Write(static_cast<std::uint32_t>(magic.size()), magic.data());
    WriteValue(file, version);
}

std::string HeaderFormatMessage(const std::string& name)
{
    return "Incorrect \"" + name + "\" file format";
}

std::string HeaderVersionMessage(const std::string& name, std::uint32_t currentVersion)
{
    return "Incorrect \"" + name + "\" format version, current is " + std::to_string(currentVersion);
}

VersionedFileHeader ReadVersionedFileHeaderAnyVersion(FileBinary& file, const char* magic,
                                                      const std::string& name)
{
    const VersionedFileHeader header = VersionedFileHeader::Read(file);
    // The stored size must match the real one, so a file cut short or with bytes appended is
    // refused, as is one still holding Make's default size of 0.
    if (!header.HasMagic(magic) || header.size != static_cast<std::uint32_t>(file.GetSize()))
        throw FileError(HeaderFormatMessage(name));
    return header;
}

VersionedFileHeader ReadVersionedFileHeader(FileBinary& file, const char* magic, std::uint32_t version,
                                            const std::string& name)
{
    const VersionedFileHeader header = ReadVersionedFileHeaderAnyVersion(file, magic, name);
    if (header.version != version)
        throw FileError(HeaderVersionMessage(name, version));
    return header;
}

} // namespace Nerovane
