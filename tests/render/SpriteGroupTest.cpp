/*
 * Checks how a sprite group turns its live sprites into camera-facing quads in the vertex and
 * index buffers of its model. Each test makes a group through the manager and hands out sprites;
 * where geometry matters, it then calls Update and reads the buffers back. Quads lie in draw
 * order, so quad k belongs to sprite drawOrder[k], not to sprite k. The model's index count
 * follows the number of drawn sprites, six indices for each.
 */
#include "ModelFixture.h"

#include "render/Camera.h"
#include "render/GeometryAccess.h"
#include "render/ShaderDescriptor.h"
#include "render/SpriteGroup.h"
#include "render/SpriteGroupManager.h"

#include <cmath>
#include <limits>

using namespace Nerovane;
using namespace RenderTest;

namespace
{

class SpriteGroupTest : public ModelWorld
{
protected:
    SpriteGroupTest() { SpriteGroupManager::Publish(&groups); }

    SpriteGroup& Make(std::uint32_t count)
    {
        return *groups.CreateSpriteGroup(count, ShaderDescriptor(), false);
    }

    /// The quad of the k-th sprite drawn.
    static std::array<Vector3, 4> Quad(const SpriteGroup& group, std::uint32_t k)
    {
        std::array<Vector3, 4> corners;
        for (std::uint32_t c = 0; c < 4; ++c)
            corners[c] = VertexPosition(*group.model->vertexBuffer, 4 * k + c);
        return corners;
    }

    // Being a member of the derived fixture, it is destroyed before the members of ModelWorld.
    // Deleting a group also takes its model out of the model list, so that list has to outlive the
    // groups.
    SpriteGroupManager groups;
};

void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

} // namespace

