/*
 * Checks the high score table and the file behind it: ranking, the limit per key, sequence
 * numbers, damaged files and failing saves. A table loads its file when it is constructed and
 * saves on each AddScore, so a test puts a file in place first, builds the table, and then
 * compares both the entries and the raw bytes. The expected bytes come from a separate writer, so
 * a mistake shared by the table's own loading and saving still shows. The fixture publishes the
 * file service the table works through.
 */
#include "framework/HighScoresTable.h"

#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "formats/ProfileListWriter.h"
#include "platform/FailureInjection.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Formats::HighScoreRecord;
using GameFramework::HighScoresTable;
using Platform::FailureInjection;

namespace
{

namespace fs = std::filesystem;

// Keeps zero bytes, since the length comes from the range and not from a terminator.
std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

/// The table as the writer's entries, in table order.
std::vector<std::string> Rows(const HighScoresTable& table)
{
    // A row reads "name key score #sequence", for example "Ben 0 2147483648 #1". Going through a
    // path turns the wide name into a narrow one.
    std::vector<std::string> rows;
    for (const auto& entry : table.GetEntries())
        rows.push_back(fs::path(entry->name).string() + " " + std::to_string(entry->key) + " " +
                       std::to_string(entry->score) + " #" + std::to_string(entry->sequence));
    return rows;
}

class HighScoresTableTest : public ::testing::Test
{
protected:
    HighScoresTableTest() { Nerovane::FileManager::Publish(&files); }
    // Failure points are global to the process; without this, a test that leaves early on an
    // assertion would pass its armed failure on to the next one.
    ~HighScoresTableTest() override { FailureInjection::DisarmAll(); }

    void WriteFile(const Formats::HighScoresRecord& record) const
    {
        temp.Write("saves/high_scores.hsf", Text(Formats::WriteHighScores(record)));
    }
    std::string Saved() const { return temp.Read("saves/high_scores.hsf"); }
    static std::string EmptyFile()
    {
        // A named record: g++ 12 at -O3 takes a braced temporary's string for uninitialised.
        const Formats::HighScoresRecord empty;
        return Text(Formats::WriteHighScores(empty));
    }
    /// The file the table should have written for its current entries.
    std::string Expected(const HighScoresTable& table) const
    {
        // Built from the entries in memory, in their present order, so comparing it with Saved()
        // tells whether the last change reached the disk.
        Formats::HighScoresRecord record;
        record.nextSequence = table.GetNextSequence();
        // Names are copied unit by unit from wide to 16-bit characters, which is enough for the
        // plain letters used here.
        for (const auto& entry : table.GetEntries())
            record.entries.push_back(
                {{std::u16string(entry->name.begin(), entry->name.end())}, entry->key, entry->score, entry->sequence});
        return Text(Formats::WriteHighScores(record));
    }

    // The order of these members matters: the file service and the folder path are both
    // initialised from the temporary folder, so it has to be declared before them.
    TestSupport::TempFolder temp;
    Nerovane::FileManager files{"data", 0, temp.DrivePath(), false};
    TestSupport::CapturedLog log;
    const std::string folder = temp.DrivePath() + "\\saves";
};

TEST_F(HighScoresTableTest, ScoresAreOrderedByScoreThenArrivalAndTheFileMatchesTheWriter)
{
    HighScoresTable table(folder);
    // Building a table where no file exists already writes an empty one.
    EXPECT_EQ(Saved(), EmptyFile());
    EXPECT_EQ(table.GetMaxPerKey(), 10);
    table.AddScore(L"Anna", 0, 5);
    // This score would be negative as a signed 32-bit number; it must still rank first.
    table.AddScore(L"Ben", 0, 0x80000000u);
    table.AddScore(L"Cy", 1, 70);
    table.AddScore(L"Dora", 0, 5);
    // Scores of different keys share one ranking. Anna and Dora both have 5, and the lower
    // sequence number, 0 against 3, puts Anna first.
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"Ben 0 2147483648 #1", "Cy 1 70 #2", "Anna 0 5 #0",
                                                     "Dora 0 5 #3"}));
    Formats::HighScoresRecord expected;
    expected.nextSequence = 4;
    expected.entries = {{{u"Ben"}, 0, 0x80000000u, 1}, {{u"Cy"}, 1, 70, 2}, {{u"Anna"}, 0, 5, 0},
                        {{u"Dora"}, 0, 5, 3}};
    EXPECT_EQ(Saved(), Text(Formats::WriteHighScores(expected)));

    const HighScoresTable reread(folder);
    EXPECT_EQ(Rows(reread), Rows(table));
    EXPECT_EQ(reread.GetNextSequence(), 4u);
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

