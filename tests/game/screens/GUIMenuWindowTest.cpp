// Menu windows that appear one at a time, in process with the game's classes over small descriptions whose
// frames fade in and out in ten 40 ms frames: who takes the manager and when, the appearance sound, the
// publisher's small logos, the screen pattern over a framework base, and the order in which the game deletes
// the manager and its windows.
#include "MenuWindowFixture.h"

#include "framework/GUIPlainWindowBases.h"
#include "game/screens/GUIMenuScreen.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ShaderUser.h"
#include "support/CafeFixture.h"
#include "support/CapturedLog.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

namespace
{

using Pastrino::GUIMenuWindow;

class MenuWindowTest : public TestSupport::MenuWindows
{
protected:
    struct Menus
    {
        GUIMenuWindow& first;
        GUIMenuWindow& second;
    };
    /// Started with the menus "first" and "second", in that order.
    Menus TwoMenus()
    {
        DescribeMenu("first");
        DescribeMenu("second");
        StartMenus();
        GUIMenuWindow& first = Menu("first");
        return {first, Menu("second")};
    }

    /// Frames until the window's frame has faded in completely.
    void UntilShown(const GUIMenuWindow& window)
    {
        Frame();
        for (int i = 0; i < 30 && window.GetFrameControl()->GetFadeValue() < 1.0f; ++i)
            Frame();
        ASSERT_TRUE(window.IsVisible());
        ASSERT_EQ(window.GetFrameControl()->GetFadeValue(), 1.0f);
    }
};

TEST_F(MenuWindowTest, TwoWindowsShownTogetherAppearOneAfterTheOtherHasFinishedHiding)
{
    auto [first, second] = TwoMenus();
    Frame();
    // The later window asks first: the earlier one in the list still wins.
    second.Show(true);
    first.Show(true);
    EXPECT_FALSE(first.IsVisible());
    Frame();
    EXPECT_EQ(manager->GetCurrent(), &first);
    EXPECT_TRUE(first.IsVisible());
    EXPECT_TRUE(second.IsShowPending());
    EXPECT_FALSE(second.GetOwnWindow()->IsVisible());
    UntilShown(first);

    first.Show(false);
    EXPECT_FALSE(first.IsVisible());
    const int hideFrame = frame;
    int frameGone = 0;
    int secondStarted = 0;
    for (int i = 0; i < 30 && secondStarted == 0; ++i)
    {
        Frame();
        if (frameGone == 0 && !first.GetFrameControl()->IsVisible())
            frameGone = frame;
        if (second.GetOwnWindow()->IsVisible())
            secondStarted = frame;
        if (secondStarted == 0)
        {
            EXPECT_EQ(manager->GetCurrent(), &first) << frame;
        }
    }
    // The fade out takes 0.4 s; the second window starts in the frame in which the first one's frame is gone.
    EXPECT_GE(frameGone - hideFrame, 10);
    EXPECT_EQ(secondStarted, frameGone);
    EXPECT_EQ(manager->GetCurrent(), &second);
    EXPECT_FALSE(first.GetOwnWindow()->IsVisible());
    UntilShown(second);
    EXPECT_EQ(plays.size(), 2u);
}

TEST_F(MenuWindowTest, AShowTakesEffectOnlyAtTheManagersUpdateAndAHoldingWindowShownAgainStartsAtOnce)
{
    auto [first, second] = TwoMenus();

    // Shown and hidden before the manager's update: never starts, never takes the manager, never sounds.
    first.Show(true);
    first.Show(false);
    Frames(3);
    EXPECT_TRUE(manager->IsFree());
    EXPECT_FALSE(first.GetOwnWindow()->IsVisible());
    EXPECT_FALSE(first.GetFrameControl()->IsVisible());
    EXPECT_TRUE(plays.empty());

    // Hidden and shown again while it still holds the manager: the show starts in the next update, before
    // the window waiting for the manager.
    first.Show(true);
    UntilShown(first);
    first.Show(false);
    Frames(3);
    ASSERT_EQ(manager->GetCurrent(), &first);
    second.Show(true);
    first.Show(true);
    Frame();
    EXPECT_FALSE(first.IsShowPending());
    EXPECT_TRUE(first.IsVisible());
    EXPECT_TRUE(first.GetFrameControl()->IsShown());
    EXPECT_EQ(manager->GetCurrent(), &first);
    EXPECT_TRUE(second.IsShowPending());
    UntilShown(first);
    EXPECT_EQ(plays.size(), 2u);
}

TEST_F(MenuWindowTest, TheAppearanceSoundPlaysOnceInTheFrameTheFrameShowsAndNeverWithoutAFrame)
{
    DescribeMenu("framed");
    DescribeMenu("bare", false);
    StartMenus();
    GUIMenuWindow& bare = Menu("bare");
    GUIMenuWindow& framed = Menu("framed");
    EXPECT_EQ(bare.GetFrameControl(), nullptr);
    bare.Show(true);
    Frames(15);
    EXPECT_TRUE(bare.IsVisible());
    EXPECT_TRUE(plays.empty());
    bare.Show(false);

    // Asked on every frame, the window keeps appearing: one sound, and the fade completes.
    framed.Show(true);
    int frameShown = 0;
    for (int i = 0; i < 40; ++i)
    {
        framed.Show(true);
        Frame();
        if (frameShown == 0 && framed.GetFrameControl()->GetWindow()->IsVisible())
            frameShown = frame;
    }
    ASSERT_NE(frameShown, 0);
    EXPECT_EQ(plays, std::vector<int>{frameShown});
    EXPECT_EQ(framed.GetFrameControl()->GetFadeValue(), 1.0f);
}

TEST_F(MenuWindowTest, AWindowHoldsTheManagerUntilItsAnimatedControlHasStopped)
{
    // The animated panel grows over 21 key frames at 10 a second: 2 s each way, five times the frame's fade.
    Model("panel", TestSupport::GrowingPanelModel(21));
    Describe("animated.xml", R"(
<window name="animated" size="800 600" fader="fade">
  <window name="window_animated" model="panel"/>
  <window name="window" shader="white" fader="fade"/>
</window>)");
    DescribeMenu("second");
    StartMenus();
    GUIMenuWindow& animated = Menu("animated");
    GUIMenuWindow& second = Menu("second");
    animated.Show(true);
    Frames(60);
    const Nerovane::AnimationControl& body = *animated.GetAnimatedControl()->GetBodyAnimation();
    ASSERT_FALSE(body.playing);

    animated.Show(false);
    second.Show(true);
    Frames(15);
    EXPECT_FALSE(animated.GetFrameControl()->IsVisible());
    EXPECT_TRUE(body.playing);
    EXPECT_EQ(manager->GetCurrent(), &animated);
    // The animation ends in a frame's drawing pass; the next manager update releases and starts the second.
    int stopped = 0;
    int secondStarted = 0;
    for (int i = 0; i < 60 && secondStarted == 0; ++i)
    {
        Frame();
        if (stopped == 0 && !body.playing)
            stopped = frame;
        if (second.GetOwnWindow()->IsVisible())
            secondStarted = frame;
    }
    ASSERT_NE(stopped, 0);
    EXPECT_EQ(secondStarted, stopped + 1);
    EXPECT_NE(secondStarted, 0);
    EXPECT_EQ(manager->GetCurrent(), &second);
}

TEST_F(MenuWindowTest, FadersOfSpeedZeroEndAtOnceSoTheManagerIsReleased)
{
    Describe("faders_zero.xml", R"(<faders><fader name="instant" show_speed="0" hide_speed="0"/></faders>)");
    DescribeMenu("first", true, "instant");
    DescribeMenu("second", true, "instant");
    StartMenus();
    GUIMenuWindow& first = Menu("first");
    GUIMenuWindow& second = Menu("second");
    first.Show(true);
    Frames(2);
    first.Show(false);
    second.Show(true);
    Frames(3);
    EXPECT_FALSE(first.GetOwnWindow()->IsVisible());
    EXPECT_EQ(manager->GetCurrent(), &second);
    EXPECT_TRUE(second.IsVisible());
}

TEST_F(MenuWindowTest, OptionalControlsAreLookedUpOnlyWhenDescribedAndTheFrameIsDrawnBothWays)
{
    Describe("full.xml", R"(
<window name="full" size="800 600">
  <window name="window_animated" shader="white"/>
  <window name="window" shader="white"><text_label name="text"/></window>
  <text_label name="title"/>
</window>)");
    DescribeMenu("bare", false);
    StartMenus();
    TestSupport::CapturedLog log;
    const GUIMenuWindow& bare = Menu("bare");
    EXPECT_EQ(bare.GetAnimatedControl(), nullptr);
    EXPECT_EQ(bare.GetFrameControl(), nullptr);
    EXPECT_EQ(bare.GetTitleControl(), nullptr);
    EXPECT_EQ(bare.GetFrameTextControl(), nullptr);
    const GUIMenuWindow& full = Menu("full");
    EXPECT_NE(full.GetAnimatedControl(), nullptr);
    EXPECT_NE(full.GetTitleControl(), nullptr);
    EXPECT_NE(full.GetFrameTextControl(), nullptr);
    ASSERT_NE(full.GetFrameControl(), nullptr);
    EXPECT_EQ(full.GetFrameControl()->GetWindow()->GetQuad()->GetFlags() &
                  (Nerovane::ModelCullCounterClockwise | Nerovane::ModelCullClockwise),
              0u);
    EXPECT_FALSE(log.Contains("Unknown")) << log.Text();
    EXPECT_EQ(manager->GetWindows(), (std::vector<GUIMenuWindow*>{windows[0].get(), windows[1].get()}));
}

class AdditionalLogos : public MenuWindowTest, public testing::WithParamInterface<bool>
{
};

TEST_P(AdditionalLogos, TakeThePublishersSmallLogosOrAreDisabledAndNeverShown)
{
    const bool withLogos = GetParam();
    if (withLogos)
    {
        TestSupport::CafeFixture::WriteSmallLogo(temp.Path() / "data", 0);
        TestSupport::CafeFixture::WriteSmallLogo(temp.Path() / "data", 1);
    }
    Describe("logos.xml", R"(
<window name="logos" size="800 600">
  <window name="window" shader="white" fader="fade"/>
  <window name="logo_additional_0" shader="white"/>
  <window name="logo_additional_1" shader="white"/>
</window>)");
    StartMenus();
    const TestSupport::CapturedLog log;
    GUIMenuWindow& logos = Menu("logos");
    logos.Show(true);
    Frames(12);
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        const std::string path = "logos/logo_additional_" + std::to_string(i);
        const Nerovane::GUIWindow& window = *logos.GetWindowControl(path)->GetWindow();
        EXPECT_EQ(logos.IsControlEnabled(path), withLogos);
        EXPECT_EQ(window.IsVisible(), withLogos);
        if (!withLogos)
            continue;
        const Nerovane::ShaderUser* material = window.GetQuad()->GetMaterial();
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->stages[0].colourFile, Data()->GetSmallLogo(i)->stages[0].colourFile);
        EXPECT_NE(material->stages[0].colourFile.find(std::to_string(i) + "_logo_small"), std::string::npos);
    }
    for (const auto& entry : log.log.messages)
        EXPECT_NE(entry->level, Nerovane::LevelError) << entry->text;
}

