#include "light_bits.h"

#include "luma_vectors.h"
#include "conversion/picture/row_decoder.h"

#include <cstring>

namespace tessarine::detail {

namespace {

// 1 for a light pixel: the exact luma test of DarkBoundary::IsDark, in a form
// the compiler can keep in vector registers (no branch, 32-bit arithmetic).
// `lightFrom` is the boundary's DarkBoundary::LightFrom().
inline unsigned lightBit(unsigned red, unsigned green, unsigned blue, int lightFrom) {
    return static_cast<int>(kLumaRed * red + kLumaGreen * green + kLumaBlue * blue) >= lightFrom ? 1u : 0u;
}

// One monochrome row from blue-green-red pixels `Stride` bytes apart (24-bit
// rows and the 32-bit ones whose fourth byte carries no colour). Eight pixels
// make one byte, the leftmost in the top bit; bits past the last pixel stay 0.
template <int Stride>
[[gnu::always_inline]] inline void packRow(const std::uint8_t* in, std::uint8_t* out, std::int32_t width,
                                           int lightFrom) {
    const std::int32_t whole = width / 8;
    for (std::int32_t i = 0; i < whole; ++i) {
        const std::uint8_t* p = in + static_cast<std::size_t>(i) * 8 * Stride;
        unsigned byte = 0;
        for (int k = 0; k < 8; ++k)
            byte |= lightBit(p[Stride * k + 2], p[Stride * k + 1], p[Stride * k], lightFrom) << (7 - k);
        out[i] = static_cast<std::uint8_t>(byte);
    }
    if (const std::int32_t rest = width - whole * 8; rest > 0) {
        const std::uint8_t* p = in + static_cast<std::size_t>(whole) * 8 * Stride;
        unsigned byte = 0;
        for (int k = 0; k < rest; ++k)
            byte |= lightBit(p[Stride * k + 2], p[Stride * k + 1], p[Stride * k], lightFrom) << (7 - k);
        out[whole] = static_cast<std::uint8_t>(byte);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Bits 0..7 of a byte in the opposite order: a vector compare yields pixel k
// in bit k, the monochrome row wants it in bit 7 - k.
struct ReversedBits {
    std::uint8_t value[256] = {};
    constexpr ReversedBits() {
        for (int v = 0; v < 256; ++v)
            for (int k = 0; k < 8; ++k)
                if (v & (1 << k)) value[v] = static_cast<std::uint8_t>(value[v] | (0x80 >> k));
    }
};
constexpr ReversedBits kReversed;

// The monochrome byte of the eight pixels in `pixels`.
[[gnu::target("avx2")]] inline std::uint8_t lightByte(__m256i pixels, const detail::LumaShuffles& shuffles,
                                                      int lightFrom) {
    const __m256i lastDark = _mm256_set1_epi32(lightFrom - 1);   // -1 at level 0: nothing dark
    const __m256i luma = detail::Lumas8(pixels, shuffles);
    return kReversed.value[_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(luma, lastDark)))];
}

// 24-bit rows with AVX2, eight pixels a step: each 128-bit half takes four
// pixels (12 bytes). A step loads 28 bytes from its first pixel, so the vector
// loop stops where that would pass the row's pixel bytes; the scalar loop does
// the rest.
[[gnu::target("avx2")]] void packRow24Avx2(const std::uint8_t* in, std::uint8_t* out, std::int32_t width,
                                           int lightFrom) {
    const detail::LumaShuffles shuffles = detail::MakeLumaShuffles(3);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::int32_t i = 0;
    for (; static_cast<std::size_t>(i) * 24 + 28 <= rowBytes; ++i)
        out[i] = lightByte(detail::Load24(in + static_cast<std::size_t>(i) * 24), shuffles, lightFrom);
    const std::int32_t done = i * 8;
    if (done < width) packRow<3>(in + static_cast<std::size_t>(done) * 3, out + i, width - done, lightFrom);
}

// The same for 32-bit rows (blue, green, red, unused): eight whole pixels are
// one 32-byte load, each half four of them.
[[gnu::target("avx2")]] void packRow32Avx2(const std::uint8_t* in, std::uint8_t* out, std::int32_t width,
                                           int lightFrom) {
    const detail::LumaShuffles shuffles = detail::MakeLumaShuffles(4);
    const std::int32_t whole = width / 8;
    for (std::int32_t i = 0; i < whole; ++i) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + static_cast<std::size_t>(i) * 32));
        out[i] = lightByte(pixels, shuffles, lightFrom);
    }
    if (whole * 8 < width)
        packRow<4>(in + static_cast<std::size_t>(whole) * 32, out + whole, width - whole * 8, lightFrom);
}
#endif

