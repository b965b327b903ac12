// The ending in process with 1/32 s frames over small tables: where and how each credits line is queued as it
// rises, the prompt and the key that ends the screen, the fade out after `Hide`, and missing fonts, keys and
// layer resources.
#include "tools/DescribedWindowFixture.h"

#include "formats/FontTableWriter.h"
#include "game/screens/FinalBackground.h"
#include "game/screens/GUIFinalWindow.h"
#include "gui/GUIWindow.h"
#include "platform/InputEvent.h"
#include "support/CapturedLog.h"
#include "support/FontFixtures.h"
#include "tools/GUIFontTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Pastrino::GUIFinalWindow;

/// Each line's text is its number in the credits: "L1" to "L21".
constexpr const char* kTexts = R"(<texts>
  <common><hit_mouse_button><en text="Click"/></hit_mouse_button></common>
  <credits><title><en text="L1"/></title><game_design><en text="L3"/></game_design>
    <programming><en text="L8"/></programming><modeling_and_art><en text="L11"/></modeling_and_art>
    <sound><en text="L17"/></sound></credits>
  <final><design_story><en text="L4"/></design_story><design_cafe><en text="L5"/></design_cafe>
    <design_screens><en text="L6"/></design_screens><programming_engine><en text="L9"/></programming_engine>
    <art_svg><en text="L12"/></art_svg><art_render><en text="L13"/></art_render><art_fonts><en text="L14"/></art_fonts>
    %PALETTE%<sound_effects><en text="L18"/></sound_effects><sound_music><en text="L19"/></sound_music>
    <the_end><en text="L21"/></the_end></final>
</texts>)";

// A step of 31,250,000 ns is exactly 1/32 s, which binary floats hold without rounding, so the
// clock can be compared at times such as 4.6875, the 150th step.
Platform::HeadlessConfig ThirtyTwoFrames()
{
    Platform::HeadlessConfig config;
    config.desktop.mode = {800, 600, 32, 60};
    config.frameStepNanoseconds = 31'250'000;
    config.failures = "timeGetDevCaps";
    return config;
}

class FinalWindowTest : public TestSupport::DescribedWindows
{
protected:
    FinalWindowTest() : DescribedWindows(ThirtyTwoFrames()) {}

    /// The window shown, over a background whose one layer has no resource; without `tip` the font table lacks
    /// "tip", and without `palette` the text table lacks one name key.
    void Open(bool tip = true, bool palette = true)
    {
        // All files are written before `Start`, and the window is made after it because it takes
        // the keeper and the tools by reference.
        temp.Write("data/final/background.xml",
                   R"(<background resources_prefix="final_background"><model name="sky"/></background>)");
        TestSupport::WriteProportionalFont(temp.Path() / "data", "plain");
        std::vector<Formats::FontTableEntry> fonts{TestSupport::FontEntry("common", 16.0f, "plain", ".fnt", ".png")};
        if (tip)
            fonts.push_back(TestSupport::FontEntry("tip", 24.0f, "plain", ".fnt", ".png"));
        temp.Write("data/ui/fonts/fonts_basic.xml", Formats::WriteFontTable(fonts));
        std::string texts = kTexts;
        // The 9 is the length of the marker "%PALETTE%". Replacing it with nothing takes the key
        // out of the table altogether, which is different from a key with an empty text.
        texts.replace(texts.find("%PALETTE%"), 9, palette ? R"(<art_palette><en text="L15"/></art_palette>)" : "");
        temp.Write("data/ui/texts/texts.xml", texts);
        Start();
        window = std::make_unique<GUIFinalWindow>(*keeper, *tools, nullptr);
        window->Show(15);
    }
    // The window uses the fixture's keeper and tools, so it goes before them.
    void TearDown() override { window.reset(); }

