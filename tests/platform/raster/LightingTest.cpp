/*
 * Checks vertex lighting by the colours that reach the target. LitColour draws one evenly lit
 * triangle on a fresh device, after a caller's function has set lights, material and states, and
 * returns a pixel near its middle; small helpers build the lights and the function that installs
 * them. Two tests compare that pixel with values that can be worked out by hand. The last one
 * lights a grid unevenly and hands the whole image to MatchesReference.
 */
#include "RasterFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace RasterTest;

namespace
{

const float Root3 = std::sqrt(3.0f);
constexpr float Degrees = 3.14159265f / 180.0f;

/// x, y in [-2, 2] onto a 16 x 16 target, z in [-10, 10] onto [0, 1].
Matrix UnitProjection()
{
    Matrix m;
    m.m[0][0] = 0.5f;
    m.m[1][1] = 0.5f;
    m.m[2][2] = 0.05f;
    // The offset sits in the last row, as for row vectors: z = -10 gives -0.5 + 0.5 = 0 and z = 10
    // gives 1.
    m.m[3][2] = 0.5f;
    return m;
}

/// Lights a triangle whose corners lie on the unit circle in the plane z = 0, facing -z: a light on
/// the axis at (0, 0, -sqrt 3) is 2 away from every corner at 30 degrees off the normal, so the
/// triangle is lit flat. Returns the colour at its centre.
std::uint32_t LitColour(const std::function<void(Device&)>& configure, std::uint32_t vertexColour = 0xFFFFFFFF,
                        bool withColour = true, Vector3 normal = {0, 0, -1})
{
    // Target and device are new on each call, so no light or state carries over from one case to
    // the next.
    ColourSurface target(16, 16, ColourFormat::X8R8G8B8);
    Device device(1);
    device.SetRenderTarget(&target);
    device.SetTransform(TransformKind::Projection, UnitProjection());
    device.States().depthEnable = false;
    // The corners can then be listed in either winding without the triangle vanishing.
    device.States().cull = Cull::None;
    // Runs after the defaults above, so a caller can override them, and before the draw that uses
    // them.
    configure(device);
    std::vector<TestVertex> corners;
    for (int i = 0; i < 3; ++i)
    {
        // Corners at 90, 210 and 330 degrees are equally far from the axis. Lights on the axis
        // give them equal colours, and interpolation cannot affect the result.
        const float angle = (90.0f + 120.0f * float(i)) * Degrees;
        corners.push_back({std::cos(angle), std::sin(angle), 0.0f, vertexColour, 0, 0, normal});
    }
    // The packing and the layout passed to the draw both follow withColour; if they disagreed, the
    // bytes would be read at the wrong offsets.
    const std::vector<std::byte> bytes = Pack(corners, withColour);
    const std::uint16_t indices[] = {0, 1, 2};
    device.DrawIndexed(Primitive::TriangleList,
                       withColour ? VertexLayout::PositionNormalColourTexture : VertexLayout::PositionNormalTexture,
                       bytes, indices);
    // One unit is 4 pixels here, so the circle inscribed in the triangle has a radius of 2 pixels
    // and this pixel lies well within it.
    return target.ReadRgb(8, 8);
}

Light PointLight(float a0, float a1, float a2, float range = 100.0f)
{
    Light light;
    light.type = LightType::Point;
    light.position = {0, 0, -Root3};
    light.range = range;
    light.attenuation0 = a0;
    light.attenuation1 = a1;
    light.attenuation2 = a2;
    return light;
}

Light SpotLight(float thetaDegrees, float phiDegrees)
{
    // Attenuation terms 1, 0, 0 give a factor of 1, which leaves the cone and N.L as the only
    // things that dim the light.
    Light light = PointLight(1, 0, 0);
    light.type = LightType::Spot;
    light.direction = {0, 0, 1};
    // Both angles are for the full cone, so corners 30 degrees off the axis compare with half of
    // each. For 40 and 80 the falloff is (cos 30 - cos 40) / (cos 20 - cos 40) = 0.1000 / 0.1737 =
    // 0.5758.
    light.theta = thetaDegrees * Degrees;
    light.phi = phiDegrees * Degrees;
    return light;
}

std::function<void(Device&)> With(const Light& light)
{
    // Captures a copy, so the function stays valid after the caller's light is gone. Using slot 3
    // also shows that lights need not start at slot 0.
    return [light](Device& device) {
        device.SetLight(3, light);
        device.EnableLight(3, true);
    };
}

} // namespace

