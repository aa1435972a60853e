// The cell counts: the monochrome bit paths against the colours one by one.

#include "conversion/text_art/cell_counter.h"
#include "conversion/text_art/generator.h"
#include "conversion/picture/picture.h"
#include "support/drawn_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tessarine {
namespace {

using test_support::CollectLines;
using test_support::MakeBitmap;
using test_support::Settings;

// Reference counts read one pixel at a time through the canvas. Column c of grid row gridRow
// covers x from c*stepX to (c+1)*stepX-1 and y from gridRow*stepY to (gridRow+1)*stepY-1. For
// example, stepX 4, stepY 3, gridRow 2 and column 1 cover x 4..7 and y 6..8. Pixels past the last
// whole column are never read.
std::vector<std::uint64_t> CountsByPixelReads(TBitmap& bitmap, int stepX, int stepY, int columnCount, int gridRow) {
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(columnCount));
    const TCanvas& canvas = bitmap.Canvas();
    for (int c = 0; c < columnCount; ++c) {
        for (int y = gridRow * stepY; y < (gridRow + 1) * stepY; ++y) {
            for (int x = c * stepX; x < (c + 1) * stepX; ++x) counts[c] += IsDarkPixel(canvas.Pixels(x, y)) ? 1 : 0;
        }
    }
    return counts;
}

// Random dark and light areas of several densities, so cells of every count occur.
std::unique_ptr<TBitmap> RandomPicture(std::int32_t width, std::int32_t height, unsigned seed) {
    // The generator is seeded, so each case draws the same picture on every run.
    std::mt19937 random(seed);
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.'));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // The density is set by bands 5 pixels wide and 3 high. A pixel is replaced with
            // probability density/4. For example, x 12 and y 7 give (2+2)%4 = 0, so that pixel
            // always stays '.'.
            const unsigned density = static_cast<unsigned>((x / 5 + y / 3) % 4);  // 0..3 out of 4
            if (random() % 4 < density) rows[y][x] = "#ngr"[random() % 4];
        }
    }
    return MakeBitmap(rows);
}

// Picture size in pixels, then the cell size that is counted.
struct CountCase {
    std::int32_t width;
    std::int32_t height;
    std::int32_t stepX;
    std::int32_t stepY;
};

// gtest uses this to name a parameter in its messages, for example "37x20 by 3x3".
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " by " << c.stepX << "x" << c.stepY;
}

class CellCounts : public testing::TestWithParam<CountCase> {};

TEST_P(CellCounts, EveryPathMatchesPixelReads) {
    const CountCase& c = GetParam();
    TPicture picture;
    // The seed comes from the width and stepX: 37 wide with stepX 3 gives 37*31+3 = 1150.
    picture.Assign(RandomPicture(c.width, c.height, static_cast<unsigned>(c.width * 31 + c.stepX)));
    TBitmap& colorful = picture.Bitmap();
    // Integer division drops partial cells: 37 wide by 4 gives 9 columns, and the last pixel
    // column is left uncounted.
    const std::int32_t columns = c.width / c.stepX;
    const std::int32_t rows = c.height / c.stepY;
    ASSERT_GT(columns, 0);
    ASSERT_GT(rows, 0);

    // The colour path straight on the 24-bit picture.
    detail::CellCounter colors(colorful, c.stepX, c.stepY, columns, detail::CellCounter::Path::Colors);
    EXPECT_FALSE(colors.UsesMonochromeBits());
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(columns));
    for (std::int32_t r = 0; r < rows; ++r) {
        // One buffer is reused for every grid row and compared with fresh reference counts, so
        // Count must set each entry, not add to it.
        colors.Count(r, counts.data());
        ASSERT_EQ(counts, CountsByPixelReads(colorful, c.stepX, c.stepY, columns, r)) << "24-bit, grid row " << r;
    }

    // Both paths on the reduced, monochrome picture.
    colorful.SetPixelFormat(pf4bit);
    // The picture is reduced through 4-bit, then 1-bit, then device format. The assert that
    // follows requires device monochrome storage.
    colorful.SetPixelFormat(pf1bit);
    colorful.SetPixelFormat(pfDevice);
    TBitmap& reduced = picture.Bitmap();
    ASSERT_EQ(reduced.StorageKind(), TBitmap::Storage::DeviceMonochrome);
    // The default path is expected to take the monochrome bits. The second counter forces the
    // colour path over the same pixels, and both must equal the reference.
    detail::CellCounter bits(reduced, c.stepX, c.stepY, columns);
    detail::CellCounter slow(reduced, c.stepX, c.stepY, columns, detail::CellCounter::Path::Colors);
    EXPECT_TRUE(bits.UsesMonochromeBits());
    std::vector<std::uint64_t> slowCounts(static_cast<std::size_t>(columns));
    for (std::int32_t r = 0; r < rows; ++r) {
        bits.Count(r, counts.data());
        slow.Count(r, slowCounts.data());
        const auto expected = CountsByPixelReads(reduced, c.stepX, c.stepY, columns, r);
        ASSERT_EQ(counts, expected) << "monochrome bits, grid row " << r;
        ASSERT_EQ(slowCounts, expected) << "monochrome colours, grid row " << r;
    }
}

