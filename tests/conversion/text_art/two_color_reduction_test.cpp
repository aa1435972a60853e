#include "conversion/text_art/two_color_reduction.h"

#include "conversion/picture/bitmap.h"
#include "conversion/picture/palettes.h"
#include "conversion/picture/tcolor.h"
#include "support/boundary_colors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <algorithm>
#include <vector>

namespace tessarine {
namespace {

enum class Layout { Rgb24, Bgrx32, Screen, ScreenIndexed, ScreenIndexed4, Plain16, Fields565, Fields16Odd, Fields32, Fields32Bytes, Indexed8,
                    Indexed8Short, Indexed4, Indexed4DarkerSecond, Indexed4Short, Indexed4NoTable, Indexed1,
                    Indexed1Short, Monochrome, Empty };

struct Case {
    std::string name;
    Layout layout;
    std::int32_t width;
    std::int32_t height;
    bool direct;        // whether the direct path takes it
    bool canvasFirst;   // a pixel was read before the reduction
    bool paletteFirst;  // the bitmap had a palette of its own
    int level = DarkBoundary::kDefaultLevel;   // the bitmap's threshold
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A colour for pixel `i`: every other one from the boundary list, the rest random.
TColor ColorFor(std::mt19937& random, const std::vector<TColor>& boundary, std::size_t i) {
    if (i % 2 == 0) return boundary[(i / 2) % boundary.size()];
    return static_cast<TColor>(random() & 0xFFFFFF);
}

DibLayout LayoutFor(Layout layout, std::mt19937& random, const std::vector<TColor>& boundary) {
    DibLayout l;
    switch (layout) {
    case Layout::Rgb24: l.bitCount = 24; break;
    case Layout::Bgrx32: l.bitCount = 32; break;
    case Layout::Plain16: l.bitCount = 16; break;
    case Layout::Fields565: l.bitCount = 16; l.bitFields = true; l.masks = {0xF800, 0x07E0, 0x001F}; break;
    // Odd masks: 4 bits of red, 7 of green, 3 of blue, in another order.
    case Layout::Fields16Odd: l.bitCount = 16; l.bitFields = true; l.masks = {0x000F, 0x07F0, 0x3800}; break;
    // 10 bits a component, blue lowest: wider than a byte, so each keeps its top 8 bits.
    case Layout::Fields32: l.bitCount = 32; l.bitFields = true; l.masks = {0x3FF00000, 0x000FFC00, 0x000003FF}; break;
    // Bit fields that pick the plain layout's bytes (what a V5 header usually holds).
    case Layout::Fields32Bytes: l.bitCount = 32; l.bitFields = true; l.masks = {0x00FF0000, 0x0000FF00, 0x000000FF}; break;
    case Layout::Indexed8:
    case Layout::Indexed8Short:
    case Layout::Indexed4:
    case Layout::Indexed4DarkerSecond:
    case Layout::Indexed4Short:
    case Layout::Indexed4NoTable:
    case Layout::Indexed1:
    case Layout::Indexed1Short: {
        l.bitCount = layout == Layout::Indexed8 || layout == Layout::Indexed8Short ? 8
                     : layout == Layout::Indexed1 || layout == Layout::Indexed1Short ? 1 : 4;
        // Short tables: indices past their end read black.
        std::size_t entries = std::size_t{1} << l.bitCount;
        if (layout == Layout::Indexed8Short) entries = 100;
        if (layout == Layout::Indexed4Short || layout == Layout::Indexed1Short) entries = 1;
        if (layout == Layout::Indexed4NoTable) entries = 0;
        for (std::size_t i = 0; i < entries; ++i) l.colorTable.push_back(ToRGBQuad(ColorFor(random, boundary, i)));
        // The lighter colour first: the monochrome step then inverts whole bytes.
        if (layout == Layout::Indexed4DarkerSecond) {
            l.colorTable[0] = ToRGBQuad(kWhite);
            l.colorTable[1] = ToRGBQuad(ToTColor(0, 0, 128));
        }
        break;
    }
    default: break;
    }
    return l;
}

std::unique_ptr<TBitmap> MakeBitmap(const Case& c) {
    if (c.layout == Layout::Empty) return std::make_unique<TBitmap>();
    std::mt19937 random(12345);
    const std::vector<TColor> boundary = test_support::BoundaryColors(c.level);
    std::unique_ptr<TBitmap> bitmap;
    if (c.layout == Layout::Screen) {
        bitmap = TBitmap::CreateDeviceScreen(c.width, c.height);
    } else if (c.layout == Layout::ScreenIndexed) {
        // A run-length file's storage: a table of 200 colours, indices past it read black.
        std::vector<RGBQuad> colors;
        for (std::size_t k = 0; k < 200; ++k) colors.push_back(ToRGBQuad(ColorFor(random, boundary, k)));
        bitmap = TBitmap::CreateDeviceScreenIndexed(c.width, c.height, colors);
        for (std::int32_t y = 0; y < c.height; ++y)
            for (std::int32_t x = 0; x < c.width; ++x) bitmap->StoredRow(y)[x] = static_cast<std::uint8_t>(random());
        bitmap->SetThreshold(DarkBoundary(c.level));
        if (c.canvasFirst) bitmap->Canvas();
        return bitmap;
    } else if (c.layout == Layout::ScreenIndexed4) {
        // A 4-bit run-length file's storage: two indices a byte into 12 colours
        // (12..15 read black), the bits after a row's last index random.
        std::vector<RGBQuad> colors;
        for (std::size_t k = 0; k < 12; ++k) colors.push_back(ToRGBQuad(ColorFor(random, boundary, k)));
        bitmap = TBitmap::CreateDeviceScreenIndexed(c.width, c.height, colors, 4);
        const std::size_t bytes = (static_cast<std::size_t>(c.width) + 1) / 2;
        for (std::int32_t y = 0; y < c.height; ++y)
            for (std::size_t k = 0; k < bytes; ++k) bitmap->StoredRow(y)[k] = static_cast<std::uint8_t>(random());
        bitmap->SetThreshold(DarkBoundary(c.level));
        if (c.canvasFirst) bitmap->Canvas();
        return bitmap;
    } else if (c.layout == Layout::Monochrome) {
        bitmap = TBitmap::CreateDeviceMonochrome(c.width, c.height);
    } else {
        bitmap = TBitmap::CreateIndependent(c.width, c.height, LayoutFor(c.layout, random, boundary));
    }
    const int bits = bitmap->BitCount();
    std::size_t i = 0;
    for (std::int32_t y = 0; y < c.height; ++y) {
        std::uint8_t* row = bitmap->ScanLine(y);
        // Only the bytes that hold pixels; the row's padding stays 0 as storage is made.
        const std::size_t bytes = (static_cast<std::size_t>(c.width) * bits + 7) / 8;
        if (bits == 24 || (bits == 32 && c.layout != Layout::Fields32)) {
            for (std::int32_t x = 0; x < c.width; ++x, ++i) {
                const RGBQuad q = ToRGBQuad(ColorFor(random, boundary, i));
                std::uint8_t* p = row + static_cast<std::size_t>(x) * (bits / 8);
                p[0] = q.blue;
                p[1] = q.green;
                p[2] = q.red;
                if (bits == 32) p[3] = static_cast<std::uint8_t>(random());   // carries no colour
            }
        } else {
            // Raw pixel values: every 16-bit value turns up in a large enough picture.
            // The bits past a 1- or 4-bit row's last pixel are random too, as a
            // file may leave them: no path may read them as pixels.
            for (std::size_t k = 0; k < bytes; ++k) row[k] = static_cast<std::uint8_t>(random());
        }
    }
    if (c.paletteFirst) {
        std::vector<RGBQuad> palette;
        for (int k = 0; k < 5; ++k) palette.push_back(ToRGBQuad(static_cast<TColor>(random() & 0xFFFFFF)));
        bitmap->SetPalette(palette);
    }
    if (c.canvasFirst) bitmap->Canvas();
    bitmap->SetThreshold(DarkBoundary(c.level));
    return bitmap;
}

struct Outcome {
    int notices = 0;
};

void ExpectSameState(const TBitmap& expected, const TBitmap& actual) {
    ASSERT_EQ(expected.StorageKind(), actual.StorageKind());
    EXPECT_EQ(expected.PixelFormat(), actual.PixelFormat());
    ASSERT_EQ(expected.Width(), actual.Width());
    ASSERT_EQ(expected.Height(), actual.Height());
    ASSERT_EQ(expected.RowBytes(), actual.RowBytes());
    EXPECT_EQ(expected.BitCount(), actual.BitCount());
    EXPECT_EQ(expected.Palette(), actual.Palette());
    EXPECT_EQ(expected.HasCanvas(), actual.HasCanvas());
    EXPECT_EQ(expected.Layout().colorTable, actual.Layout().colorTable);
    for (std::int32_t y = 0; y < expected.Height(); ++y) {
        const std::vector<std::uint8_t> want(expected.ScanLine(y), expected.ScanLine(y) + expected.RowBytes());
        const std::vector<std::uint8_t> got(actual.ScanLine(y), actual.ScanLine(y) + actual.RowBytes());
        ASSERT_EQ(want, got) << "row " << y;
    }
}

class TwoColorReductionTest : public ::testing::TestWithParam<Case> {};

TEST_P(TwoColorReductionTest, SameEndStateAsTheThreeConversions) {
    const Case& c = GetParam();
    auto stepwise = MakeBitmap(c);
    int stepwiseNotices = 0;
    stepwise->SetChangeListener([&] { ++stepwiseNotices; });
    stepwise->SetPixelFormat(pf4bit);
    stepwise->SetPixelFormat(pf1bit);
    stepwise->SetPixelFormat(pfDevice);

    EXPECT_EQ(ReducesDirectly(*MakeBitmap(c)), c.direct);

    auto reduced = MakeBitmap(c);
    int notices = 0;
    reduced->SetChangeListener([&] { ++notices; });
    ReduceToTwoColors(*reduced);
    ExpectSameState(*stepwise, *reduced);
    EXPECT_EQ(notices, stepwiseNotices);

    if (c.direct) {
        // A 4-bit bitmap already reads pf4bit: two notices, and its own 1-bit table's palette rule.
        if (MakeBitmap(c)->BitCount() != 4) {
            EXPECT_EQ(notices, 3);
            EXPECT_EQ(reduced->Palette(), SixteenColorPalette());
        }
        // Both ways of splitting the rows, whatever the picture's size would choose.
        for (const int threads : {1, 2, 3}) {
            SCOPED_TRACE(threads);
            auto split = MakeBitmap(c);
            int splitNotices = 0;
            split->SetChangeListener([&] { ++splitNotices; });
            detail::ReduceDirectly(*split, threads);
            ExpectSameState(*stepwise, *split);
            EXPECT_EQ(splitNotices, stepwiseNotices);
        }
    }
}

// A picture read in bands of its own layout (as a BMP is read for the text
// alone) ends with the rows and palette the whole bitmap's reduction gives it:
// bands of one row, of three, of every row; rows stored top-down and bottom-up.
TEST_P(TwoColorReductionTest, BandsEndAsTheWholeBitmap) {
    const Case& c = GetParam();
    if (!c.direct) GTEST_SKIP() << "no bands: the three conversions one by one";
    auto whole = MakeBitmap(c);
    ReduceToTwoColors(*whole);
    const auto source = MakeBitmap(c);
    const std::int32_t width = source->Width();
    const std::int32_t height = source->Height();
    const auto bandOf = [&](std::int32_t rows) {
        std::unique_ptr<TBitmap> band;
        if (source->StorageKind() == TBitmap::Storage::DeviceScreenIndices)
            band = TBitmap::CreateDeviceScreenIndexed(width, rows, source->IndexColors(), source->StoredBitCount());
        else if (source->StorageKind() == TBitmap::Storage::DeviceScreen)
            band = TBitmap::CreateDeviceScreen(width, rows);
        else
            band = TBitmap::CreateIndependent(width, rows, source->Layout());
        if (source->Palette()) band->SetPalette(*source->Palette());
        return band;
    };
    const auto stored = [](TBitmap& bitmap, std::int32_t y) { return bitmap.StoredRow(y); };
    const std::size_t rowBytes = source->StorageKind() == TBitmap::Storage::DeviceScreenIndices
                                     ? (static_cast<std::size_t>(width) * source->StoredBitCount() + 31) / 32 * 4
                                     : source->RowBytes();
    for (const std::int32_t rows : {1, 3, height}) {
        for (const int step : {1, -1}) {
            SCOPED_TRACE("bands of " + std::to_string(rows) + (step == 1 ? " rows, top-down" : " rows, bottom-up"));
            auto band = bandOf(rows);
            BandReduction reduction(*band, DarkBoundary(c.level));
            auto monochrome = TBitmap::CreateDeviceMonochrome(width, height);
            // Band row j holds picture row first + step * j.
            for (std::int32_t done = 0; done < height; done += rows) {
                const std::int32_t count = std::min(rows, height - done);
                const std::int32_t first = step == 1 ? done : height - 1 - done;
                for (std::int32_t j = 0; j < count; ++j)
                    std::memcpy(stored(*band, j), stored(*source, first + step * j), rowBytes);
                reduction.Reduce(*band, count, *monochrome, first, step);
            }
            reduction.Finish(*monochrome, DarkBoundary(c.level));
            for (std::int32_t y = 0; y < height; ++y) {
                const std::vector<std::uint8_t> want(whole->ScanLine(y), whole->ScanLine(y) + whole->RowBytes());
                const std::vector<std::uint8_t> got(monochrome->ScanLine(y), monochrome->ScanLine(y) + monochrome->RowBytes());
                ASSERT_EQ(want, got) << "row " << y;
            }
            // A pixel read before the reduction may have spent the palette rule;
            // a band fresh from a file has had none.
            if (!c.canvasFirst) {
                EXPECT_EQ(monochrome->Palette(), whole->Palette());
            }
            EXPECT_EQ(monochrome->Threshold(), whole->Threshold());
        }
    }
}

// Every pixel ends black exactly when its colour, as read before, is on the dark side.
TEST_P(TwoColorReductionTest, BlackExactlyWhereTheReadColorIsDark) {
    const Case& c = GetParam();
    if (c.layout == Layout::Empty) GTEST_SKIP() << "no pixels";
    if (!c.direct) GTEST_SKIP() << "the table's two colours decide, not the boundary";
    auto bitmap = MakeBitmap(c);
    std::vector<std::vector<TColor>> before(static_cast<std::size_t>(c.height),
                                            std::vector<TColor>(static_cast<std::size_t>(c.width)));
    for (std::int32_t y = 0; y < c.height; ++y) bitmap->ReadRow(y, before[y].data());
    ReduceToTwoColors(*bitmap);
    ASSERT_EQ(bitmap->StorageKind(), TBitmap::Storage::DeviceMonochrome);
    for (std::int32_t y = 0; y < c.height; ++y)
        for (std::int32_t x = 0; x < c.width; ++x) {
            const RGBQuad q = ToRGBQuad(before[y][x]);
            ASSERT_EQ(bitmap->Canvas().Pixels(x, y), DarkBoundary(c.level).IsDark(q) ? kBlack : kWhite)
                << x << "," << y;
        }
}

const Case kCases[] = {
    {"Rgb24", Layout::Rgb24, 67, 41, true, false, false},
    {"Rgb24Narrow", Layout::Rgb24, 1, 5, true, false, false},
    {"Rgb24WholeBytes", Layout::Rgb24, 64, 3, true, false, false},
    {"Rgb24OneRow", Layout::Rgb24, 9, 1, true, false, false},
    {"Rgb24WithCanvas", Layout::Rgb24, 33, 17, true, true, false},
    {"Rgb24WithPalette", Layout::Rgb24, 33, 17, true, false, true},
    {"Rgb24Large", Layout::Rgb24, 1031, 1025, true, false, false},
    {"Bgrx32", Layout::Bgrx32, 45, 23, true, false, false},
    {"Screen", Layout::Screen, 45, 23, true, false, false},
    {"ScreenWithCanvas", Layout::Screen, 7, 9, true, true, false},
    {"ScreenIndexed", Layout::ScreenIndexed, 45, 23, true, false, false},
    {"ScreenIndexedWithCanvas", Layout::ScreenIndexed, 45, 23, true, true, false},
    {"ScreenIndexedLarge", Layout::ScreenIndexed, 1031, 1025, true, false, false},
    {"ScreenIndexedLevel1", Layout::ScreenIndexed, 45, 23, true, false, false, 1},
    {"ScreenIndexedLevel256", Layout::ScreenIndexed, 45, 23, true, false, false, 256},
    {"ScreenIndexed4", Layout::ScreenIndexed4, 45, 23, true, false, false},
    {"ScreenIndexed4WholeBytes", Layout::ScreenIndexed4, 64, 5, true, false, false},
    {"ScreenIndexed4WithCanvas", Layout::ScreenIndexed4, 45, 23, true, true, false},
    {"ScreenIndexed4Large", Layout::ScreenIndexed4, 1031, 1025, true, false, false},
    {"ScreenIndexed4Level1", Layout::ScreenIndexed4, 45, 23, true, false, false, 1},
    {"ScreenIndexed4Level256", Layout::ScreenIndexed4, 45, 23, true, false, false, 256},
    {"Plain16", Layout::Plain16, 257, 260, true, false, false},
    {"Fields565", Layout::Fields565, 257, 260, true, false, false},
    {"Fields16OddMasks", Layout::Fields16Odd, 257, 260, true, false, false},
    {"Fields32", Layout::Fields32, 71, 29, true, false, false},
    {"Indexed8", Layout::Indexed8, 77, 31, true, false, false},
    {"Indexed8ShortTable", Layout::Indexed8Short, 77, 31, true, false, false},
    {"Indexed8WithCanvas", Layout::Indexed8, 13, 11, true, true, false},
    {"Indexed8WithPalette", Layout::Indexed8, 13, 11, true, false, true},
    {"Fields32Bytes", Layout::Fields32Bytes, 71, 29, true, false, false},
    {"Fields32BytesWithCanvas", Layout::Fields32Bytes, 9, 3, true, true, false},
    {"Indexed4", Layout::Indexed4, 37, 19, true, false, false},
    {"Indexed4WholeBytes", Layout::Indexed4, 64, 5, true, false, false},
    {"Indexed4WithCanvas", Layout::Indexed4, 37, 19, true, true, false},
    {"Indexed4WithPalette", Layout::Indexed4, 37, 19, true, false, true},
    {"Indexed4DarkerSecond", Layout::Indexed4DarkerSecond, 37, 19, true, false, false},
    {"Indexed4DarkerSecondWholeBytes", Layout::Indexed4DarkerSecond, 40, 3, true, false, false},
    {"Indexed4DarkerSecondWithPalette", Layout::Indexed4DarkerSecond, 37, 19, true, false, true},
    {"Indexed4OneEntry", Layout::Indexed4Short, 37, 19, true, false, false},
    {"Indexed4NoTable", Layout::Indexed4NoTable, 21, 7, true, false, false},
    {"Indexed4NoTableWithCanvas", Layout::Indexed4NoTable, 21, 7, true, true, false},
    {"Indexed4Large", Layout::Indexed4, 1031, 1025, true, false, false},
    {"Indexed1", Layout::Indexed1, 37, 19, true, false, false},
    {"Indexed1WholeBytes", Layout::Indexed1, 64, 3, true, false, false},
    {"Indexed1WithPalette", Layout::Indexed1, 37, 19, true, false, true},
    {"Indexed1WithCanvas", Layout::Indexed1, 37, 19, true, true, false},
    {"Indexed1OneEntry", Layout::Indexed1Short, 37, 19, true, false, false},
    {"Indexed1Large", Layout::Indexed1, 1031, 1025, true, false, false},
    {"Indexed8Large", Layout::Indexed8, 1031, 1025, true, false, false},
    // Whole vector steps (32 8-bit pixels, 64 4-bit ones) with and without pixels after them.
    {"Indexed8WholeSteps", Layout::Indexed8, 96, 3, true, false, false},
    {"ScreenIndexedOneStepAndOne", Layout::ScreenIndexed, 33, 4, true, false, false},
    {"Indexed4TwoStepsAndTwo", Layout::Indexed4, 130, 5, true, false, false},
    {"ScreenIndexed4TwoStepsAndOne", Layout::ScreenIndexed4, 129, 5, true, false, false},
    {"Plain16Large", Layout::Plain16, 1031, 1025, true, false, false},
    {"Bgrx32Large", Layout::Bgrx32, 1031, 1025, true, false, false},
    {"Monochrome", Layout::Monochrome, 37, 19, false, false, false},
    {"Empty", Layout::Empty, 0, 0, false, false, false},
    // Other boundaries: the direct path and the three conversions must still agree.
    {"Rgb24Level0", Layout::Rgb24, 67, 41, true, false, false, 0},
    {"Rgb24Level1", Layout::Rgb24, 67, 41, true, false, false, 1},
    {"Rgb24Level200", Layout::Rgb24, 67, 41, true, false, false, 200},
    {"Rgb24Level255", Layout::Rgb24, 67, 41, true, false, false, 255},
    {"Rgb24Level256", Layout::Rgb24, 67, 41, true, false, false, 256},
    {"Bgrx32Level40", Layout::Bgrx32, 45, 23, true, false, false, 40},
    {"ScreenLevel255", Layout::Screen, 45, 23, true, false, false, 255},
    {"Plain16Level1", Layout::Plain16, 257, 260, true, false, false, 1},
    {"Fields565Level90", Layout::Fields565, 257, 260, true, false, false, 90},
    {"Fields32Level0", Layout::Fields32, 71, 29, true, false, false, 0},
    {"Indexed8Level256", Layout::Indexed8, 77, 31, true, false, false, 256},
    {"Indexed8Level60", Layout::Indexed8, 77, 31, true, false, true, 60},
    {"Fields32BytesLevel1", Layout::Fields32Bytes, 71, 29, true, false, false, 1},
    {"Fields16OddLevel255", Layout::Fields16Odd, 257, 260, true, false, false, 255},
    {"Indexed4Level1", Layout::Indexed4, 37, 19, true, false, false, 1},
    {"Indexed4Level0", Layout::Indexed4DarkerSecond, 37, 19, true, false, false, 0},
    {"Indexed4Level256", Layout::Indexed4DarkerSecond, 37, 19, true, false, false, 256},
    {"Indexed4Level255", Layout::Indexed4, 37, 19, true, true, false, 255},
    {"Indexed1Level0", Layout::Indexed1, 37, 19, true, false, false, 0},
    {"Indexed1Level1", Layout::Indexed1, 37, 19, true, false, false, 1},
    {"Indexed1Level256", Layout::Indexed1, 37, 19, true, false, true, 256},
};

INSTANTIATE_TEST_SUITE_P(Layouts, TwoColorReductionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The boundary itself, level by level: colours whose luma is the last one below
// 1000 L, exactly 1000 L, and the first one above, through every way a pixel
// can reach monochrome.

// Up to `perLuma` colours of each of the three lumas nearest 1000 L (below, at,
// above); none for a luma no colour has (nothing is below 0 or above 255000).
std::vector<TColor> ColorsAroundLevel(int level, std::size_t perLuma = 12) {
    const int at = 1000 * level;
    int below = -1, above = 1 << 30;
    std::vector<std::pair<int, TColor>> candidates;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g) {
            // The two blues whose luma brackets 1000 L for this red and green.
            const int rest = at - 299 * r - 587 * g;
            const int low = rest >= 0 ? std::min(rest / 114, 255) : -1;
            for (const int b : {low, low + 1}) {
                if (b < 0 || b > 255) continue;
                const auto c = ToTColor(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                        static_cast<std::uint8_t>(b));
                const int luma = LumaTimes1000(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                               static_cast<std::uint8_t>(b));
                if (luma < at) below = std::max(below, luma);
                if (luma > at) above = std::min(above, luma);
                candidates.emplace_back(luma, c);
            }
        }
    std::vector<TColor> colors;
    for (const int wanted : {below, at, above}) {
        std::size_t taken = 0;
        for (const auto& [luma, c] : candidates)
            if (luma == wanted && taken < perLuma) {
                colors.push_back(c);
                ++taken;
            }
    }
    return colors;
}

enum class Route {
    Direct1Thread, Direct2Threads, Direct3Threads,   // 24-bit, rows split between threads
    Direct32, DirectScreen, DirectIndexed8,          // the direct path's other sources
    ThreeConversions24,                              // pf4bit (16-entry table), pf1bit, pfDevice
    Halftone8First,                                  // pf8bit (256-entry table), then the reduction
    OneBitFirst,                                     // pf1bit from 24 bits, then the reduction
    Indexed4Source,                                  // a 4-bit picture: its table's first two decide
    Indexed1Source,                                  // 1-bit pictures: pf4bit from their two colours
};

struct BoundaryCase {
    std::string name;
    Route route;
    int level;
};

void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.name; }

// A bitmap of `colours` one after the other and over again, 41 pixels a row
// (four vector steps of the 24-bit path and a scalar rest; not a whole number
// of bytes of monochrome) and at least four rows (enough for three threads), in
// the layout the route starts from.
std::unique_ptr<TBitmap> BitmapOf(Route route, const std::vector<TColor>& colors) {
    constexpr std::int32_t kWidth = 41;
    const auto height = std::max<std::int32_t>(4, static_cast<std::int32_t>((colors.size() + kWidth - 1) / kWidth));
    const auto colorAt = [&](std::int32_t x, std::int32_t y) {
        return colors[(static_cast<std::size_t>(y) * kWidth + x) % colors.size()];
    };
    std::unique_ptr<TBitmap> bitmap;
    if (route == Route::DirectScreen) {
        bitmap = TBitmap::CreateDeviceScreen(kWidth, height);
    } else if (route == Route::DirectIndexed8 || route == Route::Indexed4Source) {
        DibLayout layout;
        layout.bitCount = route == Route::DirectIndexed8 ? 8 : 4;
        // A 4-bit table starts with black and white, so that its first two
        // entries split at the boundary; the other entries are test colours.
        if (layout.bitCount == 4) layout.colorTable = {ToRGBQuad(kBlack), ToRGBQuad(kWhite)};
        const std::size_t entries = std::size_t{1} << layout.bitCount;
        for (std::size_t i = 0; layout.colorTable.size() < entries; ++i)
            layout.colorTable.push_back(ToRGBQuad(colors[i % colors.size()]));
        bitmap = TBitmap::CreateIndependent(kWidth, height, layout);
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const unsigned index = static_cast<unsigned>(y * kWidth + x) % entries;
                std::uint8_t* row = bitmap->ScanLine(y);
                if (layout.bitCount == 8) row[x] = static_cast<std::uint8_t>(index);
                else row[x / 2] |= static_cast<std::uint8_t>((x % 2) ? index : index << 4);
            }
        return bitmap;
    } else {
        DibLayout layout;
        layout.bitCount = route == Route::Direct32 ? 32 : 24;
        bitmap = TBitmap::CreateIndependent(kWidth, height, layout);
    }
    const int bytes = bitmap->BitCount() / 8;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x) {
            const RGBQuad q = ToRGBQuad(colorAt(x, y));
            std::uint8_t* p = bitmap->ScanLine(y) + static_cast<std::size_t>(x) * bytes;
            p[0] = q.blue;
            p[1] = q.green;
            p[2] = q.red;
        }
    return bitmap;
}

