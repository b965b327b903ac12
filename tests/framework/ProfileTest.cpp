/*
 * Checks how a profile is created, named, saved, loaded, renamed and deleted on disk, with a fresh
 * temporary folder for each test. A wide name given to TestProfile creates a profile and saves it
 * at once, while a narrow file name loads an existing file, so many tests change an object made
 * the first way and reload it the second way to see what reached the disk. Formats::WriteProfile
 * supplies the expected bytes and the deliberately damaged files. Saves go through a file with
 * ".tmp" added to its name that replaces the old one at the end; the failure tests break that path
 * at different points and compare the old file byte for byte.
 */
#include "framework/ProfileBase.h"

#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/Random.h"
#include "formats/ProfileWriter.h"
#include "platform/FailureInjection.h"
#include "platform/PathLayer.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"
#include "support/shell/TestProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using GameFramework::GameStateRecord;
using Platform::FailureInjection;
using TestSupport::TestProfile;

namespace
{

namespace fs = std::filesystem;

// Turns the bytes into a string of the same length, zeros included, so they can be compared with
// file content or written as is.
std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

/// The engine's generator as documented: digits a seed gives to file names.
std::string Digits(std::uint32_t seed, std::size_t count)
{
    // The seed advances before each digit, and the digit comes from bits 16 to 30 of the new seed.
    // A longer run therefore starts with the shorter one: the second group of twelve digits is
    // `Digits(seed, 24).substr(12)`.
    std::string digits;
    for (std::size_t i = 0; i < count; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        digits.push_back(static_cast<char>('0' + ((seed >> 16) & 0x7FFFu) % 10));
    }
    return digits;
}

// The five bytes TestProfile adds after the common fields: `days` with the low byte first, then
// `flag`. For 1234567, which is 0x12D687, they are 87 D6 12 00 and the flag.
std::vector<std::uint8_t> DerivedFields(std::int32_t days, std::uint8_t flag)
{
    return {static_cast<std::uint8_t>(days), static_cast<std::uint8_t>(days >> 8),
            static_cast<std::uint8_t>(days >> 16), static_cast<std::uint8_t>(days >> 24), flag};
}

/// Every file and folder below `root`, with the content of files, for before-and-after comparisons.
std::map<std::string, std::string> Listing(const fs::path& root)
{
    std::map<std::string, std::string> listing;
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        // Keys are relative to `root`, so two listings of the same tree compare equal entry by
        // entry. Links are sorted out before any file is opened, because reading through one would
        // record the content of its target.
        const std::string relative = fs::relative(entry.path(), root).string();
        if (entry.is_symlink() || entry.is_directory())
            listing[relative] = "<folder or link>";
        else
        {
            std::ifstream in(entry.path(), std::ios::binary);
            listing[relative] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return listing;
}

class ProfileTest : public ::testing::Test
{
protected:
    // The members are complete when the constructor's body runs, so the published pointer refers
    // to a finished manager. The destructor disarms the failures before the members go, which
    // keeps an armed failure from reaching the next test.
    ProfileTest() { Nerovane::FileManager::Publish(&files); }
    ~ProfileTest() override { FailureInjection::DisarmAll(); }

    std::string Saved(const TestProfile& profile) const
    {
        return temp.Read("saves/profiles/" + profile.GetFileName());
    }
    fs::path Profiles() const { return temp.Path() / "saves" / "profiles"; }
    void WriteProfile(const std::string& fileName, const Formats::ProfileRecord& record) const
    {
        temp.Write("saves/profiles/" + fileName, Text(Formats::WriteProfile(record)));
    }

    // The order of declaration matters: `files` and `folder` are both built from `temp`, so it has
    // to come first.
    TestSupport::TempFolder temp;
    Nerovane::FileManager files{"data", 0, temp.DrivePath(), false};
    TestSupport::CapturedLog log;
    const std::string folder = temp.DrivePath() + "\\saves";
};

TEST_F(ProfileTest, FileNamesComeFromTheNamesLettersAndSeededDigits)
{
    // The stem is filled up to 16 characters: letters in lower case, an underscore, then digits.
    // "Bob" gives 3 + 1 + 12 and fourteen letters give 14 + 1 + 1, while sixteen letters leave no
    // room for either underscore or digits.
    const std::uint32_t seed = 12345;
    const struct
    {
        const wchar_t* name;
        std::string fileName;
    } cases[] = {
        {L"Abcdefghijklmn", "abcdefghijklmn_" + Digits(seed, 1) + ".prf"},
        {L"Bob", "bob_" + Digits(seed, 12) + ".prf"},
        {L"ABCDEFGHIJKLMNOP", "abcdefghijklmnop.prf"},
        {L" Anna-Maria 2 ", "annamaria_" + Digits(seed, 6) + ".prf"},
        {L"12 ?! \x00e9\x4e2d", "_" + Digits(seed, 15) + ".prf"},
        {L"Anna", "anna_" + Digits(seed, 11) + ".prf"},
        {L"anna 2", "anna_" + Digits(seed, 11) + ".prf"},
        {L"\xdc00"
         L"Ann\xd800",
         "ann_" + Digits(seed, 12) + ".prf"},
    };
    for (const auto& c : cases)
    {
        // Seeding again for each case makes the drawn digits equal to those computed in the table.
        Nerovane::SetRandomSeed(seed);
        const TestProfile profile(c.name, folder);
        EXPECT_EQ(profile.GetFileName(), c.fileName) << fs::path(c.name).string();
        EXPECT_TRUE(fs::exists(Profiles() / c.fileName));
        // "Anna" and "anna 2" expect the same file name, so the file has to go before the next
        // case or that name would count as taken.
        fs::remove(Profiles() / c.fileName);
    }
    Nerovane::SetRandomSeed(seed);
    // Only the file name is reduced to letters; the stored name loses its outer spaces and keeps
    // its case, hyphen and digit.
    EXPECT_EQ(TestProfile(L" Anna-Maria 2 ", folder).GetName(), L"Anna-Maria 2");
}

TEST_F(ProfileTest, TakenFileNamesAndFoldersAreSkipped)
{
    const std::uint32_t seed = 99;
    const std::string first = "bob_" + Digits(seed, 12) + ".prf";
    temp.Write("saves/profiles/" + first, "someone else's");
    // A folder blocks the second candidate just as a file blocks the first. Each attempt draws
    // twelve further digits from the same sequence, so the third candidate uses digits 24 to 35.
    fs::create_directories(Profiles() / ("bob_" + Digits(seed, 24).substr(12) + ".prf"));
    Nerovane::SetRandomSeed(seed);
    const TestProfile bob(L"Bob", folder);
    EXPECT_EQ(bob.GetFileName(), "bob_" + Digits(seed, 36).substr(24) + ".prf");
    EXPECT_EQ(temp.Read("saves/profiles/" + first), "someone else's");

    // Sixteen letters have a single candidate: the second such profile still gets a file of its own.
    const TestProfile one(L"ABCDEFGHIJKLMNOP", folder);
    // The two names differ only in case and so fold to the same stem. The second falls back to
    // fourteen letters, an underscore and one digit, which with ".prf" makes 20 characters.
    const TestProfile two(L"abcdefghijklmnop", folder);
    EXPECT_EQ(one.GetFileName(), "abcdefghijklmnop.prf");
    EXPECT_EQ(two.GetFileName().substr(0, 15), "abcdefghijklmn_");
    EXPECT_EQ(two.GetFileName().size(), 20u);
    // Reading the first file again shows that creating the second profile did not overwrite it:
    // the name is still in capitals.
    const TestProfile reread(one.GetFileName(), folder);
    EXPECT_EQ(reread.GetName(), L"ABCDEFGHIJKLMNOP");
}

TEST_F(ProfileTest, SaveWritesTheWritersBytesAndReadsThemBack)
{
    TestProfile profile(L"Zo\x00eb \xd83d\xde00", folder);
    // Creating a profile resets it and then saves it, so a file exists before any setter is
    // called.
    EXPECT_EQ(profile.calls, (std::vector<std::string>{"Reset", "Write", "WriteSettings"}));
    profile.SetStage(2);
    profile.SetLevel(5);
    profile.SetFurthestStage(3);
    profile.SetFurthestLevel(1);
    profile.SetScore(-40);
    profile.SetCarriedValue(9);
    profile.SetCompleted(true);
    // The value needs more than 16 bits, so a field cut to a shorter width on the way would show.
    profile.SetTutorialFlags(0x10049);
    profile.SetGameInProgress(true);
    profile.days = 1234567;
    profile.flag = 0;
    profile.AddResult(std::make_unique<GameStateRecord>(GameStateRecord{0, 1, 4, 61.5f}));
    // No explicit Save follows, because AddResult saves the whole profile. The setters above must
    // therefore come before it for their values to be in the file compared below.
    profile.AddResult(std::make_unique<GameStateRecord>(GameStateRecord{0, 0, 2, 12.25f}));

    Formats::ProfileRecord expected;
    expected.name = u"Zo\x00eb \xd83d\xde00";
    expected.carriedValue = 9;
    expected.score = -40;
    expected.stage = 2;
    expected.level = 5;
    expected.furthestStage = 3;
    expected.furthestLevel = 1;
    expected.completed = 1;
    expected.results = {{0, 1, 4, 61.5f}, {0, 0, 2, 12.25f}};
    expected.tutorialFlags = 0x10049;
    expected.gameInProgress = 1;
    expected.extra = DerivedFields(1234567, 0);
    EXPECT_EQ(Saved(profile), Text(Formats::WriteProfile(expected)));

    // Music comes before sound: distinct volumes written by the writer read back into the right places.
    expected.musicVolume = 0.25f;
    // The volumes and times used here are exact in binary, so comparing them for equality after a
    // round trip is sound.
    expected.soundVolume = 0.75f;
    WriteProfile("volumes.prf", expected);
    const TestProfile loaded("volumes.prf", folder);
    EXPECT_EQ(loaded.calls, (std::vector<std::string>{"Read", "ReadSettings"}));
    EXPECT_EQ(loaded.GetName(), profile.GetName());
    EXPECT_EQ(loaded.GetMusicVolume(), 0.25f);
    EXPECT_EQ(loaded.GetSoundVolume(), 0.75f);
    EXPECT_EQ(loaded.GetCarriedValue(), 9);
    EXPECT_EQ(loaded.GetScore(), -40);
    EXPECT_EQ(loaded.GetStage(), 2);
    EXPECT_EQ(loaded.GetLevel(), 5);
    EXPECT_EQ(loaded.GetFurthestStage(), 3);
    EXPECT_EQ(loaded.GetFurthestLevel(), 1);
    EXPECT_TRUE(loaded.IsCompleted());
    EXPECT_TRUE(loaded.IsGameInProgress());
    EXPECT_EQ(loaded.GetTutorialFlags(), 0x10049);
    EXPECT_EQ(loaded.days, 1234567);
    EXPECT_EQ(loaded.flag, 0);
    ASSERT_EQ(loaded.GetResults().size(), 2u);
    EXPECT_EQ(loaded.GetResults()[0]->level, 4);
    EXPECT_EQ(loaded.GetResults()[0]->time, 61.5f);
    EXPECT_EQ(loaded.GetResults()[1]->level, 2);
    // The companion path is the profile's path without its ".prf".
    EXPECT_EQ(loaded.GetCompanionPath(), folder + "\\profiles\\volumes");
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

TEST_F(ProfileTest, NamesAreReadUpToTheirFirstZeroUnit)
{
    // "zero inside" passes its length explicitly, since the literal alone would end at the
    // embedded zero. An unpaired surrogate has to come through unchanged: each 16-bit unit becomes
    // one wide character, without being combined or replaced.
    const struct
    {
        const char* what;
        std::u16string name;
        bool terminator;
        std::wstring expected;
    } cases[] = {
        {"empty", u"", true, L""},
        {"no terminator", u"Eve", false, L"Eve"},
        {"zero inside", std::u16string(u"Ab\0cd", 5), true, L"Ab"},
        {"unpaired surrogate", u"\xd800x", true, L"\xd800x"},
        {"longest", std::u16string(254, u'w'), true, std::wstring(254, L'w')},
    };
    for (const auto& c : cases)
    {
        Formats::ProfileRecord record;
        record.name = c.name;
        record.nameTerminator = c.terminator;
        // A NaN volume must load like any other value. It never equals itself, hence the check
        // with isnan below.
        record.musicVolume = std::numeric_limits<float>::quiet_NaN();
        // The derived bytes are needed even though they are not checked here, because the load
        // would otherwise fail when it reads past the common fields.
        record.extra = DerivedFields(1, 1);
        WriteProfile("n.prf", record);
        const TestProfile profile("n.prf", folder);
        EXPECT_EQ(profile.GetName(), c.expected) << c.what;
        EXPECT_TRUE(std::isnan(profile.GetMusicVolume())) << c.what;
    }
}

TEST_F(ProfileTest, UnreadableFilesLogTheirErrorAndLeaveNoResults)
{
    Formats::ProfileRecord record;
    record.name = u"Ann";
    record.results = {{0, 0, 0, 5.0f}, {0, 0, 1, 6.0f}};
    record.extra = DerivedFields(3, 1);
    // The size of each read in file order: name count, name, seven counters, completed, count, four per
    // result, flags, game in progress, two volumes, the derived fields.
    std::vector<std::uint32_t> reads = {1, 8, 4, 4, 4, 4, 4, 4, 4, 1, 4};
    // Two results of four values each give eight reads of 4 bytes. The name above takes 8 bytes:
    // three letters and the terminator at two bytes each.
    reads.insert(reads.end(), 8, 4);
    reads.insert(reads.end(), {4, 1, 4, 4, 4, 1});
    const std::string path = folder + "\\profiles\\bad.prf";
    const auto expectFailure = [&](const std::string& what, const std::string& message)
    {
        // The profile starts with one result, so an empty list afterwards proves that the failed
        // load dropped the old results as well as any it had read so far. The log is cleared only
        // after the setup, which leaves just the messages of Load.
        TestProfile profile(L"Keeper", folder);
        profile.AddResult(std::make_unique<GameStateRecord>());
        log.Clear();
        try
        {
            profile.Load("bad.prf");
            ADD_FAILURE() << what << ": loaded";
        }
        catch (const Nerovane::Error& error)
        {
            // The exception carries no text of its own; the reason is found in the log.
            EXPECT_EQ(error.message, "") << what;
        }
        EXPECT_TRUE(profile.GetResults().empty()) << what;
        EXPECT_TRUE(log.HasError(message)) << what << "\n" << log.Text();
    };

    // The header takes 13 bytes: five of magic, four of version and four of size. The reads after
    // it add up to 92, so a whole file has 105 bytes and the loop cuts it at every length from 13
    // to 104.
    std::size_t at = 13;
    for (const std::uint32_t size : reads)
    {
        for (std::size_t cut = at; cut < at + size; ++cut)
        {
            record.truncatedTo = cut;
            // The size field is set to the shortened length, so the file passes the size check and
            // the failure comes from the read itself. A cut at 14 to 21 bytes, for example, falls
            // inside the 8-byte name.
            record.sizeField = static_cast<std::uint32_t>(cut);
            WriteProfile("bad.prf", record);
            expectFailure("cut at " + std::to_string(cut),
                          "Failed to read " + std::to_string(size) + " bytes from \"" + path + "\" file");
        }
        at += size;
    }
    record.truncatedTo.reset();
    record.sizeField.reset();

    // Each case damages one field of an otherwise whole record. With a result count of 0xFFFFFFFF
    // the 50 bytes after the count serve twelve reads of 4 bytes and the thirteenth fails, so a
    // huge count ends at the end of the file. A name count of 255 asks for 255 * 2 = 510 bytes at
    // once.
    const struct
    {
        const char* what;
        std::function<void(Formats::ProfileRecord&)> change;
        std::string message;
    } cases[] = {
        {"magic", [](auto& r) { r.magic = "PTPRG"; }, "Incorrect + \"" + path + "\" file format"},
        {"size field", [](auto& r) { r.sizeField = 70; }, "Incorrect + \"" + path + "\" file format"},
        {"version", [](auto& r) { r.version = 107; },
         "Incorrect \"" + path + "\" format version (107), current is 108"},
        {"result count", [](auto& r) { r.resultCount = 0xFFFFFFFF; },
         "Failed to read 4 bytes from \"" + path + "\" file"},
        {"name count", [](auto& r) { r.nameCount = 255; },
         "Failed to read 510 bytes from \"" + path + "\" file"},
    };
    for (const auto& c : cases)
    {
        Formats::ProfileRecord changed = record;
        c.change(changed);
        WriteProfile("bad.prf", changed);
        expectFailure(c.what, c.message);
    }
    fs::remove(Profiles() / "bad.prf");
    expectFailure("missing", "Failed to open \"" + path + "\" file");
}

TEST_F(ProfileTest, AddResultKeepsTheBestTimeAndAlwaysSaves)
{
    TestProfile profile(L"Runner", folder);
    profile.AddResult(std::make_unique<GameStateRecord>(GameStateRecord{0, 1, 2, 30.0f}));
    profile.SetScore(5);
    profile.AddResult(std::make_unique<GameStateRecord>(GameStateRecord{0, 1, 2, 45.0f}));
    // The slower time is dropped but the score set before it is saved.
    EXPECT_EQ(TestProfile(profile.GetFileName(), folder).GetScore(), 5);
    // The faster time replaces the 30 seconds of the same mode, stage and level. The next two
    // differ in mode and in level, so they are kept beside it and three results remain.
    profile.AddResult(std::make_unique<GameStateRecord>(GameStateRecord{0, 1, 2, 20.0f}));
    profile.AddResult(std::make_unique<GameStateRecord>(GameStateRecord{1, 1, 2, 50.0f}));
    profile.AddResult(std::make_unique<GameStateRecord>(GameStateRecord{0, 1, 3, 10.0f}));

    const TestProfile loaded(profile.GetFileName(), folder);
    ASSERT_EQ(loaded.GetResults().size(), 3u);
    const GameStateRecord& first = *loaded.GetResults()[0];
    EXPECT_EQ(first.time, 20.0f);
    EXPECT_EQ(loaded.GetResults()[1]->mode, 1);
    EXPECT_EQ(loaded.GetResults()[2]->level, 3);

    // A new game's counters are not saved until the next change.
    profile.Reset();
    EXPECT_EQ(profile.GetCarriedValue(), 3);
    EXPECT_EQ(profile.GetScore(), 0);
    // Reset changes memory only: the score is 0 there while the file still holds 5.
    EXPECT_EQ(TestProfile(profile.GetFileName(), folder).GetScore(), 5);
}

TEST_F(ProfileTest, RenameKeepsTheFileAndCutsLongNames)
{
    Nerovane::SetRandomSeed(7);
    TestProfile profile(L"Bob", folder);
    profile.Rename(L"\t Alice  ");
    // The name part and digits stem from the name at creation; a rename changes the stored name
    // alone, and it saves without a call to Save.
    EXPECT_EQ(profile.GetFileName(), "bob_" + Digits(7, 12) + ".prf");
    EXPECT_EQ(TestProfile(profile.GetFileName(), folder).GetName(), L"Alice");

    const std::wstring pair = L"\xd83d\xde00";
    // At most 254 units are stored, and a surrogate pair is never split. With 253 letters and a
    // pair the cut would fall between its halves, so the whole pair goes and 253 units remain. In
    // the 300 unit case the spaces are trimmed before the cut; otherwise they would use up two of
    // the 254 places.
    const struct
    {
        const char* what;
        std::wstring name;
        std::wstring stored;
    } cases[] = {
        {"254 units", std::wstring(254, L'a'), std::wstring(254, L'a')},
        {"300 units", L"  " + std::wstring(300, L'b') + L"  ", std::wstring(254, L'b')},
        {"pair across the cut", std::wstring(253, L'c') + pair, std::wstring(253, L'c')},
        {"pair before the cut", std::wstring(252, L'd') + pair + L"e", std::wstring(252, L'd') + pair},
    };
    for (const auto& c : cases)
    {
        profile.Rename(c.name);
        EXPECT_EQ(profile.GetName(), c.stored) << c.what;
        EXPECT_EQ(TestProfile(profile.GetFileName(), folder).GetName(), c.stored) << c.what;
        // A name given at creation obeys the same limit as one given by a rename.
        TestProfile created(c.name, folder);
        EXPECT_EQ(TestProfile(created.GetFileName(), folder).GetName(), c.stored) << c.what;
    }
}

TEST_F(ProfileTest, DeleteFilesRemovesOnlyTheProfilesOwnFiles)
{
    TestProfile bob(L"Bob", folder);
    // The first 16 characters of the file name are its stem without ".prf", which is the name of
    // the companion folder. The note lies one folder deeper, so the removal has to be recursive.
    temp.Write("saves/profiles/" + bob.GetFileName().substr(0, 16) + "/day/notes.txt", "notes");
    TestProfile eve(L"Eve", folder);
    temp.Write("saves/profiles.pmf", "list");
    temp.Write("saves/high_scores.hsf", "scores");
    temp.Write("outside/keep.txt", "keep");
    fs::create_directory_symlink(temp.Path() / "outside", Profiles() / eve.GetFileName().substr(0, 16));

    bob.DeleteFiles();
    EXPECT_FALSE(fs::exists(Profiles() / bob.GetFileName()));
    EXPECT_FALSE(fs::exists(Profiles() / bob.GetFileName().substr(0, 16)));
    EXPECT_TRUE(fs::exists(Profiles() / eve.GetFileName()));
    // Deleting again with nothing left is allowed and logs nothing.
    bob.DeleteFiles();

    // A companion that is a link goes, never what it points to.
    eve.DeleteFiles();
    EXPECT_FALSE(fs::exists(Profiles() / eve.GetFileName()));
    EXPECT_FALSE(fs::is_symlink(Profiles() / eve.GetFileName().substr(0, 16)));
    EXPECT_EQ(temp.Read("outside/keep.txt"), "keep");

    // Names whose companion folds to the "profiles" folder or above it.
    const TestProfile other(L"Other", folder);
    // Without ".prf" these leave "", "." and "..": the profiles folder itself twice, then its
    // parent. Only the profile file may disappear, so the listing taken before, less that one
    // entry, must equal the listing after.
    for (const std::string hostile : {".prf", "..prf", "...prf"})
    {
        Formats::ProfileRecord record;
        record.name = u"Hostile";
        record.extra = DerivedFields(0, 0);
        WriteProfile(hostile, record);
        auto before = Listing(temp.Path());
        TestProfile profile(hostile, folder);
        profile.DeleteFiles();
        before.erase("saves/profiles/" + hostile);
        EXPECT_EQ(Listing(temp.Path()), before) << hostile;
    }
    EXPECT_TRUE(fs::exists(Profiles() / other.GetFileName()));
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

/// A profile whose derived field is a text the engine's writer refuses once it is too long.
class RefusedProfile : public TestProfile
{
public:
    using TestProfile::TestProfile;
    // The extra steps come after the base fields, so a refusal or an exception strikes when most
    // of the temporary file is already written.
    void Write(Nerovane::FileBinary& file) override
    {
        TestProfile::Write(file);
        file.WriteWString(note);
        if (foreign)
            throw std::runtime_error("not a file error");
    }
    std::wstring note;
    bool foreign = false;
};

TEST_F(ProfileTest, FailedSavesKeepThePreviousFileAndTheChangeInMemory)
{
    RefusedProfile profile(L"Safe", folder);
    // The base's constructor saved without the derived text.
    profile.Save();
    const std::string previous = Saved(profile);
    const std::string tmp = profile.GetFileName() + ".tmp";
    // A failed save is silent: the old bytes stay, no temporary file remains, the new score is
    // still in memory and nothing is logged.
    const auto expectPrevious = [&](const std::string& what)
    {
        EXPECT_EQ(Saved(profile), previous) << what;
        EXPECT_FALSE(fs::exists(Profiles() / tmp)) << what;
        EXPECT_EQ(profile.GetScore(), 77) << what;
        EXPECT_TRUE(log.Text().empty()) << what << "\n" << log.Text();
    };
    // Shows that the failure has no lasting effect, then restores the starting point: the file
    // goes back to `previous` with score 0, and 77 stays unsaved in memory for the next failure.
    const auto expectNextSaveWrites = [&](const std::string& what)
    {
        FailureInjection::DisarmAll();
        profile.Save();
        EXPECT_EQ(TestProfile(profile.GetFileName(), folder).GetScore(), 77) << what;
        profile.SetScore(0);
        profile.Save();
        ASSERT_EQ(Saved(profile), previous) << what;
        profile.SetScore(77);
    };

    profile.SetScore(77);
    // These are the points at which a save can fail around its writes: opening the temporary file,
    // flushing it to disk and moving it over the old one.
    for (const char* step : {"fopen", "_commit", "MoveFileExA"})
    {
        FailureInjection::Arm(step, 1);
        profile.Save();
        expectPrevious(step);
        expectNextSaveWrites(step);
    }
    profile.note = std::wstring(255, L'n');
    profile.Save();
    expectPrevious("refused name");
    profile.note.clear();
    expectNextSaveWrites("refused name");

    // Another exception passes through, and the half-written file is not completed by a later save.
    profile.foreign = true;
    EXPECT_THROW(profile.Save(), std::runtime_error);
    profile.foreign = false;
    // The next open is made to fail as well, so this save could only change the file by finishing
    // the abandoned one.
    FailureInjection::Arm("fopen", 1);
    profile.Save();
    expectPrevious("foreign exception");
    expectNextSaveWrites("foreign exception");

    int writes = 0;
    for (;; ++writes)
    {
        // Lets `writes` calls succeed and fails the one after them, so each round breaks the save
        // one write later. Once the count reaches the number of writes in a save nothing fails,
        // the file changes and the loop ends with that number.
        FailureInjection::ArmAfter("fwrite", writes, 1);
        profile.Save();
        FailureInjection::DisarmAll();
        if (Saved(profile) != previous)
            break;
        expectPrevious("fwrite " + std::to_string(writes));
        expectNextSaveWrites("fwrite " + std::to_string(writes));
    }
    EXPECT_GE(writes, 20) << "every field is one write";
}

TEST_F(ProfileTest, AnInterruptedSaveLeavesTheOldFileAndAStaleTemporaryFile)
{
    RefusedProfile profile(L"Crash", folder);
    const std::string previous = Saved(profile);
    // The new score is set but not saved, so the file on disk still holds 0 when the child starts.
    profile.SetScore(500);
    profile.note = L"half";
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        // The process ends in the middle of the body, before anything is committed.
        Nerovane::FileManager::Publish(&files);
        GameTools::VersionedFile file("PTPRF", 108);
        file.Open(GameTools::VersionedFile::Writing, profile.GetProfilePath(profile.GetFileName()));
        profile.Write(*file.GetFile());
        // _exit does not flush stdio buffers, so without this the temporary file might stay empty.
        // It also skips destructors, which keeps the child from removing the folder the parent
        // still uses.
        std::fflush(file.GetFile()->GetStream());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    const fs::path stale = Profiles() / (profile.GetFileName() + ".tmp");
    EXPECT_TRUE(fs::exists(stale));
    EXPECT_EQ(Saved(profile), previous);
    EXPECT_EQ(TestProfile(profile.GetFileName(), folder).GetScore(), 0);
    std::vector<std::string> listed;
    // The pattern must not pick up the leftover, whose name ends in ".prf.tmp".
    files.ListFiles("*.prf", listed, folder + "\\profiles");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].substr(listed[0].rfind('\\') + 1), profile.GetFileName());

    // The next save reuses the leftover's name and moves it into place, so a crash needs no
    // separate cleanup.
    profile.Save();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(TestProfile(profile.GetFileName(), folder).GetScore(), 500);
}

TEST_F(ProfileTest, AFolderThatCannotBeMadeFailsSilently)
{
    temp.Write("saves/profiles", "a file where the folder belongs");
    // Creating the profile already tries to save, and that attempt has to fail as quietly as the
    // later one.
    TestProfile profile(L"Nowhere", folder);
    profile.SetScore(3);
    profile.Save();
    EXPECT_EQ(profile.GetScore(), 3);
    EXPECT_EQ(temp.Read("saves/profiles"), "a file where the folder belongs");
    EXPECT_TRUE(log.Text().empty()) << log.Text();

    // A merely missing folder is made by the save.
    fs::remove(temp.Path() / "saves" / "profiles");
    // Nothing changed in memory since the failed save, yet this one has to write, so a failed
    // attempt must not count as saved.
    profile.Save();
    EXPECT_EQ(TestProfile(profile.GetFileName(), folder).GetScore(), 3);
}

// Returns 0 if the file is missing. A save replaces the file by another one, so a new inode number
// reveals a rewrite even when the bytes are the same.
ino_t Inode(const fs::path& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(ProfileTest, AnUnchangedProfileIsNotWrittenAgain)
{
    TestProfile profile(L"Frame", folder);
    const fs::path path = Profiles() / profile.GetFileName();
    const ino_t created = Inode(path);
    profile.Save();
    profile.Save();
    EXPECT_EQ(Inode(path), created) << "committed again";
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));

    // The field is assigned directly, without a setter that could mark the profile as changed, so
    // Save has to notice the difference itself.
    profile.days = 8;
    profile.Save();
    const ino_t changed = Inode(path);
    EXPECT_NE(changed, created);
    EXPECT_EQ(TestProfile(profile.GetFileName(), folder).days, 8);

    // A file removed behind the profile's back is written again.
    fs::remove(path);
    profile.Save();
    EXPECT_EQ(TestProfile(profile.GetFileName(), folder).days, 8);
}

} // namespace
