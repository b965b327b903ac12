#include "RasterFixture.h"

#include "platform/raster/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace RasterTest;

namespace
{

std::vector<std::byte> Bytes(std::initializer_list<unsigned> values)
{
    std::vector<std::byte> out;
    for (const unsigned v : values)
        out.push_back(std::byte(v));
    return out;
}

std::vector<std::byte> Words32(const std::vector<std::uint32_t>& texels)
{
    std::vector<std::byte> out(texels.size() * 4);
    std::memcpy(out.data(), texels.data(), out.size());
    return out;
}

/// A texture of one level from A8R8G8B8 texels, rows top first.
Texture MakeTexture(int width, int height, const std::vector<std::uint32_t>& texels)
{
    Texture texture(width, height, 1);
    EXPECT_TRUE(texture.WriteLevel(0, TextureFormat::A8R8G8B8, Words32(texels), std::size_t(width) * 4));
    return texture;
}

struct TexturedFixture
{
    explicit TexturedFixture(int side = 8) : target(side, side, ColourFormat::X8R8G8B8)
    {
        SetUpFlat(device, target);
    }

    /// Quad [x0, x1] x [y0, y1] with (u, v) from (u0, v0) to (u1, v1), vertex colour `colour`.
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              std::uint32_t colour = 0xFFFFFFFF)
    {
        DrawList(device,
                 {{x0, y0, 0, colour, u0, v0}, {x1, y0, 0, colour, u1, v0}, {x0, y1, 0, colour, u0, v1},
                  {x1, y1, 0, colour, u1, v1}},
                 {0, 1, 2, 3}, Primitive::TriangleStrip);
    }

    ColourSurface target;
    Device device{1};
};

} // namespace

