// Flip-book sprites over a headless engine and the fake clock (a frame of 50 ms): the window of the animation's
// frame shows, the others hide.
#include "tools/SpriteManager.h"

#include "engine/Engine.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "support/HeadlessSession.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using GameTools::Sprite2D;
using GameTools::SpriteManager;
using Nerovane::AnimationControl;
using Nerovane::GUIManager;
using Nerovane::GUIWindow;

// The step is in nanoseconds: 50,000,000 is 50 ms, or twenty frames a second.
Platform::HeadlessConfig TwentyFramesASecond()
{
    Platform::HeadlessConfig config;
    config.frameStepNanoseconds = 50'000'000;
    return config;
}

/// `frames` frames at 10 per second, looping: with 50 ms frames the frame moves on every second update.
AnimationControl TenFramesASecond(std::uint32_t frames)
{
    AnimationControl animation(frames, AnimationControl::ModeNormal);
    animation.speed = 10.0f;
    animation.repeat = true;
    animation.playing = true;
    return animation;
}

class Sprites : public ::testing::Test
{
protected:
    // The manager has to be published before Frame, which reaches it through Get. This opening
    // frame runs before a test adds sprites, so their animations start from the tests' own frames.
    Sprites()
    {
        Nerovane::EngineParameters parameters;
        parameters.configFolder = temp.DrivePath();
        parameters.baseFolder = temp.DrivePath();
        parameters.usePacks = false;
        engine = std::make_unique<Nerovane::Engine>(parameters);
        SpriteManager::Publish(&sprites);
        Frame();
    }

    // Unpublished in the destructor body, before the members go, so Get does not hand out a
    // manager that is being destroyed.
    ~Sprites() override { SpriteManager::Publish(nullptr); }

    // The windows start out shown, so a hidden one proves that the sprite update hid it. The
    // sprite built from them takes them over, and deleting it removes them from the GUI manager.
    std::vector<GUIWindow*> MakeWindows(int count)
    {
        std::vector<GUIWindow*> windows;
        for (int i = 0; i < count; ++i)
            windows.push_back(GUIManager::Get()->CreateWindow(nullptr, Nerovane::kWindowShown));
        return windows;
    }

    // The sprite update runs inside the engine's frame, after Update and before EndFrame.
    void Frame()
    {
        engine->Update();
        SpriteManager::Get()->Update();
        engine->EndFrame();
    }

    static std::vector<bool> Shown(const Sprite2D& sprite)
    {
        std::vector<bool> shown;
        for (const GUIWindow* window : sprite.GetFrames())
            shown.push_back(window->IsVisible());
        return shown;
    }

    // Members are destroyed in reverse order: the sprite manager goes while the engine still
    // exists, and the engine before the folder and session it was built on.
    Testing::HeadlessSession session{TwentyFramesASecond()};
    TestSupport::TempFolder temp;
    std::unique_ptr<Nerovane::Engine> engine;
    SpriteManager sprites;
};

TEST_F(Sprites, OnlyTheWindowOfTheCurrentFrameShowsAndAFramePastTheWindowsShowsNone)
{
    // Six frames over four windows: frames 4 and 5 have no window.
    auto* sprite = new Sprite2D(MakeWindows(4), TenFramesASecond(6));
    sprites.GetSprites().Add(sprite);
    // An update moves the animation by 0.05 s times 10, half a frame. Update 6 reaches frame 3 and
    // shows the last window; updates 8 and 9 are on frame 4, where all four must be hidden.
    for (std::uint32_t update = 1; update <= 9; ++update)
    {
        Frame();
        const std::uint32_t frame = sprite->GetAnimation().frame;
        SCOPED_TRACE(testing::Message() << "update " << update << ", frame " << frame);
        EXPECT_EQ(frame, update / 2);
        std::vector<bool> expected(4, false);
        if (frame < 4)
            expected[frame] = true;
        EXPECT_EQ(Shown(*sprite), expected);
    }
}

TEST_F(Sprites, ASpriteWithoutWindowsIsSkippedAndAnEmptyStoreDoesNothing)
{
    const std::int32_t windowsBefore = GUIManager::Get()->GetWindows().GetCount();
    Frame();
    EXPECT_EQ(GUIManager::Get()->GetWindows().GetCount(), windowsBefore);

    auto* empty = new Sprite2D({}, TenFramesASecond(4));
    auto* full = new Sprite2D(MakeWindows(2), TenFramesASecond(2));
    // The empty sprite is stored first, so progress in the full one shows that skipping it does
    // not end the pass.
    sprites.GetSprites().Add(empty);
    sprites.GetSprites().Add(full);
    for (int i = 0; i < 3; ++i)
        Frame();
    // Skipping comes before the animation advances, so the position stays at exactly zero.
    EXPECT_EQ(empty->GetAnimation().position, 0.0f);
    EXPECT_GT(full->GetAnimation().position, 0.0f);
}

TEST_F(Sprites, ASpriteTakesItsWindowsOutOfTheGUIManager)
{
    const std::int32_t windowsBefore = GUIManager::Get()->GetWindows().GetCount();
    auto* sprite = new Sprite2D(MakeWindows(3), TenFramesASecond(3));
    sprites.GetSprites().Add(sprite);
    Frame();
    EXPECT_EQ(GUIManager::Get()->GetWindows().GetCount(), windowsBefore + 3);
    // Remove only takes the sprite out of the store and leaves deleting it to the caller. The
    // windows go with the delete, and the last Frame runs the manager without the sprite.
    ASSERT_TRUE(sprites.GetSprites().Remove(sprite));
    delete sprite;
    EXPECT_EQ(GUIManager::Get()->GetWindows().GetCount(), windowsBefore);
    Frame();
}

} // namespace
