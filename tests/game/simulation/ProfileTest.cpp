// The café's profile in its file: the bytes it saves, what it reads back, safe saving, and damaged files
// skipped by the profile manager.
#include "game/simulation/Profile.h"

#include "core/FileManager.h"
#include "formats/ProfileWriter.h"
#include "game/simulation/ProfileManager.h"
#include "platform/FailureInjection.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <functional>

using Formats::ProfileGameRecord;
using Pastrino::Profile;
using Platform::FailureInjection;

namespace
{

namespace fs = std::filesystem;

// The string keeps the length of the vector, zero bytes included, so it can be compared with what
// Saved() reads from disk.
std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

/// A file the writer makes for the framework's fields of a new profile named `name`, then `game`.
std::string ProfileFile(const std::u16string& name, const ProfileGameRecord& game)
{
    // Fields not set here keep the record's defaults, so a comparison with a saved file also
    // checks that a new profile starts with those defaults.
    Formats::ProfileRecord record;
    record.name = name;
    record.extra = Formats::WriteProfileGamePart(game);
    return Text(Formats::WriteProfile(record));
}

// Precondition: both lists are empty. A single list entry would sit between the mood and the end
// of the file and shift the offset.
float StoredMood(const std::string& file)
{
    // With both lists empty the mood is the fourth of the eight fields that end the file.
    std::uint32_t bits = 0;
    // Eight fields of 4 bytes make the last 32; flags, days and money take 12 of them, so the mood
    // starts 20 bytes before the end. Copying the bytes avoids a misaligned float read.
    std::memcpy(&bits, file.data() + file.size() - 32 + 12, 4);
    return std::bit_cast<float>(bits);
}

// The fixture gives each test its own folder on disk and a file manager over it. The tests compare
// files byte by byte with what the independent writer in Formats makes of the same values.
class CafeProfileTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the published manager is complete.
    CafeProfileTest() { Nerovane::FileManager::Publish(&files); }
    // A test that ends early with a failure still armed must not pass it on to the next test.
    ~CafeProfileTest() override { FailureInjection::DisarmAll(); }

    // Reads the disk and not the object, so it shows what the last successful save wrote.
    std::string Saved(const Profile& profile) const
    {
        return temp.Read("saves/profiles/" + profile.GetFileName());
    }
    fs::path Profiles() const { return temp.Path() / "saves" / "profiles"; }
    void WriteFile(const std::string& fileName, const std::string& bytes) const
    {
        temp.Write("saves/profiles/" + fileName, bytes);
    }

    /// A profile with stored fields of every kind, saved.
    std::unique_ptr<Profile> Furnished(const std::wstring& name) const
    {
        auto profile = std::make_unique<Profile>(name, folder);
        // The top bit is set to cover a flag value that does not fit a signed 32-bit integer.
        profile->SetFlags(0x80000005u);
        profile->SetDays(12);
        profile->SetMoney(3456);
        profile->SetTips(789);
        for (const char* upgrade : {"espresso_02", "oven", "x"})
            profile->AddUpgrade(upgrade);
        for (const char* part : {"roof", "garden_gate"})
            profile->AddHousePart(part);
        profile->SetLastBuildDay(11);
        // The mood goes last because setting it writes the file, which then holds the values set
        // above; no separate Save() is needed.
        profile->SetMood(0.75f);
        return profile;
    }
    // Must mirror the values in Furnished(). The order is flags, days, money, mood, tips, upgrades
    // and their count, house parts and their count, last build day; an empty count lets the writer
    // use the real number of entries.
    static ProfileGameRecord FurnishedRecord()
    {
        return {0x80000005u,  12,
                3456,         0.75f,
                789,          {{"espresso_02"}, {"oven"}, {"x"}},
                std::nullopt, {{"roof"}, {"garden_gate"}},
                std::nullopt, 11};
    }

