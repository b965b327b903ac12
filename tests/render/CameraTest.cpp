/*
 * Checks culling, projection and camera bookkeeping by their numbers, with no device set up. The
 * frustum tests turn boxes into bounding spheres and query camera.frustum, which follows the
 * camera's fields only after UpdateProjection, so the fields are set first and that call comes
 * next. The other tests cover vertex colours, the orthographic matrices and the reuse of camera
 * slots.
 */
#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/Frustum.h"
#include "render/RenderMath.h"
#include "render/RenderSystem.h"
#include "render/GeometryAccess.h"

#include <gtest/gtest.h>

using namespace Nerovane;

namespace
{

// Builds a cube, not a sphere: the frustum test uses the sphere around it, whose radius is half *
// sqrt(3). A half size of 0.0002 therefore gives about 0.00035.
BoundingBox Sphere(float x, float y, float z, float half)
{
    BoundingBox box;
    box.localMin = {x - half, y - half, z - half};
    box.localMax = {x + half, y + half, z + half};
    box.Transform(false);
    return box;
}

} // namespace

TEST(VertexBuffer, OnlyBuffersWithColoursTakeColours)
{
    VertexBuffer_D3D7 plain(0, false, 2);
    // Non-zero bytes make a stray write visible; a colour of all zeros written over zeroed storage
    // would go unnoticed.
    SetVertexTexCoord(plain, 1, {0.25f, 0.75f});
    const std::vector<std::byte> before(plain.data.get(), plain.data.get() + plain.ByteSize());
    plain.SetColor(0, 0, 0, 0);
    plain.ScaleColors(0.5f);
    EXPECT_EQ(std::vector<std::byte>(plain.data.get(), plain.data.get() + plain.ByteSize()), before);

    VertexBuffer_D3D7 coloured(1, true, 2);
    coloured.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    coloured.ScaleColors(0.5f);
    // The layout is 0xAARRGGBB: alpha 1.0 scaled by 0.5 becomes 0x80, while red keeps its 0xFF.
    EXPECT_EQ(VertexColour(coloured, 0), 0x80FF0000u);
}

TEST(Frustum, SphereTestRejectsTinyBoxesAndSpheresOnTheBoundary)
{
    Camera camera(false);
    camera.UpdateProjection(1.0f);
    EXPECT_TRUE(camera.frustum.SphereInFrustum(Sphere(0, 0, -5, 1)));
    EXPECT_FALSE(camera.frustum.SphereInFrustum(Sphere(0, 0, -5, 0.0002f))) << "radius below 0.001";
    EXPECT_FALSE(camera.frustum.SphereInFrustum(Sphere(0, 0, 5, 1))) << "behind";
    EXPECT_FALSE(camera.frustum.SphereInFrustum(Sphere(0, 0, -1003, 1))) << "beyond far";

    // A plane x = 0 facing +x: a sphere exactly its radius outside is rejected.
    Frustum frustum;
    // A zero normal with distance 100 puts every point 100 units inside, so these planes reject
    // nothing and the left plane alone decides.
    for (Plane& plane : frustum.planes)
        plane = Plane(0, 0, 0, 100);
    frustum.planes[Frustum::Left] = Plane(1, 0, 0, 0);
    // The box extends along x only, so its radius is exactly 1 with no square root to round. At x
    // = -1 the distance equals -radius and is rejected; at -0.75 it is not.
    const auto flat = [](float x) {
        BoundingBox box;
        box.localMin = {x - 1.0f, 0, 0};
        box.localMax = {x + 1.0f, 0, 0};
        box.Transform(false);
        return box;
    };
    EXPECT_FALSE(frustum.SphereInFrustum(flat(-1.0f)));
    EXPECT_TRUE(frustum.SphereInFrustum(flat(-0.75f)));
}