INSTANTIATE_TEST_SUITE_P(, AdditionalLogos, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Present" : "Absent"; });

/// A screen as the game makes them: a framework base and a menu part.
class TestScreen : public Pastrino::GUIMenuScreen<GameFramework::GUIStageCompleteWindowBase>
{
public:
    using GUIMenuScreen::GUIMenuScreen;

    void Update() override
    {
        GUIMenuScreen::Update();
        ++updates;
        if (IsVisible())
            result = 5;
    }

    int updates = 0;
};

/// An integer of another type than the code matches neither show better: it does not compile.
template <class Screen>
concept TakesUnsignedCodes = requires(Screen& screen)
{
    screen.Show(3u);
};
static_assert(!TakesUnsignedCodes<TestScreen>);

TEST_F(MenuWindowTest, AScreenJoinsTheResultProtocolWithItsMenuPart)
{
    DescribeMenu("screen");
    StartMenus();
    auto screen =
        std::make_unique<TestScreen>("screen", manager.get(), audio.get(), Data(), tools.get(), nullptr);
    GameFramework::GUIFrameworkWindow& protocol = *screen;
    GUIMenuWindow& menu = *screen;

    // The menu part's Update reaches the screen's; a screen not yet visible reads no buttons.
    protocol.result = 9;
    menu.Update();
    EXPECT_EQ(screen->updates, 1);
    EXPECT_EQ(protocol.result, 0);

    // An opened-from code never reaches the menu part's bool show: opened from 0 still asks to appear.
    protocol.Show(0);
    EXPECT_EQ(protocol.openedFrom, 0);
    EXPECT_TRUE(menu.IsShowPending());
    Frame();
    protocol.Update();
    EXPECT_EQ(protocol.result, 5);
    screen->Show(3);
    EXPECT_EQ(protocol.openedFrom, 3);
    const GameFramework::LevelEntry level{};
    screen->Show(13, level);
    EXPECT_EQ(protocol.openedFrom, 13);

    protocol.closed = false;
    protocol.Hide();
    EXPECT_TRUE(protocol.closed);
    EXPECT_FALSE(menu.IsShown());
    EXPECT_FALSE(menu.IsVisible());
    protocol.Update();
    EXPECT_EQ(protocol.result, 0);
}

TEST_F(MenuWindowTest, TheManagerAndItsWindowsMayGoInEitherOrder)
{
    DescribeMenu("first");
    DescribeMenu("second");
    StartMenus();
    // A window that goes while it holds the manager frees it.
    GUIMenuWindow& first = Menu("first");
    Menu("second").Show(true);
    first.Show(true);
    Frame();
    ASSERT_EQ(manager->GetCurrent(), &first);
    windows.erase(windows.begin());
    EXPECT_TRUE(manager->IsFree());
    EXPECT_EQ(manager->GetWindows().size(), 1u);
    Frame();
    EXPECT_TRUE(windows[0]->IsVisible());

    // The game deletes the manager first: the windows' destructors never reach it.
    manager.reset();
    windows.clear();
}

} // namespace
