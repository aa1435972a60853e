/*
 * Checks how TBitmap reads and changes its pixel format. PixelFormat() is derived from the storage
 * kind, bit count, bit fields and masks; SetPixelFormat() converts the pixels, replaces layout,
 * colour table and sometimes palette, and sends one change notice when it does something. Helpers
 * build bitmaps from colour lists or generated bytes and read every pixel back through
 * Canvas().Pixels() or ReadRow(), so most checks compare colours read before a conversion with
 * those read after. Further groups cover the rule choosing the two colours of pf1bit, refusals of
 * pfCustom, same-format no-ops, empty and zero-size bitmaps, and the pf4bit, pf1bit, pfDevice
 * reduction to black and white.
 */
#include "conversion/picture/bitmap.h"
#include "conversion/picture/color_matching.h"
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "support/boundary_colors.h"
#include "support/dib_layouts.h"
#include "conversion/picture/palettes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tessarine {
namespace {

using test_support::fieldsLayout;
using test_support::layoutOf;
using test_support::messageOf;
using test_support::rgb;

// A 24-bit bitmap one row high holding `colors`.
std::unique_ptr<TBitmap> rgbRow(const std::vector<TColor>& colors) {
    // The width is the number of colours and the height 1, so only row 0 is written.
    auto bitmap = TBitmap::CreateIndependent(static_cast<std::int32_t>(colors.size()), 1, layoutOf(24));
    std::uint8_t* row = bitmap->ScanLine(0);
    for (std::size_t x = 0; x < colors.size(); ++x) {
        // TColor keeps red in its low byte (rgb(255, 0, 0) reads as 0x0000FF further down), and a
        // 24-bit row stores each pixel as blue, green, red, hence the order of the three writes.
        const RGBQuad q = ToRGBQuad(colors[x]);
        row[3 * x] = q.blue;
        row[3 * x + 1] = q.green;
        row[3 * x + 2] = q.red;
    }
    return bitmap;
}

// Reads row by row, x inside y, so two results compare pixel for pixel in the same order; the
// canvas decodes each pixel to a TColor whatever the storage.
std::vector<TColor> allPixels(TBitmap& bitmap) {
    std::vector<TColor> out;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y)
        for (std::int32_t x = 0; x < bitmap.Width(); ++x) out.push_back(bitmap.Canvas().Pixels(x, y));
    return out;
}

// Turns a colour table into TColors so tables compare directly with the expected literals.
std::vector<TColor> colorsOf(const std::vector<RGBQuad>& table) {
    std::vector<TColor> out;
    for (const RGBQuad q : table) out.push_back(ToTColor(q));
    return out;
}

// ---------------------------------------------------------------------------
// Reading the format

struct FormatReadCase {
    std::string name;
    std::function<std::unique_ptr<TBitmap>()> make;
    // The format PixelFormat() must report for the bitmap that make() builds.
    TPixelFormat expected;
};

class PixelFormatRead : public testing::TestWithParam<FormatReadCase> {};

TEST_P(PixelFormatRead, FollowsBitCountCompressionAndGreenMask) {
    EXPECT_EQ(GetParam().make()->PixelFormat(), GetParam().expected);
}

// Captures the layout by value, so every call builds a fresh 3x2 bitmap from its own copy.
auto dib(DibLayout layout) {
    return [layout] { return TBitmap::CreateIndependent(3, 2, layout); };
}

