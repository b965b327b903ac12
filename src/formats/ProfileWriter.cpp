/// @file
/// Profile file fixtures.
#include "formats/ProfileWriter.h"

#include "formats/ByteWriter.h"
#include "formats/VersionedFileWriter.h"

namespace Formats
{

namespace
{

// Writes a 32-bit entry count, then each entry as a count byte and its 8-bit characters. "ab"
// becomes 3, 'a', 'b', 0; without the terminator it becomes 2, 'a', 'b'. Both counts can be
// overridden without changing what follows them.
void PutList(std::vector<std::uint8_t>& out, const std::vector<ProfileListEntry>& entries,
             const std::optional<std::uint32_t>& count)
{
    PutU32(out, count.value_or(static_cast<std::uint32_t>(entries.size())));
    for (const ProfileListEntry& entry : entries)
    {
        const std::size_t bytes = entry.text.size() + (entry.terminator ? 1 : 0);
        PutU8(out, entry.count.value_or(static_cast<std::uint8_t>(bytes)));
        out.insert(out.end(), entry.text.begin(), entry.text.end());
        if (entry.terminator)
            PutU8(out, 0);
    }
}

} // namespace

std::vector<std::uint8_t> WriteProfileGamePart(const ProfileGameRecord& record)
{
    // There is no header here, since these bytes go inside a profile's body. With both lists empty
    // the part is 32 bytes long, of which 8 are the two list counts.
    std::vector<std::uint8_t> out;
    for (const std::uint32_t value : {record.flags, record.days, record.money})
        PutU32(out, value);
    PutF32(out, record.mood);
    PutU32(out, record.tips);
    PutList(out, record.upgrades, record.upgradeCount);
    PutList(out, record.houseParts, record.housePartCount);
    PutU32(out, record.lastBuildDay);
    return out;
}

std::vector<std::uint8_t> WriteProfileBody(const ProfileRecord& record)
{
    std::vector<std::uint8_t> out;
    // The count is in UTF-16 units, not bytes: "Ann" with its terminator gives 4, and eight bytes
    // follow.
    const std::size_t units = record.name.size() + (record.nameTerminator ? 1 : 0);
    PutU8(out, record.nameCount.value_or(static_cast<std::uint8_t>(units)));
    for (const char16_t unit : record.name)
        PutU16(out, unit);
    if (record.nameTerminator)
        PutU16(out, 0);
    // The order in this list is the file order. The cast to unsigned keeps the bits of negative
    // values, so -1 is written as FF FF FF FF.
    for (const std::int32_t value : {record.mode, record.carriedValue, record.score, record.stage,
                                     record.level, record.furthestStage, record.furthestLevel})
        PutU32(out, static_cast<std::uint32_t>(value));
    PutU8(out, record.completed);
    // The field can differ from the number of results written below, 16 bytes each, because the
    // loop goes by the vector alone.
    PutU32(out, record.resultCount.value_or(static_cast<std::uint32_t>(record.results.size())));
    for (const ProfileResultRecord& result : record.results)
    {
        PutU32(out, static_cast<std::uint32_t>(result.mode));
        PutU32(out, static_cast<std::uint32_t>(result.stage));
        PutU32(out, static_cast<std::uint32_t>(result.level));
        PutF32(out, result.time);
    }
    PutU32(out, static_cast<std::uint32_t>(record.tutorialFlags));
    PutU8(out, record.gameInProgress);
    PutF32(out, record.musicVolume);
    PutF32(out, record.soundVolume);
    // The extra bytes go in as they are, with no length before them, so nothing in the body marks
    // where they start. With an empty name, no results and no extra bytes the body is 49 bytes and
    // the file 62.
    out.insert(out.end(), record.extra.begin(), record.extra.end());
    return out;
}

std::vector<std::uint8_t> WriteProfile(const ProfileRecord& record)
{
    // The size and truncation settings take effect only here, so WriteProfileBody gives the full
    // body whatever they hold.
    return WriteVersionedFile(
        {record.magic, record.version, WriteProfileBody(record), record.sizeField, record.truncatedTo});
}

} // namespace Formats
