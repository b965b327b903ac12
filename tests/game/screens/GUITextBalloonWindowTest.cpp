// Speech balloons at 60 frames a second over the story fixture: when a click counts, standing and linked
// balloons, answers (their looks, the clicked id, one shared size), the sound once per showing, the hint in
// both forms, each kind's geometry, and bad input. Expected frames come from the fade rate and the engine's
// own frame steps.
#include "game/screens/GUITextBalloonWindow.h"

#include "StoryFixture.h"

#include "gui/GUIButton.h"
#include "gui/GUIWindow.h"
#include "support/CapturedLog.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextControl.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Pastrino::GUITextBalloonWindow;

/// The space bar's virtual key and scan code.
constexpr std::uint8_t kSpaceKey = 0x20;
constexpr std::uint8_t kSpaceScanCode = 0x39;

class Balloons : public TestSupport::StoryScreens
{
protected:
    Balloons() { StartStory(); }

    GUITextBalloonWindow& Balloon(std::int32_t kind, bool hintAllowed = true, const std::string& character = "owner")
    {
        GUITextBalloonWindow& made = *balloons.emplace_back(std::make_unique<GUITextBalloonWindow>(
            kind, nullptr, audio.get(), keeper.get(), tools.get(), character, hintAllowed));
        updates.emplace_back([&made] { made.Update(); });
        return made;
    }
    static void Plain(GUITextBalloonWindow& balloon, const std::wstring& text = L"Hello")
    {
        balloon.AddText("center", text, "center", true, {0.0f, 0.0f}, {1.0f, 1.0f}, 0);
    }
    /// Answer `id` in the upper (1) or lower (2) half of the text area.
    static void Answer(GUITextBalloonWindow& balloon, std::int32_t id, const std::wstring& text, bool wrap = true)
    {
        const float y = id == 1 ? 0.5f : 0.0f;
        balloon.AddText("center", text, "center", wrap, {0.0f, y * 84.0f}, {1.0f, 0.5f}, id);
    }
    /// Frames until the balloon is wholly shown: 1 / (2.2 / 60) rounded up, and one more.
    void UntilShown() { Frames(29); }
    void Click(int x, int y)
    {
        MouseTo(x, y);
        Frame();
        MouseButton(true);
        Frame();
        MouseButton(false);
        Frame();
    }
    std::int32_t Font(const std::string& name) const { return tools->GetFontTool()->FindFont(name); }

    ~Balloons() override
    {
        updates.clear();
        balloons.clear();
    }

    std::vector<std::unique_ptr<GUITextBalloonWindow>> balloons;
};

TEST_F(Balloons, APlainBalloonCountsAClickOnlyOnceMoreThanHalfShown)
{
    GUITextBalloonWindow& balloon = Balloon(GUITextBalloonWindow::kLeftSmall);
    Plain(balloon);
    balloon.Show(0.5f);
    EXPECT_TRUE(balloon.IsActive());
    EXPECT_TRUE(balloon.GetBalloonWindow()->IsVisible());
    EXPECT_FLOAT_EQ(balloon.GetBalloonWindow()->GetAlpha(), 0.0f);

    // The delay runs down by the engine's steps; the sound starts in the frame it runs out.
    float remaining = 0.5f;
    int runOut = 0;
    while (runOut == 0 && frame < 100)
    {
        Frame();
        remaining -= FrameTime();
        if (remaining <= 0.0f)
            runOut = frame;
        else
            EXPECT_FLOAT_EQ(balloon.GetBalloonWindow()->GetAlpha(), 0.0f);
    }
    EXPECT_EQ(plays, std::vector<int>{runOut});

    // Fading frame j (the run-out frame is the first) shows j steps; a click counts from the first frame past
    // half: the 14th at 2.2 a second and 60 frames.
    const double step = GUITextBalloonWindow::kFadeSpeed * static_cast<double>(FrameTime());
    const int counting = static_cast<int>(std::floor((GUITextBalloonWindow::kClickAlpha - 0.0001) / step)) + 1;
    EXPECT_EQ(counting, 14);
    Frames(counting - 3);
    MouseButton(true, 0);
    Frame();
    EXPECT_TRUE(balloon.IsAppearing()) << "a click in the last frame before half";
    MouseButton(false, 0);
    MouseButton(true, 1);
    Frame();
    EXPECT_FALSE(balloon.IsAppearing()) << "a click in the first frame past half";
    EXPECT_EQ(balloon.GetChosenAnswer(), 0);
    MouseButton(false, 1);

    // It fades out as it faded in, then goes idle: its text deleted, the window hidden.
    Frames(counting - 1);
    EXPECT_TRUE(balloon.IsActive());
    Frame();
    EXPECT_FALSE(balloon.IsActive());
    EXPECT_TRUE(balloon.GetTexts().empty());
    EXPECT_FALSE(balloon.GetBalloonWindow()->IsVisible());
    EXPECT_EQ(plays.size(), 1u);

    // Shown again, it plays its sound again, once.
    Plain(balloon);
    balloon.Show(0.0f);
    Frames(40);
    EXPECT_EQ(plays.size(), 2u);
}

