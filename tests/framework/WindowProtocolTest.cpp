/*
 * Steps the shell test game frame by frame and checks how window results, level ends, tutorial
 * hints and focus changes travel through it, largely by comparing the game's window log with
 * expected strings. A scripted window reports in its update, which comes after the frame's three
 * dispatch passes, so its handler runs in the next frame. The result callback set up by the
 * fixture then runs the test's action and routes, and a route can show a window whose preset
 * result is answered later in the same pass or in a following one. Tests therefore prepare
 * scripts, routes and input first, step frames, and then read the log; the number of frames
 * stepped is part of what is checked.
 */
#include "core/Timer.h"
#include "core/TimerManager.h"
#include "framework/GUIGameLogicWindowBase.h"
#include "framework/GUITutorialWindowBase.h"
#include "framework/GameLogicBase.h"
#include "framework/Tutorial.h"
#include "gui/GUIManager.h"
#include "render/ShaderDescriptor.h"
#include "support/shell/ShellFrameTest.h"
#include "support/shell/ShellTestLevel.h"
#include "support/shell/ShellTestWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

using GameFramework::WindowResultCode;
using Platform::InputEvent;
using Strings = std::vector<std::string>;

namespace
{

/// A handler's move to another window: the window with `result` hides, `to` shows with `code`.
struct Route
{
    // Compared with a std::string in the callback, so the text counts and not the pointer. It must
    // be spelled as the window log spells the window.
    const char* from;
    WindowResultCode result;
    const char* to;
    WindowResultCode code;
};

/// The shell test game with every framework window made; handlers follow the routes a test gives.
class WindowProtocol : public TestSupport::ShellFrameTest
{
protected:
    // Turns the base handlers off before Start, then installs the callback that stands in for
    // them. The callback looks up routes and actions at the moment a result arrives, so a test can
    // fill both after SetUp has run.
    void SetUp() override
    {
        TestSupport::ShellTestSettings settings = fixture.Settings();
        settings.baseHandlers = false;
        Start(settings);
        Game().CreateWindows();
        Game().onResult = [this](const std::string& window, WindowResultCode result) {
            // The action keyed by exactly this window and result runs first, then the routes. With
            // the route main menu 24 to continue 6, result 24 hides the main menu and shows
            // continue with code 6.
            if (const auto action = actions.find({window, result}); action != actions.end())
                action->second();
            // The loop does not stop at a match, so two routes with the same window and result
            // both run, in list order.
            for (const Route& route : routes)
                if (window == route.from && result == route.result)
                {
                    Game().Window(route.from).Hide();
                    Game().Window(route.to).Show(route.code);
                }
        };
        // Lets the start-up entries reach the log before it is cleared, so a test begins with an
        // empty one.
        Frame();
        Game().WindowLog().clear();
    }

    /// The window log of the next frame (or of `count` frames), cleared before.
    Strings LogOfFrames(int count = 1)
    {
        Game().WindowLog().clear();
        Frames(count);
        // Returned by value: the caller's copy stays as it is when later frames write to the log.
        return Game().WindowLog();
    }
    /// Only the passes and what their handlers saw.
    static Strings Handling(const Strings& log)
    {
        // The "dispatch" markers are kept because they show which pass a handler ran in: entries
        // between the first and second marker belong to the first pass. Show, hide and update
        // entries are dropped.
        Strings handling;
        std::copy_if(log.begin(), log.end(), std::back_inserter(handling), [](const std::string& entry) {
            return entry == "dispatch" || entry.starts_with("handle ") || entry == "won" || entry == "lost";
        });
        return handling;
    }
    static Strings Updates(const Strings& log)
    {
        Strings updates;
        std::copy_if(log.begin(), log.end(), std::back_inserter(updates),
                     [](const std::string& entry) { return entry.starts_with("update "); });
        return updates;
    }
    static long CountOf(const Strings& log, const std::string& entry)
    {
        // Matches whole entries, so "show pause 1" does not count "show pause 17".
        return std::count(log.begin(), log.end(), entry);
    }
    /// A level whose timer runs, as the game's logic starts it.
    TestSupport::ShellTestLevel& PlayLevel()
    {
        TestSupport::ShellTestLevel& level = Game().StartLevel(0, 1);
        // The focus and pause tests compare timer readings, which needs a clock that is running at
        // the start.
        level.GetTimer().SetPaused(false);
        return level;
    }
    // Dereferenced without a check, so the game must have its tutorial by the time this is called.
    GameFramework::Tutorial& TheTutorial() { return *Game().GetTutorial(); }

