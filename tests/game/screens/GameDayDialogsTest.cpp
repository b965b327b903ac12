// The dialogs over a day as a player uses them, in process on the built data: the day's menu and its
// questions clicked through and back, resuming, leaving and restarting through "yes", the volumes dragged in
// the menu reaching the .ini and the .prf (byte for byte against the project's writer, and untouched when the
// disk refuses the writes), and the won day's letters; with pictures of the dialogs over the day, and sequences
// of the pause appearing, of the backdrop lifting after it and of the menu giving way to its question.
#include "core/Random.h"
#include "formats/ProfileWriter.h"
#include "framework/GUIGameLogicWindowBase.h"
#include "framework/GUIPlainWindowBases.h"
#include "framework/GameAudio.h"
#include "framework/GameLogicBase.h"
#include "game/screens/GUIGameCursor.h"
#include "game/screens/GUIGameLogicDialogs.h"
#include "game/screens/GUIGameLogicMenuWindow.h"
#include "game/screens/GUIGameLogicQuestions.h"
#include "game/screens/GUILevelCompleteWindow.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "game/screens/Game.h"
#include "game/simulation/Profile.h"
#include "gui/GUIScroll.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "tools/GUIControl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Pastrino::GUIGameLogicMenuExitWindow;
using Pastrino::GUIGameLogicMenuWindow;
using Pastrino::GUIGameLogicPauseWindow;
using Pastrino::GUIGameLogicRestartWindow;
using Pastrino::GUILevelCompleteWindow;
using TestSupport::GameRun;
/// Points of the GUI on the menu's sound scroll, away from its thumb, where the real description puts it.
struct GuiPoint
{
    float x;
    float y;
};
constexpr GuiPoint kSoundTrackMiddle{455, 360};
constexpr GuiPoint kSoundTrackRight{530, 360};

/// The dialogs' buttons below their own windows: the menu's, the questions' and the pause's.
constexpr const char* kLeave = "/window/button_0";
constexpr const char* kRestart = "/window/button_1";
constexpr const char* kResume = "/window/button_2";
constexpr const char* kNo = "/window/button_0";
constexpr const char* kYes = "/window/button_1";
constexpr const char* kPauseResume = "/window/button_0";
constexpr double kFrameSeconds = 1.0 / 32.0;
/// Frames from a dialog's first on screen until it has settled.
constexpr std::uint64_t kSettleFrames = 30;

Formats::ProfileRecord Ann()
{
    return TestSupport::CafeProfile(u"Ann", TestSupport::kStoryTold);
}

