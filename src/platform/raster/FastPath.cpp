/// @file
/// Span loops of the 2-D fast paths.
#include "platform/raster/FastPath.h"

#include "platform/Processor.h"
#include "platform/raster/PixelMath.h"
#include "platform/raster/TexelPairs.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace Platform::Raster
{

namespace
{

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

/// Pixels first .. last of one row, one at a time. `Flat`: the vertex colour is the same all over
/// the triangle (every colour plane has zero gradients), so it converts once.
template <FastBlend Blend, bool Flat>
void ScalarSpan(const TriangleSetup& t, const BilinearLevel& texture, std::uint32_t* out, int first, int last,
                const float rowColour[4], float rowU, float rowV)
{
    const std::uint32_t flat[4] = {ToChannel(t.colour[0].a), ToChannel(t.colour[1].a), ToChannel(t.colour[2].a),
                                   ToChannel(t.colour[3].a)};
    constexpr bool skips = Blend == FastBlend::AlphaBlend || Blend == FastBlend::AddAlpha;
    for (int px = first; px <= last; ++px)
    {
        const float fx = float(px) - t.originX;
        const std::uint32_t texel = texture.Sample<skips>(rowU + t.tex[0][0].dx * fx, rowV + t.tex[0][1].dx * fx);
        const std::uint32_t ta = texel >> 24;
        if constexpr (skips)
        {
            // Source alpha 0 leaves the target exactly as it is under these factors.
            if (ta == 0)
                continue;
        }
        const auto diffuse = [&](int c) { return Flat ? flat[c] : ToChannel(rowColour[c] + t.colour[c].dx * fx); };
        const std::uint32_t a = Mul255(ta, diffuse(3));
        if constexpr (skips)
        {
            if (a == 0)
                continue;
        }
        const std::uint32_t r = Mul255((texel >> 16) & 255, diffuse(0));
        const std::uint32_t g = Mul255((texel >> 8) & 255, diffuse(1));
        const std::uint32_t b = Mul255(texel & 255, diffuse(2));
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

template <FastBlend Blend, bool Flat>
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
        ScalarSpan<Blend, Flat>(t, texture, reinterpret_cast<std::uint32_t*>(target.Row(py)), first, last, rowColour,
                                t.tex[0][0].Row(fy), t.tex[0][1].Row(fy));
    }
    return written;
}

#if defined(__SSE2__)
/// Four pixels at a time with SSE2, for the opaque and alpha-blended paths: the same float plane
/// evaluations lane by lane, the same floor, and the 8-bit arithmetic in 16-bit lanes (every sum
/// stays below 65536), so each lane equals the scalar pixel. Pixels stay as 16-bit channels from
/// the filter to the blend, and weights and alphas are spread with shifts rather than shuffles,
/// which share one execution port on common processors.
struct Pixels16
{
    /// Pixels 0 and 1, and 2 and 3: channels B, G, R, A as in memory.
    __m128i low;
    __m128i high;
};

class Quad4
{
public:
    Quad4(const TriangleSetup& t, const BilinearLevel& texture, std::uint32_t flatArgb) : t(t), texture(texture)
    {
        const __m128i flat = _mm_set1_epi32(int(flatArgb));
        flatDiffuse = {_mm_unpacklo_epi8(flat, _mm_setzero_si128()), _mm_unpackhi_epi8(flat, _mm_setzero_si128())};
    }

    /// The four texels around each of pixels px .. px + 3, with the fixed coordinates that weight them.
    struct Fetched
    {
        __m128 fx;
        __m128i fu;
        __m128i fv;
        __m128i t00;
        __m128i t10;
        __m128i t01;
        __m128i t11;
    };

    template <bool Bounded>
    [[gnu::always_inline]] Fetched Fetch(int px, const float rowU, const float rowV) const
    {
        Fetched f;
        f.fx = _mm_sub_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(px), _mm_setr_epi32(0, 1, 2, 3))),
                          _mm_set1_ps(t.originX));
        const __m128 u = _mm_add_ps(_mm_set1_ps(rowU), _mm_mul_ps(_mm_set1_ps(t.tex[0][0].dx), f.fx));
        const __m128 v = _mm_add_ps(_mm_set1_ps(rowV), _mm_mul_ps(_mm_set1_ps(t.tex[0][1].dx), f.fx));
        f.fu = _mm_sub_epi32(Fixed<Bounded>(u, texture.width), _mm_set1_epi32(128));
        f.fv = _mm_sub_epi32(Fixed<Bounded>(v, texture.height), _mm_set1_epi32(128));
        const __m128i u0 = _mm_srai_epi32(f.fu, 8);
        const __m128i v0 = _mm_srai_epi32(f.fv, 8);
        alignas(16) std::int32_t us[4];
        alignas(16) std::int32_t vs[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(us), u0);
        _mm_store_si128(reinterpret_cast<__m128i*>(vs), v0);
        // Inside the level's texels (the usual case) no addressing is needed: one range test for all four.
        const __m128i outside = _mm_or_si128(
            _mm_or_si128(_mm_cmplt_epi32(u0, _mm_setzero_si128()),
                         _mm_cmpgt_epi32(u0, _mm_set1_epi32(texture.width - 2))),
            _mm_or_si128(_mm_cmplt_epi32(v0, _mm_setzero_si128()),
                         _mm_cmpgt_epi32(v0, _mm_set1_epi32(texture.height - 2))));
        if (_mm_movemask_epi8(outside) == 0)
            GatherInside(us, vs, f.t00, f.t10, f.t01, f.t11);
        else
            GatherAddressed(us, vs, f.t00, f.t10, f.t01, f.t11);
        return f;
    }

    /// The fetched texels filtered and modulated by their diffuse colours.
    template <bool Flat>
    [[gnu::always_inline]] Pixels16 Filter(const Fetched& f, const float rowColour[4]) const
    {
        const __m128i mask = _mm_set1_epi32(255);
        const Pixels16 wx = Spread(_mm_and_si128(f.fu, mask));
        const Pixels16 wy = Spread(_mm_and_si128(f.fv, mask));
        const Pixels16 diffuse = Flat ? flatDiffuse : Widen(Diffuse(f.fx, rowColour));
        return {Mul255(Bilinear(f.t00, f.t10, f.t01, f.t11, wx.low, wy.low, false), diffuse.low),
                Mul255(Bilinear(f.t00, f.t10, f.t01, f.t11, wx.high, wy.high, true), diffuse.high)};
    }

    /// round(x / 255) per 16-bit lane for x <= 65025.
    static __m128i Div255(__m128i x)
    {
        const __m128i rounded = _mm_add_epi16(x, _mm_set1_epi16(128));
        return _mm_srli_epi16(_mm_add_epi16(rounded, _mm_srli_epi16(rounded, 8)), 8);
    }

    static __m128i Mul255(__m128i a, __m128i b) { return Div255(_mm_mullo_epi16(a, b)); }

    static Pixels16 Widen(__m128i packed)
    {
        return {_mm_unpacklo_epi8(packed, _mm_setzero_si128()), _mm_unpackhi_epi8(packed, _mm_setzero_si128())};
    }

    /// The alpha channel of each pixel copied to its four channels, by shifts within 64-bit lanes.
    static __m128i SpreadAlpha(__m128i pixels)
    {
        const __m128i alpha = _mm_srli_epi64(pixels, 48);
        const __m128i two = _mm_or_si128(alpha, _mm_slli_epi64(alpha, 16));
        return _mm_or_si128(two, _mm_slli_epi64(two, 32));
    }

    const Pixels16& FlatDiffuse() const { return flatDiffuse; }
    /// Diffuse colours of four pixels, packed 0xAARRGGBB.
    __m128i DiffuseAt(__m128 fx, const float rowColour[4]) const { return Diffuse(fx, rowColour); }