// A 16-bit layout without bit fields reads pf15bit. With fields, the green mask 0x07E0 gives
// pf16bit even when the red mask is 0x7800 rather than 0xF800, while the 555 masks read pfCustom;
// 32 bits with fields read pfCustom too.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PixelFormatRead,
    testing::Values(
        FormatReadCase{"empty", [] { return std::make_unique<TBitmap>(); }, pfDevice},
        FormatReadCase{"monochrome", [] { return TBitmap::CreateDeviceMonochrome(3, 2); }, pfDevice},
        FormatReadCase{"screen", [] { return TBitmap::CreateDeviceScreen(3, 2); }, pfDevice},
        FormatReadCase{"bits1", dib(layoutOf(1)), pf1bit},
        FormatReadCase{"bits4", dib(layoutOf(4)), pf4bit},
        FormatReadCase{"bits8", dib(layoutOf(8)), pf8bit},
        FormatReadCase{"bits16_plain", dib(layoutOf(16)), pf15bit},
        FormatReadCase{"bits16_565", dib(fieldsLayout(16, 0xF800, 0x07E0, 0x001F)), pf16bit},
        FormatReadCase{"bits16_odd_red_green_07E0", dib(fieldsLayout(16, 0x7800, 0x07E0, 0x001F)), pf16bit},
        FormatReadCase{"bits16_555_fields", dib(fieldsLayout(16, 0x7C00, 0x03E0, 0x001F)), pfCustom},
        FormatReadCase{"bits24", dib(layoutOf(24)), pf24bit},
        FormatReadCase{"bits32_plain", dib(layoutOf(32)), pf32bit},
        FormatReadCase{"bits32_fields", dib(fieldsLayout(32, 0xFF0000, 0xFF00, 0xFF)), pfCustom}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Setting the format: what it leaves behind, target by target

struct TargetCase {
    std::string name;
    TPixelFormat target;
    // pf15bit and pf16bit both store 16 bits; only pf16bit is expected to carry bit fields.
    std::uint16_t bitCount;
    bool bitFields;
    std::vector<TColor> table;                      // the new colour table
    std::optional<std::vector<TColor>> palette;     // the palette afterwards
};

class ConvertFrom24Bit : public testing::TestWithParam<TargetCase> {};

// Includes black, white, the primaries and the neighbouring greys 0x7F7F7F and 0x808080, so
// colours on both sides of the middle are present.
const std::vector<TColor> kSomeColors{0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080,
                                      0x7F7F7F, 0x123456, 0xC0C0C0, 0x000080, 0x336699};

TEST_P(ConvertFrom24Bit, GivesTheTargetLayoutTableAndPalette) {
    const auto& c = GetParam();
    auto bitmap = rgbRow(kSomeColors);
    int notices = 0;
    // Set after the bitmap is built, so only the conversion's notices are counted.
    bitmap->SetChangeListener([&] { ++notices; });
    bitmap->SetPixelFormat(c.target);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(bitmap->PixelFormat(), c.target);
    EXPECT_EQ(bitmap->Width(), static_cast<std::int32_t>(kSomeColors.size()));
    EXPECT_EQ(bitmap->Height(), 1);
    EXPECT_EQ(bitmap->Layout().bitCount, c.bitCount);
    EXPECT_EQ(bitmap->Layout().bitFields, c.bitFields);
    EXPECT_EQ(colorsOf(bitmap->Layout().colorTable), c.table);
    ASSERT_EQ(bitmap->Palette().has_value(), c.palette.has_value());
    if (c.palette) {
        EXPECT_EQ(colorsOf(*bitmap->Palette()), *c.palette);
    }
    // Every pixel takes a colour of the new table.
    if (!c.table.empty()) {
        for (const TColor pixel : allPixels(*bitmap))
            EXPECT_NE(std::find(c.table.begin(), c.table.end(), pixel), c.table.end()) << pixel;
    }
}

// Built from the palette functions once, before any test runs.
const std::vector<TColor> kSixteen = colorsOf(SixteenColorPalette());
const std::vector<TColor> kHalftone = colorsOf(HalftonePalette());

// From 24 bits, pf1bit gets a black and white table and no palette, pf4bit and pf8bit get a
// palette equal to their new table, and the direct targets get neither; of the two 16-bit targets
// only pf16bit uses bit fields.
INSTANTIATE_TEST_SUITE_P(
    Targets, ConvertFrom24Bit,
    testing::Values(TargetCase{"pf1bit_no_palette_black_white", pf1bit, 1, false, {kBlack, kWhite}, std::nullopt},
                    TargetCase{"pf4bit", pf4bit, 4, false, kSixteen, kSixteen},
                    TargetCase{"pf8bit", pf8bit, 8, false, kHalftone, kHalftone},
                    TargetCase{"pf15bit", pf15bit, 16, false, {}, std::nullopt},
                    TargetCase{"pf16bit", pf16bit, 16, true, {}, std::nullopt},
                    TargetCase{"pf32bit", pf32bit, 32, false, {}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// Pure green 255 keeps its top six bits, 63, which shifted left by 5 fill 0x07E0; the two stored
// bytes are read low byte first.
TEST(ConvertTo16Bit, UsesThe565Masks) {
    auto bitmap = rgbRow({0x00FF00});
    bitmap->SetPixelFormat(pf16bit);
    EXPECT_EQ(bitmap->Layout().masks, (std::array<std::uint32_t, 3>{0xF800, 0x07E0, 0x001F}));
    EXPECT_EQ(bitmap->ScanLine(0)[0] | bitmap->ScanLine(0)[1] << 8, 0x07E0);
}

// The palette set here must survive the conversion: rgb(1, 2, 3) reads back as 0x030201, red in
// the low byte.
TEST(ConvertToDevice, MakesScreenFormatWithExactColorsAndKeepsThePalette) {
    auto bitmap = rgbRow(kSomeColors);
    bitmap->SetPalette({rgb(1, 2, 3), rgb(4, 5, 6)});
    int notices = 0;
    bitmap->SetChangeListener([&] { ++notices; });
    bitmap->SetPixelFormat(pfDevice);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(bitmap->StorageKind(), TBitmap::Storage::DeviceScreen);
    EXPECT_EQ(bitmap->BitCount(), 32);
    EXPECT_EQ(bitmap->PixelFormat(), pfDevice);
    EXPECT_EQ(allPixels(*bitmap), kSomeColors);
    EXPECT_EQ(colorsOf(*bitmap->Palette()), (std::vector<TColor>{0x030201, 0x060504}));
}

// >8 bits: each component reduced to the target's width, then read back widened.
struct DirectCase {
    std::string name;
    TPixelFormat target;
    TColor before;
    TColor after;
};

class DirectConversion : public testing::TestWithParam<DirectCase> {};

TEST_P(DirectConversion, ReducesComponentsToTheTargetWidth) {
    auto bitmap = rgbRow({GetParam().before});
    bitmap->SetPixelFormat(GetParam().target);
    EXPECT_EQ(bitmap->Canvas().Pixels(0, 0), GetParam().after);
}

// White and black survive every width, since cutting 255 to five bits gives 31 and widening 31
// gives 255 again, while 0 stays 0; 24 bits, 32 bits and the device keep all eight bits.
INSTANTIATE_TEST_SUITE_P(
    Colors, DirectConversion,
    testing::Values(DirectCase{"pf15_white", pf15bit, 0xFFFFFF, 0xFFFFFF},
                    DirectCase{"pf15_black", pf15bit, 0x000000, 0x000000},
                    // red 7 -> 0 (5 bits: 0), green 128 -> 16 -> 132, blue 255 -> 31 -> 255
                    DirectCase{"pf15_mixed", pf15bit, 0xFF8007, 0xFF8400},
                    // 6-bit green: 128 -> 32 -> 130; 5-bit red 0x80 -> 16 -> 132
                    DirectCase{"pf16_mixed", pf16bit, 0x008080, 0x008284},
                    DirectCase{"pf16_white", pf16bit, 0xFFFFFF, 0xFFFFFF},
                    DirectCase{"pf24_exact", pf24bit, 0x123457, 0x123457},
                    DirectCase{"pf32_exact", pf32bit, 0x123457, 0x123457},
                    DirectCase{"device_exact", pfDevice, 0x123457, 0x123457}),
    [](const auto& info) { return info.param.name; });

// Whole pictures into the layouts of more than 8 bits: every pixel, on each
// source's own path (stored bytes or decoded colours), on both sides of the
// size from which the rows are split between threads.
struct WholeDirectSource {
    std::string name;
    std::function<std::unique_ptr<TBitmap>(std::int32_t, std::int32_t)> make;
};

// Indices past these read black.
std::vector<RGBQuad> threeColors() { return {rgb(255, 255, 0), rgb(0, 0, 90), rgb(1, 2, 3)}; }

// Parameters: a source factory, the target format and the height in rows.
class WholeDirectConversion
    : public testing::TestWithParam<std::tuple<WholeDirectSource, TPixelFormat, std::int32_t>> {};

// A component cut to `bits` and widened back as pixel reads widen it.
unsigned cutAndWiden(unsigned value, int bits) {
    const unsigned v = value >> (8 - bits);
    // Widens by copying the top bits into the freed low ones: 128 cut to 5 bits is 16, and (16 <<
    // 3) | (16 >> 2) gives 132; cut to 6 bits it is 32, and (32 << 2) | (32 >> 4) gives 130. The
    // second shift needs bits of at least 4.
    return ((v << (8 - bits)) | (v >> (2 * bits - 8))) & 0xFF;
}

TEST_P(WholeDirectConversion, EveryPixelAsItsColorGivesIt) {
    const auto& [source, target, height] = GetParam();
    // An odd width of 1031 makes rows of 3093 bytes at 24 bits and 2062 at 16 bits, neither a
    // multiple of 4.
    const std::int32_t width = 1031;
    auto bitmap = source.make(width, height);
    std::uint32_t state = 2026;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::size_t i = 0; i < bitmap->RowBytes(); ++i) {
            // A linear congruential step; its high byte is taken because the low bits of such a
            // generator repeat with short periods.
            state = state * 1664525u + 1013904223u;
            bitmap->ScanLine(y)[i] = static_cast<std::uint8_t>(state >> 24);
        }
    std::vector<std::vector<TColor>> before(static_cast<std::size_t>(height), std::vector<TColor>(width));
    // Reading the colours before the conversion makes each source's own decoding the reference,
    // whatever bytes it got.
    for (std::int32_t y = 0; y < height; ++y) bitmap->ReadRow(y, before[y].data());
    const bool converts = bitmap->PixelFormat() != target;   // the same format changes nothing
    bitmap->SetPixelFormat(target);
    ASSERT_EQ(bitmap->PixelFormat(), target);
    std::vector<TColor> after(width);
    for (std::int32_t y = 0; y < height; ++y) {
        bitmap->ReadRow(y, after.data());
        for (std::int32_t x = 0; x < width; ++x) {
            const RGBQuad q = ToRGBQuad(before[y][x]);
            TColor want = before[y][x];
            // Only the 15- and 16-bit targets lose bits; every other target must give back exactly
            // the colour read before.
            if (target == pf15bit) want = ToTColor(cutAndWiden(q.red, 5), cutAndWiden(q.green, 5), cutAndWiden(q.blue, 5));
            if (target == pf16bit) want = ToTColor(cutAndWiden(q.red, 5), cutAndWiden(q.green, 6), cutAndWiden(q.blue, 5));
            ASSERT_EQ(after[x], want) << x << "," << y;
        }
        if (converts && target == pf32bit) {   // the fourth byte carries nothing and is 0
            for (std::int32_t x = 0; x < width; ++x) ASSERT_EQ(bitmap->ScanLine(y)[4 * x + 3], 0) << x << "," << y;
        }
    }
}

// Indexes the names by the enumerator's value, so the array follows the enumeration's order,
// pfDevice first and pfCustom last.
std::string wholeDirectName(const testing::TestParamInfo<WholeDirectConversion::ParamType>& info) {
    const char* names[] = {"device", "1", "4", "8", "15", "16", "24", "32", "custom"};
    return std::get<0>(info.param).name + "_to_" + names[std::get<1>(info.param)] + "_" +
           std::to_string(std::get<2>(info.param)) + "_rows";
}

// 5 sources, 5 targets and 2 heights give 50 cases; 1031 x 1025 is 1,056,775 pixels, while 7 rows
// stay small.
INSTANTIATE_TEST_SUITE_P(
    Pictures, WholeDirectConversion,
    testing::Combine(
        testing::Values(
            WholeDirectSource{"bits24", [](std::int32_t w, std::int32_t h) { return TBitmap::CreateIndependent(w, h, layoutOf(24)); }},
            WholeDirectSource{"bits32", [](std::int32_t w, std::int32_t h) { return TBitmap::CreateIndependent(w, h, layoutOf(32)); }},
            WholeDirectSource{"screen", [](std::int32_t w, std::int32_t h) { return TBitmap::CreateDeviceScreen(w, h); }},
            WholeDirectSource{"bits16_565", [](std::int32_t w, std::int32_t h) { return TBitmap::CreateIndependent(w, h, fieldsLayout(16, 0xF800, 0x07E0, 0x1F)); }},
            WholeDirectSource{"bits8", [](std::int32_t w, std::int32_t h) { return TBitmap::CreateIndependent(w, h, layoutOf(8, threeColors())); }}),
        testing::Values(pf15bit, pf16bit, pf24bit, pf32bit, pfDevice),
        testing::Values(7, 1025)),   // 1031 x 1025 pixels: more than a megapixel
    wholeDirectName);

// Whole pictures into the 4- and 8-bit tables, large enough that the rows are
// split between threads, each with its own matcher: every pixel takes the
// entry of the exact rule, at the default level and another.
class WholeTableConversion : public testing::TestWithParam<std::tuple<TPixelFormat, int>> {};

TEST_P(WholeTableConversion, EveryPixelTakesTheNearestEntryOnItsSide) {
    // Unpacked by value: the target format and the dark boundary level.
    const auto [target, level] = GetParam();
    const std::int32_t width = 1031, height = 1025;   // more than a megapixel
    auto bitmap = TBitmap::CreateIndependent(width, height, layoutOf(24));
    std::uint32_t state = 7;
    // Only the 3 * width bytes of pixels are filled; any bytes past them in a row are left as
    // created.
    for (std::int32_t y = 0; y < height; ++y)
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * 3; ++i) {
            state = state * 1664525u + 1013904223u;
            bitmap->ScanLine(y)[i] = static_cast<std::uint8_t>(state >> 24);
        }
    // The boundary set on the bitmap must be the one the conversion uses, so the reference below
    // is computed with the same level.
    bitmap->SetThreshold(DarkBoundary(level));
    std::vector<std::vector<TColor>> before(height, std::vector<TColor>(width));
    for (std::int32_t y = 0; y < height; ++y) bitmap->ReadRow(y, before[y].data());
    bitmap->SetPixelFormat(target);
    const std::vector<RGBQuad>& table = bitmap->Layout().colorTable;
    const int bits = target == pf4bit ? 4 : 8;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const RGBQuad q = ToRGBQuad(before[y][x]);
            const std::uint8_t* row = bitmap->ScanLine(y);
            // At 4 bits two pixels share a byte, the even one in the high nibble: pixel 5 is
            // row[2] & 0x0F and pixel 4 is row[2] >> 4.
            const unsigned index = bits == 8 ? row[x] : (x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
            // NearestOnSide is the exact rule that each converted pixel's stored index must equal.
            ASSERT_EQ(index, NearestOnSide(table, q.red, q.green, q.blue, DarkBoundary(level))) << x << "," << y;
        }
}

// 2 targets by 2 levels, 128 and 90, give 4 cases.
INSTANTIATE_TEST_SUITE_P(Pictures, WholeTableConversion,
                         testing::Combine(testing::Values(pf4bit, pf8bit), testing::Values(128, 90)));

// Conversions between other layouts keep the colours the pixels read.
struct RoundTripCase {
    std::string name;
    std::function<std::unique_ptr<TBitmap>()> make;
    TPixelFormat target;
};

class ExactColorsSurvive : public testing::TestWithParam<RoundTripCase> {};

// Fills every byte up to RowBytes() with a pattern that changes from byte to byte and from row to
// row.
TEST_P(ExactColorsSurvive, IntoTheScreenAnd24And32Bits) {
    auto bitmap = GetParam().make();
    for (std::int32_t y = 0; y < bitmap->Height(); ++y)
        for (std::size_t i = 0; i < bitmap->RowBytes(); ++i)
            bitmap->ScanLine(y)[i] = static_cast<std::uint8_t>(i * 37 + y * 11 + 5);
    const auto before = allPixels(*bitmap);
    bitmap->SetPixelFormat(GetParam().target);
    // Each source's colours, as read, must survive unchanged into the target.
    EXPECT_EQ(allPixels(*bitmap), before);
}

// Five entries, used as the 4- and 8-bit tables of several cases.
const std::vector<RGBQuad> kTable{rgb(255, 255, 0), rgb(0, 0, 90), rgb(1, 2, 3), rgb(200, 10, 10), rgb(9, 9, 200)};

// The 32-bit case uses masks of 10, 11 and 11 bits, so its components are wider than eight bits
// and must still read the same after going to 24 bits.
INSTANTIATE_TEST_SUITE_P(
    Sources, ExactColorsSurvive,
    testing::Values(
        RoundTripCase{"bits1_to_device", [] { return TBitmap::CreateIndependent(9, 3, layoutOf(1, {rgb(255, 255, 255), rgb(0, 0, 0)})); }, pfDevice},
        RoundTripCase{"bits4_to_24", [] { return TBitmap::CreateIndependent(9, 3, layoutOf(4, kTable)); }, pf24bit},
        RoundTripCase{"bits8_to_device", [] { return TBitmap::CreateIndependent(9, 3, layoutOf(8, kTable)); }, pfDevice},
        RoundTripCase{"bits16_to_32", [] { return TBitmap::CreateIndependent(9, 3, layoutOf(16)); }, pf32bit},
        RoundTripCase{"bits32_fields_to_24", [] { return TBitmap::CreateIndependent(9, 3, fieldsLayout(32, 0xFFC00000, 0x3FF800, 0x7FF)); }, pf24bit},
        RoundTripCase{"bits16_555_fields_to_15", [] { return TBitmap::CreateIndependent(9, 3, fieldsLayout(16, 0x7C00, 0x03E0, 0x1F)); }, pf15bit},
        RoundTripCase{"monochrome_to_24", [] { return TBitmap::CreateDeviceMonochrome(9, 3); }, pf24bit},
        RoundTripCase{"monochrome_to_pf1bit", [] { return TBitmap::CreateDeviceMonochrome(9, 3); }, pf1bit},
        RoundTripCase{"screen_to_32", [] { return TBitmap::CreateDeviceScreen(9, 3); }, pf32bit}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The 1-bit rule: which two colours a conversion to pf1bit takes

struct OneBitCase {
    std::string name;
    std::function<std::unique_ptr<TBitmap>()> make;
    std::vector<TColor> table;
};

class OneBitTable : public testing::TestWithParam<OneBitCase> {};

TEST_P(OneBitTable, TakesTheRightTwoColors) {
    auto bitmap = GetParam().make();
    bitmap->SetPixelFormat(pf1bit);
    EXPECT_EQ(colorsOf(bitmap->Layout().colorTable), GetParam().table);
}

// Sets the palette on the new bitmap and hands ownership back, so a factory can build and
// configure it in one expression.
std::unique_ptr<TBitmap> withPalette(std::unique_ptr<TBitmap> bitmap, std::vector<RGBQuad> palette) {
    bitmap->SetPalette(std::move(palette));
    return bitmap;
}

// The cases together trace the rule: device storage gives black and white even with a palette;
// otherwise the palette's first two entries when it has at least two, then the bitmap's own
// table's first two, and black and white when neither has two. After pf4bit the palette is the
// sixteen colours, whose first two are black and maroon.
INSTANTIATE_TEST_SUITE_P(
    Sources, OneBitTable,
    testing::Values(
        OneBitCase{"monochrome", [] { return TBitmap::CreateDeviceMonochrome(4, 2); }, {kBlack, kWhite}},
        OneBitCase{"screen_even_with_a_palette",
                   [] { return withPalette(TBitmap::CreateDeviceScreen(4, 2), {rgb(9, 9, 9), rgb(8, 8, 8)}); },
                   {kBlack, kWhite}},
        OneBitCase{"palette_first_two",
                   [] {
                       return withPalette(TBitmap::CreateIndependent(4, 2, layoutOf(24)),
                                          {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)});
                   },
                   {0x0000FF, 0x00FF00}},
        OneBitCase{"palette_before_table",
                   [] { return withPalette(TBitmap::CreateIndependent(4, 2, layoutOf(8, kTable)), {rgb(1, 1, 1), rgb(2, 2, 2)}); },
                   {0x010101, 0x020202}},
        OneBitCase{"own_table_first_two", [] { return TBitmap::CreateIndependent(4, 2, layoutOf(8, kTable)); },
                   {0x00FFFF, 0x5A0000}},
        OneBitCase{"short_palette_passed_over",
                   [] { return withPalette(TBitmap::CreateIndependent(4, 2, layoutOf(4, kTable)), {rgb(1, 1, 1)}); },
                   {0x00FFFF, 0x5A0000}},
        OneBitCase{"no_table_at_all_black_white", [] { return TBitmap::CreateIndependent(4, 2, layoutOf(32)); },
                   {kBlack, kWhite}},
        OneBitCase{"one_entry_table_black_white",
                   [] { return TBitmap::CreateIndependent(4, 2, layoutOf(8, {rgb(5, 5, 5)})); }, {kBlack, kWhite}},
        OneBitCase{"after_pf4bit_black_maroon",
                   [] {
                       auto b = TBitmap::CreateIndependent(4, 2, layoutOf(24));
                       b->SetPixelFormat(pf4bit);
                       return b;
                   },
                   {0x000000, 0x000080}}),
    [](const auto& info) { return info.param.name; });

TEST(ConvertToPf1bit, MonochromeBecomesBlackWhiteTableWithTheSamePixels) {
    auto bitmap = TBitmap::CreateDeviceMonochrome(10, 2);
    // Row 0 sets pixels 0 and 2; byte 1 of row 1 holds pixels 8 and 9, so its second bit from the
    // top sets pixel 9 of the 10.
    bitmap->ScanLine(0)[0] = 0b10100000;
    bitmap->ScanLine(1)[1] = 0b01000000;
    const auto before = allPixels(*bitmap);
    bitmap->SetPixelFormat(pf1bit);
    EXPECT_EQ(bitmap->PixelFormat(), pf1bit);
    EXPECT_EQ(colorsOf(bitmap->Layout().colorTable), (std::vector<TColor>{kBlack, kWhite}));
    EXPECT_EQ(allPixels(*bitmap), before);
}

// Two light table colours: dark-side pixels still take the darker one.
TEST(ConvertToPf1bit, DarkPixelsTakeTheDarkerEntryWhateverItsIndex) {
    auto bitmap = rgbRow({0x000000, 0x101010, 0xFFFFFF, 0x909090});
    bitmap->SetPalette({rgb(255, 255, 255), rgb(255, 255, 0)});   // white, then the darker yellow
    bitmap->SetPixelFormat(pf1bit);
    // Black and 0x101010 fall on the dark side and take yellow at index 1; white and 0x909090 take
    // white.
    EXPECT_EQ(allPixels(*bitmap), (std::vector<TColor>{0x00FFFF, 0x00FFFF, 0xFFFFFF, 0xFFFFFF}));
}

// ---------------------------------------------------------------------------
// No change, failures, empty bitmaps

struct NoOpCase {
    std::string name;
    std::function<std::unique_ptr<TBitmap>()> make;
    TPixelFormat target;
};

class NoChange : public testing::TestWithParam<NoOpCase> {};

TEST_P(NoChange, SameFormatChangesNothingAndSendsNoNotice) {
    auto bitmap = GetParam().make();
    // Kept to show afterwards that the storage was not reallocated.
    const std::uint8_t* storage = bitmap->ScanLine(0);
    int notices = 0;
    bitmap->SetChangeListener([&] { ++notices; });
    bitmap->SetPixelFormat(GetParam().target);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(bitmap->ScanLine(0), storage);
    EXPECT_EQ(bitmap->PixelFormat(), GetParam().target);
}

// custom_stays_custom already reads pfCustom, so asking for pfCustom is a no-op rather than a
// refusal.
INSTANTIATE_TEST_SUITE_P(
    Formats, NoChange,
    testing::Values(NoOpCase{"pf24bit", [] { return TBitmap::CreateIndependent(2, 2, layoutOf(24)); }, pf24bit},
                    NoOpCase{"pf4bit_file", [] { return TBitmap::CreateIndependent(2, 2, layoutOf(4, kTable)); }, pf4bit},
                    NoOpCase{"monochrome_device", [] { return TBitmap::CreateDeviceMonochrome(2, 2); }, pfDevice},
                    NoOpCase{"screen_device", [] { return TBitmap::CreateDeviceScreen(2, 2); }, pfDevice},
                    NoOpCase{"custom_stays_custom",
                             [] { return TBitmap::CreateIndependent(2, 2, fieldsLayout(32, 0xFF, 0xFF00, 0xFF0000)); },
                             pfCustom},
                    NoOpCase{"empty_device", [] { return std::make_unique<TBitmap>(); }, pfDevice}),
    [](const auto& info) { return info.param.name; });

class CustomRefused : public testing::TestWithParam<NoOpCase> {};

TEST_P(CustomRefused, FailsAndLeavesTheBitmapAsItWas) {
    auto bitmap = GetParam().make();
    for (std::int32_t y = 0; y < bitmap->Height(); ++y)
        for (std::size_t i = 0; i < bitmap->RowBytes(); ++i) bitmap->ScanLine(y)[i] = static_cast<std::uint8_t>(i * 91 + y);
    // Snapshots the format, storage address, every pixel and the palette, all of which must be the
    // same after the refusal.
    const TPixelFormat format = bitmap->PixelFormat();
    const std::uint8_t* storage = bitmap->ScanLine(0);
    const auto pixels = allPixels(*bitmap);
    const auto palette = bitmap->Palette();
    int notices = 0;
    bitmap->SetChangeListener([&] { ++notices; });
    // messageOf gives the message of the error that the call throws.
    EXPECT_EQ(messageOf([&] { bitmap->SetPixelFormat(pfCustom); }), messages::kInvalidPixelFormat);
    EXPECT_EQ(bitmap->PixelFormat(), format);
    EXPECT_EQ(bitmap->ScanLine(0), storage);
    EXPECT_EQ(allPixels(*bitmap), pixels);
    EXPECT_EQ(bitmap->Palette(), palette);
    EXPECT_EQ(notices, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CustomRefused,
    testing::Values(NoOpCase{"bits24", [] { return TBitmap::CreateIndependent(3, 2, layoutOf(24)); }, pfCustom},
                    NoOpCase{"bits8", [] { return TBitmap::CreateIndependent(3, 2, layoutOf(8, kTable)); }, pfCustom},
                    NoOpCase{"monochrome", [] { return TBitmap::CreateDeviceMonochrome(3, 2); }, pfCustom},
                    NoOpCase{"screen", [] { return TBitmap::CreateDeviceScreen(3, 2); }, pfCustom}),
    [](const auto& info) { return info.param.name; });

TEST(CustomRefusedOnEmpty, FailsAndSendsNoNotice) {
    TBitmap bitmap;
    int notices = 0;
    bitmap.SetChangeListener([&] { ++notices; });
    EXPECT_EQ(messageOf([&] { bitmap.SetPixelFormat(pfCustom); }), messages::kInvalidPixelFormat);
    EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
    EXPECT_EQ(notices, 0);
}

TEST(SetPixelFormat, RefusesAValueOutsideTheEnumeration) {
    auto bitmap = TBitmap::CreateIndependent(3, 2, layoutOf(24));
    // 42 lies outside TPixelFormat's enumerators; it is refused with the same message and the
    // format stays pf24bit.
    EXPECT_EQ(messageOf([&] { bitmap->SetPixelFormat(static_cast<TPixelFormat>(42)); }), messages::kInvalidPixelFormat);
    EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
}

struct EmptyCase {
    std::string name;
    TPixelFormat target;
    std::optional<std::vector<TColor>> palette;
};

class EmptyConversion : public testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyConversion, StaysEmptyReadsTheTargetAndSendsOneNotice) {
    TBitmap bitmap;
    int notices = 0;
    bitmap.SetChangeListener([&] { ++notices; });
    // An empty bitmap still takes the target: it reports it, sends one notice and gets the palette
    // that target brings.
    bitmap.SetPixelFormat(GetParam().target);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_EQ(bitmap.PixelFormat(), GetParam().target);
    ASSERT_EQ(bitmap.Palette().has_value(), GetParam().palette.has_value());
    if (GetParam().palette) {
        EXPECT_EQ(colorsOf(*bitmap.Palette()), *GetParam().palette);
    }
    // Setting the same format again does nothing; back to pfDevice sends no notice.
    bitmap.SetPixelFormat(GetParam().target);
    EXPECT_EQ(notices, 1);
    bitmap.SetPixelFormat(pfDevice);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
    EXPECT_TRUE(bitmap.Empty());
}

// pf4bit and pf8bit bring the sixteen-colour and halftone palettes; the other targets bring none.
INSTANTIATE_TEST_SUITE_P(Targets, EmptyConversion,
                         testing::Values(EmptyCase{"pf1bit", pf1bit, std::nullopt},
                                         EmptyCase{"pf4bit", pf4bit, kSixteen},
                                         EmptyCase{"pf8bit", pf8bit, kHalftone},
                                         EmptyCase{"pf15bit", pf15bit, std::nullopt},
                                         EmptyCase{"pf16bit", pf16bit, std::nullopt},
                                         EmptyCase{"pf24bit", pf24bit, std::nullopt},
                                         EmptyCase{"pf32bit", pf32bit, std::nullopt}),
                         [](const auto& info) { return info.param.name; });

TEST(EmptyConversionTwice, ReadsTheLastConversionsFormat) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf4bit);
    // pf24bit brings no palette of its own, so the one pf4bit set remains.
    bitmap.SetPixelFormat(pf24bit);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    EXPECT_EQ(colorsOf(*bitmap.Palette()), kSixteen) << "pf24bit keeps the palette it had";
}

// ---------------------------------------------------------------------------
// Palettized targets

TEST(ConvertTo4Bit, EveryPixelIsAPaletteColorAndExactColorsStay) {
    std::vector<TColor> colors = kSixteen;
    // 200 more generated colours, masked to 24 bits so they hold only red, green and blue.
    for (int i = 0; i < 200; ++i) colors.push_back(static_cast<TColor>((i * 2654435761u) & 0xFFFFFF));
    auto bitmap = rgbRow(colors);
    bitmap->SetPixelFormat(pf4bit);
    const auto after = allPixels(*bitmap);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        EXPECT_NE(std::find(kSixteen.begin(), kSixteen.end(), after[i]), kSixteen.end());
        // Each pixel must stay on its side of the default dark boundary.
        EXPECT_EQ(DarkBoundary{}.IsDark(ToRGBQuad(after[i])), DarkBoundary{}.IsDark(ToRGBQuad(colors[i]))) << colors[i];
        if (i < kSixteen.size()) {
            EXPECT_EQ(after[i], colors[i]);
        }
    }
}

