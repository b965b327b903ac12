/*
 * Tests the options window as the link between the player's choices and the engine settings. Show
 * copies the current mode, depth and full screen flag into the window's fields and remembers the
 * volumes. The tests then change those fields, and Apply writes them back. If the mode or the full
 * screen flag differs, Apply also marks the command g_update_video_mode as no longer idle, and a
 * later frame of the game carries the change out. The fixture starts from a windowed 1024x768x32
 * with that command idle.
 */
#include "framework/GUIOptionsWindowBase.h"

#include "core/Config.h"
#include "core/Window.h"
#include "framework/GameAudio.h"
#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"
#include "support/shell/ShellFrameTest.h"
#include "support/shell/TestProfileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

/// The shell test game's options window over the configuration, with 800x600, 1024x768 and 1280x1024 listed.
class OptionsWindow : public TestSupport::ShellFrameTest
{
protected:
    void SetUp() override
    {
        Start();
        Game().CreateWindows();
        for (const auto& [width, height] : {std::pair{800, 600}, {1024, 768}, {1280, 1024}})
            Options().AddVideoMode(width, height);
        Settings().videoMode = "1024x768x32";
        Settings().fullScreen = false;
        // Starts from idle, so a command found busy later was raised by the test's own Apply.
        Config().SetCommandIdle("g_update_video_mode", true);
    }
    GameFramework::GUIOptionsWindowBase& Options()
    {
        // An unchecked cast: the window registered as "options" must really be of this type.
        return static_cast<GameFramework::GUIOptionsWindowBase&>(Game().Window("options"));
    }
    static Nerovane::Config& Config() { return *Nerovane::Config::Get(); }
    static Nerovane::EngineSettings& Settings() { return Config().settings; }
    static bool ModeChangeAsked() { return !Config().IsCommandIdle("g_update_video_mode"); }
    std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        for (const auto& item : Options().GetVideoModes())
            labels.push_back(item->label);
        return labels;
    }
};

TEST_F(OptionsWindow, ModesAreSortedWithoutDuplicates)
{
    Options().AddVideoMode(1024, 768);
    Options().AddVideoMode(1024, 600);
    // Sorted by width and then height, so 1024x600 lands between 800x600 and 1024x768. Five
    // additions give four items because the second 1024x768 is dropped.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"800x600", "1024x600", "1024x768", "1280x1024"}));
}

// A setting is taken only if it is complete and its size is listed. 640x480x32 is well formed but
// not listed, while 800x600 is listed but has no depth, so both select item 1. In x600x16 the
// width is missing, and its depth of 16 is dropped for the default's 32 as well.
TEST_F(OptionsWindow, ShowSelectsTheCurrentModeOrTheDefaultsItem)
{
    // The game base's default "v_mode" is 1024x768x32: item 1 of the three.
    const struct
    {
        const char* mode;
        int selected;
        int depth;
        /// "v_mode" after an untouched Apply.
        const char* applied;
    } rows[] = {
        {"800x600x16", 0, 16, "800x600x16"},
        {"1280x1024x32", 2, 32, "1280x1024x32"},
        {"640x480x32", 1, 32, "1024x768x32"},
        {"desktop", 1, 32, "1024x768x32"},
        {"", 1, 32, "1024x768x32"},
        {"-800x-600x32", 1, 32, "1024x768x32"},
        {"99999999999999x600x32", 1, 32, "1024x768x32"},
        {"800x600", 1, 32, "1024x768x32"},
        {"x600x16", 1, 32, "1024x768x32"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mode);
        Settings().videoMode = row.mode;
        Settings().fullScreen = true;
        Options().Show(6);
        EXPECT_EQ(Options().selected, row.selected);
        EXPECT_EQ(Options().colourDepth, row.depth);
        EXPECT_TRUE(Options().fullScreen);
        Options().Apply();
        // Applying without touching anything writes the selected item, so a setting that could not
        // be used is replaced by the default mode.
        EXPECT_EQ(Settings().videoMode, row.applied);
    }
}

TEST_F(OptionsWindow, ApplyWritesTheChoiceKeepingTheDepthAndAsksForAModeChangeOnlyWhenItChanged)
{
    const struct
    {
        const char* name;
        int selected;
        bool fullScreen;
        const char* mode;
        // Changing only the full screen flag counts as a change too, although the mode string
        // stays the same.
        bool asked;
    } rows[] = {
        {"unchanged", 1, false, "1024x768x32", false},
        {"another mode", 0, false, "800x600x32", true},
        {"full screen only", 1, true, "1024x768x32", true},
    };
    GameFramework::ProfileManagerBase& profiles = *Game().GetProfileManager();
    // The volume is looked up in Ann's saved profile below, so she has to be the current one when
    // Apply runs.
    profiles.SetCurrent(profiles.AddProfile(L"Ann"));
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Settings().videoMode = "1024x768x32";
        Settings().fullScreen = false;
        Config().SetCommandIdle("g_update_video_mode", true);
        const std::filesystem::path ini = fixture.UserFolder() / "Pastrino.ini";
        // With the old file gone, its existence after Apply proves that this row wrote it.
        std::filesystem::remove(ini);
        Options().Show(6);
        // Set after Show, so the saved volume must come from the audio object at the time of
        // Apply.
        Game().GetAudio()->SetSoundVolume(0.25f);
        Options().selected = row.selected;
        Options().fullScreen = row.fullScreen;
        Options().Apply();
        EXPECT_EQ(Settings().videoMode, row.mode);
        EXPECT_EQ(Settings().fullScreen, row.fullScreen);
        EXPECT_EQ(ModeChangeAsked(), row.asked);
        EXPECT_TRUE(std::filesystem::exists(ini)) << "the .ini is saved in any case";
        // A second manager reads the profiles from disk, so the check covers what was saved and
        // not just what is in memory.
        TestSupport::TestProfileManager reread(Game().GetUserFolder(), nullptr);
        reread.LoadProfiles();
        ASSERT_NE(reread.FindProfile(L"Ann"), nullptr);
        EXPECT_FLOAT_EQ(reread.FindProfile(L"Ann")->GetSoundVolume(), 0.25f);
    }
}