/// A later run of Ann's, in a day started from the hub.
class GameDayDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::GameRunSettings settings;
        settings.savedFiles = TestSupport::OnePlayerSaves(Ann());
        run = std::make_unique<GameRun>(std::move(settings));
        run->SkipToHub();
        GameRun::Answer(Game().startGameLogicWindow, 24);
        run->Frame();
        ASSERT_NE(Game().GetLevelLogic(), nullptr);
        run->Frames(40);
        // The day's customers draw from the global generator: pictures stay the same whatever start-up drew.
        Nerovane::SetRandomSeed(2026);
    }

    TestSupport::RunGame& Game() { return run->Game(); }
    GUIGameLogicMenuWindow& Menu() { return *static_cast<GUIGameLogicMenuWindow*>(Game().gameLogicMenuWindow); }
    GUIGameLogicMenuExitWindow& LeaveQuestion()
    {
        return *static_cast<GUIGameLogicMenuExitWindow*>(Game().gameLogicMenuExitWindow);
    }
    GUIGameLogicRestartWindow& RestartQuestion()
    {
        return *static_cast<GUIGameLogicRestartWindow*>(Game().gameLogicRestartWindow);
    }

    void MoveTo(GuiPoint at) { run->MoveGui(run->Next(), at.x, at.y); }
    /// The dialog's button pressed before the next frame, released before the one after, and the frame that
    /// hands the answer to its handler.
    void Click(const Pastrino::GUIMenuWindow& dialog, const char* button)
    {
        run->ClickControl(run->Next(), dialog.GetControl(dialog.GetName() + button));
        run->Frames(3);
    }
    /// Runs until the dialog is on screen, then lets it settle over 30 frames, taking the pictures of `shots`
    /// on the way (`ExpectSequence`).
    void Settle(const Pastrino::GUIMenuWindow& dialog, const std::vector<std::pair<int, std::string>>& shots = {})
    {
        ASSERT_TRUE(run->RunUntil([&dialog] { return dialog.IsVisible(); }, 200));
        const std::uint64_t visible = run->Next();
        ExpectSequence(shots);
        run->Frames(static_cast<int>(visible + kSettleFrames - run->Next()));
    }
    /// Pictures taken the given number of frames from now, in order, each against the reference of its name.
    void ExpectSequence(const std::vector<std::pair<int, std::string>>& shots)
    {
        const std::uint64_t start = run->Next();
        for (const auto& [frames, name] : shots)
        {
            run->Frames(static_cast<int>(start + static_cast<std::uint64_t>(frames) - run->Next()));
            EXPECT_TRUE(TestSupport::MatchesReference("game/screens", name, run->Screenshot())) << name;
        }
    }
    /// The key that asks the day's window for its menu: pressed in one frame, handled in the next.
    void OpenMenu()
    {
        run->Press(run->Next(), "ESCAPE");
        run->Frames(2);
        ASSERT_EQ(Menu().openedFrom, 17);
        Settle(Menu());
    }
    std::string Ini() const
    {
        std::ifstream file(run->UserFolder() / "Pastrino.ini", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    /// Ann's file as the project's writer makes it with these volumes, saved in a day.
    static std::vector<std::uint8_t> AnnWith(float sound, float music)
    {
        Formats::ProfileRecord record = Ann();
        // The day marks the tutorial's first hint as seen on every frame.
        record.tutorialFlags = 1;
        record.soundVolume = sound;
        record.musicVolume = music;
        return Formats::WriteProfile(record);
    }
    bool Paused() { return Game().GetLevelLogic()->GetState() == GameFramework::kLevelPaused; }

    std::unique_ptr<GameRun> run;
};

TEST_F(GameDayDialogs, TheMenusChoicesOpenTheirQuestionsNoComesBackAndResumeGoesOnWithTheDay)
{
    OpenMenu();
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(Game().gameLogicWindow->active);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "day_menu", run->Screenshot()));

    Click(Menu(), kLeave);
    EXPECT_EQ(LeaveQuestion().openedFrom, 18);
    // The question's frame coming in place of the menu's over the backdrop, which stays as it was.
    Settle(LeaveQuestion(), {{0, "day_menu_to_leave_question_0"}, {4, "day_menu_to_leave_question_1"}});
    // The backdrop held at full strength from the menu to the question.
    EXPECT_EQ(LeaveQuestion().GetFaders().GetBackdrop().at(0)->GetWindow()->GetAlpha(), 1.0f);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "day_leave_question", run->Screenshot()));
    Click(LeaveQuestion(), kNo);
    EXPECT_EQ(Menu().openedFrom, 20);
    Settle(Menu());

    Click(Menu(), kRestart);
    EXPECT_EQ(RestartQuestion().openedFrom, 18);
    Settle(RestartQuestion());
    Click(RestartQuestion(), kNo);
    EXPECT_EQ(Menu().openedFrom, 19);
    Settle(Menu());
    EXPECT_TRUE(Paused());

    Click(Menu(), kResume);
    EXPECT_TRUE(Menu().closed);
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(Game().gameLogicWindow->active);
    // The backdrop fades out at 1.2 a second after the resume.
    const GUITools::GUIControl& backdrop = *Menu().GetFaders().GetBackdrop().at(0);
    std::vector<float> alpha;
    for (int i = 0; i < 40 && backdrop.GetWindow()->IsVisible(); ++i)
    {
        alpha.push_back(backdrop.GetWindow()->GetAlpha());
        run->Frame();
    }
    ASSERT_GE(alpha.size(), 20u);
    for (std::size_t i = 2; i + 1 < alpha.size(); ++i)
        EXPECT_NEAR(alpha[i] - alpha[i - 1], -1.2 * kFrameSeconds, 1e-4) << i;
    EXPECT_FALSE(Menu().IsVisible());
}

TEST_F(GameDayDialogs, ThePauseResumesOnlyByItsButton)
{
    run->Press(run->Next(), "P");
    run->Frames(2);
    auto& pause = *static_cast<GUIGameLogicPauseWindow*>(Game().gameLogicPauseWindow);
    // The dialog's frame comes in a quarter of a second, the backdrop darkens the café over two thirds.
    Settle(pause, {{2, "day_pause_appearing_0"}, {8, "day_pause_appearing_1"}, {16, "day_pause_appearing_2"}});
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "day_pause", run->Screenshot()));
    for (const char* key : {"P", "SPACE", "ESCAPE"})
    {
        run->Press(run->Next(), key);
        run->Frames(3);
        EXPECT_TRUE(pause.IsVisible()) << key;
        EXPECT_TRUE(Paused()) << key;
    }
    Click(pause, kPauseResume);
    EXPECT_TRUE(pause.closed);
    EXPECT_FALSE(Paused());
    // The backdrop lifting off the café again.
    ExpectSequence({{4, "day_pause_resumed_0"}, {14, "day_pause_resumed_1"}});
}

