// The day's results in process over a small description with a 49-frame smile, a font and the texts, on the
// day figures of the current profile: the counters and the cash loop along the timeline, the button that ends
// the count at once, the face and the verdict of each rating, and the colour of the served count.
#include "MenuWindowFixture.h"

#include "core/StringUtils.h"
#include "formats/WavWriter.h"
#include "game/screens/GUIDayCompleteWindow.h"
#include "game/simulation/Profile.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "platform/InputEvent.h"
#include "render/AnimationControl.h"
#include "support/FontFixtures.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Pastrino::GUIDayCompleteWindow;

// The expected colours are compared as the text control stores them, so the red part of the orange
// may lie above 1: 1.2233 has to come back unclamped.
constexpr std::array<float, 3> kGreen{0.1137f, 0.7882f, 0.1294f};
constexpr std::array<float, 3> kOrange{1.2233f, 0.8078f, 0.0f};
constexpr std::array<float, 3> kRed{0.9137f, 0.0f, 0.0f};

/// The smile a key-framed model, or (without `animatedSmile`) a plain picture.
std::string Description(bool animatedSmile)
{
    const std::string smile = animatedSmile
                                  ? R"(model="smile" model_start_frame="0" model_end_frame="0")"
                                  : R"(shader="white")";
    // The boxes matter to `ClickButton`, which aims at a fixed point of the screen. The inner
    // window at 100,50 puts the button at 350,70, so its middle is at 400,90 counted from the
    // bottom edge. Moving or resizing either one means changing that point too.
    return R"(<window name="window_day_complete" size="800 600">
  <window name="window" position="100 50" size="600 500" shader="white" fader="fade">
    <text_label name="food_sales" position="20 400" size="500 30" font="common" text="day_complete/food_sales"/>
    <text_label name="tips" position="20 360" size="500 30" font="common" text="day_complete/tips"/>
    <text_label name="total_sales" position="20 320" size="500 30" font="common" text="day_complete/total_sales"/>
    <window name="smile" position="20 220" size="90 90" )" +
           smile + R"( fader="fade"/>
    <text_label name="service" position="20 160" size="500 30" font="common" text="day_complete/service_0"/>
    <text_label name="customers_served" position="20 120" size="500 30" font="common"
                text="day_complete/customers_served"/>
    <button name="button_0" position="250 20" size="100 40" shader="white"/>
  </window>
  <text_label name="title" position="100 560" size="600 30" font="common" text="day_complete/title"/>
</window>)";
}

// The figures of one day as a test hands them to the profile. Sales and tips use the whole
// unsigned 32-bit range, while the rating is signed because one case needs -1.
struct DayFigures
{
    std::uint32_t sales = 0;
    std::uint32_t tips = 0;
    std::int32_t rating = 0;
    std::uint32_t served = 0;
    std::uint32_t customers = 0;
};

class DayCompleteWindowTest : public TestSupport::MenuWindows
{
protected:
    void TearDown() override
    {
        // The screen was built on a reference to the profile manager, so it has to go first. The
        // members are declared in the matching order.
        screen.reset();
        profiles.reset();
    }

    // Builds everything the screen needs and makes the screen last, with a current profile already
    // in place, since `SetDay` writes its figures into that one. Without `animatedSmile` both the
    // model and the attributes naming it are left out.
    void Open(bool animatedSmile = true)
    {
        Describe("day_complete.xml", Description(animatedSmile));
        Picture("white", 5);
        if (animatedSmile)
            Model("smile", TestSupport::GrowingPanelModel(49));
        TestSupport::WriteProportionalFont(temp.Path() / "data", "plain");
        temp.Write("data/ui/fonts/fonts_basic.xml",
                   Formats::WriteFontTable({TestSupport::FontEntry("common", 16.0f, "plain", ".fnt", ".png")}));
        temp.Write("data/ui/texts/texts.xml", R"(<texts><day_complete>
            <title><en text="Day %DAY%"/></title>
            <food_sales><en text="%MONEY%"/></food_sales><tips><en text="%MONEY%"/></tips>
            <total_sales><en text="%MONEY%"/></total_sales>
            <customers_served><en text="%SERVED% of %TOTAL%"/></customers_served>
            <service_0><en text="S0"/></service_0><service_1><en text="S1"/></service_1>
            <service_2><en text="S2"/></service_2><service_3><en text="S3"/></service_3>
            </day_complete></texts>)");
        // One channel of 2205 samples at 22050 Hz lasts 0.1 s, while a counter runs for about a
        // second. A sound still playing all through that span can therefore only be a looping one.
        const std::vector<std::int16_t> clink(2205, 6000);
        TestSupport::WriteBytes(temp.Path() / "data", "audio/menu/charge_money.wav",
                                Formats::WriteWav(Formats::PcmWav16(clink, 1, 22050)));
        StartMenus();
        audio->LoadSound(GUIDayCompleteWindow::kCashSound,
                         GameFramework::GameAudio::MakeSoundPath("charge_money", "menu"), true, 1, true);
        profiles = std::make_unique<Pastrino::ProfileManager>(temp.DrivePath() + "\\saves", audio.get());
        profiles->SetCurrent(profiles->AddProfile(L"Ann"));
        screen = std::make_unique<GUIDayCompleteWindow>(manager.get(), audio.get(), Data(), tools.get(), nullptr,
                                                        *profiles);
    }