    /// One frame as the game runs it; the text window's queued lines are kept.
    void Step()
    {
        // The queue is copied after the window's update and before the frame ends. Clearing the
        // copy each time keeps it to one frame, so a line that is no longer queued is really
        // missing from it.
        session.RunMessages();
        engine->Update();
        window->Update();
        queued.clear();
        const Nerovane::GUIWindow& text = *window->GetTextWindow();
        for (std::int32_t i = 0; i < text.GetQueuedTextCount(); ++i)
            queued.push_back(text.GetQueuedText(i));
        engine->EndFrame();
    }
    /// Frames until the window's clock has reached `seconds`, or the window has gone.
    void RunTo(double seconds)
    {
        // Half a frame of allowance makes the loop stop at the frame nearest to the time asked
        // for. The check for visibility is needed because the clock stands still in a hidden
        // window and would never arrive. A time already reached runs no frame, so several checks
        // can look at the same one.
        while (window->GetClock() < seconds - 1.0 / 64.0 && window->GetMainWindow()->IsVisible())
            Step();
    }
    // Only schedules the press and its release one frame later; nothing happens until the next
    // `Step`.
    void Click()
    {
        Platform::HeadlessBackend& backend = session.Backend();
        backend.Schedule(backend.Frame(), Platform::InputEvent::Button(true, 0));
        backend.Schedule(backend.Frame() + 1, Platform::InputEvent::Button(false, 0));
    }
    // Finds the first queued item with exactly this text, or nothing if the last frame did not
    // queue it.
    std::optional<Nerovane::GUITextItem> Queued(const std::wstring& text) const
    {
        for (const Nerovane::GUITextItem& item : queued)
            if (item.text == text)
                return item;
        return std::nullopt;
    }

    std::unique_ptr<GUIFinalWindow> window;
    std::vector<Nerovane::GUITextItem> queued;
};

