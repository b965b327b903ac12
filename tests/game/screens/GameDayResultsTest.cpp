// The day's results on the built data in process: opened from the hub with a finished day's figures on the
// current profile, the counters and the cash loop frame by frame at 1/32 s and in the mixed sound, pictures of
// the count, the face of each rating, and the button that ends the count and hands the hub back.
#include "core/Random.h"
#include "formats/ProfileWriter.h"
#include "framework/GameAudio.h"
#include "game/screens/GUIDayCompleteWindow.h"
#include "game/simulation/Profile.h"
#include "gui/GUIWindow.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backends/headless/CaptureSink.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using Pastrino::GUIDayCompleteWindow;
using TestSupport::GameRun;

TestSupport::GameRunSettings Saves()
{
    Formats::ProfileRecord profile = TestSupport::CafeProfile(u"Ann");
    profile.mode = 1;
    Formats::ProfileGameRecord cafe;
    cafe.days = 3;
    profile.extra = Formats::WriteProfileGamePart(cafe);
    TestSupport::GameRunSettings settings;
    settings.savedFiles = TestSupport::OnePlayerSaves(profile);
    // No music: the sound heard is the screens' own.
    const std::string ini = "g_music_volume 0\r\n";
    settings.savedFiles.emplace_back("../Pastrino.ini", std::vector<std::uint8_t>(ini.begin(), ini.end()));
    return settings;
}

class GameDayResults : public testing::Test
{
protected:
    GameDayResults() : run(Saves())
    {
        run.SkipToMenus();
        Nerovane::SetRandomSeed(2026);
        Pastrino::Profile& profile = *run.Profile();
        profile.SetDays(4);
        profile.SetDaySales(120);
        profile.SetDayTips(30);
        profile.SetDayAverage(1);
        profile.SetDayServed(8);
        profile.SetDayCustomers(10);
    }

    /// The game's way to the results: the hub shown after a finished day asks for them at its first update.
    void OpenResults()
    {
        run.Game().mainMenuWindow->Hide();
        run.Game().startGameLogicWindow->Show(22);
        ASSERT_TRUE(run.RunUntil([this] { return Screen().openedFrom == 15; }, 3));
    }
    GUIDayCompleteWindow& Screen()
    {
        return dynamic_cast<GUIDayCompleteWindow&>(*run.Game().GetOwnWindow(Pastrino::Game::kDayCompleteWindow));
    }
    std::wstring Shown(const char* path)
    {
        std::wstring shown;
        for (const auto& line : Screen().GetTextControl(std::string("window_day_complete/") + path)->GetLines())
            shown += line.text;
        return shown;
    }
    std::wstring Counters()
    {
        return Shown("window/food_sales") + L"|" + Shown("window/tips") + L"|" + Shown("window/total_sales");
    }
    /// The smile's rectangle of the screen, every second pixel.
    TestSupport::RgbImage Smile()
    {
        const Nerovane::GUIWindow& window = *Screen().GetWindowControl("window_day_complete/window/smile")->GetWindow();
        const auto [x, y] = window.GetScreenPosition();
        const auto [left, bottom] = GameRun::GuiPixel(x, y);
        const auto [right, top] = GameRun::GuiPixel(x + window.size[0], y + window.size[1]);
        constexpr int kStep = 2;
        return Crop(run.Screenshot(kStep), left / kStep, top / kStep, (right - left) / kStep, (bottom - top) / kStep);
    }
    static TestSupport::RgbImage Crop(const TestSupport::RgbImage& full, int left, int top, int width, int height)
    {
        TestSupport::RgbImage part{width, height, {}};
        for (int y = top; y < top + height; ++y)
        {
            const auto row = full.pixels.begin() + 3 * (y * full.width + left);
            part.pixels.insert(part.pixels.end(), row, row + 3 * width);
        }
        return part;
    }
    bool CashPlays()
    {
        return run.Audio().GetSoundState(GUIDayCompleteWindow::kCashSound) == Nerovane::SoundState::Playing;
    }
    /// Frames until the window's clock reaches `seconds`, checking the cash loop against the spans each frame.
    void CountTo(double seconds)
    {
        while (Screen().GetElapsed() < seconds - 0.001)
        {
            run.Frame();
            const double t = Screen().GetElapsed();
            const bool inSpan = (t > 0.85 && t < 1.85) || (t > 2.1 && t < 3.1) || (t > 3.35 && t < 4.35);
            ASSERT_EQ(CashPlays(), inSpan) << t;
        }
    }

    GameRun run;
};

