/// @file
/// Span loops of the 2-D fast paths.
#include "platform/raster/FastPath.h"

#include "platform/raster/PixelMath.h"

#include <algorithm>
#include <cstring>

namespace Platform::Raster
{

namespace
{

/// floor(a / b) for b > 0.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::uint32_t ToChannel(float v)
{
    return v > 0.0f ? std::uint32_t(std::min(v, 255.0f) + 0.5f) : 0;
}

/// One bilinear level with its addressing, looked up once per draw.
struct BilinearLevel
{
    const std::uint32_t* texels = nullptr;
    int width = 1;
    int height = 1;
    TextureAddress addressU = TextureAddress::Clamp;
    TextureAddress addressV = TextureAddress::Clamp;

    /// With `skipTransparent`, four transparent texels give 0 (alpha 0 is all that matters then).
    template <bool SkipTransparent>
    std::uint32_t Sample(float u, float v) const
    {
        const std::int32_t fu = FixedTexelCoordinate(u, width) - 128;
        const std::int32_t fv = FixedTexelCoordinate(v, height) - 128;
        const std::int32_t x = fu >> 8;
        const std::int32_t y = fv >> 8;
        const int x0 = AddressTexel(addressU, x, width);
        const int x1 = AddressTexel(addressU, x + 1, width);
        const std::uint32_t* row0 = texels + std::size_t(AddressTexel(addressV, y, height)) * std::size_t(width);
        const std::uint32_t* row1 = texels + std::size_t(AddressTexel(addressV, y + 1, height)) * std::size_t(width);
        const std::uint32_t t00 = row0[x0], t10 = row0[x1], t01 = row1[x0], t11 = row1[x1];
        // All four transparent: the filtered alpha is 0 whatever the weights.
        if (SkipTransparent && ((t00 | t10 | t01 | t11) >> 24) == 0)
            return 0;
        const std::uint32_t fx = std::uint32_t(fu) & 255;
        const std::uint32_t fy = std::uint32_t(fv) & 255;
        return LerpTexels(LerpTexels(t00, t10, fx), LerpTexels(t01, t11, fx), fy);
    }
};

template <FastBlend Blend>
std::uint64_t Rows(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    const StageState& stage = state.stages[0];
    const int level = t.levels[0].level0;
    const BilinearLevel texture{stage.texture->Texels(level), stage.texture->LevelWidth(level),
                                stage.texture->LevelHeight(level), stage.addressU, stage.addressV};
    ColourSurface& target = *state.colour;
    const int y0 = std::max(rowBegin, t.minY);
    const int y1 = std::min(rowEnd - 1, t.maxY);
    std::uint64_t written = 0;
    for (int py = y0; py <= y1; ++py)
    {
        int first = 0;
        int last = -1;
        RowSpan(t, py, first, last);
        if (first > last)
            continue;
        written += std::uint64_t(last - first + 1);
        const float fy = float(py) - t.originY;
        const float rowColour[4] = {t.colour[0].Row(fy), t.colour[1].Row(fy), t.colour[2].Row(fy),
                                    t.colour[3].Row(fy)};
        const float rowU = t.tex[0][0].Row(fy);
        const float rowV = t.tex[0][1].Row(fy);
        std::uint32_t* out = reinterpret_cast<std::uint32_t*>(target.Row(py));
        for (int px = first; px <= last; ++px)
        {
            const float fx = float(px) - t.originX;
            constexpr bool skips = Blend == FastBlend::AlphaBlend || Blend == FastBlend::AddAlpha;
            const std::uint32_t texel =
                texture.Sample<skips>(rowU + t.tex[0][0].dx * fx, rowV + t.tex[0][1].dx * fx);
            const std::uint32_t ta = texel >> 24;
            if constexpr (skips)
            {
                // Source alpha 0 leaves the target exactly as it is under these factors.
                if (ta == 0)
                    continue;
            }
            const std::uint32_t a = Mul255(ta, ToChannel(rowColour[3] + t.colour[3].dx * fx));
            if constexpr (skips)
            {
                if (a == 0)
                    continue;
            }
            const std::uint32_t r = Mul255((texel >> 16) & 255, ToChannel(rowColour[0] + t.colour[0].dx * fx));
            const std::uint32_t g = Mul255((texel >> 8) & 255, ToChannel(rowColour[1] + t.colour[1].dx * fx));
            const std::uint32_t b = Mul255(texel & 255, ToChannel(rowColour[2] + t.colour[2].dx * fx));
            if constexpr (Blend == FastBlend::Opaque)
            {
                out[px] = r << 16 | g << 8 | b;
            }
            else if constexpr (Blend == FastBlend::AlphaBlend)
            {
                if (a == 255)
                {
                    out[px] = r << 16 | g << 8 | b;
                    continue;
                }
                const std::uint32_t d = out[px];
                const std::uint32_t ia = 255 - a;
                out[px] = Div255(r * a + ((d >> 16) & 255) * ia) << 16 | Div255(g * a + ((d >> 8) & 255) * ia) << 8 |
                          Div255(b * a + (d & 255) * ia);
            }
            else
            {
                const std::uint32_t d = out[px];
                const auto add = [](std::uint32_t s, std::uint32_t dc) {
                    return std::min<std::uint32_t>(255, Div255(s + dc * 255));
                };
                const std::uint32_t sr = Blend == FastBlend::Add ? r * 255 : r * a;
                const std::uint32_t sg = Blend == FastBlend::Add ? g * 255 : g * a;
                const std::uint32_t sb = Blend == FastBlend::Add ? b * 255 : b * a;
                out[px] = add(sr, (d >> 16) & 255) << 16 | add(sg, (d >> 8) & 255) << 8 | add(sb, d & 255);
            }
        }
    }
    return written;
}

} // namespace

FastBlend ClassifyDraw(const PixelState& state)
{
    const RenderStates& s = state.states;
    const StageState& stage = state.stages[0];
    if (state.depth || state.colour->Format() != ColourFormat::X8R8G8B8 || !stage.texture || state.stages[1].texture)
        return FastBlend::None;
    if (!s.blendEnable)
        return FastBlend::Opaque;
    if (s.sourceBlend == BlendFactor::SourceAlpha && s.destinationBlend == BlendFactor::InverseSourceAlpha)
        return FastBlend::AlphaBlend;
    if (s.sourceBlend == BlendFactor::SourceAlpha && s.destinationBlend == BlendFactor::One)
        return FastBlend::AddAlpha;
    if (s.sourceBlend == BlendFactor::One && s.destinationBlend == BlendFactor::One)
        return FastBlend::Add;
    return FastBlend::None;
}

bool FitsFastPath(const TriangleSetup& t, const PixelState& state)
{
    const LevelChoice& levels = t.levels[0];
    return state.fast != FastBlend::None && t.affine && levels.filter == TextureFilter::Linear &&
           (levels.weight == 0 || levels.level0 == levels.level1);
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
            if (e <= 0)
                high = -1;
            continue;
        }
        // e + stepX k > 0.
        if (edge.stepX > 0)
            low = std::max(low, FloorDivide(-e, edge.stepX) + 1);
        else
            high = std::min(high, FloorDivide(e - 1, -edge.stepX));
    }
    first = int(t.minX + std::min<std::int64_t>(low, std::int64_t(t.maxX) - t.minX + 1));
    last = int(t.minX + std::max<std::int64_t>(high, -1));
}

std::uint64_t RasterizeRowsFast(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    switch (state.fast)
    {
    case FastBlend::Opaque:
        return Rows<FastBlend::Opaque>(t, state, rowBegin, rowEnd);
    case FastBlend::AlphaBlend:
        return Rows<FastBlend::AlphaBlend>(t, state, rowBegin, rowEnd);
    case FastBlend::AddAlpha:
        return Rows<FastBlend::AddAlpha>(t, state, rowBegin, rowEnd);
    case FastBlend::Add:
        return Rows<FastBlend::Add>(t, state, rowBegin, rowEnd);
    case FastBlend::None:
        break;
    }
    return RasterizeRows(t, state, rowBegin, rowEnd);
}

} // namespace Platform::Raster