TEST_F(Balloons, AStandingBalloonClosesOnlyWhenItsOwnerSaysSo)
{
    GUITextBalloonWindow& balloon = Balloon(GUITextBalloonWindow::kRightSmall);
    Plain(balloon);
    balloon.standing = true;
    balloon.Show(0.0f);
    UntilShown();
    Click(400, 100);
    MouseButton(true, 1);
    Frames(2);
    MouseButton(false, 1);
    Frame();
    EXPECT_TRUE(balloon.IsAppearing());
    EXPECT_FALSE(balloon.GetHintControl()->IsShown()) << "no click hint on a standing balloon";

    balloon.closeNow = true;
    Frame();
    EXPECT_FALSE(balloon.IsAppearing());
    Frames(30);
    EXPECT_FALSE(balloon.IsActive());
    EXPECT_FALSE(balloon.standing);
    EXPECT_FALSE(balloon.closeNow);
}

TEST_F(Balloons, AnswersShowWhichIsHoveredAndCloseOnlyWithTheClickedId)
{
    GUITextBalloonWindow& balloon = Balloon(GUITextBalloonWindow::kLeftSmall);
    Answer(balloon, 1, L"Yes");
    Answer(balloon, 2, L"No");
    balloon.Show(0.0f);
    UntilShown();
    EXPECT_FALSE(balloon.GetHintControl()->IsShown());

    // Over the first answer (the text area starts at (90, 390), 207 x 84).
    MouseTo(190, 450);
    Frame();
    EXPECT_EQ(balloon.GetHoveredAnswer(), 1);
    EXPECT_EQ(balloon.GetTexts()[0]->GetFontIndex(), Font("common_0"));
    EXPECT_EQ(balloon.GetTexts()[1]->GetFontIndex(), Font("common_1"));

    // A click beside the answers, a key: nothing.
    Click(600, 100);
    EXPECT_EQ(balloon.GetHoveredAnswer(), 0);
    EXPECT_EQ(balloon.GetTexts()[0]->GetFontIndex(), Font("common_1"));
    Schedule(Platform::InputEvent::Key(true, kSpaceKey, kSpaceScanCode));
    Frame();
    Schedule(Platform::InputEvent::Key(false, kSpaceKey, kSpaceScanCode));
    Frame();
    EXPECT_TRUE(balloon.IsAppearing());

    Click(190, 410);
    EXPECT_FALSE(balloon.IsAppearing());
    EXPECT_EQ(balloon.GetChosenAnswer(), 2);
    const std::int32_t buttons = Nerovane::GUIManager::Get()->GetButtons().GetCount();
    Frames(30);
    EXPECT_FALSE(balloon.IsActive());
    EXPECT_EQ(Nerovane::GUIManager::Get()->GetButtons().GetCount(), buttons - 2) << "the answer regions go";
}

TEST_F(Balloons, AnswersShareTheSmallestFittedSizeOnEveryShowing)
{
    GUITextBalloonWindow& balloon = Balloon(GUITextBalloonWindow::kLeftSmall);
    // At 20 "ABCD" is 40 wide; 25 letters are 250 and first fit the 207 of the area at 16 (200).
    Answer(balloon, 1, L"ABCD", false);
    Answer(balloon, 2, std::wstring(25, L'A'), false);
    ASSERT_FLOAT_EQ(balloon.GetTexts()[0]->GetEffectiveFontSize(), 20.0f);
    ASSERT_FLOAT_EQ(balloon.GetTexts()[1]->GetEffectiveFontSize(), 16.0f);
    for (int showing = 1; showing <= 2; ++showing)
    {
        balloon.Show(0.0f);
        Frames(3);
        EXPECT_FLOAT_EQ(balloon.GetTexts()[0]->GetEffectiveFontSize(), 16.0f) << showing;
        EXPECT_FLOAT_EQ(balloon.GetTexts()[1]->GetEffectiveFontSize(), 16.0f) << showing;
    }
}

TEST_F(Balloons, ALinkedBalloonClosesInTheFrameTheOtherStartsToFadeOut)
{
    GUITextBalloonWindow& question = Balloon(GUITextBalloonWindow::kRightSmall);
    GUITextBalloonWindow& reply = Balloon(GUITextBalloonWindow::kLeftSmall);
    Plain(question);
    Plain(reply);
    reply.linkedBalloon = &question;
    question.Show(0.0f);
    reply.Show(0.0f);
    EXPECT_FALSE(reply.GetHintControl()->IsShown());
    UntilShown();
    Click(400, 100);
    EXPECT_FALSE(question.IsAppearing());
    EXPECT_FALSE(reply.IsAppearing());
    EXPECT_EQ(reply.GetChosenAnswer(), 0);
    EXPECT_EQ(reply.linkedBalloon, nullptr);
}

