#include "RasterFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace RasterTest;

TEST(RasterBadInput, IndicesPastTheVerticesSkipTheirTriangles)
{
    ColourSurface target(16, 16, ColourFormat::X8R8G8B8);
    Device device(1);
    SetUpFlat(device, target);
    // Exactly three vertices in memory (ASan catches any read past them).
    const std::vector<std::byte> bytes =
        Pack({{0, 0, 0, 0xFFFF0000}, {8, 0, 0, 0xFFFF0000}, {0, 8, 0, 0xFFFF0000}});
    const std::uint16_t narrow[] = {0, 1, 3, 0, 1, 2, 65535, 0, 1};
    device.DrawIndexed(Primitive::TriangleList, VertexLayout::PositionNormalColourTexture, bytes, narrow);
    EXPECT_EQ(target.ReadRgb(1, 1), 0xFF0000u);
    EXPECT_EQ(device.PixelsShaded(), 36u);
    const std::uint32_t wide[] = {0xFFFFFFFF, 1, 2, 0x80000000};
    device.DrawIndexed(Primitive::TriangleStrip, VertexLayout::PositionNormalColourTexture, bytes, wide);
    EXPECT_EQ(device.PixelsShaded(), 36u);
    // A byte count that is not a whole number of vertices leaves the tail unread.
    device.DrawIndexed(Primitive::TriangleList, VertexLayout::PositionNormalColourTexture,
                       std::span(bytes).first(bytes.size() - 1), narrow);
    EXPECT_EQ(device.PixelsShaded(), 36u);
    // Fewer than three indices, or a list with a ragged tail.
    const std::uint16_t two[] = {0, 1};
    device.DrawIndexed(Primitive::TriangleStrip, VertexLayout::PositionNormalColourTexture, bytes, two);
    EXPECT_EQ(device.PixelsShaded(), 36u);
}

TEST(RasterBadInput, NonFiniteCoordinatesDrawNothingAndExtremeOnesClip)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    ColourSurface target(16, 16, ColourFormat::X8R8G8B8);
    DepthSurface depth(16, 16, DepthFormat::D24S8);
    Device device(1);
    SetUpFlat(device, target);
    device.SetDepthStencil(&depth);
    device.States().depthEnable = true;
    device.Clear(ClearDepth, 0, 1.0f, 0);
    const std::vector<std::vector<TestVertex>> triangles = {
        {{nan, 0, 0}, {8, 0, 0}, {0, 8, 0}},
        {{0, 0, 0}, {inf, 0, 0}, {0, 8, 0}},
        {{0, 0, 0}, {8, 0, 0}, {0, -inf, 0}},
        {{0, 0, nan}, {8, 0, 0}, {0, 8, 0}},
    };
    for (const auto& triangle : triangles)
        DrawList(device, triangle, {0, 1, 2});
    EXPECT_EQ(device.PixelsShaded(), 0u);

    // Triangles at the largest finite coordinates are clipped without harm (their edges near the
    // target are beyond float precision, so only safety is checked).
    DrawList(device, {{-big, -big, 0.9f}, {big, -big, 0.9f}, {0, big, 0.9f}}, {0, 1, 2});
    DrawList(device, {{-big, 0, 0.9f}, {big, 1, 0.9f}, {big, -big, 0.9f}}, {0, 1, 2});
    device.Clear(ClearColour | ClearDepth, 0, 1.0f, 0);

    // A NaN colour or texture coordinate draws a defined colour.
    std::vector<TestVertex> quiet = {{0, 0, 0.5f}, {8, 0, 0.5f}, {0, 8, 0.5f}};
    quiet[0].u = nan;
    DrawList(device, quiet, {0, 1, 2});
    EXPECT_EQ(target.ReadRgb(1, 1), 0xFFFFFFu);

    // A NaN transform.
    Matrix broken;
    broken.m[0][0] = nan;
    device.SetTransform(TransformKind::World, broken);
    DrawRect(device, 0, 0, 16, 16, 0xFF00FF00);
    EXPECT_EQ(target.ReadRgb(12, 12), 0u);
}

TEST(RasterBadInput, EmptyTargetsAndViewportsOutsideDrawNothing)
{
    for (const auto& [width, height] : {std::pair{0, 0}, {0, 16}, {16, 0}, {-5, 7}, {100000, 0}})
    {
        ColourSurface target(width, height, ColourFormat::X8R8G8B8);
        Device device(1);
        SetUpFlat(device, target);
        device.SetTransform(TransformKind::Projection, PixelProjection(16, 16));
        device.Clear(ClearColour | ClearDepth, 0xFFFFFFFF, 1.0f, 0);
        DrawRect(device, 0, 0, 16, 16, 0xFFFFFFFF);
        EXPECT_EQ(device.PixelsShaded(), 0u);
    }

    ColourSurface target(16, 16, ColourFormat::X8R8G8B8);
    DepthSurface smallDepth(8, 8, DepthFormat::D16);
    Device device(1);
    SetUpFlat(device, target);
    device.SetDepthStencil(&smallDepth);
    const Viewport viewports[] = {{20, 20, 16, 16}, {-40, -40, 16, 16}, {0, 0, 0, 16}, {2147483000, 5, 2000, 2000}};
    for (const Viewport& v : viewports)
    {
        device.SetViewport(v);
        device.Clear(ClearColour | ClearDepth, 0xFFFFFFFF, 0.0f, 0);
        DrawRect(device, 0, 0, 16, 16, 0xFFFFFFFF);
    }
    EXPECT_EQ(device.PixelsShaded(), 0u);
    EXPECT_EQ(target.ReadRgb(3, 3), 0u);

    // A depth buffer smaller than the target limits depth-tested drawing to its own size.
    device.SetViewport({0, 0, 16, 16});
    device.States().depthEnable = true;
    device.Clear(ClearDepth, 0, 1.0f, 0);
    DrawRect(device, 0, 0, 16, 16, 0xFFFFFFFF);
    EXPECT_EQ(device.PixelsShaded(), 64u);
}

TEST(RasterBadInput, ABatchWhoseDrawsCoverNothingWritesNothingOverTheThreads)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ColourSurface target(64, 64, ColourFormat::X8R8G8B8);
    Device device(3);
    SetUpFlat(device, target);
    device.States().cull = Cull::CounterClockwise;
    device.BeginBatch();
    // Each draw is set up when the batch ends, and none leaves a pixel to draw.
    DrawList(device, {{nan, 0, 0}, {8, 0, 0}, {0, 8, 0}}, {0, 1, 2});
    DrawList(device, {{0, 0, 0}, {0, 8, 0}, {8, 0, 0}}, {0, 1, 2});
    DrawList(device, {{-90, -90, 0}, {-70, -90, 0}, {-90, -70, 0}}, {0, 1, 2});
    DrawList(device, {{0, 0, 0}, {8, 0, 0}, {0, 8, 0}}, {0, 1, 3});
    device.EndBatch();
    EXPECT_EQ(device.PixelsShaded(), 0u);
    EXPECT_EQ(target.ReadRgb(2, 2), 0u);
}
