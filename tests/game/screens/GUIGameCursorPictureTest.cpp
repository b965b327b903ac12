// The café cursor as the engine draws it, headless, over the content build's fixture background: the drawn
// pointer from its pictures, its sparkle trail and the burst of a left click, against a reference picture.
#include "game/screens/GUIGameCursor.h"

#include "core/Random.h"
#include "core/Window.h"
#include "platform/win32/User32.h"
#include "support/FixtureDataEngine.h"
#include "support/FrameImage.h"
#include "support/ReferenceImage.h"
#include "tools/DataKeeper.h"
#include "tools/GUIBackgroundBase.h"

#include <gtest/gtest.h>

namespace
{

TEST(CafeCursorPicture, TheTrailAndAClickBurstOverTheFixtureBackground)
{
    TestSupport::FixtureDataEngine fixture;
    Testing::HeadlessSession& headless = fixture.headless;
    Nerovane::Engine& engine = fixture.engine;
    GameTools::DataKeeper& keeper = fixture.keeper;
    ASSERT_TRUE(keeper.ParticleSystems().contains("ui/cursor_train"));
    ASSERT_TRUE(keeper.ParticleSystems().contains("ui/cursor_click"));
    GUITools::GUIBackgroundBase background("data\\fixture\\background\\background.xml", keeper, nullptr);
    Pastrino::GUIGameCursor cursor;
    const auto frames = [&](int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            headless.RunMessages();
            engine.Update();
            background.Update();
            cursor.Update();
            engine.EndFrame();
        }
    };
    frames(2);
    Nerovane::SetRandomSeed(2026);
    background.LoadBasicLayers();
    background.LoadAdditionalLayers();
    background.SetVisible(true, false, 1.0f);
    cursor.CreateEffects(keeper);
    cursor.Show(true);

    // The pointer sweeps from the left to the middle of the client area, then clicks there.
    POINT origin{0, 0};
    ClientToScreen(Nerovane::Window::Get()->handle, &origin);
    const std::uint64_t start = headless.Backend().Frame();
    for (int step = 0; step <= 10; ++step)
        headless.Backend().Schedule(start + static_cast<std::uint64_t>(step),
                                    Platform::InputEvent::MouseTo(origin.x + 200 + 20 * step, origin.y + 180));
    headless.Backend().Schedule(start + 12, Platform::InputEvent::Button(true, 0));
    headless.Backend().Schedule(start + 13, Platform::InputEvent::Button(false, 0));
    frames(16);
    ASSERT_FALSE(headless.Backend().LastFrames().empty());
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "cursor_trail_and_click",
                                              TestSupport::LastFrameImage(headless, 2)));
}

} // namespace
