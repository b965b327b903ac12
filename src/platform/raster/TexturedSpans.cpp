/// @file
/// Four pixels at a time with SSE2: depth test and write, the perspective
/// division, the level choice, the texel fetch and filter, the modulation.
#include "platform/raster/TexturedSpans.h"

#include <algorithm>
#include <bit>
#include <climits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform::Raster
{

#if defined(__SSE2__)
namespace
{

/// Which of the four lanes a mask selects, one bit each.
int LaneBits(__m128i mask)
{
    return _mm_movemask_ps(_mm_castsi128_ps(mask));
}

__m128i Select(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

/// The lanes of a group starting at pixel `start` that lie within from .. last.
__m128i LanesWithin(int start, int from, int last)
{
    const __m128i lane = _mm_add_epi32(_mm_set1_epi32(start), _mm_setr_epi32(0, 1, 2, 3));
    return _mm_andnot_si128(_mm_cmpgt_epi32(_mm_set1_epi32(from), lane),
                            _mm_cmpgt_epi32(_mm_set1_epi32(last + 1), lane));
}

/// Whether `value` passes `compare` against `reference`, lane by lane; both below 2^31.
__m128i PassesLanes(Compare compare, __m128i value, __m128i reference)
{
    const __m128i all = _mm_set1_epi32(-1);
    switch (compare)
    {
    case Compare::Never:
        return _mm_setzero_si128();
    case Compare::Less:
        return _mm_cmplt_epi32(value, reference);
    case Compare::Equal:
        return _mm_cmpeq_epi32(value, reference);
    case Compare::LessEqual:
        return _mm_xor_si128(_mm_cmpgt_epi32(value, reference), all);
    case Compare::Greater:
        return _mm_cmpgt_epi32(value, reference);
    case Compare::NotEqual:
        return _mm_xor_si128(_mm_cmpeq_epi32(value, reference), all);
    case Compare::GreaterEqual:
        return _mm_xor_si128(_mm_cmplt_epi32(value, reference), all);
    case Compare::Always:
        break;
    }
    return all;
}

/// FixedTexelCoordinate on four lanes.
__m128i FixedLanes(__m128 u, int size)
{
    const __m128 limit = _mm_set1_ps(FixedLimit);
    __m128 scaled = _mm_mul_ps(u, _mm_set1_ps(float(size * 256)));
    // max() yields -limit for NaN (its second operand); the ordered mask then makes it 0.
    scaled = _mm_and_ps(_mm_min_ps(_mm_max_ps(scaled, _mm_sub_ps(_mm_setzero_ps(), limit)), limit),
                        _mm_cmpord_ps(scaled, scaled));
    const __m128i truncated = _mm_cvttps_epi32(scaled);
    return _mm_add_epi32(truncated, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(truncated), scaled)));
}

/// AddressTexel on four lanes.
__m128i AddressLanes(TextureAddress mode, __m128i i, int size)
{
    const __m128i top = _mm_set1_epi32(size - 1);
    if (mode == TextureAddress::Clamp)
    {
        const __m128i low = _mm_andnot_si128(_mm_cmplt_epi32(i, _mm_setzero_si128()), i);
        return Select(_mm_cmpgt_epi32(low, top), top, low);
    }
    if ((size & (size - 1)) == 0)
        return _mm_and_si128(i, top);
    alignas(16) std::int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), i);
    for (std::int32_t& lane : lanes)
        lane = AddressTexel(mode, lane, size);
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}

/// Texels at (x, y) of a level `width` texels wide, one per lane.
__m128i Gather(const std::uint32_t* texels, int width, __m128i x, __m128i y)
{
    alignas(16) std::int32_t xs[4];
    alignas(16) std::int32_t ys[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(xs), x);
    _mm_store_si128(reinterpret_cast<__m128i*>(ys), y);
    const auto at = [&](int i) { return int(texels[std::size_t(ys[i]) * std::size_t(width) + std::size_t(xs[i])]); };
    return _mm_setr_epi32(at(0), at(1), at(2), at(3));
}

