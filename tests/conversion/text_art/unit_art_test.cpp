// Text from units: dots by the majority rule on the two-colour picture, mean
// lumas summed as rows arrive or read from a whole bitmap (the same lines either
// way), ramps chosen at their boundaries, and the grid's failures as Generate's.

#include "conversion/text_art/unit_art.h"
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "conversion/text_art/output_text.h"
#include "conversion/text_art/two_color_reduction.h"
#include "tests/conversion/text_art/stored_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessarine {
namespace {

// A 24-bit picture of greys, one number (0 to 255) a pixel; grey v has luma v exactly.
std::unique_ptr<TBitmap> greys(const std::vector<std::vector<int>>& rows) {
    DibLayout layout;
    layout.bitCount = 24;
    const auto height = static_cast<std::int32_t>(rows.size());
    const auto width = static_cast<std::int32_t>(rows.front().size());
    auto bitmap = TBitmap::CreateIndependent(width, height, std::move(layout));
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) std::memset(bitmap->ScanLine(y) + 3 * x, rows[y][x], 3);
    return bitmap;
}

// '#' black, '.' white.
std::unique_ptr<TBitmap> drawing(const std::vector<std::string>& rows) {
    std::vector<std::vector<int>> values;
    for (const std::string& row : rows) {
        values.emplace_back();
        for (const char c : row) values.back().push_back(c == '#' ? 0 : 255);
    }
    return greys(values);
}

GenerateSettings steps(const char* x, const char* y, bool invert = false) {
    GenerateSettings s;
    s.stepXText = x;
    s.stepYText = y;
    s.invert = invert;
    return s;
}

ArtStyle glyphs(GlyphSet set, Dither dither = Dither::None) {
    ArtStyle style;
    style.glyphs = set;
    style.dither = dither;
    return style;
}

std::string majority(std::unique_ptr<TBitmap> bitmap, const GenerateSettings& settings, const ArtStyle& style) {
    ReduceToTwoColors(*bitmap);
    OutputText text("\n");
    GenerateUnitsFromTwoColors(*bitmap, settings, style, text);
    return text.Bytes();
}

// The mean-luma path fed row by row, as a decoder feeds it, through the
// decoder's own buffer.
std::string meansByRows(const TBitmap& bitmap, const GenerateSettings& settings, const ArtStyle& style, int threshold) {
    OutputText text("\n");
    LumaUnitRows rows(settings, style, DarkBoundary(threshold), text);
    rows.BeginRows(bitmap.Width(), bitmap.Height());
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bitmap.Width()) * 3);
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        std::memcpy(row.data(), bitmap.ScanLine(y), row.size());
        rows.PutRow(y, row.data());
    }
    rows.EndRows();
    return text.Bytes();
}

std::string meansOfBitmap(const TBitmap& bitmap, const GenerateSettings& settings, const ArtStyle& style, int threshold) {
    OutputText text("\n");
    LumaUnitRows rows(settings, style, DarkBoundary(threshold), text);
    rows.ReadBitmap(bitmap);
    return text.Bytes();
}

// ---------------------------------------------------------------------------
// Dots by the majority rule.

struct DotsCase {
    const char* name;
    std::vector<std::string> picture;
    GenerateSettings settings;
    GlyphSet set;
    std::string text;
};

class MajorityDots : public ::testing::TestWithParam<DotsCase> {};