TEST_F(GameDayDialogs, LeavingAnswersHalfASecondAfterYesWithTheNewVolumesSaved)
{
    OpenMenu();
    MoveTo(kSoundTrackMiddle);
    run->Button(run->Next(), true);
    run->Frames(3);
    ASSERT_TRUE(Menu().GetSoundScroll()->IsDragging());
    EXPECT_EQ(run->Audio().GetSoundState(Pastrino::GUIVolumeScrolls::kSliderSound), Nerovane::SoundState::Playing);
    MoveTo(kSoundTrackRight);
    run->Frames(3);
    const float sound = run->Audio().GetSoundVolume();
    EXPECT_EQ(sound, static_cast<float>(Menu().GetSoundScroll()->value) / 1000.0f);
    run->Button(run->Next(), false);
    run->Frames(3);
    EXPECT_NE(run->Audio().GetSoundState(Pastrino::GUIVolumeScrolls::kSliderSound), Nerovane::SoundState::Playing);

    // Hiding the menu for the question saves the volumes.
    Click(Menu(), kLeave);
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), AnnWith(sound, Pastrino::Game::kDefaultMusicVolume));
    EXPECT_EQ(run->Profile()->GetSoundVolume(), sound);
    EXPECT_NE(Ini().find("g_sound_volume " + std::to_string(sound).substr(0, 4)), std::string::npos) << Ini();
    Settle(LeaveQuestion());

    Click(LeaveQuestion(), kYes);
    const std::uint64_t clicked = run->Next() - 2;
    EXPECT_FALSE(LeaveQuestion().IsShown());
    ASSERT_TRUE(run->RunUntil([this] { return Game().mainMenuWindow->openedFrom == 20; }, 40));
    // The frame after the one whose update gave the answer handles it: 16 frames of 1/32 s after the click's.
    EXPECT_EQ(run->Next() - 1 - clicked, 17u);
    EXPECT_EQ(Game().GetLevelLogic(), nullptr);
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"0:0"});
}

TEST_F(GameDayDialogs, LeavingTheMenuWithTheDiskRefusingTheWritesKeepsBothFiles)
{
    OpenMenu();
    const std::string ini = Ini();
    const std::vector<std::uint8_t> profile = run->ReadSaved("profiles/player.prf");
    ASSERT_FALSE(profile.empty());
    MoveTo(kSoundTrackMiddle);
    run->Button(run->Next(), true);
    run->Button(run->Next() + 2, false);
    run->Frames(4);
    ASSERT_NE(run->Audio().GetSoundVolume(), Pastrino::Game::kDefaultSoundVolume);
    run->FailAt(run->Next(), "MoveFileExA", 10);
    Click(Menu(), kResume);
    EXPECT_TRUE(Menu().closed);
    EXPECT_EQ(Ini(), ini);
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), profile);
}

TEST_F(GameDayDialogs, RestartingAnswersOnceUnderTheOpaquePictureAndGivesTheHub)
{
    OpenMenu();
    Click(Menu(), kRestart);
    Settle(RestartQuestion());
    Click(RestartQuestion(), kYes);
    const Pastrino::GUITransitionPicture& picture = RestartQuestion().GetPicture();
    int answers = 0;
    bool hubPlays = false;
    bool hubSeen = false;
    const auto& hub = dynamic_cast<const Pastrino::GUIStartGameLogicWindow&>(*Game().startGameLogicWindow);
    for (int i = 0; i < 40; ++i)
    {
        run->Frame();
        // Shown from the restart, the hub starts the next day at its first update, never seen.
        hubPlays = hubPlays || Game().startGameLogicWindow->result == 24;
        hubSeen = hubSeen || hub.IsVisible();
        if (RestartQuestion().result == GUIGameLogicRestartWindow::kRestart)
        {
            ++answers;
            EXPECT_EQ(picture.GetWindow()->GetAlpha(), 1.0f);
            EXPECT_GE(picture.GetTimer(), 0.5f);
            EXPECT_LT(picture.GetTimer(), 0.5f + 1.5f * kFrameSeconds);
        }
    }
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(hubPlays);
    EXPECT_FALSE(hubSeen);
    EXPECT_NE(Game().GetLevelLogic(), nullptr) << "a new day";
    EXPECT_FALSE(picture.GetWindow()->IsVisible());
}

TEST_F(GameDayDialogs, AWonDaysLettersFallInAndTheHubFollows)
{
    run->EndDay(GameFramework::kLevelWon);
    run->Frame();
    auto& window = *static_cast<GUILevelCompleteWindow*>(Game().levelCompleteWindow);
    ASSERT_EQ(window.openedFrom, 17);
    // "Great day!": nine letters, each its own run.
    EXPECT_EQ(window.GetLetterModels().size(), 9u);
    const std::uint64_t shown = run->Next();
    const struct
    {
        const char* name;
        double seconds;
    } pictures[] = {{"day_won_letters_0_5s", 0.5}, {"day_won_letters_1_5s", 1.5}, {"day_won_letters_3s", 3.0}};
    for (const auto& picture : pictures)
    {
        run->Frames(static_cast<int>(shown + static_cast<std::uint64_t>(picture.seconds / kFrameSeconds) - run->Next()));
        EXPECT_TRUE(TestSupport::MatchesReference("game/screens", picture.name, run->Screenshot())) << picture.name;
    }
    // Shown from the finished day, the hub asks for the day's results at its first update.
    ASSERT_TRUE(run->RunUntil([this] { return Game().startGameLogicWindow->result == 28; }, 200));
    // Leaves 2.8 + 0.17 x 9 s after the show, answers half a second later.
    const double seconds = static_cast<double>(run->Next() - shown) * kFrameSeconds;
    EXPECT_NEAR(seconds, 2.8 + 0.17 * 9 + 0.5, 3 * kFrameSeconds);
    EXPECT_EQ(Game().GetLevelLogic(), nullptr);
}

} // namespace
