// Deciding units from their mean lumas: the tone of a ramp at each boundary,
// two tones at the threshold, and each dithering method on a small picture
// whose result was worked out by hand (the arithmetic is in the comments).

#include "conversion/text_art/tone_quantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace tessarine {
namespace {

using Rows = std::vector<std::vector<double>>;
using Tones = std::vector<std::vector<int>>;

// The strengths the tables' rows dither at.
constexpr DitherStrength kFull = DitherStrength::Full();
constexpr DitherStrength kByContrast = DitherStrength::FollowingContrast();
constexpr DitherStrength percent(int p) { return DitherStrength::Percent(p); }

Tones quantize(const Rows& lumas, int levels, Dither method, int threshold, DitherStrength strength = kFull) {
    ToneQuantizer quantizer(static_cast<std::int64_t>(lumas.front().size()), levels, method, threshold, strength);
    Tones out;
    for (const auto& row : lumas) {
        std::vector<std::uint8_t> tones(row.size(), 99);
        quantizer.Quantize(row.data(), tones.data());
        out.emplace_back(tones.begin(), tones.end());
    }
    return out;
}

// ---------------------------------------------------------------------------
// Without dithering: the nearest tone, the lighter on a tie.

struct LevelCase {
    const char* name;
    int levels;
    int threshold;
    double luma;
    int tone;
};

class ToneLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ToneLevels, TakeTheNearestTone) {
    const LevelCase& c = GetParam();
    EXPECT_EQ(quantize({{c.luma}}, c.levels, Dither::None, c.threshold), Tones{{c.tone}});
}