    std::vector<Route> routes;
    // One action for each pair of window and result. The tests' lambdas capture locals by
    // reference, so no result may reach them once the test body has returned.
    std::map<std::pair<std::string, WindowResultCode>, std::function<void()>> actions;
};

// One row covers three frames: the reports are made in the first, nextFrame is what the second
// must log, and frameAfter is the third, which shows whether anything was left over.
struct ChainCase
{
    const char* what;
    /// Results the windows' updates report in one frame.
    std::vector<std::pair<const char*, WindowResultCode>> reports;
    /// Results that windows preset in their Show.
    std::vector<std::pair<const char*, WindowResultCode>> presets;
    // An empty list means the results are handled but no window changes.
    std::vector<Route> routes;
    /// The passes of the next frame and of the one after it.
    Strings nextFrame;
    Strings frameAfter;
};

class WindowChains : public WindowProtocol, public testing::WithParamInterface<ChainCase>
{
};

// A frame in which no handler ran still logs its three passes.
const Strings kQuiet{"dispatch", "dispatch", "dispatch"};

TEST_P(WindowChains, ResultsAreHandledInTheNextFramesPassesInDispatchOrder)
{
    const ChainCase& chain = GetParam();
    routes = chain.routes;
    // A preset takes effect when a route shows its window, so it has to be in place before the
    // frames run.
    for (const auto& [window, code] : chain.presets)
        Game().Script(window).preset = code;
    for (const auto& [window, code] : chain.reports)
        Game().Script(window).Report(code);
    EXPECT_EQ(Handling(LogOfFrames()), kQuiet) << "reported by this frame's updates, after its passes";
    EXPECT_EQ(Handling(LogOfFrames()), chain.nextFrame);
    EXPECT_EQ(Handling(LogOfFrames()), chain.frameAfter);
}

// A shown window later in the dispatch order is still ahead in the current pass; an earlier one
// has to wait for the next pass. In the case of three changes, game over 17 shows restart, whose
// preset 20 is handled in the second pass and shows pause, whose 19 is handled in the third and
// shows welcome. No pass is left for welcome's 3, and the following frame is quiet.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowChains,
    testing::Values(
        ChainCase{"one result, cleared by the reset pass after it",
                  {{"welcome", 3}},
                  {},
                  {},
                  {"dispatch", "handle welcome 3", "dispatch", "dispatch"},
                  kQuiet},
        ChainCase{"two windows in one frame, in dispatch order",
                  {{"help", 3}, {"welcome", 4}},
                  {},
                  {},
                  {"dispatch", "handle welcome 4", "handle help 3", "dispatch", "dispatch"},
                  kQuiet},
        ChainCase{"a preset window later in the order answers in the same pass",
                  {{"main menu", 24}},
                  {{"continue", 13}},
                  {{"main menu", 24, "continue", 6}, {"continue", 13, "start level", 21}},
                  {"dispatch", "handle main menu 24", "handle continue 13", "dispatch", "dispatch"},
                  kQuiet},
        ChainCase{"a preset window earlier in the order answers in the next pass",
                  {{"continue", 13}},
                  {{"start level", 24}},
                  {{"continue", 13, "start level", 21}, {"start level", 24, "level loading", 15}},
                  {"dispatch", "handle continue 13", "dispatch", "handle start level 24", "dispatch"},
                  kQuiet},
        ChainCase{"three changes complete in one frame and a fourth result is lost",
                  {{"game over", 17}},
                  {{"restart", 20}, {"pause", 19}, {"welcome", 3}},
                  {{"game over", 17, "restart", 25}, {"restart", 20, "pause", 19}, {"pause", 19, "welcome", 5}},
                  {"dispatch", "handle game over 17", "dispatch", "handle restart 20", "dispatch",
                   "handle pause 19"},
                  kQuiet},
        ChainCase{"a preset result outlives one reset pass: a handler that does not hide its window sees it twice",
                  {{"main menu", 24}},
                  {{"continue", 13}},
                  {{"main menu", 24, "continue", 6}},
                  {"dispatch", "handle main menu 24", "handle continue 13", "dispatch", "handle continue 13",
                   "dispatch"},
                  kQuiet},
        ChainCase{"codes no handler lists still reach the handler once",
                  {{"logos", 99}, {"exit", -7}, {"game over", 34}},
                  {},
                  {},
                  {"dispatch", "handle logos 99", "handle exit -7", "handle game over 34", "dispatch", "dispatch"},
                  kQuiet}),
    [](const testing::TestParamInfo<ChainCase>& info) { return "chain" + std::to_string(info.index); });

