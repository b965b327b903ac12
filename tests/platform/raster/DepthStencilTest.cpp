/*
 * Checks how depth and stencil tests decide which pixels are drawn and what the depth buffer holds
 * afterwards. Most tests build a fixture whose buffers start at the farthest depth and stencil 0,
 * change the device's render states, draw rectangles at chosen depths, then read single pixels of
 * both surfaces back. States persist between draws on one device, so the order of draws and
 * assignments within a test matters. Two tests compare a whole 64 x 64 picture with a stored
 * reference, and the viewport clear test sets up its own surfaces without the fixture.
 */
#include "RasterFixture.h"

#include <gtest/gtest.h>

using namespace RasterTest;

namespace
{

// Owns a square colour target, a depth surface of the same size and a device wired to both, with a
// LESS depth test already on. Stencil tests that don't want depth to interfere must turn
// depthEnable off themselves.
struct DepthFixture
{
    explicit DepthFixture(DepthFormat format, int side = 16) : target(side, side, ColourFormat::X8R8G8B8),
                                                               depth(side, side, format)
    {
        SetUpFlat(device, target);
        device.SetDepthStencil(&depth);
        device.States().depthEnable = true;
        device.States().depthCompare = Compare::Less;
        // Has to follow the two attachments, since it clears whatever is bound. The stencil flag
        // is passed for formats without stencil bits too, and their depth is still cleared.
        device.Clear(ClearColour | ClearDepth | ClearStencil, 0, 1.0f, 0);
    }

    // The device is declared last so that it is destroyed first, while the surfaces it was given
    // pointers to still exist.
    ColourSurface target;
    DepthSurface depth;
    Device device{1};
};

} // namespace

TEST(RasterDepth, LessTestsAndWritesQuantisedDepthInEveryFormat)
{
    struct Case
    {
        DepthFormat format;
        // The value is z times the format's maximum, rounded to nearest: 0.25 x 65535 = 16383.75
        // gives 16384 for D16.
        std::uint32_t quarter; // depth stored for z = 0.25
    };
    const Case cases[] = {{DepthFormat::D16, 16384}, {DepthFormat::D32, 1073741824}, {DepthFormat::D24S8, 4194304}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.format));
        DepthFixture f(c.format);
        EXPECT_EQ(f.depth.ReadDepth(3, 3), f.depth.MaxDepth());
        DrawRect(f.device, 0, 0, 8, 8, 0xFFFF0000, 0.5f);
        DrawRect(f.device, 0, 0, 8, 8, 0xFF00FF00, 0.5f); // equal depth fails LESS
        EXPECT_EQ(f.target.ReadRgb(3, 3), 0xFF0000u);
        DrawRect(f.device, 2, 2, 6, 6, 0xFF0000FF, 0.25f);
        EXPECT_EQ(f.target.ReadRgb(3, 3), 0x0000FFu);
        EXPECT_EQ(f.depth.ReadDepth(3, 3), c.quarter);
        EXPECT_EQ(f.depth.ReadDepth(12, 12), f.depth.MaxDepth());
    }
}

TEST(RasterDepth, WritesOnlyWhenTestingAndWriteEnabled)
{
    DepthFixture f(DepthFormat::D16);
    f.device.States().depthWrite = false;
    DrawRect(f.device, 0, 0, 8, 8, 0xFFFF0000, 0.5f);
    EXPECT_EQ(f.target.ReadRgb(3, 3), 0xFF0000u);
    EXPECT_EQ(f.depth.ReadDepth(3, 3), 0xFFFFu);

    // Depth testing off also turns writes off, whatever the write state says.
    f.device.States().depthEnable = false;
    f.device.States().depthWrite = true;
    // At 0.75 this would pass LESS against the cleared depth as well, so the colour alone proves
    // little; the depth still reading 0xFFFF, not about 49151, shows that nothing was written.
    DrawRect(f.device, 0, 0, 8, 8, 0xFF00FF00, 0.75f);
    EXPECT_EQ(f.target.ReadRgb(3, 3), 0x00FF00u);
    EXPECT_EQ(f.depth.ReadDepth(3, 3), 0xFFFFu);
}

