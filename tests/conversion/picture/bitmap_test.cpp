/*
 * Exercises TBitmap from creation to pixel reads. CreateIndependent and the device constructors
 * refuse bad bit counts, colour tables and sizes, and rows are padded to whole four-byte words and
 * read top-down through ScanLine. Each layout is read through Canvas().Pixels and ReadRow, which
 * must agree, with points outside the bitmap giving kNoColor. The canvas is made on first use, and
 * the first pixel read, drawing preparation or conversion to pfDevice tries once to take the
 * colour table as palette. Screen storage held as 8- or 4-bit indices must read, store and convert
 * exactly like a 32-bit screen bitmap of the same colours.
 */
#include "conversion/picture/bitmap.h"
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "support/dib_layouts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tessarine {
namespace {

using test_support::fieldsLayout;
using test_support::layoutOf;
using test_support::messageOf;
using test_support::rgb;

// ---------------------------------------------------------------------------
// Making bitmaps

struct CreateCase {
    std::string name;
    std::int32_t width;
    std::int32_t height;
    DibLayout layout;
    bool valid;
};

class CreateIndependentTest : public testing::TestWithParam<CreateCase> {};

TEST_P(CreateIndependentTest, RefusesWhatNoBitmapCanHold) {
    const auto& c = GetParam();
    // Valid cases check the size and Independent storage; invalid ones check only the message.
    if (c.valid) {
        auto bitmap = TBitmap::CreateIndependent(c.width, c.height, c.layout);
        EXPECT_EQ(bitmap->Width(), c.width);
        EXPECT_EQ(bitmap->Height(), c.height);
        EXPECT_EQ(bitmap->StorageKind(), TBitmap::Storage::Independent);
    } else {
        EXPECT_EQ(messageOf([&] { TBitmap::CreateIndependent(c.width, c.height, c.layout); }),
                  messages::kBitmapImageNotValid);
    }
}

std::vector<RGBQuad> tableOf(std::size_t n) { return std::vector<RGBQuad>(n, rgb(1, 2, 3)); }

// Bit counts of 1, 4, 8, 16, 24 and 32 are accepted, while 2, 0 and 48 are not. Bit fields need 16
// or 32 bits, and a table holds at most 256 entries. The pixel limit is 1 << 28: 16384 squared
// passes and one column more fails. With zero width, 1 << 28 rows pass and one more row fails, and
// INT_MAX columns fail even with zero rows. Negative sizes fail; zero sizes do not.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CreateIndependentTest,
    testing::Values(CreateCase{"bits1", 3, 2, layoutOf(1, tableOf(2)), true},
                    CreateCase{"bits4", 3, 2, layoutOf(4, tableOf(16)), true},
                    CreateCase{"bits8_full_table", 3, 2, layoutOf(8, tableOf(256)), true},
                    CreateCase{"bits16_plain", 3, 2, layoutOf(16), true},
                    CreateCase{"bits16_fields", 3, 2, fieldsLayout(16, 0xF800, 0x07E0, 0x1F), true},
                    CreateCase{"bits24", 3, 2, layoutOf(24), true},
                    CreateCase{"bits32_fields", 3, 2, fieldsLayout(32, 0xFF0000, 0xFF00, 0xFF), true},
                    CreateCase{"largest_pixel_count", 1 << 14, 1 << 14, layoutOf(1), true},
                    CreateCase{"bits2", 3, 2, layoutOf(2), false},
                    CreateCase{"bits0", 3, 2, layoutOf(0), false},
                    CreateCase{"bits48", 3, 2, layoutOf(48), false},
                    CreateCase{"fields_with_8_bits", 3, 2, fieldsLayout(8, 1, 2, 4), false},
                    CreateCase{"fields_with_24_bits", 3, 2, fieldsLayout(24, 1, 2, 4), false},
                    CreateCase{"table_of_257", 3, 2, layoutOf(8, tableOf(257)), false},
                    CreateCase{"zero_width", 0, 2, layoutOf(24), true},
                    CreateCase{"zero_height", 2, 0, layoutOf(24), true},
                    CreateCase{"zero_both", 0, 0, layoutOf(8, tableOf(256)), true},
                    CreateCase{"negative_height", 2, -1, layoutOf(24), false},
                    CreateCase{"zero_width_most_rows", 0, 1 << 28, layoutOf(24), true},
                    CreateCase{"zero_width_too_many_rows", 0, (1 << 28) + 1, layoutOf(24), false},
                    CreateCase{"zero_height_too_many_columns", INT_MAX, 0, layoutOf(1), false},
                    CreateCase{"negative_width", -1, 2, layoutOf(24), false},
                    CreateCase{"one_pixel_over_the_limit", (1 << 14) + 1, 1 << 14, layoutOf(1), false},
                    CreateCase{"huge_both_ways", INT_MAX, INT_MAX, layoutOf(32), false}),
    [](const auto& info) { return info.param.name; });