TEST_F(WindowProtocol, AWindowReportingEveryFrameIsHandledOncePerFrame)
{
    Game().Script("options").everyFrame = 3;
    // The first report is made in this frame's updates, so handling starts with the next frame.
    Frame();
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Handling(LogOfFrames()), (Strings{"dispatch", "handle options 3", "dispatch", "dispatch"}));
    Game().Script("options").everyFrame.reset();
    // Still handles the 3 reported by the update before the reset; the frame after it is the first
    // quiet one.
    Frame();
    EXPECT_EQ(Handling(LogOfFrames()), kQuiet);
}

TEST_F(WindowProtocol, ALevelWonInThePassOfAWindowResultIsReportedAfterTheWindowHandlers)
{
    TestSupport::ShellTestLevel& level = PlayLevel();
    // The in-level window's choice pauses the level before the win is looked at.
    actions[{"in-level", 15}] = [&] {
        Game().GameLogicWindow().SetActive(false);
        Game().Window("pause").Show(17);
        level.SetPaused(true);
    };
    Frames(3);
    Game().Script("in-level").Report(15);
    Game().Script("level complete").Report(13);
    // Both windows report in this frame's updates. Ending the level between frames puts the win
    // and the two results in front of the same first pass.
    Frame();
    level.End(GameFramework::kLevelWon);
    // The level's end is looked at between the in-level window and the level complete window, so
    // "won" falls between their handlers.
    EXPECT_EQ(Handling(LogOfFrames()),
              (Strings{"dispatch", "handle in-level 15", "won", "handle level complete 13", "dispatch", "dispatch"}));
    // The handler's SetPaused(true) must not replace the won state, although it does stop the
    // timer.
    EXPECT_EQ(level.GetState(), GameFramework::kLevelWon);
    EXPECT_TRUE(level.GetTimer().paused) << "the pause still stops the clock";
    EXPECT_FALSE(level.IsStateChanged());
    // Three frames of three passes make nine markers and nothing else, so the win is not reported
    // again.
    EXPECT_EQ(Handling(LogOfFrames(3)), Strings(9, "dispatch"));
}

TEST_F(WindowProtocol, ALostLevelIsReportedOnce)
{
    TestSupport::ShellTestLevel& level = PlayLevel();
    Frames(2);
    level.End(GameFramework::kLevelLost);
    // Three frames, so that a loss reported again in a later frame would show in the count.
    const Strings log = LogOfFrames(3);
    EXPECT_EQ(CountOf(log, "lost"), 1);
    EXPECT_EQ(CountOf(log, "won"), 0);
    // Entry 0 is the first pass's marker, so entry 1 is the first thing that happened in that
    // pass.
    EXPECT_EQ(Handling(log).at(1), "lost") << "in the first pass";
}

TEST_F(WindowProtocol, AHandlerThatEndsTheLevelLeavesTheRestOfThePassRunning)
{
    TestSupport::ShellTestLevel& level = PlayLevel();
    actions[{"restart", 13}] = [&] { Game().EndLevel(); };
    Frame();
    Game().Script("restart").Report(13);
    Game().Script("game over").Report(1);
    Frame();
    level.End(GameFramework::kLevelWon);
    // No "won" appears, although the level was ended as won before the frame: the restart handler
    // comes first and takes the level away. Game over, later in the order, still gets its result.
    EXPECT_EQ(Handling(LogOfFrames()), (Strings{"dispatch", "handle restart 13", "handle game over 1", "dispatch",
                                                "dispatch"}));
    EXPECT_EQ(Game().GetLevelLogic(), nullptr);
}

