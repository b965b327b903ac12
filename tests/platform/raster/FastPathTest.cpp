/*
 * Draws seeded random scenes with the device's fast paths off and on, and requires identical
 * target bytes and shaded-pixel counts. Two scene builders, one for arbitrary parallelograms and
 * one for texel-aligned rectangles, return a Frame with the bytes and the device's counters for
 * the tests to compare. Each builder seeds its own generator, so two calls with one seed draw the
 * same scene whatever the path, thread count or vector width. A separate test works below the
 * device and checks RowSpan against the edge functions.
 */
#include "RasterFixture.h"

#include "platform/raster/FastPath.h"

#include <gtest/gtest.h>

#include <random>

using namespace RasterTest;

namespace
{

/// A texture whose alpha takes 0, 255 and values between, with two levels.
Texture RandomTexture(std::mt19937& random, int width, int height)
{
    Texture texture(width, height, 2);
    for (int level = 0; level < 2; ++level)
    {
        const int w = texture.LevelWidth(level), h = texture.LevelHeight(level);
        std::vector<std::byte> texels(std::size_t(w) * h * 4);
        for (std::size_t i = 0; i < texels.size(); i += 4)
        {
            // About a quarter of the texels get alpha 0, a quarter 255 and the rest a random byte,
            // so the two extremes come up far more often than the once in 256 that a plain random
            // alpha would give.
            const std::uint32_t pick = random() % 4;
            std::uint32_t texel = std::uint32_t(random()) & 0xFFFFFF;
            texel |= (pick == 0 ? 0u : pick == 1 ? 255u : std::uint32_t(random() % 256)) << 24;
            std::memcpy(texels.data() + i, &texel, 4);
        }
        // EXPECT rather than ASSERT, because the fatal macros return without a value and this
        // function has to return its texture.
        EXPECT_TRUE(texture.WriteLevel(level, TextureFormat::A8R8G8B8, texels, std::size_t(w) * 4));
    }
    return texture;
}

struct Frame
{
    std::vector<std::uint8_t> bytes;
    std::uint64_t shaded = 0;
    // Zero with the fast paths off; with them on, it shows that the compared frame really went
    // through them.
    std::uint64_t fastTriangles = 0;
};

/// Draws random 2-D quads, screen-aligned and affine (rotated, sheared), in every blend the fast
/// paths take and one they do not; returns the target bytes and the counts.
Frame Draw(bool fast, unsigned threads, unsigned seed, bool wide = true)
{
    // Everything random comes from this one generator in a fixed order. No call to it may depend
    // on fast, threads or wide, or the frames being compared would show different scenes.
    std::mt19937 random(seed);
    // Narrow ones too: a level of at most eight texels a row is read whole.
    const Texture textures[] = {RandomTexture(random, 16, 16), RandomTexture(random, 13, 7),
                                RandomTexture(random, 4, 2), RandomTexture(random, 5, 3)};
    ColourSurface target(192, 160, ColourFormat::X8R8G8B8);
    Device device(threads);
    SetUpFlat(device, target);
    device.EnableFastPaths(fast);
    device.EnableWideVectors(wide);
    device.Clear(ClearColour, 0xFF336699, 1.0f, 0);
    // Corners reach outside the 192 x 160 target on all four sides, so clipped spans are covered
    // as well as whole ones.
    std::uniform_real_distribution<float> position(-40.0f, 220.0f);
    std::uniform_real_distribution<float> edge(-120.0f, 120.0f);
    // Coordinates outside 0 to 1 are needed for Wrap and Clamp to give different texels.
    std::uniform_real_distribution<float> coordinate(-1.5f, 2.5f);
    const std::pair<BlendFactor, BlendFactor> blends[] = {{BlendFactor::One, BlendFactor::Zero},
                                                          {BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha},
                                                          {BlendFactor::SourceAlpha, BlendFactor::One},
                                                          {BlendFactor::One, BlendFactor::One}};
    for (int quad = 0; quad < 60; ++quad)
    {
        RenderStates& states = device.States();
        // Values 0 to 3 pick a pair from blends; 4 switches blending off, and the modulo below
        // then keeps the index in range by falling back to entry 0.
        const int blend = int(random() % 5);
        states.blendEnable = blend < 4;
        states.sourceBlend = blends[blend % 4].first;
        states.destinationBlend = blends[blend % 4].second;
        StageState& stage = device.Stage(0);
        // The stage keeps a pointer into textures, which is declared before device and therefore
        // outlives it.
        stage = {&textures[random() % std::size(textures)], TextureFilter::Linear, TextureFilter::Linear,
                 random() % 2 ? MipFilter::Point : MipFilter::None,
                 random() % 2 ? TextureAddress::Wrap : TextureAddress::Clamp,
                 random() % 2 ? TextureAddress::Wrap : TextureAddress::Clamp};
        // Corners p, p + e1, p + e2, p + e1 + e2: a parallelogram, axis-aligned every other quad.
        const float x = position(random), y = position(random);
        // An aligned quad has e1 purely horizontal and e2 purely vertical. The edges may be
        // negative, so corners come in both winding orders.
        const bool aligned = random() % 2;
        const float e1x = edge(random), e1y = aligned ? 0.0f : edge(random);
        const float e2x = aligned ? 0.0f : edge(random), e2y = edge(random);
        const bool flat = random() % 2;
        // A third of the flat colours are white but for alpha, as text and veils are drawn.
        const std::uint32_t base = std::uint32_t(random()) | (random() % 3 == 0 ? 0x00FFFFFFu : 0u);
        std::vector<TestVertex> corners;
        // Bit 0 of i adds e1 and bit 1 adds e2, so corner 3 is p + e1 + e2. The strip's triangles
        // 0, 1, 2 and 1, 2, 3 share the diagonal from 1 to 2, where a pixel drawn twice or left
        // out would change the shaded count.
        for (int i = 0; i < 4; ++i)
            corners.push_back({x + (i % 2 ? e1x : 0.0f) + (i / 2 ? e2x : 0.0f),
                               y + (i % 2 ? e1y : 0.0f) + (i / 2 ? e2y : 0.0f), 0,
                               flat ? base : std::uint32_t(random()), coordinate(random), coordinate(random)});
        DrawList(device, corners, {0, 1, 2, 3}, Primitive::TriangleStrip);
    }
    // Rows are copied up to the pitch, so the comparison also covers the X8 byte that no colour
    // read would show.
    Frame frame{{}, device.PixelsShaded(), device.FastPathTriangles()};
    for (int y = 0; y < target.Height(); ++y)
        frame.bytes.insert(frame.bytes.end(), target.Row(y), target.Row(y) + target.Pitch());
    return frame;
}

// Walks the length of a, so b must be at least as long.
std::size_t DifferingBytes(const Frame& a, const Frame& b)
{
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.bytes.size(); ++i)
        differing += a.bytes[i] != b.bytes[i];
    return differing;
}

} // namespace

