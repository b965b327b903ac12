#include "render/Skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Nerovane;

namespace
{

const float kHalfRoot2 = std::sqrt(0.5f);
/// 90 degrees about z, and about x.
const Vector4 kQuarterZ{0.0f, 0.0f, kHalfRoot2, kHalfRoot2};
const Vector4 kQuarterX{kHalfRoot2, 0.0f, 0.0f, kHalfRoot2};
const Vector4 kNoTurn{0.0f, 0.0f, 0.0f, 1.0f};

BoneKey Key(Vector3 translation, Vector4 rotation, float scale = 1.0f)
{
    return {translation, rotation, {scale, scale, scale}};
}

void ExpectNear(const Vector3& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
    EXPECT_NEAR(actual.z, z, 1e-5f);
}

/// Where a bone's position transform takes a point of its space.
Vector3 Place(const Skeleton& skeleton, std::uint32_t bone, Vector3 point)
{
    return TransformPoint(skeleton.bones[bone].positionTransform, point);
}

} // namespace

TEST(Skeleton, TwoBoneSkinningFollowsTheBones)
{
    // Bone 0 slides from x = 1 to x = 3; bone 1 turns a quarter about z at twice the size around pivot (1, 0, 0),
    // raised by its rest translation.
    Skeleton skeleton(2);
    skeleton.bones[1].pivot = {1.0f, 0.0f, 0.0f};
    skeleton.bones[1].restTranslation = {0.0f, 0.0f, 1.0f};
    const std::vector<BoneKey> keys = {
        Key({1, 0, 0}, kNoTurn), Key({0, 0, 0}, kQuarterZ, 2.0f), // frame 0
        Key({3, 0, 0}, kNoTurn), Key({0, 0, 0}, kQuarterZ, 2.0f), // frame 1
    };
    skeleton.Pose(keys, 0, 1, 0.5f);

    ExpectNear(Place(skeleton, 0, {0, 1, 0}), 2, 1, 0);
    ExpectNear(Place(skeleton, 1, {1, 0, 0}), 0, 4, 1);

    const std::vector<SkinInfluence> influences = {
        {0, 0.5f, {0, 1, 0}, {0, 0, 1}},
        {1, 0.5f, {1, 0, 0}, {1, 0, 0}},
        {9, 1.0f, {5, 5, 5}, {5, 5, 5}}, // no such bone: adds nothing
    };
    Vector3 position;
    Vector3 normal;
    skeleton.Skin(influences, position, normal);
    ExpectNear(position, 1.0f, 2.5f, 0.5f);
    // Normals take the full 3x4 part too: bone 1's pivot offset is rotated and scaled into it.
    ExpectNear(normal, 0.0f, 2.0f, 0.5f);
}

TEST(Skeleton, RotationBlending)
{
    struct Case
    {
        const char* name;
        Vector4 rest;
        Vector4 current;
        Vector4 next;
        Vector3 expected; // where (1, 0, 0) goes
    };
    const Vector4 flipped{-kQuarterZ.x, -kQuarterZ.y, -kQuarterZ.z, -kQuarterZ.w};
    const Case cases[] = {
        {"rest applies after the animation", kQuarterX, kQuarterZ, kQuarterZ, {0, 0, 1}},
        {"q and -q blend without a flip", kNoTurn, kQuarterZ, flipped, {0, 1, 0}},
        {"zero quaternion is no turn", kNoTurn, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0}},
        {"unnormalised blend is a pure rotation", kNoTurn, kNoTurn, kQuarterZ, {kHalfRoot2, kHalfRoot2, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Skeleton skeleton(1);
        skeleton.bones[0].restRotation = c.rest;
        const std::vector<BoneKey> keys = {Key({}, c.current), Key({}, c.next)};
        skeleton.Pose(keys, 0, 1, 0.5f);
        const Vector3 placed = Place(skeleton, 0, {1, 0, 0});
        ASSERT_FALSE(std::isnan(placed.x) || std::isnan(placed.y) || std::isnan(placed.z));
        ExpectNear(placed, c.expected.x, c.expected.y, c.expected.z);
    }
}

TEST(Skeleton, BoxCountsOnlyIncludedBones)
{
    Skeleton skeleton(2);
    ExpectNear(skeleton.box.worldMin, -0.5f, -0.5f, -0.5f);
    for (Bone& bone : skeleton.bones)
    {
        bone.box.localMin = {-1, -1, -1};
        bone.box.localMax = {1, 1, 1};
    }
    skeleton.bones[1].boundsExcluded = 1;
    const std::vector<BoneKey> keys = {Key({10, 0, 0}, kNoTurn), Key({-50, 0, 0}, kNoTurn)};
    skeleton.Pose(keys, 0, 0, 0.0f);
    ExpectNear(skeleton.box.worldMin, 9, -1, -1);
    ExpectNear(skeleton.box.worldMax, 11, 1, 1);
    ExpectNear(skeleton.bones[1].box.worldMin, -51, -1, -1);

    // Keys for a frame the array does not hold leave the pose alone.
    skeleton.Pose(keys, 0, 1, 0.5f);
    ExpectNear(skeleton.box.worldMin, 9, -1, -1);

    const Skeleton copy(skeleton);
    EXPECT_EQ(copy.bones.size(), 2u);
    ExpectNear(copy.box.worldMax, 11, 1, 1);
}