TEST(CreateDevice, RefusesSizesBeyondTheLimit) {
    // 1 << 15 by 1 << 14 is 1 << 29 pixels, twice the limit the independent cases show.
    EXPECT_EQ(messageOf([] { TBitmap::CreateDeviceScreen(1 << 15, 1 << 14); }), messages::kBitmapImageNotValid);
    EXPECT_EQ(messageOf([] { TBitmap::CreateDeviceMonochrome(-1, 5); }), messages::kBitmapImageNotValid);
    EXPECT_EQ(messageOf([] { TBitmap::CreateDeviceScreen(5, -1); }), messages::kBitmapImageNotValid);
}

struct RowBytesCase {
    std::int32_t width;
    int bitCount;
    std::size_t rowBytes;
};

class RowBytesTest : public testing::TestWithParam<RowBytesCase> {};

TEST_P(RowBytesTest, RowsAreWholeWords) {
    const auto& c = GetParam();
    // A bitCount of 0 stands for the monochrome device bitmap and -1 for the screen one; other
    // values make an independent bitmap of that depth.
    auto bitmap = c.bitCount == 0   ? TBitmap::CreateDeviceMonochrome(c.width, 3)
                  : c.bitCount == -1 ? TBitmap::CreateDeviceScreen(c.width, 3)
                                     : TBitmap::CreateIndependent(c.width, 3, layoutOf(static_cast<std::uint16_t>(c.bitCount)));
    EXPECT_EQ(bitmap->RowBytes(), c.rowBytes);
    // Row 1 begins RowBytes after row 0, so the rows lie one after another from the top.
    EXPECT_EQ(bitmap->ScanLine(1) - bitmap->ScanLine(0), static_cast<std::ptrdiff_t>(c.rowBytes));
}

// Each row is rounded up to a multiple of 4 bytes. For example, 33 one-bit pixels need 5 bytes,
// padded to 8, and 5 pixels of 24 bits need 15, padded to 16. The monochrome device bitmap uses 1
// bit per pixel and the screen one 32.
INSTANTIATE_TEST_SUITE_P(Widths, RowBytesTest,
                         testing::Values(RowBytesCase{1, 1, 4}, RowBytesCase{33, 1, 8}, RowBytesCase{9, 4, 8},
                                         RowBytesCase{5, 8, 8}, RowBytesCase{3, 16, 8}, RowBytesCase{1, 24, 4},
                                         RowBytesCase{5, 24, 16}, RowBytesCase{3, 32, 12},
                                         RowBytesCase{33, 0, 8},     // monochrome
                                         RowBytesCase{3, -1, 12}));  // screen

TEST(CreateIndependent, StartsZeroFilled) {
    // New pixels are all zero bytes, so in an 8-bit bitmap each is index 0, the table's first
    // colour, and in a 24-bit one each is black.
    auto bitmap = TBitmap::CreateIndependent(5, 4, layoutOf(8, {rgb(10, 20, 30), rgb(1, 1, 1)}));
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 5; ++x) EXPECT_EQ(bitmap->Canvas().Pixels(x, y), ToTColor(10, 20, 30));
    auto rgbBitmap = TBitmap::CreateIndependent(5, 4, layoutOf(24));
    EXPECT_EQ(rgbBitmap->Canvas().Pixels(4, 3), kBlack);
}

TEST(ScanLine, IsNullOutsideTheRowsAndForAnEmptyBitmap) {
    auto bitmap = TBitmap::CreateIndependent(2, 2, layoutOf(24));
    EXPECT_NE(bitmap->ScanLine(0), nullptr);
    EXPECT_NE(bitmap->ScanLine(1), nullptr);
    // Rows run from 0 to Height - 1. Outside them, and on a default bitmap, ScanLine gives null.
    EXPECT_EQ(bitmap->ScanLine(2), nullptr);
    EXPECT_EQ(bitmap->ScanLine(-1), nullptr);
    TBitmap empty;
    EXPECT_EQ(empty.ScanLine(0), nullptr);
}

