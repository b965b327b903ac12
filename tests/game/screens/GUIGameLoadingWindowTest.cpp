// The loading windows in process over small descriptions: start-up loading waits for its title, steps the
// keeper once a frame and drives a bar it took from its control and a percentage; descriptions that lack the
// title, the bar or its animation; the level-loading window that loads at once and answers without being seen.
#include "game/screens/GUIGameLoadingWindow.h"
#include "game/screens/GUIGameLogicLoadingWindow.h"

#include "MenuWindowFixture.h"

#include "support/CapturedLog.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"
#include "tools/TestFontFixture.h"
#include "render/AnimationControl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

using Pastrino::GUIGameLoadingWindow;

/// Loading in 200 steps, one a frame: the fixed ones up to 100, then 99 of its own.
class StepKeeper : public GameTools::DataKeeper
{
public:
    StepKeeper() : DataKeeper("en") { extraSteps = 99; }
    bool Load(std::uint32_t) override { return true; }
};

constexpr const char* kTitle =
    R"(<text_label name="title" size="300 40" font="plain" text="'Loading'" printing_mode="1" printing_speed="25" fader="fade"/>)";
constexpr const char* kBar = R"(<window name="progress" size="384 24" model="bar" fader="fade"/>)";
constexpr const char* kText = R"(<text_label name="text" size="400 36" font="plain" text="progress" fader="fade"/>)";

class LoadingWindow : public TestSupport::MenuWindows
{
protected:
    /// The window from a description with `title` and, below "loading_progress", `bar` and `text`; the bar's model
    /// has `barFrames` key frames.
    GUIGameLoadingWindow& Build(const std::string& title = kTitle, const std::string& bar = kBar,
                                const std::string& text = kText, std::uint32_t barFrames = 101)
    {
        TestSupport::WriteTestFonts(temp);
        temp.Write("data/ui/texts/texts.xml", R"(<texts><progress><en text="%PROGRESS%%"/></progress></texts>)");
        Model("bar", TestSupport::GrowingPanelModel(barFrames));
        Describe("game_loading.xml", "<window name=\"window_game_loading\" size=\"800 600\" fader=\"fade\">" + title +
                                         "<window name=\"loading_progress\" size=\"400 40\" shader=\"white\" "
                                         "fader=\"fade\">" +
                                         bar + text + "</window></window>");
        StartMenus();
        tables = std::make_unique<StepKeeper>();
        log.emplace();
        loading = std::make_unique<GUIGameLoadingWindow>(audio.get(), Data(), tools.get(), manager.get(), nullptr);
        screens.push_back(loading.get());
        return *loading;
    }

    std::wstring Shown() const
    {
        std::wstring shown;
        for (const GUITools::GUITextControl::Line& line :
             loading->GetTextControl("window_game_loading/loading_progress/text")->GetLines())
            shown += line.text;
        return shown;
    }

    ~LoadingWindow() override
    {
        screens.clear();
        loading.reset();
    }

    std::size_t ErrorCount() const
    {
        std::size_t count = 0;
        for (const auto& entry : log->log.messages)
            count += entry->level == Nerovane::LevelError;
        return count;
    }

    std::unique_ptr<StepKeeper> tables;
    std::optional<TestSupport::CapturedLog> log;
    std::unique_ptr<GUIGameLoadingWindow> loading;
};

TEST_F(LoadingWindow, StepsOnceAFrameFromTheFrameAfterTheTitleHasPrintedAndAnswersWhenDone)
{
    GUIGameLoadingWindow& window = Build();
    Nerovane::AnimationControl* bar = window.GetProgressAnimation();
    ASSERT_NE(bar, nullptr);
    window.Show(2, tables.get());
    EXPECT_EQ(window.openedFrom, 2);

    // The title prints (7 letters at 25 a second); nothing loads before its update has seen it done.
    int readyFrame = 0;
    for (int i = 0; i < 40 && readyFrame == 0; ++i)
    {
        const bool printed = window.GetTitleControl()->IsPrintingDone();
        Frame();
        EXPECT_EQ(tables->GetStep(), 0u) << frame;
        if (window.IsReady())
        {
            EXPECT_TRUE(printed) << frame;
            readyFrame = frame;
        }
    }
    ASSERT_GT(readyFrame, 5);
    EXPECT_EQ(Shown(), L"0%");
    // The control's own show never played the bar: the window drives it.
    EXPECT_FALSE(bar->playing);
    EXPECT_EQ(bar->position, 0.0f);

    // One step a frame: 0.505 after 101 of 200 shows 50 % and the bar half way.
    Frames(101);
    EXPECT_EQ(tables->GetStep(), 101u);
    EXPECT_FLOAT_EQ(tables->GetProgress(), 0.505f);
    EXPECT_FLOAT_EQ(bar->position, 50.5f);
    EXPECT_FALSE(bar->playing);
    EXPECT_EQ(Shown(), L"50%");
    EXPECT_TRUE(window.progressShown);
    EXPECT_FALSE(window.done);

    while (window.result == 0 && frame < 400)
        Frame();
    EXPECT_EQ(tables->GetStep(), 200u);
    EXPECT_TRUE(window.done);
    EXPECT_EQ(window.result, 1);
    EXPECT_FLOAT_EQ(bar->position, 100.0f);
    EXPECT_EQ(Shown(), L"100%");
    Frame();
    // Done: no further step, and no second answer.
    EXPECT_EQ(tables->GetStep(), 200u);
    EXPECT_EQ(window.result, 0);
    EXPECT_EQ(ErrorCount(), 0u);

    window.Hide();
    EXPECT_TRUE(window.closed);
    EXPECT_EQ(window.contentTables, nullptr);
    EXPECT_FALSE(window.done);
    EXPECT_FALSE(window.progressShown);
    EXPECT_FALSE(window.IsVisible());
}