    // The cast needs a current profile to exist, which `Open` sees to before any test calls this.
    Pastrino::Profile& Current() const { return *static_cast<Pastrino::Profile*>(profiles->GetCurrent()); }
    void SetDay(const DayFigures& day) const
    {
        Pastrino::Profile& profile = Current();
        // The day number is the same in each test and fills the %DAY% of the title, hence "Day 4".
        profile.SetDays(4);
        profile.SetDaySales(day.sales);
        profile.SetDayTips(day.tips);
        profile.SetDayAverage(day.rating);
        profile.SetDayServed(day.served);
        profile.SetDayCustomers(day.customers);
    }

    /// A frame of the game: the engine, the window's own update, the menu windows, the player, the drawing.
    void Step()
    {
        // Scheduled input is delivered first and the engine's clock moves before the screen reads
        // it, so a press and the screen's answer to it fit into the frames a test counts.
        session.RunMessages();
        engine->Update();
        screen->Update();
        manager->Update();
        audio->Update();
        engine->EndFrame();
    }
    /// Shown, and frames until the window is on screen (its clock has not started before).
    void ShowDay(const DayFigures& day)
    {
        // The figures go into the profile before `Show`, so the count starts from the new day. The
        // wait is bounded at 30 frames so that a window which never starts fails the test and does
        // not hang it. A failed assertion here leaves only this helper, not the test that called
        // it.
        SetDay(day);
        screen->Show(15);
        for (int i = 0; i < 30 && screen->GetElapsed() == 0.0f; ++i)
            Step();
        ASSERT_TRUE(screen->IsVisible());
    }

    GUITools::GUITextControl& Text(const std::string& path) const
    {
        return *screen->GetTextControl("window_day_complete/" + path);
    }
    /// The text as laid out on screen.
    std::wstring Shown(const std::string& path) const
    {
        // Lines are joined with nothing between them, so a text the layout has wrapped is still
        // compared as one string.
        std::wstring shown;
        for (const auto& line : Text(path).GetLines())
            shown += line.text;
        return shown;
    }
    // The three counters as one string in the order sales, tips, total: "120|30|97" is a total
    // still counting after the other two have ended.
    std::wstring Counters() const
    {
        return Shown("window/food_sales") + L"|" + Shown("window/tips") + L"|" + Shown("window/total_sales");
    }
    // Asks the audio player and not the screen, so a loop that was started but never stopped shows
    // up here.
    bool CashPlays() const
    {
        return audio->GetSoundState(GUIDayCompleteWindow::kCashSound) == Nerovane::SoundState::Playing;
    }
    // The result can be null for a picture without a model, so only tests that opened the animated
    // description use it unchecked.
    Nerovane::AnimationControl* Smile() const
    {
        return screen->GetWindowControl("window_day_complete/window/smile")->GetWindow()->GetQuad()->GetAnimation();
    }
    static void ExpectColour(const GUITools::GUITextControl& text, const std::array<float, 3>& rgb,
                             const std::string& what)
    {
        const Nerovane::ColourRGBA& colour = text.GetColor();
        EXPECT_FLOAT_EQ(colour.r, rgb[0]) << what;
        EXPECT_FLOAT_EQ(colour.g, rgb[1]) << what;
        EXPECT_FLOAT_EQ(colour.b, rgb[2]) << what;
        EXPECT_FLOAT_EQ(colour.a, 1.0f) << what;
    }