TEST_F(HighScoresTableTest, OnlyTheBestTenOfAKeyStay)
{
    HighScoresTable table(folder);
    // Fills key 7 with the scores 100 to 109, which take the sequence numbers 0 to 9.
    for (std::uint32_t i = 0; i < 10; ++i)
        ASSERT_NE(table.AddScore(L"P" + std::to_wstring(i), 7, 100 + i), nullptr);
    // Each of these beats the earlier ones, so none is refused; 1000 and 1001 drop out again and
    // 1002 to 1011 remain. They use up the sequence numbers 10 to 21.
    for (std::uint32_t i = 0; i < 12; ++i)
        ASSERT_NE(table.AddScore(L"Other", 8, 1000 + i), nullptr) << "higher scores of another key";
    // Their best ten stay beside all ten of key 7.
    ASSERT_EQ(table.GetEntries().size(), 20u);
    EXPECT_EQ(Rows(table).back(), "P0 7 100 #0");

    // The next numbers are 22, 23 and 24. A score of 99 is too low, and 100 only ties with the
    // older P0, so both are refused. 101 enters and pushes P0 out; it ranks last because P1 has
    // the same score and an older number.
    const struct
    {
        std::uint32_t score;
        bool made;
        std::string lowest;
    } cases[] = {
        {99, false, "P0 7 100 #0"},
        {100, false, "P0 7 100 #0"},
        {101, true, "New 7 101 #24"},
    };
    for (const auto& c : cases)
    {
        const std::uint32_t sequence = table.GetNextSequence();
        // With the old file gone, whatever Saved() returns must have been written by the AddScore
        // below, even when the score is refused.
        fs::remove(temp.Path() / "saves" / "high_scores.hsf");
        const auto* added = table.AddScore(L"New", 7, c.score);
        EXPECT_EQ(added != nullptr, c.made) << c.score;
        // A refused score uses up its number too.
        EXPECT_EQ(table.GetNextSequence(), sequence + 1) << c.score;
        EXPECT_EQ(Saved(), Expected(table)) << c.score;
        EXPECT_EQ(table.GetEntries().size(), 20u) << c.score;
        std::vector<std::string> key7;
        // The spaces around the 7 make this match the key column and not a name such as "P7" or a
        // number such as "#7".
        for (const std::string& row : Rows(table))
            if (row.find(" 7 ") != std::string::npos)
                key7.push_back(row);
        ASSERT_EQ(key7.size(), 10u);
        EXPECT_EQ(key7.back(), c.lowest) << c.score;
        if (added != nullptr)
        {
            EXPECT_EQ(added->sequence, sequence);
        }
    }
}

TEST_F(HighScoresTableTest, AFileIsKeptInItsOwnOrderUntilTheNextScore)
{
    Formats::HighScoresRecord record;
    record.nextSequence = 3;
    record.entries = {{{u"Low"}, 0, 1, 0}, {{u"High"}, 0, 9, 1}, {{u"Mid"}, 0, 5, 2}};
    WriteFile(record);
    HighScoresTable table(folder);
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"Low 0 1 #0", "High 0 9 #1", "Mid 0 5 #2"}));
    // Loading leaves the file as it was, even though its rows are out of order.
    EXPECT_EQ(Saved(), Text(Formats::WriteHighScores(record)));
    // The first added score sorts the whole table, old rows included; New ties with Mid at 5 and
    // goes behind it.
    table.AddScore(L"New", 0, 5);
    EXPECT_EQ(Rows(table),
              (std::vector<std::string>{"High 0 9 #1", "Mid 0 5 #2", "New 0 5 #3", "Low 0 1 #0"}));
}