// ---------------------------------------------------------------------------
// Pixel reads, layout by layout: one row of raw bytes, the colours it must read.

struct ReadCase {
    std::string name;
    // make gets the width, which equals the number of expected colours.
    std::function<std::unique_ptr<TBitmap>(std::int32_t width)> make;
    std::vector<std::uint8_t> row;
    std::vector<TColor> colors;
};

class PixelReadTest : public testing::TestWithParam<ReadCase> {};

std::unique_ptr<TBitmap> makeFilled(const ReadCase& c) {
    auto bitmap = c.make(static_cast<std::int32_t>(c.colors.size()));
    // The copy stops at RowBytes, so a test row longer than the bitmap's row writes no further;
    // only row 0 is filled.
    std::memcpy(bitmap->ScanLine(0), c.row.data(), std::min(c.row.size(), bitmap->RowBytes()));
    return bitmap;
}

TEST_P(PixelReadTest, PixelsGiveTheColorOfEachLayout) {
    const auto& c = GetParam();
    auto bitmap = makeFilled(c);
    for (std::size_t x = 0; x < c.colors.size(); ++x)
        EXPECT_EQ(bitmap->Canvas().Pixels(static_cast<std::int32_t>(x), 0), c.colors[x]) << "x = " << x;
}

TEST_P(PixelReadTest, ReadRowGivesWhatPixelsGive) {
    const auto& c = GetParam();
    auto bitmap = makeFilled(c);
    // Filled with 12345 first, so any slot ReadRow skips fails to match.
    std::vector<TColor> row(c.colors.size(), 12345);
    bitmap->ReadRow(0, row.data());
    EXPECT_EQ(row, c.colors);
    // ReadRow reads the stored bytes directly, so a bitmap read only this way still has no canvas.
    EXPECT_FALSE(bitmap->HasCanvas()) << "ReadRow makes no canvas";
}

auto independent(DibLayout layout) {
    return [layout](std::int32_t width) { return TBitmap::CreateIndependent(width, 1, layout); };
}

