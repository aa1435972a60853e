#include "tone_quantizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessarine {

namespace {

constexpr std::int64_t kMargin = 2;

// The classic 4 x 4 Bayer matrix: the order in which a tone's dots appear.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A unit's share of its error from the least and largest lumas of the three
// columns around it (a unit and the one above it).
inline double shareOf(double lowBehind, double low, double lowAhead, double highBehind, double high,
                      double highAhead) noexcept {
    const double spread =
        std::max(std::max(highBehind, high), highAhead) - std::min(std::min(lowBehind, low), lowAhead);
    const double rise = std::min(spread, kFullDitherSpread) / kFullDitherSpread;
    return kSmoothDitherShare + (1.0 - kSmoothDitherShare) * rise;
}

}  // namespace

std::optional<Dither> ParseDither(std::string_view name) {
    if (name == "none") return Dither::None;
    if (name == "floyd-steinberg") return Dither::FloydSteinberg;
    if (name == "atkinson") return Dither::Atkinson;
    if (name == "ordered") return Dither::Ordered;
    return std::nullopt;
}

namespace {

// The nearest tone of a lightness counted from the darkest (0 the darkest,
// levels - 1 the lightest), the lighter on a tie: the definition, which
// ToneQuantizer::fromDarkOf gives faster.
int nearestFromDark(double lightness, int levels) noexcept {
    const double nearest = std::floor(lightness * (levels - 1) / 255.0 + 0.5);
    return static_cast<int>(std::clamp(nearest, 0.0, static_cast<double>(levels - 1)));
}

// The least double whose nearest tone from the darkest is `k` or more (1 <=
// k < levels). Every step of nearestFromDark rounds a product, a quotient or a
// sum by a positive constant, or floors or clamps: none turns back, so the tone
// never falls as the lightness grows and a bisection over the doubles finds
// where it reaches k. That bound lies between 0 and 256, where the order of the
// doubles is that of their bits.
double leastOfTone(int k, int levels) noexcept {
    auto bits = [](double v) { std::int64_t b; std::memcpy(&b, &v, sizeof b); return b; };
    auto value = [](std::int64_t b) { double v; std::memcpy(&v, &b, sizeof v); return v; };
    std::int64_t below = bits(0.0);   // nearestFromDark(0) is 0 < k
    std::int64_t at = bits(256.0);    // levels - 1 >= k
    while (at - below > 1) {
        const std::int64_t middle = below + (at - below) / 2;
        if (nearestFromDark(value(middle), levels) >= k) at = middle;
        else below = middle;
    }
    return value(at);
}

}  // namespace

ToneQuantizer::ToneQuantizer(std::int64_t columns, int levels, Dither method, int threshold, DitherStrength strength)
    : columns_(columns), levels_(levels), method_(method), offset_(127.5 - threshold),
      strength_(strength.FixedPercent().value_or(kFullDitherStrength) / static_cast<double>(kFullDitherStrength)),
      followsContrast_(strength.FollowsContrast()) {
    for (auto& row : carried_) row.assign(static_cast<std::size_t>(columns + 2 * kMargin), 0);
    if (followsContrast_) {
        above_.assign(static_cast<std::size_t>(columns), 0.0);
        columnLow_.assign(static_cast<std::size_t>(columns + 2), 0.0);
        columnHigh_.assign(static_cast<std::size_t>(columns + 2), 0.0);
        unitShares_.assign(static_cast<std::size_t>(columns), 1.0);
    }
    for (int tone = 0; tone < levels; ++tone) lightness_.push_back(255.0 * (levels_ - 1 - tone) / (levels_ - 1));
    if (levels > 2) {
        bounds_.push_back(-std::numeric_limits<double>::infinity());
        for (int k = 1; k < levels; ++k) bounds_.push_back(leastOfTone(k, levels));
        bounds_.push_back(std::numeric_limits<double>::infinity());
        scale_ = (levels - 1) / 255.0;
    }
    // The diffusion's fixed point: the offset and the share are exact (halves,
    // and a whole percentage of kFullShare rounded once); a tone counted from
    // the darkest, k, stands for the lightness 255 k / (levels - 1) rounded to
    // the nearest step, and a lightness takes it from the least value at or
    // past the halfway point 255 (k - 1/2) / (levels - 1), the lighter tone on
    // a tie as with doubles.
    fixedOffset_ = (255 - 2 * Fixed{threshold}) * (kFixedOne / 2);
    fixedShare_ = (kFullShare * strength.FixedPercent().value_or(kFullDitherStrength) + kFullDitherStrength / 2) /
                  kFullDitherStrength;
    if (levels > 2) {
        const auto den = static_cast<Fixed>(2 * (levels - 1));
        // Tone k's lightness to the nearest step, and the least lightness of
        // tone k: ceil((2k - 1) 255 kFixedOne / (2 (levels - 1))), all positive.
        auto lightnessOf = [&](int k) { return (2 * kFixedWhite * k + den / 2) / den; };
        auto leastOf = [&](int k) { return ((2 * k - 1) * kFixedWhite + den - 1) / den; };
        // Halfway points lie at least a whole level apart (255 / (levels - 1)
        // >= 1), so at most one falls inside a level, after its start. Level 0
        // also serves every lightness below it (all take tone 0 from the
        // darkest), and level 256 every one from 256 on (the last tone).
        int k = 0;   // the tone at the level's start, which only grows
        for (Fixed level = 0; level <= 256; ++level) {
            const Fixed start = level * kFixedOne;
            while (k + 1 < levels && leastOf(k + 1) <= start) ++k;
            const bool inside = k + 1 < levels && leastOf(k + 1) < start + kFixedOne;
            fixedSteps_.push_back({inside ? leastOf(k + 1) : std::numeric_limits<Fixed>::max(), lightnessOf(k),
                                   lightnessOf(std::min(k + 1, levels - 1)), k});
        }
    }
}

