// High scores: the input is the "high_scores.hsf" of a temporary saved-games
// folder. A table that loads gets one more score, which must be saved and
// read back the same; an unreadable file is kept aside, byte for byte, and
// replaced by an empty table.
#include "FuzzGameFolder.h"
#include "FuzzTarget.h"

#include "formats/ProfileListWriter.h"
#include "framework/HighScoresTable.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// Binary mode keeps line endings and control bytes as stored, which the byte comparison with the
// input needs. A file that cannot be opened reads as an empty string.
std::string Contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzGameFolder folder("high-scores", "high_scores.hsf");
    const std::filesystem::path backup = folder.DataFolder() / "high_scores.hsf.bad";
    // The folder is shared by all inputs, so a backup left by an earlier one would make a table
    // that loads now look as if it had been refused.
    std::filesystem::remove(backup);
    folder.Write(data, size);
    const std::string saves = folder.BaseFolder() + "\\data";
    GameFramework::HighScoresTable table(saves);
    const bool keptAside = std::filesystem::exists(backup);
    // A backup proves that the file was refused, so nothing of it may have reached the table: no
    // entries, a next sequence of 0, and the input's exact bytes in the backup.
    if (keptAside && (!table.GetEntries().empty() || table.GetNextSequence() != 0 ||
                      Contents(backup) != std::string(reinterpret_cast<const char*>(data), size)))
        std::abort();
    const std::uint32_t sequence = table.GetNextSequence();
    // A sequence still to be handed out must lie above those in use. With entries 0, 1 and 2 a
    // next sequence of 3 passes and 2 aborts. At 0xFFFFFFFF no higher number exists, so the check
    // is waived.
    for (const auto& entry : table.GetEntries())
        if (entry->sequence >= sequence && sequence != 0xFFFFFFFFu)
            std::abort();
    table.AddScore(L"Fuzz", 0, 5);
    // The first table is still alive here, so the new score must have been saved by AddScore
    // itself and not by a destructor.
    const GameFramework::HighScoresTable again(saves);
    if (again.GetEntries().size() != table.GetEntries().size() || again.GetNextSequence() != table.GetNextSequence())
        std::abort();
    // The sizes were found equal above, so one index is valid in both tables.
    for (std::size_t i = 0; i < again.GetEntries().size(); ++i)
        if (again.GetEntries()[i]->sequence != table.GetEntries()[i]->sequence)
            std::abort();
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    const Formats::HighScoresRecord empty;
    Formats::HighScoresRecord plain;
    plain.nextSequence = 3;
    plain.entries = {{{u"Anna"}, 0, 90, 0}, {{u"Ben"}, 0, 0x80000000u, 1}, {{u"Cy"}, 1, 5, 2}};
    Formats::HighScoresRecord duplicated = plain;
    // The stored next sequence of 0 lies below the entries' 0, 1 and 2, and 1 is used twice; if
    // this loads, the table must report a next sequence above 2.
    duplicated.nextSequence = 0;
    duplicated.entries.push_back({{u"Dup"}, 0, 90, 1});
    Formats::HighScoresRecord last = plain;
    last.nextSequence = 0xFFFFFFFFu;
    last.entries[0].sequence = 0xFFFFFFFFu;
    // Claims about a billion entries where three follow.
    Formats::HighScoresRecord lying = plain;
    lying.entryCount = 0x40000000;
    Formats::HighScoresRecord unterminated = plain;
    unterminated.entries[2].name = {u"Cy", 255, false};
    return {Formats::WriteHighScores(empty),        Formats::WriteHighScores(plain),
            Formats::WriteHighScores(duplicated), Formats::WriteHighScores(last),
            Formats::WriteHighScores(lying),      Formats::WriteHighScores(unterminated)};
}