    void ClickButton()
    {
        // The mouse counts rows from the top of a 600-row screen, so the button's middle at 90
        // from the bottom becomes 599 - 90 = 509. Move and press fall in the current frame and the
        // release in the next, which is why two steps follow: after them the screen's `result` can
        // be read.
        session.Backend().Schedule(session.Backend().Frame(), Platform::InputEvent::MouseTo(400, 599 - 90));
        session.Backend().Schedule(session.Backend().Frame(), Platform::InputEvent::Button(true, 0));
        session.Backend().Schedule(session.Backend().Frame() + 1, Platform::InputEvent::Button(false, 0));
        Step();
        Step();
    }

    std::unique_ptr<Pastrino::ProfileManager> profiles;
    std::unique_ptr<GUIDayCompleteWindow> screen;
};

// Each counter runs for one second with a quarter of a second between them: sales from 0.85, tips
// from 2.1, the total from 3.35. Values are cut, not rounded: at 1.24 s the sales are 0.39 * 120 =
// 46.8, shown as 46, and at 4.00 s the total is 0.65 * 150 = 97.5, shown as 97.
TEST_F(DayCompleteWindowTest, TheCountersRunOneAfterTheOtherWithTheCashLoopOnlyWhileOneCounts)
{
    Open();
    ShowDay({120, 30, 0, 10, 10});
    EXPECT_EQ(Shown("title"), L"Day 4");

    // Frames are 40 ms: none lands on a span's edge, and the sampled times keep clear of a whole number.
    struct Sample
    {
        float at;
        const wchar_t* counters;
        bool cash;
    };
    const std::vector<Sample> timeline{
        {0.48f, L"0|0|0", false},      {1.24f, L"46|0|0", true},      {1.88f, L"120|0|0", false},
        {2.64f, L"120|16|0", true},    {3.12f, L"120|30|0", false},   {4.00f, L"120|30|97", true},
        {4.36f, L"120|30|150", false}, {6.00f, L"120|30|150", false},
    };
    // These two live outside the loop over the samples because a sample can fall inside a span. At
    // 1.24 s the cash is already playing, and forgetting that would count the same start twice.
    int starts = 0;
    bool wasPlaying = false;
    for (const Sample& sample : timeline)
    {
        // The small allowance keeps a clock whose float sum falls just short of the sample from
        // running one frame too many.
        while (screen->GetElapsed() < sample.at - 0.001f)
        {
            Step();
            const double t = screen->GetElapsed();
            const bool inSpan = (t > 0.85 && t < 1.85) || (t > 2.1 && t < 3.1) || (t > 3.35 && t < 4.35);
            // Checked in every frame, not only at the samples, so a gap of a single frame in the
            // loop or a late stop fails too.
            ASSERT_EQ(CashPlays(), inSpan) << t;
            starts += CashPlays() && !wasPlaying ? 1 : 0;
            wasPlaying = CashPlays();
        }
        EXPECT_EQ(Counters(), sample.counters) << sample.at;
        EXPECT_EQ(CashPlays(), sample.cash) << sample.at;
    }
    EXPECT_EQ(starts, 3);
    // Reaching the end of the count does not answer for the player: the screen stays open without
    // a result.
    EXPECT_EQ(screen->result, 0);
}

TEST_F(DayCompleteWindowTest, TheButtonShowsTheExactEndsAtOnceAnswersAndSilencesTheCash)
{
    Open();
    // The second day's sums near 2^32: their total passes it, and a float product would miss the last digits.
    const std::vector<DayFigures> days{{120, 30, 1, 8, 10}, {123456789, 4294967295u, 1, 8, 10}};
    // In 32 bits the second total would wrap to 123456788, and a float would turn the sales of
    // 123456789 into 123456792, so either slip is visible in the string.
    const std::vector<std::wstring> ends{L"120|30|150", L"123456789|4294967295|4418424084"};
    for (std::size_t d = 0; d < days.size(); ++d)
    {
        ShowDay(days[d]);
        // 1.2 s lies inside the first span, so the press comes while the sales are partly counted
        // and the other two counters are still at 0.
        while (screen->GetElapsed() < 1.2f)
            Step();
        ASSERT_TRUE(CashPlays());
        ClickButton();
        EXPECT_EQ(screen->result, GUIDayCompleteWindow::kClose) << d;
        EXPECT_EQ(Counters(), ends[d]) << d;
        EXPECT_FALSE(CashPlays()) << d;
        // The answer lasts for one frame only, and the frame after it must not set the counters
        // back to their running values.
        Step();
        EXPECT_EQ(screen->result, 0) << d;
        EXPECT_EQ(Counters(), ends[d]) << d;

        // The same screen is used for the next day, so the second round also shows that a finished
        // count starts again from the beginning.
        screen->Hide();
        EXPECT_TRUE(screen->closed);
        for (int i = 0; i < 15; ++i)
            Step();
        EXPECT_FALSE(screen->IsVisible());
    }
}