private:
    /// The four texels of each pixel, each pair of neighbours in a row read as one 64-bit load and
    /// regrouped in registers (a vector built through memory from narrow stores stalls).
    void GatherInside(const std::int32_t us[4], const std::int32_t vs[4], __m128i& t00, __m128i& t10, __m128i& t01,
                      __m128i& t11) const
    {
        __m128i top[4];
        __m128i bottom[4];
        for (int i = 0; i < 4; ++i)
        {
            const std::uint32_t* row0 = texture.texels + std::size_t(vs[i]) * std::size_t(texture.width) + us[i];
            top[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0));
            bottom[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + texture.width));
        }
        Regroup(top, t00, t10);
        Regroup(bottom, t01, t11);
    }

    /// Pairs (left, right) of four pixels to the four lefts and the four rights.
    static void Regroup(const __m128i pairs[4], __m128i& left, __m128i& right)
    {
        const __m128 a = _mm_castsi128_ps(_mm_unpacklo_epi64(pairs[0], pairs[1]));
        const __m128 b = _mm_castsi128_ps(_mm_unpacklo_epi64(pairs[2], pairs[3]));
        left = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        right = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }

    void GatherAddressed(const std::int32_t us[4], const std::int32_t vs[4], __m128i& t00, __m128i& t10,
                         __m128i& t01, __m128i& t11) const
    {
        std::uint32_t texels[4][4];
        const std::size_t w = std::size_t(texture.width);
        for (int i = 0; i < 4; ++i)
        {
            const int x0 = AddressTexel(texture.addressU, us[i], texture.width);
            const int x1 = AddressTexel(texture.addressU, us[i] + 1, texture.width);
            const std::uint32_t* row0 =
                texture.texels + std::size_t(AddressTexel(texture.addressV, vs[i], texture.height)) * w;
            const std::uint32_t* row1 =
                texture.texels + std::size_t(AddressTexel(texture.addressV, vs[i] + 1, texture.height)) * w;
            texels[0][i] = row0[x0];
            texels[1][i] = row0[x1];
            texels[2][i] = row1[x0];
            texels[3][i] = row1[x1];
        }
        const auto set = [](const std::uint32_t(&v)[4])
        { return _mm_setr_epi32(int(v[0]), int(v[1]), int(v[2]), int(v[3])); };
        t00 = set(texels[0]);
        t10 = set(texels[1]);
        t01 = set(texels[2]);
        t11 = set(texels[3]);
    }

    /// Diffuse colours converted like ToChannel, packed 0xAARRGGBB.
    __m128i Diffuse(__m128 fx, const float rowColour[4]) const
    {
        __m128i packed = _mm_setzero_si128();
        const int shifts[4] = {16, 8, 0, 24};
        for (int c = 0; c < 4; ++c)
        {
            const __m128 value = _mm_add_ps(_mm_set1_ps(rowColour[c]), _mm_mul_ps(_mm_set1_ps(t.colour[c].dx), fx));
            const __m128 positive = _mm_cmpgt_ps(value, _mm_setzero_ps());
            const __m128i channel =
                _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(value, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
            const __m128i kept = _mm_and_si128(channel, _mm_castps_si128(positive));
            packed = _mm_or_si128(packed, ShiftLeft(kept, shifts[c]));
        }
        return packed;
    }

    static __m128i ShiftLeft(__m128i v, int bits)
    {
        switch (bits)
        {
        case 8:
            return _mm_slli_epi32(v, 8);
        case 16:
            return _mm_slli_epi32(v, 16);
        case 24:
            return _mm_slli_epi32(v, 24);
        default:
            return v;
        }
    }

    /// FixedTexelCoordinate on four lanes. `Bounded`: every lane is known to be a number within the
    /// limit, so the clamping can be left out.
    template <bool Bounded>
    static __m128i Fixed(__m128 u, int size)
    {
        __m128 scaled = _mm_mul_ps(u, _mm_set1_ps(float(size * 256)));
        if constexpr (!Bounded)
        {
            const __m128 limit = _mm_set1_ps(FixedLimit);
            // max() yields -limit for NaN (its second operand); the ordered mask then makes it 0.
            scaled = _mm_and_ps(_mm_min_ps(_mm_max_ps(scaled, _mm_sub_ps(_mm_setzero_ps(), limit)), limit),
                                _mm_cmpord_ps(scaled, scaled));
        }
        const __m128i truncated = _mm_cvttps_epi32(scaled);
        const __m128 back = _mm_cvtepi32_ps(truncated);
        return _mm_add_epi32(truncated, _mm_castps_si128(_mm_cmpgt_ps(back, scaled)));
    }

    /// Per-lane weights (0 .. 255) of pixels 0, 1 and 2, 3, each spread over its four 16-bit channels.
    static Pixels16 Spread(__m128i w)
    {
        const __m128i pairs = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        return {_mm_unpacklo_epi32(pairs, pairs), _mm_unpackhi_epi32(pairs, pairs)};
    }

    /// (a (256 - w) + b w + 128) >> 8 as (a 256 + (b - a) w + 128) >> 8: one multiply. The terms wrap
    /// modulo 65536, but the true sum lies in 0 .. 65408, so its low 16 bits are the sum itself.
    static __m128i Lerp(__m128i a, __m128i b, __m128i w)
    {
        const __m128i sum = _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), w));
        return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
    }

    /// Bilinear result of pixels 0, 1 (or 2, 3) in 16-bit lanes.
    static __m128i Bilinear(__m128i t00, __m128i t10, __m128i t01, __m128i t11, __m128i fx, __m128i fy, bool high)
    {
        const __m128i zero = _mm_setzero_si128();
        const auto widen = [&](__m128i t) { return high ? _mm_unpackhi_epi8(t, zero) : _mm_unpacklo_epi8(t, zero); };
        return Lerp(Lerp(widen(t00), widen(t10), fx), Lerp(widen(t01), widen(t11), fx), fy);
    }

    const TriangleSetup& t;
    const BilinearLevel& texture;
    Pixels16 flatDiffuse;
};

