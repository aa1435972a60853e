// The text art made while rows arrive gives Generate's lines on the whole picture,
// for every kind of grid, and reports Generate's failures only once the rows are in.

#include "conversion/errors.h"
#include "conversion/messages.h"
#include "conversion/picture/picture.h"
#include "conversion/text_art/generator.h"
#include "conversion/text_art/output_text.h"
#include "conversion/text_art/text_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tessarine {
namespace {

// Stores each line as an owned string so whole outputs can be compared after a run.
class Lines final : public LineSink {
public:
    void AppendLine(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// Blue, green, red rows of every luma, in areas and in noise.
std::vector<std::uint8_t> RandomRows(std::int32_t width, std::int32_t height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* p = &bgr[(static_cast<std::size_t>(y) * width + x) * 3];
            // The block of 4 columns by 3 rows picks base 0, 100 or 200, and noise adds -20 to 69
            // before clamping. At x = 5, y = 4, (1 + 1) % 3 gives base 200, so values run 180 to
            // 255, with 269 clamped.
            const int base = ((x / 4 + y / 3) % 3) * 100;
            for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(std::clamp(base + int(random() % 90) - 20, 0, 255));
        }
    return bgr;
}

// Copies width × 3 bytes into each scan line, relying on the default layout storing three bytes
// per pixel in the buffer's order.
std::unique_ptr<TBitmap> BitmapOf(const std::vector<std::uint8_t>& bgr, std::int32_t width, std::int32_t height) {
    auto bitmap = TBitmap::CreateIndependent(width, height, DibLayout{});
    for (std::int32_t y = 0; y < height; ++y)
        std::copy_n(&bgr[static_cast<std::size_t>(y) * width * 3], static_cast<std::size_t>(width) * 3, bitmap->ScanLine(y));
    return bitmap;
}

// Steps stay text, so that ParseStep's failures ("x", "2 ", "0") surface through Generate.
GenerateSettings Steps(std::string x, std::string y, std::string fg = "#", std::string bg = ".") {
    GenerateSettings s;
    s.stepXText = std::move(x);
    s.stepYText = std::move(y);
    s.foreground = std::move(fg);
    s.background = std::move(bg);
    return s;
}

// Steps are fixed at "4", and either fitted count may be nullopt.
GenerateSettings Fit(std::optional<std::int32_t> columns, std::optional<std::int32_t> rows) {
    GenerateSettings s = Steps("4", "4");
    s.fittedColumns = columns;
    s.fittedRows = rows;
    return s;
}

GenerateSettings Inverted(GenerateSettings s) {
    s.invert = true;
    return s;
}

// The threshold defaults to a default DarkBoundary's level.
struct RowsCase {
    const char* name;
    std::int32_t width, height;
    GenerateSettings settings;
    int threshold = DarkBoundary{}.Level();
};

class TextRowsAgainstGenerate : public ::testing::TestWithParam<RowsCase> {};

TEST_P(TextRowsAgainstGenerate, GiveTheSameLinesAndFailures) {
    const RowsCase& c = GetParam();
    // The seed comes from the size, so cases differ but reruns repeat; 37 × 23 gives 504.
    const std::vector<std::uint8_t> bgr = RandomRows(c.width, c.height, static_cast<unsigned>(c.width * 13 + c.height));

    Lines expected;
    std::string expectedFailure;
    {
        TPicture picture;
        picture.Assign(BitmapOf(bgr, c.width, c.height));
        picture.Bitmap().SetThreshold(DarkBoundary(c.threshold));
        try {
            Generate(picture, c.settings, expected);
        } catch (const Error& e) {
            expectedFailure = e.message();
        }
    }

    Lines streamed;
    std::string failure;
    // The settings callback ignores the size it is given and returns the case's settings.
    TextRows rows([&](std::int32_t, std::int32_t) { return c.settings; }, DarkBoundary(c.threshold), streamed);
    // Generate's failures wait until the rows are in: a file that fails to decode is reported first.
    ASSERT_NO_THROW(rows.BeginRows(c.width, c.height));
    // Rows go top to bottom, each pointing at its width × 3 bytes.
    for (std::int32_t y = 0; y < c.height; ++y) rows.PutRow(y, &bgr[static_cast<std::size_t>(y) * c.width * 3]);
    try {
        rows.EndRows();
    } catch (const Error& e) {
        failure = e.message();
    }
    // When both runs succeed, both failures are empty. Lines are compared only on success, since
    // output written before a failure is not checked.
    EXPECT_EQ(failure, expectedFailure);
    if (expectedFailure.empty()) {
        EXPECT_EQ(streamed.lines, expected.lines);
    }

    // The same picture arriving whole.
    Lines whole;
    std::string wholeFailure;
    TextRows wholeRows([&](std::int32_t, std::int32_t) { return c.settings; }, DarkBoundary(c.threshold), whole);
    try {
        // Here a failure may come from TakeBitmap itself, as no separate end call follows.
        wholeRows.TakeBitmap(BitmapOf(bgr, c.width, c.height));
    } catch (const Error& e) {
        wholeFailure = e.message();
    }
    EXPECT_EQ(wholeFailure, expectedFailure);
    if (expectedFailure.empty()) {
        EXPECT_EQ(whole.lines, expected.lines);
    }

    // The same picture in bands of three rows of its own layout, bottom row first (as a BMP comes).
    Lines banded;
    std::string bandedFailure;
    TextRows bandRows([&](std::int32_t, std::int32_t) { return c.settings; }, DarkBoundary(c.threshold), banded);
    // Asserted, so that every case also exercises the band path.
    ASSERT_TRUE(bandRows.TakesBands());
    if (c.width > 0 && c.height > 0) {
        const auto source = BitmapOf(bgr, c.width, c.height);
        const auto band = TBitmap::CreateIndependent(c.width, 3, source->Layout());
        try {
            bandRows.BeginBands(c.width, c.height, *band);
            // For height 23, bands start at done = 0, 3, …, 21, and the last holds min(3, 2) = 2
            // rows. The first band copies rows 22, 21 and 20 into band rows 0, 1 and 2, then
            // passes first = 22 with direction -1.
            for (std::int32_t done = 0; done < c.height; done += 3) {
                const std::int32_t count = std::min(3, c.height - done);
                const std::int32_t first = c.height - 1 - done;
                for (std::int32_t j = 0; j < count; ++j)
                    std::memcpy(band->ScanLine(j), source->ScanLine(first - j), source->RowBytes());
                bandRows.PutBand(*band, count, first, -1);
            }
            bandRows.EndRows();
        } catch (const Error& e) {
            bandedFailure = e.message();
        }
        EXPECT_EQ(bandedFailure, expectedFailure);
        if (expectedFailure.empty()) {
            EXPECT_EQ(banded.lines, expected.lines);
        }
    }
}

// Each case name becomes the test name. The table covers steps that leave remainders, steps larger
// than the picture, a negative step, and fitted grids. Steps of zero and unparsable step texts are
// cases where Generate and TextRows must fail with the same message.
INSTANTIATE_TEST_SUITE_P(
    Grids, TextRowsAgainstGenerate,
    ::testing::Values(
        RowsCase{"steps_4_by_4", 37, 23, Steps("4", "4")},
        RowsCase{"steps_with_remainders", 37, 23, Steps("5", "6")},
        RowsCase{"one_a_pixel", 19, 7, Steps("1", "1")},
        RowsCase{"nibble_cells_taller_than_63", 40, 140, Steps("4", "70")},
        RowsCase{"wide_cells", 300, 9, Steps("130", "2")},
        RowsCase{"step_taller_than_picture", 20, 9, Steps("2", "10")},
        RowsCase{"step_wider_than_picture", 20, 9, Steps("30", "3")},
        RowsCase{"negative_horizontal_step", 20, 9, Steps("-2", "3")},
        RowsCase{"fitted_uneven", 227, 31, Fit(113, 11)},
        RowsCase{"fitted_columns_even_rows", 100, 30, Fit(7, std::nullopt)},
        RowsCase{"fitted_one_row", 2000, 3, Fit(80, 1)},
        RowsCase{"long_strings_inverted", 33, 12, Inverted(Steps("3", "3", "<>", "..."))},
        RowsCase{"threshold_low", 33, 12, Steps("2", "2"), 60},
        RowsCase{"threshold_all_light", 33, 12, Steps("2", "2"), 0},
        RowsCase{"bad_horizontal_step", 10, 10, Steps("x", "2")},
        RowsCase{"bad_vertical_step", 10, 10, Steps("2", "2 ")},
        RowsCase{"vertical_step_zero", 10, 10, Steps("2", "0")},
        RowsCase{"horizontal_step_zero", 10, 10, Steps("0", "2")}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows' settings are asked for the picture's own size.
TEST(TextRowsSettings, AreAskedForThePicturesSize) {
    // Records the size the callback receives, which must be the 7 × 5 given to BeginRows.
    Lines out;
    std::int32_t askedWidth = 0, askedHeight = 0;
    TextRows rows(
        [&](std::int32_t width, std::int32_t height) {
            askedWidth = width;
            askedHeight = height;
            return Fit(3, 2);
        },
        DarkBoundary{}, out);
    rows.BeginRows(7, 5);
    // One black row: 7 pixels of three zero bytes, reused for all five rows, so a 3 × 2 fit gives
    // rows entirely of the foreground string.
    const std::vector<std::uint8_t> black(7 * 3, 0);
    for (std::int32_t y = 0; y < 5; ++y) rows.PutRow(y, black.data());
    rows.EndRows();
    EXPECT_EQ(askedWidth, 7);
    EXPECT_EQ(askedHeight, 5);
    EXPECT_EQ(out.lines, (std::vector<std::string>{"###", "###"}));
}

}  // namespace
}  // namespace tessarine