// Pixels are read from the high bits first, and table entries become a TColor with red in the low
// byte: in bits1, 0b10110000 gives indices 1, 0, 1, 1, 0, and index 1, rgb(0, 0, 255), reads
// 0xFF0000. An index past the table reads black. 24- and 32-bit bytes are blue, green, red, so 1,
// 2, 3 reads 0x010203, and a 32-bit fourth byte is skipped. In monochrome a set bit is white.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PixelReadTest,
    testing::Values(
        ReadCase{"bits1", independent(layoutOf(1, {rgb(255, 0, 0), rgb(0, 0, 255)})), {0b10110000},
                 {0xFF0000, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF}},
        ReadCase{"bits1_one_entry_table", independent(layoutOf(1, {rgb(9, 9, 9)})), {0b01000000},
                 {0x090909, kBlack, 0x090909}},
        ReadCase{"bits4_index_beyond_table", independent(layoutOf(4, {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9)})),
                 {0x12, 0x05}, {0x060504, 0x090807, 0x030201, kBlack}},
        ReadCase{"bits4_odd_width", independent(layoutOf(4, {rgb(1, 2, 3), rgb(4, 5, 6)})), {0x10, 0x10},
                 {0x060504, 0x030201, 0x060504}},
        ReadCase{"bits8", independent(layoutOf(8, {rgb(1, 2, 3), rgb(200, 100, 50)})), {1, 0, 1, 7},
                 {0x3264C8, 0x030201, 0x3264C8, kBlack}},
        // 5-5-5: 0x7FFF white, 0x7C00 full red, 0x0001 blue 1 -> 8, 0x4210 all 16 -> 132,
        // 0x8000 only the top bit, which carries no colour.
        ReadCase{"bits16_plain_widening", independent(layoutOf(16)),
                 {0xFF, 0x7F, 0x00, 0x7C, 0x01, 0x00, 0x10, 0x42, 0x00, 0x80},
                 {0xFFFFFF, 0x0000FF, 0x080000, 0x848484, kBlack}},
        // 5-6-5: green 0x3F -> 255, green 0x20 -> 130 (100000 10), red 0x10 -> 132.
        ReadCase{"bits16_565_widening", independent(fieldsLayout(16, 0xF800, 0x07E0, 0x001F)),
                 {0xE0, 0x07, 0x00, 0x04, 0x00, 0x80, 0xFF, 0xFF}, {0x00FF00, 0x008200, 0x000084, 0xFFFFFF}},
        ReadCase{"bits16_555_fields", independent(fieldsLayout(16, 0x7C00, 0x03E0, 0x001F)),
                 {0xFF, 0x7F, 0x1F, 0x00}, {0xFFFFFF, 0xFF0000}},
        ReadCase{"bits24", independent(layoutOf(24)), {1, 2, 3, 0xFE, 0x80, 0x00}, {0x010203, 0xFE8000}},
        ReadCase{"bits32_plain_ignores_fourth_byte", independent(layoutOf(32)), {1, 2, 3, 0xFF, 4, 5, 6, 7},
                 {0x010203, 0x040506}},
        // 10 bits each (2-10-10-10): the top 8 bits of each field.
        ReadCase{"bits32_wide_fields", independent(fieldsLayout(32, 0x3FF00000, 0x000FFC00, 0x000003FF)),
                 {0xFF, 0x03, 0x00, 0x00, 0x00, 0xFC, 0x0F, 0x00, 0x00, 0x00, 0xF0, 0x3F, 0x02, 0x02, 0x20, 0x20},
                 {0xFF0000, 0x00FF00, 0x0000FF, 0x800080}},
        // Red 3 bits (101 -> 10110110 = 182), green 1 bit (-> 255), no blue mask (always 0).
        ReadCase{"bits32_narrow_and_missing_fields", independent(fieldsLayout(32, 0x7, 0x8, 0)),
                 {0x0D, 0, 0, 0, 0x05, 0, 0, 0}, {0x00FFB6, 0x0000B6}},
        ReadCase{"monochrome", [](std::int32_t w) { return TBitmap::CreateDeviceMonochrome(w, 1); }, {0b01000001, 0x80},
                 {kBlack, kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite, kWhite}},
        ReadCase{"screen", [](std::int32_t w) { return TBitmap::CreateDeviceScreen(w, 1); },
                 {10, 20, 30, 0xFF, 0, 0, 0xFF, 0}, {0x0A141E, 0x0000FF}}),
    [](const auto& info) { return info.param.name; });

// Random rows of every layout: ReadRow and Pixels agree everywhere.
class ReadRowAgreesTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadRowAgreesTest, OnRandomPixels) {
    // 37 columns is no multiple of 8 or 2, so the last byte of 1- and 4-bit rows carries padding
    // bits that must not be read as pixels.
    auto bitmap = GetParam().make(37);
    // The fixed seed gives the same bytes on every run.
    std::mt19937 rng(11);
    for (std::int32_t y = 0; y < bitmap->Height(); ++y)
        for (std::size_t i = 0; i < bitmap->RowBytes(); ++i) bitmap->ScanLine(y)[i] = static_cast<std::uint8_t>(rng());
    std::vector<TColor> row(37);
    for (std::int32_t y = 0; y < bitmap->Height(); ++y) {
        bitmap->ReadRow(y, row.data());
        // ASSERT stops at the first disagreement, so a bad layout reports one point instead of up
        // to 185.
        for (std::int32_t x = 0; x < 37; ++x) ASSERT_EQ(row[x], bitmap->Canvas().Pixels(x, y)) << x << "," << y;
    }
}

auto independentRows(DibLayout layout) {
    return [layout](std::int32_t width) { return TBitmap::CreateIndependent(width, 5, layout); };
}

// Entries differ from one another, so reading the wrong index gives a wrong colour.
std::vector<RGBQuad> someTable(std::size_t n) {
    std::vector<RGBQuad> table;
    for (std::size_t i = 0; i < n; ++i) table.push_back(rgb(i * 7 & 0xFF, i * 13 & 0xFF, i * 29 & 0xFF));
    return table;
}