TEST(ConvertTo8Bit, HalftoneColorsStayAndTheBitmapGetsItsOwnCopyOfThePalette) {
    auto bitmap = rgbRow(kHalftone);
    bitmap->SetPixelFormat(pf8bit);
    EXPECT_EQ(allPixels(*bitmap), kHalftone);
    // Different data pointers show that the palette and the colour table do not share storage.
    EXPECT_NE(bitmap->Palette()->data(), bitmap->Layout().colorTable.data());
}

TEST(ConvertTo4Bit, FromAnotherTableMatchesByColor) {
    auto bitmap = TBitmap::CreateIndependent(5, 1, layoutOf(8, kTable));
    // Indices 0 to 4 select each of kTable's five entries once.
    for (int x = 0; x < 5; ++x) bitmap->ScanLine(0)[x] = static_cast<std::uint8_t>(x);
    bitmap->SetPixelFormat(pf4bit);
    // yellow stays; (0,0,90) -> navy; (1,2,3) -> black; (200,10,10) -> maroon... or red: nearest dark.
    const auto after = allPixels(*bitmap);
    EXPECT_EQ(after[0], 0x00FFFF);
    EXPECT_EQ(after[1], 0x800000);
    EXPECT_EQ(after[2], kBlack);
    // (200, 10, 10) becomes pure red 0x0000FF and (9, 9, 200) becomes pure blue 0xFF0000.
    EXPECT_EQ(after[3], 0x0000FF);
    EXPECT_EQ(after[4], 0xFF0000);
}

