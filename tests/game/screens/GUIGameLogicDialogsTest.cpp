// The dialogs over a day in process over small descriptions, played with the mouse: each answers its
// buttons as the game's handlers expect, the day's keys do nothing to them, and their backdrop fades in
// with the first dialog, holds at full strength while one dialog replaces another and fades out only when
// play resumes. The faders table gives the backdrop other speeds and range than the dialogs set, so every
// value seen below comes from the dialog.
#include "MenuWindowFixture.h"

#include "core/Config.h"
#include "framework/ProfileBase.h"
#include "game/screens/GUIGameLogicDialogs.h"
#include "game/screens/GUIGameLogicMenuWindow.h"
#include "game/screens/GUIGameLogicQuestions.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUICheckBox.h"
#include "gui/GUIScroll.h"
#include "platform/InputEvent.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>

namespace
{

using Pastrino::GUIGameLogicGameExitWindow;
using Pastrino::GUIGameLogicMenuExitWindow;
using Pastrino::GUIGameLogicMenuWindow;
using Pastrino::GUIGameLogicRestartWindow;
using Pastrino::GUIGameLogicPauseWindow;

// The backdrop's own row is meant to be overridden. If it were used, a frame would change the
// alpha by 9 * 0.04 = 0.36 instead of 0.06, and the alpha would stop at 0.6 instead of 1.
constexpr const char* kDialogFaders = R"(<faders>
  <fader name="fade" show_speed="2.5" hide_speed="2.5"/>
  <fader name="root" show_speed="2.5" hide_speed="1.2" min="1" max="1"/>
  <fader name="background_game_logic_animated" show_speed="9" hide_speed="9" min="0.3" max="0.6"/>
</faders>)";

/// A dialog's frame at (300, 200) over a full-screen backdrop; `buttons`: what the frame holds. The top
/// window stays as long as the backdrop fades out, as the game's in-day dialogs do.
std::string Dialog(const std::string& name, const std::string& buttons)
{
    // The names "backdrop" and "window" and the nesting matter: the dialogs' faders look for these
    // parts, and the button positions are relative to the inner frame.
    return "<window name=\"" + name + R"(" size="800 600" fader="root">
  <window name="backdrop" size="800 600" shader="white" fader="background_game_logic_animated"/>
  <window name="window" position="300 200" size="200 200" shader="white" fader="fade">)" +
           buttons + "</window></window>";
}

constexpr const char* kTwoButtons = R"(
    <button name="button_0" position="10 10" size="80 40" shader="white"/>
    <button name="button_1" position="110 10" size="80 40" shader="white"/>)";
// The thumb is 20 wide on a track of 180, which leaves it 160 to travel, the toddler_max_position.
// Moving a control here means changing the click points below as well.
constexpr const char* kMenuControls = R"(
    <scroll name="sound" position="10 150" size="180 20" shader="white" toddler_shader="white" toddler_size="20 20"
            toddler_max_position="160 0"/>
    <scroll name="music" position="10 120" size="180 20" shader="white" toddler_shader="white" toddler_size="20 20"
            toddler_max_position="160 0"/>
    <check_box name="fullscreen" position="10 80" size="20 20" shader="white"/>
    <button name="button_0" position="10 10" size="50 40" shader="white"/>
    <button name="button_1" position="75 10" size="50 40" shader="white"/>
    <button name="button_2" position="140 10" size="50 40" shader="white"/>)";

// A place in GUI coordinates, where y grows upwards from the bottom edge; MouseTo converts it for
// the mouse.
struct Point
{
    int x;
    int y;
};
// The centre of button_0: 300 + 10 + 80 / 2 = 350 across and 200 + 10 + 40 / 2 = 230 up. The right
// button starts 100 further on.
constexpr Point kLeftButton{350, 230};
constexpr Point kRightButton{450, 230};
// The menu's buttons are 50 wide, so the first centre is 300 + 10 + 25 = 335, and the others
// follow at steps of 65.
constexpr Point kMenuButtons[] = {{335, 230}, {400, 230}, {465, 230}};
// The box's corner is at (310, 280) and it measures 20 by 20, so its centre is 10 further each
// way.
constexpr Point kFullScreenBox{320, 290};
// Alpha change per frame: speed per second times the 0.04 s frame, 0.06 going in and 0.048 going
// out.
constexpr float kBackdropStepIn = 1.5f * 0.04f;
constexpr float kBackdropStepOut = 1.2f * 0.04f;