// The counter becomes the larger of the stored counter and the highest stored sequence plus one,
// and stops at 0xFFFFFFFF. A counter of 1 with the rows 4 and 2 gives 5; a row of 0xFFFFFFFF
// leaves no higher number and gives 0xFFFFFFFF.
TEST_F(HighScoresTableTest, StoredSequencesRaiseTheCounterWhichNeverWraps)
{
    const struct
    {
        std::uint32_t nextSequence;
        std::vector<std::uint32_t> stored;
        std::uint32_t next;
    } cases[] = {
        {5, {1, 2}, 5},
        {1, {4, 2}, 5},
        {0, {7, 7}, 8},
        {3, {0xFFFFFFFFu}, 0xFFFFFFFFu},
        {0xFFFFFFFFu, {}, 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
    {
        Formats::HighScoresRecord record;
        record.nextSequence = c.nextSequence;
        for (const std::uint32_t sequence : c.stored)
            record.entries.push_back({{u"Old"}, 0, 5, sequence});
        WriteFile(record);
        HighScoresTable table(folder);
        EXPECT_EQ(table.GetNextSequence(), c.next) << c.nextSequence;
        // An equal new score ranks behind every older one.
        table.AddScore(L"New", 0, 5);
        // In the fourth case Old and New both carry 0xFFFFFFFF, so the number cannot decide the
        // tie, and the new row must still come last.
        EXPECT_EQ(Rows(table).back(), "New 0 5 #" + std::to_string(c.next)) << c.nextSequence;
        // Taking the minimum first keeps the expected value from overflowing: 5 gives 6, while
        // 0xFFFFFFFF stays 0xFFFFFFFF.
        EXPECT_EQ(table.GetNextSequence(), std::min(c.next, 0xFFFFFFFEu) + 1) << c.nextSequence;
    }
}

TEST_F(HighScoresTableTest, AnUnreadableFileIsKeptAsideAndReplacedByAnEmptyTable)
{
    Formats::HighScoresRecord good;
    good.nextSequence = 2;
    good.entries = {{{u"Anna"}, 0, 50, 0}, {{u"Ben"}, 0, 40, 1}};
    // Each damaged file differs from the good record in one point, so each rejection has a single
    // cause; "short" is the exception and is no record at all.
    auto cut = good;
    cut.truncatedTo = 25;
    auto lyingCount = good;
    lyingCount.entryCount = 0xFFFFFFFFu;
    auto foreign = good;
    foreign.magic = "FLPMF";
    auto otherVersion = good;
    otherVersion.version = 100;
    auto unterminated = good;
    unterminated.entries[1].name = {u"Ben", 250, false};
    const std::vector<std::string> damaged = {
        Text(Formats::WriteHighScores(cut)),          Text(Formats::WriteHighScores(lyingCount)),
        Text(Formats::WriteHighScores(foreign)),      Text(Formats::WriteHighScores(otherVersion)),
        Text(Formats::WriteHighScores(unterminated)), "short"};
    for (std::size_t i = 0; i < damaged.size(); ++i)
    {
        // Overwrites the empty file the previous round left behind; the backups of earlier rounds
        // stay in the folder.
        temp.Write("saves/high_scores.hsf", damaged[i]);
        const HighScoresTable table(folder);
        EXPECT_TRUE(table.GetEntries().empty()) << i;
        EXPECT_EQ(table.GetNextSequence(), 0u) << i;
        EXPECT_EQ(Saved(), EmptyFile()) << i;
        // The first backup ends in ".bad" and the following ones count from 2: index 1 gives
        // ".bad2", index 5 gives ".bad6".
        const std::string backup = "saves/high_scores.hsf.bad" + (i == 0 ? std::string() : std::to_string(i + 1));
        EXPECT_EQ(temp.Read(backup), damaged[i]) << i;
        // Checked in every round, since a later backup must not replace the first.
        EXPECT_EQ(temp.Read("saves/high_scores.hsf.bad"), damaged[0]) << i;
    }
    // A missing file simply gets the fresh one.
    fs::remove(temp.Path() / "saves" / "high_scores.hsf");
    const HighScoresTable fresh(folder);
    EXPECT_EQ(Saved(), EmptyFile());
    // Six damaged files make ".bad6" the last backup; a ".bad7" would mean that the missing file
    // was treated as damaged.
    EXPECT_FALSE(fs::exists(temp.Path() / "saves" / ("high_scores.hsf.bad" + std::to_string(damaged.size() + 1))));
}

TEST_F(HighScoresTableTest, FailedSavesKeepThePreviousFileAndTheTableInMemory)
{
    HighScoresTable table(folder);
    table.AddScore(L"Anna", 0, 50);
    std::string previous = Saved();
    // The score of the next Ben and, once added, the highest in the table. It grows by one per
    // failed save, so each new Ben ranks first and is not refused.
    std::uint32_t score = 60;
    // Run after a save that was made to fail: the old file must be intact, no temporary file left,
    // and the new score still in memory. It then saves successfully and makes that file the one to
    // compare with next time.
    const auto expectKept = [&](const std::string& what)
    {
        EXPECT_EQ(Saved(), previous) << what;
        EXPECT_FALSE(fs::exists(temp.Path() / "saves" / "high_scores.hsf.tmp")) << what;
        EXPECT_EQ(table.GetEntries().front()->score, score) << what;
        EXPECT_TRUE(log.Text().empty()) << what << "\n" << log.Text();
        // The next change writes everything.
        FailureInjection::DisarmAll();
        // After ten of these rows a further one is refused, but a refused score saves the table as
        // well, so the check still holds.
        table.AddScore(L"Next", 1, 1);
        EXPECT_EQ(Saved(), Expected(table)) << what;
        EXPECT_EQ(Rows(HighScoresTable(folder)), Rows(table)) << what;
        previous = Saved();
        ++score;
    };
    // Fails the save while opening, flushing to disk and moving the finished file into place, one
    // at a time.
    for (const char* step : {"fopen", "_commit", "MoveFileExA"})
    {
        FailureInjection::Arm(step, 1);
        table.AddScore(L"Ben", 0, score);
        expectKept(step);
    }
    // Lets a growing number of writes succeed before one fails, so that each write of a save gets
    // its turn. The loop ends at the first save that needs no more writes than were let through.
    for (int writes = 0;; ++writes)
    {
        FailureInjection::ArmAfter("fwrite", writes, 1);
        table.AddScore(L"Ben", 0, score);
        // The last round never reaches its failure point, so it must be cleared before anything
        // else writes.
        FailureInjection::DisarmAll();
        if (Saved() == Expected(table))
            break;
        expectKept("fwrite " + std::to_string(writes));
    }
}

TEST_F(HighScoresTableTest, AnInterruptedSaveLeavesTheOldFileLoading)
{
    HighScoresTable table(folder);
    table.AddScore(L"Anna", 0, 50);
    const std::string previous = Saved();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // The child stands for a program killed in the middle of a save: it opens the file for
    // writing, puts down four bytes and stops without closing it.
    if (child == 0)
    {
        Nerovane::FileManager::Publish(&files);
        GameTools::VersionedFile file("GFHSF", 101);
        file.Open(GameTools::VersionedFile::Writing, folder + "\\high_scores.hsf");
        file.GetFile()->Write(4, "\x09\0\0\0");
        // _exit does not flush stream buffers, so the partial data has to be pushed out by hand to
        // be on the disk at all.
        std::fflush(file.GetFile()->GetStream());
        // Leaves without running destructors; a normal return would finish the file and also clean
        // up the temporary folder the parent still uses.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that crashed would have proved nothing about the interrupted save, so it must have
    // ended through _exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(Saved(), previous);
    EXPECT_EQ(Rows(HighScoresTable(folder)), (std::vector<std::string>{"Anna 0 50 #0"}));
}

} // namespace
