// The options screen as a player uses it, in process on the built data: opened from the main menu, the sound
// scroll dragged (heard while it moves), cancel, defaults, a new video mode accepted, an unchanged accept,
// the window mode turned by Alt+Enter, and accept with the disk refusing the writes; the .ini and the .prf
// against the project's writers, and pictures of the screen.
#include "core/Config.h"
#include "core/Random.h"
#include "formats/ProfileWriter.h"
#include "framework/GameAudio.h"
#include "framework/SoundInstance.h"
#include "game/screens/GUIMainMenuWindow.h"
#include "game/screens/GUIOptionsWindow.h"
#include "game/screens/Game.h"
#include "gui/GUICheckBox.h"
#include "gui/GUIScroll.h"
#include "platform/InputEvent.h"
#include "platform/win32/User32.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "tools/GUITextControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Pastrino::GUIOptionsWindow;
using TestSupport::GameRun;

/// Points of the GUI on the scrolls' tracks, away from their thumbs, where the real description puts them.
struct GuiPoint
{
    float x;
    float y;
};
// The two sound points share y 380, so dragging from the first to the second moves the thumb along
// x alone. The music point lies far enough left that a click there takes the volume from 0.32 to
// under 0.2.
constexpr GuiPoint kSoundTrackMiddle{455, 380};
constexpr GuiPoint kSoundTrackRight{530, 380};
constexpr GuiPoint kMusicTrackLeft{380, 330};

/// The options screen's controls.
constexpr const char* kFullScreenBox = "window_options/window/fullscreen";
constexpr const char* kDecreaseMode = "window_options/window/decrease_video_mode";
constexpr const char* kCancel = "window_options/window/button_0";
constexpr const char* kDefaults = "window_options/window/button_1";
constexpr const char* kAccept = "window_options/window/button_2";

// Starting saves and expected bytes both come from this record, so a comparison covers the whole
// profile and not just the volumes.
Formats::ProfileRecord Ann()
{
    return TestSupport::CafeProfile(u"Ann");
}

/// The player starts at the .ini's volumes, the game's defaults on a first start.
constexpr float kSound = Pastrino::Game::kDefaultSoundVolume;
constexpr float kMusic = Pastrino::Game::kDefaultMusicVolume;

// The run is held by pointer because a test may call Start again with another configuration. The
// accessors below go through it on each call, so nothing in the fixture keeps a reference into a
// run that has ended.
class GameOptions : public testing::Test
{
protected:
    // Done here and not in the constructor: when an ASSERT in Start fails during SetUp, googletest
    // skips the test body.
    void SetUp() override { Start(""); }

    /// A later run of Ann's, with `ini` as the configuration when it is not empty, past the start.
    void Start(const std::string& ini)
    {
        TestSupport::GameRunSettings settings;
        settings.savedFiles = TestSupport::OnePlayerSaves(Ann());
        // An empty string writes no .ini at all, which is different from writing an empty one. The
        // path climbs one folder because saved files are placed relative to the saves folder,
        // while Ini() reads from the user folder.
        if (!ini.empty())
            settings.savedFiles.emplace_back("../Pastrino.ini",
                                             std::vector<std::uint8_t>(ini.begin(), ini.end()));
        // The old run must be gone before the next is built. Assigning the new one directly would
        // construct it while the old one was still alive.
        run.reset();
        run = std::make_unique<GameRun>(std::move(settings));
        run->SkipToMenus();
        const auto* menu = dynamic_cast<Pastrino::GUIMenuWindow*>(Game().mainMenuWindow);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(run->RunUntil([menu] { return menu->IsVisible(); }, 200));
        run->Frames(40);
    }

    TestSupport::RunGame& Game() { return run->Game(); }
    GUIOptionsWindow& Options() { return *static_cast<GUIOptionsWindow*>(Game().optionsWindow); }
    GameFramework::GameAudio& Audio() { return run->Audio(); }

    // With `ahead` 0 the event belongs to the backend's current frame, with 1 to the one after.
    // Nothing happens until the caller runs frames.
    void Schedule(const Platform::InputEvent& event, std::uint64_t ahead = 0)
    {
        run->Backend().Schedule(run->Backend().Frame() + ahead, event);
    }
    // This just schedules the move, so a press scheduled right after it falls in the same frame,
    // behind the move.
    void MoveTo(GuiPoint at) { run->MoveGui(run->Next(), at.x, at.y); }
    /// A click on the point, ending with the frame after the release.
    void Click(GuiPoint at)
    {
        run->ClickGui(run->Next(), at.x, at.y);
        run->Frames(3);
    }
    /// A click on the options screen's control.
    void Click(const char* path)
    {
        run->ClickControl(run->Next(), Options().GetControl(path));
        run->Frames(3);
    }
    /// The options screen opened from the main menu by its button, on screen and faded in.
    void OpenOptions()
    {
        const auto& menu = dynamic_cast<const Pastrino::GUIMenuWindow&>(*Game().mainMenuWindow);
        run->ClickControl(run->Next(), menu.GetControl("window_main_menu/window/options"));
        run->Frames(3);
        ASSERT_EQ(Options().openedFrom, 6);
        ASSERT_TRUE(run->RunUntil([this] { return Options().IsVisible(); }, 200));
        run->Frames(40);
    }
    /// Back in the main menu, which the options screen opened with 8.
    void ExpectBackInTheMainMenu()
    {
        run->Frame();
        EXPECT_EQ(Game().mainMenuWindow->openedFrom, 8);
        EXPECT_TRUE(Options().closed);
    }

