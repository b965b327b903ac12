/// @file
/// Software rasterizer throughput on the two render workloads of the shared
/// benchmark definitions, at 1024 x 768:
///
/// menu/threads:N  : the 2-D scene (background, 10 full-screen overlays, 300 sprites, 2,000 glyphs),
///                   10,199,552 pixels written per frame.
/// scene/threads:N : the 3-D scene (12 lit, textured, depth-tested spheres).
/// blend_reference : a plain scalar per-pixel alpha-blend loop over 10,199,552 pixels, as a
///                   ceiling for what one core does with no rasterization at all.
///
/// threads:1 runs pinned to one core; threads:2 and 4 use that many threads, threads:0 one per
/// core. One iteration is one frame; frames/s is items_per_second. Settings the engine never sends: the scene's 24-bit depth
/// buffer is D24S8, its "mipmap nearest" filter is MipFilter::Point, and its ambient 0.25 is the
/// packed 64/255 the AMBIENT state carries.
#include "platform/raster/Device.h"

#include "Crc32.h"
#include "Pinning.h"
#include "WorkloadNoise.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using namespace Platform::Raster;
using BenchSupport::Hash;
using BenchSupport::Mix32;
using BenchSupport::Noise;

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes)
{
    return BenchSupport::Crc32(bytes.data(), bytes.size());
}

constexpr int Width = 1024;
constexpr int Height = 768;
// Sum of the quads that Menu draws, overdraw included: 11 full-screen quads of 1024 x 768
// (8,650,752), 300 sprites of 64 x 64 (1,228,800) and 2,000 glyphs of 10 x 16 (320,000). Change it
// together with the scene, or pixels_per_second is wrong.
constexpr std::int64_t MenuPixelsPerFrame = 10'199'552;

// ---- Generators of the workload definitions ----

class Prng
{
public:
    explicit Prng(std::uint32_t seed) : state(seed) {}
    std::uint32_t Next()
    {
        // Unsigned arithmetic wraps modulo 2^32. The low 8 bits are dropped because the low bits
        // of such a generator repeat after short periods, so results have 24 bits.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // Gives 0 to n - 1; n must not be 0. Each call advances the state, so the number and order of
    // calls fix the values that follow.
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }

private:
    std::uint32_t state;
};

/// RGBA8 texels, row 0 first, as the definitions give them.
struct Rgba8Image
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
};

// Calls texel(x, y, p) row by row, with p at the four bytes of that texel in R, G, B, A order. The
// buffer starts zeroed, so a channel that the callback leaves alone stays 0.
template <typename Texel>
Rgba8Image Generate(int width, int height, Texel texel)
{
    Rgba8Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texel(std::uint32_t(x), std::uint32_t(y), image.bytes.data() + (std::size_t(y) * width + x) * 4);
    return image;
}

// Packs each R, G, B, A byte group into one 32-bit word with alpha on top: bytes 10 20 30 FF (hex)
// become 0xFF102030. The memcpy stores the word in the machine's own byte order, while the
// checksums are taken over the RGBA bytes before this step.
std::vector<std::byte> ToArgb(const Rgba8Image& image)
{
    std::vector<std::byte> out(image.bytes.size());
    for (std::size_t i = 0; i < image.bytes.size(); i += 4)
    {
        const std::uint32_t argb = std::uint32_t(image.bytes[i + 3]) << 24 | std::uint32_t(image.bytes[i]) << 16 |
                                   std::uint32_t(image.bytes[i + 1]) << 8 | image.bytes[i + 2];
        std::memcpy(out.data() + i, &argb, 4);
    }
    return out;
}

// Levels run from the largest down and must not be empty, since the first one sets the size of the
// texture. Rows are tightly packed, so the pitch is the width times 4.
std::unique_ptr<Texture> Upload(const std::vector<Rgba8Image>& levels)
{
    auto texture = std::make_unique<Texture>(levels[0].width, levels[0].height, int(levels.size()));
    for (std::size_t i = 0; i < levels.size(); ++i)
        texture->WriteLevel(int(i), TextureFormat::A8R8G8B8, ToArgb(levels[i]), std::size_t(levels[i].width) * 4);
    return texture;
}

