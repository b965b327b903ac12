#include "RasterFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace RasterTest;

namespace
{

/// Number of pixels in `surface` whose red channel is not 0.
int CountLit(const ColourSurface& surface)
{
    int lit = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            lit += (surface.ReadRgb(x, y) >> 16) != 0;
    return lit;
}

} // namespace

TEST(RasterCoverage, RectanglesCoverTheCentresInsideWithTopLeftRule)
{
    struct Case
    {
        float x0, y0, x1, y1;
        int firstX, firstY, lastX, lastY; // covered pixels; last < first for none
    };
    // Centres at integers: [x0, x1) holds the centres x0 <= px < x1 when edges pass through centres.
    const Case cases[] = {
        {2, 3, 6, 5, 2, 3, 5, 4},                  // edges through centres: left/top in, right/bottom out
        {0.5f, 0.5f, 1.5f, 1.5f, 1, 1, 1, 1},      // the one centre (1, 1)
        {-0.5f, -0.5f, 0.5f, 0.5f, 0, 0, 0, 0},    // pixel 0 is centred at 0
        {0.25f, 0.25f, 0.75f, 0.75f, 0, 0, -1, -1}, // no centre inside
        {1.99f, 2.0f, 2.01f, 3.0f, 2, 2, 2, 2},    // a sliver through one centre
        {3.0f, 3.0f, 3.0f, 9.0f, 0, 0, -1, -1},    // zero width
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        ColourSurface target(16, 16, ColourFormat::X8R8G8B8);
        Device device(1);
        SetUpFlat(device, target);
        DrawRect(device, c.x0, c.y0, c.x1, c.y1, 0xFFFF0000);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const bool inside = x >= c.firstX && x <= c.lastX && y >= c.firstY && y <= c.lastY;
                ASSERT_EQ(target.ReadRgb(x, y) != 0, inside) << x << "," << y;
            }
    }
}

TEST(RasterCoverage, SlopedEdgesThroughCentresFollowTopLeftRule)
{
    ColourSurface target(8, 8, ColourFormat::X8R8G8B8);
    Device device(1);
    SetUpFlat(device, target);
    // The diagonal from (0, 4) to (4, 0) passes through the centres (1, 3), (2, 2), (3, 1). It is the
    // right edge of the first triangle (centres on it out) and the left edge of the second (in).
    DrawList(device, {{0, 0, 0, 0xFFFF0000}, {4, 0, 0, 0xFFFF0000}, {0, 4, 0, 0xFFFF0000}}, {0, 1, 2});
    EXPECT_EQ(CountLit(target), 10);
    EXPECT_EQ(target.ReadRgb(2, 2), 0u);
    EXPECT_EQ(target.ReadRgb(1, 2), 0xFF0000u);
    DrawList(device, {{4, 0, 0, 0xFF00FF00}, {4, 4, 0, 0xFF00FF00}, {0, 4, 0, 0xFF00FF00}}, {0, 1, 2});
    EXPECT_EQ(target.ReadRgb(2, 2), 0x00FF00u);
    EXPECT_EQ(target.ReadRgb(3, 1), 0x00FF00u);
    EXPECT_EQ(target.ReadRgb(0, 3), 0xFF0000u);
    EXPECT_EQ(target.ReadRgb(4, 0), 0u);
}

namespace
{

struct Point
{
    double x, y;
};

/// Signed distance-like value of p against the edge a -> b (positive on the clockwise inside).
double Side(Point a, Point b, Point p)
{
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length;
}

} // namespace

TEST(RasterCoverage, TrianglesSharingEdgesCoverEachPixelExactlyOnce)
{
    // A fan of triangles around a centre, drawn with additive blending of 1: every centre clearly
    // inside the fan is written once (no hole, no double on the shared edges), every one outside never.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 40; ++round)
    {
        ColourSurface target(64, 64, ColourFormat::X8R8G8B8);
        Device device(1);
        SetUpFlat(device, target);
        device.States().blendEnable = true;
        device.States().sourceBlend = BlendFactor::One;
        device.States().destinationBlend = BlendFactor::One;

        const Point centre{20 + 24 * unit(random), 20 + 24 * unit(random)};
        const int corners = 3 + round % 6;
        std::vector<Point> ring;
        for (int i = 0; i < corners; ++i)
        {
            const double angle = (i + 0.4 + 0.2 * unit(random)) * 2 * 3.14159265358979 / corners;
            const double radius = 8 + 30 * unit(random);
            ring.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
        }
        std::vector<TestVertex> vertices{{float(centre.x), float(centre.y), 0, 0xFF010101}};
        std::vector<std::uint16_t> indices;
        for (int i = 0; i < corners; ++i)
        {
            vertices.push_back({float(ring[i].x), float(ring[i].y), 0, 0xFF010101});
            indices.insert(indices.end(), {0, std::uint16_t(1 + i), std::uint16_t(1 + (i + 1) % corners)});
        }
        DrawList(device, vertices, indices);

        const Point snappedCentre{vertices[0].x, vertices[0].y};
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const Point p{double(x), double(y)};
                // Inside: clear of the outer edges; a centre on a shared spoke belongs to both neighbours.
                bool inside = false;
                bool outside = true;
                for (int i = 0; i < corners; ++i)
                {
                    const Point a{vertices[1 + i].x, vertices[1 + i].y};
                    const Point b{vertices[1 + (i + 1) % corners].x, vertices[1 + (i + 1) % corners].y};
                    const double s[3] = {Side(snappedCentre, a, p), Side(a, b, p), Side(b, snappedCentre, p)};
                    inside = inside || (s[1] > 0.01 && s[0] >= -1e-9 && s[2] >= -1e-9);
                    outside = outside && std::min({s[0], s[1], s[2]}) < -0.01;
                }
                const std::uint32_t count = target.ReadRgb(x, y) & 0xFF;
                ASSERT_LE(count, 1u) << x << "," << y;
                if (inside)
                {
                    ASSERT_EQ(count, 1u) << x << "," << y;
                }
                if (outside)
                {
                    ASSERT_EQ(count, 0u) << x << "," << y;
                }
            }
    }
}

TEST(RasterCoverage, HalfTransparentStripShowsNoSeam)
{
    ColourSurface target(64, 64, ColourFormat::X8R8G8B8);
    Device device(1);
    SetUpFlat(device, target);
    device.States().blendEnable = true;
    device.States().sourceBlend = BlendFactor::SourceAlpha;
    device.States().destinationBlend = BlendFactor::InverseSourceAlpha;
    // A slanted quad so that its diagonal crosses many pixel centres at sub-pixel offsets.
    DrawList(device, {{5.3f, 3.1f, 0, 0x80FFFFFF}, {60.2f, 9.7f, 0, 0x80FFFFFF}, {2.6f, 57.4f, 0, 0x80FFFFFF},
                      {58.9f, 61.3f, 0, 0x80FFFFFF}},
             {0, 1, 2, 3}, Primitive::TriangleStrip);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const std::uint32_t rgb = target.ReadRgb(x, y);
            ASSERT_TRUE(rgb == 0 || rgb == 0x808080) << x << "," << y << " " << std::hex << rgb;
        }
    EXPECT_TRUE(MatchesReference("strip_half_alpha", target));
}
