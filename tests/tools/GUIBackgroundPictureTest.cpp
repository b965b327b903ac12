// The content build's fixture background as the engine draws it, headless, against reference pictures: half
// way through its fade-in, then fully shown with its layers stacked in description order (sky, hills, cloud,
// snow) and the cloud's animator half way along the first leg of its path.
#include "tools/GUIBackgroundBase.h"

#include "core/Random.h"
#include "support/FixtureDataEngine.h"
#include "support/FrameImage.h"
#include "support/ReferenceImage.h"
#include "tools/DataKeeper.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(BackgroundPicture, TheFixtureBackgroundFadesInWithItsLayersInDescriptionOrder)
{
    TestSupport::FixtureDataEngine fixture;
    Testing::HeadlessSession& headless = fixture.headless;
    Nerovane::Engine& engine = fixture.engine;
    GameTools::DataKeeper& keeper = fixture.keeper;
    for (const char* model : {"sky", "hills", "cloud", "cloud_path"})
        EXPECT_TRUE(keeper.Models().contains(std::string("fixture/background/") + model)) << model;
    EXPECT_TRUE(keeper.ParticleSystems().contains("fixture/background/snow"));
    GUITools::GUIBackgroundBase background("data\\fixture\\background\\background.xml", keeper, nullptr);
    const auto frames = [&](int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            engine.Update();
            background.Update();
            engine.EndFrame();
        }
    };
    frames(2);
    Nerovane::SetRandomSeed(2026);

    background.LoadBasicLayers();
    background.SetVisible(true, true, 1.0f);
    // The hills, an additional layer, come while the background is visible: they fade in on their own.
    background.LoadAdditionalLayers();
    ASSERT_EQ(background.GetLayers().size(), 4u);
    frames(10);
    ASSERT_FALSE(headless.Backend().LastFrames().empty());
    EXPECT_TRUE(TestSupport::MatchesReference("tools", "background_half_faded",
                                              TestSupport::LastFrameImage(headless, 4)));

    frames(10);
    EXPECT_FALSE(background.IsFading());
    EXPECT_TRUE(TestSupport::MatchesReference("tools", "background_shown",
                                              TestSupport::LastFrameImage(headless, 4)));
}

} // namespace
