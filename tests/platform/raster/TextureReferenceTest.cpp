/*
 * Draws small textured quads through a one-thread device into a 32 x 32 target and compares each
 * result with a stored image; the last test also checks every pixel against its texel. Byte
 * encoders build the texel data, textures are written from it, and a fresh scene per drawing
 * supplies target, device and background. A drawing binds its textures to the device's stages
 * first and then issues quads, which blend over the background by their alpha. Stages hold plain
 * pointers, so a texture has to outlive the draws that use it.
 */
#include "RasterFixture.h"

#include "platform/raster/Texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace RasterTest;

namespace
{

// Side of the square target in pixels. The 8 x 8 pattern fills it at exactly four pixels per
// texel, and the stored images depend on it.
constexpr int Side = 32;

/// An 8 x 8 picture with a colour ramp on each axis and alpha falling along the diagonal.
std::uint32_t Pattern(int x, int y)
{
    // x + y reaches 14 at most, so alpha runs from 255 down to 31 and the subtraction cannot wrap.
    const std::uint32_t a = 255u - std::uint32_t(x + y) * 16u;
    const std::uint32_t r = std::uint32_t(x) * 32u + 16u, g = std::uint32_t(y) * 32u + 16u;
    const std::uint32_t b = std::uint32_t(x ^ y) * 32u;
    return a << 24 | r << 16 | g << 8 | b;
}

// Appends the low byte first: 0xF800 becomes 00 F8. The value has to fit in 16 bits.
void Put16(std::vector<std::byte>& out, unsigned value)
{
    out.push_back(std::byte(value & 255));
    out.push_back(std::byte(value >> 8));
}

// Packs the pattern row by row, top first, cutting each channel down by dropping its low bits.
// Texel (1, 0) has a = 239, r = 48, g = 16, b = 32, which gives 0xE312 in A4R4G4B4 and 0x3084 in
// R5G6B5. Any format but the first two takes the R5G6B5 branch, so block formats must go to
// EncodeBlocks instead.
std::vector<std::byte> Encode(TextureFormat format)
{
    std::vector<std::byte> out;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const std::uint32_t p = Pattern(x, y);
            const unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (format == TextureFormat::A8R8G8B8)
                for (int shift = 0; shift < 32; shift += 8)
                    out.push_back(std::byte((p >> shift) & 255));
            else if (format == TextureFormat::A4R4G4B4)
                Put16(out, (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
            else
                Put16(out, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        }
    return out;
}

/// Four 4 x 4 blocks of the given DXT format, each with its own end colours and index pattern; the
/// DXT1 blocks alternate between four colours (c0 > c1) and three plus transparent black.
std::vector<std::byte> EncodeBlocks(TextureFormat format)
{
    const unsigned ends[4][2] = {{0xF800, 0x001F}, {0x07E0, 0xFFE0}, {0xFFFF, 0x0000}, {0x0410, 0xF81F}};
    // Each byte is one row of four 2-bit indices and holds every index once, so each row of a
    // block shows its whole palette.
    const unsigned indexRows[4] = {0xE4, 0x1B, 0x4E, 0xB1};
    std::vector<std::byte> out;
    for (int block = 0; block < 4; ++block)
    {
        // Explicit alpha, two texels a byte with the left one in the low nibble. The high nibble
        // wraps past 15: block 3, i = 7 gives 23 << 4 | 1 = 0x171, stored as 0x71.
        if (format == TextureFormat::Dxt2 || format == TextureFormat::Dxt3)
            for (int i = 0; i < 8; ++i)
                out.push_back(std::byte((i * 2 + block * 3) << 4 | (15 - i * 2)));
        if (format == TextureFormat::Dxt4 || format == TextureFormat::Dxt5)
        {
            // Blocks 0 and 2 interpolate eight alphas, 1 and 3 six plus 0 and 255.
            out.push_back(std::byte(block % 2 == 0 ? 240 : 30));
            out.push_back(std::byte(block % 2 == 0 ? 20 : 220));
            // Six bytes carry the sixteen 3-bit alpha indices; sums above 255 keep only their low
            // byte.
            for (int i = 0; i < 6; ++i)
                out.push_back(std::byte(0x88 * (i + 1) + block * 0x24));
        }
        const bool fourColours = format != TextureFormat::Dxt1 || block % 2 == 0;
        // The order of the two end colours is what selects the DXT1 mode, so they are sorted first
        // and then written in the order wanted. Block 1 as DXT1 stores 0x07E0 before 0xFFE0 and
        // gets three colours plus transparent black.
        const unsigned c0 = std::max(ends[block][0], ends[block][1]),
                       c1 = std::min(ends[block][0], ends[block][1]);
        Put16(out, fourColours ? c0 : c1);
        Put16(out, fourColours ? c1 : c0);
        for (int row = 0; row < 4; ++row)
            out.push_back(std::byte(indexRows[(row + block) % 4]));
    }
    return out;
}

Texture PatternTexture(TextureFormat format)
{
    Texture texture(8, 8, 1);
    // Relies on the enum listing all block formats from Dxt1 onwards.
    const bool blocks = format >= TextureFormat::Dxt1;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(texture.WriteLevel(0, format, blocks ? EncodeBlocks(format) : Encode(format),
                                   Texture::RowBytes(format, 8)));
    return texture;
}

/// Five levels (16 x 16 down to 1 x 1), each a two-tone checker of its own hue.
Texture LevelTintedTexture()
{
    Texture texture(16, 16, 5);
    // One hue per level, indexed by level, so the list must be as long as the mip chain.
    const std::uint32_t hues[] = {0xFFE04040, 0xFF40E040, 0xFF4040E0, 0xFFE0E040, 0xFF40E0E0};
    for (int level = 0; level < texture.LevelCount(); ++level)
    {
        const int side = texture.LevelWidth(level);
        std::vector<std::byte> texels;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                // Every colour channel is at least 0x40, so taking 0x30 from each never borrows
                // from its neighbour or from alpha: 0xFFE04040 becomes 0xFFB01010.
                const std::uint32_t texel = (x + y) % 2 == 0 ? hues[level] : hues[level] - 0x00303030;
                for (int shift = 0; shift < 32; shift += 8)
                    texels.push_back(std::byte((texel >> shift) & 255));
            }
        EXPECT_TRUE(texture.WriteLevel(level, TextureFormat::A8R8G8B8, texels, std::size_t(side) * 4));
    }
    return texture;
}

// The device is given the address of the target member, so a scene has to stay where it was built.
struct Scene
{
    Scene() : target(Side, Side, ColourFormat::X8R8G8B8)
    {
        SetUpFlat(device, target);
        // A grey checker behind everything, so that alpha shows.
        for (int y = 0; y < Side; y += 8)
            for (int x = 0; x < Side; x += 8)
                DrawRect(device, float(x), float(y), float(x + 8), float(y + 8),
                         (x + y) % 16 == 0 ? 0xFF404040 : 0xFFB0B0B0);
        // Blending goes on only after the checker is down; from here a quad's alpha decides how
        // much of the checker remains visible.
        RenderStates& states = device.States();
        states.blendEnable = true;
        states.sourceBlend = BlendFactor::SourceAlpha;
        states.destinationBlend = BlendFactor::InverseSourceAlpha;
    }

    // Corner colours follow the strip order: top left, top right, bottom left, bottom right. Both
    // texture stages share the one (u, v) pair.
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              const std::uint32_t (&colours)[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF})
    {
        DrawList(device,
                 {{x0, y0, 0, colours[0], u0, v0},
                  {x1, y0, 0, colours[1], u1, v0},
                  {x0, y1, 0, colours[2], u0, v1},
                  {x1, y1, 0, colours[3], u1, v1}},
                 {0, 1, 2, 3}, Primitive::TriangleStrip);
    }

    // Uses one filter for both magnifying and minifying. The texture is not owned, and null leaves
    // the stage without one.
    StageState Stage(const Texture* texture, TextureFilter filter, MipFilter mip = MipFilter::None,
                     TextureAddress u = TextureAddress::Clamp, TextureAddress v = TextureAddress::Clamp) const
    {
        return {texture, filter, filter, mip, u, v};
    }

    // Declared before the device so that it is destroyed after it.
    ColourSurface target;
    Device device{1};
};

struct Case
{
    // Names both the stored image and the trace shown when the case fails.
    const char* reference;
    std::function<void(Scene&)> draw;
};

void DrawFormat(Scene& scene, TextureFormat format)
{
    // Indexed by the enum's value, so the order here must match the enum's. Being static, the
    // textures are built on the first call and shared by later cases.
    static const Texture textures[] = {
        PatternTexture(TextureFormat::A8R8G8B8), PatternTexture(TextureFormat::A4R4G4B4),
        PatternTexture(TextureFormat::R5G6B5),   PatternTexture(TextureFormat::Dxt1),
        PatternTexture(TextureFormat::Dxt2),     PatternTexture(TextureFormat::Dxt3),
        PatternTexture(TextureFormat::Dxt4),     PatternTexture(TextureFormat::Dxt5),
    };
    // Magnified four times with point sampling: one texel is a 4 x 4 square.
    scene.device.Stage(0) = scene.Stage(&textures[int(format)], TextureFilter::Point);
    scene.Quad(0, 0, Side, Side, 0, 0, 1, 1);
}

} // namespace

