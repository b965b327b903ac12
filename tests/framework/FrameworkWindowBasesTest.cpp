/*
 * Drives the framework's window base classes through a headless test game. One fixture covers the
 * in-level menu: how it takes over volumes and the full-screen state, and what it saves to the
 * configuration and the current profile when hidden. The other covers renaming profiles and
 * marking a new high score. Both start the game and create its windows before a test runs, and the
 * menu tests then compare the live objects with files read back from the application data folder.
 */
#include "core/Config.h"
#include "core/MessageManager.h"
#include "framework/GUIGameLogicMenuWindowBase.h"
#include "framework/GUIGameLogicWindowBase.h"
#include "framework/GUIHighScoresWindowBase.h"
#include "framework/GUIProfileWindowBases.h"
#include "framework/GameAudio.h"
#include "framework/HighScoresTable.h"
#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"
#include "platform/FailureInjection.h"
#include "support/shell/ShellFrameTest.h"
#include "support/shell/TestProfile.h"
#include "support/shell/TestProfileManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using GameFramework::GUIGameLogicMenuWindowBase;
using Platform::FailureInjection;

namespace
{

constexpr const char* kIni = "Vantor Games/Pastrino/Pastrino.ini";

class InLevelMenu : public TestSupport::ShellFrameTest
{
protected:
    void SetUp() override
    {
        Start();
        Game().CreateWindows();
        Frame();
    }
    // Disarming comes before the base class takes the game down, so an injected failure can't
    // reach the shutdown or a later test.
    void TearDown() override
    {
        FailureInjection::DisarmAll();
        ShellFrameTest::TearDown();
    }
    GUIGameLogicMenuWindowBase& Menu() { return Game().GameLogicMenuWindow(); }
    GameFramework::GameAudio& Audio() { return *Game().GetAudio(); }
    GameFramework::ProfileManagerBase& Profiles() { return *Game().GetProfileManager(); }
    std::string Ini() const { return fixture.appData.Read(kIni); }
    std::string ProfileFile(const GameFramework::ProfileBase& profile) const
    {
        return fixture.appData.Read("Vantor Games/Pastrino/default/profiles/" + profile.GetFileName());
    }
    // Builds a second profile object from the same file, so its getters tell what was saved and
    // not what the live profile holds in memory.
    TestSupport::TestProfile Reread(const GameFramework::ProfileBase& profile) const
    {
        return TestSupport::TestProfile(profile.GetFileName(), profile.GetFolder());
    }
    // Adds the profile, makes it current and saves the list, which gives Hide a profile to store
    // the volumes in.
    GameFramework::ProfileBase& CurrentProfile(const wchar_t* name)
    {
        GameFramework::ProfileBase& profile = *Profiles().AddProfile(name);
        Profiles().SetCurrent(&profile);
        Profiles().SaveList();
        return profile;
    }
    // Counts the errors logged so far, so callers compare the number before and after a step.
    std::size_t ErrorCount() const
    {
        std::size_t errors = 0;
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            errors += entry->level == Nerovane::LevelError;
        return errors;
    }
    // Changes the audio itself and not the copies the menu took in Show, so a test can tell the
    // two apart.
    void SetVolumes(float sound, float music)
    {
        Audio().SetSoundVolume(sound);
        Audio().SetMusicVolume(music);
    }
};

TEST_F(InLevelMenu, ShowRemembersTheVolumesAndTheFullScreenStateFollowsAWindowModeChange)
{
    Game().StartLevel(0, 0);
    ASSERT_TRUE(Game().GameLogicWindow().fullScreen);
    SetVolumes(0.25f, 0.75f);
    Menu().Show(17);
    EXPECT_EQ(Menu().soundVolume, 0.25f);
    EXPECT_EQ(Menu().musicVolume, 0.75f);
    ASSERT_TRUE(Menu().fullScreen);
    // The live volumes now differ from those at Show, so the next check proves that the menu holds
    // its own copy.
    SetVolumes(1.0f, 1.0f);
    EXPECT_EQ(Menu().soundVolume, 0.25f);

    // Alt goes down before Enter and comes up after it, so Enter is seen with Alt held; the frame
    // that follows handles the keys.
    Key(0, "LALT", true);
    Key(0, "ENTER", true);
    Key(1, "ENTER", false);
    Key(1, "LALT", false);
    Frame();
    EXPECT_FALSE(Nerovane::Config::Get()->settings.fullScreen);
    EXPECT_FALSE(Menu().fullScreen);
    EXPECT_FALSE(Game().GameLogicWindow().fullScreen) << "the in-level window follows it too";

    // Without a mode change the window keeps its own choice until it applies it.
    Frames(3);
    // The setting is off since the key press, so true disagrees with it; a window copying the
    // setting every frame would fall back to false.
    Menu().fullScreen = true;
    Frames(2);
    EXPECT_TRUE(Menu().fullScreen);
}

TEST_F(InLevelMenu, ApplyingFullScreenSavesTheSettingAndChangesTheModeTwoFramesLater)
{
    Menu().Show(17);
    const std::size_t changes = Backend().ModeChanges().size();
    // Window and setting still agree here. A change queued by mistake would come out in the first
    // frame counted below and spoil the expected 0, 0, 1, 1.
    Menu().ApplyFullScreen();
    Frames(2);
    EXPECT_EQ(Backend().ModeChanges().size(), changes) << "nothing to apply";

    Menu().fullScreen = false;
    Menu().ApplyFullScreen();
    // The setting and its ini line are checked before a frame has run, so saving happens inside
    // ApplyFullScreen and just the mode change waits.
    EXPECT_FALSE(Nerovane::Config::Get()->settings.fullScreen);
    EXPECT_NE(Ini().find("v_fullscreen 0\r\n"), std::string::npos) << Ini();
    std::vector<std::size_t> changesAfterFrame;
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame();
        changesAfterFrame.push_back(Backend().ModeChanges().size() - changes);
    }
    // Two frames pass without a change, the third makes it and the fourth adds no other.
    EXPECT_EQ(changesAfterFrame, (std::vector<std::size_t>{0, 0, 1, 1}));
    EXPECT_FALSE(Menu().fullScreen);
}