class GameLogicDialogsTest : public TestSupport::MenuWindows
{
protected:
    // The descriptions and the sound file are written before the menus start and the windows are
    // built from them. A new dialog needs its Describe here, its place in `screens` and its reset
    // in TearDown.
    void SetUp() override
    {
        Describe("game_logic_pause.xml", Dialog(GUIGameLogicPauseWindow::kDescription,
                                                R"(<button name="button_0" position="60 10" size="80 40" shader="white"/>)"));
        Describe("game_logic_game_exit.xml", Dialog(GUIGameLogicGameExitWindow::kDescription, kTwoButtons));
        Describe("game_logic_menu.xml", Dialog(GUIGameLogicMenuWindow::kDescription, kMenuControls));
        Describe("game_logic_menu_exit.xml", Dialog(GUIGameLogicMenuExitWindow::kDescription, kTwoButtons));
        Describe("game_logic_restart.xml", Dialog(GUIGameLogicRestartWindow::kDescription, kTwoButtons));
        DescribeMenu("window_bare", false);
        Picture("comics/introduction/background", 5);
        // 2205 samples at 22050 Hz make a tenth of a second of sound.
        const std::vector<std::int16_t> hum(2205, 4000);
        TestSupport::WriteBytes(temp.Path() / "data", "audio/menu/volume_slider.wav",
                                Formats::WriteWav(Formats::PcmWav16(hum, 1, 22050)));
        StartMenus(0.32f, 0.26f, kDialogFaders);
        audio->LoadSound(Pastrino::GUIVolumeScrolls::kSliderSound,
                         GameFramework::GameAudio::MakeSoundPath("volume_slider", "menu"), true, 1, true);
        // Made before the menu, which takes a reference to it, and given a current profile,
        // because hiding the menu stores the volumes there.
        profiles = std::make_unique<Pastrino::ProfileManager>(temp.DrivePath() + "\\saves", audio.get());
        profiles->SetCurrent(profiles->AddProfile(L"Ann"));
        pause = std::make_unique<GUIGameLogicPauseWindow>(manager.get(), audio.get(), Data(), tools.get(), nullptr);
        gameExit =
            std::make_unique<GUIGameLogicGameExitWindow>(manager.get(), audio.get(), Data(), tools.get(), nullptr);
        menu = std::make_unique<GUIGameLogicMenuWindow>(manager.get(), audio.get(), Data(), tools.get(), nullptr,
                                                        Config().settings.fullScreen, *profiles);
        menuExit =
            std::make_unique<GUIGameLogicMenuExitWindow>(manager.get(), audio.get(), Data(), tools.get(), nullptr);
        restart =
            std::make_unique<GUIGameLogicRestartWindow>(manager.get(), audio.get(), Data(), tools.get(), nullptr);
        screens = {pause.get(), gameExit.get(), menu.get(), menuExit.get(), restart.get()};
    }
    void TearDown() override
    {
        // `screens` holds plain pointers, so it is emptied before the windows they point to are
        // deleted. The profiles go last because the menu refers to them.
        screens.clear();
        restart.reset();
        menuExit.reset();
        menu.reset();
        gameExit.reset();
        pause.reset();
        profiles.reset();
    }

    static Nerovane::Config& Config() { return *Nerovane::Config::Get(); }

