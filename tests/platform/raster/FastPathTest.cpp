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
            const std::uint32_t pick = random() % 4;
            std::uint32_t texel = std::uint32_t(random()) & 0xFFFFFF;
            texel |= (pick == 0 ? 0u : pick == 1 ? 255u : std::uint32_t(random() % 256)) << 24;
            std::memcpy(texels.data() + i, &texel, 4);
        }
        EXPECT_TRUE(texture.WriteLevel(level, TextureFormat::A8R8G8B8, texels, std::size_t(w) * 4));
    }
    return texture;
}

/// Draws the same random 2-D quads with and without fast paths; returns the target bytes and count.
std::vector<std::uint8_t> Draw(bool fast, unsigned seed, std::uint64_t& shaded)
{
    std::mt19937 random(seed);
    const Texture textures[] = {RandomTexture(random, 16, 16), RandomTexture(random, 13, 7)};
    ColourSurface target(96, 80, ColourFormat::X8R8G8B8);
    Device device(1);
    SetUpFlat(device, target);
    device.EnableFastPaths(fast);
    device.Clear(ClearColour, 0xFF336699, 1.0f, 0);
    std::uniform_real_distribution<float> position(-20.0f, 110.0f);
    std::uniform_real_distribution<float> coordinate(-1.5f, 2.5f);
    const std::pair<BlendFactor, BlendFactor> blends[] = {{BlendFactor::One, BlendFactor::Zero},
                                                          {BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha},
                                                          {BlendFactor::SourceAlpha, BlendFactor::One},
                                                          {BlendFactor::One, BlendFactor::One}};
    for (int quad = 0; quad < 60; ++quad)
    {
        RenderStates& states = device.States();
        const int blend = int(random() % 5);
        states.blendEnable = blend < 4;
        states.sourceBlend = blends[blend % 4].first;
        states.destinationBlend = blends[blend % 4].second;
        StageState& stage = device.Stage(0);
        stage = {&textures[random() % 2], TextureFilter::Linear, TextureFilter::Linear,
                 random() % 2 ? MipFilter::Point : MipFilter::None,
                 random() % 2 ? TextureAddress::Wrap : TextureAddress::Clamp,
                 random() % 2 ? TextureAddress::Wrap : TextureAddress::Clamp};
        const float x0 = position(random), y0 = position(random);
        const float x1 = x0 + position(random) * 0.5f, y1 = y0 + position(random) * 0.5f;
        const bool flat = random() % 2;
        const std::uint32_t base = std::uint32_t(random());
        std::vector<TestVertex> corners;
        for (int i = 0; i < 4; ++i)
            corners.push_back({i % 2 ? x1 : x0, i / 2 ? y1 : y0, 0, flat ? base : std::uint32_t(random()),
                               coordinate(random), coordinate(random)});
        DrawList(device, corners, {0, 1, 2, 3}, Primitive::TriangleStrip);
    }
    shaded = device.PixelsShaded();
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < target.Height(); ++y)
        bytes.insert(bytes.end(), target.Row(y), target.Row(y) + target.Pitch());
    return bytes;
}

} // namespace

TEST(RasterFastPath, RandomQuadsGiveTheGeneralPathsPixels)
{
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        std::uint64_t generalCount = 0;
        std::uint64_t fastCount = 0;
        const std::vector<std::uint8_t> general = Draw(false, seed, generalCount);
        const std::vector<std::uint8_t> fast = Draw(true, seed, fastCount);
        EXPECT_EQ(fastCount, generalCount);
        ASSERT_EQ(fast.size(), general.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < fast.size(); ++i)
            differing += fast[i] != general[i];
        EXPECT_EQ(differing, 0u);
    }
}

TEST(RasterFastPath, RowSpansMatchTheEdgeTests)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> position(-10.0f, 60.0f);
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
            int first = 0;
            int last = -1;
            RowSpan(t, py, first, last);
            for (int px = t.minX; px <= t.maxX; ++px)
            {
                const bool inside = t.EdgeAt(0, px, py) > 0 && t.EdgeAt(1, px, py) > 0 && t.EdgeAt(2, px, py) > 0;
                ASSERT_EQ(inside, px >= first && px <= last) << round << ": " << px << "," << py;
            }
        }
    }
}
