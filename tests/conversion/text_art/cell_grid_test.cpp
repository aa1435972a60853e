// The grid's axes: even cells of a step, and fitted cells whose boundaries fall
// at floor(i x length / cells), walked in order without a division.

#include "conversion/text_art/cell_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tessarine {
namespace {

struct AxisCase {
    const char* name;
    GridAxis axis;
    std::vector<std::int64_t> starts;   // every boundary, or only the first ones when `end` is given
    std::int64_t end = -1;              // Start(Count()) when `starts` lists only the first ones
    std::int64_t count = -1;            // when `starts` lists only the first ones
};

class GridAxes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(GridAxes, PutTheBoundariesWhereExpected) {
    const AxisCase& c = GetParam();
    const GridAxis& axis = c.axis;
    const std::int64_t count = c.count >= 0 ? c.count : static_cast<std::int64_t>(c.starts.size()) - 1;
    ASSERT_EQ(axis.Count(), std::max<std::int64_t>(count, 0));
    for (std::size_t i = 0; i < c.starts.size(); ++i) EXPECT_EQ(axis.Start(static_cast<std::int64_t>(i)), c.starts[i]) << i;
    const std::int64_t end = c.end >= 0 ? c.end : c.starts.back();
    EXPECT_EQ(axis.End(), end);
}

TEST_P(GridAxes, WalkGivesTheSizesOfTheBoundaries) {
    const GridAxis& axis = GetParam().axis;
    // Long axes are checked at their start and their end; the walk runs through.
    AxisWalk walk(axis);
    std::int64_t sizes = 0;
    std::int64_t smallest = std::numeric_limits<std::int64_t>::max();
    std::int64_t largest = 0;
    const std::int64_t checked = std::min<std::int64_t>(axis.Count(), 1 << 20);
    for (std::int64_t i = 0; i < checked; ++i) {
        const std::int64_t size = walk.Next();
        ASSERT_EQ(size, axis.Size(i)) << i;
        sizes += size;
        smallest = std::min(smallest, size);
        largest = std::max(largest, size);
    }
    if (checked == axis.Count() && checked > 0) {
        EXPECT_EQ(sizes, axis.End());
        EXPECT_LE(largest - smallest, 1);
        EXPECT_EQ(largest, axis.LargestCell());
        EXPECT_EQ(axis.Uniform(), smallest == largest);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridAxes,
    ::testing::Values(
        // The window's cells: the remainder past the last one is in no cell.
        AxisCase{"even_4_of_3", GridAxis::Even(4, 3), {0, 4, 8, 12}},
        AxisCase{"even_none", GridAxis::Even(5, 0), {0}},
        AxisCase{"even_widest", GridAxis::Even(2147483647, 1), {0, 2147483647}},
        // Fitted: the whole length, cells floor or ceil of length / cells.
        AxisCase{"fitted_divides", GridAxis::Fitted(10, 5), {0, 2, 4, 6, 8, 10}},
        AxisCase{"fitted_10_in_3", GridAxis::Fitted(10, 3), {0, 3, 6, 10}},
        AxisCase{"fitted_11_in_3", GridAxis::Fitted(11, 3), {0, 3, 7, 11}},
        AxisCase{"fitted_227_in_7", GridAxis::Fitted(227, 7), {0, 32, 64, 97, 129, 162, 194, 227}},
        AxisCase{"fitted_one_cell", GridAxis::Fitted(13, 1), {0, 13}},
        AxisCase{"fitted_one_a_pixel", GridAxis::Fitted(4, 4), {0, 1, 2, 3, 4}},
        AxisCase{"fitted_more_cells_than_pixels", GridAxis::Fitted(3, 80), {0, 1, 2, 3}},
        AxisCase{"fitted_no_pixels", GridAxis::Fitted(0, 80), {0}},
        AxisCase{"fitted_227_in_113", GridAxis::Fitted(227, 113), {0, 2, 4, 6}, 227, 113},
        AxisCase{"fitted_768_in_80", GridAxis::Fitted(768, 80), {0, 9, 19, 28, 38, 48}, 768, 80},
        AxisCase{"fitted_largest_in_2", GridAxis::Fitted(2147483647, 2), {0, 1073741823, 2147483647}},
        AxisCase{"fitted_largest_in_largest_but_one", GridAxis::Fitted(2147483647, 2147483646), {0, 1, 2}, 2147483647,
                 2147483646}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FittedAxis, ThatTheCellsDivideIsEven) {
    const GridAxis axis = GridAxis::Fitted(5000, 1250);
    EXPECT_TRUE(axis.Uniform());
    EXPECT_EQ(axis.Step(), 4);
    EXPECT_FALSE(GridAxis::Fitted(5001, 1250).Uniform());
}

TEST(CellGrids, CountTheirOwnCellsPixels) {
    const CellGrid grid{GridAxis::Fitted(5, 2), GridAxis::Fitted(7, 3)};   // columns 2, 3; rows 2, 2, 3
    EXPECT_EQ(grid.CellPixels(0, 0), 4);
    EXPECT_EQ(grid.CellPixels(1, 0), 6);
    EXPECT_EQ(grid.CellPixels(1, 2), 9);
}

}  // namespace
}  // namespace tessarine