TEST_F(WindowProtocol, WindowsAndTheLevelUpdateInTheirFixedOrder)
{
    PlayLevel();
    const Strings updates = Updates(LogOfFrames());
    // The whole list is compared, so a missing, extra or swapped update fails. The level sits
    // between game exit and level complete, which agrees with the order in which the tests above
    // see results handled.
    EXPECT_EQ(updates, (Strings{"update tutorial",      "update logos",         "update loading",
                                "update welcome",       "update exit",          "update main menu",
                                "update profiles",      "update new profile",   "update rename",
                                "update delete",        "update name conflict", "update level loading",
                                "update start level",   "update continue",      "update high scores",
                                "update options",       "update help",          "update in-level",
                                "update pause",         "update in-level menu", "update menu exit",
                                "update restart",       "update game exit",     "update level",
                                "update level complete", "update stage complete", "update game complete",
                                "update game over"}));
}

TEST_F(WindowProtocol, APendingHintCountsItsDelayDownThenItsTimeUp)
{
    GameFramework::Tutorial& tutorial = TheTutorial();
    tutorial.hintPending = true;
    // With a step of 1/60 s the delay goes 0.0233, 0.0067, -0.01, so two frames end with delay
    // left and the third starts the time.
    tutorial.hintDelay = 0.04f;
    // Each frame takes the frame time off the delay; from the frame in which it runs out the time counts up.
    int waiting = 0;
    // The frame that uses up the delay adds its full step to the time, not just the part left
    // over, and the delay keeps falling below zero afterwards.
    for (int frame = 0; frame < 5; ++frame)
    {
        const float delayBefore = tutorial.hintDelay;
        const float timeBefore = tutorial.hintTime;
        Frame();
        // Read after the frame, because it has to be the step that this frame used.
        const float step = Nerovane::TimerManager::Get()->frameTime;
        ASSERT_GT(step, 0.01f);
        EXPECT_NEAR(tutorial.hintDelay, delayBefore - step, 1e-6f) << frame;
        if (tutorial.hintDelay > 0.0f)
        {
            ++waiting;
            EXPECT_EQ(tutorial.hintTime, 0.0f) << frame;
        }
        else
            EXPECT_NEAR(tutorial.hintTime, timeBefore + step, 1e-6f) << frame;
    }
    EXPECT_EQ(waiting, 2);
    tutorial.hintPending = false;
    const float delay = tutorial.hintDelay;
    const float time = tutorial.hintTime;
    // Without a pending hint both values stand still, hence the exact comparison.
    Frames(2);
    EXPECT_EQ(tutorial.hintDelay, delay);
    EXPECT_EQ(tutorial.hintTime, time);
}

class TutorialHint : public WindowProtocol
{
protected:
    /// A shown button over the middle of the GUI, beside the framework windows.
    Nerovane::GUIButton& MakeButton()
    {
        // The area has to contain the point 512, 384 that Click presses. The material is passed by
        // address and is a fixture member, so it outlives the test body.
        return *Nerovane::GUIManager::Get()->CreateButton(0x3, {100.0f, 100.0f}, {600.0f, 400.0f}, nullptr,
                                                          &material, nullptr);
    }
    /// Clicks the middle of the screen; true when the button saw the click.
    bool Click(const Nerovane::GUIButton& button)
    {
        // Move, press and release go to successive frames, and a fourth frame follows them. The
        // click is looked for after each frame and remembered, since it may show in just one of
        // them. A call therefore uses up four frames of any hint delay.
        At(0, InputEvent::MouseTo(512, 384));
        At(1, InputEvent::Button(true, 0));
        At(2, InputEvent::Button(false, 0));
        bool clicked = false;
        for (int frame = 0; frame < 4; ++frame)
        {
            Frame();
            clicked = clicked || button.IsClicked();
        }
        return clicked;
    }
    // Refers to the manager's own list, so each call shows its state at that moment.
    const std::vector<Nerovane::GUIWindow*>& Modal() { return Nerovane::GUIManager::Get()->modal; }

    Nerovane::ShaderDescriptor material;
};