// The portable packing loops, for processors without AVX2.
void packRow24(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, int lightFrom) {
    packRow<3>(in, out, width, lightFrom);
}
void packRow32(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, int lightFrom) {
    packRow<4>(in, out, width, lightFrom);
}

// The same from colours as pixel reads give them (every other layout).
void packColors(const TColor* colors, std::uint8_t* out, std::int32_t width, int lightFrom) {
    for (std::int32_t x = 0; x < width; x += 8) {
        unsigned byte = 0;
        for (std::int32_t k = 0; k < 8 && x + k < width; ++k) {
            const auto c = static_cast<std::uint32_t>(colors[x + k]);
            byte |= lightBit(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, lightFrom) << (7 - k);
        }
        out[x / 8] = static_cast<std::uint8_t>(byte);
    }
}

// Light bits of palettized and 16-bit pixels, looked up by their stored value.
// Eight pixels make one output byte, the leftmost in the top bit; bits past the
// last pixel stay 0.
template <class LightOf>
[[gnu::always_inline]] inline void packLookedUp(std::uint8_t* out, std::int32_t width, LightOf&& lightOf) {
    const std::int32_t whole = width / 8;
    for (std::int32_t i = 0; i < whole; ++i) {
        // Each bit shifted to its place on its own, not through the bits before
        // it: eight lookups that wait for nothing but their loads.
        unsigned byte = 0;
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) byte |= unsigned{lightOf(i * 8 + k)} << (7 - k);
        out[i] = static_cast<std::uint8_t>(byte);
    }
    if (const std::int32_t rest = width - whole * 8; rest > 0) {
        unsigned byte = 0;
        for (int k = 0; k < rest; ++k) byte |= unsigned{lightOf(whole * 8 + k)} << (7 - k);
        out[whole] = static_cast<std::uint8_t>(byte);
    }
}

bool isLight(TColor c, int lightFrom) {
    const RGBQuad q = ToRGBQuad(c);
    return LumaTimes1000(q.red, q.green, q.blue) >= lightFrom;
}

void packIndexed4(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, const LightBits::Plan& plan) {
    const std::int32_t whole = width / 8;
    for (std::int32_t i = 0; i < whole; ++i) {
        const std::uint8_t* p = in + static_cast<std::size_t>(i) * 4;
        out[i] = static_cast<std::uint8_t>((plan.pairs[p[0]] << 6) | (plan.pairs[p[1]] << 4) | (plan.pairs[p[2]] << 2) |
                                           plan.pairs[p[3]]);
    }
    if (whole * 8 < width) {
        packLookedUp(out + whole, width - whole * 8, [&](std::int32_t x) {
            const std::uint8_t b = in[static_cast<std::size_t>(whole) * 4 + (x >> 1)];
            return plan.light[(x & 1) ? b & 0x0F : b >> 4];
        });
    }
}

void packIndexed8(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, const LightBits::Plan& plan) {
    packLookedUp(out, width, [&](std::int32_t x) { return plan.light[in[x]]; });
}

// Two table entries: the row's bits are kept, inverted, or all alike.
void packIndexed1(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, const LightBits::Plan& plan) {
    MapOneBitRow(in, out, width, plan.light[0], plan.light[1]);
    if (width % 8 != 0) out[width / 8] &= static_cast<std::uint8_t>(0xFF << (8 - width % 8));
}

