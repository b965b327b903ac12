/// @file
/// Which draws take the span loops, which loop takes them, and the loop with
/// 128-bit vectors: four pixels at a time with SSE2.
#include "platform/raster/TexturedSpans.h"

#include "platform/Processor.h"
#include "platform/raster/FastPath.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace Platform::Raster
{
namespace
{

constexpr int N = 4;
using F [[gnu::vector_size(16)]] = float;
using I [[gnu::vector_size(16)]] = std::int32_t;
using D [[gnu::vector_size(16)]] = double;
using P [[gnu::vector_size(8)]] = std::uint16_t;
using H [[gnu::vector_size(16)]] = std::uint16_t;

struct Wide
{
    H low;
    H high;
};

struct Pair
{
    I left;
    I right;
};

int MaskBits(I mask)
{
    return _mm_movemask_ps((__m128)mask);
}

I Gather(const std::uint32_t* texels, int width, I x, I y)
{
    I out;
    for (int i = 0; i < N; ++i)
        out[i] = std::int32_t(texels[std::size_t(y[i]) * std::size_t(width) + std::size_t(x[i])]);
    return out;
}

/// The texels at (x, y) and (x + 1, y), each pair read as one 64-bit load.
Pair GatherPairs(const std::uint32_t* texels, int width, I x, I y)
{
    __m128 pairs[N];
    for (int i = 0; i < N; ++i)
        pairs[i] = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(
            texels + std::size_t(y[i]) * std::size_t(width) + std::size_t(x[i]))));
    const __m128 a = _mm_movelh_ps(pairs[0], pairs[1]);
    const __m128 b = _mm_movelh_ps(pairs[2], pairs[3]);
    return {(I)_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), (I)_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))};
}

/// Every lane set to lane `lane` of `v`.
I LaneOf(I v, int lane)
{
    return I{} + v[lane];
}

/// round(x / 255) per 16-bit lane for x <= 65025 (Div255 of the scalar code), as ((x + 128) 257) >> 16.
H Div255Lanes(H x)
{
    return (H)_mm_mulhi_epu16((__m128i)(x + 128), _mm_set1_epi16(257));
}

/// QuantiseDepth's clamp to [0, 1], NaN to 0: max takes its second operand and min its first unless
/// the comparison holds.
D ClampUnit(D z)
{
    return (D)_mm_min_pd(_mm_max_pd((__m128d)z, _mm_setzero_pd()), _mm_set1_pd(1.0));
}

Wide Widen(I packed)
{
    const __m128i zero = _mm_setzero_si128();
    return {(H)_mm_unpacklo_epi8((__m128i)packed, zero), (H)_mm_unpackhi_epi8((__m128i)packed, zero)};
}

Wide SpreadWeights(I weights)
{
    const __m128i pairs = (__m128i)(weights | weights << 16);
    return {(H)_mm_unpacklo_epi32(pairs, pairs), (H)_mm_unpackhi_epi32(pairs, pairs)};
}

/// (a (256 - w) + b w + 128) >> 8 as (a 256 + (b - a) w + 128) >> 8, as LerpTexels: the terms wrap
/// modulo 65536, but the true sum lies in 0 .. 65408, so its low 16 bits are the sum itself.
H Lerp(H a, H b, H w)
{
    return ((a << 8) + (b - a) * w + 128) >> 8;
}

/// floor of each lane, all within +-FixedLimit.
I FloorLanes(F x)
{
    const I truncated = __builtin_convertvector(x, I);
    return truncated + (__builtin_convertvector(truncated, F) > x);
}

I PackChannels(H low, H high)
{
    return (I)_mm_packus_epi16((__m128i)low, (__m128i)high);
}

/// The selected lanes of `value` written to `out`, the others left as they are.
void StoreLanes(std::uint32_t* out, I value, I lanes, bool all)
{
    if (!all)
        value = (lanes & value) | (~lanes & (I)_mm_loadu_si128(reinterpret_cast<const __m128i*>(out)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), (__m128i)value);
}

D LowHalf(F x)
{
    return (D)_mm_cvtps_pd((__m128)x);
}

D HighHalf(F x)
{
    return (D)_mm_cvtps_pd(_mm_movehl_ps((__m128)x, (__m128)x));
}

/// The lanes of two halves converted to integers, truncating.
I TruncateHalves(D low, D high)
{
    return (I)_mm_unpacklo_epi64(_mm_cvttpd_epi32((__m128d)low), _mm_cvttpd_epi32((__m128d)high));
}

} // namespace
} // namespace Platform::Raster

#include "platform/raster/TexturedSpanLoop.h"
#endif

namespace Platform::Raster
{

bool FitsTexturedSpans(const PixelState& state)
{
#if defined(__SSE2__)
    const StageState& stage = state.stages[0];
    const RenderStates& states = state.states;
    if (state.stages[1].texture || states.blendEnable || !state.colour ||
        state.colour->Format() != ColourFormat::X8R8G8B8 || (stage.texture && stage.mipFilter == MipFilter::Linear))
        return false;
    if (!state.depth)
        return true;
    return states.depthEnable && !(states.stencilEnable && state.depth->HasStencil()) &&
           state.depth->Format() != DepthFormat::D32;
#else
    (void)state;
    return false;
#endif
}

std::uint64_t RasterizeRowsTextured(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
#if defined(__SSE2__)
    if (state.wideVectors && HasAvx2())
        return RasterizeRowsTexturedAvx2(t, state, rowBegin, rowEnd);
    return SpanRows(t, state, rowBegin, rowEnd);
#else
    return RasterizeRows(t, state, rowBegin, rowEnd);
#endif
}

} // namespace Platform::Raster