TEST(RasterLighting, LightTypesWithAttenuationRangeAndCone)
{
    struct Case
    {
        const char* name;
        Light light;
        std::uint32_t expected;
    };
    Light directional;
    directional.type = LightType::Directional;
    directional.direction = {0, 0, 2}; // length does not matter
    directional.diffuse = {0.4f, 0.2f, 1.0f, 1.0f};
    Light slanted = directional;
    slanted.diffuse = {1, 1, 1, 1};
    // Already of unit length. Against the normal (0, 0, -1) it gives N.L = 0.6, and 0.6 x 255 =
    // 153 = 0x99.
    slanted.direction = {0, 0.8f, 0.6f};
    Light withAmbient = PointLight(1, 0.5f, 0);
    withAmbient.ambient = {0.2f, 0.2f, 0.2f, 1};

    // Expected bytes are the factor times 255, rounded: 0.866 gives 220.8, hence 0xDD, and 0.433
    // gives 110.4, hence 0x6E. The light is 2 away, so a range of 1.9 just misses. Attenuation
    // scales the ambient part too: (0.2 + 0.866) x 0.5 = 0.533, or 0x88.
    const Case cases[] = {
        {"directional, head on", directional, 0x6633FF},
        {"directional, N.L 0.6", slanted, 0x999999},
        {"point, 1 / (1 + 0.5 d)", PointLight(1, 0.5f, 0), 0x6E6E6E},      // 0.866 x 0.5
        {"point, 1 / (0.25 d^2)", PointLight(0, 0, 0.25f), 0xDDDDDD},      // 0.866
        {"point, no attenuation terms", PointLight(0, 0, 0), 0xDDDDDD},    // sum 0 counts as 1
        {"point, out of range", PointLight(1, 0, 0, 1.9f), 0x000000},
        {"spot, between the cones", SpotLight(40, 80), 0x7F7F7F},          // 0.866 x 0.5758
        {"spot, inside the inner cone", SpotLight(90, 120), 0xDDDDDD},
        {"spot, outside the outer cone", SpotLight(20, 50), 0x000000},
        {"light ambient, attenuated", withAmbient, 0x888888},               // 0.2 x 0.5 + 0.433
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LitColour([&](Device& device) {
                      With(c.light)(device);
                      // The diffuse term takes the white vertex colour here, so the zeros in the
                      // material do not darken it.
                      device.SetMaterial({{0, 0, 0, 0}, {1, 1, 1, 1}});
                  }),
                  c.expected);
    }
}

TEST(RasterLighting, MaterialSourcesAmbientEmissiveAndNormals)
{
    Light directional;
    directional.type = LightType::Directional;
    // The direction stays at its default; the values expected below need it to meet the triangle
    // head on, with N.L = 1.
    directional.diffuse = {0.4f, 0.4f, 0.4f, 1};
    Material material;
    material.diffuse = {0.6f, 0.4f, 0.2f, 1};
    material.emissive = {0.2f, 0.4f, 0.6f, 0};

    // Lighting off: the vertex colour, else opaque white.
    EXPECT_EQ(LitColour([](Device& d) { d.States().lighting = false; }, 0xFF102030), 0x102030u);
    EXPECT_EQ(LitColour([](Device& d) { d.States().lighting = false; }, 0, false), 0xFFFFFFu);
    // Emissive alone, no lights.
    EXPECT_EQ(LitColour([&](Device& d) { d.SetMaterial(material); }), 0x336699u);
    // Global ambient times the vertex colour when ambient comes from it.
    EXPECT_EQ(LitColour(
                  [](Device& d) {
                      d.States().ambient = 0x404040;
                      d.States().ambientSource = MaterialSource::VertexColour;
                  },
                  0xFFFF8000),
              0x402000u);
    // Without a vertex colour the diffuse source falls back to the material.
    const auto diffuseOnly = [&](Device& d) {
        Material m = material;
        // Emissive is added to the lit colour, so it has to be cleared for the diffuse product to
        // be seen alone.
        m.emissive = {};
        d.SetMaterial(m);
        With(directional)(d);
    };
    EXPECT_EQ(LitColour(diffuseOnly, 0, false), 0x3D2914u); // 0.4 x (0.6, 0.4, 0.2)
    // Normals are used as given unless normalising is on.
    EXPECT_EQ(LitColour(With(directional), 0xFFFFFFFF, true, {0, 0, -2}), 0xCCCCCCu);
    // The normal of length 2 doubles N.L. As given, that makes 0.4 x 2 = 0.8, or 0xCC; normalised,
    // it is back to 0.4, or 0x66.
    EXPECT_EQ(LitColour(
                  [&](Device& d) {
                      With(directional)(d);
                      d.States().normaliseNormals = true;
                  },
                  0xFFFFFFFF, true, {0, 0, -2}),
              0x666666u);
}