void Reduce(Route route, TBitmap& bitmap) {
    switch (route) {
    case Route::Direct1Thread: detail::ReduceDirectly(bitmap, 1); break;
    case Route::Direct2Threads: detail::ReduceDirectly(bitmap, 2); break;
    case Route::Direct3Threads: detail::ReduceDirectly(bitmap, 3); break;
    case Route::ThreeConversions24:
        bitmap.SetPixelFormat(pf4bit);
        bitmap.SetPixelFormat(pf1bit);
        bitmap.SetPixelFormat(pfDevice);
        break;
    case Route::Halftone8First:
        bitmap.SetPixelFormat(pf8bit);
        ReduceToTwoColors(bitmap);
        break;
    case Route::OneBitFirst:
        bitmap.SetPixelFormat(pf1bit);
        ReduceToTwoColors(bitmap);
        break;
    default: ReduceToTwoColors(bitmap); break;
    }
}

// Every pixel ends black exactly when its colour before is below 1000 L.
void ExpectBlackExactlyBelow(TBitmap& bitmap, const DarkBoundary boundary, Route route) {
    std::vector<std::vector<TColor>> before(static_cast<std::size_t>(bitmap.Height()),
                                            std::vector<TColor>(static_cast<std::size_t>(bitmap.Width())));
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) bitmap.ReadRow(y, before[y].data());
    bitmap.SetThreshold(boundary);
    Reduce(route, bitmap);
    ASSERT_EQ(bitmap.StorageKind(), TBitmap::Storage::DeviceMonochrome);
    EXPECT_EQ(bitmap.Threshold(), boundary);
    for (std::int32_t y = 0; y < bitmap.Height(); ++y)
        for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
            const RGBQuad q = ToRGBQuad(before[y][x]);
            ASSERT_EQ(bitmap.Canvas().Pixels(x, y), 1000 * boundary.Level() > LumaTimes1000(q.red, q.green, q.blue)
                                                         ? kBlack : kWhite)
                << "luma " << LumaTimes1000(q.red, q.green, q.blue) << " at " << x << "," << y;
        }
}