TEST(RasterTextureReference, FormatsFiltersAddressingAndCombiner)
{
    // Static, so the captureless lambdas below can name these textures.
    static const Texture pattern = PatternTexture(TextureFormat::A8R8G8B8);
    static const Texture levels = LevelTintedTexture();
    static const Texture opaque = PatternTexture(TextureFormat::R5G6B5);
    const Case cases[] = {
        {"texture_a8r8g8b8", [](Scene& s) { DrawFormat(s, TextureFormat::A8R8G8B8); }},
        {"texture_a4r4g4b4", [](Scene& s) { DrawFormat(s, TextureFormat::A4R4G4B4); }},
        {"texture_r5g6b5", [](Scene& s) { DrawFormat(s, TextureFormat::R5G6B5); }},
        {"texture_dxt1", [](Scene& s) { DrawFormat(s, TextureFormat::Dxt1); }},
        {"texture_dxt2", [](Scene& s) { DrawFormat(s, TextureFormat::Dxt2); }},
        {"texture_dxt3", [](Scene& s) { DrawFormat(s, TextureFormat::Dxt3); }},
        {"texture_dxt4", [](Scene& s) { DrawFormat(s, TextureFormat::Dxt4); }},
        {"texture_dxt5", [](Scene& s) { DrawFormat(s, TextureFormat::Dxt5); }},
        {"texture_bilinear",
         [](Scene& s)
         {
             s.device.Stage(0) = s.Stage(&pattern, TextureFilter::Linear);
             s.Quad(0, 0, Side, Side, 0, 0, 1, 1);
         }},
        // Squares of falling size: the top row picks the nearest level, the bottom row blends two.
        {"texture_mip_choice",
         [](Scene& s)
         {
             // The texture is 16 texels wide, so size 7 covers about 2.3 texels per pixel, a level
             // of detail near 1.2: level 1 when choosing the nearest, a mix of levels 1 and 2 when
             // blending.
             const float sizes[] = {16, 7, 3, 1.5f};
             for (const MipFilter mip : {MipFilter::Point, MipFilter::Linear})
             {
                 s.device.Stage(0) = s.Stage(&levels, TextureFilter::Linear, mip);
                 float x = 0;
                 const float y = mip == MipFilter::Point ? 0.0f : 16.0f;
                 for (const float size : sizes)
                 {
                     s.Quad(x, y, x + size, y + size, 0, 0, 1, 1);
                     // A one-pixel gap keeps the squares apart; they start at 0, 17, 25 and 29 and
                     // end at 30.5, inside the target.
                     x += size + 1;
                 }
             }
         }},
        // Coordinates -1 .. 2 in four quadrants: wrap/wrap, wrap/clamp, clamp/wrap, clamp/clamp.
        {"texture_wrap_clamp",
         [](Scene& s)
         {
             const TextureAddress modes[2] = {TextureAddress::Wrap, TextureAddress::Clamp};
             for (int q = 0; q < 4; ++q)
             {
                 // q / 2 selects the u mode and the row, q % 2 the v mode and the column: q = 1 is
                 // wrap/clamp at the top right.
                 s.device.Stage(0) =
                     s.Stage(&pattern, TextureFilter::Point, MipFilter::None, modes[q / 2], modes[q % 2]);
                 const float x = float(q % 2) * 16, y = float(q / 2) * 16;
                 s.Quad(x, y, x + 16, y + 16, -1, -1, 2, 2);
             }
         }},
        {"texture_transform",
         [](Scene& s)
         {
             s.device.Stage(0) = s.Stage(&pattern, TextureFilter::Point, MipFilter::None,
                                         TextureAddress::Wrap, TextureAddress::Wrap);
             // Scales come first, then offsets: u runs from 0.25 to 2.25 and v from 0.125 to
             // 0.625. It is set after the stage assignment, which replaces the whole state,
             // transform included.
             s.device.Stage(0).transform = {2.0f, 0.5f, 0.25f, 0.125f};
             s.Quad(0, 0, Side, Side, 0, 0, 1, 1);
         }},
        // Stage 0 has no texture: the vertex colours pass through it and stage 1 modulates them.
        {"combiner_no_texture",
         [](Scene& s)
         {
             s.device.Stage(1) = s.Stage(&opaque, TextureFilter::Point);
             // The lower corners have about half alpha, so the checker shows through more towards
             // the bottom.
             s.Quad(0, 0, Side, Side, 0, 0, 1, 1, {0xFFFF0000, 0xFF00FF00, 0x800000FF, 0x80FFFFFF});
         }},
        // Stage 1 modulates the colour only: the alpha stays stage 0's texture alpha times the diffuse alpha.
        {"combiner_stage1_alpha",
         [](Scene& s)
         {
             s.device.Stage(0) = s.Stage(&pattern, TextureFilter::Point);
             // With no mip filter only level 0 of this texture is sampled.
             s.device.Stage(1) = s.Stage(&levels, TextureFilter::Point);
             s.Quad(0, 0, Side, Side, 0, 0, 1, 1, {0xFFFFFFFF, 0xFFFFFFFF, 0xC0FFFFFF, 0xC0FFFFFF});
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reference);
        // A new scene per case keeps stage settings and pixels from leaking into the next one.
        Scene scene;
        c.draw(scene);
        EXPECT_TRUE(MatchesReference(c.reference, scene.target));
    }
}

TEST(RasterTextureReference, ScreenAlignedQuadMapsTexelsOneToOne)
{
    // A 32 x 32 picture over [-0.5, 31.5]: every pixel centre lies on a texel centre, so bilinear
    // filtering returns each texel unchanged, with and without the fast paths.
    std::vector<std::byte> texels;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
        {
            // Red and green encode the column and row (at most 31 * 8 = 248), so no two texels are
            // equal and a shifted sample is caught. Full alpha lets the blend replace the checker
            // completely.
            const std::uint32_t texel = 0xFF000000u | std::uint32_t(x * 8) << 16 | std::uint32_t(y * 8) << 8 |
                                        std::uint32_t((x * 7 + y * 13) % 256);
            for (int shift = 0; shift < 32; shift += 8)
                texels.push_back(std::byte((texel >> shift) & 255));
        }
    Texture texture(Side, Side, 1);
    ASSERT_TRUE(texture.WriteLevel(0, TextureFormat::A8R8G8B8, texels, Side * 4));
    for (const bool fast : {true, false})
    {
        Scene scene;
        scene.device.EnableFastPaths(fast);
        scene.device.Stage(0) = scene.Stage(&texture, TextureFilter::Linear);
        // Pixel x samples u = (x + 0.5) / 32, the centre of texel x.
        scene.Quad(-0.5f, -0.5f, Side - 0.5f, Side - 0.5f, 0, 0, 1, 1);
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                ASSERT_EQ(scene.target.ReadRgb(x, y), texture.Texels(0)[y * Side + x] & 0xFFFFFF)
                    << x << ", " << y;
        // Both passes compare with the same image, so the fast paths must match the general one.
        EXPECT_TRUE(MatchesReference("texture_one_to_one", scene.target));
    }
}