// Integer arithmetic only, so there is no floating-point rounding to alter the bytes that
// MenuScene compares with a checksum. Changing the order of a multiplication and a division here
// changes the image.
Rgba8Image Background()
{
    return Generate(1024, 1024, [](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
        const std::uint32_t n = (2 * Noise(10, 256, x, y) + Noise(11, 64, x, y)) / 3;
        const std::uint32_t f = Noise(12, 16, x, y);
        p[0] = std::uint8_t(std::min(255u, (y * 140) / 1023 + n / 3 + f / 8));
        p[1] = std::uint8_t(std::min(255u, 40 + (x * 100) / 1023 + n / 4 + f / 8));
        p[2] = std::uint8_t(std::min(255u, 90 + ((1023 - y) * 110) / 1023 + n / 5));
        p[3] = 255;
    });
}

// k must be 0 to 9: it picks the palette row, and 10 - k is unsigned.
Rgba8Image Overlay(std::uint32_t k)
{
    static const std::uint8_t palette[10][3] = {{255, 80, 80},   {255, 160, 64}, {255, 230, 80}, {140, 255, 90},
                                                {80, 255, 180},  {80, 220, 255}, {90, 140, 255}, {160, 100, 255},
                                                {240, 90, 230},  {255, 255, 255}};
    return Generate(512, 512, [k](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
        // Diagonal stripes with a period of 128, whose slope depends on k: for k = 0 the phase is
        // x + 10y, for k = 9 it is 10x + y.
        const std::uint32_t s = (x * (k + 1) + y * (10 - k)) % 128;
        // Triangle wave: s = 0 gives 0, s = 63 and s = 64 both give 252, and s = 127 gives 0
        // again. It shapes the alpha below, so the stripes fade in and out.
        const std::uint32_t tri = s < 64 ? s * 4 : (127 - s) * 4;
        const std::uint32_t m = Noise(20 + k, 64, x, y);
        for (int c = 0; c < 3; ++c)
            p[c] = std::uint8_t((palette[k][c] * (128 + m / 2)) / 256);
        p[3] = std::uint8_t((tri * m) / 255);
    });
}

// Sixteen shaded discs in a 4 x 4 grid of 64-texel cells, numbered row by row. MenuScene works out
// its texture coordinates from the same numbering.
Rgba8Image SpriteAtlas()
{
    return Generate(256, 256, [](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
        const int c = int((y / 64) * 4 + x / 64);
        // Offsets are doubled to stay whole numbers: they run over the odd values -63 to 63, which
        // puts the centre between the two middle texels and keeps the disc symmetrical.
        const int dx = 2 * int(x % 64) - 63, dy = 2 * int(y % 64) - 63, d2 = dx * dx + dy * dy;
        // In doubled units 2704 is 52 squared and 3600 is 60 squared, so the disc is opaque to a
        // radius of 26 texels and fades out by 30. With dx = 55 and dy = 11, d2 is 3146 and alpha
        // is 255 * 454 / 896 = 129.
        p[3] = std::uint8_t(d2 <= 2704 ? 255 : (d2 < 3600 ? (255 * (3600 - d2)) / 896 : 0));
        // Cannot go negative: the largest d2, in a cell corner, is 7938, which gives 256 - 248 =
        // 8.
        const int shade = 256 - d2 / 32;
        // The multipliers are odd, so modulo 128 the 16 cells get 16 different values in each
        // channel. The base is at most 255 and shade at most 256, so the result fits a byte.
        p[0] = std::uint8_t(((128 + (c * 37) % 128) * shade) / 256);
        p[1] = std::uint8_t(((128 + (c * 71) % 128) * shade) / 256);
        p[2] = std::uint8_t(((128 + (c * 113) % 128) * shade) / 256);
    });
}

// A 16 x 16 grid of 16-texel cells indexed by character code. Codes 32 to 126 get a made-up
// pattern of 2 x 2 blocks, 4 across and 6 down, inside columns 1 to 8 and rows 2 to 13.
Rgba8Image FontAtlas()
{
    return Generate(256, 256, [](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
        const std::uint32_t c = (y / 16) * 16 + x / 16, u = x % 16, v = y % 16;
        // The range tests come first so that v - 2 and u - 1 are computed only where they cannot
        // wrap below zero. The block number runs from 0 to 23: u = 8, v = 13 gives 5 * 4 + 3 = 23.
        const bool on = 32 <= c && c <= 126 && 1 <= u && u <= 8 && 2 <= v && v <= 13 &&
                        (Hash(30, c, ((v - 2) / 2) * 4 + (u - 1) / 2) & 1);
        // Colour is white even where alpha is 0, so linear filtering at glyph edges blends in no
        // dark fringe.
        p[0] = p[1] = p[2] = 255;
        p[3] = on ? 255 : 0;
    });
}