/// Whether the scaled texture coordinates of pixels first .. last of a row are all numbers within
/// the fixed-point limit. Along a row of an affine triangle they are monotonic, so the ends decide.
bool WithinFixedLimit(const TriangleSetup& t, const BilinearLevel& texture, float rowU, float rowV, int first,
                      int last)
{
    const auto inside = [&](float row, float dx, int size)
    {
        for (const int px : {first, last})
        {
            const float scaled = (row + dx * (float(px) - t.originX)) * float(size * 256);
            if (!(scaled > -FixedLimit && scaled < FixedLimit))
                return false;
        }
        return true;
    };
    return inside(rowU, t.tex[0][0].dx, texture.width) && inside(rowV, t.tex[0][1].dx, texture.height);
}

/// Four shaded pixels written to the target: replacing it, or blended over it.
template <FastBlend Blend>
[[gnu::always_inline]] inline void Write4(const Pixels16& source, std::uint32_t* out)
{
    __m128i* destination = reinterpret_cast<__m128i*>(out);
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
    const __m128i packed = _mm_packus_epi16(source.low, source.high);
    if constexpr (Blend == FastBlend::Opaque)
    {
        _mm_storeu_si128(destination, _mm_and_si128(packed, colourMask));
        return;
    }
    // Bytes 6, 7, 14 and 15 of the compare masks are the alpha lanes of the two pixels of a half.
    constexpr int AlphaBits = 0xC0C0;
    const auto alphaIs = [&](__m128i value)
    {
        return (_mm_movemask_epi8(_mm_cmpeq_epi16(source.low, value)) &
                _mm_movemask_epi8(_mm_cmpeq_epi16(source.high, value)) & AlphaBits) == AlphaBits;
    };
    if (alphaIs(_mm_setzero_si128()))
        return;
    if (alphaIs(_mm_set1_epi16(255)))
    {
        _mm_storeu_si128(destination, _mm_and_si128(packed, colourMask));
        return;
    }
    // s a + d (255 - a) as d 255 + (s - d) a: one multiply, exact modulo 65536 as in Lerp.
    const Pixels16 d = Quad4::Widen(_mm_loadu_si128(destination));
    const auto blend = [](__m128i s16, __m128i d16)
    {
        const __m128i d255 = _mm_sub_epi16(_mm_slli_epi16(d16, 8), d16);
        return Quad4::Div255(_mm_add_epi16(d255, _mm_mullo_epi16(_mm_sub_epi16(s16, d16), Quad4::SpreadAlpha(s16))));
    };
    const __m128i blended = _mm_packus_epi16(blend(source.low, d.low), blend(source.high, d.high));
    _mm_storeu_si128(destination, _mm_and_si128(blended, colourMask));
}

