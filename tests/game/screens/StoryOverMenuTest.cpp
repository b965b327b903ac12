// The story's characters and balloons in the game itself, on the built data, at 60 frames a second: the
// menu's characters, poses and balloons exist, a plain balloon's click counts from the 14th frame of its fade
// with the game's own "balloon" effect started in the frame its delay runs out, and pictures over the menu
// background of every balloon kind with a short and a long text, answers under the mouse, both click hints
// and a character half way through a cross-fade. The story objects are updated inside each game frame, as a
// screen would: by a bare GUI window of the test whose visual pass runs them, after the frame's input, while
// its key presses and clicks still count.
#include "game/screens/GUICharacterWindow.h"
#include "game/screens/GUITextBalloonWindow.h"

#include "core/Random.h"
#include "core/TimerManager.h"
#include "framework/GUILoadingWindowBase.h"
#include "framework/GUIPlainWindowBases.h"
#include "framework/GameAudio.h"
#include "framework/SoundInstance.h"
#include "gui/GUIManager.h"
#include "gui/GUIMemoryModel.h"
#include "support/GameRun.h"
#include "tools/DataKeeper.h"
#include "tools/GUITextControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Pastrino::GUICharacterWindow;
using Pastrino::GUITextBalloonWindow;
using TestSupport::GameRun;

constexpr std::int32_t kBalloonEffect = 13;

/// A window without a quad that runs the test's updates in the GUI manager's visual pass.
class FrameProbe final : public Nerovane::GUIWindow
{
public:
    FrameProbe(Nerovane::GUIModelFactory& models, std::function<void()> each)
        : GUIWindow(models, nullptr, nullptr, Nerovane::kWindowShown, {0.0f, 0.0f}, {0.0f, 0.0f}, nullptr, nullptr),
          each(std::move(each))
    {
    }
    bool UpdateVisual() override
    {
        each();
        return GUIWindow::UpdateVisual();
    }

private:
    std::function<void()> each;
};

TestSupport::GameRunSettings SixtyFrames()
{
    TestSupport::GameRunSettings settings;
    settings.savedFiles = TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann"));
    settings.session.frameStepNanoseconds = 16'666'667;
    return settings;
}

class StoryOverMenu : public ::testing::Test
{
protected:
    /// The game from its logos to the main menu, with everything loaded, then the menu hidden: its background
    /// stays.
    StoryOverMenu()
    {
        run.Frame();
        GameRun::Answer(run.Game().logosWindow, 1);
        run.Frame();
        run.LoadContent();
        GameRun::Answer(run.Game().loadingWindow, 1);
        run.Frames(60);
        run.Game().mainMenuWindow->Hide();
        run.Frames(60);
        probe = new FrameProbe(noModels, [this] {
            for (const std::function<void()>& update : updates)
                update();
        });
        Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
        gui.GetWindows().Add(probe);
        screen = gui.CreateWindow(nullptr, Nerovane::kWindowShown | Nerovane::kWindowLayerFront);
        // Clicks land beside the menu's own controls.
        MouseTo(20.0f, 20.0f);
        run.Frame();
    }
    ~StoryOverMenu() override
    {
        updates.clear();
        Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
        for (Nerovane::GUIWindow* window : {static_cast<Nerovane::GUIWindow*>(probe), screen})
            if (gui.GetWindows().Remove(window))
                delete window;
    }

    std::unique_ptr<GUICharacterWindow> Character(const std::string& name)
    {
        return std::make_unique<GUICharacterWindow>(run.Game().contentTables, screen, name);
    }
    std::unique_ptr<GUITextBalloonWindow> Balloon(std::int32_t kind, bool hintAllowed = true)
    {
        return std::make_unique<GUITextBalloonWindow>(kind, screen, &run.Audio(), run.Game().contentTables,
                                                      run.Game().GetGUIToolManager(), "main_menu", hintAllowed);
    }