// A checkerboard of 32-texel squares with fine grain in red and green, followed by its mipmaps
// from 256 down to 1 texel, nine levels in total.
std::vector<Rgba8Image> SphereLevels()
{
    std::vector<Rgba8Image> levels{Generate(256, 256, [](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
        const std::uint32_t base = (((x / 32) + (y / 32)) & 1) ? 225 : 140;
        const std::uint32_t g = Hash(40, x, y) & 31;
        p[0] = p[1] = std::uint8_t(base + (g & 15));
        p[2] = std::uint8_t(std::min(255u, base + 24));
        p[3] = 255;
    })};
    while (levels.back().width > 1)
    {
        // This reference is into the vector that grows below. It holds because Generate finishes
        // reading it before push_back can move the elements; do not use it after that call.
        const Rgba8Image& from = levels.back();
        const int side = from.width / 2;
        levels.push_back(Generate(side, side, [&from](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
            const auto at = [&](std::uint32_t sx, std::uint32_t sy, int c) {
                return std::uint32_t(from.bytes[(std::size_t(sy) * from.width + sx) * 4 + c]);
            };
            // Averages a 2 x 2 block, with 2 added to round to nearest: 140, 140, 141, 141 sum to
            // 562, and 564 / 4 = 141, where plain truncation would give 140.
            for (int c = 0; c < 4; ++c)
                p[c] = std::uint8_t((at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                     at(2 * x + 1, 2 * y + 1, c) + 2) / 4);
        }));
    }
    return levels;
}

// ---- Geometry ----

struct Vertex
{
    float x, y, z;
    float nx, ny, nz;
    std::uint32_t colour;
    float u, v;
};
// Vertices reach the device as raw bytes, so padding or a new field would shift what it reads: six
// floats, one packed colour and two floats are 36 bytes.
static_assert(sizeof(Vertex) == 36);

// Alpha is the last argument but the top byte: Argb(24, 32, 48, 255) is 0xFF182030. Nothing is
// masked, so a component above 255 would spill into its neighbour.
std::uint32_t Argb(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    return a << 24 | r << 16 | g << 8 | b;
}

struct Batch
{
    // Geometry is built once in the scene constructors and only read while drawing, so building it
    // does not count towards the frame time.
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;

    /// Quad [x0, x1] x [y0, y1] in pixels, corners TL, TR, BR, BL.
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              const std::array<std::uint32_t, 4>& colours)
    {
        // Indices are 16 bits wide, which limits a batch to 16,384 quads. The largest one here,
        // the text, has 2,000 quads and 8,000 vertices.
        const std::uint16_t base = std::uint16_t(vertices.size());
        vertices.push_back({x0, y0, 0, 0, 0, -1, colours[0], u0, v0});
        vertices.push_back({x1, y0, 0, 0, 0, -1, colours[1], u1, v0});
        vertices.push_back({x1, y1, 0, 0, 0, -1, colours[2], u1, v1});
        vertices.push_back({x0, y1, 0, 0, 0, -1, colours[3], u0, v1});
        // Two triangles sharing the diagonal from top left to bottom right; the second quad of a
        // batch gets 4, 5, 6 and 4, 6, 7.
        indices.insert(indices.end(), {base, std::uint16_t(base + 1), std::uint16_t(base + 2), base,
                                       std::uint16_t(base + 2), std::uint16_t(base + 3)});
    }

    void Draw(Device& device) const
    {
        device.DrawIndexed(Primitive::TriangleList, VertexLayout::PositionNormalColourTexture,
                           std::as_bytes(std::span(vertices)), indices);
    }
};

// ---- The menu scene ----

