// The options screen in process over a small description, played with the mouse: the scrolls drive the
// player's volumes while dragged (with the slider sound), the mode steps within the list, and accept,
// defaults and cancel reach the configuration, the profile and the result.
#include "MenuWindowFixture.h"

#include "core/Config.h"
#include "framework/ProfileBase.h"
#include "game/screens/GUIOptionsWindow.h"
#include "game/screens/Game.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUICheckBox.h"
#include "gui/GUIScroll.h"
#include "platform/InputEvent.h"
#include "tools/GUITextControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using Pastrino::GUIOptionsWindow;

/// Every control of the screen on plain white, inside a frame at (100, 100); GUI units from the bottom left.
constexpr const char* kDescription = R"(
<window name="window_options" size="800 600">
  <window name="window" position="100 100" size="600 400" shader="white" fader="fade">
    <scroll name="sound" position="100 300" size="400 20" shader="white" toddler_shader="white" toddler_size="20 20"
            toddler_max_position="380 0" increase_button_shader="white" increase_button_position="410 0"
            increase_button_size="20 20" decrease_button_shader="white" decrease_button_position="-30 0"
            decrease_button_size="20 20"/>
    <scroll name="music" position="100 250" size="400 20" shader="white" toddler_shader="white" toddler_size="20 20"
            toddler_max_position="380 0"/>
    <check_box name="fullscreen" position="100 200" size="20 20" shader="white"/>
    <button name="decrease_video_mode" position="100 150" size="20 20" shader="white"/>
    <window name="video_mode" position="130 150" size="100 20"><text_label name="text" size="100 20"/></window>
    <button name="increase_video_mode" position="240 150" size="20 20" shader="white"/>
    <button name="button_0" position="100 50" size="80 30" shader="white"/>
    <button name="button_1" position="200 50" size="80 30" shader="white"/>
    <button name="button_2" position="300 50" size="80 30" shader="white"/>
  </window>
</window>)";

// A place on the screen in GUI units with y counted upwards from the bottom, as in the description
// above; MouseTo turns it into the top-down coordinates of an input event.
struct Point
{
    int x;
    int y;
};
// The points are the centres of their controls: the inner window's corner, the control's position
// and half its size. For button_0 that is 100 + 100 + 40 = 240 across and 100 + 50 + 15 = 165 up,
// so moving a control in the description means moving its point too.
constexpr Point kCancel{240, 165};
constexpr Point kDefaults{340, 165};
constexpr Point kAccept{440, 165};
constexpr Point kDecrease{210, 260};
constexpr Point kIncrease{350, 260};
constexpr Point kFullScreenBox{210, 310};

class OptionsWindowTest : public TestSupport::MenuWindows
{
protected:
    // The description and the sound file are written before StartMenus, and the profile is made
    // current before the window is built, because the window takes the profile manager by
    // reference and accept writes into the current profile.
    void SetUp() override
    {
        Describe("options.xml", kDescription);
        // At 22050 samples a second, 2205 samples make a tenth of a second of mono sound.
        const std::vector<std::int16_t> hum(2205, 4000);
        TestSupport::WriteBytes(temp.Path() / "data", "audio/menu/volume_slider.wav",
                                Formats::WriteWav(Formats::PcmWav16(hum, 1, 22050)));
        // The player with the game's default volumes, which defaults puts back.
        StartMenus(Pastrino::Game::kDefaultMusicVolume, Pastrino::Game::kDefaultSoundVolume);
        audio->LoadSound(GUIOptionsWindow::kSliderSound,
                         GameFramework::GameAudio::MakeSoundPath("volume_slider", "menu"), true, 1, true);
        // The command is registered with no handler, so a request made by accept stays readable
        // through IsCommandIdle.
        Config().RegisterVariable("", "g_update_video_mode", Nerovane::ConsoleVariableType::Command, false,
                                  nullptr);
        profiles = std::make_unique<Pastrino::ProfileManager>(temp.DrivePath() + "\\saves", audio.get());
        profiles->SetCurrent(profiles->AddProfile(L"Ann"));
        options = std::make_unique<GUIOptionsWindow>(manager.get(), audio.get(), Data(), tools.get(), nullptr,
                                                     Config().settings, *profiles);
    }
    // The window goes first, since it was built with a reference to the profile manager.
    void TearDown() override
    {
        options.reset();
        profiles.reset();
    }

    static Nerovane::Config& Config() { return *Nerovane::Config::Get(); }

    /// Shown with the player at these volumes and the configuration at this mode, frames until on screen.
    void Open(float sound, float music, const char* mode = "1024x768x32", bool fullScreen = false)
    {
        audio->SetSoundVolume(sound);
        audio->SetMusicVolume(music);
        Config().settings.videoMode = mode;
        Config().settings.fullScreen = fullScreen;
        Config().SetCommandIdle("g_update_video_mode", true);
        options->Show(11);
        for (int i = 0; i < 15; ++i)
            Step();
        ASSERT_TRUE(options->IsVisible());
    }