TEST_F(TutorialHint, AWaitingHintBlocksEveryWindowThenShowsAndFreesTheInputWhenItEnds)
{
    const Nerovane::GUIButton& button = MakeButton();
    // Without this check, a button that never reacts would pass the blocked clicks below.
    ASSERT_TRUE(Click(button)) << "the button takes clicks while no hint waits";
    GameFramework::Tutorial& tutorial = TheTutorial();
    tutorial.hintPending = true;
    tutorial.hintDelay = 0.5f;
    Frame();
    // The entry is null because no window holds the input yet; it still keeps clicks from the
    // button.
    EXPECT_EQ(Modal(), std::vector<Nerovane::GUIWindow*>{nullptr});
    EXPECT_FALSE(tutorial.idle);
    EXPECT_FALSE(Click(button));
    EXPECT_FALSE(Game().TutorialWindow().shown);
    EXPECT_EQ(Modal(), std::vector<Nerovane::GUIWindow*>{nullptr}) << "one entry, not one per frame";

    // At 1/60 s a frame, the five frames so far use about 0.08 of the 0.5 s delay, so the hint has
    // not shown. Thirty more bring the total to about 0.58 s, past the delay.
    const Strings log = LogOfFrames(30);
    EXPECT_EQ(CountOf(log, "show tutorial 0"), 1);
    EXPECT_TRUE(Game().TutorialWindow().shown);
    EXPECT_FALSE(Click(button)) << "the hint still holds the screen";

    tutorial.hintPending = false;
    // A single frame must both hide the hint and empty the modal list.
    EXPECT_EQ(CountOf(LogOfFrames(), "hide tutorial"), 1);
    EXPECT_TRUE(Modal().empty());
    EXPECT_TRUE(tutorial.idle);
    EXPECT_TRUE(Click(button));
}

TEST_F(TutorialHint, AHintWithdrawnBeforeItShowsFreesTheInput)
{
    const Nerovane::GUIButton& button = MakeButton();
    GameFramework::Tutorial& tutorial = TheTutorial();
    tutorial.hintPending = true;
    // Far longer than the test runs, so the hint is withdrawn while it is still waiting.
    tutorial.hintDelay = 100.0f;
    Frames(2);
    ASSERT_EQ(Modal().size(), 1u);
    tutorial.hintPending = false;
    const Strings log = LogOfFrames();
    EXPECT_EQ(CountOf(log, "hide tutorial"), 0) << "it never showed";
    EXPECT_TRUE(Modal().empty());
    EXPECT_TRUE(tutorial.idle);
    EXPECT_TRUE(Click(button));
}

TEST_F(WindowProtocol, LosingFocusInPlayShowsThePauseWindowOnceAndTheLevelStaysPaused)
{
    TestSupport::ShellTestLevel& level = PlayLevel();
    Frames(2);
    At(0, InputEvent::Simple(InputEvent::Kind::FocusLost));
    At(4, InputEvent::Simple(InputEvent::Kind::FocusGained));
    // Covers losing the focus in the first frame and regaining it in the fifth, so a second pause
    // window on either event would be counted.
    const Strings log = LogOfFrames(6);
    EXPECT_EQ(CountOf(log, "show pause 1"), 1);
    EXPECT_EQ(level.GetState(), GameFramework::kLevelPaused);
    EXPECT_FALSE(Game().GameLogicWindow().active);
    EXPECT_FALSE(Game().IsUnfocused());
    EXPECT_TRUE(level.GetTimer().paused) << "still paused after the focus came back";
    const float time = level.GetTimer().GetTime();
    Frames(3);
    EXPECT_EQ(level.GetTimer().GetTime(), time);
}

TEST_F(WindowProtocol, LosingFocusWithAHintPendingPausesOnlyTheLevelTimer)
{
    TestSupport::ShellTestLevel& level = PlayLevel();
    TheTutorial().hintPending = true;
    // Keeps the hint pending for the whole test without its window showing.
    TheTutorial().hintDelay = 100.0f;
    Frames(2);
    At(0, InputEvent::Simple(InputEvent::Kind::FocusLost));
    At(3, InputEvent::Simple(InputEvent::Kind::FocusGained));
    // Takes in the loss of focus. The time is read after it, so the comparison below covers the
    // next two unfocused frames.
    Frame();
    const float time = level.GetTimer().GetTime();
    EXPECT_TRUE(level.GetTimer().paused);
    const Strings log = LogOfFrames(2);
    EXPECT_EQ(level.GetTimer().GetTime(), time) << "the unfocused frames do not count";
    EXPECT_EQ(CountOf(log, "show pause 1"), 0);
    // The fourth frame brings the focus back. The level was not put into its paused state, so its
    // timer can run on without a choice in the pause window.
    Frame();
    EXPECT_FALSE(Game().IsUnfocused());
    EXPECT_EQ(level.GetState(), GameFramework::kLevelPlaying);
    EXPECT_FALSE(level.GetTimer().paused);
    Frames(2);
    EXPECT_GT(level.GetTimer().GetTime(), time);
}

} // namespace