class BoundaryLevelTest : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(BoundaryLevelTest, BlackExactlyBelowTheLevel) {
    const BoundaryCase& c = GetParam();
    std::vector<TColor> colors = ColorsAroundLevel(c.level);
    colors.push_back(kBlack);
    colors.push_back(kWhite);
    if (c.route != Route::Indexed1Source) {
        auto bitmap = BitmapOf(c.route, colors);
        ExpectBlackExactlyBelow(*bitmap, DarkBoundary(c.level), c.route);
        return;
    }
    // Two colours a bitmap: each colour beside the next, every pixel one of them.
    for (std::size_t i = 0; i + 1 < colors.size(); ++i) {
        SCOPED_TRACE(i);
        DibLayout layout;
        layout.bitCount = 1;
        layout.colorTable = {ToRGBQuad(colors[i]), ToRGBQuad(colors[i + 1])};
        auto bitmap = TBitmap::CreateIndependent(11, 2, layout);
        bitmap->ScanLine(0)[0] = 0xA5;
        bitmap->ScanLine(1)[1] = 0xE0;
        ExpectBlackExactlyBelow(*bitmap, DarkBoundary(c.level), c.route);
    }
}

std::vector<BoundaryCase> BoundaryCases() {
    const std::pair<const char*, Route> routes[] = {
        {"Direct1Thread", Route::Direct1Thread}, {"Direct2Threads", Route::Direct2Threads},
        {"Direct3Threads", Route::Direct3Threads}, {"Direct32", Route::Direct32},
        {"DirectScreen", Route::DirectScreen}, {"DirectIndexed8", Route::DirectIndexed8},
        {"ThreeConversions24", Route::ThreeConversions24}, {"Halftone8First", Route::Halftone8First},
        {"OneBitFirst", Route::OneBitFirst}, {"Indexed4Source", Route::Indexed4Source},
        {"Indexed1Source", Route::Indexed1Source}};
    std::vector<BoundaryCase> cases;
    for (const auto& [name, route] : routes)
        for (const int level : {0, 1, 128, 255, 256})
            cases.push_back({std::string(name) + "Level" + std::to_string(level), route, level});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Routes, BoundaryLevelTest, ::testing::ValuesIn(BoundaryCases()),
                         [](const ::testing::TestParamInfo<BoundaryCase>& info) { return info.param.name; });