// The free queue gives out its back entry, so three sprites come as 2, 1, 0. Returning 2 twice
// must queue it once: a second entry would make the later call give 2 again where 0 is expected.
TEST_F(SpriteGroupTest, FreeQueueHandsOutTheLastIndexFirstAndTakesReturnsBack)
{
    SpriteGroup& group = Make(3);
    EXPECT_EQ(group.model->flags, SpriteGroup::kModelFlags);
    EXPECT_EQ(group.AddSprite({1, 2, 3}, 0.5f, {1, 0, 0, 1}), 2u);
    EXPECT_EQ(group.AddSprite({}, 1, {}), 1u);
    group.ReturnSprite(2);
    group.ReturnSprite(2);
    EXPECT_EQ(group.AddSprite({}, 1, {}), 2u);
    EXPECT_EQ(group.AddSprite({4, 5, 6}, 2, {}), 0u);
    // 0 is also a valid index, so the result alone does not tell a caller that the group is full.
    // The size check that follows does: sprite 0 keeps size 2 and does not take 9.
    EXPECT_EQ(group.AddSprite({7, 7, 7}, 9, {}), 0u) << "an empty queue gives 0";
    EXPECT_EQ(group.sprites[0].size, 2.0f) << "and leaves sprite 0 alone";
    EXPECT_TRUE(group.freeSprites.empty());

    // Two triangles per sprite over its four corners, texture corners (0,0) (0,1) (1,0) (1,1).
    const IndexBuffer& indices = *group.model->indexBuffer;
    // Both triangles share the edge between corners 1 and 2, and the second sprite's indices are
    // the first's plus 4. No Update has run here, so this layout is in place beforehand.
    const std::uint32_t expected[] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    for (std::uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(indices.IndexAt(i), expected[i]) << i;
    // Vertex 6 is corner 2 of the second quad, since 6 = 4 * 1 + 2, hence texture corner (1,0).
    const Vector2 uv = VertexTexCoord(*group.model->vertexBuffer, 6);
    EXPECT_EQ(uv.x, 1.0f);
    EXPECT_EQ(uv.y, 0.0f);
}

TEST_F(SpriteGroupTest, QuadsFaceTheCameraFarthestFirstWithTheirColours)
{
    Camera& camera = *cameras.currentCamera;
    SpriteGroup& group = Make(4);
    group.colour = {1.0f, 0.5f, 1.0f, 1.0f};
    // Indices count down from 3, so near is 3, far is 2 and the middle sprite is 1. Sorted by
    // distance the draw order is 2, 1, 3.
    const std::uint32_t near = group.AddSprite({0, 0, -5}, 1.0f, {1, 1, 1, 1});
    const std::uint32_t far = group.AddSprite({2, 0, -20}, 2.0f, {0.5f, 0.5f, 0.5f, 1});
    group.AddSprite({-2, 0, -10}, 0.5f, {0, 1, 0, 0.5f});
    group.Update();

    ASSERT_EQ(group.drawOrder.size(), 3u);
    EXPECT_EQ(group.drawOrder.front(), far);
    EXPECT_EQ(group.drawOrder.back(), near);
    const Vector3 r = camera.rightAxis;
    const Vector3 u = camera.upAxis;
    // Size is the distance from the centre to each side, measured along the camera's right and up
    // axes, so a sprite of size 2 is 4 wide.
    const auto corner = [&](const Vector3& p, float s, float a, float b)
    {
        return Vector3{p.x + s * (a * r.x + b * u.x), p.y + s * (a * r.y + b * u.y),
                       p.z + s * (a * r.z + b * u.z)};
    };
    const std::array<Vector3, 4> quad = Quad(group, 0);
    ExpectNear(quad[0], corner({2, 0, -20}, 2.0f, -1, -1));
    ExpectNear(quad[1], corner({2, 0, -20}, 2.0f, -1, 1));
    ExpectNear(quad[2], corner({2, 0, -20}, 2.0f, 1, -1));
    ExpectNear(quad[3], corner({2, 0, -20}, 2.0f, 1, 1));
    // Sprite colour times group colour, packed as ARGB and rounded: green is 0.5 * 0.5 = 0.25, and
    // 63.75 becomes 0x40. Vertex 7 belongs to the second quad, the middle sprite, whose alpha 0.5
    // becomes 0x80.
    EXPECT_EQ(VertexColour(*group.model->vertexBuffer, 0), 0xFF804080u);
    EXPECT_EQ(VertexColour(*group.model->vertexBuffer, 7), 0x80008000u);
    EXPECT_EQ(group.model->indexBuffer->indexCount, 18u);
    // The centre is the plain mean of the positions, not weighted by size: z is (-5 - 20 - 10) /
    // 3.
    ExpectNear(group.centre, {0.0f, 0.0f, -35.0f / 3.0f});

    // Without the depth sort, index order (the last handed out is the highest index).
    group.depthSort = false;
    group.Update();
    EXPECT_EQ(group.drawOrder, (std::vector<std::uint32_t>{1, 2, 3}));

    // A hidden group is left as it was.
    group.ReturnSprite(near);
    group.model->flags &= ~ModelVisible;
    group.Update();
    EXPECT_EQ(group.model->indexBuffer->indexCount, 18u);
    group.model->flags |= ModelVisible;
    group.Update();
    EXPECT_EQ(group.model->indexBuffer->indexCount, 12u);

    // This also returns sprite 0, which was never handed out, and near for a second time; both
    // must do no harm. With nothing left to average, the centre becomes the origin instead of a
    // division by zero.
    for (std::uint32_t i = 0; i < 4; ++i)
        group.ReturnSprite(i);
    group.Update();
    EXPECT_EQ(group.model->indexBuffer->indexCount, 0u);
    ExpectNear(group.centre, {});
}

TEST_F(SpriteGroupTest, RotationTurnsCornersAboutTheViewAxis)
{
    SpriteGroup& group = Make(1);
    const Vector3 p{1, 2, -10};
    group.AddSprite(p, 1.0f, {1, 1, 1, 1});
    group.Update();
    const std::array<Vector3, 4> straight = Quad(group, 0);

    // Such a turn would shift a corner by about 5e-5 along each axis, more than the 1e-5
    // tolerance. The check therefore passes only if so small an angle counts as no rotation.
    group.sprites[0].rotation = 0.00005f;
    group.Update();
    for (std::uint32_t c = 0; c < 4; ++c)
        ExpectNear(Quad(group, 0)[c], straight[c]);

    // A quarter turn about the view axis: each corner takes the place of the next one round the square.
    group.sprites[0].rotation = static_cast<float>(M_PI / 2);
    group.Update();
    // The sense of the turn depends on the view axis, so it is pinned before the corners are
    // compared. Corner (-1,-1) then moves to (1,-1), which is corner 2.
    ASSERT_EQ(cameras.currentCamera->forwardAxis.z, 1.0f);
    const std::array<Vector3, 4> turned = Quad(group, 0);
    ExpectNear(turned[0], straight[2]);
    ExpectNear(turned[2], straight[3]);
    ExpectNear(turned[3], straight[1]);
}

TEST_F(SpriteGroupTest, BrokenNumbersNeverReachAVertex)
{
    SpriteGroup& group = Make(4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    group.AddSprite({nan, 0, -5}, 1.0f, {1, 1, 1, 1});
    group.AddSprite({0, 0, -5}, nan, {1, 1, 1, 1});
    // Size 3e38 is finite and just below the float limit, so this sprite is drawn in spite of its
    // NaN colour. Together with sprite 0, whose rotation is infinite, it makes the two quads, or
    // eight vertices, checked below.
    group.AddSprite({0, 0, -5}, 3e38f, {nan, 1, 1, 1});
    group.AddSprite({1, 1, -5}, 1.0f, {1, 1, 1, 1});
    group.sprites[0].rotation = inf;
    group.Update();
    ASSERT_EQ(group.drawOrder.size(), 2u) << "sprites without a finite place or size are not drawn";
    for (std::uint32_t v = 0; v < 8; ++v)
    {
        const Vector3 p = VertexPosition(*group.model->vertexBuffer, v);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << v;
    }
    EXPECT_TRUE(std::isfinite(group.centre.x));
}

TEST_F(SpriteGroupTest, CopiesDrawThroughTheirOwnModelInstance)
{
    SpriteGroup& source = Make(2);
    source.AddSprite({0, 0, -5}, 1.0f, {1, 1, 1, 1});
    SpriteGroup& copy = *groups.CreateSpriteGroup(source);
    EXPECT_EQ(groups.groups.GetCount(), 2);
    EXPECT_NE(copy.model, source.model);
    EXPECT_NE(copy.model->vertexBuffer.get(), source.model->vertexBuffer.get());
    // The copy takes over the free queue and the live sprites, so its next AddSprite gives index 0
    // and leaves the source's queue alone.
    EXPECT_EQ(copy.freeSprites, source.freeSprites);
    EXPECT_FALSE(copy.sprites[1].dead);
    EXPECT_EQ(copy.model->indexBuffer->IndexAt(5), 3u);
    EXPECT_EQ(models.models.GetCount(), 2);

    // Each group is one draw of its live sprites in the overlay group.
    copy.AddSprite({1, 0, -6}, 1.0f, {1, 1, 1, 1});
    renderer.Name(*source.model, "source");
    renderer.Name(*copy.model, "copy");
    groups.Update();
    models.Render();
    const std::vector<std::string> draws = renderer.TakeCalls("Draw");
    // The number at the end counts triangles: one live sprite gives 2, two give 4.
    EXPECT_NE(std::find(draws.begin(), draws.end(), "Draw source list 2"), draws.end());
    EXPECT_NE(std::find(draws.begin(), draws.end(), "Draw copy list 4"), draws.end());

    // The manager has to let go of the group before it is deleted, or its list would keep a
    // dangling pointer.
    groups.groups.Remove(&copy);
    delete &copy;
    EXPECT_EQ(models.models.GetCount(), 1) << "a deleted group takes its model along";
}

TEST_F(SpriteGroupTest, CountsBeyondTheNarrowIndexBufferAreCut)
{
    SpriteGroup& group = Make(20000);
    // 10922 sprites need 65532 indices; one more would need 65538 and pass the 16-bit range.
    EXPECT_EQ(group.spriteCount, SpriteGroup::kMaxSprites);
    EXPECT_FALSE(group.model->indexBuffer->wide);
    EXPECT_TRUE(log.Contains("Sprite group of 20000 sprites limited to 10922"));
    SpriteGroup& empty = Make(0);
    EXPECT_EQ(empty.AddSprite({}, 1, {}), 0u);
    empty.Update();
    EXPECT_EQ(empty.model->indexBuffer->indexCount, 0u);
}
