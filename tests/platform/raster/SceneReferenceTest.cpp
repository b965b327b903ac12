#include "RasterFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace RasterTest;

namespace
{

/// Direct3D's left-handed perspective projection (looking along +z).
Matrix Perspective(float fovY, float aspect, float nearZ, float farZ)
{
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    Matrix m;
    m.m[0][0] = yScale / aspect;
    m.m[1][1] = yScale;
    m.m[2][2] = farZ / (farZ - nearZ);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -nearZ * farZ / (farZ - nearZ);
    m.m[3][3] = 0.0f;
    return m;
}

/// Direct3D's left-handed orthographic projection of a width x height volume centred on the axis.
Matrix Orthographic(float width, float height, float nearZ, float farZ)
{
    Matrix m;
    m.m[0][0] = 2.0f / width;
    m.m[1][1] = 2.0f / height;
    m.m[2][2] = 1.0f / (farZ - nearZ);
    m.m[3][2] = nearZ / (nearZ - farZ);
    return m;
}

bool Contains(const ColourSurface& surface, std::uint32_t rgb)
{
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (surface.ReadRgb(x, y) == rgb)
                return true;
    return false;
}

} // namespace

TEST(RasterScene, CullingDropsTheChosenWinding)
{
    struct Case
    {
        Cull cull;
        const char* reference;
        bool clockwiseShown;
        bool counterClockwiseShown;
    };
    const Case cases[] = {{Cull::None, "cull_none", true, true},
                          {Cull::Clockwise, "cull_cw", false, true},
                          {Cull::CounterClockwise, "cull_ccw", true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reference);
        ColourSurface target(64, 64, ColourFormat::X8R8G8B8);
        Device device(1);
        SetUpFlat(device, target);
        device.States().cull = c.cull;
        // Clockwise on screen (y down): (4, 4) -> (28, 4) -> (4, 28). The second is the mirror.
        DrawList(device,
                 {{4, 4, 0, 0xFFFF4040}, {28, 4, 0, 0xFFFF4040}, {4, 28, 0, 0xFFFF4040},
                  {36, 36, 0, 0xFF40FF40}, {36, 60, 0, 0xFF40FF40}, {60, 36, 0, 0xFF40FF40}},
                 {0, 1, 2, 3, 4, 5});
        EXPECT_EQ(Contains(target, 0xFF4040), c.clockwiseShown);
        EXPECT_EQ(Contains(target, 0x40FF40), c.counterClockwiseShown);
        EXPECT_TRUE(MatchesReference(c.reference, target));
    }
}

TEST(RasterScene, StripKeepsOneWindingUnderCulling)
{
    ColourSurface target(64, 64, ColourFormat::X8R8G8B8);
    Device device(1);
    SetUpFlat(device, target);
    device.States().cull = Cull::Clockwise;
    // A zigzag strip whose first triangle is counter-clockwise: every triangle must survive the culling.
    std::vector<TestVertex> strip;
    for (int i = 0; i < 8; ++i)
    {
        const std::uint32_t colour = 0xFF000000 | std::uint32_t(i * 36) << 16 | std::uint32_t(255 - i * 30) << 8 | 0x80;
        strip.push_back({4.0f + 8.0f * float(i), i % 2 ? 56.0f : 8.0f, 0, colour});
    }
    DrawList(device, strip, {0, 1, 2, 3, 4, 5, 6, 7}, Primitive::TriangleStrip);
    for (const int x : {8, 16, 24, 32, 40, 48})
        EXPECT_NE(target.ReadRgb(x, 32), 0u) << x;
    EXPECT_TRUE(MatchesReference("strip", target));
}

TEST(RasterScene, PerspectiveGroundClippedAtTheNearPlane)
{
    ColourSurface target(64, 64, ColourFormat::X8R8G8B8);
    DepthSurface depth(64, 64, DepthFormat::D16);
    Device device(1);
    device.SetRenderTarget(&target);
    device.SetDepthStencil(&depth);
    device.SetTransform(TransformKind::Projection, Perspective(1.2f, 1.0f, 1.0f, 50.0f));
    device.States().lighting = false;
    device.States().cull = Cull::None;
    device.States().depthCompare = Compare::Less;
    device.Clear(ClearColour | ClearDepth, 0xFF102030, 1.0f, 0);
    // A checkered ground under the eye, from behind it (z = -10) to beyond the far plane (z = 80).
    std::vector<TestVertex> ground;
    std::vector<std::uint16_t> indices;
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 4; ++i)
        {
            const float x0 = -8.0f + 4.0f * float(i);
            const float z0 = -10.0f + 15.0f * float(j);
            const std::uint32_t colour = (i + j) % 2 ? 0xFFE0C080 : 0xFF4080E0;
            const std::uint16_t base = std::uint16_t(ground.size());
            ground.push_back({x0, -1.5f, z0, colour});
            ground.push_back({x0 + 4.0f, -1.5f, z0, colour});
            ground.push_back({x0, -1.5f, z0 + 15.0f, 0xFFFFFFFF});
            ground.push_back({x0 + 4.0f, -1.5f, z0 + 15.0f, 0xFFFFFFFF});
            indices.insert(indices.end(), {base, std::uint16_t(base + 1), std::uint16_t(base + 2),
                                           std::uint16_t(base + 2), std::uint16_t(base + 1),
                                           std::uint16_t(base + 3)});
        }
    DrawList(device, ground, indices);
    EXPECT_EQ(target.ReadRgb(32, 10), 0x102030u); // above the horizon: nothing
    EXPECT_NE(target.ReadRgb(32, 63), 0x102030u); // the ground reaches the bottom edge
    EXPECT_TRUE(MatchesReference("clip_near_plane", target));
}

