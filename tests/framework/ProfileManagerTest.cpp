/*
 * Exercises the profile manager on real files in a temporary folder: loading, ordering, renaming
 * and deleting profiles, best times, damaged lists and failed saves. Profiles have files of their
 * own, while profiles.pmf holds the current profile's name and the records. A test typically
 * writes files, loads a manager, changes it and then checks both its memory and the disk, often
 * through a second manager. Expected list contents are built by the Formats writers and compared
 * byte for byte, so the manager is not measured against its own output.
 */
#include "framework/ProfileManagerBase.h"

#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "formats/ProfileListWriter.h"
#include "formats/ProfileWriter.h"
#include "framework/GameAudio.h"
#include "framework/ProfileBase.h"
#include "platform/FailureInjection.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"
#include "support/shell/TestProfile.h"
#include "support/shell/TestProfileManager.h"
#include "tools/VersionedFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Platform::FailureInjection;
using TestSupport::TestProfileManager;

namespace
{

namespace fs = std::filesystem;

// Built from the iterator range, so zero bytes inside the data are kept and whole files can be
// compared as strings.
std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Keeps the manager's own order, which is part of what the tests check.
std::vector<std::wstring> Names(const GameFramework::ProfileManagerBase& manager)
{
    std::vector<std::wstring> names;
    for (const auto& profile : manager.GetProfiles())
        names.push_back(profile->GetName());
    return names;
}

// Lists one level only, files and folders alike. A missing folder gives an empty list instead of
// an exception, and the sort is needed because directory iteration has no fixed order.
std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> entries;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

class ProfileManagerTest : public ::testing::Test
{
protected:
    ProfileManagerTest() { Nerovane::FileManager::Publish(&files); }
    // Runs even when an assertion leaves a test early, so an armed failure cannot reach the next
    // test.
    ~ProfileManagerTest() override { FailureInjection::DisarmAll(); }

    // Loading can also write: it creates a missing list and corrects one whose current profile is
    // gone. Tests that compare the list file therefore read it after this call.
    std::unique_ptr<TestProfileManager> Load() const
    {
        auto manager = std::make_unique<TestProfileManager>(folder, &audio);
        manager->LoadProfiles();
        return manager;
    }
    /// A profile file written by the fixture writer under `fileName`.
    void WriteProfile(const std::string& fileName, const std::u16string& name, float music = 1.0f) const
    {
        Formats::ProfileRecord record;
        record.name = name;
        record.musicVolume = music;
        // Half the music volume, so a test can tell the two apart: a music volume of 0.5 gives a
        // sound volume of 0.25.
        record.soundVolume = music / 2;
        record.extra = {7, 0, 0, 0, 1};
        temp.Write("saves/profiles/" + fileName, Text(Formats::WriteProfile(record)));
    }
    void WriteList(const Formats::ProfileListRecord& record) const
    {
        temp.Write("saves/profiles.pmf", Text(Formats::WriteProfileList(record)));
    }
    std::string List() const { return temp.Read("saves/profiles.pmf"); }
    fs::path Saves() const { return temp.Path() / "saves"; }

