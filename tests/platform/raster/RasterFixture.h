/// @file
/// Helpers for the rasterizer tests: vertex arrays built from short lists, a
/// projection that maps positions straight to pixels, and target capture.
#pragma once

#include "platform/raster/Device.h"
#include "support/ReferenceImage.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace RasterTest
{

using namespace Platform::Raster;

struct TestVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint32_t colour = 0xFFFFFFFF;
    float u = 0.0f;
    float v = 0.0f;
    Vector3 normal{0.0f, 0.0f, -1.0f};
};

/// The 36-byte layout (with colour) or the 32-byte one.
inline std::vector<std::byte> Pack(const std::vector<TestVertex>& vertices, bool withColour = true)
{
    const std::size_t stride = withColour ? 36 : 32;
    std::vector<std::byte> bytes(vertices.size() * stride);
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        const TestVertex& v = vertices[i];
        std::byte* out = bytes.data() + i * stride;
        const float head[6] = {v.x, v.y, v.z, v.normal.x, v.normal.y, v.normal.z};
        std::memcpy(out, head, 24);
        if (withColour)
            std::memcpy(out + 24, &v.colour, 4);
        const float uv[2] = {v.u, v.v};
        std::memcpy(out + (withColour ? 28 : 24), uv, 8);
    }
    return bytes;
}

/// Orthographic projection taking (x, y) in pixels (y down) and z in [0, 1] straight to the screen.
inline Matrix PixelProjection(int width, int height)
{
    Matrix m;
    m.m[0][0] = 2.0f / float(width);
    m.m[1][1] = -2.0f / float(height);
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

/// A device drawing into `target` in pixel coordinates: one thread, no lighting, culling or depth.
inline void SetUpFlat(Device& device, ColourSurface& target)
{
    device.SetRenderTarget(&target);
    device.SetTransform(TransformKind::Projection, PixelProjection(target.Width(), target.Height()));
    RenderStates& states = device.States();
    states.lighting = false;
    states.cull = Cull::None;
    states.depthEnable = false;
}

inline void DrawList(Device& device, const std::vector<TestVertex>& vertices, const std::vector<std::uint16_t>& indices,
                     Primitive primitive = Primitive::TriangleList)
{
    const std::vector<std::byte> bytes = Pack(vertices);
    device.DrawIndexed(primitive, VertexLayout::PositionNormalColourTexture, bytes, indices);
}

/// Quad [x0, x1] x [y0, y1] as a strip (TL, TR, BL, BR) in one colour.
inline void DrawRect(Device& device, float x0, float y0, float x1, float y1, std::uint32_t colour, float z = 0.0f)
{
    DrawList(device, {{x0, y0, z, colour}, {x1, y0, z, colour}, {x0, y1, z, colour}, {x1, y1, z, colour}},
             {0, 1, 2, 3}, Primitive::TriangleStrip);
}

inline TestSupport::RgbImage Capture(const ColourSurface& surface)
{
    TestSupport::RgbImage image{surface.Width(), surface.Height(),
                                std::vector<std::uint8_t>(std::size_t(surface.Width()) * surface.Height() * 3)};
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
        {
            const std::uint32_t rgb = surface.ReadRgb(x, y);
            std::uint8_t* p = image.pixels.data() + (std::size_t(y) * surface.Width() + x) * 3;
            p[0] = std::uint8_t(rgb >> 16);
            p[1] = std::uint8_t(rgb >> 8);
            p[2] = std::uint8_t(rgb);
        }
    return image;
}

inline ::testing::AssertionResult MatchesReference(const std::string& name, const ColourSurface& surface,
                                                   int tolerance = 0)
{
    return TestSupport::MatchesReference("platform/raster", name, Capture(surface), tolerance);
}

} // namespace RasterTest
