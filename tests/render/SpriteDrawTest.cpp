// Sprite groups drawn by the Direct3D 7 renderer over the software
// rasterizer under a perspective camera: without depth writes, only the
// order of the quads decides which sprite ends on top.
#include "SceneDrawFixture.h"

#include "render/Image.h"
#include "render/Model.h"
#include "render/ShaderDescriptor.h"
#include "render/SpriteGroup.h"
#include "render/SpriteGroupManager.h"
#include "support/ReferenceImage.h"

using namespace Nerovane;

namespace
{

class SpriteDrawTest : public RenderSystemTesting::SceneDrawFixture
{
protected:
    void SetUp() override
    {
        SceneDrawFixture::SetUp();
        groups = std::make_unique<SpriteGroupManager>();
        SpriteGroupManager::Publish(groups.get());
        cameras->Update(640, 480);
    }

    void TearDown() override
    {
        groups.reset();
        SceneDrawFixture::TearDown();
    }

    /// The frame drawn, every fourth pixel of every fourth row, top row first.
    TestSupport::RgbImage Draw()
    {
        renderer->clearColour = {0.1f, 0.1f, 0.1f, 1.0f};
        groups->Update();
        models->Render();
        Image image;
        renderer->TakeScreenshot(image);
        TestSupport::RgbImage rgb;
        rgb.width = 160;
        rgb.height = 120;
        for (int y = 0; y < rgb.height; ++y)
            for (int x = 0; x < rgb.width; ++x)
            {
                const std::uint8_t* p = image.Row(479 - std::uint32_t(y) * 4) + std::size_t(x) * 16;
                rgb.pixels.insert(rgb.pixels.end(), p, p + 3);
            }
        return rgb;
    }

    std::unique_ptr<SpriteGroupManager> groups;
};

} // namespace

TEST_F(SpriteDrawTest, SpritesAreDrawnBackToFront)
{
    SpriteGroup& group = *groups->CreateSpriteGroup(4, ShaderDescriptor(), false);
    // Handed out in an order that is neither near to far nor far to near.
    group.AddSprite({0.0f, 0.0f, -20.0f}, 6.0f, {0.0f, 0.8f, 0.0f, 1.0f});
    group.AddSprite({0.6f, 0.3f, -5.0f}, 0.8f, {0.9f, 0.1f, 0.1f, 1.0f});
    group.AddSprite({-0.8f, -0.5f, -10.0f}, 2.5f, {0.2f, 0.3f, 1.0f, 1.0f});
    const std::uint32_t turned = group.AddSprite({3.0f, -2.0f, -9.0f}, 1.0f, {1.0f, 1.0f, 0.0f, 1.0f});
    group.sprites[turned].rotation = 0.5f;

    const TestSupport::RgbImage sorted = Draw();
    EXPECT_TRUE(TestSupport::MatchesReference("render", "sprites_back_to_front", sorted));
    // The near red sprite lies over the middle blue one, which lies over the far green one.
    EXPECT_EQ(sorted.At(85, 58), 0xE61A1Au);
    EXPECT_EQ(sorted.At(70, 65), 0x334DFFu);

    // Drawn in index order instead, the far sprite (handed out first, so the highest index) covers them.
    group.depthSort = false;
    const TestSupport::RgbImage unsorted = Draw();
    EXPECT_EQ(unsorted.At(85, 58), 0x00CC00u);
    EXPECT_EQ(unsorted.At(70, 65), 0x00CC00u);
}