    // Stays ahead of the file manager and the folder string, since both take their paths from it
    // and members are initialised in declaration order.
    TestSupport::TempFolder temp;
    Nerovane::FileManager files{"data", 0, temp.DrivePath(), false};
    TestSupport::CapturedLog log;
    const std::string folder = temp.DrivePath() + "\\saves";
};

TEST_F(CafeProfileTest, ANewProfileEndsItsFileWithTheNewGameValues)
{
    // The file is read without a call to Save(), so constructing a profile from a name must
    // already write it.
    const Profile ann(L"Ann", folder);
    const std::string file = Saved(ann);
    EXPECT_EQ(file, ProfileFile(u"Ann", {}));
    // flags, days, money, mood 0.5, tips, two empty lists, lastBuildDay.
    std::string tail(32, '\0');
    // 0.5f is 0x3F000000; in little-endian order the 3F is the last of the mood's bytes 12 to 15,
    // and the rest of the tail is zero.
    tail[15] = '\x3F';
    EXPECT_EQ(file.substr(file.size() - 32), tail);
    EXPECT_FLOAT_EQ(ann.GetMood(), 0.5f);
    EXPECT_EQ(ann.GetDayFlag(), 1);
}

TEST_F(CafeProfileTest, StoredFieldsAndListsComeBackInOrderAndTheRunFieldsStartAfresh)
{
    const std::unique_ptr<Profile> ann = Furnished(L"Ann");
    // These run fields get values unlike their starting ones, so that a value surviving the reload
    // would show below.
    ann->SetHubValue(9);
    ann->SetHubCounter(4);
    ann->SetDayFlag(0);
    ann->SetDaySales(120);
    ann->SetDayTips(30);
    ann->SetDayAverage(-2);
    ann->SetDayServed(7);
    ann->SetDayCustomers(9);
    ann->SetDayMood(0.4f);
    ann->Save();
    const std::string file = Saved(*ann);
    // The expected record has no place for the run fields, so equality also proves that none of
    // them reaches the file.
    EXPECT_EQ(file, ProfileFile(u"Ann", FurnishedRecord()));
    // An 11-character name takes 13 bytes: its count byte 12, the characters and a zero byte.
    EXPECT_NE(file.find(std::string("\x0C") + "espresso_02" + '\0'), std::string::npos);

    // A narrow string selects the constructor that loads a file by its name; a wide one, as in
    // Furnished(), makes a new profile.
    const Profile loaded(ann->GetFileName(), folder);
    EXPECT_EQ(loaded.GetName(), L"Ann");
    EXPECT_EQ(loaded.GetFlags(), 0x80000005u);
    EXPECT_EQ(loaded.GetDays(), 12u);
    EXPECT_EQ(loaded.GetMoney(), 3456u);
    EXPECT_FLOAT_EQ(loaded.GetStoredMood(), 0.75f);
    EXPECT_EQ(loaded.GetTips(), 789u);
    EXPECT_EQ(loaded.GetUpgrades(), (std::vector<std::string>{"espresso_02", "oven", "x"}));
    EXPECT_EQ(loaded.GetHouseParts(), (std::vector<std::string>{"roof", "garden_gate"}));
    EXPECT_EQ(loaded.GetUpgradeCount(), 3u);
    EXPECT_EQ(loaded.GetHousePartCount(), 2u);
    EXPECT_EQ(loaded.GetLastBuildDay(), 11u);
    EXPECT_EQ(loaded.GetHubValue(), 0);
    EXPECT_EQ(loaded.GetHubCounter(), 0u);
    // The flag was set to 0 before saving and still comes back as 1, its starting value.
    EXPECT_EQ(loaded.GetDayFlag(), 1);
    EXPECT_EQ(loaded.GetDaySales(), 0u);
    EXPECT_EQ(loaded.GetDayTips(), 0u);
    EXPECT_EQ(loaded.GetDayAverage(), 0);
    EXPECT_EQ(loaded.GetDayServed(), 0u);
    EXPECT_EQ(loaded.GetDayCustomers(), 0u);
    EXPECT_EQ(loaded.GetDayMood(), 0.0f);
}

