// The meeting and mechanic scenes in the game itself on the built data, opened by the player's own clicks: the
// main menu's "start" on a new profile, the hub's "upgrade" once the shop is open (the flags saved compared with
// the project's writer). The first line a second after the show and no further line without input, the player's
// clicks through the four lines once each balloon is more than half shown, the result 1.2 s after the girl's
// last balloon has faded out, and the hub shown again with the scene's code (after the mechanic, his shop with
// its track); the title's day is the next one.
#include "core/Random.h"
#include "formats/ProfileWriter.h"
#include "game/screens/GUIGameCursor.h"
#include "game/screens/GUICharacterWindow.h"
#include "game/screens/GUIMainMenuWindow.h"
#include "game/screens/GUISceneWindows.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "gui/GUIWindow.h"
#include "support/GamePlayer.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "tools/GUITextControl.h"
#include "tools/GUIToolManager.h"
#include "tools/GUITextTool.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Pastrino::Game;
using Pastrino::GUISceneWindow;
using Pastrino::GUITextBalloonWindow;
using TestSupport::GameRun;

struct SceneRun
{
    const char* name;
    Game::OwnWindow window;
    /// The story flags of the profile, and those saved once the scene is on its way.
    std::uint32_t flags;
    std::uint32_t savedFlags;
    GameFramework::WindowResultCode hubAfterwards;
    const Pastrino::StoryScene& scene;
};

using Hub = Pastrino::GUIStartGameLogicWindow;

const std::array<SceneRun, 2> kRuns{{
    {"meeting", Game::kMeetingWindow, 0, Hub::kMeetingFlag, Hub::kFromMeeting, Pastrino::GUIMeetingWindow::kScene},
    {"mechanic", Game::kMechanicWindow, 0x7, 0x7 | Hub::kUpgradePressedFlag, Hub::kFromMechanic,
     Pastrino::GUIMechanicWindow::kScene},
}};

Formats::ProfileRecord Ann(std::uint32_t flags)
{
    Formats::ProfileGameRecord cafe;
    cafe.flags = flags;
    return TestSupport::SeasonedProfile(u"Ann", cafe);
}

class GameScenes : public testing::TestWithParam<SceneRun>
{
protected:
    /// A player on day 0 at the main menu.
    GameScenes()
    {
        TestSupport::GameRunSettings settings;
        settings.savedFiles = TestSupport::OnePlayerSaves(Ann(GetParam().flags));
        run = std::make_unique<GameRun>(std::move(settings));
        run->SkipToMenus();
    }

    /// The main menu's "start": the meeting on a first visit; else the hub, whose "upgrade" opens the mechanic's
    /// scene while it has never been pressed.
    void OpenTheScene()
    {
        TestSupport::GamePlayer player(*run, "scenes");
        TestSupport::RunGame& game = run->Game();
        player.Click(dynamic_cast<Pastrino::GUIMainMenuWindow&>(*game.mainMenuWindow), "/window/start");
        if (GetParam().window == Game::kMechanicWindow)
            player.Click(dynamic_cast<Hub&>(*game.startGameLogicWindow), "/window/button_0");
    }

    GUISceneWindow& Scene() { return dynamic_cast<GUISceneWindow&>(*run->Game().GetOwnWindow(GetParam().window)); }
    std::wstring Text(const std::string& key)
    {
        return run->Game().GetGUIToolManager()->GetTextTool()->GetText(key);
    }
    static std::wstring Said(const GUITextBalloonWindow& balloon)
    {
        return balloon.GetTexts().empty() ? L"" : balloon.GetTexts().front()->GetText();
    }
    static float Alpha(const GUITextBalloonWindow& balloon) { return balloon.GetBalloonWindow()->GetAlpha(); }

    /// The part of a picture of every 4th pixel between the GUI corners (x to the right, y up).
    TestSupport::RgbImage Region(float left, float bottom, float right, float top)
    {
        const TestSupport::RgbImage full = run->Screenshot();
        const auto column = [&](float x) { return static_cast<int>(x * static_cast<float>(full.width) / 800.0f); };
        const auto row = [&](float y) { return static_cast<int>((600.0f - y) * static_cast<float>(full.height) / 600.0f); };
        TestSupport::RgbImage part{column(right) - column(left), row(bottom) - row(top), {}};
        for (int y = row(top); y < row(bottom); ++y)
        {
            const auto start = full.pixels.begin() + 3 * (y * full.width + column(left));
            part.pixels.insert(part.pixels.end(), start, start + 3 * part.width);
        }
        return part;
    }