// nearestFromDark(lightness, levels_) of more than two tones: an estimate
// from a product (off by at most one, where the exact steps round the other
// way next to a bound), put right by the bounds on either side of it.
inline int ToneQuantizer::fromDarkOf(double lightness) const noexcept {
    const double estimate = lightness * scale_ + 0.5;
    // Far outside the tones the estimate is only clamped.
    const double clamped = std::clamp(estimate, 0.0, static_cast<double>(levels_ - 1));
    const int k = static_cast<int>(clamped);
    return k + (lightness >= bounds_[static_cast<std::size_t>(k) + 1] ? 1 : 0) -
           (lightness < bounds_[static_cast<std::size_t>(k)] ? 1 : 0);
}

// The tone of a lightness and what it misses by. Two tones compare directly,
// so a mean luma a hair below the threshold is dark, and without a branch:
// dithering makes the choice as unpredictable as the picture's noise.
template <bool TwoTones>
inline int ToneQuantizer::toneOf(double lightness, double& error) const noexcept {
    if constexpr (TwoTones) {
#if defined(__SSE2__)
        // The light tone's error (lightness - 255) is worked out beside the
        // dark test, and the mask picks it or the lightness itself (lightness - 0).
        const __m128d value = _mm_set_sd(lightness);
        const __m128d dark = _mm_cmplt_sd(value, _mm_set_sd(127.5));
        const __m128d light = _mm_sub_sd(value, _mm_set_sd(255.0));
        error = _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(dark, value), _mm_andnot_pd(dark, light)));
        return _mm_movemask_pd(dark) & 1;
#else
        const bool dark = lightness < 127.5;
        error = dark ? lightness : lightness - 255.0;
        return dark ? 1 : 0;
#endif
    } else {
        const int tone = levels_ - 1 - fromDarkOf(lightness);
        error = lightness - lightness_[static_cast<std::size_t>(tone)];
        return tone;
    }
}

// A mean luma in the diffusion's fixed point, to the nearest step (the
// product is exact: a power of two).
inline ToneQuantizer::Fixed toFixed(double luma) noexcept {
#if defined(__SSE2__)
    return _mm_cvtsd_si64(_mm_set_sd(luma * ToneQuantizer::kFixedOne));
#else
    return std::llrint(luma * ToneQuantizer::kFixedOne);
#endif
}

// A share of the error (0 to 1) in the diffusion's fixed point, rounded once.
inline std::int64_t toFixedShare(double share) noexcept {
    return std::llrint(share * ToneQuantizer::kFullShare);
}

// The tone of a lightness in fixed point, of more than two tones, and what
// it misses by, exactly: the whole luma level it lies in picks a step of the
// table, whose halfway point (if one falls inside the level) says which of two
// tones it takes. Both come from one load, beside each other.
inline int ToneQuantizer::fixedToneOf(Fixed lightness, Fixed& error) const noexcept {
    const Fixed level = std::clamp<Fixed>(lightness >> kFixedBits, 0, 256);
    const ToneStep& step = fixedSteps_[static_cast<std::size_t>(level)];
    const bool past = lightness >= step.halfway;
    error = lightness - (past ? step.upperLightness : step.lowerLightness);
    return levels_ - 1 - step.fromDark - (past ? 1 : 0);
}