TEST_F(CafeProfileTest, ListEntriesReadUpToTheirFirstZeroByte)
{
    // Without a zero byte, a zero inside, a count byte of 0, only the zero byte.
    ProfileGameRecord game;
    // The explicit length 5 keeps the inner zero and the letters after it; without it the string
    // would end at "ab".
    game.upgrades = {{"oven", std::nullopt, false}, {std::string("ab\0cd", 5)}, {"", 0, false}, {""}};
    // The third entry is empty and not "cd": the bytes behind an inner zero are consumed with
    // their entry and do not run into the next one.
    const std::vector<std::string> expected = {"oven", "ab", "", ""};
    // Follows the four odd upgrades, so it reads correctly only if they consumed exactly their own
    // bytes.
    game.houseParts = {{"roof", std::nullopt, false}};
    WriteFile("ann.prf", ProfileFile(u"Ann", game));
    const Profile ann("ann.prf", folder);
    EXPECT_EQ(ann.GetUpgrades(), expected);
    EXPECT_EQ(ann.GetHouseParts(), std::vector<std::string>{"roof"});
}

TEST_F(CafeProfileTest, ResetGameKeepsTheFrameworksFieldsAndEmptiesTheLists)
{
    const std::unique_ptr<Profile> ann = Furnished(L"Ann");
    ann->SetMusicVolume(0.25f);
    ann->SetSoundVolume(0.5f);
    ann->AddResult(
        std::make_unique<GameFramework::GameStateRecord>(GameFramework::GameStateRecord{1, 2, 3, 4.5f}));
    // Taken before the reset to show that the profile goes on using the same file.
    const std::string fileName = ann->GetFileName();
    // Saves by itself: the file is compared below without another Save().
    ann->ResetGame();

    Formats::ProfileRecord record;
    record.name = u"Ann";
    record.musicVolume = 0.25f;
    record.soundVolume = 0.5f;
    record.results = {{1, 2, 3, 4.5f}};
    record.extra = Formats::WriteProfileGamePart({});
    EXPECT_EQ(Saved(*ann), Text(Formats::WriteProfile(record)));
    EXPECT_EQ(ann->GetFileName(), fileName);
    EXPECT_EQ(ann->GetUpgradeCount(), 0u);
    EXPECT_EQ(ann->GetHousePartCount(), 0u);
}

TEST_F(CafeProfileTest, SetMoodStoresZeroForANegativeValueAndNoUpperClamp)
{
    // The file gets the value limited from below, while GetMood() also limits it from above: 1.7
    // is stored as 1.7 and answered as 1.0.
    const struct
    {
        float value;
        float stored;
        float answered;
    } cases[] = {{-0.2f, 0.0f, 0.0f}, {1.7f, 1.7f, 1.0f}, {0.3f, 0.3f, 0.3f}};
    // A new profile has empty lists, as StoredMood() needs.
    Profile ann(L"Ann", folder);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        ann.SetMood(c.value);
        // Exact comparison is right here, since the float's bits are stored and read without
        // arithmetic.
        EXPECT_EQ(StoredMood(Saved(ann)), c.stored);
        EXPECT_EQ(ann.GetMood(), c.answered);
    }
}