// Four tones stand for lightness 255, 170, 85 and 0; at threshold 128 a luma L
// is the lightness L - 0.5, so the boundaries 212.5, 127.5 and 42.5 fall at the
// lumas 213, 128 and 43. Two tones: dark exactly below the threshold.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ToneLevels,
    ::testing::Values(LevelCase{"four_black", 4, 128, 0.0, 3}, LevelCase{"four_below_43", 4, 128, 42.999, 3},
                      LevelCase{"four_at_43", 4, 128, 43.0, 2}, LevelCase{"four_below_128", 4, 128, 127.999, 2},
                      LevelCase{"four_at_128", 4, 128, 128.0, 1}, LevelCase{"four_below_213", 4, 128, 212.999, 1},
                      LevelCase{"four_at_213", 4, 128, 213.0, 0}, LevelCase{"four_white", 4, 128, 255.0, 0},
                      // Threshold 200 moves every boundary by 72 lumas.
                      LevelCase{"four_threshold_200_below", 4, 200, 199.999, 2},
                      LevelCase{"four_threshold_200_at", 4, 200, 200.0, 1},
                      LevelCase{"four_threshold_200_white", 4, 200, 255.0, 1},
                      // Ten tones: lightness 255 (9 - v) / 9, halfway points 14.17 apart.
                      LevelCase{"ten_below_first_boundary", 10, 128, 255.0 - 14.1666 + 0.5, 0},
                      LevelCase{"ten_past_first_boundary", 10, 128, 255.0 - 14.1667 + 0.5 - 0.001, 1},
                      LevelCase{"ten_middle_of_tone_4", 10, 128, 255.0 * 5 / 9 + 0.5, 4},
                      LevelCase{"two_below", 2, 128, 127.999, 1}, LevelCase{"two_at", 2, 128, 128.0, 0},
                      LevelCase{"two_threshold_0_black", 2, 0, 0.0, 0}, LevelCase{"two_threshold_256_white", 2, 256, 255.0, 1},
                      LevelCase{"two_threshold_77_below", 2, 77, 76.9999, 1}, LevelCase{"two_threshold_77_at", 2, 77, 77.0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Each method on a small picture of units.

struct DitherCase {
    const char* name;
    Dither method;
    int levels;
    int threshold;
    Rows lumas;
    Tones tones;
    DitherStrength strength = kFull;
};

class Dithering : public ::testing::TestWithParam<DitherCase> {};

TEST_P(Dithering, GivesTheToneWorkedOutByHand) {
    const DitherCase& c = GetParam();
    EXPECT_EQ(quantize(c.lumas, c.levels, c.method, c.threshold, c.strength), c.tones);
}

INSTANTIATE_TEST_SUITE_P(
    Methods, Dithering,
    ::testing::Values(
        // Threshold 128: lightness L - 0.5. Row 0 left to right:
        //   95.5 -> dark, error 95.5: 41.78 ahead, 29.84 below, 5.97 below ahead.
        //   159.5 + 41.78 = 201.28 -> light, error -53.72: -23.50 ahead, -10.07 below
        //   behind, -16.79 below, -3.36 below ahead.
        //   95.5 - 23.50 = 72.00 -> dark, error 72.00: 13.50 below behind, 22.50 below.
        // Row 1 right to left, carrying 19.77, 2.68, 19.14:
        //   95.5 + 19.14 = 114.64 -> dark, error 114.64: 50.16 ahead (the middle).
        //   127.5 + 2.68 + 50.16 = 180.34 -> light, error -74.66: -32.66 ahead.
        //   127.5 + 19.77 - 32.66 = 114.61 -> dark.
        // Left to right on row 1 would give light, dark, light instead.
        DitherCase{"floyd_steinberg_serpentine", Dither::FloydSteinberg, 2, 128,
                   Rows{{96, 160, 96}, {128, 128, 96}}, Tones{{1, 0, 1}, {1, 0, 1}}},
        // One row: 49.5 dark (error 49.5, 21.66 ahead); 71.16 dark (error 71.16,
        // 31.13 ahead); 80.63 dark; ... only 7/16 goes on along a row, so the
        // lightness settles at 49.5 x 16 / 9 = 88, short of 127.5: all dark.
        // At 80 it would settle at 142: a light unit by the fourth (79.5, 114.28,
        // 129.5 light).
        DitherCase{"floyd_steinberg_one_row", Dither::FloydSteinberg, 2, 128,
                   Rows{{50, 50, 50, 50, 50, 50}}, Tones{{1, 1, 1, 1, 1, 1}}},
        DitherCase{"floyd_steinberg_one_row_lighter", Dither::FloydSteinberg, 2, 128,
                   Rows{{80, 80, 80, 80}}, Tones{{1, 1, 0, 1}}},
        DitherCase{"floyd_steinberg_black_and_white_stay", Dither::FloydSteinberg, 2, 128,
                   Rows{{0, 255, 0}, {255, 0, 255}}, Tones{{1, 0, 1}, {0, 1, 0}}},
        // Row 0: 99.5 dark (eighths of 12.44 to two ahead, three below, one two
        // below); 99.5 + 12.44 = 111.94 dark (eighths 13.99); 99.5 + 12.44 + 13.99 =
        // 125.93 dark (eighths 15.74). Row 1 right to left, carrying 26.43, 42.17,
        // 29.73: 129.23 light (eighths -15.72); 99.5 + 42.17 - 15.72 = 125.95 dark
        // (eighths 15.74); 99.5 + 26.43 - 15.72 + 15.74 = 125.95 dark.
        DitherCase{"atkinson_serpentine", Dither::Atkinson, 2, 128,
                   Rows{{100, 100, 100}, {100, 100, 100}}, Tones{{1, 1, 1}, {1, 1, 0}}},
        // Atkinson passes on only 6/8: 200 -> 199.5 light, error -55.5 gives
        // -6.94 to each of the next two; 199.5 - 6.94 = 192.56 light (error -62.44,
        // -7.8 on); 199.5 - 6.94 - 7.8 = 184.76 light: mid-light greys stay white.
        DitherCase{"atkinson_loses_a_quarter", Dither::Atkinson, 2, 128, Rows{{200, 200, 200}}, Tones{{0, 0, 0}}},
        // Lightness 127.5 everywhere: dark where the Bayer entry is below 8.
        DitherCase{"ordered_half_tone", Dither::Ordered, 2, 128,
                   Rows{{128, 128, 128, 128}, {128, 128, 128, 128}, {128, 128, 128, 128}, {128, 128, 128, 128}},
                   Tones{{1, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 1}}},
        // Lightness 191.5: dark where 191.5 + 255 ((b + 0.5) / 16 - 0.5) < 127.5,
        // that is b below 3.98: the entries 0, 1, 2 and 3.
        DitherCase{"ordered_quarter_tone", Dither::Ordered, 2, 128,
                   Rows{{192, 192, 192, 192}, {192, 192, 192, 192}, {192, 192, 192, 192}, {192, 192, 192, 192}},
                   Tones{{1, 0, 1, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 0}}},
        // Four tones 85 apart: 100.5 lies 0.18 of the way from 85 to 170, so
        // tone 1 (170) where (b + 0.5) / 16 - 0.5 >= 0.5 - 0.18, b from 13 on.
        DitherCase{"ordered_four_tones", Dither::Ordered, 4, 128, Rows{{101, 101, 101, 101}, {101, 101, 101, 101}},
                   Tones{{2, 2, 2, 2}, {2, 2, 1, 2}}},
        // Four tones with error diffusion: 127.5 -> nearest 85 or 170 (tie:
        // lighter 170, tone 1), error -42.5, -18.59 ahead: 108.91 -> 85 (tone 2),
        // error 23.91, 10.46 ahead: 137.96 -> 170 (tone 1).
        DitherCase{"floyd_steinberg_four_tones", Dither::FloydSteinberg, 4, 128, Rows{{128, 128, 128}}, Tones{{1, 2, 1}}},
        // At half strength half the error goes on: 79.5 dark (error 39.75, 17.39
        // ahead); 96.89 dark (48.45, 21.20 ahead); 100.70 dark; the row settles at
        // 79.5 x 32 / 25 = 101.8, dark throughout, where full strength lightens
        // the third unit (floyd_steinberg_one_row_lighter).
        DitherCase{"floyd_steinberg_half_strength", Dither::FloydSteinberg, 2, 128, Rows{{80, 80, 80, 80}},
                   Tones{{1, 1, 1, 1}}, percent(50)},
        // Nothing carried: each unit by its own mean (127.5 is light), where full
        // strength darkens the right of row 1 (floyd_steinberg_serpentine).
        DitherCase{"floyd_steinberg_no_strength", Dither::FloydSteinberg, 2, 128, Rows{{96, 160, 96}, {128, 128, 96}},
                   Tones{{1, 0, 1}, {0, 0, 1}}, percent(0)},
        // Eighths of half the error: row 0 99.5, 105.72, 112.33, all dark (eighths
        // 6.22, 6.61, 7.04); row 1 right to left 113.13, 126.42, 127.30, all dark,
        // where full strength lightens the last (atkinson_serpentine).
        DitherCase{"atkinson_half_strength", Dither::Atkinson, 2, 128, Rows{{100, 100, 100}, {100, 100, 100}},
                   Tones{{1, 1, 1}, {1, 1, 1}}, percent(50)},
        // Lightness 159.5 with half the Bayer spread: dark where
        // 159.5 + 127.5 ((b + 0.5) / 16 - 0.5) < 127.5, b below 3.49 (0 to 3); at
        // full strength b below 5.49 (0 to 5) would be.
        DitherCase{"ordered_half_strength", Dither::Ordered, 2, 128,
                   Rows{{160, 160, 160, 160}, {160, 160, 160, 160}, {160, 160, 160, 160}, {160, 160, 160, 160}},
                   Tones{{1, 0, 1, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 0}}, percent(50)},
        // Strength by contrast. A smooth row spreads by 0: 30 % of the error goes
        // on. 79.5 dark (error 23.85, 10.43 ahead); 89.93 dark (26.98, 11.80
        // ahead); 91.30 dark; 91.48 dark, where full strength lightens the third
        // unit (floyd_steinberg_one_row_lighter).
        DitherCase{"contrast_smooth_row", Dither::FloydSteinberg, 2, 128, Rows{{80, 80, 80, 80}}, Tones{{1, 1, 1, 1}},
                   kByContrast},
        // Spreads 24, 24, 0, 0 (the first unit sees itself and 144; the second
        // 120 to 144): shares 0.3 + 0.7 x 24 / 48 = 0.65, 0.65, 0.3, 0.3.
        // 119.5 dark (error 77.68, 33.98 ahead); 177.48 light (error -50.39,
        // -22.04 ahead); 121.46 dark (error 36.44, 15.94 ahead); 159.44 light.
        // At 30 % throughout: 119.5 dark (35.85, 15.68 ahead); 159.18 light
        // (-28.75, -12.58 ahead); 130.92 light (-37.22, -16.28 ahead); 127.22 dark.
        DitherCase{"contrast_partial_share", Dither::FloydSteinberg, 2, 128, Rows{{120, 144, 144, 144}},
                   Tones{{1, 0, 1, 0}}, kByContrast},
        // An edge below white: row 0 spreads by 0 (254.5 light three times,
        // errors of -0.15 to -0.17 carried); row 1 sees 255 above, spread 95,
        // full share. Right to left: 159.44 light (error -95.56, -41.81 ahead);
        // 117.60 dark (error 117.60, 51.45 ahead); 210.87 light. At 30 %
        // (-28.67, -12.54 ahead) the row stays light: 159.44, 146.86, 145.23.
        // Row 2 sees row 1 above, spread 0, 30 % again: left to right 153.06
        // light (error -30.58, -13.38 ahead), 168.62 light (-25.91, -11.34
        // ahead), 140.35 light; with full shares it would turn a unit dark.
        DitherCase{"contrast_edge_below_white", Dither::FloydSteinberg, 2, 128,
                   Rows{{255, 255, 255}, {160, 160, 160}, {160, 160, 160}}, Tones{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}},
                   kByContrast},
        // Ordered on a flat 159.5: spread 0, 30 % of the Bayer spread; dark where
        // 159.5 + 76.5 ((b + 0.5) / 16 - 0.5) < 127.5, b below 0.81: the entry 0 alone.
        DitherCase{"contrast_ordered_flat", Dither::Ordered, 2, 128,
                   Rows{{160, 160, 160, 160}, {160, 160, 160, 160}, {160, 160, 160, 160}, {160, 160, 160, 160}},
                   Tones{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, kByContrast}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Against the definitions written plainly: the nearest tone by its formula,
// and error diffusion as a loop over a whole grid of carried errors in the
// quantizer's fixed point, with 128-bit products and floor divisions where the
// quantizer multiplies by small factors and shifts. The quantizer's own loops
// must give the same tones bit for bit, whatever form their arithmetic takes.

constexpr int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

int nearestTone(double lightness, int levels) {
    const double nearest = std::floor(lightness * (levels - 1) / 255.0 + 0.5);
    return levels - 1 - static_cast<int>(std::clamp(nearest, 0.0, static_cast<double>(levels - 1)));
}

// The share of unit x of row r where the strength follows the contrast: from
// the largest less the least luma of the unit, its neighbours and the three
// units above, those there are.
double contrastShare(const Rows& lumas, std::size_t r, std::int64_t x) {
    const auto columns = static_cast<std::int64_t>(lumas[r].size());
    double low = lumas[r][x];
    double high = low;
    for (std::size_t row = r == 0 ? 0 : r - 1; row <= r; ++row)
        for (std::int64_t i = std::max<std::int64_t>(x - 1, 0); i <= std::min(x + 1, columns - 1); ++i) {
            low = std::min(low, lumas[row][i]);
            high = std::max(high, lumas[row][i]);
        }
    return kSmoothDitherShare + (1.0 - kSmoothDitherShare) * (std::min(high - low, kFullDitherSpread) / kFullDitherSpread);
}

double shareAt(const Rows& lumas, std::size_t r, std::int64_t x, DitherStrength strength) {
    return strength == kByContrast ? contrastShare(lumas, r, x) : *strength.FixedPercent() / 100.0;
}


// Ordered dithering by its formula: the Bayer entry's offset, over the distance
// between two tones, at the unit's share.
Tones plainOrdered(const Rows& lumas, int levels, int threshold, DitherStrength strength) {
    Tones out;
    for (std::size_t r = 0; r < lumas.size(); ++r) {
        out.emplace_back();
        for (std::int64_t x = 0; x < static_cast<std::int64_t>(lumas[r].size()); ++x) {
            const double shift = (kBayer4[r % 4][x % 4] + 0.5) / 16.0 - 0.5;
            const double lightness =
                lumas[r][x] + (127.5 - threshold) + shift * 255.0 / (levels - 1) * shareAt(lumas, r, x, strength);
            out.back().push_back(levels == 2 ? (lightness < 127.5 ? 1 : 0) : nearestTone(lightness, levels));
        }
    }
    return out;
}

using Fixed = ToneQuantizer::Fixed;
using Wide = __int128;

Fixed floorDivide(Wide dividend, Wide divisor) {
    Wide quotient = dividend / divisor;
    if (dividend % divisor != 0 && (dividend < 0) != (divisor < 0)) --quotient;
    return static_cast<Fixed>(quotient);
}

Fixed fixedOf(double value) { return std::llrint(value * static_cast<double>(ToneQuantizer::kFixedOne)); }

// The tone of a lightness in fixed point (0 the lightest): counted from the
// darkest, the last k whose halfway point 255 (k - 1/2) / (levels - 1) the
// lightness reaches.
int fixedNearestTone(Fixed lightness, int levels) {
    int fromDark = 0;
    for (int k = 1; k < levels; ++k)
        if (Wide{lightness} * 2 * (levels - 1) >= Wide{2 * k - 1} * 255 * ToneQuantizer::kFixedOne) fromDark = k;
    return levels - 1 - fromDark;
}

// Tone v's lightness 255 (levels - 1 - v) / (levels - 1), to the nearest step.
Fixed fixedLightness(int tone, int levels) {
    return floorDivide(Wide{2} * 255 * ToneQuantizer::kFixedOne * (levels - 1 - tone) + (levels - 1), 2 * (levels - 1));
}

Tones plainDiffusion(const Rows& lumas, int levels, Dither method, int threshold, DitherStrength strength) {
    if (method == Dither::Ordered) return plainOrdered(lumas, levels, threshold, strength);
    const auto columns = static_cast<std::int64_t>(lumas.front().size());
    const Fixed offset = fixedOf(127.5 - threshold);
    std::vector<std::vector<Fixed>> carried(lumas.size() + 2, std::vector<Fixed>(columns + 4, 0));
    Tones out(lumas.size(), std::vector<int>(static_cast<std::size_t>(columns)));
    for (std::size_t r = 0; r < lumas.size(); ++r) {
        const int d = r % 2 == 0 ? 1 : -1;
        for (std::int64_t i = 0; i < columns; ++i) {
            const std::int64_t x = d == 1 ? i : columns - 1 - i;
            const Fixed wanted = fixedOf(lumas[r][x]) + offset + carried[r][x + 2];
            const int tone = fixedNearestTone(wanted, levels);
            out[r][x] = tone;
            const Fixed error = wanted - fixedLightness(tone, levels);
            // The share in 1/kFullShare, rounded to the nearest.
            const Fixed share = std::llrint(shareAt(lumas, r, x, strength) * ToneQuantizer::kFullShare);
            auto add = [&](std::size_t row, std::int64_t at, int weight, int parts) {
                carried[row][at + 2] += floorDivide(Wide{error} * share * weight, Wide{ToneQuantizer::kFullShare} * parts);
            };
            if (method == Dither::FloydSteinberg) {
                add(r, x + d, 7, 16);
                add(r + 1, x - d, 3, 16);
                add(r + 1, x, 5, 16);
                add(r + 1, x + d, 1, 16);
            } else {
                for (const auto& [row, at] : {std::pair{r, x + d}, {r, x + 2 * d}, {r + 1, x - d}, {r + 1, x},
                                              {r + 1, x + d}, {r + 2, x}})
                    add(row, at, 1, 8);
            }
        }
    }
    return out;
}

struct PlainCase {
    const char* name;
    Dither method;
    int levels;
    int threshold;
    DitherStrength strength;
    int columns, rows;
};

class PlainDefinitions : public ::testing::TestWithParam<PlainCase> {};

// Random mean lumas (fractions, as sums over whole units give), some rows of
// one greys near a boundary. Where the strength follows the contrast the lumas
// lie within 51 of each other, so that most units take a share between the
// least and the full one.
TEST_P(PlainDefinitions, GiveTheSameTones) {
    const PlainCase& c = GetParam();
    std::mt19937 random(static_cast<unsigned>(c.columns * 31 + c.levels));
    std::uniform_real_distribution<double> luma(0.0, 255.0);
    const bool narrow = c.strength == kByContrast;
    Rows lumas(static_cast<std::size_t>(c.rows), std::vector<double>(static_cast<std::size_t>(c.columns)));
    for (std::size_t r = 0; r < lumas.size(); ++r)
        for (double& l : lumas[r])
            l = r % 5 == 3 ? 127.0 + r / 97.0 : std::round((narrow ? 100 + luma(random) / 5 : luma(random)) * 64) / 64;
    EXPECT_EQ(quantize(lumas, c.levels, c.method, c.threshold, c.strength),
              plainDiffusion(lumas, c.levels, c.method, c.threshold, c.strength));
}

INSTANTIATE_TEST_SUITE_P(
    Methods, PlainDefinitions,
    ::testing::Values(PlainCase{"floyd_steinberg_two", Dither::FloydSteinberg, 2, 128, percent(100), 37, 23},
                      PlainCase{"floyd_steinberg_two_damped", Dither::FloydSteinberg, 2, 90, percent(60), 37, 23},
                      PlainCase{"floyd_steinberg_ten", Dither::FloydSteinberg, 10, 128, percent(100), 41, 19},
                      PlainCase{"floyd_steinberg_ten_damped", Dither::FloydSteinberg, 10, 200, percent(35), 41, 19},
                      PlainCase{"floyd_steinberg_256_one_column", Dither::FloydSteinberg, 256, 0, percent(100), 1, 40},
                      PlainCase{"atkinson_two", Dither::Atkinson, 2, 128, percent(100), 33, 21},
                      PlainCase{"atkinson_two_damped", Dither::Atkinson, 2, 256, percent(50), 33, 21},
                      PlainCase{"atkinson_three", Dither::Atkinson, 3, 128, percent(100), 2, 30},
                      PlainCase{"atkinson_seventeen_damped", Dither::Atkinson, 17, 77, percent(80), 29, 17},
                      PlainCase{"floyd_steinberg_two_contrast", Dither::FloydSteinberg, 2, 128, kByContrast, 37, 23},
                      PlainCase{"floyd_steinberg_ten_contrast", Dither::FloydSteinberg, 10, 150, kByContrast, 41, 19},
                      PlainCase{"floyd_steinberg_contrast_one_column", Dither::FloydSteinberg, 2, 128, kByContrast, 1, 30},
                      PlainCase{"atkinson_two_contrast", Dither::Atkinson, 2, 110, kByContrast, 33, 21},
                      PlainCase{"atkinson_contrast_two_columns", Dither::Atkinson, 3, 128, kByContrast, 2, 30},
                      PlainCase{"ordered_two_contrast", Dither::Ordered, 2, 128, kByContrast, 37, 23},
                      PlainCase{"ordered_five_contrast_one_column", Dither::Ordered, 5, 128, kByContrast, 1, 9},
                      PlainCase{"ordered_two_damped", Dither::Ordered, 2, 128, percent(40), 19, 9},
                      // Thresholds at either end push every lightness half the
                      // scale one way: the largest errors the diffusion carries.
                      PlainCase{"floyd_steinberg_threshold_0", Dither::FloydSteinberg, 2, 0, percent(100), 31, 12},
                      PlainCase{"floyd_steinberg_threshold_256_damped", Dither::FloydSteinberg, 2, 256, percent(70), 31, 12},
                      PlainCase{"atkinson_256_threshold_256", Dither::Atkinson, 256, 256, percent(100), 23, 11},
                      PlainCase{"floyd_steinberg_256_damped", Dither::FloydSteinberg, 256, 128, percent(45), 23, 11},
                      PlainCase{"floyd_steinberg_long_rows", Dither::FloydSteinberg, 2, 128, percent(100), 2500, 4},
                      PlainCase{"atkinson_long_rows_contrast", Dither::Atkinson, 2, 128, kByContrast, 2500, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Every tone's boundary, for ramps of every length: the lumas nearest to it on
// either side (the boundaries fall between doubles, so a step of one double
// decides), and lumas far beyond black and white, take the nearest tone by
// its formula.
TEST(ToneBoundaries, FallWhereTheFormulaPutsThem) {
    for (const int levels : {3, 4, 5, 9, 10, 16, 17, 64, 100, 255, 256}) {
        for (const int threshold : {0, 128, 201, 256}) {
            SCOPED_TRACE(std::to_string(levels) + " tones, threshold " + std::to_string(threshold));
            const double offset = 127.5 - threshold;
            std::vector<double> row;
            for (int k = 0; k < levels; ++k) {
                double luma = 255.0 * (k + 0.5) / (levels - 1) - offset;
                for (int i = 0; i < 12; ++i) luma = std::nextafter(luma, -1e9);
                for (int i = 0; i < 24; ++i) row.push_back(luma = std::nextafter(luma, 1e9));
            }
            for (const double far : {-1e6, -300.0, -0.5, 0.0, 255.0, 400.0, 1e6}) row.push_back(far);
            ToneQuantizer quantizer(static_cast<std::int64_t>(row.size()), levels, Dither::None, threshold);
            std::vector<std::uint8_t> tones(row.size());
            quantizer.Quantize(row.data(), tones.data());
            for (std::size_t i = 0; i < row.size(); ++i)
                ASSERT_EQ(tones[i], nearestTone(row[i] + offset, levels)) << "luma " << row[i];
        }
    }
}

// The same in the diffusion's fixed point: at strength 0 nothing is carried,
// so a unit's lightness is its luma in steps plus the offset, and lumas a few
// steps either side of each halfway point (exact in doubles: 39 bits), and at
// either end of the scale, take the tone the exact comparison gives.
TEST(FixedToneBoundaries, FallWhereTheExactComparisonPutsThem) {
    for (const int levels : {3, 4, 5, 9, 10, 16, 17, 64, 100, 255, 256}) {
        for (const int threshold : {0, 128, 201, 256}) {
            SCOPED_TRACE(std::to_string(levels) + " tones, threshold " + std::to_string(threshold));
            const Fixed offset = fixedOf(127.5 - threshold);
            std::vector<double> row;
            for (int k = 1; k < levels; ++k) {
                // ceil((2k - 1) 255 / (2 (levels - 1))) in steps
                const Fixed halfway = -floorDivide(-Wide{2 * k - 1} * 255 * ToneQuantizer::kFixedOne, 2 * (levels - 1));
                for (Fixed step = -2; step <= 2; ++step)
                    row.push_back(static_cast<double>(halfway + step - offset) / ToneQuantizer::kFixedOne);
            }
            // The ends of the luma scale, where the threshold puts the lightness
            // below black or past white.
            for (const double end : {0.0, 1e-9, 0.5, 254.5, 255.0 - 1e-9, 255.0}) row.push_back(end);
            ToneQuantizer quantizer(static_cast<std::int64_t>(row.size()), levels, Dither::FloydSteinberg, threshold,
                                    percent(0));
            std::vector<std::uint8_t> tones(row.size());
            quantizer.Quantize(row.data(), tones.data());
            for (std::size_t i = 0; i < row.size(); ++i)
                ASSERT_EQ(tones[i], fixedNearestTone(fixedOf(row[i]) + offset, levels)) << "luma " << row[i];
        }
    }
}

TEST(DitherNames, ParseEachAndNothingElse) {
    EXPECT_EQ(ParseDither("none"), Dither::None);
    EXPECT_EQ(ParseDither("floyd-steinberg"), Dither::FloydSteinberg);
    EXPECT_EQ(ParseDither("atkinson"), Dither::Atkinson);
    EXPECT_EQ(ParseDither("ordered"), Dither::Ordered);
    EXPECT_EQ(ParseDither("fs"), std::nullopt);
    EXPECT_EQ(ParseDither(""), std::nullopt);
}

}  // namespace
}  // namespace tessarine