// One row of error diffusion, `Direction` 1 left to right, -1 right to left,
// in the fixed point: sums and comparisons are exact and a share is a product
// and a shift, so the chain from one unit to the next is a few one-cycle steps
// (doubles would take some 18 cycles of latency a unit). Integer sums do not
// depend on their order, so what a unit carries to the units ahead on its own
// row stays in registers (`ahead`, and Atkinson's `beyond` two ahead) instead
// of going through memory. The members the loop reads are copied first: a
// tone's one-byte store could be any of them for all the compiler knows.
template <Dither Method, int Direction, bool TwoTones, ToneQuantizer::Share Shares>
void ToneQuantizer::diffuseRow(const double* lumas, std::uint8_t* tones) noexcept {
    Fixed* const now = carried_[0].data() + kMargin;
    Fixed* const next = carried_[1].data() + kMargin;
    Fixed* const after = carried_[2].data() + kMargin;
    const std::int64_t columns = columns_;
    const Fixed offset = fixedOffset_;
    const std::int64_t uniformShare = fixedShare_;
    const double* const unitShares = unitShares_.data();
    const std::int64_t first = Direction == 1 ? 0 : columns - 1;
    Fixed ahead = now[first];
    Fixed beyond = now[first + Direction];
    // Floyd-Steinberg's parts for the row below, kept until complete: what the
    // place below the unit behind has from two units (the current unit's part
    // completes it, and it is stored), and the place below from one.
    Fixed belowBehind = 0;
    Fixed below = 0;
    for (std::int64_t i = 0; i < columns; ++i) {
        const std::int64_t x = Direction == 1 ? i : columns - 1 - i;
        const Fixed base = toFixed(lumas[x]) + offset;
        // The share, in 1/kFullShare; at full strength a shift alone (the
        // share is a power of two): no multiply. A unit's own share does not
        // wait on the chain, so it is found beside it.
        std::int64_t share = 1;
        int shift = 0;
        if constexpr (Shares == Share::PerUnit) share = toFixedShare(unitShares[x]), shift = kShareBits;
        else if constexpr (Shares == Share::Uniform) share = uniformShare, shift = kShareBits;
        // What the unit ahead on this row takes is (error x share x kAhead) >>
        // (shift + bits): FS gives 7/16, Atkinson 1/8.
        constexpr std::int64_t kAhead = Method == Dither::FloydSteinberg ? 7 : 1;
        constexpr int kPartBits = Method == Dither::FloydSteinberg ? 4 : 3;
        const std::int64_t aheadFactor = share * kAhead;
        Fixed error;
        Fixed aheadPart;   // error x aheadFactor
        if constexpr (TwoTones) {
            // The product comes from `ahead` by terms worked out beside the
            // chain (error = base + ahead - white, plus white where dark), and
            // the dark test compares `ahead` with a bound of its own, so the
            // path from one unit to the next is a multiply by a small constant,
            // the test's mask, an add, a shift and the carried error's add.
            const Fixed dark = (ahead - (kFixedHalfway - base)) >> 63;
            tones[x] = static_cast<std::uint8_t>(dark & 1);
            error = base + ahead - kFixedWhite + (kFixedWhite & dark);
            aheadPart = aheadFactor * ahead + aheadFactor * (base - kFixedWhite) + (aheadFactor * kFixedWhite & dark);
        } else {
            tones[x] = static_cast<std::uint8_t>(fixedToneOf(base + ahead, error));
            aheadPart = aheadFactor * error;
        }
        const Fixed scaled = share * error;
        if constexpr (Method == Dither::FloydSteinberg) {
            ahead = now[x + Direction] + (aheadPart >> (shift + kPartBits));
            next[x - Direction] = belowBehind + ((scaled * 3) >> (shift + 4));
            belowBehind = below + ((scaled * 5) >> (shift + 4));
            below = scaled >> (shift + 4);
        } else {
            const Fixed eighth = scaled >> (shift + kPartBits);
            ahead = beyond + (aheadPart >> (shift + kPartBits));
            beyond = now[x + 2 * Direction] + eighth;
            next[x - Direction] += eighth;
            next[x] += eighth;
            next[x + Direction] += eighth;
            after[x] += eighth;
        }
    }
    if constexpr (Method == Dither::FloydSteinberg) {
        // Every place of the row below is now written, from one before the
        // first unit to one past the last: nothing is left to clear.
        const std::int64_t last = first + (columns - 1) * Direction;
        next[last] = belowBehind;
        next[last + Direction] = below;
        std::swap(carried_[0], carried_[1]);
    } else {
        std::swap(carried_[0], carried_[1]);
        std::swap(carried_[1], carried_[2]);
        std::fill(carried_[2].begin(), carried_[2].end(), 0);
    }
}

