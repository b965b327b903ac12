/// @file
/// Profile list and high-score file fixtures.
#include "formats/ProfileListWriter.h"

#include "formats/ByteWriter.h"
#include "formats/VersionedFileWriter.h"

namespace Formats
{

namespace
{

void PutShortWideText(std::vector<std::uint8_t>& out, const ShortWideText& text)
{
    // The count is in 16-bit units and includes the terminator: "Bob" gives 4, followed by eight
    // bytes. The cast to a byte keeps only the low eight bits, so 256 units would be written as 0.
    const std::size_t units = text.text.size() + (text.terminator ? 1 : 0);
    PutU8(out, text.count.value_or(static_cast<std::uint8_t>(units)));
    for (const char16_t unit : text.text)
        PutU16(out, unit);
    if (text.terminator)
        PutU16(out, 0);
}

} // namespace

std::vector<std::uint8_t> WriteProfileList(const ProfileListRecord& record)
{
    // The body is finished first because WriteVersionedFile works out the header's total size from
    // its length.
    std::vector<std::uint8_t> body;
    PutShortWideText(body, record.current);
    // An explicit count changes this field only; the loop below still writes the records that
    // exist. With two records and a recordCount of 5, the file claims five and holds two.
    PutU32(body, record.recordCount.value_or(static_cast<std::uint32_t>(record.records.size())));
    for (const BestTimeRecord& best : record.records)
    {
        PutU32(body, static_cast<std::uint32_t>(best.stage));
        PutU32(body, static_cast<std::uint32_t>(best.level));
        PutShortWideText(body, best.name);
        PutU32(body, static_cast<std::uint32_t>(best.mode));
        PutF32(body, best.time);
    }
    return WriteVersionedFile({record.magic, record.version, body, record.sizeField, record.truncatedTo});
}

std::vector<std::uint8_t> WriteHighScores(const HighScoresRecord& record)
{
    // The sequence and the count are followed by the entries in vector order, with no sorting by
    // score or sequence. An entry with an empty name and its terminator takes 15 bytes: 3 for the
    // name and 12 for the three numbers.
    std::vector<std::uint8_t> body;
    PutU32(body, record.nextSequence);
    PutU32(body, record.entryCount.value_or(static_cast<std::uint32_t>(record.entries.size())));
    for (const HighScoreRecord& entry : record.entries)
    {
        PutShortWideText(body, entry.name);
        PutU32(body, static_cast<std::uint32_t>(entry.key));
        PutU32(body, entry.score);
        PutU32(body, entry.sequence);
    }
    return WriteVersionedFile({record.magic, record.version, body, record.sizeField, record.truncatedTo});
}

} // namespace Formats
