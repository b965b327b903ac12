/*
 * Checks that the rasterizer's span loops cannot be told from its general path by their output.
 * Draw builds a scene wholly from its seed and returns the colour and depth bytes with the count
 * of shaded pixels, so two frames of one seed can be compared whatever path, thread count or
 * vector width drew them. The other tests ask which pixel states the loops accept, and whether the
 * level thresholds, and a shortcut through the float's exponent, pick the same mip level as
 * ChooseLevelsForSquare.
 */
#include "RasterFixture.h"

#include "platform/raster/TexturedSpans.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <random>

using namespace RasterTest;

namespace
{

/// A texture with its whole mip chain of random opaque texels.
Texture RandomMipTexture(std::mt19937& random, int width, int height)
{
    Texture texture(width, height, 16);
    for (int level = 0; level < texture.LevelCount(); ++level)
    {
        const int w = texture.LevelWidth(level), h = texture.LevelHeight(level);
        std::vector<std::byte> texels(std::size_t(w) * h * 4);
        for (std::size_t i = 0; i < texels.size(); i += 4)
        {
            const std::uint32_t texel = std::uint32_t(random()) | 0xFF000000u;
            std::memcpy(texels.data() + i, &texel, 4);
        }
        EXPECT_TRUE(texture.WriteLevel(level, TextureFormat::A8R8G8B8, texels, std::size_t(w) * 4));
    }
    return texture;
}

/// Left-handed perspective projection, 60 degrees, square pixels on a 4:3 target.
Matrix Projection()
{
    // With row vectors, depth becomes (50z - 50) / 49 over w = z, so z = 1 gives 0 and z = 50
    // gives 1. The y scale is 1 / tan 30 degrees, and x is three quarters of it for the 4:3 shape.
    Matrix m;
    m.m[0][0] = 1.299f;
    m.m[1][1] = 1.732f;
    m.m[2][2] = 50.0f / 49.0f;
    m.m[2][3] = 1.0f;
    m.m[3][2] = -50.0f / 49.0f;
    m.m[3][3] = 0.0f;
    return m;
}

struct Frame
{
    std::vector<std::uint8_t> bytes;
    std::uint64_t shaded = 0;
    bool fits = true;
};

/// Textured and untextured, lit, depth-tested triangles in perspective (some crossing the near plane and the
/// target's edges) and flat ones straight to the screen, over states the span loops take: every
/// depth compare, writes on and off, 16-bit, 24-bit and no depth, point and bilinear filters, no
/// and nearest mip levels, wrapped and clamped, power-of-two sides and others, depth ranges within
/// [0, 1] and past it. `fits` says whether
/// every draw's states fitted the span loops.
Frame Draw(bool spans, unsigned threads, unsigned seed, bool wide = true)
{
    // How many numbers are taken from this generator must not depend on spans, threads or wide, or
    // the frames being compared would hold different scenes. Braced initialisers evaluate left to
    // right, which fixes the order inside the stage and vertex lists below.
    std::mt19937 random(seed);
    const Texture textures[] = {RandomMipTexture(random, 64, 32), RandomMipTexture(random, 13, 7),
                                RandomMipTexture(random, 256, 256)};
    // Over seeds 1 to 12 these two remainders meet in every pairing: 3, 6 and 12 draw with 16-bit
    // depth, and 1, 5 and 9 with none.
    const DepthFormat format = seed % 3 == 0 ? DepthFormat::D16 : DepthFormat::D24S8;
    const bool useDepth = seed % 4 != 1;
    ColourSurface target(203, 150, ColourFormat::X8R8G8B8);
    DepthSurface depth(203, 150, format);
    Device device(threads);
    device.SetRenderTarget(&target);
    device.SetDepthStencil(useDepth ? &depth : nullptr);
    device.EnableFastPaths(spans);
    device.EnableWideVectors(wide);
    // The stencil value 7 shares its word with the 24-bit depth, so a depth write that disturbed
    // it would show in the compared bytes.
    device.Clear(ClearColour | ClearDepth | ClearStencil, 0xFF203040, 1.0f, 7);
    RenderStates& states = device.States();
    states.cull = Cull::None;
    states.lighting = seed % 2 == 0;
    states.ambient = 0xFF505050;
    Light light;
    light.type = LightType::Directional;
    light.direction = {0.3f, -0.5f, 0.8f};
    device.SetLight(0, light);
    device.EnableLight(0, true);
    std::uniform_real_distribution<float> spread(-6.0f, 6.0f);
    std::uniform_real_distribution<float> distance(0.5f, 40.0f);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
    Frame frame;
    for (int draw = 0; draw < 40; ++draw)
    {
        states.depthEnable = true;
        states.depthCompare = Compare(random() % 8);
        states.depthWrite = random() % 4 != 0;
        const bool flat = draw % 5 == 4;
        device.SetTransform(TransformKind::Projection, flat ? PixelProjection(203, 150) : Projection());
        // Every third draw's depth range reaches past [0, 1] at both ends, so depths are clamped.
        const bool pastUnit = draw % 3 == 2;
        device.SetViewport({0, 0, 203, 150, pastUnit ? -0.25f : 0.0f, pastUnit ? 1.25f : 1.0f});
        // Every fourth draw is untextured: its diffuse colour is the pixel.
        device.Stage(0) = {draw % 4 == 3 ? nullptr : &textures[random() % 3],
                           random() % 3 ? TextureFilter::Linear : TextureFilter::Point,
                           random() % 3 ? TextureFilter::Linear : TextureFilter::Point,
                           random() % 3 ? MipFilter::Point : MipFilter::None,
                           random() % 2 ? TextureAddress::Wrap : TextureAddress::Clamp,
                           random() % 2 ? TextureAddress::Wrap : TextureAddress::Clamp};
        std::vector<TestVertex> vertices;
        std::vector<std::uint16_t> indices;
        for (int i = 0; i < 12; ++i)
        {
            const float z = distance(random);
            // Scaling by z cancels the perspective divide: x lands within 6 / 4 * 1.299, about
            // 1.95, at any distance, so triangles can reach past the edges at 1. A z below 1 lies
            // in front of the near plane.
            TestVertex v{spread(random) * z / 4.0f, spread(random) * z / 4.0f, z, std::uint32_t(random()),
                         coordinate(random), coordinate(random)};
            if (flat)
            {
                // Flat x runs from -19 to 221 and y from -15 to 165, past all four edges of the
                // target, while z / 41 stays between 0 and 1.
                v.x = 101.0f + spread(random) * 20.0f;
                v.y = 75.0f + spread(random) * 15.0f;
                v.z = z / 41.0f;
            }
            // The fixed -4 rules out a zero length and leans the normals against the light's
            // positive z; large x and y still turn some away from it.
            v.normal = Normalise(Vector3{spread(random), spread(random), -4.0f});
            vertices.push_back(v);
            indices.push_back(std::uint16_t(i));
        }
        DrawList(device, vertices, indices);
        PixelState state;
        state.colour = &target;
        state.depth = useDepth ? &depth : nullptr;
        state.states = states;
        state.stages[0] = device.Stage(0);
        frame.fits = frame.fits && FitsTexturedSpans(state);
    }
    frame.shaded = device.PixelsShaded();
    for (int y = 0; y < target.Height(); ++y)
    {
        frame.bytes.insert(frame.bytes.end(), target.Row(y), target.Row(y) + target.Pitch());
        frame.bytes.insert(frame.bytes.end(), depth.Row(y), depth.Row(y) + depth.Pitch());
    }
    return frame;
}

} // namespace