/// The seconds, from the capture's start, at which sound starts again after at least a tenth of a second of
/// silence, and the last second at which any sound is heard.
struct Heard
{
    explicit Heard(const Platform::CaptureSink& capture)
    {
        constexpr int kAudible = 64;
        const double rate = capture.Rate();
        const std::vector<std::int16_t>& samples = capture.Samples();
        const auto gap = static_cast<std::size_t>(rate / 10.0);
        std::size_t quiet = gap;
        // Interleaved left and right.
        for (std::size_t at = 0; at + 1 < samples.size(); at += 2)
        {
            const double second = static_cast<double>(at / 2) / rate;
            const bool loud = std::abs(samples[at]) > kAudible || std::abs(samples[at + 1]) > kAudible;
            if (loud && quiet >= gap)
                onsets.push_back(second);
            if (loud)
                last = second;
            quiet = loud ? 0 : quiet + 1;
        }
    }
    std::vector<double> onsets;
    double last = -1.0;
};

TEST_F(GameDayResults, TheCountRunsWithTheCashLoopInItsSpansAndEndsOnTheDaysFigures)
{
    // The maker's jingle, which the skipped logos started, would still be heard.
    run.Audio().StopSound(0);
    OpenResults();
    ASSERT_TRUE(run.RunUntil([this] { return Screen().GetElapsed() > 0.0f; }, 200));
    // Heard from here on, the window's clock at its start.
    Platform::CaptureSink* capture = Platform::AudioOutput::Capture();
    ASSERT_NE(capture, nullptr);
    capture->Clear();
    const double heardFrom = Screen().GetElapsed();

    CountTo(1.0);
    EXPECT_EQ(Shown("title"), L"Day 4 is over");
    EXPECT_EQ(Shown("window/customers_served"), L"Customers served: 8 of 10");
    EXPECT_EQ(Shown("window/service"), L"A good day.");
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "day_results_counting", run.Screenshot()));
    CountTo(1.875);
    EXPECT_EQ(Counters(), L"Food sales: 120|Tips: 0|Today: 0");
    CountTo(2.5);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "day_results_tips", run.Screenshot()));
    CountTo(3.125);
    EXPECT_EQ(Counters(), L"Food sales: 120|Tips: 30|Today: 0");
    CountTo(4.375);
    EXPECT_EQ(Counters(), L"Food sales: 120|Tips: 30|Today: 150");
    CountTo(5.0);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "day_results_end", run.Screenshot()));
    EXPECT_EQ(Screen().result, 0);

    const Heard heard(*capture);
    std::vector<double> onsets;
    for (const double onset : heard.onsets)
        onsets.push_back(onset + heardFrom);
    // First the window's own appearance, then the cash loop in its three spans and in no other moment.
    ASSERT_EQ(onsets.size(), 4u) << ::testing::PrintToString(onsets);
    EXPECT_LT(onsets[0], 0.5);
    const double starts[] = {GUIDayCompleteWindow::kSalesStart, GUIDayCompleteWindow::kTipsStart,
                             GUIDayCompleteWindow::kTotalStart};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(onsets[i + 1], starts[i], 1.0 / 32.0) << i;
    EXPECT_NEAR(heard.last + heardFrom, GUIDayCompleteWindow::kTotalStart + 1.0, 1.0 / 32.0);
}

TEST_F(GameDayResults, TheButtonEndsTheCountAtOnceAndTheHubComesBackWith29)
{
    OpenResults();
    CountTo(1.2);
    ASSERT_TRUE(CashPlays());
    run.ClickControl(run.Next(), Screen().GetControl("window_day_complete/window/button_0"));
    ASSERT_TRUE(run.RunUntil([this] { return Screen().GetElapsed() >= GUIDayCompleteWindow::kSkippedElapsed; },
                             3));
    EXPECT_EQ(Counters(), L"Food sales: 120|Tips: 30|Today: 150");
    EXPECT_FALSE(CashPlays());
    run.Frame();
    EXPECT_EQ(run.Game().startGameLogicWindow->openedFrom, 29);
    EXPECT_TRUE(Screen().closed);
}

TEST_F(GameDayResults, EachRatingShowsItsOwnFace)
{
    // The four faces side by side, best rating first.
    TestSupport::RgbImage faces;
    std::vector<std::vector<std::uint8_t>> seen;
    for (std::int32_t rating = 0; rating < 4; ++rating)
    {
        SCOPED_TRACE(rating);
        run.Profile()->SetDayAverage(rating);
        if (rating == 0)
            OpenResults();
        else
        {
            Screen().Hide();
            ASSERT_TRUE(run.RunUntil([this] { return !Screen().IsVisible(); }, 100));
            Screen().Show(15);
        }
        // A second on screen: every part of the window has faded in.
        ASSERT_TRUE(run.RunUntil([this] { return Screen().GetElapsed() >= 1.0f; }, 100));
        const TestSupport::RgbImage face = Smile();
        for (const auto& earlier : seen)
            EXPECT_NE(face.pixels, earlier);
        seen.push_back(face.pixels);
        faces.height = face.height;
        faces.width += face.width;
    }
    for (int y = 0; y < faces.height; ++y)
        for (const auto& face : seen)
        {
            const auto row = face.begin() + 3 * y * (faces.width / 4);
            faces.pixels.insert(faces.pixels.end(), row, row + 3 * (faces.width / 4));
        }
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "day_results_faces", faces));
}

} // namespace