/// Four 0xAARRGGBB pixels as 16-bit channels: pixels 0 and 1, and 2 and 3.
struct Wide
{
    __m128i low;
    __m128i high;
};

Wide Widen(__m128i packed)
{
    return {_mm_unpacklo_epi8(packed, _mm_setzero_si128()), _mm_unpackhi_epi8(packed, _mm_setzero_si128())};
}

/// round(x / 255) per 16-bit lane for x <= 65025: Div255 of the scalar code.
__m128i Div255Lanes(__m128i x)
{
    const __m128i rounded = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(rounded, _mm_srli_epi16(rounded, 8)), 8);
}

/// (a (256 - w) + b w + 128) >> 8 as (a 256 + (b - a) w + 128) >> 8, as LerpTexels: the terms wrap
/// modulo 65536, but the true sum lies in 0 .. 65408, so its low 16 bits are the sum itself.
__m128i Lerp(__m128i a, __m128i b, __m128i w)
{
    const __m128i sum = _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), w));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

/// Per-lane weights (0 .. 255) spread over the four 16-bit channels of their pixel.
Wide SpreadWeights(__m128i w)
{
    const __m128i pairs = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    return {_mm_unpacklo_epi32(pairs, pairs), _mm_unpackhi_epi32(pairs, pairs)};
}

/// ToChannel on four lanes.
__m128i ChannelLanes(__m128 value)
{
    const __m128 positive = _mm_cmpgt_ps(value, _mm_setzero_ps());
    const __m128i channel =
        _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(value, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    return _mm_and_si128(channel, _mm_castps_si128(positive));
}

/// The pixels of one triangle in one draw, a group of four at a time. `Perspective`: the attributes
/// are divided by w and the level is chosen per pixel; otherwise the triangle's levels hold.
template <bool Perspective, bool Depth>
class SpanShader
{
public:
    SpanShader(const TriangleSetup& t, const PixelState& state)
        : t(t), state(state), stage(state.stages[0]), thresholds(LevelThresholds::Get())
    {
        const Texture& texture = *stage.texture;
        lastLevel = stage.mipFilter == MipFilter::Point ? texture.LevelCount() - 1 : 0;
        width0 = float(texture.Width());
        height0 = float(texture.Height());
        if constexpr (Depth)
            maxDepth = state.depth->MaxDepth();
    }

    void StartRow(int py)
    {
        row = py;
        const float fy = float(py) - t.originY;
        rowInvW = t.invW.Row(fy);
        for (int c = 0; c < 4; ++c)
            rowColour[c] = t.colour[c].Row(fy);
        rowU = t.tex[0][0].Row(fy);
        rowV = t.tex[0][1].Row(fy);
        rowZ = t.zdy * double(fy);
        colourRow = reinterpret_cast<std::uint32_t*>(state.colour->Row(py));
        if constexpr (Depth)
            depthRow = state.depth->Row(py);
    }

    /// Pixels start .. start + 3 of the row, those that `lanes` selects; returns how many were written.
    int Group(int start, __m128i lanes)
    {
        const __m128 fx = _mm_sub_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(start), _mm_setr_epi32(0, 1, 2, 3))),
                                     _mm_set1_ps(t.originX));
        __m128i pass = lanes;
        if constexpr (Depth)
            pass = TestDepth(start, fx, lanes);
        const int bits = LaneBits(pass);
        if (bits == 0)
            return 0;
        Shade(start, fx, pass, bits);
        return std::popcount(unsigned(bits));
    }