TEST_F(OptionsWindow, ApplyWithoutAProfileOrModesStillSaves)
{
    // Built directly and given no modes, so there is no item to take a mode from: the mode string
    // stays as it was, while the full screen flag is still written and asks for a change.
    GameFramework::GUIOptionsWindowBase bare(Settings(), *Game().GetAudio(), *Game().GetProfileManager());
    bare.Show(6);
    bare.fullScreen = true;
    bare.Apply();
    EXPECT_EQ(Settings().videoMode, "1024x768x32");
    EXPECT_TRUE(Settings().fullScreen);
    EXPECT_TRUE(ModeChangeAsked());
}

TEST_F(OptionsWindow, AltEnterWhileItIsOpenUpdatesTheFullScreenChoice)
{
    Options().Show(6);
    Frames(2);
    ASSERT_FALSE(Options().fullScreen);
    Key(0, "LALT", true);
    Key(0, "ENTER", true);
    Key(1, "ENTER", false);
    Key(1, "LALT", false);
    Frame();
    EXPECT_TRUE(Settings().fullScreen) << "the engine's window toggled the mode";
    EXPECT_TRUE(Options().fullScreen) << "read while the window's mode change runs";
    Frames(3);
    // The next step only means something once the window's mode change has finished, hence the
    // assertion.
    ASSERT_TRUE(Config().IsCommandIdle("v_window_change_mode"));
    // Changed behind the window's back: with no mode change running, the window must keep its own
    // value.
    Settings().fullScreen = false;
    Frame();
    EXPECT_TRUE(Options().fullScreen) << "not read again without a mode change";
}

TEST_F(OptionsWindow, DefaultsAndRestoredVolumes)
{
    GameFramework::GameAudio& audio = *Game().GetAudio();
    audio.SetSoundVolume(0.5f);
    audio.SetMusicVolume(0.25f);
    Settings().videoMode = "800x600x16";
    Options().Show(6);
    // Values different from both the defaults and those seen by Show, so the checks below can tell
    // the three sources apart.
    audio.SetSoundVolume(0.1f);
    audio.SetMusicVolume(0.2f);
    Options().ResetToDefaults();
    EXPECT_EQ(Options().selected, 1);
    EXPECT_EQ(Options().colourDepth, 32);
    EXPECT_TRUE(Options().fullScreen);
    EXPECT_FLOAT_EQ(audio.GetSoundVolume(), Game().GetDefaultSoundVolume());
    EXPECT_FLOAT_EQ(audio.GetMusicVolume(), Game().GetDefaultMusicVolume());
    // Goes back to the volumes Show found, 0.5 and 0.25, and not to the ones set after it.
    Options().RestoreVolumes();
    EXPECT_FLOAT_EQ(audio.GetSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 0.25f);
}

} // namespace

namespace
{

TEST_F(OptionsWindow, AnAppliedWindowedModeReachesTheRendererThroughTheFrame)
{
    Frame();
    // If the window were already 800 wide, the size check at the end would prove nothing.
    ASSERT_NE(Nerovane::Window::Get()->width, 800) << "the run starts in another mode";
    Options().Show(6);
    Options().selected = 0;
    Options().fullScreen = false;
    Options().Apply();
    Frames(3);
    EXPECT_TRUE(Config().IsCommandIdle("g_update_video_mode")) << "taken by the game base's frame";
    EXPECT_EQ(Settings().videoMode, "800x600x32");
    EXPECT_EQ(Nerovane::Window::Get()->width, 800);
    EXPECT_EQ(Nerovane::Window::Get()->height, 600);
}

TEST_F(OptionsWindow, AFullScreenModeTheDisplayLacksComesBackAsTheDefault)
{
    // The headless desktop offers modes up to its own 1280x1024.
    Frame();
    Options().AddVideoMode(1600, 1200);
    Options().Show(6);
    // 1600x1200 sorts after the three modes of the fixture, which makes it item 3.
    Options().selected = 3;
    Options().fullScreen = true;
    Options().Apply();
    // Apply does not check the mode against the display. The fallback happens only in the frames
    // that follow, and Show then finds the default mode.
    EXPECT_EQ(Settings().videoMode, "1600x1200x32") << "what the window wrote";
    Frames(3);
    Options().Show(6);
    EXPECT_EQ(Options().GetVideoModes()[static_cast<std::size_t>(Options().selected)]->label, "1024x768");
}

} // namespace
