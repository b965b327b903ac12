// The café's cursor over a headless engine, the fake clock (a frame of 50 ms) and scripted mouse input: the
// trail behind the drawn cursor, the click burst, and what the cursor leaves behind when it goes.
#include "game/screens/GUIGameCursor.h"

#include "engine/Engine.h"
#include "gui/GUICursor.h"
#include "gui/GUIManager.h"
#include "input/Controls.h"
#include "platform/InputScript.h"
#include "render/Model.h"
#include "render/ModelManager.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteGroup.h"
#include "support/HeadlessSession.h"
#include "support/ResourceFixtures.h"
#include "support/TempFolder.h"
#include "tools/DataKeeper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using Nerovane::ParticleSystem;
using Pastrino::GUIGameCursor;

/// Frame 3: the mouse moves; frame 6: the left button goes down, frame 7: up.
constexpr const char* kScript = "3 move 300 200\n6 button down left\n7 button up left\n";
// Must name the same frame as the "button down" line of kScript. Frames count from 0, so
// FramesUntil(kClickFrame - 1) runs frames 0 to 5 and the next Frame() delivers the press.
constexpr int kClickFrame = 6;

Platform::HeadlessConfig ScriptedSession()
{
    Platform::HeadlessConfig config;
    // 50 ms makes twenty frames a second. The frame counts in the tests rest on it: two frames for
    // a first particle, twenty for a particle's life.
    config.frameStepNanoseconds = 50'000'000;
    std::string error;
    config.script = Platform::ParseInputScript(kScript, error).value();
    return config;
}

// Tests call Start themselves instead of relying on SetUp, because one of them needs the resource
// table without the effects.
class CafeCursor : public ::testing::Test
{
protected:
    /// The engine, and the two effects in "data\ui\resources.xml" unless `withEffects` is false.
    void Start(bool withEffects = true)
    {
        const std::filesystem::path ui = temp.Path() / "data" / "ui";
        TestSupport::WriteParticles(ui / "cursors", "cursor_train");
        TestSupport::WriteParticles(ui / "cursors", "cursor_click");
        // The effect files exist either way. Without effects it is their entries that are left
        // out, so the names are unknown to the keeper.
        temp.Write("data/ui/resources.xml",
                   withEffects ? "<resources><ui>"
                                 "<particles name=\"cursor_train\" file_name=\"cursors\\cursor_train.nps\"/>"
                                 "<particles name=\"cursor_click\" file_name=\"cursors\\cursor_click.nps\"/>"
                                 "</ui></resources>"
                               : "<resources/>");
        Nerovane::EngineParameters parameters;
        parameters.configFolder = temp.DrivePath();
        parameters.baseFolder = temp.DrivePath();
        parameters.usePacks = false;
        engine = std::make_unique<Nerovane::Engine>(parameters);
        Nerovane::GUIManager::Get()->SetSize(800.0f, 600.0f);
        keeper = std::make_unique<GameTools::DataKeeper>("en");
        keeper->LoadResourceFile("data\\ui\\resources.xml", true);
        // Counted after the keeper has loaded and before the cursor exists, so a later difference
        // comes from the cursor alone.
        systemsBefore = Nerovane::ParticleSystemManager::Get()->systems.GetCount();
        modelsBefore = Nerovane::ModelManager::Get()->models.GetCount();
        cursorsBefore = Nerovane::GUIManager::Get()->GetCursors().GetCount();
        cursor = std::make_unique<GUIGameCursor>();
        // Runs while the cursor is still hidden. The trail starts with Show(true), which a test
        // calls when it needs it.
        cursor->CreateEffects(*keeper);
    }

    // The order matters: messages come in before the engine updates, and the cursor updates after
    // it. A press scripted for a frame therefore starts the burst within that frame, at that
    // frame's position.
    void Frame()
    {
        session.RunMessages();
        engine->Update();
        cursor->Update();
        engine->EndFrame();
        ++frame;
    }
    // Runs up to and including frame `last`, as `frame` holds the number of the next one to run.
    // After FramesUntil(4), FramesUntil(30) runs 26 frames; a `last` already passed runs none.
    void FramesUntil(int last)
    {
        while (frame <= last)
            Frame();
    }

    // Points into the live cursor, so read it again after each frame, and not after the cursor is
    // reset.
    const float* Position() const { return cursor->GetCurrent()->guiCursor->position; }

    // Members are destroyed in reverse order: the cursor goes first, then the keeper and the
    // engine, and the session they run on goes last.
    Testing::HeadlessSession session{ScriptedSession()};
    TestSupport::TempFolder temp;
    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<GameTools::DataKeeper> keeper;
    std::unique_ptr<GUIGameCursor> cursor;
    std::int32_t systemsBefore = 0;
    std::int32_t modelsBefore = 0;
    std::int32_t cursorsBefore = 0;
    int frame = 0;
};

TEST_F(CafeCursor, TheEffectsAreDrawnWithTheGUICameraInFrontOfTheWindows)
{
    Start();
    for (const ParticleSystem* effect : {cursor->GetTrail(), cursor->GetClick()})
    {
        ASSERT_NE(effect, nullptr);
        const Nerovane::Model& sprites = *effect->spriteGroup->model;
        EXPECT_EQ(sprites.camera, Nerovane::GUIManager::Get()->GetCamera());
        // The sprite group and its model each hold a camera, and both have to be the GUI's.
        EXPECT_EQ(effect->spriteGroup->camera, Nerovane::GUIManager::Get()->GetCamera());
        EXPECT_NE(sprites.flags & Nerovane::ModelFixedDepth, 0u);
        EXPECT_NE(sprites.flags & Nerovane::ModelVisible, 0u);
        EXPECT_EQ(sprites.depth, -21.0f);
    }
    EXPECT_TRUE(cursor->GetClick()->paused);
    // Made while the cursor is hidden, the trail does not emit yet.
    EXPECT_FALSE(cursor->GetTrail()->playing);
    EXPECT_FALSE(cursor->GetCurrent()->guiCursor->visible);
}

