// The day's heads-up window in process over a small description, on exact 1/32 s frames: which clicks and
// keys answer what while active, inactive or under a modal window, the transition picture's fade at each
// show, the statistics lines, minimising and the full-screen box.
#include "game/screens/GUIGameLogicWindow.h"

#include "HudDescription.h"
#include "MenuWindowFixture.h"

#include "core/Config.h"
#include "core/Window.h"
#include "framework/GameLogicBase.h"
#include "framework/LevelEntries.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUIButton.h"
#include "gui/GUICheckBox.h"
#include "platform/InputEvent.h"
#include "platform/KeyTable.h"
#include "platform/win32/User32.h"
#include "support/CapturedLog.h"
#include "tools/GUIButtonControl.h"
#include "tools/TestFontFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace
{

using Pastrino::GUIGameLogicWindow;

/// The centres of the description's controls, in GUI units.
constexpr std::pair<int, int> kMenu{30, 576};
constexpr std::pair<int, int> kMinimize{74, 576};
constexpr std::pair<int, int> kClose{118, 576};
constexpr std::pair<int, int> kFullScreen{162, 576};

// A step of 1/32 s is a power of two, so summed frame times carry no rounding error. The fade test
// relies on this when it compares alphas with EXPECT_EQ instead of a tolerance.
Platform::HeadlessConfig ExactFrames()
{
    Platform::HeadlessConfig config = Testing::ThirtyTwoFrames();
    // The height of 600 has to agree with the one `MoveTo` subtracts from when it turns GUI
    // heights into mouse positions.
    config.desktop.mode = {800, 600, 32, 60};
    return config;
}

// Holds what the window is built over and drives its input. A test calls `Build` once and then
// `Click`, `Press` or `Frame`; `hud` is null until then.
class HudWindow : public TestSupport::MenuWindows
{
protected:
    HudWindow() : MenuWindows(ExactFrames()) {}

    /// The window over `description`, shown with a level; one frame run.
    GUIGameLogicWindow& Build(const std::string& description = TestSupport::kHudDescription)
    {
        // Fonts, picture and description are written to the temporary folder first, so they are
        // there when the menus start and the window is constructed.
        TestSupport::WriteTestFonts(temp);
        Picture("comics/introduction/background", 5);
        Describe("game_logic.xml", description);
        StartMenus();
        // The console variable is bound to the fixture's own flag by address, so a test turns the
        // statistics on and off with a console line such as "d_show_statistics 1".
        Nerovane::Config::Get()->RegisterVariable("0", "d_show_statistics", Nerovane::ConsoleVariableType::Bool,
                                                  true, &showStatistics);
        profiles.emplace(saves.DrivePath(), audio.get());
        level.emplace(stage, entry, *audio, 0);
        // Capturing starts just before the window is made, so messages about controls its
        // description lacks are caught while those of the start-up are not.
        log.emplace();
        hud = std::make_unique<GUIGameLogicWindow>(Nerovane::Config::Get()->settings.fullScreen, *profiles, Data(),
                                                   tools.get(), nullptr);
        // The list only borrows the pointer; `hud` owns the window, which is why the destructor
        // empties the list first.
        screens.push_back(hud.get());
        // The first frame after start-up is short; the clock is steady from the next.
        Frame();
        // The frame run after this call is the first of the transition's fade, and the fade test
        // counts from it.
        hud->Show(16, &*level);
        Frame();
        return *hud;
    }

    static void Send(const Platform::InputEvent& event) { Platform::Session::Get().Deliver(event); }
    // GUI heights grow upwards and mouse positions downwards: the menu button at {30, 576} is
    // reached at 30, 24, near the top edge.
    static void MoveTo(std::pair<int, int> at) { Send(Platform::InputEvent::MouseTo(at.first, 600 - at.second)); }
    /// A click at `at` over three frames; the result of the frame of the release.
    GameFramework::WindowResultCode Click(std::pair<int, int> at)
    {
        MoveTo(at);
        // The pointer gets a frame of its own over the control before the button goes down.
        Frame();
        Send(Platform::InputEvent::Button(true, 0));
        Frame();
        Send(Platform::InputEvent::Button(false, 0));
        Frame();
        // Read before the next frame runs, because a result stands for the frame that produced it
        // and the one below would replace it.
        const GameFramework::WindowResultCode result = hud->result;
        // Parks the pointer in the middle of the screen, so the next click has to travel to its
        // control again.
        MoveTo({400, 300});
        Frame();
        return result;
    }
    /// A key pressed and released in one frame; that frame's result.
    GameFramework::WindowResultCode Press(const char* key)
    {
        // `key` has to be a name the key table knows; the tests pass P, SPACE and ESCAPE.
        const Platform::KeyInfo* info = Platform::FindKey(key);
        // Both events arrive before the same frame, so the window must answer a key that is
        // already up again when it updates.
        Send(Platform::InputEvent::Key(true, info->virtualKey, info->scanCode));
        Send(Platform::InputEvent::Key(false, info->virtualKey, info->scanCode));
        Frame();
        const GameFramework::WindowResultCode result = hud->result;
        Frame();
        return result;
    }

    // Undoes `Build` from the outside in: first the list of borrowed pointers, then the window,
    // then the level it was shown with and the profiles it was constructed over. `audio` belongs
    // to the base class and outlives this body.
    ~HudWindow() override
    {
        screens.clear();
        hud.reset();
        level.reset();
        profiles.reset();
    }

    TestSupport::TempFolder saves;
    bool showStatistics = false;
    GameFramework::StageEntry stage;
    GameFramework::LevelEntry entry;
    // Profiles and level are optional because they need `audio`, which `Build` hands them after it
    // has started the menus.
    std::optional<Pastrino::ProfileManager> profiles;
    std::optional<GameFramework::GameLogicBase> level;
    std::optional<TestSupport::CapturedLog> log;
    std::unique_ptr<GUIGameLogicWindow> hud;
};

enum class Input
{
    P,
    Space,
    Escape,
    MenuClick,
    CloseClick
};

// One row of the table below: the state the window is put in, the input it gets and the result of
// that input's frame.
struct Answer
{
    // Becomes the last part of the generated test's name, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    Input input;
    bool active;
    /// The modal list holds the menu button's window, as a modal window would hold its own.
    bool modal;
    // In the rows below 15 goes with pausing, 16 with the menu and 4 with asking to quit; 0 means
    // the input went unanswered.
    GameFramework::WindowResultCode expected;
};

class HudAnswers : public HudWindow, public testing::WithParamInterface<Answer>
{
};

// A modal entry silences the keys but leaves the menu button working: under it Escape gives 0
// while a click on the button gives 16. An inactive window gives 0 for all five inputs.
TEST_P(HudAnswers, FollowTheKeysAndButtonsOnlyWhileActiveAndTheKeysOnlyWithoutModalWindow)
{
    const Answer& wanted = GetParam();
    GUIGameLogicWindow& window = Build();
    window.SetActive(wanted.active);
    if (wanted.modal)
        Nerovane::GUIManager::Get()->modal.push_back(window.GetButtonControl("window_game_logic/menu")->GetWindow());
    GameFramework::WindowResultCode result = 0;
    switch (wanted.input)
    {
    case Input::P: result = Press("P"); break;
    case Input::Space: result = Press("SPACE"); break;
    case Input::Escape: result = Press("ESCAPE"); break;
    case Input::MenuClick: result = Click(kMenu); break;
    case Input::CloseClick: result = Click(kClose); break;
    }
    EXPECT_EQ(result, wanted.expected);
    // The list belongs to the manager and holds a bare pointer to a window that the fixture is
    // about to destroy. The check above is an EXPECT, so this line runs even when it fails.
    Nerovane::GUIManager::Get()->modal.clear();
}

// The empty first argument leaves out the instantiation prefix, and the lambda at the end names
// each case after its row instead of its index.
INSTANTIATE_TEST_SUITE_P(
    , HudAnswers,
    testing::Values(Answer{"PPauses", Input::P, true, false, 15}, Answer{"SpacePauses", Input::Space, true, false, 15},
                    Answer{"EscapeOpensTheMenu", Input::Escape, true, false, 16},
                    Answer{"TheMenuButtonOpensTheMenu", Input::MenuClick, true, false, 16},
                    Answer{"CloseAsksToQuit", Input::CloseClick, true, false, 4},
                    Answer{"PUnderAModalWindow", Input::P, true, true, 0},
                    Answer{"SpaceUnderAModalWindow", Input::Space, true, true, 0},
                    Answer{"EscapeUnderAModalWindow", Input::Escape, true, true, 0},
                    Answer{"TheMenuButtonUnderAModalWindow", Input::MenuClick, true, true, 16},
                    Answer{"PInactive", Input::P, false, false, 0},
                    Answer{"SpaceInactive", Input::Space, false, false, 0},
                    Answer{"EscapeInactive", Input::Escape, false, false, 0},
                    Answer{"TheMenuButtonInactive", Input::MenuClick, false, false, 0},
                    Answer{"CloseInactive", Input::CloseClick, false, false, 0}),
    [](const testing::TestParamInfo<Answer>& info) { return info.param.name; });

// The alpha climbs by 1/16 a frame for 16 frames and falls at the same rate for 16 more. Index i
// holds the frame at (i + 1)/32 s, so index 7 is 8/32 s with alpha 8/16 and index 23 is 24/32 s
// with alpha 8/16 again.
TEST_F(HudWindow, FadesTheTransitionPictureInAndOutOverOneSecondAtEachShow)
{
    GUIGameLogicWindow& window = Build();
    const Nerovane::GUIWindow& picture = *window.GetTransitionPicture().GetWindow();
    for (int show = 0; show < 2; ++show)
    {
        // Frame 1 of 32 ran in Build; later shows restart it.
        if (show == 1)
        {
            window.Hide();
            window.Show(16, &*level);
            Frame();
        }
        // A hidden picture is noted as -1, which keeps it apart from one that is visible with an
        // alpha of 0.
        std::vector<float> alphas{picture.IsVisible() ? picture.GetAlpha() : -1.0f};
        // Forty samples span 1.25 s, so nine of them, indices 31 to 39, lie at or after the end
        // and show that the picture stays hidden.
        for (int i = 1; i < 40; ++i)
        {
            Frame();
            alphas.push_back(picture.IsVisible() ? picture.GetAlpha() : -1.0f);
        }
        // 0.5 at 0.25 s, 1 at 0.5 s, 0.5 at 0.75 s, hidden from 1 s on.
        EXPECT_EQ(alphas[0], 0.0625f) << show;
        EXPECT_EQ(alphas[7], 0.5f) << show;
        EXPECT_EQ(alphas[15], 1.0f) << show;
        EXPECT_EQ(alphas[23], 0.5f) << show;
        // Index 30 is 31/32 s, the last frame before the end; the picture must still be visible
        // there.
        EXPECT_GT(alphas[30], 0.0f) << show;
        for (std::size_t i = 31; i < alphas.size(); ++i)
            EXPECT_EQ(alphas[i], -1.0f) << show << " frame " << i;
    }
}

TEST_F(HudWindow, QueuesTheStatisticsLinesWhileTheVariableIsOn)
{
    GUIGameLogicWindow& window = Build();
    const Nerovane::GUIWindow& statistics = *window.GetStatisticsWindow();
    // Spells out a frame instead of calling `Frame`, because the queued lines have to be counted
    // after the window's update and before the frame ends.
    const auto queuedAfterUpdate = [&] {
        session.RunMessages();
        engine->Update();
        window.Update();
        const std::int32_t queued = statistics.GetQueuedTextCount();
        engine->EndFrame();
        return queued;
    };
    EXPECT_EQ(queuedAfterUpdate(), 0);
    Nerovane::Config::Get()->ExecuteLine("d_show_statistics 1");
    EXPECT_EQ(queuedAfterUpdate(), 4);
    Nerovane::Config::Get()->ExecuteLine("d_show_statistics 0");
    // With the variable off again the count returns to 0, so lines of earlier frames do not pile
    // up in the queue.
    EXPECT_EQ(queuedAfterUpdate(), 0);
    // Without a level nothing of the day's is read.
    Nerovane::Config::Get()->ExecuteLine("d_show_statistics 1");
    window.Hide();
    // The qualified call runs the base class's `Show` instead of the window's own, so the window
    // is visible again without having been handed a level. The variable is still on, so the 0
    // below comes from the level alone.
    window.GUIWindowBase::Show(true);
    EXPECT_EQ(queuedAfterUpdate(), 0);
}

TEST_F(HudWindow, MinimiseAndTheFullScreenBoxActAlsoWhileInactive)
{
    GUIGameLogicWindow& window = Build();
    // Set before both clicks: the same state makes the menu and close buttons answer 0 in the
    // table above.
    window.SetActive(false);
    // A reference, so the checks after the click read the config's current value and not a copy
    // from before it.
    bool& fullScreen = Nerovane::Config::Get()->settings.fullScreen;
    // The click toggles the setting, so the expectations below hold only from a start in full
    // screen; otherwise the test stops here.
    ASSERT_TRUE(fullScreen);
    EXPECT_TRUE(window.GetCheckBoxControl("window_game_logic/fullscreen")->GetCheckBox()->checked);

    EXPECT_EQ(Click(kFullScreen), 0);
    EXPECT_FALSE(fullScreen);
    EXPECT_FALSE(window.fullScreen);
    EXPECT_FALSE(Nerovane::Config::Get()->IsCommandIdle("v_window_change_mode"));
    // The file is read right after the click, so the setting must have been written by then and
    // not at shutdown.
    std::ifstream saved(temp.Path() / "Nerovane.ini");
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("v_fullscreen 0"), std::string::npos) << text.str();

    const HWND handle = Nerovane::Window::Get()->handle;
    // Checked before the click as well, so that the iconic state afterwards is known to come from
    // the button.
    EXPECT_FALSE(IsIconic(handle));
    Click(kMinimize);
    EXPECT_TRUE(IsIconic(handle));
}

TEST_F(HudWindow, RunsWithoutTheControlsItsDescriptionLacks)
{
    // The description has the outer window and nothing in it: no buttons, no box, no statistics
    // and no transition picture.
    GUIGameLogicWindow& window = Build(R"(<window name="window_game_logic" size="800 600"/>)");
    EXPECT_TRUE(log->Contains("Unknown"));
    // Turned on so that the frames below also pass through the statistics while there is no window
    // for them.
    Nerovane::Config::Get()->ExecuteLine("d_show_statistics 1");
    // The keys need no control, so P still pauses; the click lands where the box would have been
    // and gives nothing.
    EXPECT_EQ(Press("P"), 15);
    EXPECT_EQ(Click(kFullScreen), 0);
    window.SetActive(false);
    Frames(3);
}

} // namespace
