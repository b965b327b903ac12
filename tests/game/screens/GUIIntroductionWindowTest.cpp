// The opening comic in process over a small description holding every control its script names: idle after
// `Show`, the title page's hint, the balloons and their clicks, the whole script to its result, the last page's
// fade, and a description that lacks some of the controls.
#include "MenuWindowFixture.h"

#include "game/screens/GUIIntroductionWindow.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "platform/InputEvent.h"
#include "render/AnimationControl.h"
#include "support/CapturedLog.h"
#include "support/FontFixtures.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

using Pastrino::GUIIntroductionWindow;

// The comic's controls other than panels and texts. These are full names: `missing` and the sets
// compared with `OnScreen` have to use the same spelling.
const std::vector<std::string> kPictures{
    "comics_background_0", "comics_background_1", "comics_paper",        "comics_photo",
    "comics_clip",         "comics_accepted",     "comics_balloon_160",  "comics_balloon_175_0",
    "comics_balloon_175_1", "comics_balloon_250_0", "comics_balloon_250_1", "comics_balloon_300",
    "comics_balloon_382",  "comics_mouse"};

/// The panels of every page by "<page>_<panel>/<variant>".
const std::vector<std::string> kFrames{
    "0_0/0", "0_0/1", "0_1/0", "0_1/1", "0_2/0", "0_2/1", "0_3/0", "0_3/1", "1_0/0", "1_0/1", "1_0/2", "1_0/3",
    "1_1/0", "1_2/0", "1_2/1", "1_2/2", "1_2/3", "1_3/0", "1_3/1", "1_3/2", "1_3/3", "2_0/0", "2_0/1", "2_0/2",
    "2_1/0", "2_1/1", "2_1/2", "2_2/0", "2_2/1", "2_2/2", "3_0/0", "3_0/1", "3_1/0", "3_1/1", "3_2/1", "3_3/0",
    "3_3/1", "4_0/0", "4_0/1", "4_1/0", "4_1/1", "4_2/0", "4_2/1", "4_3/0", "4_3/1", "5_0/0", "5_1/0", "5_2/0"};

// Takes "1_0/2" apart by position: the first three characters are page and panel, the rest after
// the slash is the variant, giving "comics_frame_1_0_anim_2". It therefore needs page and panel
// numbers of one digit.
std::string FrameName(const std::string& frame)
{
    return "comics_frame_" + frame.substr(0, 3) + "_anim_" + frame.substr(4);
}

/// A panel of the first sheet naming a material, and one of the last naming a model, that no list declares.
constexpr const char* kUndeclaredMaterialPanel = "1_0/0";
constexpr const char* kUndeclaredModelPanel = "5_1/0";

/// The description, without the controls named in `missing`; the last page's moving panel has a model of six
/// frames; with `undeclared`, two panels name resources the keeper lacks.
std::string Description(const std::set<std::string>& missing, bool undeclared)
{
    std::string xml = R"(<window name="window_introduction" size="800 600">)";
    // Leaves out a control whose name is in `missing`. The others all start with the same size,
    // the "fade" fader and no position, so a different value seen in a test was set by the script.
    const auto add = [&](const std::string& element, const std::string& name, const std::string& look)
    {
        if (!missing.contains(name))
            xml += "<" + element + " name=\"" + name + "\" size=\"100 80\" fader=\"fade\" " + look + "/>";
    };
    for (const std::string& picture : kPictures)
        add("window", picture, "shader=\"white\"");
    for (const std::string& frame : kFrames)
    {
        // Only the last page's moving panel needs an animation, which the script test reads; plain
        // white pictures do for the rest.
        std::string look = frame == "5_2/0" ? "model=\"figure\"" : "shader=\"white\"";
        // Replaces the look chosen above, so the panel still exists and just its resource cannot
        // be found.
        if (undeclared && frame == kUndeclaredMaterialPanel)
            look = "shader=\"no_such_panel\"";
        if (undeclared && frame == kUndeclaredModelPanel)
            look = "model=\"no_such_figure\"";
        add("window", FrameName(frame), look);
    }
    // All four labels start with the caption's key; the balloon's label gets its own keys from the
    // script, which `Step` records.
    for (const char* text : {"comics_text_0", "comics_text_1", "comics_text_2", "comics_balloon_text"})
        add("text_label", text, "font=\"common\" text=\"introduction/caption\"");
    return xml + "</window>";
}