TEST(RasterTexturedSpans, RandomDrawsGiveTheGeneralPathsBytesAtEveryThreadCount)
{
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        const Frame general = Draw(false, 1, seed);
        // Two empty frames would be equal as well, so the reference must have shaded a fair number
        // of pixels before a match means anything.
        EXPECT_GT(general.shaded, 5000u);
        // 256-bit vectors where the processor has them, 128-bit ones everywhere.
        for (const auto& [threads, wide] : {std::pair{1u, true}, std::pair{1u, false}, std::pair{2u, true},
                                            std::pair{3u, false}, std::pair{8u, true}})
        {
            SCOPED_TRACE(testing::Message() << threads << " threads, wide " << wide);
            const Frame spans = Draw(true, threads, seed, wide);
            EXPECT_TRUE(spans.fits);
            EXPECT_EQ(spans.shaded, general.shaded);
            EXPECT_TRUE(spans.bytes == general.bytes);
        }
    }
}

TEST(RasterTexturedSpans, StatesOutsideTheLoopsAreLeftToTheGeneralPath)
{
    ColourSurface target(8, 8, ColourFormat::X8R8G8B8);
    ColourSurface narrow(8, 8, ColourFormat::R5G6B5);
    DepthSurface stencilled(8, 8, DepthFormat::D24S8);
    DepthSurface wide(8, 8, DepthFormat::D32);
    const Texture texture(4, 4, 3);
    PixelState base;
    base.colour = &target;
    base.depth = &stencilled;
    base.stages[0].texture = &texture;
    // The base has to fit first; otherwise the refusals below would say nothing about the single
    // state each one changes.
    ASSERT_TRUE(FitsTexturedSpans(base));
    const std::function<void(PixelState&)> changes[] = {
        [&](PixelState& s) { s.stages[1].texture = &texture; },
        [](PixelState& s) { s.states.blendEnable = true; },
        [&](PixelState& s) { s.colour = &narrow; },
        [&](PixelState& s) { s.depth = &wide; },
        [](PixelState& s) { s.states.stencilEnable = true; },
        [](PixelState& s) { s.states.depthEnable = false; },
        [](PixelState& s) { s.stages[0].mipFilter = MipFilter::Linear; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i)
    {
        PixelState state = base;
        changes[i](state);
        EXPECT_FALSE(FitsTexturedSpans(state)) << i;
    }
}

TEST(RasterTexturedSpans, LevelThresholdsChooseAsTheLevelOfDetailDoes)
{
    const Texture texture(4096, 4096, 13);
    for (const MipFilter mip : {MipFilter::None, MipFilter::Point})
    {
        // The two filters differ, so the filter returned tells which side of the minify threshold
        // was taken.
        const StageState stage{&texture, TextureFilter::Point, TextureFilter::Linear, mip};
        const LevelThresholds& thresholds = LevelThresholds::Get();
        // Around every power of two (where the choice changes) densely, elsewhere sparsely.
        std::vector<float> squares;
        for (int e = -30; e <= 40; ++e)
        {
            // Stepping the bits walks through neighbouring floats: bits - 1 is the largest float
            // below the power of two.
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(std::ldexp(1.0f, e));
            for (std::uint32_t d = 0; d < 3000; ++d)
                squares.insert(squares.end(), {std::bit_cast<float>(bits + d), std::bit_cast<float>(bits - d)});
            for (std::uint32_t d = 3000; d < (1u << 23); d += 7919)
                squares.push_back(std::bit_cast<float>(bits + d));
        }
        // This bounds what the shortcut may leave out: at most the 63 highest mantissas under each
        // power of two, which the dense steps above all visit.
        ASSERT_GT(thresholds.TopMantissa(), (1 << 23) - 64);
        for (const float square : squares)
        {
            const LevelChoice reference = ChooseLevelsForSquare(stage, square);
            const bool minify = square >= thresholds.Minify();
            int level = 0;
            // The level is the number of thresholds at or below the square. With MipFilter::None
            // the loop does not run and the level stays 0.
            for (int k = 1; mip == MipFilter::Point && k < texture.LevelCount(); ++k)
                level += square >= thresholds.Level(k);
            ASSERT_EQ(reference.filter, minify ? stage.minFilter : stage.magFilter) << square;
            ASSERT_EQ(reference.level0, level) << square;
            // The shortcut of the span loops: the level from the exponent, away from the thresholds.
            const std::int32_t bits = std::bit_cast<std::int32_t>(square);
            if (mip == MipFilter::Point && minify && (bits & 0x7FFFFF) < thresholds.TopMantissa())
            {
                // The square is positive, so bits >> 23 is its biased exponent. For 8 that is 130
                // and (130 - 126) >> 1 = 2; for 7 it is 129, which gives 1. The clamp holds tiny
                // and huge squares within levels 0 to 12.
                ASSERT_EQ(reference.level0, std::clamp(((bits >> 23) - 126) >> 1, 0, texture.LevelCount() - 1))
                    << square;
            }
        }
    }
}