TEST(ConvertToPf1bit, AfterPf4bitPixelsAreBlackOrMaroon) {
    auto bitmap = rgbRow(kSomeColors);
    bitmap->SetPixelFormat(pf4bit);
    bitmap->SetPixelFormat(pf1bit);
    // The palette left by pf4bit holds the sixteen colours, so its first two, black and maroon,
    // become the 1-bit table.
    EXPECT_EQ(colorsOf(bitmap->Layout().colorTable), (std::vector<TColor>{kBlack, 0x000080}));
    const auto after = allPixels(*bitmap);
    for (std::size_t i = 0; i < kSomeColors.size(); ++i)
        EXPECT_EQ(after[i], DarkBoundary{}.IsDark(ToRGBQuad(kSomeColors[i])) ? kBlack : 0x000080) << kSomeColors[i];
    EXPECT_EQ(colorsOf(*bitmap->Palette()), kSixteen);
}

TEST(ConvertToDevice, OneBitBecomesMonochromeDarkerEntryBlack) {
    // Table: red (lighter), blue (darker). Index 1 (blue) must become black.
    auto bitmap = TBitmap::CreateIndependent(4, 1, layoutOf(1, {rgb(255, 0, 0), rgb(0, 0, 255)}));
    // Pixels 1 and 2 take index 1, the darker blue, and must read black; pixels 0 and 3, red, read
    // white.
    bitmap->ScanLine(0)[0] = 0b01100000;
    bitmap->SetPixelFormat(pfDevice);
    EXPECT_EQ(bitmap->StorageKind(), TBitmap::Storage::DeviceMonochrome);
    EXPECT_EQ(allPixels(*bitmap), (std::vector<TColor>{kWhite, kBlack, kBlack, kWhite}));
}

