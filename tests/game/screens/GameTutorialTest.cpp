// The hint overlay over a café day in the running game on the built data: the tutorial state set as the
// day's logic would, the steps' layouts, the right-button icon after a scripted cursor, the hint sound once
// per hint, the flags, what hiding leaves, pictures of two steps, and the fatal end of a step outside the
// table.
#include "core/Random.h"
#include "engine/Engine.h"
#include "framework/GameAudio.h"
#include "framework/SoundInstance.h"
#include "framework/Tutorial.h"
#include "game/screens/GameLoader.h"
#include "game/screens/GUITutorialWindow.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "platform/PathTranslation.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "support/TempFolder.h"
#include "support/shell/ShellFixture.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace
{

using Pastrino::GUITutorialWindow;
using TestSupport::GameRun;

class GameTutorial : public testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::GameRunSettings settings;
        settings.savedFiles =
            TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann", TestSupport::kStoryTold));
        run = std::make_unique<GameRun>(std::move(settings));
        run->SkipToHub();
        // The day's loading answers in the pass that shows it: the day begins in this frame.
        GameRun::Answer(Game().startGameLogicWindow, 24);
        run->Frame();
        ASSERT_NE(Game().GetLevelLogic(), nullptr);
        // The cursor's sparkles draw from the global generator: pictures stay the same whatever start-up
        // drew.
        Nerovane::SetRandomSeed(2026);
        run->Frames(40);
    }

    TestSupport::RunGame& Game() { return run->Game(); }
    GUITutorialWindow& Window() { return *static_cast<GUITutorialWindow*>(Game().tutorialWindow); }
    GameFramework::Tutorial& State() { return *Game().GetTutorial(); }

    /// One frame, counting the starts of the hint sound.
    void Step()
    {
        run->Frame();
        const float start = HintSound().lastStart;
        hintSounds += start != lastHintStart;
        lastHintStart = start;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }
    const GameFramework::SoundInstance& HintSound()
    {
        for (const auto& instance : run->Audio().GetSounds())
            if (instance->id == GUITutorialWindow::kHintSound)
                return *instance;
        throw std::runtime_error("no hint sound");
    }

    /// The hint asked for as the day's logic asks, then frames until it has faded in.
    void ShowHint(std::uint32_t step, std::uint32_t flags = 0)
    {
        State().step = step;
        State().stepFlags = flags;
        State().hintDelay = 0.0f;
        State().hintPending = true;
        Steps(30);
        ASSERT_TRUE(Window().shown);
    }
    void EndHint()
    {
        State().hintPending = false;
        Steps(30);
    }

    GUITools::GUIWindowControl& Control(const std::string& part)
    {
        return *Window().GetWindowControl("window_tutorial/" + part);
    }
    bool OnScreen(const std::string& part)
    {
        return Window().IsControlEnabled("window_tutorial/" + part) && Control(part).GetWindow()->IsVisible();
    }
    /// The pointer to the point of the GUI, and the frames that see it there.
    void MoveTo(float x, float y)
    {
        run->MoveGui(run->Next(), x, y);
        Steps(2);
    }
    static std::array<float, 2> Cursor()
    {
        const float* at = Nerovane::GUIManager::Get()->GetInputCursor().position;
        return {at[0], at[1]};
    }

    std::unique_ptr<GameRun> run;
    int hintSounds = 0;
    float lastHintStart = GameFramework::SoundInstance::kNeverStarted;
};

TEST_F(GameTutorial, TheTextOnlyStepsAndTheArrowStepOverTheDay)
{
    for (const std::uint32_t step : {1u, 9u, 10u, 22u})
    {
        SCOPED_TRACE(step);
        ShowHint(step);
        EXPECT_TRUE(OnScreen("window"));
        EXPECT_EQ(Control("window").position, (std::array<float, 2>{200.0f, 210.0f}));
        for (const char* part : {"arrow", "mouse_left_small", "mouse_right_small", "window/mouse"})
            EXPECT_FALSE(OnScreen(part)) << part;
        EndHint();
        EXPECT_TRUE(Nerovane::GUIManager::Get()->modal.empty());
        EXPECT_FALSE(Window().GetOwnWindow()->IsVisible());
    }
    EXPECT_EQ(hintSounds, 4);

    ShowHint(2);
    EXPECT_EQ(hintSounds, 5);
    EXPECT_TRUE(OnScreen("arrow"));
    EXPECT_TRUE(OnScreen("mouse_left_small"));
    EXPECT_EQ(Control("arrow").position, (std::array<float, 2>{457.0f, 368.0f}));
    EXPECT_EQ(Control("mouse_left_small").position, (std::array<float, 2>{335.0f, 201.0f}));
    EXPECT_EQ(Window().GetArrowAngle(), 3.65f);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "tutorial_step_2", run->Screenshot()));

    // Bit 1: the arrow and its icon go through their actions; the text stays.
    State().stepFlags = GUITutorialWindow::kHideArrowFlag;
    Steps(30);
    EXPECT_FALSE(Control("arrow").IsShown());
    EXPECT_FALSE(Control("mouse_left_small").IsShown());
    EXPECT_FALSE(Control("arrow").GetWindow()->IsVisible());
    EXPECT_TRUE(OnScreen("window"));
    EndHint();
    EXPECT_TRUE(Nerovane::GUIManager::Get()->modal.empty());
    EXPECT_EQ(hintSounds, 5);
}