TEST(RasterFastPath, RandomQuadsGiveTheGeneralPathsPixelsAtEveryThreadCount)
{
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        const Frame general = Draw(false, 1, seed);
        EXPECT_EQ(general.fastTriangles, 0u);
        // 256-bit vectors where the processor has them, 128-bit ones everywhere, at 1 and 4 threads.
        for (const auto& [threads, wide] : {std::pair{1u, true}, std::pair{1u, false}, std::pair{4u, true}})
        {
            SCOPED_TRACE(testing::Message() << threads << " threads, wide " << wide);
            const Frame fast = Draw(true, threads, seed, wide);
            // The 60 quads make 120 triangles. Without this floor the test would also pass if each
            // one fell back to the general path.
            EXPECT_GT(fast.fastTriangles, 40u);
            EXPECT_EQ(fast.shaded, general.shaded);
            // Fatal, because DifferingBytes would otherwise index past the end of the shorter
            // frame.
            ASSERT_EQ(fast.bytes.size(), general.bytes.size());
            EXPECT_EQ(DifferingBytes(fast, general), 0u);
        }
    }
}

/// Screen-aligned quads with integer corners mapping texels 1:1, 2:1 and 3:2 from random texel
/// offsets (as backgrounds, sprites, glyphs and stretched veils are drawn), spans of every length.
Frame DrawTexelAligned(bool fast, bool wide, unsigned seed)
{
    std::mt19937 random(seed);
    const Texture texture = RandomTexture(random, 64, 48);
    ColourSurface target(160, 120, ColourFormat::X8R8G8B8);
    Device device(1);
    SetUpFlat(device, target);
    device.EnableFastPaths(fast);
    device.EnableWideVectors(wide);
    device.Clear(ClearColour, 0xFF336699, 1.0f, 0);
    const float magnifications[] = {1.0f, 2.0f, 1.5f};
    for (int quad = 0; quad < 80; ++quad)
    {
        RenderStates& states = device.States();
        states.blendEnable = random() % 3 != 0;
        states.sourceBlend = BlendFactor::SourceAlpha;
        states.destinationBlend = BlendFactor::InverseSourceAlpha;
        device.Stage(0) = {&texture, TextureFilter::Linear, TextureFilter::Linear, MipFilter::None,
                           TextureAddress::Clamp, TextureAddress::Clamp};
        // The cast to int comes before the subtraction, as an unsigned 3 - 10 would wrap. With x
        // from -10 to 139 and w up to 80, quads leave the 160-wide target on the left and right; y
        // + h is at most 99 + 20, so the bottom edge is not crossed.
        const float x = float(int(random() % 150) - 10), y = float(int(random() % 110) - 10);
        const float w = float(1 + random() % 80), h = float(1 + random() % 20);
        const float m = magnifications[random() % 3];
        const float u0 = float(random() % 64) / 64.0f, v0 = float(random() % 48) / 48.0f;
        // Dividing by m turns pixels into texels: w = 30 at m = 1.5 spans 20 texels, which adds 20
        // / 64 = 0.3125 to u0. The end may pass 1, where Clamp repeats the edge texel.
        const float u1 = u0 + w / m / 64.0f, v1 = v0 + h / m / 48.0f;
        const bool flat = random() % 2;
        const std::uint32_t base = std::uint32_t(random()) | 0xFF000000u;
        std::vector<TestVertex> corners;
        for (int i = 0; i < 4; ++i)
            corners.push_back({x + (i % 2 ? w : 0.0f), y + (i / 2 ? h : 0.0f), 0,
                               flat ? base : std::uint32_t(random()), i % 2 ? u1 : u0, i / 2 ? v1 : v0});
        DrawList(device, corners, {0, 1, 2, 3}, Primitive::TriangleStrip);
    }
    Frame frame{{}, device.PixelsShaded(), device.FastPathTriangles()};
    for (int yy = 0; yy < target.Height(); ++yy)
        frame.bytes.insert(frame.bytes.end(), target.Row(yy), target.Row(yy) + target.Pitch());
    return frame;
}