/// The steps that wait for a click (the title page's hint, and each balloon).
bool WaitsForClick(int step)
{
    // Step 7 is the title page and the other eight are the balloons, one for each of the texts
    // balloon_0 to balloon_7. The list has to follow the script's numbering, or the loops that
    // click through it stall at a wait.
    static const std::set<int> kClickSteps{7, 12, 14, 15, 16, 18, 19, 20, 25};
    return kClickSteps.contains(step);
}

// Frames here last 40 ms, 25 to a second, and the frame counts in the tests are worked out from
// that. `Open` leaves the window shown but idle; the script runs from `Start` on.
class IntroductionWindowTest : public TestSupport::MenuWindows
{
protected:
    void Open(const std::set<std::string>& missing = {}, bool undeclared = false)
    {
        Describe("introduction.xml", Description(missing, undeclared));
        // Six frames, because the script test expects the panel to loop over the pair 4 and 5.
        Model("figure", TestSupport::GrowingPanelModel(6));
        TestSupport::WriteProportionalFont(temp.Path() / "data", "plain");
        temp.Write("data/ui/fonts/fonts_basic.xml",
                   Formats::WriteFontTable({TestSupport::FontEntry("common", 16.0f, "plain", ".fnt", ".png")}));
        temp.Write("data/ui/texts/texts.xml", R"(<texts><common><hit_mouse_button><en text="Click"/>
            </hit_mouse_button></common><introduction><caption><en text="Once"/></caption>
            <balloon_0><en text="b0"/></balloon_0><balloon_1><en text="b1"/></balloon_1>
            <balloon_2><en text="b2"/></balloon_2><balloon_3><en text="b3"/></balloon_3>
            <balloon_4><en text="b4"/></balloon_4><balloon_5><en text="b5"/></balloon_5>
            <balloon_6><en text="b6"/></balloon_6><balloon_7><en text="b7"/></balloon_7>
            </introduction></texts>)");
        // 2205 mono samples at 22050 Hz make a sound of a tenth of a second.
        const std::vector<std::int16_t> pop(2205, 7000);
        TestSupport::WriteBytes(temp.Path() / "data", "audio/menu/balloon.wav",
                                Formats::WriteWav(Formats::PcmWav16(pop, 1, 22050)));
        StartMenus();
        // Loaded last on purpose of the lookup in `Step`, which takes the back of the sound list
        // for the balloon's. A sound loaded after this one would break the count of balloons.
        audio->LoadSound(GUIIntroductionWindow::kBalloonSound,
                         GameFramework::GameAudio::MakeSoundPath("balloon", "menu"), false, 1, true);
        profiles = std::make_unique<Pastrino::ProfileManager>(temp.DrivePath() + "\\saves", nullptr);
        window = std::make_unique<GUIIntroductionWindow>(nullptr, audio.get(), *profiles, keeper.get(), tools.get());
        window->Show(2);
    }
    // The window holds on to the profiles, audio, keeper and tools, so it goes before them.
    void TearDown() override { window.reset(); }