// The 4- and 8-bit tables are shorter than the indices reach (11 of 16, 200 of 256), so indices
// past the table are covered too.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadRowAgreesTest,
    testing::Values(ReadCase{"bits1", independentRows(layoutOf(1, someTable(2))), {}, {}},
                    ReadCase{"bits4_short_table", independentRows(layoutOf(4, someTable(11))), {}, {}},
                    ReadCase{"bits8_short_table", independentRows(layoutOf(8, someTable(200))), {}, {}},
                    ReadCase{"bits16", independentRows(layoutOf(16)), {}, {}},
                    ReadCase{"bits16_fields", independentRows(fieldsLayout(16, 0xF000, 0x0FC0, 0x003F)), {}, {}},
                    ReadCase{"bits24", independentRows(layoutOf(24)), {}, {}},
                    ReadCase{"bits32", independentRows(layoutOf(32)), {}, {}},
                    ReadCase{"bits32_fields", independentRows(fieldsLayout(32, 0xFFC00000, 0x3FF800, 0x7FF)), {}, {}},
                    ReadCase{"monochrome", [](std::int32_t w) { return TBitmap::CreateDeviceMonochrome(w, 5); }, {}, {}},
                    ReadCase{"screen", [](std::int32_t w) { return TBitmap::CreateDeviceScreen(w, 5); }, {}, {}}),
    [](const auto& info) { return info.param.name; });

struct OutsideCase {
    std::int32_t x;
    std::int32_t y;
    bool inside;
};

class EdgeReadTest : public testing::TestWithParam<OutsideCase> {};

TEST_P(EdgeReadTest, OutsideReadsMinusOne) {
    auto bitmap = TBitmap::CreateIndependent(4, 3, layoutOf(24));
    // 12 bytes are the whole 4-pixel, 24-bit row, so every inside pixel reads 0x404040.
    for (std::int32_t y = 0; y < 3; ++y) std::memset(bitmap->ScanLine(y), 0x40, 12);
    const auto& c = GetParam();
    EXPECT_EQ(bitmap->Canvas().Pixels(c.x, c.y), c.inside ? 0x404040 : kNoColor);
}

// The INT_MIN and INT_MAX points show that the bounds test does not overflow.
INSTANTIATE_TEST_SUITE_P(Points, EdgeReadTest,
                         testing::Values(OutsideCase{0, 0, true}, OutsideCase{3, 2, true}, OutsideCase{3, 0, true},
                                         OutsideCase{4, 0, false}, OutsideCase{0, 3, false},
                                         OutsideCase{-1, 0, false}, OutsideCase{0, -1, false},
                                         OutsideCase{INT_MIN, INT_MIN, false}, OutsideCase{INT_MAX, 1, false}));

TEST(EmptyBitmap, ReadsMinusOneEverywhereIncludingTheOrigin) {
    TBitmap bitmap;
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_TRUE(bitmap.Empty());
    // Even (0, 0) lies outside a 0-by-0 bitmap.
    EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), kNoColor);
    EXPECT_EQ(bitmap.Canvas().Pixels(1, 0), kNoColor);
    EXPECT_EQ(bitmap.Canvas().Pixels(-1, -1), kNoColor);
}

TEST(ReadRow, RowsOutsideReadMinusOne) {
    auto bitmap = TBitmap::CreateIndependent(3, 2, layoutOf(24));
    std::vector<TColor> row(3, 0);
    // Row 2 is one past the last of 2 rows, so every slot gets kNoColor.
    bitmap->ReadRow(2, row.data());
    EXPECT_EQ(row, std::vector<TColor>(3, kNoColor));
    bitmap->ReadRow(-1, row.data());
    EXPECT_EQ(row, std::vector<TColor>(3, kNoColor));
}

TEST(PixelRead, ChangesNothingAndIsTopDown) {
    auto bitmap = TBitmap::CreateIndependent(2, 2, layoutOf(24));
    // Byte 2 is the red byte of the first pixel in the first row in memory.
    bitmap->ScanLine(0)[2] = 0xFF;   // the top-left pixel red
    int notices = 0;
    bitmap->SetChangeListener([&] { ++notices; });
    // Red reads as 0x0000FF, and only at (0, 0), so row 0 in memory is the top row.
    EXPECT_EQ(bitmap->Canvas().Pixels(0, 0), 0x0000FF);
    EXPECT_EQ(bitmap->Canvas().Pixels(0, 1), kBlack);
    // Reading, including making the canvas on the way, sends no change notice and keeps 24 bits.
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
}

// ---------------------------------------------------------------------------
// The canvas, and the palette a bitmap takes from its colour table