    // With `ahead` 0 the event arrives in the next frame run, with 1 in the one after it.
    void Schedule(const Platform::InputEvent& event, std::uint64_t ahead = 0)
    {
        session.Backend().Schedule(session.Backend().Frame() + ahead, event);
    }
    // The mouse counts y downwards from the top of a client area 600 high, so a GUI y of 230
    // becomes 369.
    static Platform::InputEvent MouseTo(Point at) { return Platform::InputEvent::MouseTo(at.x, 599 - at.y); }
    /// Press and release; the result is read after the frame of the release.
    void Click(Point at)
    {
        // Queued ahead of the press in the same frame, so the button goes down at the new place.
        Schedule(MouseTo(at));
        Schedule(Platform::InputEvent::Button(true, 0));
        Schedule(Platform::InputEvent::Button(false, 0), 1);
        Frame();
        Frame();
    }
    /// Shown with `code`, frames until fully on screen.
    template <class Dialog> void Open(Dialog& dialog, GameFramework::WindowResultCode code)
    {
        dialog.Show(code);
        // One second. The backdrop, at 0.06 a frame, needs about 17 frames to reach full strength.
        Frames(25);
        ASSERT_TRUE(dialog.IsVisible());
    }

    static float Alpha(const GUITools::GUIControl* control) { return control->GetWindow()->GetAlpha(); }
    bool SliderSoundPlays() const
    {
        return audio->GetSoundState(Pastrino::GUIVolumeScrolls::kSliderSound) == Nerovane::SoundState::Playing;
    }

    std::unique_ptr<Pastrino::ProfileManager> profiles;
    std::unique_ptr<GUIGameLogicPauseWindow> pause;
    std::unique_ptr<GUIGameLogicGameExitWindow> gameExit;
    std::unique_ptr<GUIGameLogicMenuWindow> menu;
    std::unique_ptr<GUIGameLogicMenuExitWindow> menuExit;
    std::unique_ptr<GUIGameLogicRestartWindow> restart;
};

