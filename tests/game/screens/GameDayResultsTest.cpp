// The day's results on the built data in process: opened from the hub with a finished day's figures on the
// current profile, the counters and the cash loop frame by frame at 1/32 s, pictures of the count, the face of
// each rating, and the button that ends the count and hands the hub back.
#include "GuiPixel.h"

#include "core/Random.h"
#include "formats/ProfileWriter.h"
#include "framework/GameAudio.h"
#include "game/screens/GUIDayCompleteWindow.h"
#include "game/simulation/Profile.h"
#include "gui/GUIWindow.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Pastrino::GUIDayCompleteWindow;
using TestSupport::GameRun;

/// The centre of the built description's button.
constexpr TestSupport::GuiPoint kCloseButton{400, 113};

TestSupport::GameRunSettings Saves()
{
    Formats::ProfileRecord profile = TestSupport::CafeProfile(u"Ann");
    profile.mode = 1;
    Formats::ProfileGameRecord cafe;
    cafe.days = 3;
    profile.extra = Formats::WriteProfileGamePart(cafe);
    TestSupport::GameRunSettings settings;
    settings.savedFiles = TestSupport::OnePlayerSaves(profile);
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
    /// The results panel and its ribbon of a screenshot: the edges of the screen carry the hub's effects,
    /// whose sparkles are not the window's to fix.
    TestSupport::RgbImage Panel() { return Crop(run.Screenshot(), 50, 34, 156, 144); }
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

TEST_F(GameDayResults, TheCountRunsWithTheCashLoopInItsSpansAndEndsOnTheDaysFigures)
{
    OpenResults();
    ASSERT_TRUE(run.RunUntil([this] { return Screen().GetElapsed() > 0.0f; }, 200));

    CountTo(1.0);
    EXPECT_EQ(Shown("title"), L"Day 4 is over");
    EXPECT_EQ(Shown("window/customers_served"), L"Customers served: 8 of 10");
    EXPECT_EQ(Shown("window/service"), L"A good day.");
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "day_results_counting", Panel()));
    CountTo(1.875);
    EXPECT_EQ(Counters(), L"Food sales: 120|Tips: 0|Today: 0");
    CountTo(2.5);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "day_results_tips", Panel()));
    CountTo(3.125);
    EXPECT_EQ(Counters(), L"Food sales: 120|Tips: 30|Today: 0");
    CountTo(4.375);
    EXPECT_EQ(Counters(), L"Food sales: 120|Tips: 30|Today: 150");
    CountTo(5.0);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "day_results_end", Panel()));
    EXPECT_EQ(Screen().result, 0);
}

TEST_F(GameDayResults, TheButtonEndsTheCountAtOnceAndTheHubComesBackWith29)
{
    OpenResults();
    CountTo(1.2);
    ASSERT_TRUE(CashPlays());
    const auto [x, y] = TestSupport::ClientPixel(kCloseButton);
    run.Click(run.Next(), x, y);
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