    // Declared first because the file manager and the folder string below are initialised from it.
    // It is also destroyed last, after the objects that work in the folder.
    TestSupport::TempFolder temp;
    Nerovane::FileManager files{"data", 0, temp.DrivePath(), false};
    TestSupport::CapturedLog log;
    // Mutable because Load is const but hands the manager a pointer through which the volumes can
    // be changed.
    mutable GameFramework::GameAudio audio{1.0f, 1.0f};
    // The same folder as Saves(), but in the drive form with backslashes that the manager expects.
    const std::string folder = temp.DrivePath() + "\\saves";
};

TEST_F(ProfileManagerTest, FirstStartWritesAnEmptyListThatReadsBackWithoutFirstRun)
{
    const auto first = Load();
    EXPECT_TRUE(first->GetProfiles().empty());
    EXPECT_EQ(first->GetCurrent(), nullptr);
    EXPECT_TRUE(first->IsFirstRun());
    // A named record: g++ 12 at -O3 takes a braced temporary's string for uninitialised.
    const Formats::ProfileListRecord empty;
    EXPECT_EQ(List(), Text(Formats::WriteProfileList(empty)));
    EXPECT_EQ(List().size(), 20u);
    // Only the list is created on a first start. The folder for the profiles does not appear until
    // there is one to store.
    EXPECT_EQ(FolderEntries(Saves()), std::vector<std::string>{"profiles.pmf"});

    const auto second = Load();
    // The existence of a readable list ends the first run, even if it names no profile.
    EXPECT_FALSE(second->IsFirstRun());
    EXPECT_EQ(second->GetCurrent(), nullptr);
    EXPECT_TRUE(second->GetRecords().empty());
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

TEST_F(ProfileManagerTest, ProfilesAreOrderedByLowerCasedNamesKeepingEqualOnesInListingOrder)
{
    WriteProfile("1.prf", u"bob");
    WriteProfile("2.prf", u"alice");
    WriteProfile("3.prf", u"Carol");
    WriteProfile("4.prf", u"Alice");
    const auto manager = Load();
    // Both spellings of Alice are equal once lower-cased and stay in listing order, 2.prf before
    // 4.prf. Carol comes after bob although a plain comparison would put the capital C first.
    EXPECT_EQ(Names(*manager), (std::vector<std::wstring>{L"alice", L"Alice", L"bob", L"Carol"}));
    // No list file: the first profile becomes current and the fresh list names it.
    EXPECT_TRUE(manager->IsFirstRun());
    EXPECT_EQ(manager->GetCurrent(), manager->GetProfiles()[0].get());
    Formats::ProfileListRecord expected;
    expected.current.text = u"alice";
    EXPECT_EQ(List(), Text(Formats::WriteProfileList(expected)));

    // Found without regard to case, the first in list order.
    EXPECT_EQ(manager->FindProfile(L"ALICE"), manager->GetProfiles()[0].get());
    EXPECT_EQ(manager->FindProfile(L"carol"), manager->GetProfiles()[3].get());
    // The whole name must match: a mere beginning of one finds nothing.
    EXPECT_EQ(manager->FindProfile(L"caro"), nullptr);

    // Inserted in order, and a rename re-sorts.
    manager->AddProfile(L"Bea");
    EXPECT_EQ(Names(*manager), (std::vector<std::wstring>{L"alice", L"Alice", L"Bea", L"bob", L"Carol"}));
    manager->RenameProfile(L"Carol", L"aaron");
    // The renamed profile moves from last place to first, as aaron sorts before alice.
    EXPECT_EQ(Names(*manager), (std::vector<std::wstring>{L"aaron", L"alice", L"Alice", L"Bea", L"bob"}));
}

TEST_F(ProfileManagerTest, AddProfileReturnsAnExistingNameOrCreatesOneWithThePlayersVolumes)
{
    WriteProfile("anna.prf", u"Anna");
    const auto manager = Load();
    GameFramework::ProfileBase* anna = manager->GetCurrent();
    // Snapshots of the list and the folder, to show that asking for an existing name writes
    // nothing.
    const std::string list = List();
    const auto before = FolderEntries(Saves() / "profiles");

    EXPECT_EQ(manager->AddProfile(L"ANNA"), anna);
    EXPECT_EQ(FolderEntries(Saves() / "profiles"), before);
    EXPECT_EQ(List(), list);

    // A new profile takes its volumes from the audio object when it is added. The two values
    // differ so that a swap would show.
    audio.SetMusicVolume(0.25f);
    audio.SetSoundVolume(0.75f);
    GameFramework::ProfileBase* added = manager->AddProfile(L"Ben");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(manager->GetCurrent(), anna);
    EXPECT_EQ(Names(*manager), (std::vector<std::wstring>{L"Anna", L"Ben"}));
    // Opens the saved file in a separate object, so these checks see what is on disk.
    const TestSupport::TestProfile reread(added->GetFileName(), folder);
    EXPECT_EQ(reread.GetName(), L"Ben");
    EXPECT_EQ(reread.GetMusicVolume(), 0.25f);
    EXPECT_EQ(reread.GetSoundVolume(), 0.75f);
    // The list was saved: a new manager finds both, with Anna still current.
    const auto again = Load();
    EXPECT_EQ(Names(*again), (std::vector<std::wstring>{L"Anna", L"Ben"}));
    EXPECT_EQ(again->GetCurrent()->GetName(), L"Anna");
}

TEST_F(ProfileManagerTest, DeletingTheCurrentProfileMakesTheFirstRemainingOneCurrentAndKeepsItsBestTimes)
{
    WriteProfile("a.prf", u"Anna");
    WriteProfile("b.prf", u"Ben");
    Formats::ProfileListRecord list;
    // Ben is second in the order, so naming him here makes sure that the current profile is not
    // simply the first one.
    list.current.text = u"Ben";
    WriteList(list);
    const auto manager = Load();
    ASSERT_EQ(manager->GetCurrent()->GetName(), L"Ben");
    EXPECT_TRUE(manager->UpdateRecord(0, 1, L"Ben", 0, 30.0f));
    // Stands in a folder named after the profile file without its extension. Deleting Ben must
    // remove this folder too, as only a.prf may remain.
    temp.Write("saves/profiles/b/comics.dat", "companion");

    manager->DeleteProfile(L"nobody");
    EXPECT_EQ(manager->GetProfiles().size(), 2u);
    manager->DeleteProfile(L"BEN");
    EXPECT_EQ(Names(*manager), std::vector<std::wstring>{L"Anna"});
    EXPECT_EQ(manager->GetCurrent()->GetName(), L"Anna");
    EXPECT_EQ(FolderEntries(Saves() / "profiles"), std::vector<std::string>{"a.prf"});

    manager->DeleteProfile(L"Anna");
    EXPECT_TRUE(manager->GetProfiles().empty());
    EXPECT_EQ(manager->GetCurrent(), nullptr);
    EXPECT_TRUE(FolderEntries(Saves() / "profiles").empty());

    Formats::ProfileListRecord expected;
    // Ben's best time stays in the list after his profile is deleted, and even after no profile is
    // left. The current name is then empty.
    expected.records = {{0, 1, {u"Ben"}, 0, 30.0f}};
    EXPECT_EQ(List(), Text(Formats::WriteProfileList(expected)));
}

TEST_F(ProfileManagerTest, RenameChangesNothingWhenAnotherProfileHasTheNewName)
{
    WriteProfile("a.prf", u"Anna");
    WriteProfile("b.prf", u"Ben");
    const auto manager = Load();
    const std::string list = List();
    // Differs from Ben only in case, which is enough to count as taken.
    manager->RenameProfile(L"Anna", L"bEN");
    manager->RenameProfile(L"nobody", L"Zed");
    EXPECT_EQ(Names(*manager), (std::vector<std::wstring>{L"Anna", L"Ben"}));
    EXPECT_EQ(List(), list);
    EXPECT_EQ(TestSupport::TestProfile("a.prf", folder).GetName(), L"Anna");

    manager->RenameProfile(L"anna", L"Zoe");
    EXPECT_EQ(Names(*manager), (std::vector<std::wstring>{L"Ben", L"Zoe"}));
    // A rename changes the name inside the file, while the file itself is still called a.prf.
    EXPECT_EQ(TestSupport::TestProfile("a.prf", folder).GetName(), L"Zoe");
    Formats::ProfileListRecord expected;
    // The list refers to the current profile by name, so it has to be rewritten along with the
    // rename.
    expected.current.text = u"Zoe";
    EXPECT_EQ(List(), Text(Formats::WriteProfileList(expected)));
}

TEST_F(ProfileManagerTest, UpdateRecordKeepsTheBestTimePerStageLevelAndMode)
{
    const auto manager = Load();
    // Stage, level and mode together pick the record. An equal time does not count: Ben's 50.0
    // leaves Anna's in place, while 49.5 replaces it at the same position. New combinations go to
    // the end as they arrive, so stage 0 level 2 follows stage 1 level 0.
    const struct
    {
        std::int32_t stage, level, mode;
        const wchar_t* name;
        float time;
        bool best;
        std::vector<Formats::BestTimeRecord> after;
    } steps[] = {
        {0, 0, 0, L"Anna", 50.0f, true, {{0, 0, {u"Anna"}, 0, 50.0f}}},
        {0, 0, 0, L"Ben", 50.0f, false, {{0, 0, {u"Anna"}, 0, 50.0f}}},
        {0, 0, 0, L"Ben", 60.0f, false, {{0, 0, {u"Anna"}, 0, 50.0f}}},
        {0, 0, 1, L"Ben", 70.0f, true, {{0, 0, {u"Anna"}, 0, 50.0f}, {0, 0, {u"Ben"}, 1, 70.0f}}},
        {0, 0, 0, L"Ben", 49.5f, true, {{0, 0, {u"Ben"}, 0, 49.5f}, {0, 0, {u"Ben"}, 1, 70.0f}}},
        {1, 0, 0, L"Cy", 9.0f, true,
         {{0, 0, {u"Ben"}, 0, 49.5f}, {0, 0, {u"Ben"}, 1, 70.0f}, {1, 0, {u"Cy"}, 0, 9.0f}}},
        {0, 2, 0, L"Cy", 8.0f, true,
         {{0, 0, {u"Ben"}, 0, 49.5f}, {0, 0, {u"Ben"}, 1, 70.0f}, {1, 0, {u"Cy"}, 0, 9.0f},
          {0, 2, {u"Cy"}, 0, 8.0f}}},
    };
    for (const auto& step : steps)
    {
        // With the file removed, its presence after the call tells whether UpdateRecord saved
        // anything.
        fs::remove(Saves() / "profiles.pmf");
        const bool best = manager->UpdateRecord(step.stage, step.level, step.name, step.mode, step.time);
        EXPECT_EQ(best, step.best) << fs::path(step.name).string() << " " << step.time;
        // Only a new best time writes the list.
        EXPECT_EQ(fs::exists(Saves() / "profiles.pmf"), step.best);
        Formats::ProfileListRecord expected;
        expected.records = step.after;
        // Steps without a new best time leave no file, so the list is written here before its
        // bytes are compared.
        manager->SaveList();
        EXPECT_EQ(List(), Text(Formats::WriteProfileList(expected))) << step.time;
    }
    // And they read back.
    EXPECT_EQ(Load()->GetRecords().size(), 4u);
}

TEST_F(ProfileManagerTest, ListsAndProfilesThatCannotBeUsedFallBack)
{
    WriteProfile("a.prf", u"Anna", 0.5f);
    WriteProfile("b.prf", u"Ben", 0.25f);
    // Has the right extension but unreadable content, so it must be skipped without stopping the
    // others from loading.
    temp.Write("saves/profiles/broken.prf", "not a profile");
    temp.Write("saves/profiles/notes.txt", "foreign");
    // Folders named like profiles hold nothing that loads: not even a copy of a real profile's file.
    fs::create_directories(Saves() / "profiles" / "x.prf");
    WriteProfile("x.prf/c.prf", u"Cy");
    WriteProfile("x.prf/a.prf", u"Anna twice");
    // A link to a folder must be passed over just like the folder itself, or Anna and Cy would be
    // found through it.
    fs::create_directory_symlink(Saves() / "profiles" / "x.prf", Saves() / "profiles" / "link.prf");
    Formats::ProfileListRecord list;
    list.current.text = u"Vanished";
    // The holder of this record has no profile, yet the record must survive loading.
    list.records = {{3, 4, {u"Vanished"}, 2, 1.5f}};
    WriteList(list);

    const auto manager = Load();
    EXPECT_EQ(Names(*manager), (std::vector<std::wstring>{L"Anna", L"Ben"}));
    EXPECT_EQ(manager->GetCurrent()->GetName(), L"Anna");
    EXPECT_FALSE(manager->IsFirstRun());
    ASSERT_EQ(manager->GetRecords().size(), 1u);
    EXPECT_EQ(manager->GetRecords()[0]->name, L"Vanished");
    EXPECT_EQ(manager->GetRecords()[0]->mode, 2);
    // Loading itself wrote the corrected list: only the current name changed, from Vanished to the
    // first profile, Anna.
    list.current.text = u"Anna";
    EXPECT_EQ(List(), Text(Formats::WriteProfileList(list)));

    // Music first, then sound: the player gets the current profile's own.
    manager->ApplyAudioSettings();
    EXPECT_EQ(audio.GetMusicVolume(), 0.5f);
    EXPECT_EQ(audio.GetSoundVolume(), 0.25f);
    // With no current profile there are no volumes to apply, so the music volume set next must
    // stay at 1.0.
    manager->SetCurrent(nullptr);
    audio.SetMusicVolume(1.0f);
    manager->ApplyAudioSettings();
    EXPECT_EQ(audio.GetMusicVolume(), 1.0f);
}

TEST_F(ProfileManagerTest, AnUnreadableListIsKeptAsideBeforeAFreshOneIsWritten)
{
    WriteProfile("a.prf", u"Anna");
    Formats::ProfileListRecord good;
    good.current.text = u"Anna";
    good.records = {{0, 0, {u"Anna"}, 0, 12.0f}};
    // Each variant spoils one thing in a valid list: its length, the record count, the magic, the
    // version, or a name that claims 200 characters and has no terminator. An empty file is the
    // sixth case.
    auto cut = good;
    cut.truncatedTo = 30;
    auto lyingCount = good;
    lyingCount.recordCount = 0xFFFFFFFFu;
    auto foreign = good;
    foreign.magic = "GFHSF";
    auto otherVersion = good;
    otherVersion.version = 101;
    auto unterminated = good;
    unterminated.current.count = 200;
    unterminated.current.terminator = false;
    const std::vector<std::string> damaged = {Text(Formats::WriteProfileList(cut)),
                                              Text(Formats::WriteProfileList(lyingCount)),
                                              Text(Formats::WriteProfileList(foreign)),
                                              Text(Formats::WriteProfileList(otherVersion)),
                                              Text(Formats::WriteProfileList(unterminated)),
                                              ""};
    // The backups pile up over the rounds: round 0 leaves profiles.pmf.bad, round 1
    // profiles.pmf.bad2 and round 5 profiles.pmf.bad6.
    for (std::size_t i = 0; i < damaged.size(); ++i)
    {
        temp.Write("saves/profiles.pmf", damaged[i]);
        const auto manager = Load();
        EXPECT_TRUE(manager->IsFirstRun()) << i;
        // Nothing is salvaged from a damaged list, not even where its single record is intact, as
        // with the wrong version.
        EXPECT_TRUE(manager->GetRecords().empty()) << i;
        EXPECT_EQ(manager->GetCurrent()->GetName(), L"Anna") << i;
        Formats::ProfileListRecord fresh;
        fresh.current = good.current;
        EXPECT_EQ(List(), Text(Formats::WriteProfileList(fresh))) << i;
        // Every earlier backup stays as it was; this one is numbered after them.
        const std::string backup = "saves/profiles.pmf.bad" + (i == 0 ? std::string() : std::to_string(i + 1));
        EXPECT_EQ(temp.Read(backup), damaged[i]) << i;
        EXPECT_EQ(temp.Read("saves/profiles.pmf.bad"), damaged[0]) << i;
    }
}

TEST_F(ProfileManagerTest, FailedListSavesKeepThePreviousFileAndTheRecordsInMemory)
{
    WriteProfile("a.prf", u"Anna");
    const auto manager = Load();
    manager->UpdateRecord(0, 0, L"Anna", 0, 40.0f);
    const std::string previous = List();
    // Drops by one after every failed save and stays below the stored 40, so each update counts as
    // a new best time and tries to save.
    float time = 30.0f;
    // Captures by reference, so lowering the time here also sets the value for the caller's next
    // update.
    const auto expectKept = [&](const std::string& what)
    {
        EXPECT_EQ(List(), previous) << what;
        EXPECT_FALSE(fs::exists(Saves() / "profiles.pmf.tmp")) << what;
        EXPECT_EQ(manager->GetRecords()[0]->time, time) << what;
        EXPECT_TRUE(log.Text().empty()) << what << "\n" << log.Text();
        // The next change writes everything, and the old state comes back with one more.
        FailureInjection::DisarmAll();
        // With the failure disarmed, a plain save must write the new time, which shows that the
        // failed one lost nothing in memory.
        manager->SaveList();
        EXPECT_EQ(Load()->GetRecords()[0]->time, time) << what;
        // Set directly, because UpdateRecord would refuse a slower time. Saving it restores the
        // exact bytes that the next round compares with.
        manager->GetRecords()[0]->time = 40.0f;
        manager->SaveList();
        ASSERT_EQ(List(), previous) << what;
        time -= 1.0f;
    };
    // One failure each in opening, flushing and replacing the file.
    for (const char* step : {"fopen", "_commit", "MoveFileExA"})
    {
        FailureInjection::Arm(step, 1);
        EXPECT_TRUE(manager->UpdateRecord(0, 0, L"Anna", 0, time));
        expectKept(step);
    }
    // Moves the failing write one further each round. The loop ends when the save needs fewer
    // writes than that, goes through and changes the list.
    for (int writes = 0;; ++writes)
    {
        FailureInjection::ArmAfter("fwrite", writes, 1);
        EXPECT_TRUE(manager->UpdateRecord(0, 0, L"Anna", 0, time));
        // The failure may not have been reached, so it is disarmed before the list is read back.
        FailureInjection::DisarmAll();
        if (List() != previous)
            break;
        expectKept("fwrite " + std::to_string(writes));
    }
}

TEST_F(ProfileManagerTest, AnInterruptedListSaveLeavesTheOldFileLoading)
{
    WriteProfile("a.prf", u"Anna");
    WriteProfile("b.prf", u"Ben");
    const auto manager = Load();
    manager->UpdateRecord(0, 0, L"Anna", 0, 40.0f);
    const std::string previous = List();
    // The child plays a process that dies in the middle of a save, and the parent then checks what
    // is left on disk.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        Nerovane::FileManager::Publish(&files);
        // Makes Ben current in the child's memory, so the half-saved list differs from the old one
        // and could not pass for it.
        manager->SetCurrent(manager->GetProfiles()[1].get());
        GameTools::VersionedFile file("FLPMF", 100);
        file.Open(GameTools::VersionedFile::Writing, folder + "\\profiles.pmf");
        manager->WriteList(*file.GetFile());
        // Pushes the buffered bytes out to the file, as _exit does not flush stdio streams.
        std::fflush(file.GetFile()->GetStream());
        // Ends the child without running destructors, so the file is not closed and put in place,
        // and the temporary folder shared with the parent is not removed.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The old list must be untouched, byte for byte, although the child had written a complete new
    // one. That holds only while the new data sits in another file until the save is finished.
    EXPECT_EQ(List(), previous);
    const auto again = Load();
    EXPECT_FALSE(again->IsFirstRun());
    EXPECT_EQ(again->GetCurrent()->GetName(), L"Anna");
    EXPECT_EQ(again->GetRecords().size(), 1u);
}

} // namespace