TEST(RasterScene, OrthographicVolumeWithNegativeNearPlane)
{
    // The GUI camera's volume: near -500, far 500. Depth -400 and 400 are inside, 600 is not.
    ColourSurface target(16, 16, ColourFormat::X8R8G8B8);
    Device device(1);
    device.SetRenderTarget(&target);
    device.SetTransform(TransformKind::Projection, Orthographic(16, 16, -500, 500));
    device.States().lighting = false;
    device.States().depthEnable = false;
    device.States().cull = Cull::None;
    DrawRect(device, -8, -8, 0, 0, 0xFFFF0000, -400.0f);
    DrawRect(device, 0, 0, 8, 8, 0xFF00FF00, 400.0f);
    DrawRect(device, -8, 0, 0, 8, 0xFF0000FF, 600.0f);
    EXPECT_EQ(target.ReadRgb(4, 12), 0xFF0000u); // y up in this volume
    EXPECT_EQ(target.ReadRgb(12, 4), 0x00FF00u);
    EXPECT_EQ(target.ReadRgb(4, 4), 0u);
}

TEST(RasterScene, HugeTrianglesKeepTheirGradientThroughTheGuardBand)
{
    struct Case
    {
        const char* reference;
        float scale;
    };
    // The same gradient triangle at growing sizes: inside the guard band, past it (cut at the
    // sides), and absurdly large. Colours stay those of the plane through the three vertices.
    const Case cases[] = {{"clip_guard_band_inside", 100.0f}, {"clip_guard_band_cut", 1e5f}, {"clip_huge", 1e18f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reference);
        ColourSurface target(64, 64, ColourFormat::X8R8G8B8);
        Device device(1);
        SetUpFlat(device, target);
        const float s = c.scale;
        // Colour varies only with x across the target; the corners lie far outside.
        DrawList(device,
                 {{32 - s, 32 - s, 0, 0xFF000000}, {32 + s, 32 - s, 0, 0xFFFF0000}, {32, 32 + s, 0, 0xFF808000}},
                 {0, 1, 2});
        EXPECT_TRUE(MatchesReference(c.reference, target));
    }
}

TEST(RasterScene, DegenerateTrianglesDrawNothing)
{
    ColourSurface target(16, 16, ColourFormat::X8R8G8B8);
    Device device(1);
    SetUpFlat(device, target);
    DrawList(device, {{1, 1, 0, 0xFFFFFFFF}, {9, 9, 0, 0xFFFFFFFF}, {5, 5, 0, 0xFFFFFFFF}, {14, 2, 0, 0xFFFFFFFF}},
             {0, 1, 2, 0, 0, 3, 3, 3, 3});
    EXPECT_FALSE(Contains(target, 0xFFFFFF));
}

TEST(RasterScene, DegenerateTrianglesBesideAWholeOneReference)
{
    // Zero-area triangles (collinear, repeated vertices, a sliver thinner than the snapping grid)
    // around a whole triangle: only the whole one shows, with its edges as drawn alone.
    ColourSurface target(64, 64, ColourFormat::X8R8G8B8);
    Device device(1);
    SetUpFlat(device, target);
    device.Clear(ClearColour, 0xFF202020, 1.0f, 0);
    DrawList(device,
             {{8, 8, 0, 0xFFFF0000}, {56, 20, 0, 0xFF00FF00}, {20, 56, 0, 0xFF0000FF}, {2, 62, 0, 0xFFFFFFFF},
              {62, 2, 0, 0xFFFFFFFF}, {32, 32, 0, 0xFFFFFFFF}, {2, 40.0f, 0, 0xFFFFFFFF},
              {62, 40.001f, 0, 0xFFFFFFFF}, {30, 40.0005f, 0, 0xFFFFFFFF}},
             {3, 4, 5, 0, 1, 2, 5, 5, 5, 0, 0, 1, 6, 7, 8});
    EXPECT_FALSE(Contains(target, 0xFFFFFF));
    EXPECT_TRUE(MatchesReference("clip_degenerate", target));
}

TEST(RasterScene, SixteenBitTargetReference)
{
    ColourSurface target(64, 64, ColourFormat::R5G6B5);
    Device device(1);
    SetUpFlat(device, target);
    device.Clear(ClearColour, 0xFF203040, 1.0f, 0);
    DrawList(device, {{2, 2, 0, 0xFFFF0000}, {62, 10, 0, 0xFF00FF00}, {20, 62, 0, 0xFF0000FF}}, {0, 1, 2});
    device.States().blendEnable = true;
    device.States().sourceBlend = BlendFactor::SourceAlpha;
    device.States().destinationBlend = BlendFactor::InverseSourceAlpha;
    DrawRect(device, 24, 24, 60, 60, 0x60FFFFFF);
    EXPECT_TRUE(MatchesReference("target_16bit", target));
}