    void Step() { run.Frame(); }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }
    /// The mouse to a point in GUI units (800 x 600 from the bottom left) before the next frame.
    void MouseTo(float x, float y) { run.MoveGui(run.Next(), x, y); }
    static float FrameTime() { return Nerovane::TimerManager::Get()->frameTime; }
    /// When the game's one "balloon" instance last started.
    float BalloonStart()
    {
        for (const std::unique_ptr<GameFramework::SoundInstance>& instance : run.Audio().GetSounds())
            if (instance->id == kBalloonEffect)
                return instance->lastStart;
        ADD_FAILURE() << "the game has no balloon sound";
        return 0.0f;
    }
    void Button(bool down, int button)
    {
        run.Backend().Schedule(run.Backend().Frame(),
                               Platform::InputEvent::Button(down, static_cast<std::uint8_t>(button)));
    }

    GameRun run{SixtyFrames()};
    /// The story objects' updates, in order, once a frame.
    std::vector<std::function<void()>> updates;
    Nerovane::GUIMemoryModelFactory noModels;
    FrameProbe* probe = nullptr;
    /// The story screen's own window, in front of the menu background as a screen's is.
    Nerovane::GUIWindow* screen = nullptr;
};

TEST_F(StoryOverMenu, APlainBalloonCountsTheClickOfThe14thFrameWithTheGamesSound)
{
    const std::unique_ptr<GUITextBalloonWindow> balloon = Balloon(GUITextBalloonWindow::kLeftSmall);
    updates.emplace_back([&] { balloon->Update(); });
    balloon->AddTextByKey("center", "meeting/owner_hello", "center", true, {0.0f, 0.0f}, {1.0f, 1.0f}, 0);
    EXPECT_NE(balloon->GetTexts()[0]->GetText(), L"UNKNOWN");
    EXPECT_NE(balloon->GetHintControl()->GetText(), L"UNKNOWN");
    const float before = BalloonStart();
    balloon->Show(0.5f);

    float remaining = 0.5f;
    bool ranOut = false;
    while (!ranOut && run.Next() < 1000)
    {
        Step();
        remaining -= FrameTime();
        ranOut = remaining <= 0.0f;
        EXPECT_EQ(BalloonStart() != before, ranOut) << "the sound starts in the frame the delay runs out";
    }
    const float started = BalloonStart();

    const double step = GUITextBalloonWindow::kFadeSpeed * static_cast<double>(FrameTime());
    const int counting = static_cast<int>(std::floor((GUITextBalloonWindow::kClickAlpha - 0.0001) / step)) + 1;
    ASSERT_EQ(counting, 14);
    Steps(counting - 3);
    Button(true, 0);
    Step();
    EXPECT_TRUE(balloon->IsAppearing());
    Button(false, 0);
    Button(true, 1);
    Step();
    EXPECT_FALSE(balloon->IsAppearing());
    Button(false, 1);
    Steps(counting);
    EXPECT_FALSE(balloon->IsActive());
    EXPECT_EQ(BalloonStart(), started) << "once per showing";
    EXPECT_EQ(run.Log().find("There is no"), std::string::npos) << run.Log();
}

TEST_F(StoryOverMenu, EveryCharacterPoseAndBalloonTheScreensNameIsBuilt)
{
    const GameTools::DataKeeper& keeper = *run.Game().contentTables;
    for (const char* character : {"main_menu_npc", "main_menu_girl", "build_worker", "build_girl"})
        EXPECT_TRUE(keeper.HasModel(std::string("ui/characters/") + character)) << character;
    for (const char* owner : {"main_menu", "build"})
        for (const char* suffix : {"_balloon_left_small", "_balloon_left_big", "_balloon_right_small",
                                   "_balloon_right_big", "_balloon_right_very_big"})
            EXPECT_TRUE(keeper.HasModel(std::string("ui/characters/") + owner + suffix)) << owner << suffix;
    for (const char* pose : {"owner_hello", "owner_look", "owner_stand", "girl_hello", "girl_look", "girl_miss",
                             "girl_stand", "worker_hello", "worker_look", "worker_miss", "worker_stand",
                             "mechanic_hello", "mechanic_stand"})
        EXPECT_TRUE(keeper.ShaderUsers().contains(std::string("ui/characters/") + pose)) << pose;
}