TEST(Frustum, EachPlaneRejectsASphereBeyondItsRadius)
{
    // An orthographic box volume: x 0..10, y 0..8, z -1 (near) to -100 (far). Boxes of half size 1 have
    // the radius sqrt(3), about 1.732.
    Camera camera(true);
    camera.orthoWidth = 10.0f;
    camera.orthoHeight = 8.0f;
    camera.nearPlane = 1.0f;
    camera.farPlane = 100.0f;
    camera.UpdateProjection(1.0f);
    const struct
    {
        const char* plane;
        Vector3 boundary;
        Vector3 outward;
    } cases[] = {
        {"right", {10, 4, -50}, {1, 0, 0}},  {"left", {0, 4, -50}, {-1, 0, 0}},
        {"bottom", {5, 0, -50}, {0, -1, 0}}, {"top", {5, 8, -50}, {0, 1, 0}},
        {"far", {5, 4, -100}, {0, 0, -1}},   {"near", {5, 4, -1}, {0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.plane);
        // Moves the centre outward from a point on one face that stays at least 4 units from the
        // other planes, more than the radius, so only the named plane can reject.
        const auto at = [&](float beyond) {
            return Sphere(c.boundary.x + c.outward.x * beyond, c.boundary.y + c.outward.y * beyond,
                          c.boundary.z + c.outward.z * beyond, 1.0f);
        };
        EXPECT_TRUE(camera.frustum.SphereInFrustum(at(-0.5f))) << "inside";
        EXPECT_TRUE(camera.frustum.SphereInFrustum(at(1.6f))) << "centre outside, sphere still reaching in";
        EXPECT_FALSE(camera.frustum.SphereInFrustum(at(1.9f))) << "wholly outside";
    }
}

TEST(Camera, OrthographicGuiCameraMapsItsAreaToTheDevice)
{
    Camera camera(true);
    camera.orthoWidth = 800;
    camera.orthoHeight = 600;
    camera.nearPlane = -500;
    camera.farPlane = 500;
    camera.UpdateProjection(800.0f / 600.0f);
    EXPECT_FLOAT_EQ(camera.deviceProjection.At(0, 0), 2.0f / 800);
    EXPECT_FLOAT_EQ(camera.deviceProjection.At(3, 0), -1.0f);
    // Device depth runs from 0 to 1, so z = 0, midway between -500 and 500, lands on 0.5.
    EXPECT_FLOAT_EQ(camera.deviceProjection.At(3, 2), 0.5f);
    EXPECT_FLOAT_EQ(camera.projection.m[12], -1.0f);
    EXPECT_TRUE(camera.frustum.SphereInFrustum(Sphere(400, 300, 0, 10)));
    EXPECT_FALSE(camera.frustum.SphereInFrustum(Sphere(900, 300, 0, 10)));
    // The biased depth range is one unit longer, 1001 instead of 1000.
    EXPECT_FLOAT_EQ(camera.deviceProjectionZBiased.At(2, 2), 1.0f / (-500.0f - 501.0f));

    // A change reaches the device matrices at the same update, not one later.
    camera.orthoWidth = 400;
    camera.UpdateProjection(800.0f / 600.0f);
    EXPECT_FLOAT_EQ(camera.deviceProjection.At(0, 0), 2.0f / 400);
}

TEST(CameraManager, AFreedSlotIsReusedLastInFirstOut)
{
    CameraManager cameras;
    Camera* a = cameras.CreateCamera(true);
    Camera* b = cameras.CreateCamera(false);
    EXPECT_EQ(cameras.slots.size(), 3u);
    cameras.DestroyCamera(a);
    cameras.DestroyCamera(b);
    // Destroying b twice must not list its slot twice: freeSlots would go from {1, 2, 2} to {1, 2}
    // after the next creation instead of {1}.
    cameras.DestroyCamera(b);
    cameras.CreateCamera(true);
    EXPECT_EQ(cameras.activeCameras, (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(cameras.freeSlots, (std::vector<std::uint32_t>{1}));
    cameras.lastAppliedCamera = cameras.currentCamera;
    cameras.Update(640, 480);
    EXPECT_EQ(cameras.lastAppliedCamera, nullptr);
    EXPECT_EQ(cameras.viewportWidth, 640u);
}