    const GameFramework::SoundInstance& SliderSound()
    {
        // Looked up by id at each call. A missing sound throws, since a reference has no empty
        // value to return, and googletest reports the exception as a failure.
        for (const auto& instance : Audio().GetSounds())
            if (instance->id == GUIOptionsWindow::kSliderSound)
                return *instance;
        throw std::runtime_error("no slider sound");
    }
    std::string Ini() const
    {
        // Binary mode keeps the \r\n pairs that IniHasLine looks for. A file that cannot be opened
        // gives an empty string.
        std::ifstream file(run->UserFolder() / "Pastrino.ini", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool IniHasLine(const std::string& line) const
    {
        const std::string ini = Ini();
        // A match must be a whole line: it starts the text or follows a newline, and ends with
        // \r\n. So "v_fullscreen 1" is not found in "v_fullscreen 10".
        return ini.find(line + "\r\n") == 0 || ini.find("\n" + line + "\r\n") != std::string::npos;
    }
    /// Ann's file as the project's writer makes it with these volumes.
    static std::vector<std::uint8_t> AnnWith(float sound, float music)
    {
        Formats::ProfileRecord record = Ann();
        record.soundVolume = sound;
        record.musicVolume = music;
        return Formats::WriteProfile(record);
    }

    std::unique_ptr<GameRun> run;
};

TEST_F(GameOptions, TheSoundIsHeardWhileItsScrollIsDraggedAndCancelPutsTheOpeningVolumeBack)
{
    OpenOptions();
    // In float: the double products of 0.26 and 0.32 would truncate to 259 and 319.
    EXPECT_EQ(Options().GetSoundScroll()->value, 260u);
    EXPECT_EQ(Options().GetMusicScroll()->value, 320u);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "options_shown", run->Screenshot()));

    // Kept for comparison, because a changed start time proves that the press itself set the sound
    // off.
    const float neverStarted = SliderSound().lastStart;
    MoveTo(kSoundTrackMiddle);
    run->Button(run->Next(), true);
    run->Frames(3);
    ASSERT_TRUE(Options().GetSoundScroll()->IsDragging());
    // Read with the button still down, so the next move is measured against the volume at the
    // first point.
    const float held = Audio().GetSoundVolume();
    EXPECT_NE(SliderSound().lastStart, neverStarted);
    EXPECT_EQ(Audio().GetSoundState(GUIOptionsWindow::kSliderSound), Nerovane::SoundState::Playing);
    MoveTo(kSoundTrackRight);
    run->Frames(3);
    EXPECT_GT(Audio().GetSoundVolume(), held + 0.1f);
    // The scroll counts in thousandths, so 260 means 0.26. The equality is exact, which needs the
    // same float division here as in the screen.
    EXPECT_EQ(Audio().GetSoundVolume(), static_cast<float>(Options().GetSoundScroll()->value) / 1000.0f);
    EXPECT_EQ(Audio().GetMusicVolume(), kMusic);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "options_dragged", run->Screenshot()));
    run->Button(run->Next(), false);
    run->Frames(3);
    EXPECT_NE(Audio().GetSoundState(GUIOptionsWindow::kSliderSound), Nerovane::SoundState::Playing);

    Click(kCancel);
    EXPECT_EQ(Audio().GetSoundVolume(), kSound);
    EXPECT_EQ(Audio().GetMusicVolume(), kMusic);
    ExpectBackInTheMainMenu();
    // The bytes match the starting save, so the dragged volume never reached the disk.
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann()));
}

TEST_F(GameOptions, DefaultsGiveTheGamesVolumesOnTheScrollsAndFullScreen)
{
    OpenOptions();
    Click(kMusicTrackLeft);
    Click(kFullScreenBox);
    // Both settings must have left their defaults first, or the checks after the button would pass
    // even if it did nothing.
    ASSERT_NE(Options().GetMusicScroll()->value, 320u);
    ASSERT_FALSE(Options().GetFullScreenBox()->checked);
    Click(kDefaults);
    EXPECT_EQ(Options().GetSoundScroll()->value, 260u);
    EXPECT_EQ(Options().GetMusicScroll()->value, 320u);
    EXPECT_TRUE(Options().GetFullScreenBox()->checked);
    EXPECT_TRUE(Options().IsVisible());
    // Still 3 and not 8: the defaults button leaves the options open and does not hand back to the
    // menu.
    EXPECT_EQ(Game().mainMenuWindow->openedFrom, 3);
}