#if defined(__x86_64__) || defined(__i386__)
// 8-bit indices with AVX2, 32 pixels a step, through the light bits of the
// 256 table entries as 32 bytes (entry 8j + k at bit k of byte j): the index's
// top five bits pick the byte (two 16-byte shuffles, the top bit choosing
// between them), its low three the bit. Each group of eight is reversed first,
// so that the mask of the step's bytes has the leftmost pixel of each output
// byte in its top bit. The scalar lookup does the rest of the row.
[[gnu::target("avx2")]] void packIndexed8Avx2(const std::uint8_t* in, std::uint8_t* out, std::int32_t width,
                                              const LightBits::Plan& plan) {
    const auto* table = reinterpret_cast<const __m128i*>(plan.bits.data());
    const __m256i firstBytes = _mm256_broadcastsi128_si256(_mm_loadu_si128(table));
    const __m256i lastBytes = _mm256_broadcastsi128_si256(_mm_loadu_si128(table + 1));
    const __m256i bitOf = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128,
                                           1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,
                                             7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    const __m256i low4 = _mm256_set1_epi8(0x0F);
    const __m256i low3 = _mm256_set1_epi8(0x07);
    const std::int32_t steps = width / 32;
    for (std::int32_t i = 0; i < steps; ++i) {
        const __m256i indices = _mm256_shuffle_epi8(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + static_cast<std::size_t>(i) * 32)), reverse);
        const __m256i byteOf = _mm256_and_si256(_mm256_srli_epi16(indices, 3), low4);
        const __m256i bits = _mm256_blendv_epi8(_mm256_shuffle_epi8(firstBytes, byteOf),
                                                _mm256_shuffle_epi8(lastBytes, byteOf), indices);
        const __m256i bit = _mm256_shuffle_epi8(bitOf, _mm256_and_si256(indices, low3));
        const auto light = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(bits, bit), bit)));
        std::memcpy(out + static_cast<std::size_t>(i) * 4, &light, 4);
    }
    const std::int32_t done = steps * 32;
    if (done < width)
        packLookedUp(out + steps * 4, width - done, [&](std::int32_t x) { return plan.light[in[done + x]]; });
}

// 4-bit indices with AVX2, 64 pixels (32 bytes) a step: the light bits of the
// 16 entries as a byte shuffle of each half of a byte, the two halves
// interleaved back into pixel order (pixels 0-15 and 32-47 in `first`, 16-31
// and 48-63 in `second`, 128-bit halves being shuffled apart) and each group
// of eight reversed as for 8-bit rows. The scalar lookup does the rest.
[[gnu::target("avx2")]] void packIndexed4Avx2(const std::uint8_t* in, std::uint8_t* out, std::int32_t width,
                                              const LightBits::Plan& plan) {
    const __m256i light = _mm256_broadcastsi128_si256(_mm_sub_epi8(
        _mm_setzero_si128(), _mm_loadu_si128(reinterpret_cast<const __m128i*>(plan.light.data()))));
    const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,
                                             7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    const __m256i low4 = _mm256_set1_epi8(0x0F);
    const std::int32_t steps = width / 64;
    for (std::int32_t i = 0; i < steps; ++i) {
        const auto* at = reinterpret_cast<const __m256i*>(in + static_cast<std::size_t>(i) * 32);
        const __m256i bytes = _mm256_loadu_si256(at);
        const __m256i left = _mm256_shuffle_epi8(light, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), low4));
        const __m256i right = _mm256_shuffle_epi8(light, _mm256_and_si256(bytes, low4));
        const auto first = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_shuffle_epi8(_mm256_unpacklo_epi8(left, right), reverse)));
        const auto second = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_shuffle_epi8(_mm256_unpackhi_epi8(left, right), reverse)));
        const std::uint64_t bits = (first & 0xFFFFu) | (std::uint64_t{second & 0xFFFFu} << 16) |
                                   (std::uint64_t{first >> 16} << 32) | (std::uint64_t{second >> 16} << 48);
        std::memcpy(out + static_cast<std::size_t>(i) * 8, &bits, 8);
    }
    if (const std::int32_t done = steps * 64; done < width) {
        packLookedUp(out + steps * 8, width - done, [&](std::int32_t x) {
            const std::uint8_t b = in[static_cast<std::size_t>(done + x) >> 1];
            return plan.light[(x & 1) ? b & 0x0F : b >> 4];
        });
    }
}
#endif