TEST_F(CafeProfileTest, AFailedSaveKeepsThePreviousFileAndTheNewValuesInMemory)
{
    // Both changes save by themselves. Each has to alter the file's content, or a successful save
    // could not be told from a failed one.
    const struct
    {
        const char* what;
        std::function<void(Profile&)> change;
        std::function<bool(const Profile&)> holdsChange;
    } changes[] = {
        {"SetMood", [](Profile& p) { p.SetMood(0.9f); },
         [](const Profile& p) { return p.GetStoredMood() == 0.9f; }},
        {"ResetGame", [](Profile& p) { p.ResetGame(); },
         [](const Profile& p) { return p.GetUpgradeCount() == 0 && p.GetMoney() == 0; }},
    };
    for (const auto& change : changes)
    {
        // Runs one change with one failure armed and answers whether the previous file survived.
        // The change must hold in memory either way.
        const auto tryFailing = [&](const std::string& what, const std::function<void()>& arm)
        {
            SCOPED_TRACE(std::string(change.what) + " with " + what);
            const std::unique_ptr<Profile> profile = Furnished(L"Safe");
            const std::string previous = Saved(*profile);
            // Armed after Furnished() has saved, so the failure hits the save made by the change.
            arm();
            change.change(*profile);
            // Disarmed before the checks, so that their own file access is not affected.
            FailureInjection::DisarmAll();
            const bool kept = Saved(*profile) == previous;
            if (kept)
            {
                // A failed save must also clear away its temporary file.
                EXPECT_FALSE(fs::exists(Profiles() / (profile->GetFileName() + ".tmp")));
            }
            EXPECT_TRUE(change.holdsChange(*profile));
            // The next try makes a profile of the same name and must not meet this file.
            fs::remove(Profiles() / profile->GetFileName());
            return kept;
        };
        for (const char* step : {"_commit", "MoveFileExA"})
            EXPECT_TRUE(tryFailing(step, [step] { FailureInjection::Arm(step, 1); }));
        int writes = 0;
        // Lets a growing number of writes through before one fails. The loop ends when the armed
        // failure lies beyond the last write and the save succeeds: with 30 writes, tries 0 to 29
        // keep the old file and try 30 replaces it.
        while (tryFailing("fwrite " + std::to_string(writes),
                          [writes] { FailureInjection::ArmAfter("fwrite", writes, 1); }))
            ++writes;
        EXPECT_GE(writes, 20) << change.what << ": every field is one write";
    }
}

/// The reads of a profile file in order, by their sizes: name count, name, seven counters, completed,
/// result count, two results, flags, game in progress, two volumes; flags, days, money, mood, tips, the
/// upgrade count and two upgrades, the house part count and one part, lastBuildDay.
std::vector<std::uint32_t> ReadSizes()
{
    // These sizes fit the record in EveryCutOfAFileSkipsThatProfile and must change with it. The
    // name "Ann" takes 8 bytes: three UTF-16 characters and a terminating zero of 2 bytes each.
    std::vector<std::uint32_t> reads = {1, 8, 4, 4, 4, 4, 4, 4, 4, 1, 4};
    // Two results of four 4-byte fields each.
    reads.insert(reads.end(), 8, 4);
    reads.insert(reads.end(), {4, 1, 4, 4});
    // The pairs 1, 5 and 1, 6 and 1, 5 are count bytes followed by "oven", "mixer" and "roof" with
    // their zero bytes.
    reads.insert(reads.end(), {4, 4, 4, 4, 4, 4, 1, 5, 1, 6, 4, 1, 5, 4});
    return reads;
}

// Two good profiles stand beside the damaged one. Its name sorts before theirs, so in that order
// they load only if the manager goes on after a failure.
class CafeProfileManagerTest : public CafeProfileTest
{
protected:
    CafeProfileManagerTest()
    {
        WriteFile("bea.prf", ProfileFile(u"Bea", {}));
        WriteFile("cid.prf", ProfileFile(u"Cid", {}));
    }

    /// Loads every profile through the manager: the damaged file is skipped with `message` logged, the
    /// others load.
    void ExpectSkipped(const std::string& bytes, const std::string& message)
    {
        WriteFile("bad.prf", bytes);
        // Keeps a message of an earlier call from satisfying this one.
        log.Clear();
        Pastrino::ProfileManager manager(folder, nullptr);
        manager.LoadProfiles();
        // Guards the two indexed reads below. It leaves only this function, so a caller's loop
        // goes on.
        ASSERT_EQ(manager.GetProfiles().size(), 2u) << log.Text();
        EXPECT_EQ(manager.GetProfiles()[0]->GetName(), L"Bea");
        EXPECT_EQ(manager.GetProfiles()[1]->GetName(), L"Cid");
        EXPECT_TRUE(log.HasError(message)) << log.Text();
    }

