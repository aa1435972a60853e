/*
 * Tests the colour-matching code. They check the two built-in palettes: the sixteen standard
 * colours, and a 256-entry halftone of a colour cube followed by greys. They check the exact rule
 * NearestOnSide, which picks the nearest palette entry on the input's own dark or light side of a
 * luma boundary, and OrderTwoColors, which picks the darker of two entries. TableMatcher, the fast
 * matcher, must give the same index as NearestOnSide for single colours, whole 24- and 32-bit rows
 * and copied matchers, over many tables and boundary levels.
 */
#include "conversion/picture/color_matching.h"
#include "conversion/picture/palettes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace tessarine {
namespace {

// Takes channels in red, green, blue order but fills the quad in its blue, green, red, reserved
// field order, with reserved zero, so the cases below read as ordinary RGB.
constexpr RGBQuad rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) { return RGBQuad{blue, green, red, 0}; }

// ---------------------------------------------------------------------------
// The palettes

TEST(SixteenColorPalette, HoldsTheStandardColorsInTheirOrder) {
    // The red channel sits in the low byte of a TColor: entry 1 is 0x000080 and rgb(128, 0, 0)
    // matches index 1, while entry 12 is 0xFF0000 and rgb(0, 0, 255) matches index 12.
    const std::vector<TColor> expected{0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                       0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                       0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    const auto& palette = SixteenColorPalette();
    ASSERT_EQ(palette.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ToTColor(palette[i]), expected[i]) << "entry " << i;
        EXPECT_EQ(palette[i].reserved, 0) << "entry " << i;
    }
}

TEST(HalftonePalette, HasTwoHundredFiftySixDistinctColorsWithBlackAndWhite) {
    // The halftone palette is held as a local copy, unlike the sixteen-colour one, which is bound
    // by const reference.
    const auto palette = HalftonePalette();
    ASSERT_EQ(palette.size(), 256u);
    std::set<TColor> distinct;
    for (const RGBQuad q : palette) {
        distinct.insert(ToTColor(q));
        EXPECT_EQ(q.reserved, 0);
    }
    // All 256 values must differ, so no grey at the end repeats a cube colour.
    EXPECT_EQ(distinct.size(), 256u);
    EXPECT_TRUE(distinct.count(kBlack));
    EXPECT_TRUE(distinct.count(kWhite));
}

TEST(HalftonePalette, IsTheCubeThenTheGreys) {
    const auto palette = HalftonePalette();
    EXPECT_EQ(ToTColor(palette[0]), kBlack);
    // Index 193 is 36·5 + 6·2 + 1: red moves slowest, then green, then blue, with cube steps of
    // 51. Red step 5 gives 255, green step 2 gives 102 and blue step 1 gives 51.
    EXPECT_EQ(palette[36 * 5 + 6 * 2 + 1], rgb(255, 102, 51));
    // Entry 215 is the cube's last corner, 36·5 + 6·5 + 5, so the cube fills entries 0 to 215.
    EXPECT_EQ(ToTColor(palette[215]), kWhite);
    int previous = 0;
    for (std::size_t i = 216; i < 256; ++i) {
        EXPECT_EQ(palette[i].red, palette[i].green);
        EXPECT_EQ(palette[i].red, palette[i].blue);
        EXPECT_GT(palette[i].red, previous) << "greys rise";
        // The cube's own greys are multiples of 51. The forty greys after it must be none of them
        // and must rise strictly.
        EXPECT_NE(palette[i].red % 51, 0) << "not one of the cube's greys";
        previous = palette[i].red;
    }
}

// ---------------------------------------------------------------------------
// The exact rule

struct NearestCase {
    std::string name;
    RGBQuad color;
    std::uint8_t expected;   // index into the 16-colour palette
};