// The packing of 24- and 32-bit rows: the AVX2 loops where the processor has them.
LightBits::PackStoredRow storedRowPacker(StoredPixels kind) {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) return kind == StoredPixels::Rgb24 ? packRow24Avx2 : packRow32Avx2;
#endif
    return kind == StoredPixels::Rgb24 ? packRow24 : packRow32;
}

// The packing of index rows: the AVX2 loops for 8- and 4-bit indices where the processor has them.
LightBits::PackIndexedRow indexedRowPacker(StoredPixels kind) {
    if (kind == StoredPixels::Indexed1) return packIndexed1;
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) return kind == StoredPixels::Indexed8 ? packIndexed8Avx2 : packIndexed4Avx2;
#endif
    return kind == StoredPixels::Indexed8 ? packIndexed8 : packIndexed4;
}

}  // namespace

LightBits::LightBits(const TBitmap& layout, DarkBoundary threshold) {
    plan_.lightFrom = threshold.LightFrom();
    const StoredPixelPlan stored = PlanStoredPixels(layout);
    plan_.kind = stored.kind;
    if (plan_.kind == StoredPixels::Lookup16) {
        // The light bit of a 16-bit pixel is then one lookup.
        plan_.light16.resize(65536);
        for (unsigned v = 0; v < 65536; ++v) plan_.light16[v] = isLight(stored.colors[v], plan_.lightFrom) ? 1 : 0;
    } else if (!stored.colors.empty()) {
        for (unsigned i = 0; i < 256; ++i) plan_.light[i] = isLight(stored.colors[i], plan_.lightFrom);
        // The light bits of the two 4-bit pixels of each byte, from those of the entries.
        for (unsigned b = 0; b < 256; ++b)
            plan_.pairs[b] = static_cast<std::uint8_t>((plan_.light[b >> 4] << 1) | plan_.light[b & 15]);
        for (unsigned i = 0; i < 256; ++i)
            plan_.bits[i / 8] = static_cast<std::uint8_t>(plan_.bits[i / 8] | (plan_.light[i] << (i % 8)));
    }
    packStoredRow_ = storedRowPacker(plan_.kind);
    packIndexedRow_ = indexedRowPacker(plan_.kind);
}

void LightBits::PackRow(const TBitmap& source, std::int32_t y, std::uint8_t* out, std::vector<TColor>& colors) const {
    const Plan& plan = plan_;
    const std::int32_t width = source.Width();
    const std::uint8_t* in = source.StoredRow(y);
    switch (plan.kind) {
    case StoredPixels::Rgb24:
    case StoredPixels::Bgrx32: packStoredRow_(in, out, width, plan.lightFrom); break;
    case StoredPixels::Indexed8:
    case StoredPixels::Indexed4:
    case StoredPixels::Indexed1: packIndexedRow_(in, out, width, plan); break;
    case StoredPixels::Lookup16:
        packLookedUp(out, width, [&](std::int32_t x) { return plan.light16[in[2 * x] | (in[2 * x + 1] << 8)]; });
        break;
    case StoredPixels::Colors:
        source.ReadRow(y, colors.data());
        packColors(colors.data(), out, width, plan.lightFrom);
        break;
    }
}

void PackBgrRow(const std::uint8_t* bgr, std::uint8_t* out, std::int32_t width, DarkBoundary threshold) noexcept {
    static const LightBits::PackStoredRow pack = storedRowPacker(StoredPixels::Rgb24);
    pack(bgr, out, width, threshold.LightFrom());
}

}  // namespace tessarine::detail