/// Pixels px .. last four at a time, as far as whole groups go; returns the first pixel left. The
/// texels of the next group are fetched before the current one is filtered, so the loads of one
/// overlap the arithmetic of the other.
template <FastBlend Blend, bool Flat, bool Bounded>
int Span4(const Quad4& quad, std::uint32_t* out, int px, int last, const float rowColour[4], float rowU, float rowV)
{
    if (px + 3 > last)
        return px;
    Quad4::Fetched next = quad.Fetch<Bounded>(px, rowU, rowV);
    for (; px + 3 <= last; px += 4)
    {
        const Quad4::Fetched current = next;
        if (px + 7 <= last)
            next = quad.Fetch<Bounded>(px + 4, rowU, rowV);
        Write4<Blend>(quad.Filter<Flat>(current, rowColour), out + px);
    }
    return px;
}


/// Eight pixels at a time with AVX2, where the processor has it: two groups of four fetched as
/// above, each 128-bit lane of a 256-bit register holding one group, so the lane-wise 16-bit
/// arithmetic is the four-pixel arithmetic twice and the bytes are the same.
struct Pixels16x8
{
    /// Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7 as 16-bit channels.
    __m256i low;
    __m256i high;
};

[[gnu::target("avx2")]] inline __m256i Join(__m128i first, __m128i second)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
}

[[gnu::target("avx2")]] inline __m256i Div255x8(__m256i x)
{
    const __m256i rounded = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(rounded, _mm256_srli_epi16(rounded, 8)), 8);
}

[[gnu::target("avx2")]] inline __m256i Lerp8(__m256i a, __m256i b, __m256i w)
{
    const __m256i sum = _mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

[[gnu::target("avx2")]] inline Pixels16x8 Widen8(__m256i packed)
{
    return {_mm256_unpacklo_epi8(packed, _mm256_setzero_si256()), _mm256_unpackhi_epi8(packed, _mm256_setzero_si256())};
}

[[gnu::target("avx2")]] inline Pixels16x8 Spread8(__m256i w)
{
    const __m256i pairs = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    return {_mm256_unpacklo_epi32(pairs, pairs), _mm256_unpackhi_epi32(pairs, pairs)};
}

/// Bilinear filter and modulation of one half (lambdas would not inherit the target).
[[gnu::target("avx2")]] inline __m256i FilterHalf8(__m256i p00, __m256i p10, __m256i p01, __m256i p11, __m256i fx,
                                                   __m256i fy, __m256i colour)
{
    return Div255x8(_mm256_mullo_epi16(Lerp8(Lerp8(p00, p10, fx), Lerp8(p01, p11, fx), fy), colour));
}

[[gnu::target("avx2")]] inline __m256i BlendHalf8(__m256i s16, __m256i d16)
{
    const __m256i alpha = _mm256_srli_epi64(s16, 48);
    const __m256i two = _mm256_or_si256(alpha, _mm256_slli_epi64(alpha, 16));
    const __m256i spread = _mm256_or_si256(two, _mm256_slli_epi64(two, 32));
    const __m256i d255 = _mm256_sub_epi16(_mm256_slli_epi16(d16, 8), d16);
    return Div255x8(_mm256_add_epi16(d255, _mm256_mullo_epi16(_mm256_sub_epi16(s16, d16), spread)));
}

/// Whether every pixel's alpha equals `value` (bytes 6, 7, 14 and 15 of each lane's compare masks).
[[gnu::target("avx2")]] inline bool AlphaIs8(const Pixels16x8& source, __m256i value)
{
    constexpr unsigned AlphaBits = 0xC0C0C0C0u;
    return (unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi16(source.low, value))) &
            unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi16(source.high, value))) & AlphaBits) == AlphaBits;
}