TEST(Canvas, IsMadeOnFirstUseAndKept) {
    auto bitmap = TBitmap::CreateIndependent(2, 2, layoutOf(24));
    EXPECT_FALSE(bitmap->HasCanvas());
    const TCanvas& first = bitmap->Canvas();
    EXPECT_TRUE(bitmap->HasCanvas());
    // Later calls return the same canvas object.
    EXPECT_EQ(&first, &bitmap->Canvas());
    bitmap->SetPixelFormat(pf8bit);
    // A change of pixel format keeps the canvas.
    EXPECT_TRUE(bitmap->HasCanvas());
}

struct PaletteRuleCase {
    std::string name;
    std::function<void(TBitmap&)> trigger;
};

class PaletteRuleTest : public testing::TestWithParam<PaletteRuleCase> {};

TEST_P(PaletteRuleTest, TakesTheColorTableAsPalette) {
    const std::vector<RGBQuad> table{rgb(255, 255, 0), rgb(0, 0, 90), rgb(1, 2, 3)};
    auto bitmap = TBitmap::CreateIndependent(3, 2, layoutOf(8, table));
    // A newly made bitmap has no palette until one of the triggers runs.
    EXPECT_FALSE(bitmap->Palette().has_value());
    GetParam().trigger(*bitmap);
    ASSERT_TRUE(bitmap->Palette().has_value());
    // The palette is the whole table in order, three entries here.
    EXPECT_EQ(*bitmap->Palette(), table);
}

TEST_P(PaletteRuleTest, KeepsAPaletteItAlreadyHas) {
    auto bitmap = TBitmap::CreateIndependent(3, 2, layoutOf(8, {rgb(1, 1, 1)}));
    // The palette set here differs from the one-entry table, so the trigger must leave it as it
    // is.
    bitmap->SetPalette({rgb(7, 7, 7), rgb(8, 8, 8)});
    GetParam().trigger(*bitmap);
    EXPECT_EQ(*bitmap->Palette(), (std::vector<RGBQuad>{rgb(7, 7, 7), rgb(8, 8, 8)}));
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, PaletteRuleTest,
    testing::Values(PaletteRuleCase{"pixel_read", [](TBitmap& b) { b.Canvas().Pixels(0, 0); }},
                    PaletteRuleCase{"drawing", [](TBitmap& b) { b.PrepareForDrawing(); }},
                    PaletteRuleCase{"conversion_to_device", [](TBitmap& b) { b.SetPixelFormat(pfDevice); }}),
    [](const auto& info) { return info.param.name; });

TEST(PaletteRule, ReadRowAndOtherConversionsLeaveThePaletteAlone) {
    auto bitmap = TBitmap::CreateIndependent(3, 2, layoutOf(8, {rgb(1, 1, 1), rgb(2, 2, 2)}));
    std::vector<TColor> row(3);
    bitmap->ReadRow(0, row.data());
    // ReadRow uses the table for colours but sets no palette.
    EXPECT_FALSE(bitmap->Palette().has_value());
    // Converting to pf24bit is not a trigger either.
    bitmap->SetPixelFormat(pf24bit);
    EXPECT_FALSE(bitmap->Palette().has_value());
}

// A 24-bit bitmap has no table: the attempt finds nothing. After a conversion to
// 1 bit (table black, white; palette still none) no second attempt is made.
TEST(PaletteRule, IsTriedOnlyOnceWhenItFindsNothing) {
    auto bitmap = TBitmap::CreateIndependent(3, 2, layoutOf(24));
    // This first read is the attempt: a 24-bit bitmap has no table, so the palette stays empty and
    // the rule is spent.
    bitmap->Canvas();
    EXPECT_FALSE(bitmap->Palette().has_value());
    bitmap->SetPixelFormat(pf1bit);
    // The conversion to 1 bit gives a two-entry table, black and white, which the later read,
    // drawing and pfDevice conversion do not take.
    ASSERT_EQ(bitmap->Layout().colorTable.size(), 2u);
    bitmap->Canvas();
    bitmap->PrepareForDrawing();
    bitmap->SetPixelFormat(pfDevice);
    EXPECT_FALSE(bitmap->Palette().has_value());
}

