/// @file
/// The span loop with 256-bit vectors: eight pixels at a time with AVX2, run
/// only where the processor has it. Only this file's own functions are built for
/// AVX2: every header is included before the target changes.
#include "platform/raster/TexturedSpans.h"

#include "platform/raster/TexelPairs.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif

namespace Platform::Raster
{
namespace
{

constexpr int N = 8;
using F [[gnu::vector_size(32)]] = float;
using I [[gnu::vector_size(32)]] = std::int32_t;
using D [[gnu::vector_size(32)]] = double;
using P [[gnu::vector_size(16)]] = std::uint16_t;
using H [[gnu::vector_size(32)]] = std::uint16_t;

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
    return _mm256_movemask_ps((__m256)mask);
}

I Gather(const std::uint32_t* texels, int width, I x, I y)
{
    return (I)_mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), (__m256i)(y * width + x), 4);
}

/// The texels at (x, y) and (x + 1, y).
[[gnu::always_inline]] inline Pair GatherPairs(const std::uint32_t* texels, int width, I x, I y)
{
    __m256i left;
    __m256i right;
    LoadTexelPairs8(texels, (__m256i)(y * width + x), left, right);
    return {(I)left, (I)right};
}

/// Every lane set to lane `lane` of `v`.
I LaneOf(I v, int lane)
{
    return (I)_mm256_permutevar8x32_epi32((__m256i)v, _mm256_set1_epi32(lane));
}

/// round(x / 255) per 16-bit lane for x <= 65025 (Div255 of the scalar code), as ((x + 128) 257) >> 16.
H Div255Lanes(H x)
{
    return (H)_mm256_mulhi_epu16((__m256i)(x + 128), _mm256_set1_epi16(257));
}

/// QuantiseDepth's clamp to [0, 1], NaN to 0: max takes its second operand and min its first unless
/// the comparison holds.
D ClampUnit(D z)
{
    return (D)_mm256_min_pd(_mm256_max_pd((__m256d)z, _mm256_setzero_pd()), _mm256_set1_pd(1.0));
}

/// Pixels 0, 1, 4, 5 and 2, 3, 6, 7: the unpacks work within each 128-bit half.
Wide Widen(I packed)
{
    const __m256i zero = _mm256_setzero_si256();
    return {(H)_mm256_unpacklo_epi8((__m256i)packed, zero), (H)_mm256_unpackhi_epi8((__m256i)packed, zero)};
}

/// The weights times 128, as Lerp takes them.
Wide SpreadWeights(I weights)
{
    const __m256i pairs = (__m256i)((weights | weights << 16) << 7);
    return {(H)_mm256_unpacklo_epi32(pairs, pairs), (H)_mm256_unpackhi_epi32(pairs, pairs)};
}

/// (a (256 - w) + b w + 128) >> 8, as LerpTexels, is a + floor(((b - a) w + 128) / 256), and the rounded
/// high half of (b - a) times 128 w is exactly that floor.
H Lerp(H a, H b, H w128)
{
    return a + (H)_mm256_mulhrs_epi16((__m256i)(b - a), (__m256i)w128);
}

/// floor of each lane, all within +-FixedLimit.
I FloorLanes(F x)
{
    return (I)_mm256_cvttps_epi32(_mm256_floor_ps((__m256)x));
}

I PackChannels(H low, H high)
{
    return (I)_mm256_packus_epi16((__m256i)low, (__m256i)high);
}

/// The selected lanes of `value` written to `out`, the others left as they are (and not read).
void StoreLanes(std::uint32_t* out, I value, I lanes, bool all)
{
    if (all)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), (__m256i)value);
    else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out), (__m256i)lanes, (__m256i)value);
}

D LowHalf(F x)
{
    return (D)_mm256_cvtps_pd(_mm256_castps256_ps128((__m256)x));
}

D HighHalf(F x)
{
    return (D)_mm256_cvtps_pd(_mm256_extractf128_ps((__m256)x, 1));
}

/// The lanes of two halves converted to integers, truncating.
I TruncateHalves(D low, D high)
{
    return (I)_mm256_set_m128i(_mm256_cvttpd_epi32((__m256d)high), _mm256_cvttpd_epi32((__m256d)low));
}

} // namespace
} // namespace Platform::Raster

#include "platform/raster/TexturedSpanLoop.h"

namespace Platform::Raster
{

std::uint64_t RasterizeRowsTexturedAvx2(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    return SpanRows(t, state, rowBegin, rowEnd);
}

} // namespace Platform::Raster
#if defined(__clang__)
#pragma clang attribute pop
#endif
#endif