/// The four texels around each of eight pixels, with the fixed coordinates that weight them; lanes
/// in pixel order, so each 128-bit half holds what Quad4::Fetch gives for four pixels.
struct Fetched8
{
    __m256 fx;
    __m256i fu;
    __m256i fv;
    __m256i t00;
    __m256i t10;
    __m256i t01;
    __m256i t11;
};

/// FixedTexelCoordinate on eight lanes, as Quad4's four-lane version.
template <bool Bounded>
[[gnu::target("avx2")]] inline __m256i Fixed8(__m256 u, int size)
{
    __m256 scaled = _mm256_mul_ps(u, _mm256_set1_ps(float(size * 256)));
    if constexpr (!Bounded)
    {
        const __m256 limit = _mm256_set1_ps(FixedLimit);
        // max() yields -limit for NaN (its second operand); the ordered mask then makes it 0.
        scaled = _mm256_and_ps(_mm256_min_ps(_mm256_max_ps(scaled, _mm256_sub_ps(_mm256_setzero_ps(), limit)), limit),
                               _mm256_cmp_ps(scaled, scaled, _CMP_ORD_Q));
    }
    const __m256i truncated = _mm256_cvttps_epi32(scaled);
    const __m256 back = _mm256_cvtepi32_ps(truncated);
    return _mm256_add_epi32(truncated, _mm256_castps_si256(_mm256_cmp_ps(back, scaled, _CMP_GT_OQ)));
}

/// Whether every 32-bit lane of a compare mask is set.
[[gnu::target("avx2")]] inline bool AllSet(__m256i mask)
{
    return _mm256_movemask_epi8(mask) == -1;
}

[[gnu::target("avx2")]] inline __m256i Load8(const std::uint32_t* texels)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels));
}

/// Texel indices along one axis for i and i + 1 by the level's addressing; false for a wrap of a
/// size that is not a power of two, which only the scalar addressing does.
[[gnu::target("avx2")]] inline bool Address8(TextureAddress mode, __m256i i, int size, __m256i& first,
                                             __m256i& second)
{
    const __m256i next = _mm256_add_epi32(i, _mm256_set1_epi32(1));
    if (mode == TextureAddress::Clamp)
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i top = _mm256_set1_epi32(size - 1);
        first = _mm256_min_epi32(_mm256_max_epi32(i, zero), top);
        second = _mm256_min_epi32(_mm256_max_epi32(next, zero), top);
        return true;
    }
    if ((size & (size - 1)) != 0)
        return false;
    const __m256i mask = _mm256_set1_epi32(size - 1);
    first = _mm256_and_si256(i, mask);
    second = _mm256_and_si256(next, mask);
    return true;
}

