#pragma once
// The luma 299 R + 587 G + 114 B of eight blue-green-red pixels at a time with
// AVX2, exact in 32-bit lanes: the light bits of the two-colour reduction and
// the luma sums of the drawing modes both weigh pixels so. Callers choose these
// only where the processor has AVX2.

#if defined(__x86_64__) || defined(__i386__)
#include "conversion/picture/tcolor.h"

#include <immintrin.h>

#include <cstdint>

namespace tessarine::detail {

// pmaddwd multiplies signed 16-bit pairs: each weight must fit one.
static_assert(kLumaRed < 32768 && kLumaGreen < 32768 && kLumaBlue < 32768);

// The shuffles that spread four pixels `stride` bytes apart in each 128-bit
// half: `redGreen` puts a pixel's red and green into a 16-bit pair of its
// 32-bit lane and `blue` its blue into the lane, so that pmaddwd forms
// 299 R + 587 G and 114 B exactly in 32 bits.
struct LumaShuffles {
    __m256i redGreen;
    __m256i blue;
};

[[gnu::target("avx2")]] inline LumaShuffles MakeLumaShuffles(char stride) {
    const char s = stride;
    return {_mm256_broadcastsi128_si256(_mm_setr_epi8(2, -1, 1, -1, char(s + 2), -1, char(s + 1), -1, char(2 * s + 2), -1,
                                                      char(2 * s + 1), -1, char(3 * s + 2), -1, char(3 * s + 1), -1)),
            _mm256_broadcastsi128_si256(_mm_setr_epi8(0, -1, -1, -1, s, -1, -1, -1, char(2 * s), -1, -1, -1,
                                                      char(3 * s), -1, -1, -1))};
}

// The lumas of the eight pixels in `pixels` (four in each half), pixel k in lane k.
[[gnu::target("avx2")]] inline __m256i Lumas8(__m256i pixels, const LumaShuffles& shuffles) {
    const __m256i redGreenWeights = _mm256_set1_epi32((kLumaGreen << 16) | kLumaRed);
    const __m256i blueWeight = _mm256_set1_epi32(kLumaBlue);
    return _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(pixels, shuffles.redGreen), redGreenWeights),
                            _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, shuffles.blue), blueWeight));
}

// Eight 24-bit pixels from `p`, four in each half: reads 28 bytes.
[[gnu::target("avx2")]] inline __m256i Load24(const std::uint8_t* p) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
}

}  // namespace tessarine::detail

#endif