/// One picture: a left and a right balloon (kind -1: none) with a short or a long text; the left one is
/// standing, so that only the right one shows its click hint, faded or drawn directly.
struct Picture
{
    const char* name;
    std::int32_t left;
    bool leftLong;
    std::int32_t right;
    bool rightLong;
    bool directHint;
};

TEST_F(StoryOverMenu, PicturesOfEveryKindOverTheMenuBackground)
{
    const std::wstring shortText = L"Hello there!";
    const std::wstring longText = L"Every morning the sea wind brings the smell of fresh waffles along the whole "
                                  L"promenade, and by noon there is a queue at the door that reaches the pier. "
                                  L"We will need more hands, more machines and a lot more cream.";
    const Picture pictures[] = {
        {"story_kinds_0s_3l_cross_fade", 0, false, 3, true, false},
        {"story_kinds_1s_2l_direct_hint", 1, false, 2, true, true},
        {"story_kinds_0l_4s", 0, true, 4, false, false},
        {"story_kinds_1l_2s", 1, true, 2, false, true},
        {"story_kinds_answers_3s", -1, false, 3, false, false},
        {"story_kinds_4l", -1, false, 4, true, true},
    };
    const std::unique_ptr<GUICharacterWindow> girl = Character("main_menu_girl");
    updates.emplace_back([&] { girl->Update(); });
    girl->SetPose("girl_hello");
    Steps(80);
    for (const Picture& picture : pictures)
    {
        SCOPED_TRACE(picture.name);
        std::unique_ptr<GUITextBalloonWindow> left;
        std::unique_ptr<GUITextBalloonWindow> right = Balloon(picture.right, !picture.directHint);
        right->AddText("center", picture.rightLong ? longText : shortText, "center", true, {0.0f, 0.0f},
                       {1.0f, 1.0f}, 0);
        if (picture.left >= 0)
        {
            left = Balloon(picture.left);
            left->standing = true;
            left->AddText("center", picture.leftLong ? longText : shortText, "center", true, {0.0f, 0.0f},
                          {1.0f, 1.0f}, 0);
        }
        else
        {
            // Two answers in a left small balloon, the mouse over the upper one.
            left = Balloon(GUITextBalloonWindow::kLeftSmall);
            left->AddTextByKey("center", "meeting/girl_how_fly", "center", true, {0.0f, 42.0f}, {1.0f, 0.5f}, 1);
            left->AddText("center", shortText, "center", true, {0.0f, 0.0f}, {1.0f, 0.5f}, 2);
            MouseTo(190.0f, 450.0f);
        }
        updates.emplace_back([&] { right->Update(); });
        updates.emplace_back([&] { left->Update(); });
        left->Show(0.0f);
        right->Show(0.0f);
        // A change of pose is half way after its 0.2 wait and half its fade: 0.7 / 1.2 s, 35 frames.
        if (picture.name == pictures[0].name)
            girl->SetPose("worker_hello");
        Steps(35);
        if (picture.left < 0)
        {
            EXPECT_EQ(left->GetHoveredAnswer(), 1);
        }
        if (picture.rightLong)
        {
            EXPECT_LT(right->GetTexts()[0]->GetEffectiveFontSize(), 18.0f) << "shrunk to fit";
        }
        EXPECT_TRUE(TestSupport::MatchesReference("game/screens", picture.name, run.Screenshot()));
        updates.resize(1);
    }
    EXPECT_EQ(run.Log().find("There is no"), std::string::npos) << run.Log();
}

} // namespace
