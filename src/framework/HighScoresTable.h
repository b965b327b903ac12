/// @file
/// The best scores of all players, at most ten per key (the game uses the
/// player's mode as the key), kept in "high_scores.hsf" in the saved-games
/// folder ("GFHSF", 101). Read at construction, rewritten after every added
/// score; nothing is written at exit.
#pragma once

#include "tools/VersionedFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameFramework
{

struct HighScoreEntry
{
    std::wstring name;
    std::int32_t key = 0;
    std::uint32_t score = 0;
    /// Order of arrival: an older entry stays ahead of a newer one with the same score.
    std::uint32_t sequence = 0;
};

class HighScoresTable
{
public:
    static constexpr const char* kFileName = "high_scores.hsf";

    /// Reads the file; an unreadable one is kept aside and a fresh empty file written.
    explicit HighScoresTable(const std::string& folder);
    ~HighScoresTable();
    HighScoresTable(const HighScoresTable&) = delete;
    HighScoresTable& operator=(const HighScoresTable&) = delete;

    /// Adds the score, keeps the best maxPerKey of its key and saves. The new entry, or null when it did not
    /// make them; entries pushed out are deleted.
    const HighScoreEntry* AddScore(const std::wstring& name, std::int32_t key, std::uint32_t score);
    /// Writes the file; never throws and logs nothing. On failure the old file stays as it was.
    void Save();

    /// All keys together, in table order (as read, until the first AddScore).
    const std::vector<std::unique_ptr<HighScoreEntry>>& GetEntries() const { return entries; }
    std::int32_t GetMaxPerKey() const { return maxPerKey; }
    std::uint32_t GetNextSequence() const { return nextSequence; }

private:
    void Load();
    void Read();
    std::string GetPath() const;

    GameTools::VersionedFile file;
    std::int32_t maxPerKey = 10;
    std::vector<std::unique_ptr<HighScoreEntry>> entries;
    std::string folder;
    std::uint32_t nextSequence = 0;
};

} // namespace GameFramework
