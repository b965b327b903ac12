/// @file
/// Writes "PTPRF" profile files for tests and fuzz seeds, with any field
/// values, a lying name count or result count, the name's terminator left
/// out, extra bytes after the volumes (a derived profile's fields) and the
/// header's size field or length free to lie; and the café's part of the
/// file, for `extra`, with lying list counts and entries without their zero
/// byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Formats
{

struct ProfileResultRecord
{
    std::int32_t mode = 0;
    std::int32_t stage = 0;
    std::int32_t level = 0;
    float time = 0.0f;
};

struct ProfileRecord
{
    /// UTF-16 code units, written little endian.
    std::u16string name;
    /// The count byte; the units + terminator when absent.
    std::optional<std::uint8_t> nameCount;
    bool nameTerminator = true;
    std::int32_t mode = 0;
    std::int32_t carriedValue = 3;
    std::int32_t score = 0;
    std::int32_t stage = 0;
    std::int32_t level = 0;
    std::int32_t furthestStage = 0;
    std::int32_t furthestLevel = 0;
    std::uint8_t completed = 0;
    std::vector<ProfileResultRecord> results;
    /// The result count field; the number of results when absent.
    std::optional<std::uint32_t> resultCount;
    std::int32_t tutorialFlags = 0;
    std::uint8_t gameInProgress = 0;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    /// Written after the sound volume.
    std::vector<std::uint8_t> extra;

    std::string magic = "PTPRF";
    std::uint32_t version = 108;
    /// The header's total size; the real size when absent.
    std::optional<std::uint32_t> sizeField;
    /// The file is cut to this many bytes when longer.
    std::optional<std::size_t> truncatedTo;
};

/// One entry of the café's string lists.
struct ProfileListEntry
{
    std::string text;
    /// The count byte; the characters + terminator when absent.
    std::optional<std::uint8_t> count;
    bool terminator = true;
};

/// The café's fields after the volumes, in file order.
struct ProfileGameRecord
{
    std::uint32_t flags = 0;
    std::uint32_t days = 0;
    std::uint32_t money = 0;
    float mood = 0.5f;
    std::uint32_t tips = 0;
    std::vector<ProfileListEntry> upgrades;
    /// The upgrade count field; the number of entries when absent.
    std::optional<std::uint32_t> upgradeCount;
    std::vector<ProfileListEntry> houseParts;
    std::optional<std::uint32_t> housePartCount;
    std::uint32_t lastBuildDay = 0;
};

/// The café's part, to be written after the volumes as `ProfileRecord::extra`.
std::vector<std::uint8_t> WriteProfileGamePart(const ProfileGameRecord& record);

/// The body alone, as the profile writes it after the header.
std::vector<std::uint8_t> WriteProfileBody(const ProfileRecord& record);
std::vector<std::uint8_t> WriteProfile(const ProfileRecord& record);

} // namespace Formats