// ---------------------------------------------------------------------------
// The two-colour reduction: pf4bit, pf1bit, pfDevice

void reduce(TBitmap& bitmap) {
    // Each step takes the previous one's result: sixteen colours, then two, then monochrome device
    // storage.
    bitmap.SetPixelFormat(pf4bit);
    bitmap.SetPixelFormat(pf1bit);
    bitmap.SetPixelFormat(pfDevice);
}

struct ReductionSource {
    std::string name;
    std::function<std::unique_ptr<TBitmap>(const std::vector<TColor>&)> make;
};

class TwoColorReduction : public testing::TestWithParam<ReductionSource> {};

// Black exactly when the colour read before was below luma one half.
TEST_P(TwoColorReduction, BlackExactlyBelowTheLumaBoundary) {
    // BoundaryExamples supplies the colours, placed one per pixel by each source's factory.
    auto bitmap = GetParam().make(test_support::BoundaryExamples());
    const std::int32_t width = bitmap->Width();
    const std::int32_t height = bitmap->Height();
    const auto before = allPixels(*bitmap);
    int notices = 0;
    bitmap->SetChangeListener([&] { ++notices; });
    reduce(*bitmap);
    EXPECT_EQ(bitmap->PixelFormat(), pfDevice);
    EXPECT_EQ(bitmap->StorageKind(), TBitmap::Storage::DeviceMonochrome);
    EXPECT_EQ(bitmap->Width(), width);
    EXPECT_EQ(bitmap->Height(), height);
    // At most one notice per step; a step that changes nothing sends none.
    EXPECT_LE(notices, 3);
    const auto after = allPixels(*bitmap);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], DarkBoundary{}.IsDark(ToRGBQuad(before[i])) ? kBlack : kWhite) << "colour " << std::hex << before[i];
    // Again, from the monochrome result: nothing moves.
    reduce(*bitmap);
    EXPECT_EQ(allPixels(*bitmap), after);
}