TEST_F(GameOptions, AcceptingAnotherModeWritesItChangesTheModeAndSavesTheVolumesInTheProfile)
{
    OpenOptions();
    Click(kMusicTrackLeft);
    // The value the click really gave is taken from the audio and used for the expected profile,
    // so the test does not depend on the thumb's exact position.
    const float music = Audio().GetMusicVolume();
    ASSERT_LT(music, 0.2f);
    Click(kDecreaseMode);
    const std::size_t modesBefore = run->Backend().ModeChanges().size();
    Click(kAccept);
    EXPECT_TRUE(IniHasLine("v_mode 800x600x32")) << Ini();
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), AnnWith(kSound, music));
    ExpectBackInTheMainMenu();
    run->Frames(3);
    // Must stop the test on failure, as back() on an empty list is undefined.
    ASSERT_GT(run->Backend().ModeChanges().size(), modesBefore);
    EXPECT_EQ(run->Backend().ModeChanges().back().width, 800u);
    EXPECT_EQ(run->Backend().ModeChanges().back().height, 600u);
}

TEST_F(GameOptions, AnUnchangedAcceptSavesBothFilesAndAsksForNoModeChange)
{
    OpenOptions();
    // With both files deleted, finding them afterwards proves that accept wrote them although no
    // setting had changed.
    std::filesystem::remove(run->SavesFolder() / "profiles" / "player.prf");
    std::filesystem::remove(run->UserFolder() / "Pastrino.ini");
    const std::size_t modesBefore = run->Backend().ModeChanges().size();
    Click(kAccept);
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), AnnWith(kSound, kMusic));
    EXPECT_TRUE(IniHasLine("v_mode 1024x768x32")) << Ini();
    EXPECT_TRUE(IniHasLine("v_fullscreen 1")) << Ini();
    ExpectBackInTheMainMenu();
    // Extra frames give a late mode change the chance to show up before the counts are compared.
    run->Frames(5);
    EXPECT_EQ(run->Backend().ModeChanges().size(), modesBefore);
}

TEST_F(GameOptions, RefusedWritesLeaveTheIniAndTheProfileAsTheyWere)
{
    OpenOptions();
    Click(kAccept);
    ExpectBackInTheMainMenu();
    run->Frames(20);
    // Copies taken after a successful accept, so the .ini on disk is the game's own. The ASSERT
    // below rules out comparing two missing files as equal.
    const std::string ini = Ini();
    const std::vector<std::uint8_t> profile = run->ReadSaved("profiles/player.prf");
    ASSERT_FALSE(ini.empty());

    OpenOptions();
    Click(kMusicTrackLeft);
    Click(kFullScreenBox);
    // The music volume would alter the profile and the box the .ini, so a write that got through
    // would show in its file. The failure is set before the click so that it is in place when
    // accept saves.
    run->FailAt(run->Next(), "MoveFileExA", 2);
    Click(kAccept);
    EXPECT_EQ(Ini(), ini);
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), profile);
}

TEST_F(GameOptions, AltEnterWhileTheScreenIsOpenTurnsTheBox)
{
    OpenOptions();
    ASSERT_TRUE(Options().GetFullScreenBox()->checked);
    // Alt goes down ahead of Enter in the same frame, and both come up one frame later.
    Schedule(Platform::InputEvent::Key(true, VK_MENU));
    Schedule(Platform::InputEvent::Key(true, VK_RETURN));
    Schedule(Platform::InputEvent::Key(false, VK_RETURN), 1);
    Schedule(Platform::InputEvent::Key(false, VK_MENU), 1);
    run->Frames(4);
    // No accept is clicked: the configuration itself has changed, and the open screen's box
    // follows it.
    EXPECT_FALSE(Nerovane::Config::Get()->settings.fullScreen);
    EXPECT_FALSE(Options().GetFullScreenBox()->checked);
    EXPECT_TRUE(Options().IsVisible());
}

} // namespace

namespace
{

TEST_F(GameOptions, VolumesOutsideTheRangeAndModesOutsideTheListComeInBounds)
{
    // Volumes are clamped to 0..1 and then scaled: 7 gives 1000, -2 gives 0, 0.5 gives 500, and
    // nan counts as 0. Both mode strings end up shown as 1024x768.
    const struct
    {
        const char* ini;
        std::uint32_t sound;
        std::uint32_t music;
        const wchar_t* mode;
    } cases[] = {
        {"g_sound_volume nan\r\ng_music_volume 7\r\nv_mode desktop\r\nv_fullscreen 1\r\n", 0, 1000,
         L"1024x768"},
        {"g_sound_volume -2\r\ng_music_volume 0.5\r\nv_mode 1280x1024x32\r\nv_fullscreen 1\r\n", 0, 500,
         L"1024x768"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ini);
        // Replaces the run that SetUp started, so each case reads its own .ini from a fresh start.
        Start(c.ini);
        OpenOptions();
        EXPECT_EQ(Options().GetSoundScroll()->value, c.sound);
        EXPECT_EQ(Options().GetMusicScroll()->value, c.music);
        EXPECT_EQ(Options().GetTextControl("window_options/window/video_mode/text")->GetText(), c.mode);
    }
}

} // namespace
