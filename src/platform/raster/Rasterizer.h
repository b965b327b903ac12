/// @file
/// Triangle set-up and the per-pixel loop of the general path. Positions are
/// snapped to 1/256 pixel and covered pixels found by exact 64-bit edge
/// functions with Direct3D's conventions: pixel centres at integer
/// coordinates and the top-left fill rule. Every attribute is a plane
/// evaluated afresh at each pixel, so a pixel's value never depends on where a
/// row band starts (identical output at any thread count).
#pragma once

#include "platform/raster/Sampler.h"
#include "platform/raster/States.h"
#include "platform/raster/Surface.h"
#include "platform/raster/VertexProcessor.h"

#include <cstdint>

namespace Platform::Raster
{

inline constexpr int SubPixelBits = 8;

/// A vertex after the viewport transform. Attributes are divided by w when the triangle is perspective.
struct ScreenVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float invW = 1.0f;
    float colour[4] = {};
    float tex[MaxStages][2] = {};
};

/// (a + dy * (py - originY)) + dx * (px - originX): the row part first, so that a span loop can
/// hoist it and still compute the same floats.
struct AttributePlane
{
    float a = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;

    float Row(float fy) const { return a + dy * fy; }
    float At(float fx, float fy) const { return Row(fy) + dx * fx; }
};

struct Edge
{
    /// Value at the first pixel centre of row minY and column minX, top-left bias included: inside when > 0.
    std::int64_t start = 0;
    std::int64_t stepX = 0;
    std::int64_t stepY = 0;
};

struct TriangleSetup
{
    Edge edges[3];
    /// Covered pixels lie in [minX, maxX] x [minY, maxY], already inside the scissor.
    int minX = 0;
    int minY = 0;
    int maxX = -1;
    int maxY = -1;
    float originX = 0.0f;
    float originY = 0.0f;
    double z = 0.0;
    double zdx = 0.0;
    double zdy = 0.0;
    /// All three vertices share w: attributes interpolate affinely, no division.
    bool affine = true;
    AttributePlane invW;
    AttributePlane colour[4];
    AttributePlane tex[MaxStages][2];
    /// Mip levels of each textured stage, chosen once when the triangle is affine.
    LevelChoice levels[MaxStages];
    /// The draw's fast path gives this triangle's pixels.
    bool fast = false;

    std::int64_t EdgeAt(int i, int px, int py) const
    {
        return edges[i].start + edges[i].stepX * (px - minX) + edges[i].stepY * (py - minY);
    }
};

struct Scissor
{
    int x0 = 0;
    int y0 = 0;
    /// Exclusive.
    int x1 = 0;
    int y1 = 0;
};

/// Builds the set-up of one screen triangle; false when it is culled, degenerate or outside the scissor.
bool SetUpTriangle(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, Cull cull,
                   const Scissor& scissor, TriangleSetup& out);

enum class FastBlend
{
    /// The draw needs the general path.
    None,
    /// Blending off: the source replaces the target.
    Opaque,
    /// SRCALPHA / INVSRCALPHA.
    AlphaBlend,
    /// SRCALPHA / ONE.
    AddAlpha,
    /// ONE / ONE.
    Add,
};

/// What every pixel of one draw needs besides its triangle.
struct PixelState
{
    ColourSurface* colour = nullptr;
    /// Null when the draw neither tests nor writes depth and stencil.
    DepthSurface* depth = nullptr;
    RenderStates states;
    StageState stages[MaxStages];
    FastBlend fast = FastBlend::None;
    /// The draw's general-path triangles take the vector span loops (same bytes).
    bool spans = false;
    /// The fast paths may use 256-bit vectors where the processor has them (same bytes either way).
    bool wideVectors = true;
};

/// Chooses the mip levels of an affine triangle's textured stages (constant over the triangle).
void ChooseTriangleLevels(TriangleSetup& triangle, const PixelState& state);

/// Shades the covered pixels of rows [rowBegin, rowEnd); returns the number of pixels written.
std::uint64_t RasterizeRows(const TriangleSetup& triangle, const PixelState& state, int rowBegin, int rowEnd);

/// One covered pixel of the general path: depth and stencil, then shading and writing; true when written.
bool RasterizePixel(const TriangleSetup& triangle, const PixelState& state, int px, int py);

/// The covered columns [first, last] of row `py` (empty when first > last): exactly the pixels
/// whose three edge values are positive, found by division instead of testing each pixel.
void RowSpan(const TriangleSetup& triangle, int py, int& first, int& last);

/// Whether `value` passes `compare` against `reference` (value on the left).
bool Passes(Compare compare, std::uint32_t value, std::uint32_t reference);

/// The depth stored for z in [0, 1] (clamped; NaN is 0) in a buffer whose far value is `maxDepth`.
std::uint32_t QuantiseDepth(double z, std::uint32_t maxDepth);

} // namespace Platform::Raster