    /// One frame as the game runs it; the balloon texts shown in it and the overlay's hint are noted.
    void Step()
    {
        session.RunMessages();
        engine->Update();
        window->Update();
        audio->Update();
        // Each frame's result is kept, because it lasts a single frame and would be missed by a
        // check made later.
        results.push_back(window->result);
        const Nerovane::GUIWindow& overlay = *window->GetOverlay();
        // Cleared first, so that a frame without queued text leaves no value from an earlier one.
        // The queue is read before the frame ends.
        hint.reset();
        if (overlay.GetQueuedTextCount() > 0)
            hint = overlay.GetQueuedText(0).colour.a;
        engine->EndFrame();
        // A balloon is recognised by its sound: a start time that differs from the last frame's
        // means a new one has appeared, and the label's key at that moment tells which.
        const float start = audio->GetSounds().back()->lastStart;
        if (start != lastBalloonStart)
            balloonKeys.push_back(Text("comics_balloon_text").GetKey());
        lastBalloonStart = start;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }
    /// Frames until the script reaches `step`; false after `limit` frames.
    bool StepTo(int step, int limit = 2000)
    {
        // The step is tested before each frame, so no frame runs if the script is already there.
        // Nothing is clicked on the way: a step behind a waiting one is not reached and the limit
        // of 2000 frames, 80 s, runs out.
        for (int i = 0; i < limit && window->GetStep() != step; ++i)
            Step();
        return window->GetStep() == step;
    }
    /// The script started and played to its first balloon, its title page clicked away.
    void ToFirstBalloon()
    {
        // The ASSERTs end just this helper when they fail, not the test that called it.
        window->Start();
        ASSERT_TRUE(StepTo(7));
        // 40 frames are 1.6 s, past the 1.5 s at which the title page's hint begins.
        Steps(40);
        Click();
        ASSERT_TRUE(StepTo(12));
    }
    /// The left button goes down before the next frame and up one frame later.
    void Click()
    {
        // Only schedules the events; the press takes effect in the next `Step` and the release in
        // the one after, so a test has to step before it looks at `IsClicked`.
        Platform::HeadlessBackend& backend = session.Backend();
        backend.Schedule(backend.Frame(), Platform::InputEvent::Button(true, 0));
        backend.Schedule(backend.Frame() + 1, Platform::InputEvent::Button(false, 0));
    }
    /// Plays the script, clicking each wait away 2 s into it, until its result; the frames it took, or none.
    std::optional<int> PlayThrough(int limit = 3000)
    {
        for (int frame = 0; frame < limit; ++frame)
        {
            // The clock restarts with each step, so 2 s counts from the start of the wait. After a
            // click the step still runs for a while, and `IsClicked` keeps a second click from
            // being scheduled in that time.
            if (WaitsForClick(window->GetStep()) && !window->IsClicked() && window->GetClock() >= 2.0f)
                Click();
            Step();
            // Checked after each frame, since the result is back to 0 one frame later.
            if (window->result == GUIIntroductionWindow::kFinished)
                return frame;
        }
        return std::nullopt;
    }

    // The control is dereferenced directly, so these helpers are for parts the description does
    // contain.
    GUITools::GUIWindowControl& Picture(const std::string& part) const
    {
        return *window->GetWindowControl("window_introduction/" + part);
    }
    GUITools::GUIWindowControl& Panel(const std::string& frame) const { return Picture(FrameName(frame)); }
    GUITools::GUITextControl& Text(const std::string& part) const
    {
        return *window->GetTextControl("window_introduction/" + part);
    }
    /// The comic's controls on screen, by name.
    std::set<std::string> OnScreen() const
    {
        // Goes by the visibility of the GUI window and not by `IsShown`, so a control that has
        // been told to hide still counts while it fades out. The path filter leaves out the outer
        // window.
        std::set<std::string> shown;
        for (const auto& control : window->GetControls())
            if (control->GetPath().find("comics") != std::string::npos && control->GetWindow()->IsVisible())
                shown.insert(control->GetPath().substr(std::string("window_introduction/").size()));
        return shown;
    }

    std::unique_ptr<Pastrino::ProfileManager> profiles;
    std::unique_ptr<GUIIntroductionWindow> window;
    std::vector<GameFramework::WindowResultCode> results;
    std::vector<std::string> balloonKeys;
    /// The alpha of the hint queued in the overlay in the last frame.
    std::optional<float> hint;

private:
    // Starts at the value of a sound that has never played, so the first frame does not pass for a
    // balloon.
    float lastBalloonStart = GameFramework::SoundInstance::kNeverStarted;
};