TEST_P(MajorityDots, FollowTheCellRule) {
    const DotsCase& c = GetParam();
    EXPECT_EQ(majority(drawing(c.picture), c.settings, glyphs(c.set)), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, MajorityDots,
    ::testing::Values(
        DotsCase{"braille_dot_a_pixel", {"#.", ".#", "#.", "##"}, steps("1", "1"), GlyphSet::Braille, "\u28D5\n"},
        DotsCase{"braille_two_characters", {"#..#", "....", "....", "...."}, steps("1", "1"), GlyphSet::Braille, "\u2801\u2808\n"},
        // 2 x 2 dots: three dark pixels of four make a dot, two do not.
        DotsCase{"braille_majority_of_a_dot",
                 {"##.#", "#..#", "....", "....", "....", "....", "##..", "##.."},
                 steps("2", "2"), GlyphSet::Braille, "\u2841\n"},
        DotsCase{"braille_inverted", {"#.", ".#", "#.", "##"}, steps("1", "1", true), GlyphSet::Braille, "\u282A\n"},
        // The remainder right of and below whole characters is read by none.
        DotsCase{"braille_remainder_dropped", {"####", "####", "####", "####", "####"}, steps("2", "1"),
                 GlyphSet::Braille, "\u28FF\n"},
        DotsCase{"sextants_two_rows", {"#.", ".#", "##", "..", "..", ".."}, steps("1", "1"), GlyphSet::Sextants,
                 "\U0001FB36\n \n"},
        DotsCase{"quadrants", {"#.#.", ".#.#"}, steps("1", "1"), GlyphSet::Quadrants, "\u259A\u259A\n"},
        DotsCase{"halves", {"#.", ".#"}, steps("1", "1"), GlyphSet::Halves, "\u2580\u2584\n"},
        DotsCase{"halves_inverted", {"#.", ".#"}, steps("1", "1", true), GlyphSet::Halves, "\u2584\u2580\n"},
        // A picture narrower than one character: an empty line per character row.
        DotsCase{"narrower_than_a_character", {"#", "#", "#", "#"}, steps("1", "1"), GlyphSet::Braille, "\n"},
        DotsCase{"shorter_than_a_character", {"##", "##", "##"}, steps("1", "1"), GlyphSet::Braille, ""},
        DotsCase{"negative_horizontal_step", {"##", "##", "##", "##"}, steps("-1", "1"), GlyphSet::Braille, "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Fitted sizes count characters; their dots are cut from the whole picture at
// floor(i x size / dots), so some are a pixel wider than others.
GenerateSettings fitted(std::int32_t columns, std::int32_t rows, bool invert = false) {
    GenerateSettings s;
    s.fittedColumns = columns;
    s.fittedRows = rows;
    s.invert = invert;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    FittedPictures, MajorityDots,
    ::testing::Values(
        // 5 pixels, 2 characters of braille: 4 dot columns at 0, 1, 2, 3, 5 (the
        // last dot 2 pixels wide); 4 rows, one a dot row.
        DotsCase{"braille_uneven_last_dot", {"...##", "...#.", "....#", "....."}, fitted(2, 1), GlyphSet::Braille,
                 "\u2800\u2808\n"},
        // 7 pixels, 2 characters of halves (1 dot across): dots at 0 and 3, 3 and 4
        // pixels wide; 2 rows of 1 pixel. A dot of 3 needs 2 dark pixels, one of 4 needs 3.
        DotsCase{"halves_uneven_columns", {"##..##.", "......."}, fitted(2, 1), GlyphSet::Halves, "\u2580 \n"},
        // 3 rows cut into 2 dot rows of 1 and 2 pixels.
        DotsCase{"halves_uneven_rows", {"..", "##", "#."}, fitted(2, 1), GlyphSet::Halves, "\u2584 \n"},
        // More characters asked than the picture has pixels for: as many whole ones as fit.
        DotsCase{"braille_more_than_the_pixels", {"###", "###", "###", "###"}, fitted(5, 3), GlyphSet::Braille, "\u28FF\n"},
        DotsCase{"braille_narrower_than_a_character", {"#", "#", "#", "#"}, fitted(5, 1), GlyphSet::Braille, "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The majority rule as rows arrive: the same lines as from the whole reduced
// bitmap, with the picture handed over row by row, in bands bottom row first,
// and whole; a grid's failure comes once the rows are in.
struct MajorityRowsCase {
    const char* name;
    std::int32_t width, height;
    GenerateSettings settings;
    GlyphSet set;
    int threshold = 128;
    int darkFrom = 0;   // rows from here on black: all-dark units at a counting path's row limit
};

class MajorityRows : public ::testing::TestWithParam<MajorityRowsCase> {};

std::unique_ptr<TBitmap> coloured(std::int32_t width, std::int32_t height, int darkFrom) {
    auto bitmap = TBitmap::CreateIndependent(width, height, DibLayout{});
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* p = bitmap->ScanLine(y) + 3 * x;
            const bool dark = darkFrom > 0 && y >= darkFrom;
            p[0] = dark ? 0 : static_cast<std::uint8_t>((x * 53 + y * 7) % 256);
            p[1] = dark ? 0 : static_cast<std::uint8_t>((x * 11 + y * 29 + x * y) % 256);
            p[2] = dark ? 0 : static_cast<std::uint8_t>((x * 3 + y * 61) % 256);
        }
    return bitmap;
}

std::string failureOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const Error& e) {
        return e.message();
    }
    return "";
}

TEST_P(MajorityRows, GiveTheLinesOfTheWholeReducedBitmap) {
    const MajorityRowsCase& c = GetParam();
    const auto source = coloured(c.width, c.height, c.darkFrom);
    const auto settingsFor = [&](std::int32_t, std::int32_t) { return c.settings; };
    std::string expected;
    const std::string expectedFailure = failureOf([&] {
        auto bitmap = coloured(c.width, c.height, c.darkFrom);
        bitmap->SetThreshold(DarkBoundary(c.threshold));
        expected = majority(std::move(bitmap), c.settings, glyphs(c.set));
    });

    OutputText byRows("\n");
    MajorityUnitRows rows(settingsFor, glyphs(c.set), DarkBoundary(c.threshold), byRows);
    ASSERT_NO_THROW(rows.BeginRows(c.width, c.height));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(c.width) * 3);
    for (std::int32_t y = 0; y < c.height; ++y) {
        std::memcpy(row.data(), source->ScanLine(y), row.size());
        rows.PutRow(y, row.data());
    }
    EXPECT_EQ(failureOf([&] { rows.EndRows(); }), expectedFailure);

    OutputText byBands("\n");
    MajorityUnitRows bands(settingsFor, glyphs(c.set), DarkBoundary(c.threshold), byBands);
    EXPECT_EQ(failureOf([&] {
                  const auto band = SameLayout(*source, 3);
                  bands.BeginBands(c.width, c.height, *band);
                  for (std::int32_t done = 0; done < c.height; done += 3) {
                      const std::int32_t count = std::min(3, c.height - done);
                      const std::int32_t first = c.height - 1 - done;
                      for (std::int32_t j = 0; j < count; ++j) CopyStoredRow(*source, first - j, *band, j);
                      bands.PutBand(*band, count, first, -1);
                  }
                  bands.EndRows();
              }),
              expectedFailure);

    OutputText whole("\n");
    MajorityUnitRows wholeRows(settingsFor, glyphs(c.set), DarkBoundary(c.threshold), whole);
    EXPECT_EQ(failureOf([&] { wholeRows.TakeBitmap(coloured(c.width, c.height, c.darkFrom)); }), expectedFailure);

    if (expectedFailure.empty()) {
        EXPECT_EQ(byRows.Bytes(), expected);
        EXPECT_EQ(byBands.Bytes(), expected);
        EXPECT_EQ(whole.Bytes(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, MajorityRows,
    ::testing::Values(
        MajorityRowsCase{"braille_dot_a_pixel", 23, 17, steps("1", "1"), GlyphSet::Braille},
        MajorityRowsCase{"braille_nibble_dots", 41, 30, steps("4", "2"), GlyphSet::Braille, 100},
        // Dots 4 pixels wide and 70 tall, all dark below the first rows: past
        // the 63 rows a byte lane of the nibble path holds.
        MajorityRowsCase{"braille_all_dark_dots_taller_than_63", 17, 290, steps("4", "70"), GlyphSet::Braille, 128, 5},
        MajorityRowsCase{"sextants_remainders", 29, 22, steps("3", "2"), GlyphSet::Sextants, 150},
        MajorityRowsCase{"quadrants_inverted", 21, 9, steps("2", "2", true), GlyphSet::Quadrants},
        MajorityRowsCase{"halves_fitted_uneven", 47, 23, fitted(9, 4), GlyphSet::Halves},
        MajorityRowsCase{"braille_fitted_uneven", 53, 37, fitted(7, 3), GlyphSet::Braille, 60},
        MajorityRowsCase{"braille_all_light", 9, 8, steps("1", "1"), GlyphSet::Braille, 0},
        MajorityRowsCase{"narrower_than_a_character", 1, 9, steps("1", "1"), GlyphSet::Braille},
        MajorityRowsCase{"shorter_than_a_character", 9, 3, steps("1", "1"), GlyphSet::Braille},
        MajorityRowsCase{"bad_horizontal_step", 9, 9, steps("x", "1"), GlyphSet::Braille},
        MajorityRowsCase{"vertical_step_zero", 9, 9, steps("1", "0"), GlyphSet::Braille},
        MajorityRowsCase{"horizontal_step_zero", 9, 9, steps("0", "1"), GlyphSet::Braille}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FittedUnits, MeanLumasUseEachCellsOwnPixels) {
    // 5 pixels, 2 cells of 2 and 3 pixels: means 127.5 and 85, both the middle
    // tone of three (lightness 127 and 84.5, nearest 127.5). Even cells of 2
    // would give the second a mean of 0, the darkest tone.
    ArtStyle style;
    style.ramp = {" ", "+", "#"};
    const auto bitmap = greys({{255, 0, 0, 0, 255}});
    EXPECT_EQ(meansOfBitmap(*bitmap, fitted(2, 1), style, 128), "++\n");
    EXPECT_EQ(meansByRows(*bitmap, fitted(2, 1), style, 128), "++\n");
    EXPECT_EQ(meansOfBitmap(*bitmap, steps("2", "1"), style, 128), "+#\n");
}

struct GridFailure {
    const char* name;
    GenerateSettings settings;
    std::string message;
};

class UnitGridFailures : public ::testing::TestWithParam<GridFailure> {};

TEST_P(UnitGridFailures, AreGeneratesOwn) {
    const GridFailure& c = GetParam();
    for (const bool means : {false, true}) {
        auto bitmap = drawing({"####", "####", "####", "####"});
        try {
            if (means) meansOfBitmap(*bitmap, c.settings, glyphs(GlyphSet::Braille, Dither::Atkinson), 128);
            else majority(std::move(bitmap), c.settings, glyphs(GlyphSet::Braille));
            FAIL() << "no failure";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, UnitGridFailures,
    ::testing::Values(GridFailure{"bad_horizontal_first", steps("a", "b"), "'a' is not a valid integer value"},
                      GridFailure{"bad_vertical", steps("1", " 2 "), "' 2 ' is not a valid integer value"},
                      GridFailure{"zero_vertical", steps("1", "0"), std::string(messages::kDivisionByZero)},
                      GridFailure{"zero_horizontal", steps("0", "1"), std::string(messages::kDivisionByZero)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitGrid, ZeroHorizontalStepWithoutARowPassesQuietly) {
    EXPECT_EQ(majority(drawing({"##", "##"}), steps("0", "1"), glyphs(GlyphSet::Braille)), "");
}

// ---------------------------------------------------------------------------
// Mean lumas: a ramp at its boundaries, and the same lines row by row as from
// the whole bitmap.

TEST(RampChoice, TakesTheToneAtEachBoundary) {
    ArtStyle style;
    style.ramp = {" ", ".", "+", "#"};
    // Cells of one pixel; tones 255, 170, 85, 0 with boundaries at lumas 213, 128, 43.
    const auto bitmap = greys({{255, 213, 212, 128, 127, 43, 42, 0}});
    EXPECT_EQ(meansOfBitmap(*bitmap, steps("1", "1"), style, 128), "  ..++##\n");
    // Threshold 64 moves them 64 lower: 149, 64, -21.
    EXPECT_EQ(meansOfBitmap(*greys({{149, 148, 64, 63, 0}}), steps("1", "1"), style, 64), " ..++\n");
    // Inverted, the ramp is read from its dark end.
    EXPECT_EQ(meansOfBitmap(*bitmap, steps("1", "1", true), style, 128), "##++..  \n");
}

// Texts of one byte make a line a byte a cell; others, empty ones included, are joined as they are.
TEST(RampChoice, WritesTextsOfAnyLength) {
    ArtStyle style;
    style.ramp = {"", "..", "#"};
    EXPECT_EQ(meansOfBitmap(*greys({{255, 128, 0, 128}}), steps("1", "1"), style, 128), "..#..\n");
    style.ramp = {" ", "+", "#"};
    EXPECT_EQ(meansOfBitmap(*greys({{255, 128, 0, 128}}), steps("1", "1", true), style, 128), "#+ +\n");
}

TEST(RampChoice, AveragesTheCellsPixels) {
    ArtStyle style;
    style.ramp = {" ", ".", "+", "#"};
    // Means 127.5 (just below 128) and 128.
    EXPECT_EQ(meansOfBitmap(*greys({{127, 128, 128, 128}}), steps("2", "1"), style, 128), "+.\n");
}

struct PathCase {
    const char* name;
    ArtStyle style;
    GenerateSettings settings;
    int threshold;
};

class MeanPaths : public ::testing::TestWithParam<PathCase> {};

// Greys with every luma, and a width and height that leave a remainder.
std::unique_ptr<TBitmap> spread() {
    std::vector<std::vector<int>> rows(37, std::vector<int>(29));
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 29; ++x) rows[y][x] = (x * 37 + y * 11 + x * y) % 256;
    return greys(rows);
}

TEST_P(MeanPaths, GiveTheSameLinesRowByRowAsFromTheBitmap) {
    const PathCase& c = GetParam();
    const auto bitmap = spread();
    const std::string whole = meansOfBitmap(*bitmap, c.settings, c.style, c.threshold);
    EXPECT_EQ(meansByRows(*bitmap, c.settings, c.style, c.threshold), whole);
    EXPECT_FALSE(whole.empty());
}

ArtStyle ramp(Dither dither) {
    ArtStyle style;
    style.ramp = {" ", ".", ":", "-", "=", "+", "*", "#", "%", "@"};
    style.dither = dither;
    return style;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MeanPaths,
    ::testing::Values(PathCase{"braille_floyd_steinberg", glyphs(GlyphSet::Braille, Dither::FloydSteinberg), steps("1", "1"), 128},
                      PathCase{"sextants_atkinson", glyphs(GlyphSet::Sextants, Dither::Atkinson), steps("2", "1"), 90},
                      PathCase{"quadrants_ordered", glyphs(GlyphSet::Quadrants, Dither::Ordered), steps("1", "3"), 200},
                      PathCase{"halves_floyd_steinberg_inverted", glyphs(GlyphSet::Halves, Dither::FloydSteinberg),
                               steps("3", "2", true), 128},
                      PathCase{"strings_atkinson", glyphs(GlyphSet::Strings, Dither::Atkinson), steps("2", "2"), 128},
                      PathCase{"ramp", ramp(Dither::None), steps("4", "3"), 128},
                      PathCase{"ramp_ordered", ramp(Dither::Ordered), steps("1", "2"), 0},
                      PathCase{"ramp_floyd_steinberg", ramp(Dither::FloydSteinberg), steps("2", "1"), 256}),
    [](const auto& info) { return std::string(info.param.name); });

// The mean-luma path fed bands of the picture's own layout, `bandRows` rows a
// band, bottom row first (step -1) or top row first (step 1), as a BMP is read.
std::string meansByBands(const TBitmap& bitmap, const GenerateSettings& settings, const ArtStyle& style,
                         int threshold, std::int32_t bandRows, int step) {
    OutputText text("\n");
    LumaUnitRows rows(settings, style, DarkBoundary(threshold), text);
    EXPECT_TRUE(rows.TakesBands());
    const auto band = SameLayout(bitmap, bandRows);
    rows.BeginBands(bitmap.Width(), bitmap.Height(), *band);
    for (std::int32_t done = 0; done < bitmap.Height(); done += bandRows) {
        const std::int32_t count = std::min(bandRows, bitmap.Height() - done);
        const std::int32_t first = step == 1 ? done : bitmap.Height() - 1 - done;
        for (std::int32_t j = 0; j < count; ++j) CopyStoredRow(bitmap, first + step * j, *band, j);
        rows.PutBand(*band, count, first, step);
    }
    rows.EndRows();
    return text.Bytes();
}

// The colours of `bitmap` as pixel reads give them, in a 24-bit bitmap.
std::unique_ptr<TBitmap> asRgb24(const TBitmap& bitmap) {
    auto copy = TBitmap::CreateIndependent(bitmap.Width(), bitmap.Height(), DibLayout{});
    std::vector<TColor> colors(static_cast<std::size_t>(bitmap.Width()));
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        bitmap.ReadRow(y, colors.data());
        for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
            const RGBQuad q = ToRGBQuad(colors[static_cast<std::size_t>(x)]);
            std::uint8_t* p = copy->ScanLine(y) + 3 * x;
            p[0] = q.blue, p[1] = q.green, p[2] = q.red;
        }
    }
    return copy;
}

struct BandCase {
    const char* name;
    ArtStyle style;
    GenerateSettings settings;
    std::int32_t width, height;
    int threshold = 128;
};

class MeanBands : public ::testing::TestWithParam<BandCase> {};

// Every layout, in bands of one row, of a few rows and of more rows than the
// picture has, bottom row first and top row first: the lines of its colours
// handed over row by row, and of the whole bitmap.
TEST_P(MeanBands, GiveTheLinesOfThePicturesColoursRowByRow) {
    const BandCase& c = GetParam();
    for (const StoredLayout& layout : StoredLayouts()) {
        SCOPED_TRACE(layout.name);
        const auto bitmap = WithRandomPixels(layout.make(c.width, c.height), static_cast<unsigned>(c.width + c.height));
        const std::string expected = meansByRows(*asRgb24(*bitmap), c.settings, c.style, c.threshold);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(meansOfBitmap(*bitmap, c.settings, c.style, c.threshold), expected);
        for (const std::int32_t bandRows : {1, 3, c.height + 5})
            for (const int step : {-1, 1})
                EXPECT_EQ(meansByBands(*bitmap, c.settings, c.style, c.threshold, bandRows, step), expected)
                    << bandRows << " rows a band, step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MeanBands,
    ::testing::Values(
        BandCase{"braille_floyd_steinberg", glyphs(GlyphSet::Braille, Dither::FloydSteinberg), steps("1", "1"), 23, 17},
        BandCase{"sextants_atkinson_remainders", glyphs(GlyphSet::Sextants, Dither::Atkinson), steps("2", "3"), 23, 20, 90},
        BandCase{"quadrants_ordered_inverted", glyphs(GlyphSet::Quadrants, Dither::Ordered), steps("3", "2", true), 19, 13},
        BandCase{"ramp_fitted_uneven", ramp(Dither::None), fitted(5, 3), 23, 17},
        BandCase{"ramp_floyd_steinberg_even_fourths", ramp(Dither::FloydSteinberg), steps("4", "4"), 33, 16, 200},
        BandCase{"strings_atkinson_eights", glyphs(GlyphSet::Strings, Dither::Atkinson), steps("8", "2"), 35, 9},
        BandCase{"ramp_floyd_steinberg_one_pixel_fitted", ramp(Dither::FloydSteinberg), fitted(23, 17), 23, 17},
        BandCase{"ramp_atkinson_one_pixel_remainders", ramp(Dither::Atkinson), steps("1", "1"), 21, 11, 60},
        BandCase{"ramp_units_of_65_pixels", ramp(Dither::FloydSteinberg), steps("13", "5"), 40, 16},
        BandCase{"ramp_units_of_66_pixels", ramp(Dither::Atkinson), steps("11", "6"), 35, 20, 90}),
    [](const auto& info) { return std::string(info.param.name); });

struct LargeUnitCase {
    const char* name;
    int grey;
    const char* stepX;
    const char* stepY;
};

class MeanBandsOfLargeUnits : public ::testing::TestWithParam<LargeUnitCase> {};

// Units whose largest sum lies each side of what 24 and 32 bits hold, in a
// picture of two by two of them and a remainder: wrapped, the light sums
// would read as nearly black.
TEST_P(MeanBandsOfLargeUnits, KeepTheirWholeSums) {
    const LargeUnitCase& c = GetParam();
    const int width = 2 * std::stoi(c.stepX) + 1;
    const int height = 2 * std::stoi(c.stepY) + 1;
    const auto bitmap = greys(std::vector<std::vector<int>>(height, std::vector<int>(width, c.grey)));
    const std::string light = "  \n  \n";
    EXPECT_EQ(meansByRows(*bitmap, steps(c.stepX, c.stepY), ramp(Dither::None), 128), light);
    for (const int step : {-1, 1})
        EXPECT_EQ(meansByBands(*bitmap, steps(c.stepX, c.stepY), ramp(Dither::None), 128, 7, step), light)
            << "step " << step;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MeanBandsOfLargeUnits,
    ::testing::Values(LargeUnitCase{"white_65_pixels_just_below_2_to_the_24", 255, "13", "5"},   // 16575000
                      LargeUnitCase{"white_66_pixels_past_2_to_the_24", 255, "11", "6"},         // 16830000
                      LargeUnitCase{"light_6000_pixels_past_2_to_the_31", 250, "100", "60"},    // 1.5e9
                      LargeUnitCase{"white_16842_pixels_just_below_2_to_the_32", 255, "8421", "2"},
                      LargeUnitCase{"light_20000_pixels_past_2_to_the_32", 250, "400", "50"}),   // 5.1e9
    [](const auto& info) { return std::string(info.param.name); });

// A bad step is reported once the bands are in, as from a whole bitmap after
// its decoding; a picture without a unit row gives no lines.
TEST(MeanBandsFailures, WaitForTheEndOfTheRows) {
    const auto bitmap = drawing({"####", "####"});
    EXPECT_THROW(
        {
            try {
                meansByBands(*bitmap, steps("1", "0"), glyphs(GlyphSet::Braille, Dither::Atkinson), 128, 1, -1);
            } catch (const Error& e) {
                EXPECT_EQ(e.message(), messages::kDivisionByZero);
                throw;
            }
        },
        Error);
    EXPECT_EQ(meansByBands(*bitmap, steps("1", "1"), glyphs(GlyphSet::Braille, Dither::Atkinson), 128, 1, -1), "");
    EXPECT_EQ(meansByBands(*drawing({"#", "#", "#", "#"}), steps("1", "1"), glyphs(GlyphSet::Braille, Dither::Atkinson),
                           128, 2, -1),
              "\n");
}

// Dithered dots of the mean-luma path on a grey of luma 64: a quarter inked
// (Floyd-Steinberg gives every fourth dot on average over a large area).
TEST(MeanDots, DitheredGreyInksItsShareOfDots) {
    const auto bitmap = greys(std::vector<std::vector<int>>(64, std::vector<int>(64, 191)));
    OutputText text("\n");
    LumaUnitRows rows(steps("1", "1"), glyphs(GlyphSet::Braille, Dither::FloydSteinberg), DarkBoundary(128), text);
    rows.ReadBitmap(*bitmap);
    // Count the inked dots: each braille character's offset from U+2800 has one bit a dot.
    int inked = 0;
    int characters = 0;
    const std::string& bytes = text.Bytes();
    for (std::size_t i = 0; i + 2 < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) != 0xE2) continue;
        const unsigned offset = ((static_cast<unsigned char>(bytes[i + 1]) & 0x03u) << 6) | (static_cast<unsigned char>(bytes[i + 2]) & 0x3Fu);
        inked += __builtin_popcount(offset);
        ++characters;
    }
    EXPECT_EQ(characters, 32 * 16);
    EXPECT_NEAR(inked / (8.0 * characters), 64.0 / 255.0, 0.02);
}

}  // namespace
}  // namespace tessarine