TEST_F(InLevelMenu, HideSavesTheConfigurationAndThePlayersVolumesIntoTheCurrentProfile)
{
    GameFramework::ProfileBase& anna = CurrentProfile(L"Anna");
    Menu().Show(17);
    // The volumes change after Show, so Hide has to save what the audio uses now and not the
    // values remembered when the menu opened.
    SetVolumes(0.25f, 0.5f);
    Menu().Hide();
    EXPECT_TRUE(Menu().closed);
    EXPECT_NE(Ini().find("g_sound_volume 0.250000\r\n"), std::string::npos) << Ini();
    EXPECT_EQ(Reread(anna).GetSoundVolume(), 0.25f);
    EXPECT_EQ(Reread(anna).GetMusicVolume(), 0.5f);

    // Without a current profile only the configuration is saved.
    Profiles().SetCurrent(nullptr);
    // The raw text is kept, so that a rewrite of Anna's file with the new volumes would be
    // noticed.
    const std::string annasFile = ProfileFile(anna);
    Menu().Show(17);
    SetVolumes(0.75f, 0.125f);
    Menu().Hide();
    EXPECT_NE(Ini().find("g_music_volume 0.125000\r\n"), std::string::npos) << Ini();
    EXPECT_EQ(ProfileFile(anna), annasFile);
}

TEST_F(InLevelMenu, AFailedSaveLeavesBothFilesAsTheyWereAndOnlyTheConfigurationComplains)
{
    GameFramework::ProfileBase& anna = CurrentProfile(L"Anna");
    Menu().Show(17);
    // A first undisturbed Hide creates both files as the baseline; the asserts below rule out that
    // two empty reads compare equal later.
    Menu().Hide();
    const std::string ini = Ini();
    const std::string profile = ProfileFile(anna);
    ASSERT_FALSE(ini.empty());
    ASSERT_FALSE(profile.empty());
    // A failing fwrite breaks the writing itself, a failing MoveFileExA the step that moves a file
    // into place. The old contents must survive both.
    for (const char* call : {"fwrite", "MoveFileExA"})
    {
        Menu().Show(17);
        SetVolumes(0.25f, 0.5f);
        const std::size_t errors = ErrorCount();
        FailureInjection::Arm(call);
        Menu().Hide();
        FailureInjection::DisarmAll();
        EXPECT_EQ(Ini(), ini) << call;
        EXPECT_EQ(ProfileFile(anna), profile) << call;
        EXPECT_EQ(ErrorCount(), errors + 1) << call << ": the configuration's failure is logged, the profile's not";
        // Leaves the audio at other values, so that 0.25 and 0.5 are a real change again in the
        // next round.
        SetVolumes(1.0f, 1.0f);
    }
    // The same save without an injected failure now succeeds, so the failed attempts left nothing
    // that blocks a later one.
    Menu().Show(17);
    SetVolumes(0.25f, 0.5f);
    Menu().Hide();
    EXPECT_NE(Ini().find("g_sound_volume 0.250000\r\n"), std::string::npos) << Ini();
    EXPECT_EQ(Reread(anna).GetSoundVolume(), 0.25f);
    EXPECT_EQ(Reread(anna).GetMusicVolume(), 0.5f);
}