TEST_F(CafeCursor, TheTrailFollowsTheCursorAndALeftClickBurstsAtIt)
{
    Start();
    cursor->Show(true);
    EXPECT_TRUE(cursor->GetTrail()->playing);
    FramesUntil(kClickFrame - 1);
    const ParticleSystem& trail = *cursor->GetTrail();
    const ParticleSystem& click = *cursor->GetClick();
    // Shows that the scripted move of frame 3 has arrived; without it the offsets below could hold
    // at an unmoved cursor.
    ASSERT_GT(Position()[0], 0.0f);
    // The trail hangs at a fixed offset from the cursor's position, while the burst further down
    // sits exactly on it.
    EXPECT_FLOAT_EQ(trail.position.x, Position()[0] + 13.0f);
    EXPECT_FLOAT_EQ(trail.position.y, Position()[1] - 16.0f);
    EXPECT_EQ(trail.position.z, 0.0f);
    EXPECT_GT(trail.liveCount, 0u);
    EXPECT_TRUE(click.paused);
    EXPECT_EQ(click.liveCount, 0u);

    Frame();
    EXPECT_FALSE(click.paused);
    EXPECT_TRUE(click.playing);
    EXPECT_FLOAT_EQ(click.position.x, Position()[0]);
    EXPECT_FLOAT_EQ(click.position.y, Position()[1]);
    // The fixture emits ten particles a second: the first after two frames.
    Frame();
    Frame();
    EXPECT_GT(click.liveCount, 0u);
}

TEST_F(CafeCursor, ANewClickRestartsTheBurst)
{
    Start();
    cursor->Show(true);
    // Runs through frame 11, five frames after the press, so the first burst has been going for
    // about 0.25 s.
    FramesUntil(kClickFrame + 5);
    ParticleSystem& click = *cursor->GetClick();
    ASSERT_GT(click.time, 0.0f);
    // The current backend frame is the one the next Frame() delivers. The script let the button go
    // in frame 7, so this counts as a new press.
    session.Backend().Schedule(session.Backend().Frame(), Platform::InputEvent::Button(true, 0));
    Frame();
    // A restarted burst has counted one frame at most, 0.05 s; one that simply went on would be
    // well past 0.25 s.
    EXPECT_LT(click.time, 0.06f);
    EXPECT_TRUE(click.playing);
}

TEST_F(CafeCursor, NoBurstWhileTheInputIsBlocked)
{
    Start();
    cursor->Show(true);
    FramesUntil(kClickFrame - 1);
    // As after a device reset with keys held.
    Nerovane::Controls::Get()->inputBlocked = true;
    // Covers the scripted press and release and two frames more, long enough for a started burst
    // to have emitted.
    FramesUntil(kClickFrame + 3);
    EXPECT_TRUE(cursor->GetClick()->paused);
    EXPECT_EQ(cursor->GetClick()->liveCount, 0u);
}

TEST_F(CafeCursor, HidingStopsTheTrailWhoseParticlesDieOff)
{
    Start();
    cursor->Show(true);
    FramesUntil(4);
    ASSERT_GT(cursor->GetTrail()->liveCount, 0u);
    cursor->Show(false);
    EXPECT_FALSE(cursor->GetTrail()->playing);
    Frame();
    EXPECT_GT(cursor->GetTrail()->liveCount, 0u);
    // The fixture's particles live a second: twenty frames.
    FramesUntil(30);
    // Frame 5 ran after the hiding and frames 6 to 30 add 25 more, 1.25 s, so even the youngest
    // particle has outlived its second.
    EXPECT_EQ(cursor->GetTrail()->liveCount, 0u);
    cursor->Show(true);
    EXPECT_TRUE(cursor->GetTrail()->playing);
}

TEST_F(CafeCursor, WithoutTheEffectResourcesTheKeepersFallbackIsUsed)
{
    Start(false);
    ASSERT_NE(cursor->GetTrail(), nullptr);
    ASSERT_NE(cursor->GetClick(), nullptr);
    cursor->Show(true);
    FramesUntil(kClickFrame + 3);
    // The fallback system is moved and started just like the real effect, so the cursor needs no
    // special case for it.
    EXPECT_FLOAT_EQ(cursor->GetTrail()->position.x, Position()[0] + 13.0f);
    EXPECT_FALSE(cursor->GetClick()->paused);
}

TEST_F(CafeCursor, DeletingTheCursorLeavesTheServicesAsTheyWere)
{
    Start();
    cursor->Show(true);
    FramesUntil(kClickFrame + 2);
    EXPECT_EQ(Nerovane::ParticleSystemManager::Get()->systems.GetCount(), systemsBefore + 2);
    // Deleted two frames after the press, with the trail and the burst both still running.
    cursor.reset();
    EXPECT_EQ(Nerovane::ParticleSystemManager::Get()->systems.GetCount(), systemsBefore);
    EXPECT_EQ(Nerovane::ModelManager::Get()->models.GetCount(), modelsBefore);
    EXPECT_EQ(Nerovane::GUIManager::Get()->GetCursors().GetCount(), cursorsBefore);
    // One more engine frame shows that nothing still reaches for the deleted cursor.
    engine->Update();
    engine->EndFrame();
}

} // namespace