/// The texels of eight pixels at texel columns u0 and rows v0, addressed lane by lane.
[[gnu::target("avx2")]] void Gather8(const Quad4& quad, const BilinearLevel& texture, int px, float rowU, float rowV,
                                     __m256i u0, __m256i v0, Fetched8& f)
{
    __m256i x0, x1, y0, y1;
    if (Address8(texture.addressU, u0, texture.width, x0, x1) &&
        Address8(texture.addressV, v0, texture.height, y0, y1))
    {
        if (texture.width <= 8 &&
            AllSet(_mm256_cmpeq_epi32(y0, _mm256_permutevar8x32_epi32(y0, _mm256_setzero_si256()))) &&
            AllSet(_mm256_cmpeq_epi32(y1, _mm256_permutevar8x32_epi32(y1, _mm256_setzero_si256()))))
        {
            // A narrow level stretched over the pixels: its two rows whole in one vector each, spread by the
            // columns.
            const __m256i within = _mm256_cmpgt_epi32(_mm256_set1_epi32(texture.width),
                                                      _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            const int* texels = reinterpret_cast<const int*>(texture.texels);
            const __m256i top = _mm256_maskload_epi32(
                texels + std::size_t(_mm256_cvtsi256_si32(y0)) * std::size_t(texture.width), within);
            const __m256i bottom = _mm256_maskload_epi32(
                texels + std::size_t(_mm256_cvtsi256_si32(y1)) * std::size_t(texture.width), within);
            f.t00 = _mm256_permutevar8x32_epi32(top, x0);
            f.t10 = _mm256_permutevar8x32_epi32(top, x1);
            f.t01 = _mm256_permutevar8x32_epi32(bottom, x0);
            f.t11 = _mm256_permutevar8x32_epi32(bottom, x1);
            return;
        }
        const __m256i width = _mm256_set1_epi32(texture.width);
        const __m256i row0 = _mm256_mullo_epi32(y0, width);
        const __m256i row1 = _mm256_mullo_epi32(y1, width);
        const int* texels = reinterpret_cast<const int*>(texture.texels);
        if (AllSet(_mm256_cmpeq_epi32(x1, _mm256_add_epi32(x0, _mm256_set1_epi32(1)))))
        {
            LoadTexelPairs8(texture.texels, _mm256_add_epi32(row0, x0), f.t00, f.t10);
            LoadTexelPairs8(texture.texels, _mm256_add_epi32(row1, x0), f.t01, f.t11);
            return;
        }
        f.t00 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(row0, x0), 4);
        f.t10 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(row0, x1), 4);
        f.t01 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(row1, x0), 4);
        f.t11 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(row1, x1), 4);
        return;
    }
    // Four lanes at a time with the scalar addressing.
    const Quad4::Fetched a = quad.Fetch<false>(px, rowU, rowV);
    const Quad4::Fetched b = quad.Fetch<false>(px + 4, rowU, rowV);
    f.t00 = Join(a.t00, b.t00);
    f.t10 = Join(a.t10, b.t10);
    f.t01 = Join(a.t01, b.t01);
    f.t11 = Join(a.t11, b.t11);
}


/// Eight pixels' texels. Where the eight share their two texel rows and their columns lie within
/// eight texels of the first (a screen-aligned span magnified or 1:1, the common case), the texels
/// are read as whole rows and spread with a permute; elsewhere they are gathered per pixel.
template <bool Bounded>
[[gnu::target("avx2"), gnu::always_inline]] inline Fetched8 Fetch8(const Quad4& quad, const TriangleSetup& t, const BilinearLevel& texture,
                                              int px, float rowU, float rowV)
{
    Fetched8 f;
    f.fx = _mm256_sub_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(px), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))),
                         _mm256_set1_ps(t.originX));
    const __m256 u = _mm256_add_ps(_mm256_set1_ps(rowU), _mm256_mul_ps(_mm256_set1_ps(t.tex[0][0].dx), f.fx));
    const __m256 v = _mm256_add_ps(_mm256_set1_ps(rowV), _mm256_mul_ps(_mm256_set1_ps(t.tex[0][1].dx), f.fx));
    f.fu = _mm256_sub_epi32(Fixed8<Bounded>(u, texture.width), _mm256_set1_epi32(128));
    f.fv = _mm256_sub_epi32(Fixed8<Bounded>(v, texture.height), _mm256_set1_epi32(128));
    const __m256i u0 = _mm256_srai_epi32(f.fu, 8);
    const __m256i v0 = _mm256_srai_epi32(f.fv, 8);
    const __m256i firstU = _mm256_permutevar8x32_epi32(u0, _mm256_setzero_si256());
    const __m256i firstV = _mm256_permutevar8x32_epi32(v0, _mm256_setzero_si256());
    const __m256i offset = _mm256_sub_epi32(u0, firstU);
    const int base = _mm256_cvtsi256_si32(u0);
    const int row = _mm256_cvtsi256_si32(v0);
    // One row pair, the window [base, base + 8] inside the level, every offset within 0 .. 7.
    const bool windowed = base >= 0 && base + 8 < texture.width && row >= 0 && row + 1 < texture.height &&
                          AllSet(_mm256_cmpeq_epi32(v0, firstV)) &&
                          AllSet(_mm256_cmpeq_epi32(_mm256_min_epu32(offset, _mm256_set1_epi32(7)), offset));
    if (!windowed)
    {
        Gather8(quad, texture, px, rowU, rowV, u0, v0, f);
        return f;
    }
    const std::uint32_t* row0 = texture.texels + std::size_t(row) * std::size_t(texture.width) + base;
    const std::uint32_t* row1 = row0 + texture.width;
    if (AllSet(_mm256_cmpeq_epi32(offset, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))))
    {
        // One texel per pixel: the texels are the rows themselves.
        f.t00 = Load8(row0);
        f.t10 = Load8(row0 + 1);
        f.t01 = Load8(row1);
        f.t11 = Load8(row1 + 1);
        return f;
    }
    const __m256i top = Load8(row0);
    const __m256i topNext = Load8(row0 + 1);
    const __m256i bottom = Load8(row1);
    const __m256i bottomNext = Load8(row1 + 1);
    f.t00 = _mm256_permutevar8x32_epi32(top, offset);
    f.t10 = _mm256_permutevar8x32_epi32(topNext, offset);
    f.t01 = _mm256_permutevar8x32_epi32(bottom, offset);
    f.t11 = _mm256_permutevar8x32_epi32(bottomNext, offset);
    return f;
}

