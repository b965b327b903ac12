/// @file
/// The high-score table and its file.
#include "framework/HighScoresTable.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "tools/UnreadableFile.h"

#include <algorithm>
#include <limits>

namespace GameFramework
{

namespace
{

constexpr const char* kMagic = "GFHSF";
constexpr std::int32_t kVersion = 101;
constexpr std::uint32_t kLastSequence = std::numeric_limits<std::uint32_t>::max();

/// Grows by one and stops at the largest value rather than wrapping to the front of the order.
std::uint32_t Following(std::uint32_t sequence)
{
    return sequence == kLastSequence ? sequence : sequence + 1;
}

} // namespace

HighScoresTable::HighScoresTable(const std::string& givenFolder) : file(kMagic, kVersion), folder(givenFolder)
{
    Load();
}

HighScoresTable::~HighScoresTable()
{
    file.Abandon();
}

void HighScoresTable::Load()
{
    const std::string path = GetPath();
    try
    {
        file.Open(GameTools::VersionedFile::Reading, path);
        Read();
        file.Close();
    }
    catch (const Nerovane::FileError&)
    {
        file.Abandon();
        nextSequence = 0;
        entries.clear();
        if (GameTools::KeepUnreadableFile(path))
            Save();
    }
}

void HighScoresTable::Read()
{
    Nerovane::FileBinary& in = *file.GetFile();
    nextSequence = Nerovane::ReadValue<std::uint32_t>(in);
    const auto count = Nerovane::ReadValue<std::uint32_t>(in);
    // Appended one by one: a lying count ends at the file's end, never in a huge reservation.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        HighScoreEntry& entry = *entries.emplace_back(std::make_unique<HighScoreEntry>());
        in.ReadWString(entry.name);
        entry.key = Nerovane::ReadValue<std::int32_t>(in);
        entry.score = Nerovane::ReadValue<std::uint32_t>(in);
        entry.sequence = Nerovane::ReadValue<std::uint32_t>(in);
        // A damaged file may hold sequences at or above its counter: a new score must never rank ahead of
        // an older equal one.
        if (entry.sequence >= nextSequence)
            nextSequence = Following(entry.sequence);
    }
}

const HighScoreEntry* HighScoresTable::AddScore(const std::wstring& name, std::int32_t key, std::uint32_t score)
{
    const HighScoreEntry* added =
        entries.emplace_back(std::make_unique<HighScoreEntry>(HighScoreEntry{name, key, score, nextSequence}))
            .get();
    nextSequence = Following(nextSequence);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a->score != b->score ? a->score > b->score : a->sequence < b->sequence;
    });
    std::int32_t kept = 0;
    bool made = true;
    std::erase_if(entries, [&](const auto& entry) {
        if (entry->key != key || ++kept <= maxPerKey)
            return false;
        made = made && entry.get() != added;
        return true;
    });
    Save();
    return made ? added : nullptr;
}

void HighScoresTable::Save()
{
    try
    {
        file.Open(GameTools::VersionedFile::Writing, GetPath());
        Nerovane::FileBinary& out = *file.GetFile();
        Nerovane::WriteValue(out, nextSequence);
        Nerovane::WriteValue(out, static_cast<std::uint32_t>(entries.size()));
        for (const auto& entry : entries)
        {
            out.WriteWString(entry->name);
            Nerovane::WriteValue(out, entry->key);
            Nerovane::WriteValue(out, entry->score);
            Nerovane::WriteValue(out, entry->sequence);
        }
        file.Close();
    }
    catch (const Nerovane::FileError&)
    {
        // Given up silently: the table in memory stays complete and the next score writes it all.
        file.Abandon();
    }
}

std::string HighScoresTable::GetPath() const
{
    return folder + "\\" + kFileName;
}

} // namespace GameFramework