TEST(RasterLighting, GouraudReferencePerLightType)
{
    // A 64 x 64 grid lit by each kind of light with attenuation: the gradients pin the per-vertex
    // lighting and the interpolation between vertices.
    struct Case
    {
        const char* name;
        Light light;
    };
    Light directional;
    directional.type = LightType::Directional;
    directional.direction = {0.5f, -0.3f, 1.0f};
    directional.diffuse = {1.0f, 0.9f, 0.7f, 1};
    // The farthest grid corner is about 3.95 from this light, so the range of 6 cuts nothing off
    // and the gradient comes from the angle and the attenuation.
    Light point = PointLight(0.2f, 0.3f, 0.05f, 6.0f);
    point.position = {-0.8f, 0.6f, -1.0f};
    point.diffuse = {0.9f, 1.0f, 0.8f, 1};
    Light spot = SpotLight(50, 90);
    spot.position = {0.5f, -0.5f, -2.0f};
    spot.direction = {-0.2f, 0.2f, 1.0f};
    spot.attenuation1 = 0.2f;
    const Case cases[] = {{"light_directional", directional}, {"light_point", point}, {"light_spot", spot}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ColourSurface target(64, 64, ColourFormat::X8R8G8B8);
        Device device(1);
        device.SetRenderTarget(&target);
        device.SetTransform(TransformKind::Projection, UnitProjection());
        device.States().depthEnable = false;
        device.States().ambient = 0x202020;
        device.States().ambientSource = MaterialSource::VertexColour;
        device.SetLight(0, c.light);
        device.EnableLight(0, true);
        constexpr int Cells = 12;
        std::vector<TestVertex> grid;
        for (int j = 0; j <= Cells; ++j)
            for (int i = 0; i <= Cells; ++i)
            {
                // Red climbs from 120 to 240 along a row and blue falls from 255 to 135 down the
                // rows. Both stay within a byte, so neither spills into the next channel.
                const std::uint32_t colour = 0xFF000000 | std::uint32_t(120 + i * 10) << 16 | 0xC0 << 8 |
                                             std::uint32_t(255 - j * 10);
                grid.push_back({-2.0f + 4.0f * i / Cells, 2.0f - 4.0f * j / Cells, 0.0f, colour});
            }
        std::vector<std::uint16_t> indices;
        for (int j = 0; j < Cells; ++j)
            for (int i = 0; i < Cells; ++i)
            {
                // Index of the cell's top left vertex in rows of 13. For j = 1, i = 2 it is 15,
                // its neighbours are 16, 28 and 29, and the cell becomes triangles 15, 16, 28 and
                // 16, 29, 28.
                const std::uint16_t a = std::uint16_t(j * (Cells + 1) + i);
                indices.insert(indices.end(), {a, std::uint16_t(a + 1), std::uint16_t(a + Cells + 1),
                                               std::uint16_t(a + 1), std::uint16_t(a + Cells + 2),
                                               std::uint16_t(a + Cells + 1)});
            }
        DrawList(device, grid, indices);
        EXPECT_TRUE(MatchesReference(c.name, target));
    }
}
