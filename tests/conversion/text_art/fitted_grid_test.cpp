// Generate on fitted grids: an exact number of cells of uneven size that cover
// the whole picture, each decided by the majority of its own pixels, counted
// alike by every counting path.

#include "conversion/errors.h"
#include "conversion/picture/picture.h"
#include "conversion/text_art/cell_counter.h"
#include "conversion/text_art/cell_grid.h"
#include "conversion/text_art/generator.h"
#include "conversion/text_art/output_text.h"
#include "conversion/text_art/two_color_reduction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tessarine {
namespace {

// A 24-bit picture, one character a pixel: '#' black, anything else white.
std::unique_ptr<TBitmap> CharPicture(const std::vector<std::string>& rows) {
    // The width comes from the first row only, so every row must be at least that long; no rows
    // give a 0 by 0 picture.
    const auto height = static_cast<std::int32_t>(rows.size());
    const auto width = height == 0 ? 0 : static_cast<std::int32_t>(rows.front().size());
    auto bitmap = TBitmap::CreateIndependent(width, height, DibLayout{});
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* p = bitmap->ScanLine(y);
        // x walks bytes, so x / 3 is the pixel column: bytes 3, 4 and 5 all belong to pixel 1. A
        // '#' sets all three bytes to 0, any other character sets them to 255.
        for (std::int32_t x = 0; x < 3 * width; ++x) p[x] = rows[y][x / 3] == '#' ? 0 : 255;
    }
    return bitmap;
}

// Every byte of every row gets the same value, so the picture is all black or all white; a height
// of 0 makes no rows and a width of 0 writes no bytes.
std::unique_ptr<TBitmap> FilledPicture(std::int32_t width, std::int32_t height, bool dark) {
    auto bitmap = TBitmap::CreateIndependent(width, height, DibLayout{});
    for (std::int32_t y = 0; y < height; ++y) std::fill_n(bitmap->ScanLine(y), 3 * width, dark ? 0 : 255);
    return bitmap;
}