// Writes `colors` into both rows of a bitmap in the given layout, so each source holds the same
// colours in its own way; drawn also calls PrepareForDrawing().
std::unique_ptr<TBitmap> asLayout(const std::vector<TColor>& colors, DibLayout layout, bool drawn = false) {
    auto bitmap = TBitmap::CreateIndependent(static_cast<std::int32_t>(colors.size()), 2, layout);
    std::vector<std::uint8_t> row24(bitmap->Width() * 3);
    for (std::size_t x = 0; x < colors.size(); ++x) {
        const RGBQuad q = ToRGBQuad(colors[x]);
        row24[3 * x] = q.blue;
        row24[3 * x + 1] = q.green;
        row24[3 * x + 2] = q.red;
    }
    for (std::int32_t y = 0; y < 2; ++y) {
        std::uint8_t* row = bitmap->ScanLine(y);
        for (std::size_t x = 0; x < colors.size(); ++x) {
            const RGBQuad q = ToRGBQuad(colors[x]);
            switch (layout.bitCount) {
            case 24: std::memcpy(row + 3 * x, row24.data() + 3 * x, 3); break;
            case 32: row[4 * x] = q.blue; row[4 * x + 1] = q.green; row[4 * x + 2] = q.red; break;
            case 16: {
                // Keeps the top 5, 6 and 5 bits of red, green and blue: white packs to 0xFFFF,
                // stored low byte first.
                const unsigned v = ((q.red >> 3) << 11) | ((q.green >> 2) << 5) | (q.blue >> 3);
                row[2 * x] = static_cast<std::uint8_t>(v);
                row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                break;
            }
            // Pixel x holds index x, so a table built from the same colours gives each pixel its
            // own colour.
            default: row[x] = static_cast<std::uint8_t>(x);   // 8 bits: the table holds the colours
            }
        }
    }
    if (drawn) bitmap->PrepareForDrawing();
    return bitmap;
}