TEST(RasterDepth, IntersectingTrianglesReference)
{
    DepthFixture f(DepthFormat::D16, 64);
    // Two triangles leaning in depth through each other; the nearer half of each shows.
    DrawList(f.device, {{4, 8, 0.1f, 0xFFE04030}, {60, 8, 0.9f, 0xFFE04030}, {32, 60, 0.5f, 0xFFE04030}}, {0, 1, 2});
    // Depth depends only on x here: at x = 18 the first triangle is at 0.3 and this one at 0.7,
    // they meet at x = 32, and beyond it this one is nearer. The two wind in opposite directions,
    // so both show only while neither winding is culled.
    DrawList(f.device, {{4, 56, 0.9f, 0xFF3060E0}, {60, 56, 0.1f, 0xFF3060E0}, {32, 4, 0.5f, 0xFF3060E0}}, {0, 1, 2});
    EXPECT_TRUE(MatchesReference("depth_intersecting", f.target));
}

TEST(RasterStencil, EqualWithIncrementDrawsEachPixelOncePerReference)
{
    DepthFixture f(DepthFormat::D24S8);
    // A reference to the device's own states, so each later assignment affects the draws that
    // follow it.
    RenderStates& states = f.device.States();
    states.depthEnable = false;
    states.stencilEnable = true;
    states.stencilCompare = Compare::Equal;
    states.stencilReference = 0;
    states.stencilPass = StencilOp::Increment;
    DrawRect(f.device, 0, 0, 8, 8, 0xFFFF0000);
    DrawRect(f.device, 4, 4, 12, 12, 0xFF00FF00);
    EXPECT_EQ(f.target.ReadRgb(5, 5), 0xFF0000u); // stencil already 1: the second rectangle fails
    EXPECT_EQ(f.target.ReadRgb(10, 10), 0x00FF00u);
    EXPECT_EQ(f.depth.ReadStencil(5, 5), 1);
    EXPECT_EQ(f.depth.ReadStencil(10, 10), 1);
    EXPECT_EQ(f.depth.ReadStencil(14, 14), 0);
    EXPECT_EQ(f.depth.ReadDepth(5, 5), 0xFFFFFFu); // stencil writes keep the depth bits

    // With reference 1 the overlap passes again; a mask of 0 makes every comparison equal.
    states.stencilReference = 1;
    DrawRect(f.device, 4, 4, 6, 6, 0xFF0000FF);
    EXPECT_EQ(f.target.ReadRgb(5, 5), 0x0000FFu);
    EXPECT_EQ(f.depth.ReadStencil(5, 5), 2);
    states.stencilMask = 0;
    states.stencilPass = StencilOp::Keep;
    // At (14, 14) the stencil is 0 and the reference 1, so this pixel turns white only because the
    // mask removes the difference.
    DrawRect(f.device, 0, 0, 16, 16, 0xFFFFFFFF);
    EXPECT_EQ(f.target.ReadRgb(14, 14), 0xFFFFFFu);
    EXPECT_EQ(f.depth.ReadStencil(5, 5), 2);
}

TEST(RasterStencil, OperationsAndWriteMask)
{
    struct Case
    {
        StencilOp op;
        std::uint8_t before;
        std::uint32_t writeMask;
        std::uint8_t after;
    };
    // Plain increment and decrement wrap at 255 and 0, while the saturating forms stop there. In
    // the last row Invert turns 0x0F into 0xF0, but only the bits in 0x3C are written: 0x30 from
    // the new value and 0x03 kept from the old give 0x33.
    const Case cases[] = {
        {StencilOp::Increment, 255, 0xFF, 0},          {StencilOp::IncrementSaturate, 255, 0xFF, 255},
        {StencilOp::Decrement, 0, 0xFF, 255},          {StencilOp::DecrementSaturate, 0, 0xFF, 0},
        {StencilOp::Replace, 9, 0xFF, 7},              {StencilOp::Invert, 0x0F, 0xFF, 0xF0},
        {StencilOp::Zero, 9, 0xFF, 0},                 {StencilOp::Keep, 9, 0xFF, 9},
        {StencilOp::Invert, 0x0F, 0x3C, 0x33},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.op));
        DepthFixture f(DepthFormat::D24S8);
        // The depth argument of 0.0 must be ignored because ClearDepth is not set; if it were
        // used, the depth read next would be 0.
        f.device.Clear(ClearStencil, 0, 0.0f, c.before);
        EXPECT_EQ(f.depth.ReadDepth(1, 1), 0xFFFFFFu); // a stencil clear keeps depth
        RenderStates& states = f.device.States();
        states.depthEnable = false;
        states.stencilEnable = true;
        states.stencilReference = 7;
        states.stencilWriteMask = c.writeMask;
        states.stencilPass = c.op;
        DrawRect(f.device, 0, 0, 4, 4, 0xFFFFFFFF);
        EXPECT_EQ(f.depth.ReadStencil(1, 1), c.after);
    }
}