TEST(PaletteRule, AnUntriedBitmapTakesItsTableLater) {
    auto bitmap = TBitmap::CreateIndependent(3, 2, layoutOf(24));
    // The conversion to 1 bit is not an attempt, so the first trigger after it still takes black
    // and white.
    bitmap->SetPixelFormat(pf1bit);   // black, white; no attempt yet
    bitmap->PrepareForDrawing();
    ASSERT_TRUE(bitmap->Palette().has_value());
    EXPECT_EQ(*bitmap->Palette(), (std::vector<RGBQuad>{rgb(0, 0, 0), rgb(255, 255, 255)}));
}

TEST(SetPalette, KeepsAtMost256Colors) {
    TBitmap bitmap;
    // Only the first 256 of the 300 colours are kept.
    bitmap.SetPalette(std::vector<RGBQuad>(300, rgb(1, 2, 3)));
    EXPECT_EQ(bitmap.Palette()->size(), 256u);
}

// ---------------------------------------------------------------------------
// Screen-format storage held as indices reads and converts exactly like the
// 32-bit screen storage it stands for.

struct ScreenIndexPair {
    // indexed holds screen-format pixels as indices into a colour table; plain holds the same
    // colours as 32-bit screen rows.
    std::unique_ptr<TBitmap> indexed;
    std::unique_ptr<TBitmap> plain;
};

// 37 x 5 pixels (an odd width: the last 4-bit index shares its byte with
// padding) through a table shorter than the indices reach (200 of 256
// colours, or 12 of 16; indices past it read black), with a threshold level
// other than the default on both.
ScreenIndexPair MakeScreenIndexPair(int indexBits) {
    // The fixed seed makes the colours and indices repeatable.
    std::mt19937 random(77);
    // 200 of 256 or 12 of 16 entries, so some indices lie past the table.
    std::vector<RGBQuad> colors(indexBits == 8 ? 200 : 12);
    for (RGBQuad& q : colors) q = ToRGBQuad(static_cast<TColor>(random() & 0xFFFFFF));
    ScreenIndexPair pair{TBitmap::CreateDeviceScreenIndexed(37, 5, colors, indexBits), TBitmap::CreateDeviceScreen(37, 5)};
    for (std::int32_t y = 0; y < 5; ++y) {
        std::uint8_t* indices = pair.indexed->StoredRow(y);
        // Random padding bits after a 4-bit row's last index: no read may take them for a pixel.
        if (indexBits == 4) indices[18] = static_cast<std::uint8_t>(random());
        for (std::int32_t x = 0; x < 37; ++x) {
            const auto index = static_cast<std::uint8_t>(random() % (1u << indexBits));
            if (indexBits == 8) {
                indices[x] = index;
            } else {
                std::uint8_t& byte = indices[x / 2];
                // An even x takes the high half of byte x / 2 and an odd x the low half, keeping
                // the other half. For example, x = 5 sets the low half of byte 2.
                byte = static_cast<std::uint8_t>(x % 2 ? (byte & 0xF0) | index : (byte & 0x0F) | (index << 4));
            }
            // An index past the table stands for black, since RGBQuad{} is all zero.
            const RGBQuad q = index < colors.size() ? colors[index] : RGBQuad{};
            // The plain row gets blue, green and red at 4 bytes per pixel; the fourth byte is left
            // as created.
            std::uint8_t* p = pair.plain->ScanLine(y) + 4 * x;
            p[0] = q.blue;
            p[1] = q.green;
            p[2] = q.red;
        }
    }
    // Both get the same non-default dark boundary, so conversions that use it, such as to 1 bit,
    // must give the same bytes.
    pair.indexed->SetThreshold(DarkBoundary(90));
    pair.plain->SetThreshold(DarkBoundary(90));
    return pair;
}

// Screen indices are the screen storage once ScanLine has made their rows, so
// the storage kinds are compared after the rows.
void ExpectSameStorage(const TBitmap& expected, const TBitmap& actual) {
    // Compares everything a caller can see: format, depth, row size, palette, table, every row and
    // the storage kind.
    EXPECT_EQ(expected.PixelFormat(), actual.PixelFormat());
    EXPECT_EQ(expected.BitCount(), actual.BitCount());
    ASSERT_EQ(expected.RowBytes(), actual.RowBytes());
    EXPECT_EQ(expected.Palette(), actual.Palette());
    EXPECT_EQ(expected.Layout().colorTable, actual.Layout().colorTable);
    for (std::int32_t y = 0; y < expected.Height(); ++y) {
        // ScanLine on the indexed bitmap builds its 32-bit rows on first call, so this loop is
        // what changes its storage kind.
        const std::vector<std::uint8_t> want(expected.ScanLine(y), expected.ScanLine(y) + expected.RowBytes());
        const std::vector<std::uint8_t> got(actual.ScanLine(y), actual.ScanLine(y) + actual.RowBytes());
        ASSERT_EQ(want, got) << "row " << y;
    }
    // Checked last because the row reads above change it.
    ASSERT_EQ(expected.StorageKind(), actual.StorageKind());
}