TEST_F(IntroductionWindowTest, ShownTheComicIsDisabledAndIdleWithItsFirstPageUntilStarted)
{
    Open();
    EXPECT_EQ(window->openedFrom, 2);
    // Exactly the controls with "comics" in their path are disabled; the rest, such as the outer
    // window, stay enabled.
    for (const auto& control : window->GetControls())
        EXPECT_EQ(window->IsControlEnabled(control->GetPath()),
                  control->GetPath().find("comics") == std::string::npos)
            << control->GetPath();
    // Four seconds without `Start` must not move the script.
    Steps(100);
    EXPECT_EQ(window->GetStep(), GUIIntroductionWindow::kIdle);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(OnScreen(), std::set<std::string>{"comics_background_0"});
    EXPECT_FALSE(hint.has_value());

    window->Start();
    // 26 frames are 1.04 s, enough for the script to arrive at step 3.
    Steps(26);
    EXPECT_EQ(window->GetStep(), 3);
    EXPECT_EQ(OnScreen(), (std::set<std::string>{"comics_background_0", "comics_paper", "comics_photo", "comics_clip"}));
}

TEST_F(IntroductionWindowTest, WithoutInputTheTitlePageWaitsWithItsHintAndAKeyTurnsThePage1Point1SecondsLater)
{
    Open();
    window->Start();
    ASSERT_TRUE(StepTo(7));
    EXPECT_TRUE(OnScreen().contains("comics_accepted"));
    EXPECT_TRUE(OnScreen().contains("comics_text_2"));
    // 37 frames bring the clock to 1.48 s, just short of the hint; the 25 after them bring it to
    // 2.48 s, where the hint's alpha is clock - 1.5 = 0.98.
    Steps(37);
    EXPECT_FALSE(hint.has_value()) << "nothing before 1.5 s";
    Steps(25);
    ASSERT_TRUE(hint.has_value());
    EXPECT_NEAR(*hint, window->GetClock() - 1.5f, 1e-4f);
    // Another 20 s show that the page does not turn by itself and that the alpha stops at 1.
    Steps(500);
    EXPECT_EQ(window->GetStep(), 7);
    EXPECT_EQ(*hint, 1.0f);

    Click();
    Step();
    EXPECT_TRUE(window->IsClicked());
    // The click sets the clock back to 2.5 s, however long the page had waited, so the rest of the
    // step runs from a known time and the hint fades from full.
    EXPECT_NEAR(window->GetClock(), 2.5f, 1e-4f);
    EXPECT_EQ(*hint, 1.0f);
    // 14 frames later the clock is at 3.06 s and the hint at 1 - 0.56 = 0.44.
    Steps(14);
    EXPECT_NEAR(*hint, 1.0f - (window->GetClock() - 2.5f), 1e-4f);
    // 27 frames after the click are 1.08 s, still short of the 1.1 s; the 28th, at 1.12 s, turns
    // the page.
    Steps(13);
    EXPECT_EQ(window->GetStep(), 7);
    Step();
    EXPECT_EQ(window->GetStep(), 8);
    // The description gave this picture the fader "fade", so the other name shows that the script
    // replaced it.
    EXPECT_EQ(Picture("comics_background_1").fader.name, "fader");
    EXPECT_TRUE(Picture("comics_background_1").IsShown());
}