private:
    /// Depth test and write of the selected lanes; returns the lanes that passed.
    __m128i TestDepth(int start, __m128 fx, __m128i lanes)
    {
        const RenderStates& states = state.states;
        const auto quantise = [&](__m128d f) {
            const __m128d z = _mm_add_pd(_mm_add_pd(_mm_set1_pd(t.z), _mm_mul_pd(_mm_set1_pd(t.zdx), f)),
                                         _mm_set1_pd(rowZ));
            // z > 0 ? min(z, 1) : 0, NaN included.
            const __m128d clamped = _mm_and_pd(_mm_min_pd(z, _mm_set1_pd(1.0)), _mm_cmpgt_pd(z, _mm_setzero_pd()));
            return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(clamped, _mm_set1_pd(double(maxDepth))), _mm_set1_pd(0.5)));
        };
        const __m128i depth = _mm_unpacklo_epi64(quantise(_mm_cvtps_pd(fx)), quantise(_mm_cvtps_pd(_mm_movehl_ps(fx, fx))));
        const bool narrow = state.depth->Format() == DepthFormat::D16;
        std::uint8_t* address = depthRow + std::size_t(start) * (narrow ? 2 : 4);
        const __m128i stored = narrow ? _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(address)),
                                                           _mm_setzero_si128())
                                      : _mm_loadu_si128(reinterpret_cast<const __m128i*>(address));
        const __m128i depthMask = _mm_set1_epi32(int(maxDepth));
        const __m128i pass = _mm_and_si128(lanes, PassesLanes(states.depthCompare, depth, _mm_and_si128(stored, depthMask)));
        if (!states.depthWrite || LaneBits(pass) == 0)
            return pass;
        const __m128i updated = Select(pass, _mm_or_si128(_mm_andnot_si128(depthMask, stored), depth), stored);
        if (narrow)
        {
            // Signed packing of values biased by -32768 keeps all 16 bits.
            const __m128i bias = _mm_set1_epi32(32768);
            const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(updated, bias), _mm_setzero_si128());
            _mm_storel_epi64(reinterpret_cast<__m128i*>(address), _mm_xor_si128(packed, _mm_set1_epi16(-32768)));
        }
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(address), updated);
        return pass;
    }

    void Shade(int start, __m128 fx, __m128i pass, int bits)
    {
        __m128 w = _mm_set1_ps(1.0f);
        if constexpr (Perspective)
            w = _mm_div_ps(_mm_set1_ps(1.0f), _mm_add_ps(_mm_set1_ps(rowInvW), _mm_mul_ps(_mm_set1_ps(t.invW.dx), fx)));
        const auto attribute = [&](float rowValue, float dx) {
            const __m128 value = _mm_add_ps(_mm_set1_ps(rowValue), _mm_mul_ps(_mm_set1_ps(dx), fx));
            return Perspective ? _mm_mul_ps(value, w) : value;
        };
        const __m128 u = attribute(rowU, t.tex[0][0].dx);
        const __m128 v = attribute(rowV, t.tex[0][1].dx);
        LevelChoice choice = t.levels[0];
        if constexpr (Perspective)
        {
            if (!ChooseUniformLevel(u, v, w, bits, choice))
            {
                ShadeEach(start, bits);
                return;
            }
        }
        const Wide texel = Sample(choice, u, v);
        __m128i diffuse = _mm_setzero_si128();
        const int shifts[4] = {16, 8, 0, 24};
        for (int c = 0; c < 4; ++c)
            diffuse = _mm_or_si128(diffuse, _mm_sll_epi32(ChannelLanes(attribute(rowColour[c], t.colour[c].dx)),
                                                          _mm_cvtsi32_si128(shifts[c])));
        const Wide d = Widen(diffuse);
        const __m128i shaded = _mm_packus_epi16(Div255Lanes(_mm_mullo_epi16(texel.low, d.low)),
                                                Div255Lanes(_mm_mullo_epi16(texel.high, d.high)));
        __m128i* out = reinterpret_cast<__m128i*>(colourRow + start);
        const __m128i rgb = _mm_and_si128(shaded, _mm_set1_epi32(0x00FFFFFF));
        _mm_storeu_si128(out, Select(pass, rgb, _mm_loadu_si128(out)));
    }

    /// The level and filter of the passing lanes when they all agree (the usual case).
    bool ChooseUniformLevel(__m128 u, __m128 v, __m128 w, int bits, LevelChoice& choice) const
    {
        // ChooseLevels' derivatives of u/q and v/q, and its squares, lane by lane.
        const auto derivative = [&](float plane, __m128 value, float invW) {
            return _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(plane), _mm_mul_ps(value, _mm_set1_ps(invW))), w);
        };
        const __m128 dudx = derivative(t.tex[0][0].dx, u, t.invW.dx);
        const __m128 dvdx = derivative(t.tex[0][1].dx, v, t.invW.dx);
        const __m128 dudy = derivative(t.tex[0][0].dy, u, t.invW.dy);
        const __m128 dvdy = derivative(t.tex[0][1].dy, v, t.invW.dy);
        const __m128 width = _mm_set1_ps(width0);
        const __m128 height = _mm_set1_ps(height0);
        const auto square = [&](__m128 du, __m128 dv) {
            return _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(du, width), du), width),
                              _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(dv, height), dv), height));
        };
        // std::max(x2, y2) is y2 when x2 < y2, else x2 (NaN included).
        const __m128 larger = _mm_max_ps(square(dudy, dvdy), square(dudx, dvdx));
        const __m128i minify = _mm_castps_si128(_mm_cmpge_ps(larger, _mm_set1_ps(thresholds.Minify())));
        __m128i level = _mm_setzero_si128();
        for (int k = 1; k <= lastLevel; ++k)
            level = _mm_sub_epi32(level, _mm_castps_si128(_mm_cmpge_ps(larger, _mm_set1_ps(thresholds.Level(k)))));
        const __m128i key = _mm_or_si128(level, _mm_and_si128(minify, _mm_set1_epi32(256)));
        alignas(16) std::int32_t keys[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(keys), key);
        const int first = std::countr_zero(unsigned(bits));
        for (int i = first + 1; i < 4; ++i)
            if ((bits >> i & 1) && keys[i] != keys[first])
                return false;
        choice.level0 = choice.level1 = keys[first] & 255;
        choice.weight = 0;
        choice.filter = keys[first] >= 256 ? stage.minFilter : stage.magFilter;
        return true;
    }

    /// The texels of one level for the four lanes, as 16-bit channels.
    Wide Sample(const LevelChoice& choice, __m128 u, __m128 v) const
    {
        const Texture& texture = *stage.texture;
        const int width = texture.LevelWidth(choice.level0);
        const int height = texture.LevelHeight(choice.level0);
        const std::uint32_t* texels = texture.Texels(choice.level0);
        const __m128i fu = FixedLanes(u, width);
        const __m128i fv = FixedLanes(v, height);
        if (choice.filter == TextureFilter::Point)
            return Widen(Gather(texels, width, AddressLanes(stage.addressU, _mm_srai_epi32(fu, 8), width),
                                AddressLanes(stage.addressV, _mm_srai_epi32(fv, 8), height)));
        // Texel centres at +0.5: the four neighbours of (u W - 0.5, v H - 0.5).
        const __m128i bias = _mm_set1_epi32(128);
        const __m128i su = _mm_sub_epi32(fu, bias);
        const __m128i sv = _mm_sub_epi32(fv, bias);
        const __m128i x = _mm_srai_epi32(su, 8);
        const __m128i y = _mm_srai_epi32(sv, 8);
        const __m128i one = _mm_set1_epi32(1);
        const __m128i x0 = AddressLanes(stage.addressU, x, width);
        const __m128i x1 = AddressLanes(stage.addressU, _mm_add_epi32(x, one), width);
        const __m128i y0 = AddressLanes(stage.addressV, y, height);
        const __m128i y1 = AddressLanes(stage.addressV, _mm_add_epi32(y, one), height);
        const Wide t00 = Widen(Gather(texels, width, x0, y0));
        const Wide t10 = Widen(Gather(texels, width, x1, y0));
        const Wide t01 = Widen(Gather(texels, width, x0, y1));
        const Wide t11 = Widen(Gather(texels, width, x1, y1));
        const __m128i mask = _mm_set1_epi32(255);
        const Wide wx = SpreadWeights(_mm_and_si128(su, mask));
        const Wide wy = SpreadWeights(_mm_and_si128(sv, mask));
        return {Lerp(Lerp(t00.low, t10.low, wx.low), Lerp(t01.low, t11.low, wx.low), wy.low),
                Lerp(Lerp(t00.high, t10.high, wx.high), Lerp(t01.high, t11.high, wx.high), wy.high)};
    }

    /// The passing lanes one by one on the general path (their depth already tested and written).
    void ShadeEach(int start, int bits) const
    {
        for (int i = 0; i < 4; ++i)
            if (bits >> i & 1)
                ShadeAndWritePixel(t, state, start + i, row);
    }

    const TriangleSetup& t;
    const PixelState& state;
    const StageState& stage;
    const LevelThresholds& thresholds;
    int lastLevel = 0;
    float width0 = 1.0f;
    float height0 = 1.0f;
    std::uint32_t maxDepth = 0;
    int row = 0;
    float rowInvW = 0.0f;
    float rowColour[4] = {};
    float rowU = 0.0f;
    float rowV = 0.0f;
    double rowZ = 0.0;
    std::uint32_t* colourRow = nullptr;
    std::uint8_t* depthRow = nullptr;
};