TEST(RasterTexture, DecodesEveryFormat)
{
    struct Case
    {
        const char* name;
        TextureFormat format;
        int width, height;
        std::vector<std::byte> data;
        std::vector<std::uint32_t> expected; // first row(s) of texels, row-major
    };
    const Case cases[] = {
        {"A8R8G8B8", TextureFormat::A8R8G8B8, 2, 1, Bytes({0x33, 0x22, 0x11, 0x80, 0, 0, 0, 0}), {0x80112233, 0}},
        {"A4R4G4B4", TextureFormat::A4R4G4B4, 2, 1, Bytes({0x4C, 0x8F, 0x00, 0xF0}), {0x88FF44CC, 0xFF000000}},
        {"R5G6B5", TextureFormat::R5G6B5, 2, 1, Bytes({0x00, 0xF8, 0x1F, 0x04}), {0xFFFF0000, 0xFF0082FF}},
        // c0 = red > c1 = blue: four colours; indices 0, 1, 2, 3 along the first row.
        {"DXT1 four colours", TextureFormat::Dxt1, 4, 1, Bytes({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0}),
         {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}},
        // c0 <= c1: three colours and transparent black.
        {"DXT1 three colours", TextureFormat::Dxt1, 4, 1, Bytes({0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0}),
         {0xFF0000FF, 0xFFFF0000, 0xFF800080, 0x00000000}},
        // Explicit 4-bit alpha 0x0, 0xF, 0x8, 0x1; colour block always four colours even with c0 <= c1.
        {"DXT3", TextureFormat::Dxt3, 4, 1,
         Bytes({0xF0, 0x18, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0}),
         {0x000000FF, 0xFFFF0000, 0x885500AA, 0x11AA0055}},
        // a0 = 255 > a1 = 0: indices 0, 1, 2, 7 give 255, 0, 219, 36.
        {"DXT5 eight alphas", TextureFormat::Dxt5, 4, 1,
         Bytes({255, 0, 0x88, 0x0E, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0, 0, 0}),
         {0xFFFF0000, 0x00FF0000, 0xDBFF0000, 0x24FF0000}},
        // a0 = 0 <= a1 = 200: indices 2, 6, 7, 6 give 40, 0, 255, 0.
        {"DXT5 six alphas", TextureFormat::Dxt5, 4, 1,
         Bytes({0, 200, 0xF2, 0x0D, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0, 0, 0}),
         {0x28FF0000, 0x00FF0000, 0xFFFF0000, 0x00FF0000}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture texture(c.width, c.height, 1);
        ASSERT_TRUE(texture.WriteLevel(0, c.format, c.data, Texture::RowBytes(c.format, c.width)));
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(texture.Texels(0)[i], c.expected[i]) << i;
    }
}

TEST(RasterTexture, RejectsShortDataAndMissingLevelsAndClipsPartialBlocks)
{
    Texture texture(5, 3, 8);
    EXPECT_EQ(texture.LevelCount(), 3); // 5x3, 2x1, 1x1
    const std::vector<std::byte> block(16 * 2, std::byte(0xFF));
    EXPECT_FALSE(texture.WriteLevel(0, TextureFormat::A8R8G8B8, block, 20));
    EXPECT_FALSE(texture.WriteLevel(0, TextureFormat::Dxt5, std::span(block).first(31), 32));
    EXPECT_FALSE(texture.WriteLevel(0, TextureFormat::Dxt5, block, 16)); // pitch shorter than a row
    EXPECT_FALSE(texture.WriteLevel(3, TextureFormat::Dxt5, block, 32));
    EXPECT_FALSE(texture.WriteLevel(-1, TextureFormat::Dxt5, block, 32));
    EXPECT_EQ(texture.Texels(0)[0], 0u);
    // Two blocks wide, one high: the texels past 5 x 3 are dropped.
    ASSERT_TRUE(texture.WriteLevel(0, TextureFormat::Dxt5, block, 32));
    EXPECT_EQ(texture.Texels(0)[14], 0xFFFFFFFFu);
    EXPECT_EQ(Texture(0, -3, 0).Width(), 1);
}

TEST(RasterTexture, ANewTextureStartsTransparentBlackWhereAGoneOneOfItsSizeWasWritten)
{
    constexpr int side = 128;
    const std::vector<std::byte> white(std::size_t(side) * side * 4, std::byte(0xFF));
    for (int round = 0; round < 3; ++round)
    {
        Texture texture(side, side, 2);
        for (int level = 0; level < texture.LevelCount(); ++level)
        {
            const std::uint32_t* texels = texture.Texels(level);
            const auto count = std::size_t(texture.LevelWidth(level)) * texture.LevelHeight(level);
            ASSERT_TRUE(std::all_of(texels, texels + count, [](std::uint32_t texel) { return texel == 0; }))
                << "round " << round << ", level " << level;
        }
        ASSERT_TRUE(texture.WriteLevel(0, TextureFormat::A8R8G8B8, white, std::size_t(side) * 4));
        ASSERT_TRUE(texture.WriteLevel(1, TextureFormat::A8R8G8B8, white, std::size_t(side) * 2));
    }
}

TEST(RasterTexture, TexelCentresLieAtHalfTexels)
{
    // 4 x 1 texture drawn over 4 pixels. With the quad shifted by half a pixel, every pixel centre
    // falls on a texel centre and bilinear gives the texels back; unshifted, bilinear mixes halves.
    const std::vector<std::uint32_t> texels = {0xFF000000, 0xFF400000, 0xFF800000, 0xFFC00000};
    const Texture texture = MakeTexture(4, 1, texels);
    for (const TextureFilter filter : {TextureFilter::Point, TextureFilter::Linear})
    {
        SCOPED_TRACE(int(filter));
        TexturedFixture f;
        f.device.Stage(0) = {&texture, filter, filter, MipFilter::None, TextureAddress::Clamp, TextureAddress::Clamp};
        f.Quad(-0.5f, -0.5f, 3.5f, 0.5f, 0, 0, 1, 1);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(f.target.ReadRgb(x, 0), texels[std::size_t(x)] & 0xFFFFFF) << x;
    }
    TexturedFixture f;
    f.device.Stage(0) = {&texture, TextureFilter::Linear, TextureFilter::Linear, MipFilter::None,
                         TextureAddress::Clamp, TextureAddress::Clamp};
    f.Quad(0, 0, 4, 1, 0, 0, 1, 1);
    EXPECT_EQ(f.target.ReadRgb(0, 0), 0x000000u); // clamped: texel 0 with itself
    EXPECT_EQ(f.target.ReadRgb(1, 0), 0x200000u); // (0 + 0x40) / 2
    EXPECT_EQ(f.target.ReadRgb(3, 0), 0xA00000u);
}

TEST(RasterTexture, WrapAndClampPerAxisAndTheTransform)
{
    const std::vector<std::uint32_t> texels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    const Texture texture = MakeTexture(2, 2, texels);
    TexturedFixture f;
    f.device.Stage(0) = {&texture, TextureFilter::Point, TextureFilter::Point, MipFilter::None, TextureAddress::Wrap,
                         TextureAddress::Clamp};
    // Pixel centres x = 0..7 sample u = (x + 0.5) / 4 - 1 ... wrapping over two texture widths.
    f.Quad(-0.5f, -0.5f, 7.5f, 7.5f, -1, -1, 1, 1);
    EXPECT_EQ(f.target.ReadRgb(0, 0), 0xFF0000u); // u -0.94 wraps to texel 0; v clamps to row 0
    EXPECT_EQ(f.target.ReadRgb(2, 0), 0x00FF00u); // u -0.44 wraps to texel 1
    EXPECT_EQ(f.target.ReadRgb(6, 7), 0xFFFFFFu); // u 0.69: texel 1; v 0.94: row 1
    EXPECT_EQ(f.target.ReadRgb(6, 2), 0x00FF00u); // v -0.44 clamps to row 0

    // The stage transform (u, v) -> (u sU + oU, v sV + oV) moves the texture by half.
    f.device.Stage(0).addressV = TextureAddress::Wrap;
    f.device.Stage(0).transform = {0.5f, 1.0f, 0.5f, 0.0f};
    f.Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0, 0, 1, 1);
    EXPECT_EQ(f.target.ReadRgb(0, 0), 0x00FF00u); // u 0.06 -> 0.53: texel 1
    EXPECT_EQ(f.target.ReadRgb(7, 7), 0xFFFFFFu);
}

