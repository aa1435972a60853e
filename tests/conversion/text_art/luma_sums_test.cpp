// The luma sums of the mean-luma drawing modes: each layout's rows weighed as
// its pixel reads give them, the vector loops against the plain formula at every
// tail length, and the column sums folded before they could overflow.

#include "conversion/text_art/luma_sums.h"
#include "tests/conversion/text_art/stored_layouts.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
}  // namespace tessarine