class NearestInSixteen : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestInSixteen, StaysOnItsSideOfTheBoundary) {
    const auto& c = GetParam();
    const auto index = NearestOnSide(SixteenColorPalette(), c.color.red, c.color.green, c.color.blue);
    EXPECT_EQ(index, c.expected);
    // Whatever index is chosen, its entry must fall on the same side of the default boundary as
    // the input colour.
    EXPECT_EQ(DarkBoundary{}.IsDark(SixteenColorPalette()[index]), DarkBoundary{}.IsDark(c.color));
}

INSTANTIATE_TEST_SUITE_P(
    Colors, NearestInSixteen,
    testing::Values(
        NearestCase{"black", rgb(0, 0, 0), 0}, NearestCase{"white", rgb(255, 255, 255), 15},
        NearestCase{"maroon_exact", rgb(128, 0, 0), 1}, NearestCase{"silver_exact", rgb(192, 192, 192), 8},
        NearestCase{"gray_exact_is_light", rgb(128, 128, 128), 7},
        // 0x7F7F7F is dark, so gray (one step away but light) is out; olive, purple and teal
        // tie and the lowest index wins.
        NearestCase{"grey_7F_dark", rgb(127, 127, 127), 3},
        // Luma 128000 exactly is light; one step of blue less is dark.
        NearestCase{"luma_128000_light", rgb(255, 67, 109), 7},
        NearestCase{"just_below_dark", rgb(255, 67, 108), 9},
        NearestCase{"luma_127999_dark", rgb(0, 173, 232), 6},
        NearestCase{"just_above_light", rgb(0, 173, 233), 14},
        NearestCase{"green_127999_dark", rgb(6, 215, 0), 2},
        NearestCase{"green_just_above_light", rgb(7, 215, 0), 10},
        NearestCase{"saturated_red", rgb(255, 0, 0), 9}, NearestCase{"saturated_lime", rgb(0, 255, 0), 10},
        NearestCase{"saturated_blue", rgb(0, 0, 255), 12}, NearestCase{"yellow", rgb(255, 255, 0), 11}),
    [](const auto& info) { return info.param.name; });

TEST(NearestOnSide, FallsBackToAllEntriesWhenTheSideHasNone) {
    const std::vector<RGBQuad> lightOnly{rgb(255, 255, 255), rgb(200, 200, 200)};
    // Both entries are light, but black has no light counterpart, so the search falls back to
    // every entry; grey 200 is nearer than white.
    EXPECT_EQ(NearestOnSide(lightOnly, 0, 0, 0), 1);
    EXPECT_EQ(NearestOnSide(lightOnly, 255, 255, 250), 0);
    const std::vector<RGBQuad> darkOnly{rgb(0, 0, 0), rgb(100, 0, 0)};
    // Both entries are dark, so white falls back to the whole table, where (100, 0, 0) is the
    // nearer entry.
    EXPECT_EQ(NearestOnSide(darkOnly, 255, 255, 255), 1);
}

TEST(NearestOnSide, TakesTheLowestIndexOnATie) {
    const std::vector<RGBQuad> table{rgb(10, 0, 0), rgb(0, 10, 0), rgb(0, 10, 0), rgb(10, 0, 0)};
    // All four entries lie 10 steps from black, so index 0 wins.
    EXPECT_EQ(NearestOnSide(table, 0, 0, 0), 0);
    // Entries 1 and 2 are both one step away; the lower index, 1, wins.
    EXPECT_EQ(NearestOnSide(table, 0, 9, 0), 1);
}

// ---------------------------------------------------------------------------
// The darker of two entries

struct OrderCase {
    std::string name;
    RGBQuad first;
    RGBQuad second;
    std::uint8_t darker;
};

class TwoColorOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(TwoColorOrderTest, DarkerHasLowerLumaEntryZeroOnATie) {
    const auto& c = GetParam();
    const TwoColorOrder order = OrderTwoColors(c.first, c.second);
    EXPECT_EQ(order.darker, c.darker);
    // The two fields always name different entries, 0 and 1.
    EXPECT_EQ(order.lighter, 1 - c.darker);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TwoColorOrderTest,
    testing::Values(OrderCase{"black_white", rgb(0, 0, 0), rgb(255, 255, 255), 0},
                    OrderCase{"white_black", rgb(255, 255, 255), rgb(0, 0, 0), 1},
                    OrderCase{"black_maroon", rgb(0, 0, 0), rgb(128, 0, 0), 0},
                    OrderCase{"same_colour", rgb(9, 9, 9), rgb(9, 9, 9), 0},
                    OrderCase{"equal_luma", rgb(0, 0, 0), rgb(0, 0, 0), 0},
                    OrderCase{"blue_before_red", rgb(255, 0, 0), rgb(0, 0, 255), 1},
                    OrderCase{"both_light", rgb(255, 255, 0), rgb(255, 255, 255), 0}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The fast matcher equals the exact rule

TEST(TableMatcher, EqualsTheExactRuleForEveryColorWithTheSixteenColorPalette) {
    // Tries all 16,777,216 colours against the exact rule.
    const auto& table = SixteenColorPalette();
    TableMatcher match(table);
    long mismatches = 0;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const auto fast = match(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                        static_cast<std::uint8_t>(b));
                const auto exact = NearestOnSide(table, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                                 static_cast<std::uint8_t>(b));
                // Every mismatch is counted, but only the first five are reported, so a broken
                // matcher cannot flood the output.
                if (fast != exact && ++mismatches <= 5)
                    ADD_FAILURE() << "colour " << r << "," << g << "," << b << ": " << int{fast} << " != " << int{exact};
            }
    EXPECT_EQ(mismatches, 0);
}

struct TableCase {
    std::string name;
    std::vector<RGBQuad> table;
};

// Draws each channel uniformly from lo to hi inclusive. A fixed seed makes every run build the
// same table.
std::vector<RGBQuad> randomTable(std::size_t size, unsigned seed, int lo = 0, int hi = 255) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> channel(lo, hi);
    std::vector<RGBQuad> table(size);
    for (auto& q : table)
        q = rgb(static_cast<std::uint8_t>(channel(rng)), static_cast<std::uint8_t>(channel(rng)),
                static_cast<std::uint8_t>(channel(rng)));
    return table;
}

// Each table at the default level, the extremes and their neighbours, and one
// more: the sides move, and with them which cells hold one entry.
class TableMatcherSample : public testing::TestWithParam<std::tuple<TableCase, int>> {};