    /// A frame of the game: the engine, the window's own update, the menu windows, the player, the drawing.
    void Step()
    {
        session.RunMessages();
        engine->Update();
        options->Update();
        manager->Update();
        audio->Update();
        engine->EndFrame();
    }
    // Queues an event for the backend's current frame plus the given number of frames; with zero
    // it is due in the next Step.
    void Schedule(const Platform::InputEvent& event, std::uint64_t ahead = 0)
    {
        session.Backend().Schedule(session.Backend().Frame() + ahead, event);
    }
    // Flips y for a window 600 high: the cancel button's 165 becomes 599 - 165 = 434.
    static Platform::InputEvent MouseTo(Point at) { return Platform::InputEvent::MouseTo(at.x, 599 - at.y); }
    /// Press and release; the result is read after the frame of the release.
    void Click(Point at)
    {
        Schedule(MouseTo(at));
        Schedule(Platform::InputEvent::Button(true, 0));
        Schedule(Platform::InputEvent::Button(false, 0), 1);
        Step();
        Step();
    }

    std::wstring ModeText() const
    {
        // The path starts at the root window and names each nested window down to the label.
        return options->GetTextControl("window_options/window/video_mode/text")->GetText();
    }
    bool SliderSoundPlays() const
    {
        return audio->GetSoundState(GUIOptionsWindow::kSliderSound) == Nerovane::SoundState::Playing;
    }

    std::unique_ptr<Pastrino::ProfileManager> profiles;
    std::unique_ptr<GUIOptionsWindow> options;
};