class ScreenIndices : public ::testing::TestWithParam<int> {};

TEST_P(ScreenIndices, ReadLikeTheScreenFormat) {
    ScreenIndexPair pair = MakeScreenIndexPair(GetParam());
    TBitmap& indexed = *pair.indexed;
    EXPECT_EQ(indexed.StorageKind(), TBitmap::Storage::DeviceScreenIndices);
    // StoredBitCount is the index size, while BitCount reports 32, as the screen format does.
    EXPECT_EQ(indexed.StoredBitCount(), GetParam());
    EXPECT_EQ(indexed.PixelFormat(), pfDevice);
    EXPECT_EQ(indexed.BitCount(), 32);
    EXPECT_EQ(indexed.RowBytes(), pair.plain->RowBytes());
    std::vector<TColor> want(37), got(37);
    for (std::int32_t y = 0; y < 5; ++y) {
        pair.plain->ReadRow(y, want.data());
        indexed.ReadRow(y, got.data());
        // Both ReadRow and each pixel read must match the plain bitmap, including black for
        // indices past the table.
        EXPECT_EQ(got, want) << "row " << y;
        for (std::int32_t x = 0; x < 37; ++x) EXPECT_EQ(indexed.Canvas().Pixels(x, y), want[x]);
    }
    EXPECT_EQ(indexed.StorageKind(), TBitmap::Storage::DeviceScreenIndices) << "pixel reads need no 32-bit rows";
    // ScanLine makes them, once, with the same bytes as the screen format; they
    // are then the rows as stored.
    ExpectSameStorage(*pair.plain, indexed);
    EXPECT_EQ(indexed.StorageKind(), TBitmap::Storage::DeviceScreen);
    EXPECT_EQ(indexed.StoredBitCount(), 32);
    // After ScanLine, the stored rows are the 32-bit rows that ScanLine returns.
    EXPECT_EQ(indexed.StoredRow(0), indexed.ScanLine(0));
}

INSTANTIATE_TEST_SUITE_P(IndexBits, ScreenIndices, ::testing::Values(8, 4));

TEST(ScreenIndicesCreation, OnlyEightOrFourBitIndices) {
    // Any other index size is refused with an Error, whatever the table.
    for (const int bits : {0, 1, 2, 16, 32})
        EXPECT_THROW(TBitmap::CreateDeviceScreenIndexed(3, 3, {RGBQuad{}}, bits), Error) << bits << " bits";
}

class ScreenIndicesConversion : public ::testing::TestWithParam<std::tuple<int, TPixelFormat>> {};

TEST_P(ScreenIndicesConversion, EndsAsTheScreenFormatDoes) {
    // Each index size is converted to every pixel format, pfDevice included.
    const auto [indexBits, format] = GetParam();
    ScreenIndexPair pair = MakeScreenIndexPair(indexBits);
    int plainNotices = 0, indexedNotices = 0;
    pair.plain->SetChangeListener([&] { ++plainNotices; });
    pair.indexed->SetChangeListener([&] { ++indexedNotices; });
    pair.plain->SetPixelFormat(format);
    pair.indexed->SetPixelFormat(format);
    // The indexed bitmap must send as many change notices as the plain one for the same
    // conversion.
    EXPECT_EQ(indexedNotices, plainNotices);
    // A conversion to any format other than pfDevice leaves index storage behind.
    if (format != pfDevice) {
        EXPECT_NE(pair.indexed->StorageKind(), TBitmap::Storage::DeviceScreenIndices);
    }
    ExpectSameStorage(*pair.plain, *pair.indexed);
}

INSTANTIATE_TEST_SUITE_P(Formats, ScreenIndicesConversion,
                         ::testing::Combine(::testing::Values(8, 4),
                                            ::testing::Values(pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit,
                                                              pf24bit, pf32bit)));

}  // namespace
}  // namespace tessarine