// The cases cover step 1, widths that leave a remainder (37 by 4), heights 63 and 64 with stepX 4
// (252 and 256 dark pixels a cell), cell widths around 64, cells wider than 128, and a single cell
// the whole width of the picture.
INSTANTIATE_TEST_SUITE_P(
    Steps, CellCounts,
    testing::Values(CountCase{37, 20, 1, 1}, CountCase{37, 20, 2, 1}, CountCase{37, 20, 3, 3},
                    CountCase{37, 20, 4, 4}, CountCase{33, 20, 4, 4}, CountCase{8, 8, 4, 4},
                    CountCase{150, 9, 4, 1}, CountCase{150, 9, 4, 2}, CountCase{129, 70, 4, 63},
                    CountCase{129, 70, 4, 64}, CountCase{131, 12, 5, 3}, CountCase{131, 12, 7, 2},
                    CountCase{200, 10, 8, 5}, CountCase{200, 10, 9, 1}, CountCase{200, 10, 63, 2},
                    CountCase{200, 10, 64, 2}, CountCase{200, 10, 65, 3}, CountCase{200, 4, 129, 4},
                    CountCase{200, 4, 200, 4}, CountCase{61, 5, 61, 1}, CountCase{64, 3, 32, 1},
                    CountCase{72, 3, 4, 1}));

// All-dark cells count every pixel on the monochrome bits path, at the heights
// where its per-byte partial sums would run past 255 (4 pixels a row, 64 rows
// and more), and Generate gives them the foreground string.
TEST(CellCountPaths, AllDarkCellsCountEveryPixel) {
    for (const std::int32_t stepX : {4, 8}) {
        for (const std::int32_t stepY : {63, 64, 65, 128, 200}) {
            TPicture picture;
            picture.Assign(MakeBitmap(std::vector<std::string>(static_cast<std::size_t>(stepY),
                                                               std::string(static_cast<std::size_t>(2 * stepX), '#'))));
            picture.Bitmap().SetPixelFormat(pf4bit);
            picture.Bitmap().SetPixelFormat(pf1bit);
            picture.Bitmap().SetPixelFormat(pfDevice);
            detail::CellCounter bits(picture.Bitmap(), stepX, stepY, 2);
            ASSERT_TRUE(bits.UsesMonochromeBits());
            std::vector<std::uint64_t> counts(2);
            bits.Count(0, counts.data());
            // The expected count per cell is stepX times stepY, for example 8 x 200 = 1600.
            const auto all = static_cast<std::uint64_t>(stepX) * static_cast<std::uint64_t>(stepY);
            EXPECT_EQ(counts, (std::vector<std::uint64_t>{all, all})) << stepX << " x " << stepY;
            CollectLines sink;
            GenerateSettings settings;
            settings.stepXText = std::to_string(stepX);
            settings.stepYText = std::to_string(stepY);
            settings.foreground = "#";
            settings.background = ".";
            Generate(picture, settings, sink);
            // Two all-dark cells in one grid row must give the single line "##".
            EXPECT_EQ(sink.lines, std::vector<std::string>{"##"}) << stepX << " x " << stepY;
        }
    }
}

// The whole command gives the same lines whichever path counts the cells:
// here the picture is already monochrome before the run, and the lines are
// compared with those that the colours of its pixel reads give.
TEST(CellCountPaths, GenerateMatchesPixelReadsOnLargerPicture) {
    TPicture picture;
    picture.Assign(RandomPicture(203, 97, 5));
    // The steps include 1x1, a cell 70 wide that leaves 203 - 140 = 63 columns unused, and a cell
    // 90 high that leaves 7 rows unused.
    for (const auto& [stepX, stepY] : std::vector<std::pair<int, int>>{{4, 4}, {3, 5}, {1, 1}, {70, 2}, {4, 90}}) {
        CollectLines sink;
        Generate(picture, Settings(std::to_string(stepX), std::to_string(stepY), "#", "."), sink);
        // The bitmap is read after Generate, so the reference counts come from the picture as the
        // run left it.
        TBitmap& bitmap = picture.Bitmap();
        const int columns = bitmap.Width() / stepX;
        const int rows = bitmap.Height() / stepY;
        ASSERT_EQ(sink.lines.size(), static_cast<std::size_t>(rows));
        // A cell gets the foreground only when strictly more than half its pixels are dark. For
        // 3x5 the threshold is 15/2 = 7, so 8 dark pixels are needed. A 4x4 cell with exactly 8
        // dark pixels gives '.'.
        const std::uint64_t threshold = static_cast<std::uint64_t>(stepX * stepY / 2);
        for (int r = 0; r < rows; ++r) {
            std::string expected;
            for (std::uint64_t dark : CountsByPixelReads(bitmap, stepX, stepY, columns, r)) {
                expected += dark > threshold ? "#" : ".";
            }
            ASSERT_EQ(sink.lines[static_cast<std::size_t>(r)], expected) << stepX << "x" << stepY << " row " << r;
        }
    }
}

}  // namespace
}  // namespace tessarine