TEST_F(LoadingWindow, NothingLoadsWhileTheWindowIsNotOnScreen)
{
    GUIGameLoadingWindow& window = Build("");
    Frames(3);
    EXPECT_EQ(window.result, 0);
    window.Show(2, tables.get());
    window.GUIMenuWindow::Show(false);
    Frames(5);
    EXPECT_EQ(tables->GetStep(), 0u);
}

/// A description without one of the window's parts: what still works.
struct Lacking
{
    const char* name;
    std::string title;
    std::string bar;
    std::uint32_t barFrames;
    /// Logged when the window is made.
    const char* logged;
};

class LoadingWithout : public LoadingWindow, public testing::WithParamInterface<Lacking>
{
};

TEST_P(LoadingWithout, StillLoadsAndCountsInItsText)
{
    const Lacking& lacking = GetParam();
    GUIGameLoadingWindow& window = Build(lacking.title, lacking.bar, kText, lacking.barFrames);
    EXPECT_TRUE(log->Contains(lacking.logged)) << lacking.logged;
    EXPECT_EQ(window.GetProgressAnimation(), nullptr);
    window.Show(2, tables.get());
    int firstStep = 0;
    for (int i = 0; i < 40 && firstStep == 0; ++i)
    {
        Frame();
        if (tables->GetStep() > 0)
            firstStep = i + 1;
    }
    // Without a title it is ready at its first visible update (the second frame: the manager starts the show
    // after the window's own update) and steps from the next.
    EXPECT_EQ(firstStep, 3);
    Frames(20);
    EXPECT_EQ(Shown(), std::to_wstring(static_cast<int>(tables->GetProgress() * 100.0f)) + L"%");
    EXPECT_NE(Shown(), L"0%");
}

INSTANTIATE_TEST_SUITE_P(
    , LoadingWithout,
    testing::Values(
        Lacking{"TitleAndBar", "", "", 101, "Unknown"},
        Lacking{"AnAnimatedBar", "", R"(<window name="progress" size="384 24" shader="white"/>)", 101,
                "has no animated bar"},
        Lacking{"MoreThanOneFrameOfBar", "", kBar, 1, "has no animated bar"}),
    [](const testing::TestParamInfo<Lacking>& info) { return info.param.name; });

TEST_F(LoadingWindow, LevelLoadingLoadsEverythingAtOnceAndAnswersWithoutBeingSeen)
{
    StartMenus();
    tables = std::make_unique<StepKeeper>();
    temp.Write("data/ui/level.xml", R"(<ui><shader name="late" diffuse_file_name="textures\white.png"/></ui>)");
    tables->LoadResourceFile("data\\ui\\level.xml", false);
    ASSERT_EQ(tables->PendingEntries().size(), 1u);
    Pastrino::GUIGameLogicLoadingWindow window;
    window.Show(15, tables.get());
    EXPECT_EQ(window.openedFrom, 15);
    EXPECT_EQ(window.result, 1);
    EXPECT_FALSE(window.closed);
    EXPECT_TRUE(window.done);
    EXPECT_TRUE(window.progressShown);
    EXPECT_EQ(tables->GetProgress(), 1.0f);
    EXPECT_EQ(tables->GetStep(), 199u);
    EXPECT_TRUE(tables->ShaderUsers().contains("ui/late"));

    window.Hide();
    EXPECT_TRUE(window.closed);
    EXPECT_EQ(window.contentTables, nullptr);
    EXPECT_FALSE(window.done);
    EXPECT_FALSE(window.progressShown);
}

} // namespace
