/// @file
/// Writes "FLPMF" profile list files and "GFHSF" high-score files for tests
/// and fuzz seeds, with any field values, lying counts, names without their
/// terminator and the header's size field or length free to lie.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Formats
{

/// A short wide string: the count byte (units + terminator unless given) and the UTF-16LE units.
struct ShortWideText
{
    std::u16string text;
    std::optional<std::uint8_t> count;
    bool terminator = true;
};

struct BestTimeRecord
{
    std::int32_t stage = 0;
    std::int32_t level = 0;
    ShortWideText name;
    std::int32_t mode = 0;
    float time = 0.0f;
};

struct ProfileListRecord
{
    /// The current player; empty for none.
    ShortWideText current;
    std::vector<BestTimeRecord> records;
    /// The record count field; the number of records when absent.
    std::optional<std::uint32_t> recordCount;

    std::string magic = "FLPMF";
    std::uint32_t version = 100;
    std::optional<std::uint32_t> sizeField;
    std::optional<std::size_t> truncatedTo;
};

struct HighScoreRecord
{
    ShortWideText name;
    std::int32_t key = 0;
    std::uint32_t score = 0;
    std::uint32_t sequence = 0;
};

struct HighScoresRecord
{
    std::uint32_t nextSequence = 0;
    std::vector<HighScoreRecord> entries;
    /// The entry count field; the number of entries when absent.
    std::optional<std::uint32_t> entryCount;

    std::string magic = "GFHSF";
    std::uint32_t version = 101;
    std::optional<std::uint32_t> sizeField;
    std::optional<std::size_t> truncatedTo;
};

std::vector<std::uint8_t> WriteProfileList(const ProfileListRecord& record);
std::vector<std::uint8_t> WriteHighScores(const HighScoresRecord& record);

} // namespace Formats