struct MenuScene
{
    MenuScene()
    {
        static const std::uint32_t overlayCrcs[10] = {0xdd79e5b1, 0x51b44877, 0x86c843a6, 0xf28fa6bd, 0xf64e6483,
                                                      0x8d601492, 0x1c3cb570, 0xa18c3596, 0x30d1afb5, 0x0de4afe4};
        const Rgba8Image backgroundImage = Background();
        const Rgba8Image spriteImage = SpriteAtlas();
        const Rgba8Image fontImage = FontAtlas();
        // The checksums guard comparability: if a generator changes, Menu reports an error instead
        // of timing a different picture. Later checks are joined with &&, so one mismatch keeps
        // valid false.
        valid = Crc32(backgroundImage.bytes) == 0xb350f448u && Crc32(spriteImage.bytes) == 0xb8bf1cafu &&
                Crc32(fontImage.bytes) == 0xe5821a2bu;
        background = Upload({backgroundImage});
        for (std::uint32_t k = 0; k < 10; ++k)
        {
            const Rgba8Image overlay = Overlay(k);
            valid = valid && Crc32(overlay.bytes) == overlayCrcs[k];
            overlays.push_back(Upload({overlay}));
        }
        sprites = Upload({spriteImage});
        font = Upload({fontImage});

        const std::uint32_t white = Argb(255, 255, 255, 255);
        // The image is 1024 texels high and the screen 768 pixels, so v ends at 0.75 and one texel
        // covers one pixel.
        backgroundQuad.Quad(0, 0, 1024, 768, 0, 0, 1, 0.75f,
                            {white, Argb(230, 240, 255, 255), Argb(240, 255, 240, 255), Argb(255, 240, 230, 255)});
        const std::uint32_t veil = Argb(255, 255, 255, 96);
        // The 512 x 512 overlay is stretched 2 times across and 1.5 times down, so these quads
        // exercise the linear magnification filter.
        overlayQuad.Quad(0, 0, 1024, 768, 0, 0, 1, 1, {veil, veil, veil, veil});
        Prng spriteRandom(2024);
        for (std::uint32_t k = 0; k < 300; ++k)
        {
            // x is at most 960 and y at most 704, so a 64-pixel sprite never crosses the screen
            // edge and writes its full 4,096 pixels. Drawing the random numbers in separate
            // declarators fixes their order; as function arguments their order would be
            // unspecified.
            const float x = float(spriteRandom.Below(961)), y = float(spriteRandom.Below(705));
            const std::uint32_t r = 128 + spriteRandom.Below(128), g = 128 + spriteRandom.Below(128),
                                b = 128 + spriteRandom.Below(128);
            // Sprites cycle through the 16 cells: k = 22 gives cell 6, which is column 2, row 1,
            // so u0 = 0.5 and v0 = 0.25.
            const std::uint32_t c = k % 16, colour = Argb(r, g, b, 255);
            const float u0 = float(c % 4) * 0.25f, v0 = float(c / 4) * 0.25f;
            spriteBatch.Quad(x, y, x + 64, y + 64, u0, v0, u0 + 0.25f, v0 + 0.25f, {colour, colour, colour, colour});
        }
        Prng textRandom(7);
        std::vector<std::uint8_t> codes;
        for (std::uint32_t g = 0; g < 2000; ++g)
        {
            // 40 lines of 50 characters, with codes from 32 to 126. The block spans x 262 to 762
            // and y 24 to 742, so no glyph is clipped.
            const std::uint32_t line = g / 50, column = g % 50, ch = 32 + textRandom.Below(95);
            codes.push_back(std::uint8_t(ch));
            const float x = float(262 + 10 * column), y = float(24 + 18 * line);
            // Code 65 sits in column 1, row 4 of the font atlas, so u0 = 0.0625 and v0 = 0.25. The
            // quad shows 10 of the cell's 16 columns at one texel per pixel.
            const float u0 = float(16 * (ch % 16)) / 256.0f, v0 = float(16 * (ch / 16)) / 256.0f;
            const std::uint32_t colour = line % 2 ? Argb(255, 220, 120, 255) : Argb(255, 255, 255, 255);
            textBatch.Quad(x, y, x + 10, y + 16, u0, v0, u0 + 10.0f / 256.0f, v0 + 16.0f / 256.0f,
                           {colour, colour, colour, colour});
        }
        // Checks the random sequence itself, since the text is not part of any image checksum.
        valid = valid && Crc32(codes) == 0xf302d7b0u;
    }