TEST(RasterFastPath, TexelAlignedQuadsGiveTheGeneralPathsPixels)
{
    for (unsigned seed = 1; seed <= 6; ++seed)
    {
        SCOPED_TRACE(seed);
        const Frame general = DrawTexelAligned(false, true, seed);
        for (const bool wide : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "wide " << wide);
            const Frame fast = DrawTexelAligned(true, wide, seed);
            // More than 100 of the 160 triangles have to take the fast path for the comparison to
            // mean anything.
            EXPECT_GT(fast.fastTriangles, 100u);
            EXPECT_EQ(fast.shaded, general.shaded);
            EXPECT_EQ(DifferingBytes(fast, general), 0u);
        }
    }
}

TEST(RasterFastPath, RowSpansMatchTheEdgeTests)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> position(-10.0f, 60.0f);
    // Positions run from -10 to 60, so many triangles stick out of this rectangle and their rows
    // are cut by it.
    const Scissor scissor{0, 0, 50, 50};
    for (int round = 0; round < 300; ++round)
    {
        ScreenVertex v[3];
        for (ScreenVertex& vertex : v)
        {
            vertex.x = position(random);
            vertex.y = position(random);
        }
        if (round % 7 == 0)
            v[1].y = v[0].y; // horizontal edges exercise the top-left rule
        TriangleSetup t;
        if (!SetUpTriangle(v[0], v[1], v[2], Cull::None, scissor, t))
            continue;
        for (int py = t.minY; py <= t.maxY; ++py)
        {
            // Starts as an empty span: with last below first no px satisfies both bounds, which is
            // the right answer for a row without covered pixels.
            int first = 0;
            int last = -1;
            RowSpan(t, py, first, last);
            for (int px = t.minX; px <= t.maxX; ++px)
            {
                // Coverage is strictly above zero on all three edges. The span has both ends
                // included, so pixels 4 to 9 inside mean first = 4 and last = 9. Only columns from
                // minX to maxX are compared.
                const bool inside = t.EdgeAt(0, px, py) > 0 && t.EdgeAt(1, px, py) > 0 && t.EdgeAt(2, px, py) > 0;
                ASSERT_EQ(inside, px >= first && px <= last) << round << ": " << px << "," << py;
            }
        }
    }
}
