// The cheat mode as a player reaches it, in process on the built data: the hidden phrase typed at the hub turns
// the console on and opens it, its key closes and opens it, and in a day "F10" ends the day at once only in
// cheat mode; keys typed in the day never reach the closed console's line.
#include "core/Timer.h"
#include "framework/GameLogicBase.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "gui/Console.h"
#include "gui/GUIEditBox.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace
{

using TestSupport::GameRun;

/// A later run of one player at the hub, the day not begun.
class GameCheatKeys : public testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::GameRunSettings settings;
        settings.savedFiles = TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann"));
        run = std::make_unique<GameRun>(std::move(settings));
        run->SkipToMenus();
        GameRun::Answer(Game().mainMenuWindow, 24);
        run->Frame();
        ASSERT_TRUE(run->RunUntil([this] { return Hub().IsVisible(); }, 200));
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

} // namespace