// Takes one pixel through the three outcomes in turn, each draw relying on the stencil and depth
// left by the one before: 0 stays 0, becomes 1, then 5.
TEST(RasterStencil, FailAndDepthFailOperations)
{
    DepthFixture f(DepthFormat::D24S8);
    RenderStates& states = f.device.States();
    states.stencilEnable = true;
    states.stencilCompare = Compare::Equal;
    states.stencilFail = StencilOp::Replace;
    states.stencilDepthFail = StencilOp::Increment;
    states.stencilReference = 0;
    DrawRect(f.device, 0, 0, 4, 4, 0xFFFF0000, 0.5f); // passes: Keep
    DrawRect(f.device, 0, 0, 4, 4, 0xFF00FF00, 0.7f); // depth fails: Increment
    EXPECT_EQ(f.depth.ReadStencil(1, 1), 1);
    states.stencilReference = 5;
    // Depth 0.1 is nearer than the stored 0.5, so only the stencil mismatch (5 against 1) can keep
    // this blue out of the target.
    DrawRect(f.device, 0, 0, 4, 4, 0xFF0000FF, 0.1f); // stencil fails: Replace with 5
    EXPECT_EQ(f.depth.ReadStencil(1, 1), 5);
    EXPECT_EQ(f.target.ReadRgb(1, 1), 0xFF0000u);
}

TEST(RasterClear, ClearsOnlyTheViewport)
{
    ColourSurface target(8, 8, ColourFormat::R5G6B5);
    DepthSurface depth(8, 8, DepthFormat::D16);
    Device device(1);
    device.SetRenderTarget(&target);
    device.SetDepthStencil(&depth);
    device.Clear(ClearColour | ClearDepth, 0xFFFFFFFF, 0.0f, 0);
    // Covers columns 2 to 5 and, cut off at the surface's bottom edge, rows 2 to 7. Column 6 is
    // thus the first one to the right that must keep its old value.
    device.SetViewport({2, 2, 4, 100});
    device.Clear(ClearColour | ClearDepth, 0xFF000000, 1.0f, 0);
    EXPECT_EQ(target.ReadRgb(1, 1), 0xFFFFFFu);
    EXPECT_EQ(target.ReadRgb(2, 7), 0u);
    EXPECT_EQ(target.ReadRgb(6, 2), 0xFFFFFFu);
    EXPECT_EQ(depth.ReadDepth(5, 5), 0xFFFFu);
    EXPECT_EQ(depth.ReadDepth(0, 5), 0u);
}

TEST(RasterStencil, OverlapCountingReference)
{
    // A fan of overlapping triangles with EQUAL 0 and INCR: each pixel takes only the first triangle
    // that reaches it. Then reference 1 paints the pixels reached exactly once more, white.
    DepthFixture f(DepthFormat::D24S8, 64);
    RenderStates& states = f.device.States();
    states.depthEnable = false;
    states.stencilEnable = true;
    states.stencilCompare = Compare::Equal;
    states.stencilReference = 0;
    states.stencilPass = StencilOp::Increment;
    const std::uint32_t colours[] = {0xFFFF4040, 0xFF40FF40, 0xFF4040FF, 0xFFFFFF40, 0xFF40FFFF};
    for (int k = 0; k < 5; ++k)
    {
        // Triangles start 10 pixels apart but span 26, so neighbours overlap. The last has a
        // corner at x = 68, past the 64-pixel target, and is clipped.
        const float x = 4.0f + 10.0f * float(k);
        DrawList(f.device, {{x, 4, 0, colours[k]}, {x + 24, 30, 0, colours[k]}, {x - 2, 60, 0, colours[k]}},
                 {0, 1, 2});
    }
    // Once a pixel holds 1 it fails EQUAL 0, so no count goes higher. The white band therefore
    // covers every reached pixel in rows 24 to 39 and leaves the untouched ones black.
    states.stencilReference = 1;
    states.stencilPass = StencilOp::Keep;
    DrawRect(f.device, 0, 24, 64, 40, 0xFFFFFFFF);
    EXPECT_TRUE(MatchesReference("stencil_overlap", f.target));
}
