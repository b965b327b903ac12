// The day's heads-up window in the game, in process on the built data: a later run taken through the menus to a
// day, then played by keys and clicks on the bar's controls: pause and menu, a modal window, minimising, the full-screen box and its failing save, the money and the
// statistics, and the transition picture as the day begins.
#include "game/screens/GUIGameLogicWindow.h"

#include "core/Config.h"
#include "core/Random.h"
#include "core/Window.h"
#include "game/simulation/Finances.h"
#include "game/simulation/GameLogic.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "platform/win32/User32.h"
#include "support/GameRun.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUITextControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using TestSupport::GameRun;

/// The bar's controls (content/ui/windows/game_logic.xml).
constexpr const char* kMenu = "window_game_logic/menu";
constexpr const char* kMinimize = "window_game_logic/minimize";
constexpr const char* kClose = "window_game_logic/close";
constexpr const char* kFullScreen = "window_game_logic/fullscreen";

class DayHud : public testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::GameRunSettings settings;
        settings.savedFiles =
            TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann", TestSupport::kStoryTold));
        run = std::make_unique<GameRun>(std::move(settings));
        run->SkipToHub();
        // The cursor's sparkles draw from the global generator: pictures stay the same whatever start-up drew.
        Nerovane::SetRandomSeed(2026);
        // The hub's "play": the day's loading answers in the same pass, so the day and its window begin in
        // this frame.
        GameRun::Answer(Game().startGameLogicWindow, 24);
        run->Frame();
        ASSERT_NE(Game().GetLevelLogic(), nullptr);
        ASSERT_TRUE(Hud().IsVisible());
        ASSERT_TRUE(Game().gameLogicLoadingWindow->closed);
    }

    TestSupport::RunGame& Game() { return run->Game(); }
    Pastrino::GUIGameLogicWindow& Hud() { return dynamic_cast<Pastrino::GUIGameLogicWindow&>(*Game().gameLogicWindow); }
    Pastrino::GameLogic& Day() { return dynamic_cast<Pastrino::GameLogic&>(*Game().GetLevelLogic()); }

    void Click(const char* control) { run->ClickControl(run->Next(), Hud().GetControl(control)); }
    void Press(const char* key) { run->Press(run->Next(), key); }

    std::unique_ptr<GameRun> run;
};

struct Choice
{
    const char* name;
    const char* key;
    bool menuButton;
    bool pauses;
};

class DayHudChoices : public DayHud, public testing::WithParamInterface<Choice>
{
};

TEST_P(DayHudChoices, OpenThePauseWindowOrTheInDayMenu)
{
    const Choice& choice = GetParam();
    if (choice.menuButton)
        Click(kMenu);
    else
        Press(choice.key);
    run->Frames(3);
    GameFramework::GUIFrameworkWindow* const opened =
        choice.pauses ? static_cast<GameFramework::GUIFrameworkWindow*>(Game().gameLogicPauseWindow)
                      : Game().gameLogicMenuWindow;
    EXPECT_EQ(opened->openedFrom, 17);
    EXPECT_FALSE(Hud().active);
    if (choice.pauses)
    {
        EXPECT_EQ(Day().GetState(), GameFramework::kLevelPaused);
    }
}

INSTANTIATE_TEST_SUITE_P(, DayHudChoices,
                         testing::Values(Choice{"P", "P", false, true}, Choice{"Space", "SPACE", false, true},
                                         Choice{"Escape", "ESCAPE", false, false},
                                         Choice{"MenuButton", "", true, false}),
                         [](const testing::TestParamInfo<Choice>& info) { return info.param.name; });

TEST_F(DayHud, UnderAModalWindowOnlyTheMenuButtonAnswers)
{
    // The engine gives the mouse to the modal entries alone: the list holds the menu button.
    Nerovane::GUIManager::Get()->modal.push_back(Hud().GetButtonControl("window_game_logic/menu")->GetWindow());
    for (const char* key : {"P", "SPACE", "ESCAPE"})
    {
        Press(key);
        run->Frames(3);
        EXPECT_EQ(Game().gameLogicPauseWindow->openedFrom, 0) << key;
        EXPECT_EQ(Game().gameLogicMenuWindow->openedFrom, 0) << key;
    }
    Click(kMenu);
    run->Frames(3);
    EXPECT_EQ(Game().gameLogicMenuWindow->openedFrom, 17);
    Nerovane::GUIManager::Get()->modal.clear();
}