TEST_F(Balloons, TheClickHintIsAFadedControlOrATextDrawnEachFrame)
{
    GUITextBalloonWindow& faded = Balloon(GUITextBalloonWindow::kLeftSmall, true);
    GUITextBalloonWindow& direct = Balloon(GUITextBalloonWindow::kRightSmall, false);
    std::vector<std::int32_t> queued;
    updates.emplace_back([&] { queued.push_back(direct.GetOverlay()->GetQueuedTextCount()); });
    Plain(faded);
    Plain(direct);
    faded.Show(0.0f);
    direct.Show(0.0f);
    UntilShown();
    EXPECT_TRUE(faded.GetHintControl()->IsShown());
    EXPECT_EQ(faded.GetHintControl()->GetText(), L"Click");
    EXPECT_FALSE(direct.GetHintControl()->IsShown());
    EXPECT_EQ(queued.back(), 1);
    EXPECT_EQ(faded.GetOverlay()->GetQueuedTextCount(), 0);

    // A balloon that gets answers draws no hint.
    Click(400, 100);
    Frames(30);
    Answer(direct, 1, L"Yes");
    direct.Show(0.0f);
    Frames(3);
    EXPECT_EQ(queued.back(), 0);
}

TEST_F(Balloons, EachKindPlacesItsTextAreaAndAnUnknownKindStillComesAndGoes)
{
    struct Geometry
    {
        std::int32_t kind;
        float x, y, width, height;
    };
    const Geometry kinds[] = {{0, 90, 390, 207, 84},   {1, 90, 390, 253, 104},  {2, 508, 369, 207, 84},
                              {3, 462, 368, 253, 104}, {4, 414, 368, 303, 104}, {7, 0, 0, 800, 600}};
    for (const Geometry& expected : kinds)
    {
        TestSupport::CapturedLog log;
        GUITextBalloonWindow& balloon = Balloon(expected.kind);
        const Nerovane::GUIWindow& area = *balloon.GetTextArea();
        EXPECT_FLOAT_EQ(area.position[0], expected.x) << expected.kind;
        EXPECT_FLOAT_EQ(area.position[1], expected.y) << expected.kind;
        EXPECT_FLOAT_EQ(area.size[0], expected.width) << expected.kind;
        EXPECT_FLOAT_EQ(area.size[1], expected.height) << expected.kind;
        // The fixture has only the two small models: the others fall back, logged; an unknown kind has none.
        const bool ownModel = expected.kind == 0 || expected.kind == 2;
        EXPECT_EQ(log.Contains("There is no"), !ownModel && expected.kind != 7) << log.Text();
        EXPECT_EQ(balloon.GetBalloonWindow()->GetQuad() != nullptr, expected.kind != 7);
    }
    GUITextBalloonWindow& unknown = *balloons.back();
    Plain(unknown);
    unknown.Show(0.0f);
    UntilShown();
    Click(400, 100);
    Frames(30);
    EXPECT_FALSE(unknown.IsActive()) << "a balloon without a model fades by its own count";
}

TEST_F(Balloons, BadTextsAndLateTextsNeverBreakTheCycle)
{
    GUITextBalloonWindow& idle = Balloon(GUITextBalloonWindow::kLeftSmall);
    Frames(5);
    EXPECT_TRUE(plays.empty()) << "an idle balloon does nothing";
    EXPECT_FALSE(idle.GetBalloonWindow()->IsVisible());

    TestSupport::CapturedLog log;
    GUITextBalloonWindow& balloon = Balloon(GUITextBalloonWindow::kLeftSmall);
    balloon.AddTextByKey("center", "story/missing", "center", true, {0.0f, 0.0f}, {1.0f, 0.5f}, 0);
    Plain(balloon, L"");
    std::wstring endless;
    for (int i = 0; i < 200; ++i)
        endless += L"word ";
    Plain(balloon, endless);
    EXPECT_EQ(balloon.GetTexts()[0]->GetText(), L"UNKNOWN");
    EXPECT_FLOAT_EQ(balloon.GetTexts()[2]->GetEffectiveFontSize(), GUITools::GUITextControl::kMinAutoFontSize);
    balloon.Show(0.0f);
    UntilShown();

    // A text added while shown joins at once and leaves with the rest.
    Plain(balloon, L"Late");
    Frame();
    EXPECT_TRUE(balloon.GetTexts().back()->IsShown());
    const std::int32_t windows = WindowCount();
    Click(400, 100);
    Frames(30);
    EXPECT_FALSE(balloon.IsActive());
    EXPECT_EQ(WindowCount(), windows - 4);
}

TEST_F(Balloons, ABalloonTakesAllItsWindowsWithIt)
{
    const std::int32_t before = WindowCount();
    const std::int32_t buttons = Nerovane::GUIManager::Get()->GetButtons().GetCount();
    GUITextBalloonWindow& balloon = Balloon(GUITextBalloonWindow::kLeftSmall);
    Answer(balloon, 1, L"Yes");
    Plain(balloon);
    balloon.Show(0.0f);
    Frames(5);
    updates.clear();
    balloons.clear();
    EXPECT_EQ(WindowCount(), before);
    EXPECT_EQ(Nerovane::GUIManager::Get()->GetButtons().GetCount(), buttons);
}

} // namespace
