// The cheat mode as a player reaches it, in process on the built data: the hidden phrase typed at the hub turns
// the console on and opens it, its key closes and opens it, and in a day "F10" ends the day at once only in
// cheat mode; keys typed in the day never reach the closed console's line; the statistics switched on in the .ini
// show in the day until the variable is typed off in the console.
#include "core/Timer.h"
#include "framework/GameLogicBase.h"
#include "game/screens/GUIGameLogicDialogs.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "gui/Console.h"
#include "gui/GUIEditBox.h"
#include "support/GameRun.h"
#include "tools/GUIButtonControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using TestSupport::GameRun;

/// A later run of one player at the hub, the day not begun.
class GameCheatKeys : public testing::Test
{
protected:
    void SetUp() override
    {
        run = std::make_unique<GameRun>(Settings());
        run->SkipToMenus();
        GameRun::Answer(Game().mainMenuWindow, 24);
        run->Frame();
        ASSERT_TRUE(run->RunUntil([this] { return Hub().IsVisible(); }, 200));
    }

    virtual TestSupport::GameRunSettings Settings() const
    {
        TestSupport::GameRunSettings settings;
        settings.savedFiles =
            TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann", TestSupport::kStoryTold));
        return settings;
    }

    TestSupport::RunGame& Game() { return run->Game(); }
    Pastrino::GUIStartGameLogicWindow& Hub()
    {
        return dynamic_cast<Pastrino::GUIStartGameLogicWindow&>(*Game().startGameLogicWindow);
    }
    static Nerovane::Console& Console() { return *Nerovane::Console::Get(); }

    /// Types the hidden phrase and runs until the console is open.
    void TypeThePhrase()
    {
        run->Type(run->Next(), GameFramework::GameBase::kHiddenPhrase);
        ASSERT_TRUE(run->RunUntil([] { return Console().GetState() == Nerovane::kConsoleOpen; }, 200));
        ASSERT_TRUE(Console().enabled);
    }
    /// The console's key, and the frames it takes to slide.
    void ToggleTheConsole(Nerovane::ConsoleState until)
    {
        run->Press(run->Next(), "~");
        ASSERT_TRUE(run->RunUntil([until] { return Console().GetState() == until; }, 200));
    }
    /// The hub's "play": the day begins in the same frame.
    void StartDay()
    {
        GameRun::Answer(Game().startGameLogicWindow, 24);
        run->Frame();
        ASSERT_NE(Game().GetLevelLogic(), nullptr);
        run->Frames(40);
    }

    std::unique_ptr<GameRun> run;
};

TEST_F(GameCheatKeys, ThePhraseAtTheHubOpensTheConsoleItsKeyClosesItAndInTheDayF10EndsTheDay)
{
    TypeThePhrase();
    ToggleTheConsole(Nerovane::kConsoleClosed);
    StartDay();
    // Typed while the console is closed, letters belong to the day alone.
    run->Type(run->Next(), "bcdefg");
    run->Frames(12);
    EXPECT_EQ(Console().GetEditBox()->GetText(), L"");

    // One second before the day's end: the bell, then the last customers leave and the day is won.
    run->Press(run->Next(), "F10");
    ASSERT_TRUE(run->RunUntil([this] { return Game().levelCompleteWindow->openedFrom != 0; }, 400));
    ToggleTheConsole(Nerovane::kConsoleOpen);
    EXPECT_EQ(Console().GetEditBox()->GetText(), L"");
}

TEST_F(GameCheatKeys, WithoutThePhraseF10LeavesTheDaysClockAlone)
{
    StartDay();
    const float before = Game().GetLevelLogic()->GetTimer().GetTime();
    run->Press(run->Next(), "F10");
    run->Frames(3);
    EXPECT_LT(Game().GetLevelLogic()->GetTimer().GetTime(), before + 0.5f);
    EXPECT_FALSE(Console().enabled);
}

/// The same player with the statistics switched on in the .ini.
class GameCheatKeysStatistics : public GameCheatKeys
{
protected:
    TestSupport::GameRunSettings Settings() const override
    {
        TestSupport::GameRunSettings settings = GameCheatKeys::Settings();
        const std::string ini = "d_show_statistics 1\r\n";
        settings.savedFiles.emplace_back("../Pastrino.ini", std::vector<std::uint8_t>(ini.begin(), ini.end()));
        return settings;
    }

    /// The statistics lines' ink: pixels brighter than the café's cream wall behind them (GUI 5 to 125 across,
    /// 455 to 520 up).
    int StatisticsInk()
    {
        const TestSupport::RgbImage shot = run->Screenshot(1);
        const auto across = [&shot](float x) { return static_cast<int>(x / 800.0f * static_cast<float>(shot.width)); };
        const auto down = [&shot](float y) {
            return static_cast<int>((600.0f - y) / 600.0f * static_cast<float>(shot.height));
        };
        int ink = 0;
        for (int y = down(520.0f); y < down(455.0f); ++y)
            for (int x = across(5.0f); x < across(125.0f); ++x)
            {
                const std::uint32_t pixel = shot.At(x, y);
                ink += (pixel >> 16) >= 250 && ((pixel >> 8) & 0xFF) >= 240 && (pixel & 0xFF) >= 215 ? 1 : 0;
            }
        return ink;
    }
};

TEST_F(GameCheatKeysStatistics, TheIniShowsTheLinesAndTypingTheVariableOffInTheDaysConsoleTakesThemAway)
{
    TypeThePhrase();
    ToggleTheConsole(Nerovane::kConsoleClosed);
    StartDay();
    EXPECT_GT(StatisticsInk(), 100);

    ToggleTheConsole(Nerovane::kConsoleOpen);
    // The blank is also the day's pause key: the pause window opens under the console.
    run->Type(run->Next(), "d_show_statistics 0");
    run->Frames(22);
    run->Press(run->Next(), "ENTER");
    run->Frames(2);
    EXPECT_EQ(Console().GetHistory(), std::vector<std::wstring>{L"\\d_show_statistics 0"});
    ToggleTheConsole(Nerovane::kConsoleClosed);
    auto& pause = dynamic_cast<Pastrino::GUIGameLogicPauseWindow&>(*Game().gameLogicPauseWindow);
    ASSERT_TRUE(run->RunUntil([&pause] { return pause.IsVisible(); }, 200));
    run->Frames(30);
    run->ClickControl(run->Next(), pause.GetButtonControl("window_game_logic_pause/window/button_0"));
    ASSERT_TRUE(run->RunUntil([&pause] { return !pause.IsVisible(); }, 200));
    EXPECT_EQ(StatisticsInk(), 0);
}

} // namespace