std::vector<RGBQuad> tableOfColors(const std::vector<TColor>& colors) {
    std::vector<RGBQuad> table;
    for (const TColor c : colors) table.push_back(ToRGBQuad(c));
    return table;
}

// The default DibLayout{} takes the 24-bit branch of asLayout.
INSTANTIATE_TEST_SUITE_P(
    Sources, TwoColorReduction,
    testing::Values(
        ReductionSource{"bits24", [](const auto& c) { return asLayout(c, DibLayout{}); }},
        ReductionSource{"bits24_drawn", [](const auto& c) { return asLayout(c, DibLayout{}, true); }},
        ReductionSource{"bits32", [](const auto& c) { return asLayout(c, layoutOf(32)); }},
        ReductionSource{"bits16_565", [](const auto& c) { return asLayout(c, fieldsLayout(16, 0xF800, 0x07E0, 0x1F)); }},
        ReductionSource{"bits8_table", [](const auto& c) { return asLayout(c, layoutOf(8, tableOfColors(c))); }},
        ReductionSource{"bits8_table_drawn",
                        [](const auto& c) { return asLayout(c, layoutOf(8, tableOfColors(c)), true); }},
        ReductionSource{"screen",
                        [](const auto& c) {
                            auto b = asLayout(c, DibLayout{});
                            b->SetPixelFormat(pfDevice);
                            return b;
                        }},
        ReductionSource{"bits4_own_light_table",
                        [](const auto&) {
                            // A 4-bit file whose first two entries are both light: pf4bit is skipped
                            // and pf1bit takes white and yellow; dark pixels still end black.
                            const std::vector<TColor> colors{0xFFFFFF, 0x00FFFF, 0x000000, 0x7F7F7F, 0x808080,
                                                             0x0000FF};
                            // Indices 0 to 5 in order, two per byte with the first in the high
                            // nibble, so each pixel shows its own entry.
                            auto b = TBitmap::CreateIndependent(6, 1, layoutOf(4, tableOfColors(colors)));
                            b->ScanLine(0)[0] = 0x01;
                            b->ScanLine(0)[1] = 0x23;
                            b->ScanLine(0)[2] = 0x45;
                            return b;
                        }},
        ReductionSource{"bits1_two_dark_colours",
                        [](const auto&) {
                            // Red at index 0 and blue at index 1; pixels 1 and 2 take blue.
                            auto b = TBitmap::CreateIndependent(4, 1, layoutOf(1, {rgb(255, 0, 0), rgb(0, 0, 255)}));
                            b->ScanLine(0)[0] = 0b01100000;
                            return b;
                        }}),
    [](const auto& info) { return info.param.name; });