TEST_F(GameLogicDialogsTest, EachButtonAnswersAsTheHandlersExpect)
{
    const struct
    {
        const char* what;
        // `dialog` and `window` are the same object seen through two base classes: one takes the
        // code and holds the answer, the other tells what is on screen.
        GameFramework::GUIFrameworkWindow* dialog;
        Pastrino::GUIMenuWindow* window;
        Point button;
        // The "yes" of the leave and restart questions is not in this table, because it answers
        // half a second after the click; a test below follows it.
        GameFramework::WindowResultCode result;
    } cases[] = {
        {"pause: resume", pause.get(), pause.get(), {400, 230}, 19},
        {"quit question: no", gameExit.get(), gameExit.get(), kLeftButton, 19},
        {"quit question: quit", gameExit.get(), gameExit.get(), kRightButton, 23},
        {"menu: leave", menu.get(), menu.get(), kMenuButtons[0], 18},
        {"menu: restart", menu.get(), menu.get(), kMenuButtons[1], 17},
        {"menu: resume", menu.get(), menu.get(), kMenuButtons[2], 19},
        {"leave question: no", menuExit.get(), menuExit.get(), kLeftButton, 16},
        {"restart question: no", restart.get(), restart.get(), kLeftButton, 16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.dialog->Show(17);
        Frames(25);
        ASSERT_TRUE(c.window->IsVisible());
        // A frame without input first, so an answer given without the click would be noticed.
        Frame();
        EXPECT_EQ(c.dialog->result, 0);
        Click(c.button);
        EXPECT_EQ(c.dialog->result, c.result);
        // The next frame forgets it: each answer stands for one pass.
        Frame();
        EXPECT_EQ(c.dialog->result, 0);
        c.dialog->Hide();
        Frames(30);
        EXPECT_FALSE(c.window->IsVisible());
    }
}

TEST_F(GameLogicDialogsTest, ThePauseIgnoresTheKeysAndClicksBesideItsButton)
{
    Open(*pause, 17);
    // P, SPACE and ESCAPE: the day's pause and menu keys.
    for (const std::uint8_t key : {0x50, 0x20, 0x1B})
    {
        Schedule(Platform::InputEvent::Key(true, key));
        Schedule(Platform::InputEvent::Key(false, key), 1);
        Frame();
        Frame();
        EXPECT_EQ(pause->result, 0);
    }
    // Inside the dialog's frame, which spans 300 to 500 by 200 to 400, but clear of the button at
    // 360 to 440 by 210 to 250.
    Click({320, 380});
    EXPECT_EQ(pause->result, 0);
    EXPECT_TRUE(pause->IsVisible());
}

TEST_F(GameLogicDialogsTest, TheBackdropFadesInWithTheDialogAndOutOnResumeAtItsOwnSpeeds)
{
    const GUITools::GUIControl* backdrop = pause->GetFaders().GetBackdrop().at(0);
    pause->Show(17);
    std::vector<float> in;
    // Twenty steps of 0.06 add up to 1.2, which reaches 1 even if the first frame or so brings no
    // change.
    for (int i = 0; i < 20; ++i)
    {
        Frame();
        in.push_back(Alpha(backdrop));
    }
    // From 0 to 1 at 1.5 a second, whatever the table said.
    for (std::size_t i = 1; i < in.size(); ++i)
    {
        // Compares steps that lie wholly inside the fade. The last one is cut short at 1: sixteen
        // steps give 0.96, which leaves 0.04.
        if (in[i] < 1.0f && in[i - 1] > 0.0f)
        {
            EXPECT_NEAR(in[i] - in[i - 1], kBackdropStepIn, 1e-4f) << i;
        }
    }
    EXPECT_EQ(in.back(), 1.0f);

    // Set by hand in place of a click. Hide goes by the answer still standing, and 19 is the one
    // that resumes play, for which the backdrop fades out.
    pause->result = 19;
    pause->Hide();
    std::vector<float> out;
    // Ends when the backdrop's window is gone; the 30 keeps a backdrop that never hides from
    // looping forever.
    for (int i = 0; i < 30 && backdrop->GetWindow()->IsVisible(); ++i)
    {
        Frame();
        out.push_back(Alpha(backdrop));
    }
    // All the way down at 1.2 a second (the frame held the dialog as long), then gone.
    ASSERT_GE(out.size(), 20u);
    // The last sample is left out, since it belongs to the frame in which the backdrop disappears.
    // A full fade takes about 21 frames, as 1 / 0.048 is 20.8.
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        EXPECT_NEAR(out[i] - out[i - 1], -kBackdropStepOut, 1e-4f) << i;
    // The last value seen before hiding is less than one step above zero, so the fade ran to its
    // end and was not cut off.
    EXPECT_LT(out[out.size() - 2], kBackdropStepOut);
}

TEST_F(GameLogicDialogsTest, FromTheMenuToAnotherDialogTheBackdropHoldsAtFullStrength)
{
    const GUITools::GUIControl* menuBackdrop = menu->GetFaders().GetBackdrop().at(0);
    const GUITools::GUIControl* exitBackdrop = menuExit->GetFaders().GetBackdrop().at(0);
    Open(*menu, 17);
    EXPECT_EQ(Alpha(menuBackdrop), 1.0f);
    // The handler moves on: the menu hides with its answer still set, the next dialog shows.
    Click(kMenuButtons[0]);
    // No frame may run between the click and this call: the next update clears the answer, and the
    // menu would no longer know that another dialog follows.
    menu->Hide();
    // The code handed over is the menu's answer, 18. From it the question's backdrop has to start
    // at 1 instead of fading in.
    menuExit->Show(18);
    bool exitSeen = false;
    for (int i = 0; i < 30; ++i)
    {
        Frame();
        if (menuBackdrop->GetWindow()->IsVisible() && menu->IsVisible())
        {
            EXPECT_EQ(Alpha(menuBackdrop), 1.0f) << i;
        }
        if (menuExit->IsVisible() && exitBackdrop->GetWindow()->IsVisible())
        {
            exitSeen = true;
            EXPECT_EQ(Alpha(exitBackdrop), 1.0f) << i;
        }
    }
    // The alpha checks above run only while a backdrop is visible. Without this, a question that
    // never appeared would pass.
    EXPECT_TRUE(exitSeen);
}

/// Per frame after "yes": the answer, whether the question still shows, and the picture's visibility and alpha.
struct AfterYes
{
    std::vector<GameFramework::WindowResultCode> results;
    std::vector<bool> questionVisible;
    // -1 stands for a hidden picture, which keeps it apart from a visible one with alpha 0.
    std::vector<float> pictureAlpha;
};

TEST_F(GameLogicDialogsTest, YesHidesTheQuestionAndAnswersOnceHalfASecondLaterUnderThePicture)
{
    const struct
    {
        const char* what;
        GameFramework::GUIFrameworkWindow* dialog;
        Pastrino::GUIMenuWindow* window;
        const Pastrino::GUITransitionPicture* picture;
        GameFramework::WindowResultCode answer;
        // Whether the picture stays opaque after the answer, as for a restart, or fades out again,
        // as for leaving.
        bool holds;
    } cases[] = {{"leave", menuExit.get(), menuExit.get(), &menuExit->GetPicture(), 3, false},
                 {"restart", restart.get(), restart.get(), &restart->GetPicture(), 13, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.dialog->Show(18);
        Frames(25);
        ASSERT_TRUE(c.window->IsVisible());
        EXPECT_FALSE(c.picture->GetWindow()->IsVisible());
        Click(kRightButton);
        // The click's frame hid the question at once and started the picture.
        EXPECT_EQ(c.dialog->result, 0);
        EXPECT_FALSE(c.window->IsShown());
        // The dialog counts as closed before it has answered. Its updates have to go on all the
        // same, since the timer and the picture run in them.
        EXPECT_TRUE(c.dialog->closed);
        AfterYes seen;
        // 1.2 s, enough to pass the answer at half a second and the end of the picture at one
        // second.
        for (int i = 0; i < 30; ++i)
        {
            Frame();
            seen.results.push_back(c.dialog->result);
            seen.pictureAlpha.push_back(c.picture->GetWindow()->IsVisible() ? c.picture->GetWindow()->GetAlpha()
                                                                            : -1.0f);
        }
        // The click's frame restarted the timer after counting it: frame i after it counts 0.04 (i + 1) s, so
        // the timer reaches 0.5 s in the thirteenth.
        const auto answered = std::find(seen.results.begin(), seen.results.end(), c.answer);
        ASSERT_NE(answered, seen.results.end());
        const std::size_t at = static_cast<std::size_t>(answered - seen.results.begin());
        // Index 11 stands at 0.48 s, still short of the half second, and index 12 at 0.52 s.
        EXPECT_EQ(at, 12u);
        EXPECT_EQ(std::count(seen.results.begin(), seen.results.end(), c.answer), 1);
        // With the single answer counted above, this accounts for all thirty frames, so no other
        // code slipped in between.
        EXPECT_EQ(std::count(seen.results.begin(), seen.results.end(), 0), 29);
        // Fading in before, opaque or fading out after, hidden from one second on.
        for (std::size_t i = 0; i < at; ++i)
        {
            // The picture gains 2 a second: 0.08 in the first frame and 0.96 at index 11, the last
            // one before the answer.
            EXPECT_NEAR(seen.pictureAlpha[i], 0.04f * static_cast<float>(i + 1) * 2.0f, 1e-4f) << i;
        }
        // When leaving, the alpha falls at the same rate towards one second: at 0.52 s it is 0.96,
        // and five frames later, at 0.72 s, it is 0.56.
        EXPECT_NEAR(seen.pictureAlpha[at], c.holds ? 1.0f : (1.0f - 0.52f) * 2.0f, 1e-4f);
        EXPECT_NEAR(seen.pictureAlpha[at + 5], c.holds ? 1.0f : (1.0f - 0.72f) * 2.0f, 1e-4f);
        EXPECT_EQ(seen.pictureAlpha.back(), -1.0f);
        c.dialog->Hide();
        Frames(10);
    }
}

TEST_F(GameLogicDialogsTest, TheMenuShowsTheVolumesAndFullScreenAndHidingStoresThemInTheProfile)
{
    audio->SetSoundVolume(0.26f);
    audio->SetMusicVolume(0.32f);
    // Changed after SetUp built the menu, so the check box has to take its state when the menu is
    // shown, as the scrolls do.
    Config().settings.fullScreen = true;
    Open(*menu, 17);
    EXPECT_EQ(menu->GetSoundScroll()->positions, Pastrino::GUIVolumeScrolls::kScrollPositions);
    EXPECT_EQ(menu->GetSoundScroll()->step, Pastrino::GUIVolumeScrolls::kScrollStep);
    // The scrolls count in thousandths of the volume, so 0.26 stands at 260 and 0.32 at 320.
    EXPECT_EQ(menu->GetSoundScroll()->value, 260u);
    EXPECT_EQ(menu->GetMusicScroll()->value, 320u);
    EXPECT_TRUE(menu->GetFullScreenBox()->checked);

    // Pressed in the middle of the sound track, the thumb jumps there and is held: heard at once, with the
    // slider sound until it is let go.
    Schedule(MouseTo({400, 360}));
    // The point is the centre of the sound track: 300 + 10 + 180 / 2 = 400 across and 200 + 150 +
    // 20 / 2 = 360 up.
    Schedule(Platform::InputEvent::Button(true, 0));
    Frames(3);
    EXPECT_TRUE(menu->GetSoundScroll()->IsDragging());
    EXPECT_NEAR(audio->GetSoundVolume(), 0.5f, 0.06f);
    // Dragging one scroll must leave the other volume alone.
    EXPECT_EQ(audio->GetMusicVolume(), 0.32f);
    EXPECT_TRUE(SliderSoundPlays());
    Schedule(Platform::InputEvent::Button(false, 0));
    Frames(2);
    EXPECT_FALSE(SliderSoundPlays());

    Click(kFullScreenBox);
    EXPECT_FALSE(Config().settings.fullScreen);
    // Ticking the box changes the setting and also leaves the mode change command waiting to be
    // carried out.
    EXPECT_FALSE(Config().IsCommandIdle("v_window_change_mode"));
    // Withdraws the request, so it is no longer waiting during the frames that follow.
    Config().SetCommandIdle("v_window_change_mode", true);

    // Kept for an exact comparison, since the check above knows the dragged volume only to within
    // 0.06.
    const float sound = audio->GetSoundVolume();
    Click(kMenuButtons[2]);
    menu->Hide();
    EXPECT_EQ(profiles->GetCurrent()->GetSoundVolume(), sound);
    EXPECT_EQ(profiles->GetCurrent()->GetMusicVolume(), 0.32f);
    // The volumes are looked for in the profile, but the full-screen choice in the configuration
    // file.
    EXPECT_NE(temp.Read("Nerovane.ini").find("v_fullscreen 0"), std::string::npos);
}

TEST_F(GameLogicDialogsTest, DamagedVolumesPutTheScrollsAtTheirEnds)
{
    // Values outside 0 to 1 end at the nearer end. NaN needs a case of its own: it fails every
    // comparison, so an ordinary range check can let it through to the conversion into a position.
    const struct
    {
        float volume;
        std::uint32_t position;
    } cases[] = {{-0.5f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {7.0f, 1000}};
    for (const auto& c : cases)
    {
        audio->SetSoundVolume(c.volume);
        audio->SetMusicVolume(c.volume);
        // No frame is run before the checks, because Show itself sets the scrolls.
        menu->Show(17);
        EXPECT_EQ(menu->GetSoundScroll()->value, c.position) << c.volume;
        EXPECT_EQ(menu->GetMusicScroll()->value, c.position) << c.volume;
        menu->Hide();
    }
}

TEST_F(GameLogicDialogsTest, ADialogWithoutABackdropOrFrameHasNothingToAdjust)
{
    EXPECT_EQ(pause->GetFaders().GetBackdrop().size(), 1u);
    // Built from the description SetUp made for this test, which has neither of the parts the
    // faders look for.
    Pastrino::GUIMenuWindow bare("window_bare", manager.get(), audio.get(), Data(), tools.get(), nullptr);
    const Pastrino::GUIDialogFaders none(bare);
    EXPECT_TRUE(none.GetBackdrop().empty());
    // These calls have no result to check; the test passes if they return with nothing to act on.
    // Fields not named in the braces keep their defaults.
    none.ChangeBackdrop({.min = 1.0f});
    none.ChangeFrame({.min = 1.0f});
    none.ChangeTitle({.fadeOffset = 0.0f});
    none.HoldFrameWhileBackdropHides(0.01f);
}

} // namespace