    // Expects SetUp to have run on this device. Depth testing is off, so the order of the draws is
    // the stacking order: the opaque background goes first with blending off, then the blended
    // layers over it.
    void Draw(Device& device) const
    {
        device.BeginBatch();
        StageState& stage = device.Stage(0);
        RenderStates& states = device.States();
        states.blendEnable = false;
        stage.texture = background.get();
        backgroundQuad.Draw(device);
        states.blendEnable = true;
        for (const auto& overlay : overlays)
        {
            stage.texture = overlay.get();
            overlayQuad.Draw(device);
        }
        stage.texture = sprites.get();
        spriteBatch.Draw(device);
        stage.texture = font.get();
        textBatch.Draw(device);
        device.EndBatch();
    }

    static void SetUp(Device& device)
    {
        // Maps pixels to clip space, with the translation in the fourth row: x becomes 2x / 1024 -
        // 1 and y becomes 1 - 2y / 768, so (512, 384) lands on (0, 0) and y points down the
        // screen.
        Matrix projection;
        projection.m[0][0] = 2.0f / Width;
        projection.m[1][1] = -2.0f / Height;
        projection.m[3][0] = -1.0f;
        projection.m[3][1] = 1.0f;
        device.SetTransform(TransformKind::Projection, projection);
        RenderStates& states = device.States();
        states.lighting = false;
        states.cull = Cull::None;
        states.depthEnable = false;
        states.sourceBlend = BlendFactor::SourceAlpha;
        states.destinationBlend = BlendFactor::InverseSourceAlpha;
        device.Stage(0) = {nullptr, TextureFilter::Linear, TextureFilter::Linear, MipFilter::None,
                           TextureAddress::Clamp, TextureAddress::Clamp};
    }

    // The scene owns its textures, while the device's stage gets raw pointers to them, so the
    // scene must outlive the drawing.
    std::unique_ptr<Texture> background;
    std::vector<std::unique_ptr<Texture>> overlays;
    std::unique_ptr<Texture> sprites;
    std::unique_ptr<Texture> font;
    Batch backgroundQuad, overlayQuad, spriteBatch, textBatch;
    bool valid = false;
};

// ---- The 3-D scene ----