TEST(RasterTexture, MipLevelsByFootprint)
{
    // Three levels, each one flat colour: 8x8 red, 4x4 green, 2x2 blue.
    Texture texture(8, 8, 3);
    const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int level = 0; level < 3; ++level)
    {
        const int side = texture.LevelWidth(level);
        ASSERT_TRUE(texture.WriteLevel(level, TextureFormat::A8R8G8B8,
                                       Words32(std::vector<std::uint32_t>(std::size_t(side) * side, colours[level])),
                                       std::size_t(side) * 4));
    }
    struct Case
    {
        MipFilter mip;
        float pixels; // the 8 texels span this many pixels
        std::uint32_t expected;
    };
    const Case cases[] = {
        {MipFilter::None, 2, 0xFF0000},   {MipFilter::Point, 8, 0xFF0000},  {MipFilter::Point, 4, 0x00FF00},
        {MipFilter::Point, 2, 0x0000FF},  {MipFilter::Point, 1, 0x0000FF},  {MipFilter::Linear, 4, 0x00FF00},
        {MipFilter::Linear, 6.498f, 0xB34C00}, // lod 0.3: weight 76 of 256 on green
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.mip) << " over " << c.pixels);
        TexturedFixture f(16);
        f.device.Stage(0) = {&texture, TextureFilter::Linear, TextureFilter::Linear, c.mip};
        f.Quad(0, 0, c.pixels, c.pixels, 0, 0, 1, 1);
        EXPECT_EQ(f.target.ReadRgb(0, 0), c.expected);
    }
}

TEST(RasterTexture, TwoStageCombiner)
{
    const Texture first = MakeTexture(1, 1, {0x80FF8040});
    const Texture second = MakeTexture(1, 1, {0x20808080});
    struct Case
    {
        const char* name;
        const Texture* stage0;
        const Texture* stage1;
        std::uint32_t expected; // drawn with blending SRCALPHA/INVSRCALPHA over black, colour (255, 255, 128, 128)
    };
    // Alpha: stage 0's texture alpha times the diffuse alpha (128 x 128 -> 64), never stage 1's.
    const Case cases[] = {
        {"no textures: the diffuse colour", nullptr, nullptr, 0x808040},       // (255, 255, 128) x 128/255
        {"stage 0 modulates colour and alpha", &first, nullptr, 0x402008},     // (255, 128, 32) x 64/255
        {"stage 1 modulates colour only", &first, &second, 0x201004},          // (128, 64, 16) x 64/255
        {"stage 1 alone: diffuse alpha", nullptr, &second, 0x404020},          // (128, 128, 64) x 128/255
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TexturedFixture f(4);
        f.device.Stage(0).texture = c.stage0;
        f.device.Stage(1).texture = c.stage1;
        f.device.States().blendEnable = true;
        f.device.States().sourceBlend = BlendFactor::SourceAlpha;
        f.device.States().destinationBlend = BlendFactor::InverseSourceAlpha;
        f.Quad(0, 0, 4, 4, 0, 0, 1, 1, 0x80FFFF80);
        EXPECT_EQ(f.target.ReadRgb(1, 1), c.expected);
    }
}