    std::string Path() const { return folder + "\\profiles\\bad.prf"; }
    // The message names the size asked for, not the number of bytes that were left.
    std::string ReadMessage(std::uint32_t size) const
    {
        return "Failed to read " + std::to_string(size) + " bytes from \"" + Path() + "\" file";
    }
};

TEST_F(CafeProfileManagerTest, CreatesAndLoadsTheCafesProfiles)
{
    {
        // This manager is gone before the second one loads, so Dan must come from the disk.
        Pastrino::ProfileManager manager(folder, nullptr);
        manager.LoadProfiles();
        const auto* dan = dynamic_cast<Profile*>(manager.AddProfile(L"Dan"));
        ASSERT_NE(dan, nullptr);
        EXPECT_EQ(Saved(*dan), ProfileFile(u"Dan", {}));
    }
    Pastrino::ProfileManager manager(folder, nullptr);
    manager.LoadProfiles();
    ASSERT_EQ(manager.GetProfiles().size(), 3u);
    for (const auto& profile : manager.GetProfiles())
        EXPECT_NE(dynamic_cast<const Profile*>(profile.get()), nullptr);
}

TEST_F(CafeProfileManagerTest, EveryCutOfAFileSkipsThatProfile)
{
    Formats::ProfileRecord record;
    record.name = u"Ann";
    record.results = {{0, 0, 0, 5.0f}, {0, 0, 1, 6.0f}};
    record.extra = Formats::WriteProfileGamePart(
        {1, 2, 3, 0.5f, 4, {{"oven"}, {"mixer"}}, std::nullopt, {{"roof"}}, std::nullopt, 5});
    const std::size_t size = Formats::WriteProfile(record).size();
    const std::string format = "Incorrect + \"" + Path() + "\" file format";

    // Maps each cut position to its message. The 13-byte header is one read; a cut at 13 then
    // fails the 1-byte name count, and cuts at 14 to 21 fail the 8-byte name.
    std::vector<std::string> shortRead(13, ReadMessage(13));
    for (const std::uint32_t read : ReadSizes())
        shortRead.insert(shortRead.end(), read, ReadMessage(read));
    ASSERT_EQ(shortRead.size(), size) << "the reads cover the file";

    for (std::size_t cut = 0; cut < size; ++cut)
    {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        record.truncatedTo = cut;
        // Clears the value left by the previous round. The writer's own size then disagrees with
        // the cut file, which is refused as a format error once the header can be read.
        record.sizeField.reset();
        ExpectSkipped(Text(Formats::WriteProfile(record)), cut < 13 ? ReadMessage(13) : format);
        // With the size field matching the cut length, loading gets past that check and stops at
        // the first read that runs short.
        record.sizeField = static_cast<std::uint32_t>(cut);
        ExpectSkipped(Text(Formats::WriteProfile(record)), shortRead[cut]);
    }
}

TEST_F(CafeProfileManagerTest, CountsLargerThanTheFileFailAtTheFirstMissingEntry)
{
    const struct
    {
        const char* what;
        ProfileGameRecord game;
        // Size of the read that runs out. After "oven" come 8 zero bytes, read as eight empty
        // entries before the next count byte is missing; in the second case there are 4. The last
        // case asks for 255 bytes with 11 left.
        std::uint32_t failedRead;
    } cases[] = {
        // The entries read on through the zero bytes of the fields after the list, one byte each.
        {"upgrade count near 2^32", {0, 0, 0, 0.5f, 0, {{"oven"}}, 0xFFFFFFFFu, {}, std::nullopt, 0}, 1},
        {"house part count of four thousand million",
         {0, 0, 0, 0.5f, 0, {}, std::nullopt, {}, 4000000000u, 0},
         1},
        {"entry longer than the file",
         {0, 0, 0, 0.5f, 0, {{"abc", 255, false}}, std::nullopt, {}, std::nullopt, 0},
         255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectSkipped(ProfileFile(u"Ann", c.game), ReadMessage(c.failedRead));
    }
}

} // namespace