// Collects each appended line in order, so a test can compare the whole output at once.
class Lines final : public LineSink {
public:
    void AppendLine(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// Foreground '#' and background '.' make the expected lines read like the pictures. A direction
// given no count (nullopt) keeps the window's even cells and uses its step text, which defaults to
// 4.
GenerateSettings Fitted(std::optional<std::int32_t> columns, std::optional<std::int32_t> rows,
                        std::string stepX = "4", std::string stepY = "4") {
    GenerateSettings s;
    s.stepXText = std::move(stepX);
    s.stepYText = std::move(stepY);
    s.foreground = "#";
    s.background = ".";
    s.fittedColumns = columns;
    s.fittedRows = rows;
    return s;
}

// The picture takes ownership of the bitmap, and Generate then appends one line per grid row to
// the collector.
std::vector<std::string> GenerateLines(std::unique_ptr<TBitmap> bitmap, const GenerateSettings& settings) {
    TPicture picture;
    picture.Assign(std::move(bitmap));
    Lines out;
    Generate(picture, settings, out);
    return out.lines;
}

// One picture drawn with '#' and '.', its settings, and the exact lines Generate must give.
struct FitCase {
    const char* name;
    std::vector<std::string> picture;
    GenerateSettings settings;
    std::vector<std::string> lines;
};

class FittedGrids : public ::testing::TestWithParam<FitCase> {};

// CharPicture builds a fresh picture each run, so whatever Generate does to the picture never
// carries over between cases.
TEST_P(FittedGrids, GiveTheLines) {
    const FitCase& c = GetParam();
    EXPECT_EQ(GenerateLines(CharPicture(c.picture), c.settings), c.lines);
}

// Worked cases: 11 rows in 3 are [0,3) [3,7) [7,11), so dark rows 7 to 9 make the last cell 3 of 4
// dark. A vertical step of 2 on 3 rows gives one row [0,2), which never reads the dark third row.
// A step of 3 on 6 columns beside 5 rows fitted in 2 gives rows [0,2) [2,5). With both directions
// fitted, the step texts "x" and "$" are never parsed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FittedGrids,
    ::testing::Values(
        // 10 in 3: cells [0,3) [3,6) [6,10). Boundaries rounded up instead
        // ([0,4) [4,7) [7,10)) would leave every cell light.
        FitCase{"boundaries_round_down", {"...##....."}, Fitted(3, 1), {".#."}},
        // 11 in 3: [0,3) [3,7) [7,11); the last pixel columns are in a cell.
        FitCase{"last_columns_covered", {"........###"}, Fitted(3, 1), {"..#"}},
        // Each cell's own majority: 2 of 3 is dark, 2 of 4 (exactly half) is not.
        FitCase{"majority_of_each_cell", {"##.....##."}, Fitted(3, 1), {"#.."}},
        // Rows alike: 10 in 3 is rows [0,3) [3,6) [6,10).
        FitCase{"rows_boundaries", {".", ".", ".", "#", "#", ".", ".", ".", ".", "#"}, Fitted(1, 3), {".", "#", "."}},
        FitCase{"last_rows_covered", {".", ".", ".", ".", ".", ".", ".", "#", "#", "#", "."}, Fitted(1, 3),
                {".", ".", "#"}},
        // 5 x 5 in 2 x 2: cells of 4, 6, 6 and 9 pixels (thresholds 2, 3, 3, 4).
        FitCase{"cells_of_four_sizes",
                {"##...", "#....", "..###", "...#.", "...#."}, Fitted(2, 2), {"#.", ".#"}},
        FitCase{"cells_of_four_sizes_at_half",
                {"##...", ".....", "..#..", "...#.", "...##"}, Fitted(2, 2), {"..", ".."}},
        // More cells than pixels: one a pixel.
        FitCase{"one_cell_a_pixel", {"#.#", ".#."}, Fitted(80, 40), {"#.#", ".#."}},
        FitCase{"one_a_pixel_across", {"#.##."}, Fitted(80, 1), {"#.##."}},
        // A fitted direction beside the window's even cells of the other.
        FitCase{"fitted_columns_even_rows", {"...##.....", "...##.....", "##########"}, Fitted(3, std::nullopt, "4", "2"),
                {".#."}},
        FitCase{"even_columns_fitted_rows", {"###...", "###...", "......", "......", "...###"},
                Fitted(std::nullopt, 2, "3", "4"), {"#.", ".."}},
        // A flat picture still gives a row, a tall one a column.
        FitCase{"flat_picture", {"####################...................."}, Fitted(4, 1), {"##.."}},
        FitCase{"fitted_step_text_unread", {"##", "##"}, Fitted(1, 1, "x", "$"), {"#"}}),
    [](const auto& info) { return std::string(info.param.name); });

// No rows means no lines. Rows with no columns give one empty line per fitted row, and here that
// is 2 rows out of the 4 pixel rows.
TEST(FittedGridsWithoutPixels, GiveNoLinesOrEmptyOnes) {
    EXPECT_TRUE(GenerateLines(FilledPicture(5, 0, true), Fitted(3, 3)).empty());
    EXPECT_TRUE(GenerateLines(FilledPicture(0, 0, true), Fitted(3, 3)).empty());
    EXPECT_EQ(GenerateLines(FilledPicture(0, 4, true), Fitted(3, 2)), (std::vector<std::string>{"", ""}));
}

// Only the direction without a fitted count reads its step, so a vertical "x" and a horizontal "0"
// both throw, and nothing reaches the sink before they do.
TEST(FittedGridsBesideSteps, StillParseTheOtherStep) {
    TPicture picture;
    picture.Assign(FilledPicture(4, 4, true));
    Lines out;
    EXPECT_THROW(Generate(picture, Fitted(2, std::nullopt, "4", "x"), out), Error);
    EXPECT_THROW(Generate(picture, Fitted(std::nullopt, 2, "0", "4"), out), Error);
    EXPECT_TRUE(out.lines.empty());
}

// ---------------------------------------------------------------------------
// All-dark cells at each counting path's limits: the nibble path's byte lanes
// (4 wide, emptied every 63 rows), the bit path's 64-bit windows, and cells of
// uneven widths; every cell must count all of its pixels.

struct DarkCase {
    const char* name;
    // Picture size in pixels, then the fitted column and row counts.
    std::int32_t width, height;
    std::int32_t columns, rows;
    bool nibbles;   // the grid's columns take the nibble path on monochrome rows
};

// Lets gtest name a failing parameter by its name alone.
void PrintTo(const DarkCase& c, std::ostream* os) { *os << c.name; }

class AllDarkCells : public ::testing::TestWithParam<DarkCase> {};

// The colourful picture is counted through colour reads and the reduced one through monochrome
// bits. The reduced one is counted again through colour reads forced by Path::Colors, and all
// three must match the grid's own pixel counts.
TEST_P(AllDarkCells, CountEveryPixelOnEveryPath) {
    const DarkCase& c = GetParam();
    const CellGrid grid{GridAxis::Fitted(c.width, c.columns), GridAxis::Fitted(c.height, c.rows)};
    auto colorful = FilledPicture(c.width, c.height, true);
    auto reduced = FilledPicture(c.width, c.height, true);
    ReduceToTwoColors(*reduced);
    // The bit path needs the reduced bitmap stored as device monochrome. The assert stops the test
    // before it checks counts that would not use that path.
    ASSERT_EQ(reduced->StorageKind(), TBitmap::Storage::DeviceMonochrome);

    detail::CellCounter colors(*colorful, grid);
    detail::CellCounter bits(*reduced, grid);
    detail::CellCounter bitmapColors(*reduced, grid, detail::CellCounter::Path::Colors);
    ASSERT_TRUE(bits.UsesMonochromeBits());
    // The nibble choice depends on the column axis alone, so each case fixes which path its sizes
    // reach.
    EXPECT_EQ(detail::BitRowCounter(grid.columns).UsesNibbles(), c.nibbles);
    // The same buffer goes to every counter and every row without being cleared, so each Count
    // must write every cell rather than add to it.
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(grid.columns.Count()));
    for (std::int64_t r = 0; r < grid.rows.Count(); ++r) {
        std::vector<std::uint64_t> expected(counts.size());
        // Every pixel is dark, so each cell's expected count is its full pixel count. In
        // nibbles_63_rows that is 4 x 63 = 252.
        for (std::int64_t col = 0; col < grid.columns.Count(); ++col)
            expected[static_cast<std::size_t>(col)] = static_cast<std::uint64_t>(grid.CellPixels(col, r));
        for (detail::CellCounter* counter : {&colors, &bits, &bitmapColors}) {
            counter->Count(r, counts.data());
            ASSERT_EQ(counts, expected) << "grid row " << r;
        }
    }