TEST(RasterTexture, PerspectiveTrilinearReference)
{
    // A checkered, mip-mapped floor receding to the horizon: perspective-correct coordinates and
    // per-pixel level choice.
    constexpr int Side = 32;
    Texture texture(Side, Side, 6);
    for (int level = 0; level < texture.LevelCount(); ++level)
    {
        const int side = texture.LevelWidth(level);
        std::vector<std::uint32_t> texels(std::size_t(side) * side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                // Level 0 is a checker; smaller levels are its averages, tinted to show where they apply.
                const bool light = ((x << level) / 4 + (y << level) / 4) % 2 == 0;
                texels[std::size_t(y) * side + x] =
                    level == 0 ? (light ? 0xFFF0F0F0 : 0xFF202020) : 0xFF808080 | std::uint32_t(level * 40) << 16;
            }
        ASSERT_TRUE(texture.WriteLevel(level, TextureFormat::A8R8G8B8, Words32(texels), std::size_t(side) * 4));
    }
    TexturedFixture f(64);
    Matrix perspective;
    perspective.m[2][2] = 1.0f; // w = z, depth unused
    perspective.m[2][3] = 1.0f;
    perspective.m[3][2] = -0.5f;
    perspective.m[3][3] = 0.0f;
    f.device.SetTransform(TransformKind::Projection, perspective);
    f.device.Stage(0) = {&texture, TextureFilter::Linear, TextureFilter::Linear, MipFilter::Linear};
    DrawList(f.device,
             {{-4, -1, 1, 0xFFFFFFFF, 0, 0}, {4, -1, 1, 0xFFFFFFFF, 4, 0}, {-4, -1, 40, 0xFFFFFFFF, 0, 40},
              {4, -1, 40, 0xFFFFFFFF, 4, 40}},
             {0, 1, 2, 3}, Primitive::TriangleStrip);
    EXPECT_TRUE(MatchesReference("texture_perspective_trilinear", f.target));
}

TEST(RasterTexture, SixteenBitTexturesOnSixteenBitTargetReference)
{
    std::vector<std::byte> argb4444;
    std::vector<std::byte> rgb565;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const unsigned a = unsigned(15 - y * 2), r = unsigned(x * 2), g = unsigned(y * 2), b = 15u;
            argb4444.insert(argb4444.end(), {std::byte(g << 4 | b), std::byte(a << 4 | r)});
            const unsigned pixel = unsigned(x * 4) << 11 | unsigned(63 - y * 8) << 5 | unsigned(x * 4);
            rgb565.insert(rgb565.end(), {std::byte(pixel & 255), std::byte(pixel >> 8)});
        }
    Texture translucent(8, 8, 1);
    Texture opaque(8, 8, 1);
    ASSERT_TRUE(translucent.WriteLevel(0, TextureFormat::A4R4G4B4, argb4444, 16));
    ASSERT_TRUE(opaque.WriteLevel(0, TextureFormat::R5G6B5, rgb565, 16));

    ColourSurface target(64, 64, ColourFormat::R5G6B5);
    Device device(1);
    SetUpFlat(device, target);
    device.Stage(0) = {&opaque, TextureFilter::Linear, TextureFilter::Linear};
    DrawRect(device, 0, 0, 64, 64, 0xFFFFFFFF);
    DrawList(device, {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {64, 0, 0, 0xFFFFFFFF, 1, 0}, {0, 64, 0, 0xFFFFFFFF, 0, 1},
                      {64, 64, 0, 0xFFFFFFFF, 1, 1}},
             {0, 1, 2, 3}, Primitive::TriangleStrip);
    device.Stage(0).texture = &translucent;
    device.States().blendEnable = true;
    device.States().sourceBlend = BlendFactor::SourceAlpha;
    device.States().destinationBlend = BlendFactor::InverseSourceAlpha;
    DrawList(device, {{8, 8, 0, 0xFFFFFFFF, 0, 0}, {56, 8, 0, 0xFFFFFFFF, 1, 0}, {8, 56, 0, 0xFFFFFFFF, 0, 1},
                      {56, 56, 0, 0xFFFFFFFF, 1, 1}},
             {0, 1, 2, 3}, Primitive::TriangleStrip);
    EXPECT_TRUE(MatchesReference("texture_16bit", target));
}