// Each unit's share from the spread of the lumas around it: this row's
// neighbours and the three above (on the first row, this row alone). First
// the least and largest luma of each column (a unit and the one above it),
// with the end columns repeated past either end of the row (a least and a
// largest do not change when a value is counted twice), then the three
// columns around each unit: each column is read once, and both loops work
// on two units at a time (the first as the compiler makes it, the second
// written so), where a walk along the diffusion took one.
void ToneQuantizer::followContrast(const double* lumas) noexcept {
    const double* const above = row_ == 0 ? lumas : above_.data();
    double* const low = columnLow_.data() + 1;
    double* const high = columnHigh_.data() + 1;
    const std::int64_t columns = columns_;
    for (std::int64_t x = 0; x < columns; ++x) {
        low[x] = std::min(lumas[x], above[x]);
        high[x] = std::max(lumas[x], above[x]);
    }
    low[-1] = low[0];
    high[-1] = high[0];
    low[columns] = low[columns - 1];
    high[columns] = high[columns - 1];
    double* const shares = unitShares_.data();
    std::int64_t x = 0;
#if defined(__SSE2__)
    // Two units at a time, by the same operations as shareOf (lumas are never
    // negative zeros or NaNs, so the vector least and largest agree with it).
    const __m128d full = _mm_set1_pd(kFullDitherSpread);
    const __m128d smooth = _mm_set1_pd(kSmoothDitherShare);
    const __m128d rest = _mm_set1_pd(1.0 - kSmoothDitherShare);
    for (; x + 2 <= columns; x += 2) {
        const __m128d lows =
            _mm_min_pd(_mm_min_pd(_mm_loadu_pd(low + x - 1), _mm_loadu_pd(low + x)), _mm_loadu_pd(low + x + 1));
        const __m128d highs =
            _mm_max_pd(_mm_max_pd(_mm_loadu_pd(high + x - 1), _mm_loadu_pd(high + x)), _mm_loadu_pd(high + x + 1));
        const __m128d rise = _mm_div_pd(_mm_min_pd(_mm_sub_pd(highs, lows), full), full);
        _mm_storeu_pd(shares + x, _mm_add_pd(smooth, _mm_mul_pd(rest, rise)));
    }
#endif
    for (; x < columns; ++x) shares[x] = shareOf(low[x - 1], low[x], low[x + 1], high[x - 1], high[x], high[x + 1]);
    std::copy(lumas, lumas + columns, above_.begin());
}

template <Dither Method, int Direction, bool TwoTones>
void ToneQuantizer::diffuseRow(const double* lumas, std::uint8_t* tones) noexcept {
    if (followsContrast_) diffuseRow<Method, Direction, TwoTones, Share::PerUnit>(lumas, tones);
    else if (strength_ != 1.0) diffuseRow<Method, Direction, TwoTones, Share::Uniform>(lumas, tones);
    else diffuseRow<Method, Direction, TwoTones, Share::Full>(lumas, tones);
}

template <Dither Method, int Direction>
void ToneQuantizer::diffuseRow(const double* lumas, std::uint8_t* tones) noexcept {
    if (levels_ == 2) diffuseRow<Method, Direction, true>(lumas, tones);
    else diffuseRow<Method, Direction, false>(lumas, tones);
}

void ToneQuantizer::Quantize(const double* lumas, std::uint8_t* tones) noexcept {
    const bool backwards = row_ % 2 == 1;
    if (followsContrast_ && method_ != Dither::None) followContrast(lumas);
    double error;
    switch (method_) {
    case Dither::FloydSteinberg:
        if (backwards) diffuseRow<Dither::FloydSteinberg, -1>(lumas, tones);
        else diffuseRow<Dither::FloydSteinberg, 1>(lumas, tones);
        break;
    case Dither::Atkinson:
        if (backwards) diffuseRow<Dither::Atkinson, -1>(lumas, tones);
        else diffuseRow<Dither::Atkinson, 1>(lumas, tones);
        break;
    case Dither::Ordered:
        for (std::int64_t x = 0; x < columns_; ++x) {
            // Between two tones, the share of the 16 places that take the lighter
            // one follows the lightness.
            const double shift = (kBayer[row_ % 4][x % 4] + 0.5) / 16.0 - 0.5;
            const double share = followsContrast_ ? unitShares_[static_cast<std::size_t>(x)] : strength_;
            const double lightness = lumas[x] + offset_ + shift * 255.0 / (levels_ - 1) * share;
            tones[x] = static_cast<std::uint8_t>(levels_ == 2 ? toneOf<true>(lightness, error)
                                                              : toneOf<false>(lightness, error));
        }
        break;
    case Dither::None:
        for (std::int64_t x = 0; x < columns_; ++x)
            tones[x] = static_cast<std::uint8_t>(levels_ == 2 ? toneOf<true>(lumas[x] + offset_, error)
                                                              : toneOf<false>(lumas[x] + offset_, error));
        break;
    }
    ++row_;
}

}  // namespace tessarine