TEST_F(FinalWindowTest, EachLineRisesTwoThirdsOfASecondAfterTheOneBeforeFadingInFrom50To100)
{
    Open();
    const std::int32_t tip = tools->GetFontTool()->FindFont("tip");
    const std::int32_t common = tools->GetFontTool()->FindFont("common");
    // This is the last frame before 3 s, one step of 1/32 short of it.
    RunTo(2.96875);
    EXPECT_TRUE(queued.empty()) << "nothing for the first 3 s";
    const struct
    {
        double at;
        std::wstring text;
        float y;
        float alpha;
    } rows[] = {
        {4.0, L"L1", 30.0f, 0.0f},        {4.6875, L"L1", 50.625f, 0.0125f}, {4.6875, L"L3", 10.625f, 0.0f},
        {6.34375, L"L1", 100.3125f, 1.0f}, {6.34375, L"L3", 60.3125f, 0.2063f}, {6.34375, L"L4", 40.3125f, 0.0f},
        {21.0, L"L1", 540.0f, 0.2f},       {30.0, L"L1", 810.0f, 0.0f},       {30.0, L"L21", 290.0f, 1.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.at);
        RunTo(row.at);
        const std::optional<Nerovane::GUITextItem> line = Queued(row.text);
        ASSERT_TRUE(line.has_value());
        // The first frame after `Show` is a little longer than the others.
        EXPECT_NEAR(line->offset.second, row.y, 0.05f);
        EXPECT_EQ(line->offset.first, 0.0f);
        EXPECT_NEAR(line->colour.a, row.alpha, 1e-3f);
    }
    // Every line has set off: the five gaps queue nothing.
    EXPECT_EQ(std::ranges::count_if(queued, [](const auto& item) { return item.text[0] == L'L'; }), 16);
    const std::optional<Nerovane::GUITextItem> title = Queued(L"L1");
    const std::optional<Nerovane::GUITextItem> heading = Queued(L"L11");
    const std::optional<Nerovane::GUITextItem> name = Queued(L"L12");
    EXPECT_EQ(title->fontId, tip);
    EXPECT_EQ(heading->fontId, common);
    EXPECT_EQ((std::array<float, 3>{heading->colour.r, heading->colour.g, heading->colour.b}),
              (std::array<float, 3>{1.0f, 0.68f, 0.0f}));
    EXPECT_EQ((std::array<float, 3>{name->colour.r, name->colour.g, name->colour.b}),
              (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
}

// One fade value drives the ending and grows by 1 a second. The prompt appears only above 1, with
// an opacity of (fade - 1) / 0.85, so a fade of 1.5 gives about 0.59.
TEST_F(FinalWindowTest, ThePromptFadesInFrom28SecondsAndOnlyAKeyAfterThatAnswers10)
{
    Open();
    RunTo(26.9);
    EXPECT_EQ(window->GetFade(), 0.0f);
    RunTo(27.9);
    EXPECT_GT(window->GetFade(), 0.85f);
    EXPECT_FALSE(Queued(L"Click").has_value());
    // The press lands just before the prompt is due. Its release comes in the following frame,
    // inside the next `RunTo`, and must not answer either.
    Click();
    Step();
    EXPECT_EQ(window->result, 0) << "a key before the prompt is ignored";
    RunTo(28.5);
    const std::optional<Nerovane::GUITextItem> prompt = Queued(L"Click");
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(prompt->offset, (std::pair<float, float>{0.0f, 5.0f}));
    EXPECT_NEAR(prompt->colour.a, (window->GetFade() - 1.0f) / 0.85f, 1e-5f);
    Click();
    Step();
    EXPECT_EQ(window->result, GUIFinalWindow::kFinished);
    // The result is there for one frame, and the release of the button does not raise it again.
    Step();
    EXPECT_EQ(window->result, 0);
    RunTo(30.0);
    // The fade stops at its top value, where the prompt's opacity is exactly 1.
    EXPECT_EQ(window->GetFade(), GUIFinalWindow::kFadeTop);
    EXPECT_EQ(Queued(L"Click")->colour.a, 1.0f);
}

// From its top of 1.85 the fade falls by 1 a second. After 0.5 s it is 1.35, a share of 0.35 /
// 0.85 = 0.41, and after 0.85 s it passes 1, when the background starts its own second.
TEST_F(FinalWindowTest, HiddenTheLinesAndPromptFadeOutThenTheBackgroundThenTheWindow)
{
    Open();
    RunTo(30.0);
    window->Hide();
    EXPECT_TRUE(window->closed);
    // The times below count from this reading, as the clock does not restart on `Hide`.
    const double hidden = window->GetClock();
    RunTo(hidden + 0.5);
    const float shown = (window->GetFade() - 1.0f) / 0.85f;
    EXPECT_NEAR(shown, 0.41f, 0.02f);
    // The lines are queued before the frame's fade step: a frame's fade (1/32) earlier.
    EXPECT_NEAR(Queued(L"L21")->colour.a, shown + (1.0f / 32.0f) / 0.85f, 1e-4f);
    EXPECT_NEAR(Queued(L"Click")->colour.a, shown, 1e-5f);
    EXPECT_FALSE(window->GetBackground().IsFading());
    RunTo(hidden + 0.9);
    EXPECT_TRUE(window->GetBackground().IsFading()) << "the background fades once the fade is below 1";
    EXPECT_TRUE(window->GetMainWindow()->IsVisible());
    // The window is gone before these 3 s are over, so the loop ends on visibility and leaves the
    // clock at the moment of hiding, about 1.85 s after `Hide`.
    RunTo(hidden + 3.0);
    EXPECT_FALSE(window->GetBackground().IsVisible()) << "its one-second fade ends";
    EXPECT_FALSE(window->GetMainWindow()->IsVisible());
    const float clock = window->GetClock();
    EXPECT_NEAR(clock, hidden + 0.85 + 1.0, 0.1) << "the lines' fade, then the background's";
    Step();
    EXPECT_EQ(window->GetClock(), clock) << "nothing runs while hidden";
    EXPECT_TRUE(queued.empty());

    // Showing the window again starts the ending from zero, with the background back in view.
    window->Show(15);
    EXPECT_EQ(window->GetClock(), 0.0f);
    EXPECT_TRUE(window->IsRunning());
    RunTo(1.0);
    EXPECT_TRUE(window->GetBackground().IsVisible());
}

// L1 and L21 use the missing font and are still queued, with -1 as their font. The lost key puts
// "UNKNOWN" in the place of L15, and the layer without a resource still counts as a layer. None of
// this keeps the fade from reaching its top.
TEST_F(FinalWindowTest, AMissingFontLayerOrKeyLeavesItsLineWithoutAFontOrUnknownAndTheCreditsRun)
{
    Open(false, false);
    RunTo(30.0);
    EXPECT_EQ(Queued(L"L1")->fontId, -1);
    EXPECT_EQ(Queued(L"L21")->fontId, -1);
    EXPECT_TRUE(Queued(L"UNKNOWN").has_value());
    EXPECT_FALSE(Queued(L"L15").has_value());
    EXPECT_EQ(window->GetBackground().GetLayers().size(), 1u);
    EXPECT_EQ(window->GetFade(), GUIFinalWindow::kFadeTop);
}

} // namespace