// A rating picks every sixteenth frame of the smile: 3 * 16 = 48 is the last of the 49 frames,
// numbered from 0.
TEST_F(DayCompleteWindowTest, EachRatingShowsItsFaceAndVerdictAndOthersLeaveThemAsTheyWere)
{
    Open();
    struct Case
    {
        std::int32_t rating;
        float frame;
        const wchar_t* verdict;
        std::array<float, 3> colour;
    };
    // -1 and 4 follow a 2: they keep its face and its verdict.
    const std::vector<Case> cases{
        {0, 0.0f, L"S0", kGreen}, {1, 16.0f, L"S1", kOrange}, {3, 48.0f, L"S3", kRed},
        {2, 32.0f, L"S2", kRed},  {-1, 32.0f, L"S2", kRed},   {4, 32.0f, L"S2", kRed},
    };
    for (const Case& c : cases)
    {
        const std::string what = "rating " + std::to_string(c.rating);
        ShowDay({10, 1, c.rating, 5, 5});
        for (int i = 0; i < 15; ++i)
            Step();
        const Nerovane::AnimationControl& smile = *Smile();
        // The whole frame and the exact position are both checked, so a smile resting between two
        // frames would fail, as would one still playing towards its frame.
        EXPECT_EQ(smile.frame, static_cast<std::uint32_t>(c.frame)) << what;
        EXPECT_FLOAT_EQ(smile.position, c.frame) << what;
        EXPECT_FALSE(smile.playing) << what;
        EXPECT_EQ(Shown("window/service"), c.verdict) << what;
        ExpectColour(Text("window/service"), c.colour, what);
        screen->Hide();
        for (int i = 0; i < 15; ++i)
            Step();
    }
}

// The rating stays 0 in all cases, so the changing colour can only come from the share. 6 of 10 is
// red and 7 of 10 orange, which puts the border between them above 0.6 and no higher than 0.7.
TEST_F(DayCompleteWindowTest, TheServedCountIsColouredByTheShareServed)
{
    Open();
    struct Case
    {
        std::uint32_t served;
        std::uint32_t customers;
        std::array<float, 3> colour;
    };
    // A day nobody came to is coloured as the best rating it is given.
    const std::vector<Case> cases{{6, 10, kRed}, {7, 10, kOrange}, {10, 10, kGreen}, {0, 0, kGreen}};
    for (const Case& c : cases)
    {
        const std::wstring count = std::to_wstring(c.served) + L" of " + std::to_wstring(c.customers);
        ShowDay({1, 1, 0, c.served, c.customers});
        // One frame is enough, because the served count is not one of the running counters.
        Step();
        EXPECT_EQ(Shown("window/customers_served"), count);
        ExpectColour(Text("window/customers_served"), c.colour, Nerovane::ToNarrow(count));
        screen->Hide();
        for (int i = 0; i < 15; ++i)
            Step();
    }
}

// The face has no frames to choose from here, yet rating 2 must still bring its text and its red.
// The null check comes first because such a quad may have no animation at all.
TEST_F(DayCompleteWindowTest, ASmileWithoutAnAnimatedModelStillShowsTheVerdict)
{
    Open(false);
    ShowDay({10, 1, 2, 5, 5});
    Step();
    // A plain quad has at most its one frame to stay on.
    const Nerovane::AnimationControl* still = Smile();
    EXPECT_TRUE(still == nullptr || still->frame == 0u);
    EXPECT_EQ(Shown("window/service"), L"S2");
    ExpectColour(Text("window/service"), kRed, "static smile");
}

} // namespace
