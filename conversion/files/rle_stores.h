#pragma once
// The run-length decoder's stores: fills and copies of a few bytes, and the
// shuffle that spreads four short RLE8 runs at once.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tessarine::rle {

// Short fills and copies, as most runs of a photograph are: two stores that may
// overlap, without a call into the library. Longer ones go to memset and memcpy.
inline void fillBytes(std::uint8_t* out, std::uint8_t value, std::size_t n) {
    if (n >= 16) {
        std::memset(out, value, n);
    } else if (n >= 8) {
        const std::uint64_t v = 0x0101010101010101ull * value;
        std::memcpy(out, &v, 8);
        std::memcpy(out + n - 8, &v, 8);
    } else if (n >= 4) {
        const std::uint32_t v = 0x01010101u * value;
        std::memcpy(out, &v, 4);
        std::memcpy(out + n - 4, &v, 4);
    } else if (n > 0) {
        out[0] = value;
        out[n / 2] = value;
        out[n - 1] = value;
    }
}
// n bytes, sizeof(Word) <= n <= 2 * sizeof(Word), as two words that may overlap.
template <typename Word>
inline void copyEnds(std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
    Word first, last;
    std::memcpy(&first, in, sizeof(Word));
    std::memcpy(&last, in + n - sizeof(Word), sizeof(Word));
    std::memcpy(out, &first, sizeof(Word));
    std::memcpy(out + n - sizeof(Word), &last, sizeof(Word));
}
inline void copyBytes(std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
    if (n >= 16) {
        // 16 bytes at a time, the last 16 again where n is no multiple: a run is
        // at most 255 bytes, too short for what the compiler makes of a memcpy
        // of unknown size (a string move with its start-up cost).
        for (std::size_t i = 0; i + 16 < n; i += 16) copyEnds<std::uint64_t>(out + i, in + i, 16);
        copyEnds<std::uint64_t>(out + n - 16, in + n - 16, 16);
    } else if (n >= 8) {
        copyEnds<std::uint64_t>(out, in, n);
    } else if (n >= 4) {
        copyEnds<std::uint32_t>(out, in, n);
    } else if (n > 0) {
        out[0] = in[0];
        out[n / 2] = in[n / 2];
        out[n - 1] = in[n - 1];
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Encoded RLE8 runs of 1 to 4 pixels, four codes (8 bytes) at a time: the four
// counts less one, two bits each, pick a byte shuffle that spreads the four
// indices over the pixels they cover, stored as 16 bytes. A noisy picture
// coded without absolute runs (as ImageMagick writes one) is mostly such codes.
struct FourRunShuffles {
    std::uint8_t pick[256][16] = {};
    std::uint8_t pixels[256] = {};
    constexpr FourRunShuffles() {
        for (unsigned key = 0; key < 256; ++key) {
            unsigned at = 0;
            for (unsigned code = 0; code < 4; ++code)
                for (unsigned k = 0; k <= ((key >> (2 * code)) & 3); ++k) pick[key][at++] = static_cast<std::uint8_t>(2 * code + 1);
            pixels[key] = static_cast<std::uint8_t>(at);
            for (; at < 16; ++at) pick[key][at] = 0x80;   // 0 past the runs
        }
    }
};
inline constexpr FourRunShuffles kFourRunShuffles;

// Takes such codes from `p` while four in a row qualify and their 16-byte store
// ends by `storeEnd` (x never passes it either); returns where it stopped. The
// bytes a store puts past the runs are the next store's to overwrite, or the caller's.
[[gnu::target("ssse3")]] inline const std::uint8_t* fourRunsAtATime(const std::uint8_t* p, const std::uint8_t* last,
                                                                     std::uint8_t* row, std::int64_t& x,
                                                                     std::int64_t storeEnd) {
    constexpr std::uint64_t kOnes = 0x0001000100010001ull;
    std::int64_t at = x;
    while (p + 8 <= last && at + 16 <= storeEnd) {
        std::uint64_t codes;
        std::memcpy(&codes, p, 8);
        // Counts less one; a count of 0 borrows and fails the test like one of 5 or more.
        const std::uint64_t less = codes - kOnes;
        if ((less & 0x00FC00FC00FC00FCull) != 0) break;
        // Lane i's two bits to bits 2i of the key: lane i times 2^(14 (3 - i)) lands at bit 42 + 2i.
        const unsigned key = static_cast<unsigned>((((less & 0x0003000300030003ull) * 0x0000040010004001ull) >> 42) & 0xFF);
        __m128i pick;
        std::memcpy(&pick, kFourRunShuffles.pick[key], 16);
        const __m128i spread = _mm_shuffle_epi8(_mm_cvtsi64_si128(static_cast<long long>(codes)), pick);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + at), spread);
        at += kFourRunShuffles.pixels[key];
        p += 8;
    }
    x = at;
    return p;
}

inline bool hasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

}  // namespace tessarine::rle