TEST_F(GameTutorial, TheRightButtonIconFollowsTheCursorInStep18AndStaysInStep21)
{
    ShowHint(18);
    EXPECT_TRUE(OnScreen("mouse_right_small"));
    for (const auto& [x, y] : {std::pair(300.0f, 200.0f), std::pair(520.0f, 90.0f)})
    {
        MoveTo(x, y);
        const std::array<float, 2> cursor = Cursor();
        EXPECT_EQ(Control("mouse_right_small").position,
                  (std::array<float, 2>{cursor[0] - 8.0f, cursor[1] - 39.0f}));
    }
    Steps(10);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "tutorial_step_18", run->Screenshot()));
    EndHint();

    ShowHint(21);
    MoveTo(100.0f, 500.0f);
    EXPECT_TRUE(OnScreen("mouse_right_small"));
    EXPECT_EQ(Control("mouse_right_small").position, (std::array<float, 2>{508.0f, 405.0f}));
}

TEST_F(GameTutorial, AStepOutsideTheTableEndsTheGameWithItsFatalLine)
{
    State().step = 23;
    State().hintDelay = 0.0f;
    State().hintPending = true;
    try
    {
        run->Frame();
        ADD_FAILURE() << "step 23 showed";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("Unknown tutorial (23)"), std::string::npos) << error.what();
    }
    EXPECT_NE(run->Log().find("PROGRAM ABORTING: Unknown tutorial (23)"), std::string::npos);
}

/// The loader's whole run, as the program makes it: the hint asked for with a step outside the table once the
/// menus are up ends the loop in the "Fatal Error" box with the step's message, the game deleted cleanly.
TEST(GameTutorialLoaderRun, AStepOutsideTheTableEndsInTheFatalErrorBox)
{
    const TestSupport::TempFolder appData;
    const TestSupport::ScopedEnvironment dataHome("XDG_DATA_HOME", appData.Path().string());
    Testing::HeadlessSession session(Testing::ThirtyTwoFrames());
    Pastrino::GameLoader loader(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWDEFAULT,
                                Platform::ToDrivePath(NEROVANE_BINARY_DIR));
    const std::filesystem::path saves = appData.Path() / Pastrino::GameLoader::kMaker /
                                        Pastrino::GameLoader::kProduct / "default";
    for (const auto& [relative, bytes] :
         TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann", TestSupport::kStoryTold)))
    {
        std::filesystem::create_directories((saves / relative).parent_path());
        std::ofstream(saves / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Past the logos and the loading (about 6 s at 32 frames a second); the next frame, which shows the hint,
    // never reaches the screen. A run that never fails stops later.
    constexpr int kAsk = 260;
    constexpr int kGiveUp = 600;
    int frame = 0;
    loader.SetAfterStart([&frame](GameFramework::GameBase& game) {
        game.GetEngine()->SetBeforePresent([&frame, &game] {
            if (++frame == kAsk)
            {
                GameFramework::Tutorial& tutorial = *game.GetTutorial();
                tutorial.step = 23;
                tutorial.hintDelay = 0.0f;
                tutorial.hintPending = true;
            }
            if (frame == kGiveUp)
                game.GetEngine()->RequestExit();
        });
    });
    EXPECT_FALSE(loader.Run());
    EXPECT_EQ(frame, kAsk);
    EXPECT_LT(frame, kGiveUp);
    const auto& boxes = session.Backend().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Fatal Error");
    EXPECT_EQ(boxes[0].text, "Unknown tutorial (23)");
    std::ifstream log(saves.parent_path() / "Pastrino.html", std::ios::binary);
    const std::string logText{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(logText.find("PROGRAM ABORTING: Unknown tutorial (23)"), std::string::npos) << logText;
}

} // namespace