    /// Waits for the balloon to pass half shown and clicks; false when the click did not close it.
    bool ClickAway(const GUITextBalloonWindow& balloon)
    {
        if (!run->RunUntil([&] { return balloon.IsActive() && Alpha(balloon) > 0.5f; }, 200))
            return false;
        run->Click(run->Next(), 20, 20);
        return run->RunUntil([&] { return !balloon.IsActive(); }, 200);
    }

    std::unique_ptr<GameRun> run;
};

TEST_P(GameScenes, TheHubsResultPlaysTheSceneAndItsEndShowsTheHubAgain)
{
    const SceneRun& param = GetParam();
    static_cast<Pastrino::GUIGameCursor*>(run->Game().GetCursor())->SetEffectsEnabled(false);
    Nerovane::SetRandomSeed(2026);
    OpenTheScene();
    GUISceneWindow& scene = Scene();
    ASSERT_TRUE(run->RunUntil([&] { return scene.IsShown(); }, 10));
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(param.savedFlags)));
    // The menu windows appear after the screens' updates: the script starts in the next frame.
    ASSERT_TRUE(run->RunUntil([&] { return scene.IsVisible(); }, 100));
    run->Frame();
    const GUITextBalloonWindow& speaker = scene.GetBalloon(GUISceneWindow::kSpeakerSmall);
    const GUITextBalloonWindow& girl = scene.GetBalloon(GUISceneWindow::kGirlFirst);
    ASSERT_TRUE(speaker.IsActive());
    const std::wstring first = Said(speaker);
    EXPECT_EQ(first, Text(param.scene.lines[0]));
    EXPECT_NE(first.find_first_not_of(L' '), std::wstring::npos);
    int waited = 0;
    while (Alpha(speaker) == 0.0f && waited < 100)
    {
        run->Frame();
        ++waited;
    }
    EXPECT_EQ(waited, 32) << "a second of 1/32 s frames";
    run->Frames(64);
    EXPECT_TRUE(speaker.IsAppearing());
    EXPECT_FALSE(girl.IsActive()) << "no further line without input";
    ASSERT_FALSE(scene.GetTitleControl()->GetLines().empty());
    EXPECT_NE(scene.GetTitleControl()->GetLines().front().text.find(L'1'), std::wstring::npos)
        << "day 0 played: the title names day 1";

    for (std::size_t line = 0; line < 4; ++line)
    {
        const GUITextBalloonWindow& balloon = line % 2 == 0 ? speaker : girl;
        EXPECT_EQ(Said(balloon), Text(param.scene.lines[line])) << line;
        if (line < 2)
        {
            // The balloons alone, above the characters, which have art of their own.
            ASSERT_TRUE(run->RunUntil([&] { return Alpha(balloon) >= 1.0f; }, 100));
            const TestSupport::RgbImage said = line == 0 ? Region(488.0f, 345.0f, 736.0f, 470.0f)
                                                         : Region(70.0f, 355.0f, 318.0f, 490.0f);
            EXPECT_TRUE(TestSupport::MatchesReference(
                "game/screens", std::string(param.name) + "_line_" + std::to_string(line + 1), said));
        }
        ASSERT_TRUE(ClickAway(balloon)) << line;
    }
    // The clock runs from the frame the girl's balloon went: it passes 1.2 s in the 39th frame of 1/32 s.
    int frames = 0;
    while (scene.result != GUISceneWindow::kClose && frames < 100)
    {
        run->Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 39);
    run->Frame();
    EXPECT_FALSE(scene.IsShown());
    EXPECT_EQ(run->Game().startGameLogicWindow->openedFrom, param.hubAfterwards);
    if (param.window == Game::kMechanicWindow)
    {
        // The hub hands the player on to the shop at once, its track fading in.
        run->Frame();
        EXPECT_EQ(run->Game().GetOwnWindow(Game::kUpgradeWindow)->openedFrom, 15);
        EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"4:4"});
        EXPECT_TRUE(run->FadingIn(4, 1.0f));
    }
    EXPECT_EQ(run->Log().find("There is no"), std::string::npos) << run->Log();
}

INSTANTIATE_TEST_SUITE_P(Scenes, GameScenes, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<SceneRun>& info) { return info.param.name; });

} // namespace