TEST(EmptyTwoColorReduction, LeavesTheBitmapEmptyReadingDevice) {
    TBitmap bitmap;
    reduce(bitmap);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
}

// ---------------------------------------------------------------------------
// Bitmaps without pixels (a file's header may say 0 x 5): every conversion
// keeps the size, reads its target and leaves nothing to read.

struct ZeroSizeSource {
    std::string name;
    std::function<std::unique_ptr<TBitmap>()> make;
};

class ZeroSizeConversion : public testing::TestWithParam<std::tuple<ZeroSizeSource, TPixelFormat>> {};

TEST_P(ZeroSizeConversion, KeepsTheSizeAndReadsTheTarget) {
    const auto& [source, target] = GetParam();
    auto bitmap = source.make();
    const std::int32_t width = bitmap->Width();
    const std::int32_t height = bitmap->Height();
    const TPixelFormat before = bitmap->PixelFormat();
    int notices = 0;
    bitmap->SetChangeListener([&] { ++notices; });
    // pfCustom from any other format is refused, with no change and no notice.
    if (target == pfCustom && before != pfCustom) {
        EXPECT_EQ(messageOf([&] { bitmap->SetPixelFormat(target); }), messages::kInvalidPixelFormat);
        EXPECT_EQ(bitmap->PixelFormat(), before);
        EXPECT_EQ(notices, 0);
        return;
    }
    bitmap->SetPixelFormat(target);
    EXPECT_EQ(bitmap->PixelFormat(), target);
    EXPECT_EQ(notices, target == before ? 0 : 1);
    // Empty() does not follow the pixel count: even the 0x0 source must stay non-empty.
    EXPECT_FALSE(bitmap->Empty());
    EXPECT_EQ(bitmap->Width(), width);
    EXPECT_EQ(bitmap->Height(), height);
    // Every read, inside the nominal size or outside it, gives kNoColor, since there are no
    // pixels.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{0, 4}, std::pair{4, 0}, std::pair{-1, 0}})
        EXPECT_EQ(bitmap->Canvas().Pixels(x, y), kNoColor) << x << "," << y;
    // One extra slot holding 7 past the width catches any write beyond it.
    std::vector<TColor> row(static_cast<std::size_t>(width) + 1, 7);
    bitmap->ReadRow(0, row.data());
    EXPECT_EQ(row.back(), 7) << "a row read wrote past the width";
}

// 9 sources by 9 targets give 81 cases; the names carry the target's enumerator value.
INSTANTIATE_TEST_SUITE_P(
    Conversions, ZeroSizeConversion,
    testing::Combine(
        testing::Values(
            ZeroSizeSource{"bits24_0x5", [] { return TBitmap::CreateIndependent(0, 5, layoutOf(24)); }},
            ZeroSizeSource{"bits24_5x0", [] { return TBitmap::CreateIndependent(5, 0, layoutOf(24)); }},
            ZeroSizeSource{"bits1_0x5", [] { return TBitmap::CreateIndependent(0, 5, layoutOf(1, {rgb(9, 9, 9), rgb(200, 0, 0)})); }},
            ZeroSizeSource{"bits4_5x0", [] { return TBitmap::CreateIndependent(5, 0, layoutOf(4, {rgb(1, 1, 1)})); }},
            ZeroSizeSource{"bits8_0x0", [] { return TBitmap::CreateIndependent(0, 0, layoutOf(8)); }},
            ZeroSizeSource{"bits16_565_0x5", [] { return TBitmap::CreateIndependent(0, 5, fieldsLayout(16, 0xF800, 0x07E0, 0x1F)); }},
            ZeroSizeSource{"bits32_fields_5x0", [] { return TBitmap::CreateIndependent(5, 0, fieldsLayout(32, 0xFF0000, 0xFF00, 0xFF)); }},
            ZeroSizeSource{"monochrome_0x5", [] { return TBitmap::CreateDeviceMonochrome(0, 5); }},
            ZeroSizeSource{"screen_5x0", [] { return TBitmap::CreateDeviceScreen(5, 0); }}),
        testing::Values(pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom)),
    [](const auto& info) {
        return std::get<0>(info.param).name + "_to_" + std::to_string(static_cast<int>(std::get<1>(info.param)));
    });

}  // namespace
}  // namespace tessarine