TEST_F(IntroductionWindowTest, ABalloonShowsItsTextAndSymbolWithItsSoundAndTakesOnlyAClickFromHalfASecondOn)
{
    Open();
    ToFirstBalloon();
    EXPECT_EQ(balloonKeys, std::vector<std::string>{"introduction/balloon_0"});
    const GUITools::GUITextControl& text = Text("comics_balloon_text");
    // The description gives the label no position and a size of 100 by 80, so these numbers come
    // from the script.
    EXPECT_EQ(text.position, (std::array<float, 2>{209, 401}));
    EXPECT_EQ(text.size, (std::array<float, 2>{207, 85}));
    EXPECT_EQ(Picture("comics_mouse").position, (std::array<float, 2>{178, 375}));
    EXPECT_TRUE(Picture("comics_balloon_160").IsShown());
    // Read before the frame, because the hint queued in it uses the fade as it stood then; the
    // same frame moves the label's own fade on, as the last check of this group shows.
    const float textFade = text.GetFadeValue();
    Step();
    ASSERT_TRUE(hint.has_value()) << "the hint shows with the balloon's text";
    EXPECT_EQ(*hint, textFade);
    EXPECT_GT(text.GetFadeValue(), textFade);

    // One frame has run since the balloon, so the click below falls in the tenth, at 0.4 s, and is
    // refused. After two more the next one falls in the thirteenth, at 0.52 s, and counts.
    Steps(8);
    Click();
    Step();
    EXPECT_FALSE(window->IsClicked()) << "0.4 s after the balloon";
    Steps(2);
    Click();
    Step();
    ASSERT_TRUE(window->IsClicked());
    // The balloon, its symbol and its text are told to hide in the very frame of the click, before
    // the step ends.
    for (const char* part : {"comics_balloon_160", "comics_mouse"})
        EXPECT_FALSE(Picture(part).IsShown()) << part;
    EXPECT_FALSE(text.IsShown());
    // 12 frames are 0.48 s and the 13th passes the half second for which the step goes on after a
    // click.
    Steps(12);
    EXPECT_EQ(window->GetStep(), 12);
    Step();
    EXPECT_EQ(window->GetStep(), 13);
    const std::set<std::string> shown = OnScreen();
    // The first variants must have left the screen altogether, while the arriving panels are asked
    // with `IsShown`, which holds even while they are still fading in.
    for (const char* frame : {"1_0/0", "1_1/0", "1_2/0", "1_3/0"})
        EXPECT_FALSE(shown.contains(FrameName(frame))) << frame;
    for (const char* frame : {"1_0/1", "1_2/1", "1_3/1", "2_0/0", "2_1/0", "2_2/0"})
        EXPECT_TRUE(Panel(frame).IsShown()) << frame;
}