struct SphereScene
{
    SphereScene()
    {
        const std::vector<Rgba8Image> levels = SphereLevels();
        std::vector<std::uint8_t> all;
        for (const Rgba8Image& level : levels)
            all.insert(all.end(), level.bytes.begin(), level.bytes.end());
        // The second checksum covers the nine levels joined from largest to smallest, so a change
        // in the mipmap filter is caught too.
        valid = levels.size() == 9 && Crc32(levels[0].bytes) == 0x5083b03fu && Crc32(all) == 0x9911e428u;
        texture = Upload(levels);

        struct Sphere
        {
            double x, y, z;
            std::uint32_t r, g, b;
        };
        const Sphere spheres[12] = {
            {-4.8, 3.3, -10, 230, 80, 70},  {-1.6, 3.3, -12, 240, 160, 60}, {1.6, 3.3, -10, 235, 220, 90},
            {4.8, 3.3, -12, 120, 210, 90},  {-4.8, 0, -12, 70, 200, 170},   {-1.6, 0, -10, 80, 170, 235},
            {1.6, 0, -12, 100, 120, 240},   {4.8, 0, -10, 170, 110, 230},   {-4.8, -3.3, -10, 225, 100, 190},
            {-1.6, -3.3, -12, 200, 200, 200}, {1.6, -3.3, -10, 160, 130, 100}, {4.8, -3.3, -12, 90, 220, 220},
        };
        const double pi = 3.14159265358979323846;
        for (const Sphere& s : spheres)
        {
            Batch batch;
            // Nine rings of 13 vertices. Column 12 repeats the positions of column 0 but carries u
            // = 2 instead of 0, so the last strip does not run backwards through the texture.
            for (int i = 0; i <= 8; ++i)
                for (int j = 0; j <= 12; ++j)
                {
                    // The angles give a unit vector that serves both as the normal and, scaled by
                    // the radius 1.7, as the offset from the centre. At i = 0 it is (0, 1, 0), so
                    // the whole ring falls on the top pole.
                    const double theta = pi * i / 8, phi = 2 * pi * j / 12;
                    const double n[3] = {std::sin(theta) * std::sin(phi), std::cos(theta),
                                         std::sin(theta) * std::cos(phi)};
                    batch.vertices.push_back({float(s.x + 1.7 * n[0]), float(s.y + 1.7 * n[1]),
                                              float(s.z + 1.7 * n[2]), float(n[0]), float(n[1]), float(n[2]),
                                              Argb(s.r, s.g, s.b, 255), float(j / 6.0), float(i / 8.0)});
                }
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 12; ++j)
                {
                    // Corners of one patch: a and b on ring i, c and d below them on the next
                    // ring, 13 vertices further on. The highest index is 116, the last of the 117
                    // vertices.
                    const std::uint16_t a = std::uint16_t(i * 13 + j), b = std::uint16_t(a + 1),
                                        c = std::uint16_t(a + 13), d = std::uint16_t(c + 1);
                    // At a pole two corners of the patch coincide and one of its triangles has no
                    // area, so it is left out. That leaves 14 triangles in each of 12 columns, or
                    // 504 indices, as checked below.
                    if (i != 0)
                        batch.indices.insert(batch.indices.end(), {a, c, b});
                    if (i != 7)
                        batch.indices.insert(batch.indices.end(), {b, c, d});
                }
            valid = valid && batch.indices.size() == 504;
            batches.push_back(std::move(batch));
        }
    }

    void SetUp(Device& device) const
    {
        // Right-handed camera looking along -z: w = -z, depth 0 at z = -1 and 1 at z = -100.
        const double f = 1.0 / std::tan(60.0 * 3.14159265358979323846 / 360.0), nearZ = 1.0, farZ = 100.0;
        Matrix projection;
        // Scaled by height over width so that spheres stay round on the 4:3 target. The vertices
        // are already in camera space, so only a projection is set.
        projection.m[0][0] = float(f * 768.0 / 1024.0);
        projection.m[1][1] = float(f);
        projection.m[2][2] = float(-farZ / (farZ - nearZ));
        projection.m[2][3] = -1.0f;
        projection.m[3][2] = float(-farZ * nearZ / (farZ - nearZ));
        // Must be 0, or w would no longer be exactly -z. For z = -10, clip z is about 9.09 and w
        // is 10, giving a depth of about 0.91.
        projection.m[3][3] = 0.0f;
        device.SetTransform(TransformKind::Projection, projection);
        RenderStates& states = device.States();
        states.depthEnable = true;
        states.depthWrite = true;
        states.depthCompare = Compare::LessEqual;
        states.blendEnable = false;
        // Front faces run counter-clockwise with y up, so clockwise on the y-down screen.
        states.cull = Cull::CounterClockwise;
        states.lighting = true;
        states.colourVertex = true;
        states.diffuseSource = MaterialSource::VertexColour;
        states.ambientSource = MaterialSource::VertexColour;
        states.ambient = 0xFF404040;
        Light light;
        light.type = LightType::Directional;
        // Already of unit length: 0.1296 + 0.2304 + 0.64 = 1.
        light.direction = {0.36f, -0.48f, -0.8f};
        light.diffuse = {1, 1, 1, 1};
        device.SetLight(0, light);
        device.EnableLight(0, true);
        device.SetMaterial({});
        device.Stage(0) = {texture.get(), TextureFilter::Linear, TextureFilter::Linear, MipFilter::Point};
    }

    void Draw(Device& device) const
    {
        device.BeginBatch();
        // Depth is cleared to the far value in each frame; otherwise the LessEqual test would
        // compare against the previous frame. The spheres themselves need no sorting.
        device.Clear(ClearColour | ClearDepth, Argb(24, 32, 48, 255), 1.0f, 0);
        for (const Batch& batch : batches)
            batch.Draw(device);
        device.EndBatch();
    }

    std::unique_ptr<Texture> texture;
    std::vector<Batch> batches;
    bool valid = false;
};

void Report(benchmark::State& state, const Device& device, std::int64_t pixelsPerFrame)
{
    state.SetItemsProcessed(state.iterations());
    // The library multiplies an iteration-invariant rate by the iteration count and divides by the
    // time, so a per-frame number is passed here.
    state.counters["pixels_per_second"] =
        benchmark::Counter(double(pixelsPerFrame), benchmark::Counter::kIsIterationInvariantRate);
    // Counts only the timed frames, because the callers reset the device's counter after warming
    // up. The max avoids a division by zero. The thread count below comes from the device, which
    // shows what threads:0 turned into.
    state.counters["shaded_per_frame"] = double(device.PixelsShaded()) / double(std::max<std::int64_t>(1, state.iterations()));
    state.counters["threads"] = device.ThreadCount();
}