// Every colour of a coarse grid (step 3, which crosses every cell in every
// position), the colours on both sides of every cell edge (at 4 and at 8
// levels a channel), random colours, and the colours right at the table's
// entries; each matched twice, by a fresh cell and by a settled one.
TEST_P(TableMatcherSample, EqualsTheExactRule) {
    const auto& table = std::get<0>(GetParam()).table;
    // The second parameter is the boundary level, so each table is also checked with boundaries
    // that move its entries from one side to the other.
    const DarkBoundary boundary(std::get<1>(GetParam()));
    TableMatcher match(table, boundary);
    std::vector<RGBQuad> colors;
    for (int r = 0; r < 256; r += 17)
        for (int g = 1; g < 256; g += 3)
            for (int b = 2; b < 256; b += 5) colors.push_back(rgb(r, g, b));
    for (int r = 3; r < 256; r += 20)
        for (int g = 3; g < 256; g += 12)
            for (int b = 3; b < 256; b += 4) {
                colors.push_back(rgb(r, g, b));
                // These neighbours lie one step past the grid point, so they fall on the other
                // side of a cell edge that the point touches.
                colors.push_back(rgb(r + 1, g + 1, b + 1));
                colors.push_back(rgb(r, g + 1, b));
            }
    std::mt19937 rng(7);
    for (int i = 0; i < 100000; ++i) colors.push_back(rgb(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF));
    // Each entry's own colour is an exact hit, with a distance of zero.
    for (const RGBQuad q : table) colors.push_back(q);
    colors.insert(colors.end(), colors.begin(), colors.end());
    long mismatches = 0;
    for (const RGBQuad q : colors) {
        const auto fast = match(q.red, q.green, q.blue);
        const auto exact = NearestOnSide(table, q.red, q.green, q.blue, boundary);
        if (fast != exact && ++mismatches <= 5)
            ADD_FAILURE() << "colour " << int{q.red} << "," << int{q.green} << "," << int{q.blue} << ": "
                          << int{fast} << " != " << int{exact};
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_P(TableMatcherSample, KeepsEveryEntryItselfUnlessAnEarlierEntryIsTheSame) {
    const auto& table = std::get<0>(GetParam()).table;
    const DarkBoundary boundary(std::get<1>(GetParam()));
    // An entry's own colour lies on the entry's side, whatever the level.
    TableMatcher match(table, boundary);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto index = match(table[i].red, table[i].green, table[i].blue);
        // A duplicate entry at a later index is answered with the first equal entry, through the
        // lowest-index tie rule, so only the colour is compared and the index may be lower.
        EXPECT_EQ(table[index], table[i]) << "entry " << i;
        EXPECT_LE(index, i);
    }
}

// Whole rows, as the conversions match 24- and 32-bit rows: every pixel equal
// to the exact rule, nothing written past the row. Rows of random colours
// (mixed cells, met fresh and settled), a smooth ramp (runs of one-entry cells,
// after which the next rows take the one-entry shortcut) and random colours
// again; widths around the eight-pixel step and the 24-bit load's end.
TEST_P(TableMatcherSample, MatchesWholeRowsAsEachPixelAlone) {
    const auto& table = std::get<0>(GetParam()).table;
    const DarkBoundary boundary(std::get<1>(GetParam()));
    std::mt19937 rng(11);
    // Stride 3 gives 24-bit pixels and stride 4 gives 32-bit ones. One matcher serves every width
    // and kind within a stride, so later rows meet cells settled by earlier ones.
    for (const int stride : {3, 4}) {
        TableMatcher match(table, boundary);
        for (const std::int32_t width : {1, 7, 8, 9, 10, 11, 16, 17, 37, 203, 1031}) {
            for (const char* kind : {"random", "random", "ramp", "ramp", "random"}) {
                // "random" and "ramp" both start with 'r', so the second letter tells them apart.
                const bool ramp = kind[1] == 'a';
                std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * stride);
                for (std::int32_t x = 0; x < width; ++x) {
                    std::uint8_t* p = row.data() + static_cast<std::size_t>(x) * stride;
                    for (int c = 0; c < stride; ++c)
                        p[c] = ramp && c < 3 ? static_cast<std::uint8_t>((x * 255 / width + 40 * c) & 0xFF)
                                             : static_cast<std::uint8_t>(rng());
                }
                // Eight spare bytes hold the 0xEE marker, so any write past the row's width shows
                // up below.
                std::vector<std::uint8_t> out(static_cast<std::size_t>(width) + 8, 0xEE);
                match.MatchRow(row.data(), stride, width, out.data());
                long mismatches = 0;
                for (std::int32_t x = 0; x < width; ++x) {
                    const std::uint8_t* p = row.data() + static_cast<std::size_t>(x) * stride;
                    // A row stores blue, green and red in bytes 0, 1 and 2, hence the reversed
                    // reads.
                    const auto exact = NearestOnSide(table, p[2], p[1], p[0], boundary);
                    if (out[static_cast<std::size_t>(x)] != exact && ++mismatches <= 3)
                        ADD_FAILURE() << kind << " row, stride " << stride << ", width " << width << ", x " << x
                                      << ": " << int{out[static_cast<std::size_t>(x)]} << " != " << int{exact};
                }
                EXPECT_EQ(mismatches, 0);
                for (std::size_t k = static_cast<std::size_t>(width); k < out.size(); ++k)
                    EXPECT_EQ(out[k], 0xEE) << "written past a row of " << width;
            }
        }
    }
}