/// Diffuse colours of eight pixels converted like ToChannel, packed 0xAARRGGBB.
[[gnu::target("avx2")]] inline __m256i Diffuse8(const TriangleSetup& t, __m256 fx, const float rowColour[4])
{
    __m256i packed = _mm256_setzero_si256();
    const int shifts[4] = {16, 8, 0, 24};
    for (int c = 0; c < 4; ++c)
    {
        const __m256 value =
            _mm256_add_ps(_mm256_set1_ps(rowColour[c]), _mm256_mul_ps(_mm256_set1_ps(t.colour[c].dx), fx));
        const __m256 positive = _mm256_cmp_ps(value, _mm256_setzero_ps(), _CMP_GT_OQ);
        const __m256i channel =
            _mm256_cvttps_epi32(_mm256_add_ps(_mm256_min_ps(value, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f)));
        const __m256i kept = _mm256_and_si256(channel, _mm256_castps_si256(positive));
        packed = _mm256_or_si256(packed, _mm256_sll_epi32(kept, _mm_cvtsi32_si128(shifts[c])));
    }
    return packed;
}

template <bool Flat>
[[gnu::target("avx2"), gnu::always_inline]] inline Pixels16x8 Filter8(const Quad4& quad, const TriangleSetup& t,
                                                                      const Fetched8& f, const float rowColour[4])
{
    const Pixels16x8 diffuse = Flat ? Pixels16x8{Join(quad.FlatDiffuse().low, quad.FlatDiffuse().low),
                                                 Join(quad.FlatDiffuse().high, quad.FlatDiffuse().high)}
                                    : Widen8(Diffuse8(t, f.fx, rowColour));
    const __m256i mask = _mm256_set1_epi32(255);
    const Pixels16x8 t00 = Widen8(f.t00);
    if (_mm256_testz_si256(_mm256_or_si256(f.fu, f.fv), mask))
    {
        // Every weight 0 (texel centres hit): the filter gives t00 exactly.
        return {Div255x8(_mm256_mullo_epi16(t00.low, diffuse.low)),
                Div255x8(_mm256_mullo_epi16(t00.high, diffuse.high))};
    }
    const Pixels16x8 wx = Spread8(_mm256_and_si256(f.fu, mask));
    const Pixels16x8 wy = Spread8(_mm256_and_si256(f.fv, mask));
    const Pixels16x8 t10 = Widen8(f.t10);
    const Pixels16x8 t01 = Widen8(f.t01);
    const Pixels16x8 t11 = Widen8(f.t11);
    return {FilterHalf8(t00.low, t10.low, t01.low, t11.low, wx.low, wy.low, diffuse.low),
            FilterHalf8(t00.high, t10.high, t01.high, t11.high, wx.high, wy.high, diffuse.high)};
}

/// Eight pixels stored, or only the lanes a mask selects.
template <bool Masked>
[[gnu::target("avx2"), gnu::always_inline]] inline void Store8(std::uint32_t* out, __m256i value, __m256i lanes)
{
    if constexpr (Masked)
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out), lanes, value);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), value);
}

/// Eight shaded pixels written to the target, as Write4 does four. `Masked`: only the selected
/// lanes are read and written.
template <FastBlend Blend, bool Masked>
[[gnu::target("avx2"), gnu::always_inline]] inline void Write8(const Pixels16x8& source, std::uint32_t* out,
                                                               __m256i lanes)
{
    const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i packed = _mm256_packus_epi16(source.low, source.high);
    if constexpr (Blend == FastBlend::Opaque)
    {
        Store8<Masked>(out, _mm256_and_si256(packed, colourMask), lanes);
        return;
    }
    if (AlphaIs8(source, _mm256_setzero_si256()))
        return;
    if (AlphaIs8(source, _mm256_set1_epi16(255)))
    {
        Store8<Masked>(out, _mm256_and_si256(packed, colourMask), lanes);
        return;
    }
    const __m256i* destination = reinterpret_cast<const __m256i*>(out);
    const Pixels16x8 d = Widen8(Masked ? _mm256_maskload_epi32(reinterpret_cast<const int*>(out), lanes)
                                       : _mm256_loadu_si256(destination));
    const __m256i blended = _mm256_packus_epi16(BlendHalf8(source.low, d.low), BlendHalf8(source.high, d.high));
    Store8<Masked>(out, _mm256_and_si256(blended, colourMask), lanes);
}

/// The lanes of a group starting at pixel `start` that lie within from .. last.
[[gnu::target("avx2")]] inline __m256i Lanes(int start, int from, int last)
{
    const __m256i lane = _mm256_add_epi32(_mm256_set1_epi32(start), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    return _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(from), lane),
                               _mm256_cmpgt_epi32(_mm256_set1_epi32(last + 1), lane));
}