TEST(BoundaryLevelFixture, ColorsAroundTheLevelAreOnBothSidesOfIt) {
    // The fixture the table relies on: at level 128 all three lumas exist.
    const std::vector<TColor> colors = ColorsAroundLevel(128);
    int below = 0, at = 0, above = 0;
    for (const TColor c : colors) {
        const RGBQuad q = ToRGBQuad(c);
        const int luma = LumaTimes1000(q.red, q.green, q.blue);
        below += luma < 128000;
        at += luma == 128000;
        above += luma > 128000;
    }
    EXPECT_GT(below, 0);
    EXPECT_GT(at, 0);
    EXPECT_GT(above, 0);
}

// A bitmap without pixels (0 x 5, 5 x 0) comes out of the reduction as the
// three conversions leave it: monochrome, its size kept, the same palette and
// notices, whichever path it takes.
TEST(TwoColorReductionEmpty, BitmapsWithoutPixels) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TBitmap>()> make;
        bool direct;
    };
    DibLayout indexed4;
    indexed4.bitCount = 4;
    indexed4.colorTable = SixteenColorPalette();
    const Case cases[] = {{"24-bit 0 x 5", [] { return TBitmap::CreateIndependent(0, 5, DibLayout{}); }, true},
                          {"24-bit 5 x 0", [] { return TBitmap::CreateIndependent(5, 0, DibLayout{}); }, true},
                          {"screen 0 x 5", [] { return TBitmap::CreateDeviceScreen(0, 5); }, true},
                          {"4-bit 0 x 5", [&] { return TBitmap::CreateIndependent(0, 5, indexed4); }, true},
                          {"monochrome 5 x 0", [] { return TBitmap::CreateDeviceMonochrome(5, 0); }, false}};
    for (const Case& c : cases) {
        auto reduced = c.make();
        auto stepwise = c.make();
        EXPECT_EQ(ReducesDirectly(*reduced), c.direct) << c.name;
        int reducedNotices = 0;
        int stepwiseNotices = 0;
        reduced->SetChangeListener([&] { ++reducedNotices; });
        stepwise->SetChangeListener([&] { ++stepwiseNotices; });
        ReduceToTwoColors(*reduced);
        for (const TPixelFormat step : {pf4bit, pf1bit, pfDevice}) stepwise->SetPixelFormat(step);
        EXPECT_EQ(reduced->StorageKind(), TBitmap::Storage::DeviceMonochrome) << c.name;
        EXPECT_EQ(stepwise->StorageKind(), TBitmap::Storage::DeviceMonochrome) << c.name;
        EXPECT_EQ(reduced->Width(), stepwise->Width()) << c.name;
        EXPECT_EQ(reduced->Height(), stepwise->Height()) << c.name;
        EXPECT_EQ(reduced->Width() + reduced->Height(), 5) << c.name;
        EXPECT_EQ(reducedNotices, stepwiseNotices) << c.name;
        EXPECT_EQ(reduced->Palette().has_value(), stepwise->Palette().has_value()) << c.name;
        if (reduced->Palette() && stepwise->Palette()) {
            EXPECT_EQ(reduced->Palette()->size(), stepwise->Palette()->size()) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------
// Rows reduced as a decoder hands them over, a band at a time, without a 24-bit
// bitmap: the same end state as ReduceToTwoColors on the bitmap of those rows.

struct BandCase {
    std::int32_t width;
    int level;
};

class RowsReducedElsewhere : public ::testing::TestWithParam<BandCase> {};

TEST_P(RowsReducedElsewhere, LeaveTheReductionsEndState) {
    const auto [width, level] = GetParam();
    constexpr std::int32_t kHeight = 19;
    const DarkBoundary threshold(level);
    // The three lumas nearest the level, and the ends, spread over every row.
    std::vector<TColor> colors = ColorsAroundLevel(level);
    colors.insert(colors.end(), {kBlack, kWhite, ToTColor(127, 127, 127), ToTColor(128, 128, 128)});
    std::mt19937 random(static_cast<std::uint32_t>(width * 1000 + level));
    const auto make = [&] {
        auto bitmap = TBitmap::CreateIndependent(width, kHeight, DibLayout{});
        std::mt19937 same = random;
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < width; ++x) {
                const RGBQuad q = ToRGBQuad(colors[same() % colors.size()]);
                std::uint8_t* p = bitmap->ScanLine(y) + 3 * x;
                p[0] = q.blue;
                p[1] = q.green;
                p[2] = q.red;
            }
        return bitmap;
    };
    auto whole = make();
    whole->SetThreshold(threshold);
    ReduceToTwoColors(*whole);

    const auto rows = make();
    for (const std::int32_t band : {1, 3, 16, kHeight}) {
        SCOPED_TRACE("band of " + std::to_string(band));
        auto monochrome = TBitmap::CreateDeviceMonochrome(width, kHeight);
        for (std::int32_t y = 0; y < kHeight; y += band) {
            const std::int32_t count = std::min(band, kHeight - y);
            ReduceBgrRows(rows->ScanLine(y), rows->RowBytes(), count, *monochrome, y, threshold);
        }
        FinishBgrReduction(*monochrome, threshold);
        ExpectSameState(*whole, *monochrome);
        EXPECT_EQ(monochrome->Threshold(), whole->Threshold());
    }
}

// Widths below one vector step of the 24-bit packing, at it, just past it, and
// with a scalar rest after several; levels at both ends and around one half.
INSTANTIATE_TEST_SUITE_P(
    Widths, RowsReducedElsewhere,
    ::testing::Values(BandCase{1, 128}, BandCase{7, 128}, BandCase{8, 0}, BandCase{9, 256}, BandCase{10, 128},
                      BandCase{41, 1}, BandCase{41, 255}, BandCase{64, 128}, BandCase{333, 77}, BandCase{333, 256},
                      BandCase{1000, 0}),
    [](const auto& info) { return std::to_string(info.param.width) + "_at_" + std::to_string(info.param.level); });

}  // namespace
}  // namespace tessarine
