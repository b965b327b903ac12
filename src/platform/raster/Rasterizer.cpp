/// @file
/// Triangle set-up, depth/stencil tests, blending and the general pixel loop.
#include "platform/raster/Rasterizer.h"

#include "platform/raster/PixelMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform::Raster
{

namespace
{

// Turns screen-space triangles into shaded pixels. Set-up snaps the vertices to a fixed-point grid
// and derives edge functions, pixel bounds and attribute planes; the mip levels of affine
// triangles are chosen next, and must be in place before any row is drawn. Each row is then
// reduced to a span by solving the edge functions, and each pixel of the span passes the depth and
// stencil tests, is shaded from the planes and is blended into the target. Coverage is decided in
// integers, while attributes use floating point.
constexpr std::int64_t SubPixelOne = std::int64_t(1) << SubPixelBits;
/// Past any position the guard band lets through; keeps the conversion defined.
constexpr float MaxScreenCoordinate = 1 << 20;

// Rounds to the nearest sub-pixel step. Equal input coordinates snap to equal integers, so
// triangles sharing two vertices also share the exact edge between them.
std::int64_t ToFixed(float v)
{
    const float clamped = std::clamp(v, -MaxScreenCoordinate, MaxScreenCoordinate);
    return std::int64_t(std::nearbyint(double(clamped) * double(SubPixelOne)));
}

/// Pixel column of the first centre at or after a fixed-point position.
int CeilPixel(std::int64_t fixed)
{
    // A position exactly on column 3 gives 3, and one sub-pixel step further gives 4.
    return int((fixed + SubPixelOne - 1) >> SubPixelBits);
}

int FloorPixel(std::int64_t fixed)
{
    // The shift rounds towards minus infinity: one step left of column 0 gives -1, where a
    // division would give 0.
    return int(fixed >> SubPixelBits);
}

// Solves by Cramer's rule for the plane through three values, given the offsets of vertices 1 and
// 2 from vertex 0; `det` must not be zero. With offsets (10, 0) and (0, 10) and values 0, 100 and
// 50, det is 100 and the slopes are 10 per column and 5 per row.
AttributePlane MakePlane(double a0, double a1, double a2, double dx1, double dy1, double dx2, double dy2,
                         double det)
{
    const double d1 = a1 - a0;
    const double d2 = a2 - a0;
    return {float(a0), float((d1 * dy2 - d2 * dy1) / det), float((d2 * dx1 - d1 * dx2) / det)};
}

/// floor(a / b) for b > 0.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b)
{
    // Integer division truncates towards zero, so negative inexact quotients need one less: -7 / 2
    // truncates to -3 and becomes -4.
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::uint32_t ToChannel(float v)
{
    // NaN goes to 0.
    return v > 0.0f ? std::uint32_t(std::min(v, 255.0f) + 0.5f) : 0;
}

// Factors are 0..255 with 255 standing for one. The target's alpha counts as one, so the
// destination alpha factors are constants.
std::uint32_t BlendFactorValue(BlendFactor factor, std::uint32_t source, std::uint32_t sourceAlpha,
                               std::uint32_t destination)
{
    switch (factor)
    {
    case BlendFactor::Zero:
        return 0;
    case BlendFactor::One:
        return 255;
    case BlendFactor::SourceColour:
        return source;
    case BlendFactor::InverseSourceColour:
        return 255 - source;
    case BlendFactor::SourceAlpha:
        return sourceAlpha;
    case BlendFactor::InverseSourceAlpha:
        return 255 - sourceAlpha;
    case BlendFactor::DestinationAlpha:
        return 255;
    case BlendFactor::InverseDestinationAlpha:
        return 0;
    case BlendFactor::DestinationColour:
        return destination;
    case BlendFactor::InverseDestinationColour:
        return 255 - destination;
    case BlendFactor::SourceAlphaSaturate:
        // min(As, 1 - Ad) with the destination alpha reading as 1.
        return 0;
    }
    return 0;
}

// Both products are summed before the single rounding, and the sum stays within Div255's range.
// Source 200 at alpha 128 over 100, with source alpha and its inverse, gives (25600 + 12700) /
// 255, rounded to 150. Additive blending can exceed 255, hence the clamp.
std::uint32_t BlendChannel(const RenderStates& states, std::uint32_t source, std::uint32_t sourceAlpha,
                           std::uint32_t destination)
{
    const std::uint32_t sum = source * BlendFactorValue(states.sourceBlend, source, sourceAlpha, destination) +
                              destination * BlendFactorValue(states.destinationBlend, source, sourceAlpha, destination);
    return std::min<std::uint32_t>(255, Div255(sum));
}

std::uint8_t ApplyStencilOp(StencilOp op, std::uint8_t value, std::uint8_t reference)
{
    switch (op)
    {
    case StencilOp::Keep:
        return value;
    case StencilOp::Zero:
        return 0;
    case StencilOp::Replace:
        return reference;
    case StencilOp::IncrementSaturate:
        return value == 255 ? 255 : std::uint8_t(value + 1);
    case StencilOp::DecrementSaturate:
        return value == 0 ? 0 : std::uint8_t(value - 1);
    case StencilOp::Invert:
        return std::uint8_t(~value);
    case StencilOp::Increment:
        // Unlike the saturating forms, the cast wraps: 255 goes to 0 here, and 0 goes to 255 in
        // Decrement.
        return std::uint8_t(value + 1);
    case StencilOp::Decrement:
        return std::uint8_t(value - 1);
    }
    return value;
}

/// Stencil and depth tests with their writes; true when the pixel goes on to be shaded.
bool DepthStencil(const PixelState& state, const TriangleSetup& t, int px, int py, float fx, float fy)
{
    // The caller has to make sure that a depth surface is bound.
    DepthSurface& surface = *state.depth;
    const RenderStates& states = state.states;
    std::uint8_t* address = surface.Row(py) + std::size_t(px) * surface.BytesPerPixel();
    std::uint32_t stored = 0;
    if (surface.Format() == DepthFormat::D16)
    {
        std::uint16_t value = 0;
        std::memcpy(&value, address, 2);
        stored = value;
    }
    else
        std::memcpy(&stored, address, 4);
    const bool hasStencil = surface.HasStencil();
    const std::uint32_t depthMask = surface.MaxDepth();
    const std::uint32_t storedDepth = stored & depthMask;
    const std::uint8_t storedStencil = hasStencil ? std::uint8_t(stored >> 24) : 0;

    const bool stencilOn = states.stencilEnable && hasStencil;
    // The reference is the left operand, so Less passes when the masked reference is below the
    // masked stored value.
    const bool stencilPass = !stencilOn || Passes(states.stencilCompare, states.stencilReference & states.stencilMask,
                                                  storedStencil & states.stencilMask);
    std::uint32_t depth = storedDepth;
    bool depthPass = true;
    // After a stencil failure the depth is not evaluated and depthPass stays true; the operation
    // below therefore has to look at stencilPass first.
    if (stencilPass && states.depthEnable)
    {
        // Depth is linear across the screen even for perspective triangles, so no division by w is
        // needed.
        const double z = t.z + t.zdx * double(fx) + t.zdy * double(fy);
        depth = QuantiseDepth(z, depthMask);
        depthPass = Passes(states.depthCompare, depth, storedDepth);
    }

    std::uint32_t updated = stored;
    // The stencil is updated for failing pixels too, which is why this comes before the early
    // result is known to the caller.
    if (stencilOn)
    {
        const StencilOp op = !stencilPass ? states.stencilFail
                             : !depthPass ? states.stencilDepthFail
                                          : states.stencilPass;
        const std::uint8_t next = ApplyStencilOp(op, storedStencil, states.stencilReference);
        const std::uint8_t mask = std::uint8_t(states.stencilWriteMask);
        // Only bits set in the write mask change: next 0x0F over stored 0xF0 with mask 0x3C gives
        // 0xCC.
        const std::uint8_t written = std::uint8_t((next & mask) | (storedStencil & ~mask));
        updated = (updated & 0xFFFFFF) | std::uint32_t(written) << 24;
    }
    const bool pass = stencilPass && depthPass;
    // Replaces just the depth bits, keeping the stencil byte merged above. Depth is written only
    // when the depth test is enabled as well.
    if (pass && states.depthEnable && states.depthWrite)
        updated = (updated & ~depthMask) | depth;
    if (updated != stored)
    {
        if (surface.Format() == DepthFormat::D16)
        {
            const std::uint16_t value = std::uint16_t(updated);
            std::memcpy(address, &value, 2);
        }
        else
            std::memcpy(address, &updated, 4);
    }
    return pass;
}

void WritePixel(const PixelState& state, int px, int py, const Rgba8& source)
{
    ColourSurface& surface = *state.colour;
    const RenderStates& states = state.states;
    std::uint8_t* address = surface.Row(py) + std::size_t(px) * surface.BytesPerPixel();
    Rgba8 out = source;
    if (states.blendEnable)
    {
        // A 16-bit target is widened to 8 bits per channel first, so one blend routine serves both
        // formats.
        const std::uint32_t destination = surface.Format() == ColourFormat::R5G6B5 ? surface.ReadRgb(px, py) : [&] {
            std::uint32_t value = 0;
            std::memcpy(&value, address, 4);
            return value;
        }();
        const Rgba8 d = Unpack8888(destination);
        // The factors come from the untouched `source`, not from `out`, so the order of the
        // channels does not matter.
        out.r = BlendChannel(states, source.r, source.a, d.r);
        out.g = BlendChannel(states, source.g, source.a, d.g);
        out.b = BlendChannel(states, source.b, source.a, d.b);
    }
    if (surface.Format() == ColourFormat::R5G6B5)
    {
        const std::uint16_t value = Pack565(out.r, out.g, out.b);
        std::memcpy(address, &value, 2);
        return;
    }
    // Alpha only steers the blend; the top byte of a 32-bit pixel is stored as 0.
    const std::uint32_t value = out.r << 16 | out.g << 8 | out.b;
    std::memcpy(address, &value, 4);
}

// Evaluates the planes at an offset from vertex 0, then modulates the colour by each bound texture
// in turn. Affine triangles use the plane values as they stand, so their vertices must carry plain
// attributes; the others must carry attributes already multiplied by 1/w.
Rgba8 ShadePixel(const TriangleSetup& t, const PixelState& state, float fx, float fy)
{
    float colour[4];
    float tex[MaxStages][2];
    float w = 1.0f;
    if (t.affine)
    {
        for (int i = 0; i < 4; ++i)
            colour[i] = t.colour[i].At(fx, fy);
        for (int s = 0; s < MaxStages; ++s)
            for (int i = 0; i < 2; ++i)
                tex[s][i] = t.tex[s][i].At(fx, fy);
    }
    else
    {
        // 1/w is what varies linearly on screen; inverting it here gives the w that undoes the
        // division in each attribute.
        w = 1.0f / t.invW.At(fx, fy);
        for (int i = 0; i < 4; ++i)
            colour[i] = t.colour[i].At(fx, fy) * w;
        for (int s = 0; s < MaxStages; ++s)
            for (int i = 0; i < 2; ++i)
                tex[s][i] = t.tex[s][i].At(fx, fy) * w;
    }
    Rgba8 out{ToChannel(colour[0]), ToChannel(colour[1]), ToChannel(colour[2]), ToChannel(colour[3])};
    for (int s = 0; s < MaxStages; ++s)
    {
        const StageState& stage = state.stages[s];
        // A stage without a texture leaves the colour as it was, and later stages still apply.
        if (!stage.texture)
            continue;
        // For affine triangles this is the choice made once by ChooseTriangleLevels; otherwise it
        // is replaced below for each pixel.
        LevelChoice levels = t.levels[s];
        if (!t.affine)
        {
            // d(U/Q) = (dU - u dQ) / Q with U = u/w and Q = 1/w interpolated linearly.
            const AttributePlane& pu = t.tex[s][0];
            const AttributePlane& pv = t.tex[s][1];
            levels = ChooseLevels(stage, (pu.dx - tex[s][0] * t.invW.dx) * w, (pv.dx - tex[s][1] * t.invW.dx) * w,
                                  (pu.dy - tex[s][0] * t.invW.dy) * w, (pv.dy - tex[s][1] * t.invW.dy) * w);
        }
        const Rgba8 texel = Unpack8888(Sample(stage, levels, tex[s][0], tex[s][1]));
        out.r = Mul255(texel.r, out.r);
        out.g = Mul255(texel.g, out.g);
        out.b = Mul255(texel.b, out.b);
        // Only the first stage's texture affects alpha; later ones modulate colour alone.
        if (s == 0)
            out.a = Mul255(texel.a, out.a);
    }
    return out;
}

} // namespace

bool Passes(Compare compare, std::uint32_t value, std::uint32_t reference)
{
    switch (compare)
    {
    case Compare::Never:
        return false;
    case Compare::Less:
        return value < reference;
    case Compare::Equal:
        return value == reference;
    case Compare::LessEqual:
        return value <= reference;
    case Compare::Greater:
        return value > reference;
    case Compare::NotEqual:
        return value != reference;
    case Compare::GreaterEqual:
        return value >= reference;
    case Compare::Always:
        return true;
    }
    return false;
}

// Maps 0..1 to 0..maxDepth, rounding to nearest: 0.5 with a maximum of 65535 gives 32768. Values
// outside the range are clamped, and NaN fails the first comparison and becomes 0.
std::uint32_t QuantiseDepth(double z, std::uint32_t maxDepth)
{
    const double clamped = z > 0.0 ? (z < 1.0 ? z : 1.0) : 0.0;
    return std::uint32_t(clamped * double(maxDepth) + 0.5);
}

// Returns false when the triangle has no area, is culled or has empty bounds; `out` is then
// incomplete and must not be drawn. The mip levels are not filled in here.
bool SetUpTriangle(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, Cull cull,
                   const Scissor& scissor, TriangleSetup& out)
{
    const ScreenVertex* v[3] = {&v0, &v1, &v2};
    std::int64_t x[3];
    std::int64_t y[3];
    for (int i = 0; i < 3; ++i)
    {
        x[i] = ToFixed(v[i]->x);
        y[i] = ToFixed(v[i]->y);
    }
    // Positive area: clockwise on screen, y pointing down.
    const std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    // Culling needs the winding as submitted, so it precedes the swap below.
    if (area == 0 || (cull == Cull::Clockwise && area > 0) || (cull == Cull::CounterClockwise && area < 0))
        return false;
    if (area < 0)
    {
        // Swapping two vertices makes the area positive, so the inside is the positive side of all
        // three edges. Pointers and both coordinate arrays must swap together to keep attributes
        // matched to positions.
        std::swap(v[1], v[2]);
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
    }

    // Bounds are inclusive and pixel centres lie at whole coordinates: a triangle from 2.25 to
    // 5.75 covers columns 3 to 5 at most. The scissor's far sides are exclusive.
    out.minX = std::max(scissor.x0, CeilPixel(std::min({x[0], x[1], x[2]})));
    out.minY = std::max(scissor.y0, CeilPixel(std::min({y[0], y[1], y[2]})));
    out.maxX = std::min(scissor.x1 - 1, FloorPixel(std::max({x[0], x[1], x[2]})));
    out.maxY = std::min(scissor.y1 - 1, FloorPixel(std::max({y[0], y[1], y[2]})));
    if (out.minX > out.maxX || out.minY > out.maxY)
        return false;

    const std::int64_t startX = std::int64_t(out.minX) * SubPixelOne;
    const std::int64_t startY = std::int64_t(out.minY) * SubPixelOne;
    for (int i = 0; i < 3; ++i)
    {
        const int j = (i + 1) % 3;
        const std::int64_t dx = x[j] - x[i];
        const std::int64_t dy = y[j] - y[i];
        // Top edge (horizontal, interior below) or left edge: centres on it are covered.
        const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        Edge& edge = out.edges[i];
        // The edge function at the centre of (minX, minY). Values are integers, so adding 1 lets a
        // centre lying on the edge pass the strict test for > 0. A shared edge runs in opposite
        // directions in its two triangles, so only one of them gets the addition.
        edge.start = dx * (startY - y[i]) - dy * (startX - x[i]) + (topLeft ? 1 : 0);
        edge.stepX = -dy * SubPixelOne;
        edge.stepY = dx * SubPixelOne;
    }

    // The planes are built from the snapped positions, so attributes follow the same triangle as
    // the coverage.
    const double px0 = double(x[0]) / SubPixelOne;
    const double py0 = double(y[0]) / SubPixelOne;
    const double dx1 = double(x[1] - x[0]) / SubPixelOne;
    const double dy1 = double(y[1] - y[0]) / SubPixelOne;
    const double dx2 = double(x[2] - x[0]) / SubPixelOne;
    const double dy2 = double(y[2] - y[0]) / SubPixelOne;
    const double det = dx1 * dy2 - dx2 * dy1;
    out.originX = float(px0);
    out.originY = float(py0);
    const auto plane = [&](float a0, float a1, float a2) {
        return MakePlane(a0, a1, a2, dx1, dy1, dx2, dy2, det);
    };
    out.z = v[0]->z;
    out.zdx = (double(v[1]->z - v[0]->z) * dy2 - double(v[2]->z - v[0]->z) * dy1) / det;
    out.zdy = (double(v[2]->z - v[0]->z) * dx1 - double(v[1]->z - v[0]->z) * dx2) / det;
    // Equal 1/w at all vertices, as under an orthographic camera, makes attributes linear on
    // screen.
    out.affine = v[0]->invW == v[1]->invW && v[0]->invW == v[2]->invW;
    out.invW = plane(v[0]->invW, v[1]->invW, v[2]->invW);
    for (int c = 0; c < 4; ++c)
        out.colour[c] = plane(v[0]->colour[c], v[1]->colour[c], v[2]->colour[c]);
    for (int s = 0; s < MaxStages; ++s)
        for (int c = 0; c < 2; ++c)
            out.tex[s][c] = plane(v[0]->tex[s][c], v[1]->tex[s][c], v[2]->tex[s][c]);
    return true;
}

// Affine texture gradients are constant over the triangle, so one choice per stage serves every
// pixel. Call it after SetUpTriangle and before drawing.
void ChooseTriangleLevels(TriangleSetup& t, const PixelState& state)
{
    if (!t.affine)
        return;
    for (int s = 0; s < MaxStages; ++s)
        if (state.stages[s].texture)
            t.levels[s] = ChooseLevels(state.stages[s], t.tex[s][0].dx, t.tex[s][1].dx, t.tex[s][0].dy, t.tex[s][1].dy);
}

// `rowEnd` is exclusive and the range is clipped to the triangle, so adjoining ranges draw each
// row once. The count leaves out pixels rejected by the depth or stencil test.
std::uint64_t RasterizeRows(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    const int y0 = std::max(rowBegin, t.minY);
    const int y1 = std::min(rowEnd - 1, t.maxY);
    std::uint64_t written = 0;
    for (int py = y0; py <= y1; ++py)
    {
        int first = 0;
        int last = -1;
        RowSpan(t, py, first, last);
        for (int px = first; px <= last; ++px)
            written += RasterizePixel(t, state, px, py);
    }
    return written;
}

bool RasterizePixel(const TriangleSetup& t, const PixelState& state, int px, int py)
{
    const float fx = float(px) - t.originX;
    const float fy = float(py) - t.originY;
    // Without a depth surface every covered pixel is shaded.
    if (state.depth && !DepthStencil(state, t, px, py, fx, fy))
        return false;
    WritePixel(state, px, py, ShadePixel(t, state, fx, fy));
    return true;
}

void RowSpan(const TriangleSetup& t, int py, int& first, int& last)
{
    std::int64_t low = 0;
    std::int64_t high = std::int64_t(t.maxX) - t.minX;
    for (const Edge& edge : t.edges)
    {
        const std::int64_t e = edge.start + edge.stepY * (py - t.minY);
        if (edge.stepX == 0)
        {
            // A horizontal edge has the same value along the whole row, so it either rejects the
            // row or puts no limit on it.
            if (e <= 0)
                high = -1;
            continue;
        }
        // Covered where e + stepX k > 0, k = px - minX.
        if (edge.stepX > 0)
            low = std::max(low, FloorDivide(-e, edge.stepX) + 1);
        else
            high = std::min(high, FloorDivide(e - 1, -edge.stepX));
    }
    // Clamping before the conversion keeps far-off solutions within int. An empty row comes out
    // with `first` greater than `last`, so the caller's loop does not run.
    first = int(t.minX + std::min<std::int64_t>(low, std::int64_t(t.maxX) - t.minX + 1));
    last = int(t.minX + std::max<std::int64_t>(high, -1));
}

} // namespace Platform::Raster