template <bool Perspective, bool Depth>
std::uint64_t Rows(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    SpanShader<Perspective, Depth> shader(t, state);
    // A group may reach past a short span, within the row: those lanes are read and left as they are.
    const int groupLimit = std::min(state.colour->Width(), Depth ? state.depth->Width() : INT_MAX);
    const __m128i all = _mm_set1_epi32(-1);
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
        if (groupLimit < 4)
        {
            for (int px = first; px <= last; ++px)
                written += RasterizePixel(t, state, px, py);
            continue;
        }
        shader.StartRow(py);
        if (last - first < 3)
        {
            const int start = std::min(first, groupLimit - 4);
            written += unsigned(shader.Group(start, LanesWithin(start, first, last)));
            continue;
        }
        int px = first;
        for (; px + 3 <= last; px += 4)
            written += unsigned(shader.Group(px, all));
        if (px <= last)
            written += unsigned(shader.Group(last - 3, LanesWithin(last - 3, px, last)));
    }
    return written;
}

} // namespace

bool FitsTexturedSpans(const PixelState& state)
{
    const StageState& stage = state.stages[0];
    const RenderStates& states = state.states;
    if (!stage.texture || state.stages[1].texture || states.blendEnable || !state.colour ||
        state.colour->Format() != ColourFormat::X8R8G8B8 || stage.mipFilter == MipFilter::Linear)
        return false;
    if (!state.depth)
        return true;
    return states.depthEnable && !(states.stencilEnable && state.depth->HasStencil()) &&
           state.depth->Format() != DepthFormat::D32;
}

std::uint64_t RasterizeRowsTextured(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    if (state.depth)
        return t.affine ? Rows<false, true>(t, state, rowBegin, rowEnd) : Rows<true, true>(t, state, rowBegin, rowEnd);
    return t.affine ? Rows<false, false>(t, state, rowBegin, rowEnd) : Rows<true, false>(t, state, rowBegin, rowEnd);
}

#else

bool FitsTexturedSpans(const PixelState&)
{
    return false;
}

std::uint64_t RasterizeRowsTextured(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    return RasterizeRows(t, state, rowBegin, rowEnd);
}

#endif

} // namespace Platform::Raster