// The conversions copy a matcher for each band of rows. A copy of a settled
// matcher answers from the answers made so far and settles new cells in room of
// its own, so that neither disturbs the other.
TEST(TableMatcher, CopiesKeepTheirAnswersApart) {
    const auto table = HalftonePalette();
    std::mt19937 rng(3);
    const auto randomColors = [&](int count) {
        std::vector<RGBQuad> colors(static_cast<std::size_t>(count));
        for (auto& q : colors) q = rgb(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF);
        return colors;
    };
    const auto mismatchesOf = [&](TableMatcher& match, const std::vector<RGBQuad>& colors) {
        long mismatches = 0;
        for (const RGBQuad q : colors)
            mismatches += match(q.red, q.green, q.blue) != NearestOnSide(table, q.red, q.green, q.blue);
        return mismatches;
    };
    TableMatcher original(table);
    const auto settled = randomColors(20000);
    EXPECT_EQ(mismatchesOf(original, settled), 0);
    // The copy is taken after the original has settled the first 20000 colours, so it starts from
    // those answers.
    TableMatcher copy(original);
    EXPECT_EQ(mismatchesOf(copy, settled), 0);
    const auto onlyCopy = randomColors(20000);
    const auto onlyOriginal = randomColors(20000);
    EXPECT_EQ(mismatchesOf(copy, onlyCopy), 0);
    EXPECT_EQ(mismatchesOf(original, onlyOriginal), 0);
    // Colours settled only by the copy must still come out right from the original, and the
    // reverse on the next line.
    EXPECT_EQ(mismatchesOf(original, onlyCopy), 0);
    EXPECT_EQ(mismatchesOf(copy, onlyOriginal), 0);
}

// Entries two levels apart, so that colours half-way lie exactly between them.
std::vector<RGBQuad> tiedTable() {
    // For example, (101, 100, 100) is one step from both entry 0 and entry 1. Entries 5 and 6 have
    // luma 127701 and 128299, on either side of 128000, so a colour midway between them is a tie
    // across the two sides.
    return {rgb(100, 100, 100), rgb(102, 100, 100), rgb(100, 102, 100), rgb(100, 100, 102), rgb(98, 100, 100),
            rgb(127, 128, 128), rgb(129, 128, 128), rgb(128, 126, 128), rgb(128, 130, 128), rgb(8, 8, 8),
            rgb(8, 10, 8), rgb(247, 247, 247), rgb(247, 249, 247)};
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableMatcherSample,
    testing::Combine(testing::Values(TableCase{"halftone", HalftonePalette()},
                                     TableCase{"sixteen", SixteenColorPalette()},
                                     TableCase{"ties", tiedTable()},
                                     TableCase{"one_entry", {rgb(90, 10, 200)}},
                                     TableCase{"black_white", {rgb(0, 0, 0), rgb(255, 255, 255)}},
                                     TableCase{"duplicates", {rgb(0, 0, 0), rgb(50, 50, 50), rgb(0, 0, 0),
                                                              rgb(255, 0, 0), rgb(50, 50, 50), rgb(255, 255, 255)}},
                                     TableCase{"all_dark", randomTable(12, 1, 0, 110)},
                                     TableCase{"all_light", randomTable(12, 2, 150, 255)},
                                     TableCase{"random_16", randomTable(16, 3)},
                                     TableCase{"random_100", randomTable(100, 4)},
                                     TableCase{"random_256", randomTable(256, 5)}),
                     testing::Values(DarkBoundary::kDefaultLevel, 0, 1, 90, 255, 256)),
    [](const auto& info) {
        // Builds names such as "halftone_level_90", so a failure shows which table and level it
        // came from.
        return std::get<0>(info.param).name + "_level_" + std::to_string(std::get<1>(info.param));
    });

}  // namespace
}  // namespace tessarine
