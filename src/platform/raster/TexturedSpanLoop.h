/// @file
/// The span loop of TexturedSpans, written once over lanes of N pixels and
/// compiled twice: TexturedSpans.cpp with N = 4 (SSE2) and TexturedSpansWide.cpp
/// with N = 8 (AVX2). Before including it a file defines N, the lane types F
/// (float), I (int32), D (double, half the pixels), P (uint16 per pixel) and H (the 16-bit
/// channels of half the pixels), Wide (two H: the channels of all N pixels),
/// Pair (two I: texels and their right neighbours), and the width-specific
/// operations MaskBits, LaneOf, Gather, GatherPairs, Widen, SpreadWeights, Lerp,
/// Div255Lanes, PackChannels, StoreLanes, FloorLanes, LowHalf, HighHalf, ClampUnit
/// and TruncateHalves. Everything here has internal
/// linkage, so the two compilations never meet.
///
/// Every lane computes with the scalar code's operations in the scalar code's
/// order: the same floats, hence the same pixels.
#include "platform/raster/Rasterizer.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Platform::Raster
{
namespace
{

I LaneIndices()
{
    I lanes{};
    for (int i = 0; i < N; ++i)
        lanes[i] = i;
    return lanes;
}

/// Pixels among N, one bit each.
int CountBits(unsigned bits)
{
    bits = bits - ((bits >> 1) & 0x55u);
    bits = (bits & 0x33u) + ((bits >> 2) & 0x33u);
    return int((bits + (bits >> 4)) & 0x0Fu);
}

/// The lanes of a group starting at pixel `start` that lie within from .. last.
I LanesWithin(int start, int from, int last)
{
    const I pixel = LaneIndices() + start;
    return (pixel >= from) & (pixel <= last);
}

I Select(I mask, I yes, I no)
{
    return (mask & yes) | (~mask & no);
}

/// Passes() lane by lane; both operands below 2^31.
[[gnu::always_inline]] inline I PassesLanes(Compare compare, I value, I reference)
{
    switch (compare)
    {
    case Compare::Never:
        return I{};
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
        break;
    }
    return I{} - 1;
}

/// FixedTexelCoordinate lane by lane.
[[gnu::always_inline]] inline I FixedLanes(F u, int size)
{
    const F scaled = u * float(size * 256);
    const I inside = (scaled > -FixedLimit) & (scaled < FixedLimit);
    if (MaskBits(inside) == (1 << N) - 1)
        return FloorLanes(scaled);
    const I floored = FloorLanes(inside ? scaled : F{});
    const I below = Select(scaled < 0.0f, I{} + std::int32_t(-FixedLimit), I{});
    const I outside = Select(scaled > -FixedLimit, I{} + std::int32_t(FixedLimit), below);
    return Select(inside, floored, outside);
}

/// Wrapping on a side that is not a power of two, lane by lane.
[[gnu::noinline]] I WrapLanes(I i, int size)
{
    for (int lane = 0; lane < N; ++lane)
        i[lane] = AddressTexel(TextureAddress::Wrap, i[lane], size);
    return i;
}

/// AddressTexel lane by lane.
[[gnu::always_inline]] inline I AddressLanes(TextureAddress mode, I i, int size)
{
    if (mode == TextureAddress::Clamp)
    {
        const I low = Select(i < 0, I{}, i);
        return Select(low > size - 1, I{} + (size - 1), low);
    }
    if ((size & (size - 1)) == 0)
        return i & (size - 1);
    return WrapLanes(i, size);
}

/// ToChannel lane by lane.
I ChannelLanes(F value)
{
    const F limited = 255.0f < value ? F{} + 255.0f : value;
    return Select(value > 0.0f, __builtin_convertvector(limited + 0.5f, I), I{});
}

/// The pixels of one triangle in one draw, a group of N at a time. `Perspective`: the attributes
/// are divided by w and the level is chosen per pixel; otherwise the triangle's levels hold.
/// Without `Textured` the diffuse colour is the pixel.
template <bool Perspective, bool Depth, bool Textured>
class SpanShader
{
public:
    SpanShader(const TriangleSetup& t, const PixelState& state)
        : t(t), state(state), stage(state.stages[0]), thresholds(LevelThresholds::Get())
    {
        if constexpr (Textured)
        {
            const Texture& texture = *stage.texture;
            lastLevel = stage.mipFilter == MipFilter::Point ? texture.LevelCount() - 1 : 0;
            width0 = float(texture.Width());
            height0 = float(texture.Height());
        }
        if constexpr (Depth)
            maxDepth = state.depth->MaxDepth();
    }

    void StartRow(int py)
    {
        const float fy = float(py) - t.originY;
        rowInvW = t.invW.Row(fy);
        for (int c = 0; c < 3; ++c)
            rowColour[c] = t.colour[c].Row(fy);
        rowU = t.tex[0][0].Row(fy);
        rowV = t.tex[0][1].Row(fy);
        rowZ = t.zdy * double(fy);
        colourRow = reinterpret_cast<std::uint32_t*>(state.colour->Row(py));
        if constexpr (Depth)
            depthRow = state.depth->Row(py);
    }

    /// Pixels start .. start + N - 1 of the row, those that `lanes` selects; returns how many were written.
    int Group(int start, I lanes)
    {
        const F fx = __builtin_convertvector(LaneIndices() + start, F) - t.originX;
        I pass = lanes;
        if constexpr (Depth)
            pass = TestDepth(start, fx, lanes);
        const int bits = MaskBits(pass);
        if (bits == 0)
            return 0;
        Shade(start, fx, pass, bits);
        return CountBits(unsigned(bits));
    }

private:
    /// The depth of each lane, as QuantiseDepth gives it, half the lanes at a time in native vectors.
    I DepthLanes(F fx) const
    {
        const auto half = [&](D x) {
            const D z = t.z + t.zdx * x + rowZ;
            return ClampUnit(z) * double(maxDepth) + 0.5;
        };
        return TruncateHalves(half(LowHalf(fx)), half(HighHalf(fx)));
    }

    /// Depth test and write of the selected lanes; returns the lanes that passed.
    [[gnu::always_inline]] I TestDepth(int start, F fx, I lanes)
    {
        const RenderStates& states = state.states;
        const I depth = DepthLanes(fx);
        const bool narrow = state.depth->Format() == DepthFormat::D16;
        std::uint8_t* address = depthRow + std::size_t(start) * (narrow ? 2 : 4);
        I stored;
        if (narrow)
        {
            P values;
            std::memcpy(&values, address, sizeof(values));
            stored = __builtin_convertvector(values, I);
        }
        else
            std::memcpy(&stored, address, sizeof(stored));
        const std::int32_t depthMask = std::int32_t(maxDepth);
        const I pass = lanes & PassesLanes(states.depthCompare, depth, stored & depthMask);
        if (!states.depthWrite || MaskBits(pass) == 0)
            return pass;
        const I updated = Select(pass, (stored & ~depthMask) | depth, stored);
        if (narrow)
        {
            const P values = __builtin_convertvector(updated, P);
            std::memcpy(address, &values, sizeof(values));
        }
        else
            std::memcpy(address, &updated, sizeof(updated));
        return pass;
    }

    [[gnu::always_inline]] void Shade(int start, F fx, I pass, int bits)
    {
        F w = F{} + 1.0f;
        if constexpr (Perspective)
            w = 1.0f / (rowInvW + t.invW.dx * fx);
        const auto attribute = [&](float rowValue, float dx) {
            const F value = rowValue + dx * fx;
            return Perspective ? value * w : value;
        };
        // Alpha is left out: the target has none and blending is off.
        const I diffuse = ChannelLanes(attribute(rowColour[0], t.colour[0].dx)) << 16 |
                          ChannelLanes(attribute(rowColour[1], t.colour[1].dx)) << 8 |
                          ChannelLanes(attribute(rowColour[2], t.colour[2].dx));
        if constexpr (!Textured)
        {
            StoreLanes(colourRow + start, diffuse, pass, bits == (1 << N) - 1);
            return;
        }
        const F u = attribute(rowU, t.tex[0][0].dx);
        const F v = attribute(rowV, t.tex[0][1].dx);
        const Wide texel = Perspective ? SampleEach(u, v, w, pass, bits) : Sample(t.levels[0], u, v);
        const Wide d = Widen(diffuse);
        const I shaded = PackChannels(Div255Lanes(texel.low * d.low), Div255Lanes(texel.high * d.high));
        StoreLanes(colourRow + start, shaded & 0x00FFFFFF, pass, bits == (1 << N) - 1);
    }

    /// The texels of the passing lanes at the levels each chooses: one sampling for each level among
    /// them (usually one).
    [[gnu::always_inline]] Wide SampleEach(F u, F v, F w, I pass, int bits) const
    {
        // ChooseLevels' derivatives of u/q and v/q, and its squares, lane by lane.
        const F dudx = (t.tex[0][0].dx - u * t.invW.dx) * w;
        const F dvdx = (t.tex[0][1].dx - v * t.invW.dx) * w;
        const F dudy = (t.tex[0][0].dy - u * t.invW.dy) * w;
        const F dvdy = (t.tex[0][1].dy - v * t.invW.dy) * w;
        const F x2 = dudx * width0 * dudx * width0 + dvdx * height0 * dvdx * height0;
        const F y2 = dudy * width0 * dudy * width0 + dvdy * height0 * dvdy * height0;
        // std::max(x2, y2): y2 when x2 < y2, else x2 (NaN included).
        const F larger = x2 < y2 ? y2 : x2;
        const I minify = larger >= thresholds.Minify();
        // The level, and 256 when minifying.
        const I key = LevelLanes(larger, pass, minify) | (minify & 256);
        I lane = LaneOf(key, __builtin_ctz(unsigned(bits)));
        I chosen = pass & (key == lane);
        if (MaskBits(chosen) == bits)
            return Sample(Choice(lane[0]), u, v);
        I texels{};
        for (int left = bits; left != 0; left &= ~MaskBits(chosen))
        {
            lane = LaneOf(key, __builtin_ctz(unsigned(left)));
            chosen = pass & (key == lane);
            const Wide sampled = Sample(Choice(lane[0]), u, v);
            texels = Select(chosen, PackChannels(sampled.low, sampled.high), texels);
        }
        return Widen(texels);
    }

    /// The nearest level of each lane's square: from its exponent, unless a passing lane's square lies
    /// just below a power of two, where a threshold may fall.
    I LevelLanes(F larger, I pass, I minify) const
    {
        const I bits = (I)larger;
        if (MaskBits(pass & ((bits & 0x7FFFFF) >= thresholds.TopMantissa())) == 0)
        {
            const I level = ((bits >> 23) - 126) >> 1;
            return Select(level < 0, I{}, Select(level > lastLevel, I{} + lastLevel, level)) & minify;
        }
        I level{};
        for (int k = 1; k <= lastLevel; ++k)
            level -= larger >= thresholds.Level(k);
        return level;
    }

    LevelChoice Choice(std::int32_t key) const
    {
        LevelChoice choice;
        choice.level0 = choice.level1 = key & 255;
        choice.filter = key >= 256 ? stage.minFilter : stage.magFilter;
        return choice;
    }

    /// The texels of one level for the lanes, as 16-bit channels.
    [[gnu::always_inline]] Wide Sample(const LevelChoice& choice, F u, F v) const
    {
        const Texture& texture = *stage.texture;
        const int width = texture.LevelWidth(choice.level0);
        const int height = texture.LevelHeight(choice.level0);
        const std::uint32_t* texels = texture.Texels(choice.level0);
        const I fu = FixedLanes(u, width);
        const I fv = FixedLanes(v, height);
        if (choice.filter == TextureFilter::Point)
            return Widen(Gather(texels, width, AddressLanes(stage.addressU, fu >> 8, width),
                                AddressLanes(stage.addressV, fv >> 8, height)));
        // Texel centres at +0.5: the four neighbours of (u W - 0.5, v H - 0.5).
        const I su = fu - 128;
        const I sv = fv - 128;
        const I x0 = AddressLanes(stage.addressU, su >> 8, width);
        const I x1 = AddressLanes(stage.addressU, (su >> 8) + 1, width);
        const I y0 = AddressLanes(stage.addressV, sv >> 8, height);
        const I y1 = AddressLanes(stage.addressV, (sv >> 8) + 1, height);
        Pair top;
        Pair bottom;
        // Where every right neighbour follows its left one in memory, the two are read together.
        if (MaskBits(x1 != x0 + 1) == 0)
        {
            top = GatherPairs(texels, width, x0, y0);
            bottom = GatherPairs(texels, width, x0, y1);
        }
        else
        {
            top = {Gather(texels, width, x0, y0), Gather(texels, width, x1, y0)};
            bottom = {Gather(texels, width, x0, y1), Gather(texels, width, x1, y1)};
        }
        const Wide t00 = Widen(top.left);
        const Wide t10 = Widen(top.right);
        const Wide t01 = Widen(bottom.left);
        const Wide t11 = Widen(bottom.right);
        const Wide wx = SpreadWeights(su & 255);
        const Wide wy = SpreadWeights(sv & 255);
        return {Lerp(Lerp(t00.low, t10.low, wx.low), Lerp(t01.low, t11.low, wx.low), wy.low),
                Lerp(Lerp(t00.high, t10.high, wx.high), Lerp(t01.high, t11.high, wx.high), wy.high)};
    }

    const TriangleSetup& t;
    const PixelState& state;
    const StageState& stage;
    const LevelThresholds& thresholds;
    int lastLevel = 0;
    float width0 = 1.0f;
    float height0 = 1.0f;
    std::uint32_t maxDepth = 0;
    float rowInvW = 0.0f;
    float rowColour[3] = {};
    float rowU = 0.0f;
    float rowV = 0.0f;
    double rowZ = 0.0;
    std::uint32_t* colourRow = nullptr;
    std::uint8_t* depthRow = nullptr;
};

/// The next row's stretch about the same columns, fetched ahead: spans are too short for the
/// processor's own prefetching to find them before they are tested and written.
void Prefetch(const PixelState& state, int py, int first, int last)
{
    constexpr int Line = 64;
    const std::uint8_t* colour = state.colour->Row(py);
    for (int byte = first * 4 & -Line; byte <= last * 4; byte += Line)
        __builtin_prefetch(colour + byte, 1);
    if (!state.depth)
        return;
    const int size = state.depth->BytesPerPixel();
    const std::uint8_t* depth = state.depth->Row(py);
    for (int byte = first * size & -Line; byte <= last * size; byte += Line)
        __builtin_prefetch(depth + byte, 1);
}

template <bool Perspective, bool Depth, bool Textured>
std::uint64_t Rows(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    SpanShader<Perspective, Depth, Textured> shader(t, state);
    // A group may reach past a short span, within the row: those lanes are read and left as they are.
    const int groupLimit = std::min(state.colour->Width(), Depth ? state.depth->Width() : INT_MAX);
    const I all = I{} - 1;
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
        if (groupLimit < N)
        {
            for (int px = first; px <= last; ++px)
                written += RasterizePixel(t, state, px, py);
            continue;
        }
        shader.StartRow(py);
        if (py < y1)
            Prefetch(state, py + 1, first, last);
        // Groups start at multiples of N, so no group's loads straddle the stores of the one before
        // (which would stall their forwarding) and whole groups are aligned; one that would pass the
        // row's end is moved back and masked.
        for (int px = first & -N; px <= last; px += N)
        {
            const int start = std::min(px, groupLimit - N);
            const bool whole = start == px && px >= first && px + N - 1 <= last;
            written += unsigned(shader.Group(start, whole ? all : LanesWithin(start, std::max(first, px), last)));
        }
    }
    return written;
}

template <bool Depth, bool Textured>
std::uint64_t RowsFor(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    return t.affine ? Rows<false, Depth, Textured>(t, state, rowBegin, rowEnd)
                    : Rows<true, Depth, Textured>(t, state, rowBegin, rowEnd);
}

std::uint64_t SpanRows(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    const bool textured = state.stages[0].texture != nullptr;
    if (state.depth)
        return textured ? RowsFor<true, true>(t, state, rowBegin, rowEnd)
                        : RowsFor<true, false>(t, state, rowBegin, rowEnd);
    return textured ? RowsFor<false, true>(t, state, rowBegin, rowEnd)
                    : RowsFor<false, false>(t, state, rowBegin, rowEnd);
}

} // namespace
} // namespace Platform::Raster