TEST_F(DayHud, WhileInactiveCloseAndTheKeysGiveNothingButMinimiseStillActs)
{
    Hud().SetActive(false);
    for (const char* key : {"P", "SPACE", "ESCAPE"})
    {
        Press(key);
        run->Frames(3);
    }
    Click(kMenu);
    run->Frames(3);
    Click(kClose);
    run->Frames(3);
    EXPECT_EQ(Game().gameLogicPauseWindow->openedFrom, 0);
    EXPECT_EQ(Game().gameLogicMenuWindow->openedFrom, 0);
    EXPECT_EQ(Game().gameLogicGameExitWindow->openedFrom, 0);

    // Minimising takes the focus away: the day pauses and the pause window shows once.
    const HWND window = Nerovane::Window::Get()->handle;
    Click(kMinimize);
    run->Frames(6);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_EQ(Game().gameLogicPauseWindow->openedFrom, 1);
    EXPECT_EQ(Day().GetState(), GameFramework::kLevelPaused);
}

TEST_F(DayHud, CloseAsksWhetherToQuit)
{
    Click(kClose);
    run->Frames(3);
    EXPECT_EQ(Game().gameLogicGameExitWindow->openedFrom, 17);
}

TEST_F(DayHud, TheFullScreenBoxSavesTheSettingAndTheModeChangesTwoFramesLaterWhileAFailedSaveKeepsTheFile)
{
    ASSERT_TRUE(Hud().fullScreen);
    const std::size_t changes = run->Backend().ModeChanges().size();
    const std::uint64_t clicked = run->Next();
    Click(kFullScreen);
    // Pressed in one frame, released (the click) in the next; the renderer changes mode two frames after that.
    run->Frames(3);
    EXPECT_EQ(run->Backend().ModeChanges().size(), changes);
    run->Frames(2);
    EXPECT_GT(run->Backend().ModeChanges().size(), changes) << "clicked before frame " << clicked;
    EXPECT_FALSE(Nerovane::Config::Get()->settings.fullScreen);
    const std::filesystem::path ini = run->UserFolder() / "Pastrino.ini";
    const auto read = [&ini] {
        std::ifstream file(ini, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string saved = read();
    EXPECT_NE(saved.find("v_fullscreen 0"), std::string::npos) << saved;

    // The next save fails at its rename: the file stays as it was and the day goes on. The window is no longer
    // full screen: the click lands on the box where the window lies on the desktop.
    run->FailAt(run->Next() + 1, "MoveFileExA");
    Click(kFullScreen);
    run->Frames(6);
    EXPECT_TRUE(Nerovane::Config::Get()->settings.fullScreen);
    EXPECT_EQ(read(), saved);
    EXPECT_EQ(Day().GetState(), GameFramework::kLevelPlaying);
}

TEST_F(DayHud, ShowsTheDaysMoneyAndTheStatisticsWhileTheyAreOn)
{
    const_cast<Pastrino::Finances&>(Day().GetFinances()).money = 1234;
    run->Frames(40);
    std::wstring money;
    for (const auto& line : Hud().GetTextControl("window_game_logic/money/text_right")->GetLines())
        money += line.text;
    EXPECT_EQ(money, L"1234");

    // The picture of the day's start is gone after a second; with the statistics on, their lines show.
    Nerovane::Config::Get()->ExecuteLine("d_show_statistics 1");
    run->Frame();
    const TestSupport::RgbImage withStatistics = run->Screenshot();
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "day_hud_statistics", withStatistics, 2));
    Nerovane::Config::Get()->ExecuteLine("d_show_statistics 0");
    run->Frame();
    EXPECT_NE(run->Screenshot().pixels, withStatistics.pixels);
}

TEST_F(DayHud, TheTransitionPictureFadesInAndOutOverTheDaysFirstSecond)
{
    const Nerovane::GUIWindow& picture = *Hud().GetTransitionPicture().GetWindow();
    // The day's first frame ran its first 1/32 s.
    std::vector<float> alphas{picture.IsVisible() ? picture.GetAlpha() : -1.0f};
    for (int i = 1; i < 40; ++i)
    {
        run->Frame();
        alphas.push_back(picture.IsVisible() ? picture.GetAlpha() : -1.0f);
        if (i == 7)
        {
            EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "day_hud_transition_half", run->Screenshot(), 2));
        }
    }
    EXPECT_EQ(alphas[7], 0.5f);
    EXPECT_EQ(alphas[15], 1.0f);
    EXPECT_EQ(alphas[23], 0.5f);
    for (std::size_t i = 31; i < alphas.size(); ++i)
        EXPECT_EQ(alphas[i], -1.0f) << i;
}

} // namespace