class FrameworkWindows : public TestSupport::ShellFrameTest
{
protected:
    void SetUp() override
    {
        Start();
        Game().CreateWindows();
    }
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (const auto& profile : loader->Game()->GetProfileManager()->GetProfiles())
            names.push_back(profile->GetName());
        return names;
    }
};

TEST_F(FrameworkWindows, RenamingSucceedsForANewNameOrACaseChangeAndFailsForATakenOrVanishedOne)
{
    for (const wchar_t* name : {L"Anna", L"Bob"})
        Game().GetProfileManager()->AddProfile(name);
    // The cases run in order on the same two profiles, so one row's result is the next row's
    // start. A change of case alone succeeds but keeps the spelling Anna, "bob" collides with Bob
    // because case is ignored, and Zed has no profile to rename.
    const struct
    {
        const wchar_t* oldName;
        const wchar_t* newName;
        bool succeeds;
        std::vector<std::wstring> namesAfter;
    } cases[] = {
        {L"Anna", L"ANNA", true, {L"Anna", L"Bob"}},
        {L"Anna", L"bob", false, {L"Anna", L"Bob"}},
        {L"Zed", L"Carl", false, {L"Anna", L"Bob"}},
        {L"Anna", L"Cleo", true, {L"Bob", L"Cleo"}},
    };
    auto& window = static_cast<GameFramework::GUIRenameProfileWindowBase&>(Game().Window("rename"));
    for (const auto& c : cases)
    {
        window.Show(10, true, c.oldName);
        EXPECT_EQ(window.RenameProfile(c.newName), c.succeeds);
        EXPECT_EQ(Names(), c.namesAfter);
    }
    // Back from the name-conflict dialog the window keeps the name it held.
    window.Show(14, false, L"Bob");
    // The false passed to Show makes it ignore Bob and keep Anna from the last case, although that
    // profile is now called Cleo; openedFrom is still updated.
    EXPECT_EQ(window.oldName, L"Anna");
    EXPECT_EQ(window.openedFrom, 14);
}

TEST_F(FrameworkWindows, TheHighScoresWindowKeepsItsNewEntryBySequenceSoAPushedOutEntryIsNeverRead)
{
    GameFramework::HighScoresTable& table = *Game().GetHighScores();
    auto& window = static_cast<GameFramework::GUIHighScoresWindowBase&>(Game().Window("high scores"));
    const GameFramework::HighScoreEntry* added = table.AddScore(L"Anna", 0, 5);
    ASSERT_NE(added, nullptr);
    // Bob's score equals Anna's, so a window that recognised its entry by score would mark both.
    table.AddScore(L"Bob", 0, 5);
    window.Show(25, added);
    std::vector<std::wstring> marked;
    for (const auto& entry : table.GetEntries())
        if (window.IsNewEntry(*entry))
            marked.push_back(entry->name);
    EXPECT_EQ(marked, std::vector<std::wstring>{L"Anna"});

    // Ten better scores push the entry out of the table, which deletes it.
    for (std::uint32_t score = 10; score < 20; ++score)
        table.AddScore(L"Carl", 0, score);
    // The pointer in `added` must not be used from here on. All entries left are Carl's, and none
    // may be taken for the new one, even if it reuses the old address.
    for (const auto& entry : table.GetEntries())
        EXPECT_FALSE(window.IsNewEntry(*entry)) << entry->score;

    // Opening without an entry also clears the one kept from the earlier Show.
    window.Show(6, nullptr);
    EXPECT_FALSE(window.newEntry.has_value());
}

} // namespace
