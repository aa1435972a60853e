// The luma sums of the mean-luma drawing modes: each layout's rows weighed as
// its pixel reads give them, the vector loops against the plain formula at every
// tail length, the column sums folded before they could overflow and into three
// bytes, and the means against the division of doubles.

#include "conversion/text_art/luma_sums.h"
#include "tests/conversion/text_art/stored_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tessarine {
namespace {

std::uint32_t lumaOf(TColor color) {
    const RGBQuad q = ToRGBQuad(color);
    return 299u * q.red + 587u * q.green + 114u * q.blue;
}

class LayoutLumas : public ::testing::TestWithParam<StoredLayout> {};

// Each row's lumas added to sums that already hold something, for widths
// around the vector loops' steps, and for fewer pixels than the row holds.
TEST_P(LayoutLumas, AreThoseOfThePixelReads) {
    for (const std::int32_t width : {1, 7, 8, 9, 10, 16, 17, 33}) {
        SCOPED_TRACE("width " + std::to_string(width));
        const auto bitmap = WithRandomPixels(GetParam().make(width, 3), static_cast<unsigned>(width));
        LumaRowAdder adder(*bitmap);
        std::vector<TColor> colors(static_cast<std::size_t>(width));
        for (const std::int32_t used : {width, width - 1}) {
            for (std::int32_t y = 0; y < 3; ++y) {
                std::vector<std::uint32_t> sums(static_cast<std::size_t>(width) + 1, 1000);
                adder.Add(*bitmap, y, used, sums.data());
                bitmap->ReadRow(y, colors.data());
                for (std::int32_t x = 0; x <= width; ++x) {
                    const std::uint32_t expected = 1000 + (x < used ? lumaOf(colors[static_cast<std::size_t>(x)]) : 0);
                    ASSERT_EQ(sums[static_cast<std::size_t>(x)], expected) << "row " << y << ", pixel " << x;
                }
            }
        }
    }
}

// Up to kMostRows rows at once (a vector pass over 24-bit rows, row by row
// otherwise) add what each row added alone would, at widths around the
// vector step.
TEST_P(LayoutLumas, AddedSeveralAtOnceAreEachRowsAddedAlone) {
    constexpr int kRows = LumaRowAdder::kMostRows + 1;
    for (const std::int32_t width : {1, 8, 9, 10, 17, 33}) {
        const auto bitmap = WithRandomPixels(GetParam().make(width, kRows), static_cast<unsigned>(width) + 100);
        LumaRowAdder adder(*bitmap);
        for (int count = 1; count <= LumaRowAdder::kMostRows; ++count) {
            for (const std::int32_t y : {0, kRows - count}) {
                std::vector<std::uint32_t> expected(static_cast<std::size_t>(width) + 1, 77);
                for (int r = 0; r < count; ++r) adder.Add(*bitmap, y + r, width, expected.data());
                std::vector<std::uint32_t> sums(static_cast<std::size_t>(width) + 1, 77);
                adder.AddRows(*bitmap, y, count, width, sums.data());
                ASSERT_EQ(sums, expected) << "width " << width << ", rows " << y << " to " << y + count - 1;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutLumas, ::testing::ValuesIn(StoredLayouts()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BgrLumas, WeighRedGreenAndBlueApartAtEveryTailLength) {
    std::mt19937 random(7);
    for (std::int32_t width = 0; width <= 41; ++width) {
        // Exactly width pixels: a read past them would show under a sanitizer.
        std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * 3);
        for (auto& b : bgr) b = static_cast<std::uint8_t>(random());
        if (width > 0) {
            bgr[0] = 255, bgr[1] = 0, bgr[2] = 0;   // pure blue first: the weights cannot trade places unseen
        }
        std::vector<std::uint32_t> sums(static_cast<std::size_t>(width), 5);
        AddBgrLumas(bgr.data(), width, sums.data());
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = &bgr[static_cast<std::size_t>(x) * 3];
            ASSERT_EQ(sums[static_cast<std::size_t>(x)], 5u + 299u * p[2] + 587u * p[1] + 114u * p[0])
                << "width " << width << ", pixel " << x;
        }
    }
}

struct FoldCase {
    const char* name;
    GridAxis columns;
    std::int32_t rows;
};

class UnitSums : public ::testing::TestWithParam<FoldCase> {};

// White rows (luma 255000) summed into units: past 16843 rows a column's 32-bit
// sum would overflow, so the sums are folded into the units on the way.
TEST_P(UnitSums, AddEachUnitsColumnsOverAnyNumberOfRows) {
    const FoldCase& c = GetParam();
    UnitRowSums sums(c.columns);
    ASSERT_EQ(sums.Width(), c.columns.End());
    for (int round = 0; round < 2; ++round) {
        for (std::int32_t r = 0; r < c.rows; ++r) {
            for (std::int32_t x = 0; x < sums.Width(); ++x) sums.Columns()[x] += 255000 + static_cast<std::uint32_t>(x);
            sums.RowAdded();
        }
        std::vector<std::uint64_t> units(static_cast<std::size_t>(c.columns.Count()), 3);
        sums.AddTo(units.data());
        for (std::int64_t u = 0; u < c.columns.Count(); ++u) {
            std::uint64_t expected = 3;
            for (std::int64_t x = c.columns.Start(u); x < c.columns.Start(u + 1); ++x)
                expected += std::uint64_t(c.rows) * (255000 + static_cast<std::uint64_t>(x));
            ASSERT_EQ(units[static_cast<std::size_t>(u)], expected) << "round " << round << ", unit " << u;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, UnitSums,
    ::testing::Values(FoldCase{"one_pixel_units", GridAxis::Even(1, 5), 3}, FoldCase{"two", GridAxis::Even(2, 4), 3},
                      FoldCase{"four", GridAxis::Even(4, 3), 2}, FoldCase{"eight", GridAxis::Even(8, 2), 2},
                      FoldCase{"three", GridAxis::Even(3, 3), 4}, FoldCase{"fitted_uneven", GridAxis::Fitted(11, 4), 3},
                      FoldCase{"tall_four", GridAxis::Even(4, 2), 40000},
                      FoldCase{"tall_uneven", GridAxis::Fitted(7, 3), 40000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitSumsRange, FitInThirtyTwoBitsWhereTheCallerKnowsTheyDo) {
    UnitRowSums sums(GridAxis::Even(2, 2));
    for (std::int32_t x = 0; x < 4; ++x) sums.Columns()[x] = 255000u * (x + 1);
    sums.RowAdded();
    std::vector<std::uint32_t> units{1, 2};
    sums.AddTo(units.data());
    EXPECT_EQ(units, (std::vector<std::uint32_t>{1 + 255000u * 3, 2 + 255000u * 7}));
}

class UnitSums24 : public ::testing::TestWithParam<FoldCase> {};

// Three-byte sums (which the vector folds take eight at a time) added to
// sums already held, every byte of them carrying: a unit past the row's keeps
// its bytes, and a second round, from columns the fold set to 0, adds the same
// (both rounds together just below 2^24).
TEST_P(UnitSums24, AddEachUnitsColumnsIntoThreeBytes) {
    const FoldCase& c = GetParam();
    const auto count = static_cast<std::size_t>(c.columns.Count());
    UnitRowSums sums(c.columns);
    std::vector<LumaSum24> units;
    std::vector<std::uint64_t> expected;
    for (std::size_t u = 0; u <= count; ++u) {
        const std::uint64_t start = 0x00FF00 + 0x010101 * (u % 7);   // a carry out of the low byte on the first add
        units.emplace_back(start);
        expected.push_back(start);
    }
    std::vector<std::size_t> unitOf;
    for (std::size_t u = 0; u < count; ++u)
        unitOf.resize(static_cast<std::size_t>(c.columns.Start(static_cast<std::int64_t>(u) + 1)), u);
    for (int round = 0; round < 2; ++round) {
        for (std::int32_t r = 0; r < c.rows; ++r) {
            for (std::int32_t x = 0; x < sums.Width(); ++x) {
                const std::uint32_t luma = 255000 - static_cast<std::uint32_t>((x * 7919 + r * 104729) % 4000);
                sums.Columns()[x] += luma;
                expected[unitOf[static_cast<std::size_t>(x)]] += luma;
            }
            sums.RowAdded();
        }
        sums.AddTo(units.data());
        for (std::size_t u = 0; u <= count; ++u) {
            ASSERT_LT(expected[u], std::uint64_t{1} << 24) << "the case's sums must fit three bytes";
            ASSERT_EQ(static_cast<std::uint32_t>(units[u]), expected[u]) << "round " << round << ", unit " << u;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, UnitSums24,
    ::testing::Values(FoldCase{"one_pixel_seven", GridAxis::Even(1, 7), 30}, FoldCase{"one_pixel_eight", GridAxis::Even(1, 8), 30},
                      FoldCase{"one_pixel_seventeen", GridAxis::Even(1, 17), 30},
                      FoldCase{"two_nine", GridAxis::Even(2, 9), 15}, FoldCase{"two_sixteen", GridAxis::Even(2, 16), 15},
                      FoldCase{"four_eight", GridAxis::Even(4, 8), 7}, FoldCase{"four_twenty_three", GridAxis::Even(4, 23), 7},
                      FoldCase{"eight_eight", GridAxis::Even(8, 8), 3}, FoldCase{"eight_seventeen", GridAxis::Even(8, 17), 3},
                      FoldCase{"three_nineteen", GridAxis::Even(3, 19), 10},
                      FoldCase{"fitted_uneven", GridAxis::Fitted(61, 19), 7}),
    [](const auto& info) { return std::string(info.param.name); });

struct MeansCase {
    const char* name;
    std::vector<std::int64_t> widths;
    std::int64_t height;
};

class MeanLumas : public ::testing::TestWithParam<MeansCase> {};

// Every sum a unit of the case can have (0 to 255000 x its pixels), through
// each unit in turn, against the division of doubles, bit for bit; the sums
// in each width the means take.
TEST_P(MeanLumas, AreTheDivisionsOfDoublesForEverySum) {
    const MeansCase& c = GetParam();
    const std::size_t count = c.widths.size();
    UnitMeans means(c.widths);
    std::vector<LumaSum24> sums24(count);
    std::vector<std::uint32_t> sums32(count);
    std::vector<std::uint64_t> sums64(count);
    std::vector<double> got24(count), got32(count), got64(count);
    std::int64_t largest = 0;
    for (const std::int64_t w : c.widths) largest = std::max(largest, w * c.height);
    for (std::uint64_t first = 0; first <= 255000u * static_cast<std::uint64_t>(largest); first += count) {
        for (std::size_t u = 0; u < count; ++u) {
            const std::uint64_t sum = std::min<std::uint64_t>(first + u, 255000u * c.widths[u] * c.height);
            sums24[u] = LumaSum24(sum);
            sums32[u] = static_cast<std::uint32_t>(sum);
            sums64[u] = sum;
        }
        means.Compute(sums24.data(), c.height, got24.data());
        means.Compute(sums32.data(), c.height, got32.data());
        means.Compute(sums64.data(), c.height, got64.data());
        for (std::size_t u = 0; u < count; ++u) {
            const double expected =
                static_cast<double>(sums64[u]) / (1000.0 * static_cast<double>(c.height) * static_cast<double>(c.widths[u]));
            ASSERT_EQ(std::memcmp(&got24[u], &expected, sizeof expected), 0)
                << "sum " << sums64[u] << ", unit " << u << ": " << got24[u] << " for " << expected;
            ASSERT_EQ(std::memcmp(&got32[u], &expected, sizeof expected), 0) << "sum " << sums64[u] << ", unit " << u;
            ASSERT_EQ(std::memcmp(&got64[u], &expected, sizeof expected), 0) << "sum " << sums64[u] << ", unit " << u;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Units, MeanLumas,
    ::testing::Values(MeansCase{"one_pixel", std::vector<std::int64_t>(19, 1), 1},
                      MeansCase{"three_by_one", std::vector<std::int64_t>(16, 3), 1},
                      MeansCase{"two_by_three", std::vector<std::int64_t>(9, 2), 3},
                      MeansCase{"four_by_four", std::vector<std::int64_t>(24, 4), 4},
                      MeansCase{"seven_by_seven", std::vector<std::int64_t>(17, 7), 7},
                      MeansCase{"thirteen_by_five", std::vector<std::int64_t>(8, 13), 5},
                      MeansCase{"uneven_widths", {5, 6, 5, 6, 6, 5, 6, 5, 6, 5, 7}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A unit row of another height takes divisors of its own, and the next of the
// first height its first ones again.
TEST(MeanLumas, FollowTheUnitRowsHeight) {
    UnitMeans means(std::vector<std::int64_t>(9, 2));
    std::vector<LumaSum24> sums(9, LumaSum24(255000 * 6));
    std::vector<double> got(9);
    for (const std::int64_t height : {3, 4, 3, 6}) {
        means.Compute(sums.data(), height, got.data());
        for (const double mean : got) ASSERT_EQ(mean, 255.0 * 3 / static_cast<double>(height)) << "height " << height;
    }
}

}  // namespace
}  // namespace tessarine