// The position is volume times 1000 with the fraction dropped, held to 0 to 1000: 0.9999 gives
// 999, 1.5 gives 1000. Not-a-number gives 0 and infinity gives 1000, so neither reaches the
// conversion to an integer unhandled.
TEST(OptionsScrollPosition, IsTheVolumesThousandthsInFloatWithinTheScroll)
{
    const struct
    {
        float volume;
        std::uint32_t position;
    } cases[] = {{0.26f, 260},
                 {0.32f, 320},
                 {0.0f, 0},
                 {1.0f, 1000},
                 {0.9999f, 999},
                 {1.5f, 1000},
                 {-0.25f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(Pastrino::GUIVolumeScrolls::ScrollPosition(c.volume), c.position) << c.volume;
}

// The label leaves out the colour depth, so 800x600x32 reads 800x600. The exact float comparisons
// catch a screen that writes its rounded scroll position back to the player when it opens.
TEST_F(OptionsWindowTest, ShowPutsTheVolumesModeAndFullScreenOnTheControls)
{
    Open(0.26f, 0.32f, "800x600x32", true);
    EXPECT_EQ(options->GetSoundScroll()->positions, Pastrino::GUIVolumeScrolls::kScrollPositions);
    EXPECT_EQ(options->GetSoundScroll()->step, Pastrino::GUIVolumeScrolls::kScrollStep);
    EXPECT_EQ(options->GetSoundScroll()->value, 260u);
    EXPECT_EQ(options->GetMusicScroll()->value, 320u);
    EXPECT_TRUE(options->GetFullScreenBox()->checked);
    EXPECT_EQ(ModeText(), L"800x600");
    // Shown at the player's own volumes, the screen changes none of them.
    EXPECT_EQ(audio->GetSoundVolume(), 0.26f);
    EXPECT_EQ(audio->GetMusicVolume(), 0.32f);
    EXPECT_EQ(options->result, 0);
}

TEST_F(OptionsWindowTest, DraggingTheSoundScrollIsHeardAtOnceAndCancelRestoresTheOpeningVolumes)
{
    Open(0.26f, 0.32f);
    // Pressed in the middle of the track, the thumb jumps there and is held.
    Schedule(MouseTo({400, 410}));
    Schedule(Platform::InputEvent::Button(true, 0));
    Step();
    Step();
    EXPECT_TRUE(options->GetSoundScroll()->IsDragging());
    EXPECT_NEAR(audio->GetSoundVolume(), 0.5f, 0.03f);
    Step();
    EXPECT_TRUE(SliderSoundPlays());
    // Centred on 560, the thumb's left edge is at 350 of 380, about 0.92, which the tolerance of
    // 0.03 around 0.9 admits.
    Schedule(MouseTo({560, 410}));
    Step();
    Step();
    EXPECT_NEAR(audio->GetSoundVolume(), 0.9f, 0.03f);
    EXPECT_EQ(audio->GetMusicVolume(), 0.32f);
    EXPECT_TRUE(SliderSoundPlays());

    // Letting go ends the drag and its sound but leaves the result at 0: the screen stays open
    // with the new volume until a button decides.
    Schedule(Platform::InputEvent::Button(false, 0));
    Step();
    Step();
    EXPECT_FALSE(options->GetSoundScroll()->IsDragging());
    EXPECT_FALSE(SliderSoundPlays());
    EXPECT_EQ(options->result, 0);

    // Cancel must undo what the drag already applied to the player, back to the exact opening
    // values, without asking for a mode change.
    Click(kCancel);
    EXPECT_EQ(options->result, GUIOptionsWindow::kClose);
    EXPECT_EQ(audio->GetSoundVolume(), 0.26f);
    EXPECT_EQ(audio->GetMusicVolume(), 0.32f);
    EXPECT_TRUE(Config().IsCommandIdle("g_update_video_mode"));
}

TEST_F(OptionsWindowTest, TheModeStepsWithinTheListAndAcceptWritesItWithFullScreenAndTheVolumes)
{
    Open(0.26f, 0.32f, "640x480x16");
    // A step down from the first mode leaves it in place instead of wrapping round to the end of
    // the list.
    Click(kDecrease);
    EXPECT_EQ(ModeText(), L"640x480");
    Click(kIncrease);
    Click(kIncrease);
    Click(kIncrease);
    EXPECT_EQ(ModeText(), L"1024x768");
    Click(kDecrease);
    EXPECT_EQ(ModeText(), L"800x600");
    Click(kFullScreenBox);
    EXPECT_TRUE(options->GetFullScreenBox()->checked);
    // A volume moved by a click on the scroll's track.
    Click({300, 360});
    const float music = audio->GetMusicVolume();
    EXPECT_NE(music, 0.32f);
    // The box is checked on the screen, but the configuration keeps its old value until accept.
    EXPECT_FALSE(Config().settings.fullScreen);

    Click(kAccept);
    EXPECT_EQ(options->result, GUIOptionsWindow::kClose);
    // The depth of 16 comes from the opening mode; stepping through the sizes does not replace it.
    EXPECT_EQ(Config().settings.videoMode, "800x600x16");
    EXPECT_TRUE(Config().settings.fullScreen);
    EXPECT_FALSE(Config().IsCommandIdle("g_update_video_mode"));
    // Accept also saves the configuration to its file, so the choice is checked there as well as
    // in memory.
    EXPECT_NE(temp.Read("Nerovane.ini").find("v_mode 800x600x16"), std::string::npos);
    EXPECT_EQ(profiles->GetCurrent()->GetMusicVolume(), music);
    // The sound scroll was not touched, so the profile receives the opening volume exactly.
    EXPECT_EQ(profiles->GetCurrent()->GetSoundVolume(), 0.26f);
}

// Accept still closes the screen and stores the volumes in the profile, but with mode and full
// screen as they were the command stays idle, and no needless mode change is requested.
TEST_F(OptionsWindowTest, AcceptWithoutChangesAsksForNoModeChange)
{
    Open(0.5f, 0.5f, "1024x768x32", true);
    Click(kAccept);
    EXPECT_EQ(options->result, GUIOptionsWindow::kClose);
    EXPECT_EQ(Config().settings.videoMode, "1024x768x32");
    EXPECT_TRUE(Config().IsCommandIdle("g_update_video_mode"));
    EXPECT_EQ(profiles->GetCurrent()->GetSoundVolume(), 0.5f);
}

TEST_F(OptionsWindowTest, DefaultsPutBackTheGamesSettingsWithoutLeaving)
{
    // The opening values all differ from what defaults sets, so a control left untouched would
    // show in the checks below.
    Open(0.9f, 0.1f, "640x480x32", false);
    Click(kDefaults);
    EXPECT_EQ(options->result, 0);
    EXPECT_TRUE(options->IsVisible());
    EXPECT_EQ(audio->GetSoundVolume(), Pastrino::Game::kDefaultSoundVolume);
    EXPECT_EQ(audio->GetMusicVolume(), Pastrino::Game::kDefaultMusicVolume);
    // In float, as the player keeps them; the double products would truncate to 259 and 319.
    EXPECT_EQ(options->GetSoundScroll()->value, 260u);
    EXPECT_EQ(options->GetMusicScroll()->value, 320u);
    EXPECT_TRUE(options->GetFullScreenBox()->checked);
    // Volumes are applied to the player at once, while full screen changes on the box alone and
    // waits for accept to reach the configuration.
    EXPECT_FALSE(Config().settings.fullScreen);
}

TEST_F(OptionsWindowTest, TheBoxFollowsTheWindowModeTurnedElsewhereEvenBeforeTheWindowShows)
{
    Open(0.5f, 0.5f, "1024x768x32", false);
    ASSERT_FALSE(options->GetFullScreenBox()->checked);
    // As Alt+Enter does: the setting turned and the mode change run in this frame.
    session.RunMessages();
    engine->Update();
    Config().settings.fullScreen = true;
    Config().SetCommandIdle("v_window_change_mode", false);
    options->Update();
    Config().SetCommandIdle("v_window_change_mode", true);
    engine->EndFrame();
    EXPECT_TRUE(options->GetFullScreenBox()->checked);
    // The window's own copy has to turn together with the box, or the two would disagree about the
    // chosen mode.
    EXPECT_TRUE(options->fullScreen);
}

} // namespace
