/// @file
/// Reading a bilinear filter's horizontal texel pairs for eight pixels with
/// plain loads instead of AVX2 gathers, which take longer on the processors
/// measured than eight 64-bit loads and a few shuffles.
#pragma once

#if defined(__SSE2__)
#include <cstdint>
#include <immintrin.h>

namespace Platform::Raster
{

/// The texels at texels[index] (left) and texels[index + 1] (right) of eight lanes, each pair read
/// as one 64-bit load. Only for processors with AVX2.
[[gnu::target("avx2"), gnu::always_inline]] inline void LoadTexelPairs8(const std::uint32_t* texels, __m256i index,
                                                                        __m256i& left, __m256i& right)
{
    alignas(32) std::int32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), index);
    const auto pairs = [&](int a, int b) {
        const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + lanes[a]));
        const __m128i second = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + lanes[b]));
        return _mm_castsi128_ps(_mm_unpacklo_epi64(first, second));
    };
    // Pixels 0, 1, 4, 5 and 2, 3, 6, 7: the shuffles work within each 128-bit half.
    const __m256 low = _mm256_set_m128(pairs(4, 5), pairs(0, 1));
    const __m256 high = _mm256_set_m128(pairs(6, 7), pairs(2, 3));
    left = _mm256_castps_si256(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm256_castps_si256(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
}

} // namespace Platform::Raster
#endif
