/// @file
/// Versioned file fixtures.
#include "formats/VersionedFileWriter.h"

#include "formats/ByteWriter.h"

namespace Formats
{

std::vector<std::uint8_t> WriteVersionedFile(const VersionedFileRecord& record)
{
    std::vector<std::uint8_t> out;
    // The header is 4 bytes of size, 5 of magic and 4 of version, and the size counts the header
    // too: a 49-byte body gives 62.
    const std::size_t total = 13 + record.body.size();
    PutU32(out, record.sizeField.value_or(static_cast<std::uint32_t>(total)));
    for (std::size_t i = 0; i < 5; ++i)
        PutU8(out, i < record.magic.size() ? static_cast<std::uint8_t>(record.magic[i]) : 0);
    PutU32(out, record.version);
    out.insert(out.end(), record.body.begin(), record.body.end());
    // The cut comes last, so the size field still holds the uncut length. A limit beyond the end
    // adds nothing.
    if (record.truncatedTo && *record.truncatedTo < out.size())
        out.resize(*record.truncatedTo);
    return out;
}

} // namespace Formats