    // End to end, an all-dark picture must print every cell as '#', one line per grid row.
    GenerateSettings settings = Fitted(c.columns, c.rows);
    const std::vector<std::string> lines = GenerateLines(FilledPicture(c.width, c.height, true), settings);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(grid.rows.Count()));
    for (const std::string& line : lines) EXPECT_EQ(line, std::string(static_cast<std::size_t>(grid.columns.Count()), '#'));
}

// Uneven splits here: 9 in 2 is 4 and 5, 127 in 2 is 63 and 64, and 259 in 2 is 129 and 130. 190
// rows in 3 are [0,63) [63,126) [126,190), so cells end exactly at 63 and at one past a multiple
// of it.
INSTANTIATE_TEST_SUITE_P(
    Limits, AllDarkCells,
    ::testing::Values(DarkCase{"nibbles_63_rows", 8, 63, 2, 1, true},
                      DarkCase{"nibbles_64_rows", 8, 64, 2, 1, true},
                      DarkCase{"nibbles_126_rows", 8, 126, 2, 1, true},
                      DarkCase{"nibbles_127_rows", 12, 127, 3, 1, true},
                      DarkCase{"nibbles_uneven_rows_around_63", 4, 190, 1, 3, true},
                      DarkCase{"nibbles_one_word_and_a_tail", 76, 64, 19, 1, true},
                      DarkCase{"bits_4_and_5_wide_64_rows", 9, 64, 2, 1, false},
                      DarkCase{"bits_64_wide", 128, 3, 2, 1, false},
                      DarkCase{"bits_65_wide", 130, 3, 2, 1, false},
                      DarkCase{"bits_63_and_64_wide", 127, 2, 2, 1, false},
                      DarkCase{"bits_129_and_130_wide", 259, 2, 2, 2, false},
                      DarkCase{"bits_across_words_uneven", 1000, 5, 77, 2, false},
                      DarkCase{"bits_one_a_pixel", 70, 2, 70, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Fitted grids on random pictures: every path against the pixel reads.

struct RandomCase {
    // Picture size, then the fitted column and row counts.
    std::int32_t width, height, columns, rows;
};

// Names a failing case by its sizes, such as 37x20 in 9x7.
void PrintTo(const RandomCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " in " << c.columns << "x" << c.rows;
}

// A fixed seed gives the same picture on each run. A pixel is dark when random() % 4 falls below
// (x / 5 + y / 3) % 4, so the chance steps through 0, 1/4, 1/2 and 3/4 in bands. The band x < 5, y
// < 3 is always light.
std::unique_ptr<TBitmap> RandomPicture(std::int32_t width, std::int32_t height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.'));
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            if (random() % 4 < static_cast<unsigned>((x / 5 + y / 3) % 4)) rows[y][x] = '#';
    return CharPicture(rows);
}

class FittedCounts : public ::testing::TestWithParam<RandomCase> {};

TEST_P(FittedCounts, EveryPathMatchesPixelReads) {
    const RandomCase& c = GetParam();
    const CellGrid grid{GridAxis::Fitted(c.width, c.columns), GridAxis::Fitted(c.height, c.rows)};
    TPicture picture;
    // The seed depends only on width and column count, so cases sharing both get the same picture.
    picture.Assign(RandomPicture(c.width, c.height, static_cast<unsigned>(c.width * 7 + c.columns)));
    // The bitmap is reduced in place, so both counters and the pixel reads below see the same
    // two-colour bitmap.
    ReduceToTwoColors(picture.Bitmap());
    TBitmap& reduced = picture.Bitmap();
    const TCanvas& canvas = reduced.Canvas();
    detail::CellCounter bits(reduced, grid);
    detail::CellCounter slow(reduced, grid, detail::CellCounter::Path::Colors);
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(grid.columns.Count()));
    std::vector<std::uint64_t> slowCounts(counts.size());
    for (std::int64_t r = 0; r < grid.rows.Count(); ++r) {
        std::vector<std::uint64_t> expected(counts.size());
        // Each boundary is floor(i x length / count), computed here with a division and not by the
        // axis, so a fault in the axis's walk cannot also appear in the expected counts. For
        // example, 37 in 9 puts column 1 at [4,8).
        for (std::int64_t col = 0; col < grid.columns.Count(); ++col) {
            // Boundaries worked out here as the definition gives them.
            for (std::int64_t y = r * c.height / grid.rows.Count(); y < (r + 1) * c.height / grid.rows.Count(); ++y)
                for (std::int64_t x = col * c.width / grid.columns.Count();
                     x < (col + 1) * c.width / grid.columns.Count(); ++x)
                    expected[static_cast<std::size_t>(col)] +=
                        IsDarkPixel(canvas.Pixels(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y))) ? 1 : 0;
        }
        // One call fills every column's dark-pixel count for grid row r.
        bits.Count(r, counts.data());
        slow.Count(r, slowCounts.data());
        ASSERT_EQ(counts, expected) << "bits, grid row " << r;
        ASSERT_EQ(slowCounts, expected) << "colours, grid row " << r;
    }
}

// Among these sizes, 64 in 63 gives one two-pixel cell beside one-pixel ones, and 768 in 80 gives
// cells of 9 and 10 pixels.
INSTANTIATE_TEST_SUITE_P(Sizes, FittedCounts,
                         ::testing::Values(RandomCase{37, 20, 9, 7}, RandomCase{227, 30, 113, 11},
                                           RandomCase{768, 9, 80, 2}, RandomCase{203, 97, 50, 30},
                                           RandomCase{200, 130, 40, 2}, RandomCase{129, 5, 2, 5},
                                           RandomCase{300, 3, 7, 1}, RandomCase{64, 64, 63, 63}));

// Rows handed in one at a time count as the same rows of a bitmap do.
TEST(BitRowCounters, CountRowsHandedInAsTheBitmapsRows) {
    // 40 rows in 3 give grid rows [0,13) [13,26) [26,40).
    TPicture picture;
    picture.Assign(RandomPicture(203, 40, 3));
    ReduceToTwoColors(picture.Bitmap());
    const TBitmap& reduced = picture.Bitmap();
    // 203 in 50 gives cells 4 and 5 pixels wide, 203 in 51 gives cells 3 and 4 wide, and 203 in
    // 203 gives one pixel per cell.
    for (const std::int32_t columns : {50, 51, 203}) {
        const CellGrid grid{GridAxis::Fitted(203, columns), GridAxis::Fitted(40, 3)};
        detail::CellCounter fromBitmap(reduced, grid);
        detail::BitRowCounter fromRows(grid.columns);
        std::vector<std::uint64_t> expected(static_cast<std::size_t>(columns));
        // The buffer holds 99 at first and the previous row's results later, so the counter must
        // start each grid row from zero.
        std::vector<std::uint64_t> counts(expected.size(), 99);
        for (std::int64_t r = 0; r < 3; ++r) {
            fromBitmap.Count(r, expected.data());
            // Begin takes the output buffer, Add takes each scan line of the grid row in order,
            // and End completes the row. The counts are compared only after End.
            fromRows.Begin(counts.data());
            // Start(r + 1) is where row r ends, so every scan line falls in exactly one grid row.
            for (std::int64_t y = grid.rows.Start(r); y < grid.rows.Start(r + 1); ++y)
                fromRows.Add(reduced.ScanLine(static_cast<std::int32_t>(y)));
            fromRows.End();
            ASSERT_EQ(counts, expected) << columns << " columns, grid row " << r;
        }
    }
}

}  // namespace
}  // namespace tessarine