void Menu(benchmark::State& state)
{
    // Built on the first call and shared by later repetitions and thread counts, so the images are
    // generated and checked once.
    static const MenuScene scene;
    if (!scene.valid)
    {
        state.SkipWithError("generated menu data does not match its checksums");
        return;
    }
    const Pinning pinning(state.range(0) == 1);
    // Declared before the device, so it is destroyed after the device that holds a pointer to it.
    ColourSurface target(Width, Height, ColourFormat::X8R8G8B8);
    Device device(unsigned(state.range(0)));
    device.SetRenderTarget(&target);
    MenuScene::SetUp(device);
    // Three untimed frames take one-time costs, such as first touches of memory, out of the
    // measurement. The counter reset must follow them.
    for (int warm = 0; warm < 3; ++warm)
        scene.Draw(device);
    device.ResetPixelsShaded();
    for (auto _ : state)
    {
        scene.Draw(device);
        // Together with the clobber this makes the compiler treat the surface as read, so the
        // frame's writes cannot be dropped.
        benchmark::DoNotOptimize(target.Row(0));
        benchmark::ClobberMemory();
    }
    Report(state, device, MenuPixelsPerFrame);
}

void Scene(benchmark::State& state)
{
    static const SphereScene scene;
    if (!scene.valid)
    {
        state.SkipWithError("generated scene data does not match its checksums");
        return;
    }
    const Pinning pinning(state.range(0) == 1);
    ColourSurface target(Width, Height, ColourFormat::X8R8G8B8);
    // Like the colour target, it has to outlive the device, so it is declared first.
    DepthSurface depth(Width, Height, DepthFormat::D24S8);
    Device device(unsigned(state.range(0)));
    device.SetRenderTarget(&target);
    device.SetDepthStencil(&depth);
    scene.SetUp(device);
    for (int warm = 0; warm < 3; ++warm)
        scene.Draw(device);
    device.ResetPixelsShaded();
    for (auto _ : state)
    {
        scene.Draw(device);
        benchmark::DoNotOptimize(target.Row(0));
        benchmark::ClobberMemory();
    }
    // The scene writes what its spheres cover: the counter gives it per frame.
    Report(state, device, std::int64_t(device.PixelsShaded() / std::uint64_t(std::max<std::int64_t>(1, state.iterations()))));
}

/// dst = src x a + dst x (1 - a) per channel over a 1024 x 768 buffer, as many pixels as one menu frame.
void BlendReference(benchmark::State& state)
{
    const Pinning pinning(true);
    std::vector<std::uint32_t> target(std::size_t(Width) * Height, 0xFF203040);
    std::vector<std::uint32_t> source(target.size());
    // Hashing the index gives varied colours and alphas that are the same in each run.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = Mix32(std::uint32_t(i));
    for (auto _ : state)
    {
        // The buffer has 786,432 pixels, so one iteration makes 12 full passes and a last one of
        // 762,368 pixels.
        std::int64_t left = MenuPixelsPerFrame;
        while (left > 0)
        {
            const std::size_t count = std::size_t(std::min<std::int64_t>(left, std::int64_t(target.size())));
            for (std::size_t i = 0; i < count; ++i)
            {
                const std::uint32_t s = source[i], d = target[i], a = s >> 24;
                std::uint32_t out = 0;
                // Stops before the alpha byte: only the three colour channels are blended, and the
                // stored alpha becomes 0.
                for (int shift = 0; shift < 24; shift += 8)
                {
                    // Adding 127 rounds to nearest and keeps the ends exact: a = 255 gives the
                    // source, a = 0 the target. For 200 over 64 with a = 128, (25600 + 8128 + 127)
                    // / 255 = 132.
                    const std::uint32_t c = (((s >> shift) & 255) * a + ((d >> shift) & 255) * (255 - a) + 127) / 255;
                    out |= c << shift;
                }
                target[i] = out;
            }
            left -= std::int64_t(count);
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pixels_per_second"] =
        benchmark::Counter(double(MenuPixelsPerFrame), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// Real time is used because the work is spread over several threads, and the CPU time of the
// calling thread alone would miss the share of the others.
BENCHMARK(Menu)->Name("menu")->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Scene)->Name("scene")->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BlendReference)->Name("blend_reference")->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);