/// Pixels px .. last eight at a time, fetching the next group before the current one is filtered.
/// The pixels after the last whole group are one more group, only those lanes read and written:
/// it overlaps the previous group where there was one, else it reaches past the span (its
/// coordinates then beyond the span's, so not known to be bounded). Returns last + 1.
template <FastBlend Blend, bool Flat, bool Bounded>
[[gnu::target("avx2")]] int Span8(const Quad4& quad, const TriangleSetup& t, const BilinearLevel& texture,
                                  std::uint32_t* out, int px, int last, const float rowColour[4], float rowU,
                                  float rowV)
{
    if (px + 7 > last)
    {
        const Fetched8 group = Fetch8<false>(quad, t, texture, px, rowU, rowV);
        Write8<Blend, true>(Filter8<Flat>(quad, t, group, rowColour), out + px, Lanes(px, px, last));
        return last + 1;
    }
    Fetched8 next = Fetch8<Bounded>(quad, t, texture, px, rowU, rowV);
    for (; px + 7 <= last; px += 8)
    {
        const Fetched8 current = next;
        if (px + 15 <= last)
            next = Fetch8<Bounded>(quad, t, texture, px + 8, rowU, rowV);
        Write8<Blend, false>(Filter8<Flat>(quad, t, current, rowColour), out + px, __m256i{});
    }
    if (px > last)
        return px;
    const int start = last - 7;
    const Fetched8 tail = Fetch8<Bounded>(quad, t, texture, start, rowU, rowV);
    Write8<Blend, true>(Filter8<Flat>(quad, t, tail, rowColour), out + start, Lanes(start, px, last));
    return last + 1;
}

/// The opaque and alpha-blended rows, four pixels at a time with a scalar tail.
template <FastBlend Blend, bool Flat>
std::uint64_t RowsSimd(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    const StageState& stage = state.stages[0];
    const int level = t.levels[0].level0;
    const BilinearLevel texture{stage.texture->Texels(level), stage.texture->LevelWidth(level),
                                stage.texture->LevelHeight(level), stage.addressU, stage.addressV};
    const Quad4 quad(t, texture,
                     ToChannel(t.colour[3].a) << 24 | ToChannel(t.colour[0].a) << 16 | ToChannel(t.colour[1].a) << 8 |
                         ToChannel(t.colour[2].a));
    ColourSurface& target = *state.colour;
    const bool wide = state.wideVectors && HasAvx2();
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
        int px = first;
        const bool bounded = WithinFixedLimit(t, texture, rowU, rowV, first, last);
        if (wide)
            px = bounded ? Span8<Blend, Flat, true>(quad, t, texture, out, px, last, rowColour, rowU, rowV)
                         : Span8<Blend, Flat, false>(quad, t, texture, out, px, last, rowColour, rowU, rowV);
        px = bounded ? Span4<Blend, Flat, true>(quad, out, px, last, rowColour, rowU, rowV)
                     : Span4<Blend, Flat, false>(quad, out, px, last, rowColour, rowU, rowV);
        if (px <= last)
            ScalarSpan<Blend, Flat>(t, texture, out, px, last, rowColour, rowU, rowV);
    }
    return written;
}
#endif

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

namespace
{

template <bool Flat>
std::uint64_t RowsFor(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    switch (state.fast)
    {
#if defined(__SSE2__)
    case FastBlend::Opaque:
        return RowsSimd<FastBlend::Opaque, Flat>(t, state, rowBegin, rowEnd);
    case FastBlend::AlphaBlend:
        return RowsSimd<FastBlend::AlphaBlend, Flat>(t, state, rowBegin, rowEnd);
#else
    case FastBlend::Opaque:
        return Rows<FastBlend::Opaque, Flat>(t, state, rowBegin, rowEnd);
    case FastBlend::AlphaBlend:
        return Rows<FastBlend::AlphaBlend, Flat>(t, state, rowBegin, rowEnd);
#endif
    case FastBlend::AddAlpha:
        return Rows<FastBlend::AddAlpha, Flat>(t, state, rowBegin, rowEnd);
    case FastBlend::Add:
        return Rows<FastBlend::Add, Flat>(t, state, rowBegin, rowEnd);
    case FastBlend::None:
        break;
    }
    return RasterizeRows(t, state, rowBegin, rowEnd);
}

} // namespace

std::uint64_t RasterizeRowsFast(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    bool flat = true;
    for (const AttributePlane& plane : t.colour)
        flat = flat && plane.dx == 0.0f && plane.dy == 0.0f;
    return flat ? RowsFor<true>(t, state, rowBegin, rowEnd) : RowsFor<false>(t, state, rowBegin, rowEnd);
}

} // namespace Platform::Raster