TEST_F(IntroductionWindowTest, TheScriptPlaysEveryBalloonInOrderAndEndsWithTheLastPageFadingAway)
{
    Open();
    window->Start();
    // The loop is written out here instead of using `PlayThrough`, because the test needs the
    // frame of the last click and stops at step 27, before the result.
    int lastClick = -1;
    int frame = 0;
    for (; frame < 3000; ++frame)
    {
        if (WaitsForClick(window->GetStep()) && !window->IsClicked() && window->GetClock() >= 2.0f)
        {
            Click();
            lastClick = frame;
        }
        Step();
        if (window->GetStep() == 27)
            break;
    }
    ASSERT_EQ(window->GetStep(), 27);
    EXPECT_EQ(balloonKeys, (std::vector<std::string>{"introduction/balloon_0", "introduction/balloon_1",
                                                     "introduction/balloon_2", "introduction/balloon_3",
                                                     "introduction/balloon_4", "introduction/balloon_5",
                                                     "introduction/balloon_6", "introduction/balloon_7"}));
    // Half a second (13 frames of 40 ms) after the last click the last page shows.
    EXPECT_EQ(frame - lastClick, 13);
    EXPECT_TRUE(Panel("5_0/0").IsShown());
    EXPECT_TRUE(Panel("4_3/1").IsShown());
    const Nerovane::AnimationControl& figure = *Panel("5_2/0").GetWindow()->GetQuad()->GetAnimation();
    // Range 2 is the last pair of the model's six frames, and it must repeat for as long as the
    // page stands.
    EXPECT_EQ(figure.currentRange, 2);
    EXPECT_EQ(figure.ranges.at(2).first, 4u);
    EXPECT_EQ(figure.ranges.at(2).last, 5u);
    EXPECT_TRUE(figure.repeat);
    // The panel becomes fully visible in these 4 s, and doing so must not put its animation back
    // to another range.
    Steps(100);
    EXPECT_EQ(Panel("5_2/0").GetWindow()->GetQuad()->GetAnimation()->currentRange, 2) << "the show keeps the loop";
    EXPECT_EQ(Panel("5_2/0").GetFadeValue(), 1.0f);
    // Together with the 100 frames above this is 10 s, half a second past the start of the fade.
    Steps(150);
    EXPECT_LT(Panel("5_2/0").GetFadeValue(), 1.0f) << "its fade starts 9.5 s after the page";

    ASSERT_TRUE(StepTo(28));
    // The page's panel is still visible here although the next line finds it no longer shown: it
    // has been told to hide and is fading.
    EXPECT_EQ(OnScreen(), (std::set<std::string>{"comics_background_0", "comics_frame_5_0_anim_0"}));
    EXPECT_FALSE(Panel("5_0/0").IsShown());
    EXPECT_EQ(Picture("comics_background_0").fader.hideOffset, 1.25f);
    Steps(72);
    EXPECT_EQ(OnScreen(), std::set<std::string>{}) << "faded by 2.88 s";
    EXPECT_TRUE(window->IsVisible());
    // Emptied after 72 frames, so entry 0 is the 73rd and the expected 1 at entry 5 is the 78th:
    // 78 * 0.04 = 3.12 s, the first frame past 3.1 s.
    results.clear();
    // 3.1 s after the fade began: its 78th frame.
    Steps(8);
    EXPECT_EQ(results, (std::vector<GameFramework::WindowResultCode>{0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(window->GetStep(), GUIIntroductionWindow::kIdle);
}

TEST_F(IntroductionWindowTest, ShownAgainTheComicIsIdleAndDisabledOnceMore)
{
    Open();
    // Leaves the script in the middle, with a balloon, its text and its hint up, so the second
    // `Show` has something to clear away.
    ToFirstBalloon();
    window->Show(2);
    EXPECT_EQ(window->GetStep(), GUIIntroductionWindow::kIdle);
    // Gives the controls that were up time to leave the screen.
    Steps(20);
    EXPECT_EQ(OnScreen(), std::set<std::string>{"comics_background_0"});
    EXPECT_FALSE(hint.has_value());
}

TEST_F(IntroductionWindowTest, ADescriptionLackingControlsOrTheirResourcesPlaysToItsEndLoggingEachName)
{
    // One or more of several kinds is taken away: a balloon, the mouse symbol, a text, a still
    // panel, the moving panel and a background. The script must get past each of them.
    Open({"comics_balloon_300", "comics_mouse", "comics_text_1", "comics_frame_3_2_anim_1",
          "comics_frame_5_2_anim_0", "comics_background_1"},
         true);
    const TestSupport::CapturedLog log;
    // Made again under the capture: the keeper's fallbacks stand in for the panels' undeclared material and
    // model.
    window.reset();
    // The files on disk are the same, so this window meets the same gaps as the first, now with
    // the log listening.
    window = std::make_unique<GUIIntroductionWindow>(nullptr, audio.get(), *profiles, keeper.get(), tools.get());
    window->Show(2);
    for (const char* name : {"no_such_panel", "no_such_figure"})
        EXPECT_TRUE(log.Contains(std::string("There is no \"ui/") + name + "\" resource")) << log.Text();
    window->Start();
    // Has a value only if the script gave its result within the limit, so a script stuck on a
    // lacking control fails here.
    ASSERT_TRUE(PlayThrough().has_value());
    // All eight balloons are counted even though the picture of one is lacking, since `Step` goes
    // by the sound.
    EXPECT_EQ(balloonKeys.size(), 8u);
    for (const char* name : {"comics_balloon_300", "comics_text_1", "comics_frame_3_2_anim_1",
                             "comics_frame_5_2_anim_0", "comics_background_1"})
        EXPECT_TRUE(log.Contains(std::string("Unknown \"window_introduction/") + name + "\"")) << log.Text();
}

} // namespace
