// The BMP reader: every layout it accepts, the bitmap and pixels it makes of
// each, run-length decoding, short files and every refusal.

#include "conversion/picture/bitmap.h"
#include "conversion/files/bmp_reader.h"
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "conversion/files/picture_files.h"
#include "conversion/picture/bitmap_rows.h"
#include "support/bmp_writer.h"
#include "support/dib_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tessarine {
namespace {

using namespace test_support;
namespace msg = messages;

// Reads the bytes through an in-memory source and a ByteReader, so each test can hand over a whole
// file as a vector. A refusal leaves ReadBmp as an exception and is not caught here; loadError is
// what turns it into a message.
std::unique_ptr<TBitmap> load(const std::vector<std::uint8_t>& bytes, const ReadLimits& limits = {}) {
    MemorySource source(bytes);
    ByteReader reader(source);
    return ReadBmp(reader, limits);
}

// The failure's message, or "" when the file loads.
std::string loadError(const std::vector<std::uint8_t>& bytes, const ReadLimits& limits = {}) {
    // Only Error is caught, so any other exception still fails the calling test instead of being
    // read as a refusal.
    try {
        load(bytes, limits);
    } catch (const Error& e) {
        return e.message();
    }
    // The empty string stands for "loaded". StorageLimitIsChecked compares against "" to show that
    // a limit just large enough lets the file through.
    return "";
}

// Every pixel as a pixel read gives it, row by row from the top.
std::vector<TColor> pixelsOf(TBitmap& bitmap) {
    // Visits y in the outer loop and x in the inner one, the same order expectedPixels uses, so
    // the two vectors can be compared element by element with one EXPECT_EQ.
    std::vector<TColor> all;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y)
        for (std::int32_t x = 0; x < bitmap.Width(); ++x) all.push_back(bitmap.Canvas().Pixels(x, y));
    return all;
}

// Builds the wanted pixels in pixelsOf's order, calling `at` with top-origin coordinates for every
// pixel of a width by height picture.
std::vector<TColor> expectedPixels(std::int32_t width, std::int32_t height, const std::function<TColor(int, int)>& at) {
    std::vector<TColor> all;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) all.push_back(at(x, y));
    return all;
}

// A table whose entries differ from each other and from their index's grey, so
// that a wrong index or a wrong table offset shows.
std::vector<RGBQuad> distinctTable(std::size_t size) {
    // The second component 255 - i is different for every i below 256, so no two entries repeat in
    // a table of up to 256. For example, i = 0 gives {5, 255, 1, 0} and i = 1 gives {42, 254, 12,
    // 0}. The fourth byte is always 0, so a three-byte core entry widened with a zero compares
    // equal to it.
    std::vector<RGBQuad> t(size);
    for (std::size_t i = 0; i < size; ++i)
        t[i] = RGBQuad{static_cast<std::uint8_t>(i * 37 + 5), static_cast<std::uint8_t>(255 - i),
                       static_cast<std::uint8_t>(i * 11 + 1), 0};
    return t;
}

// ---------------------------------------------------------------------------
// Layouts that load: format, storage and every pixel, bottom-up and top-down.

constexpr int kW = 9;   // odd, so that rows need padding at every bit count
constexpr int kH = 4;

// 8 colours whose components are 0 or full: exact in every layout.
constexpr TColor kCorners[8] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
// Gives each pixel a corner index from 0 to 7 that changes along both axes, so rows differ and a
// flipped row order shows. For example, (1,1) gives (3+5+1)%8 = 1 and (2,0) gives 6.
int cornerAt(int x, int y) { return (x * 3 + y * 5 + x * y) % 8; }

// One accepted file layout. headerSize picks the header kind (12 core, 40 info, larger ones with
// more fields), and compression is 0 for plain pixels or 3 for bit fields. masks holds red, green,
// blue and alpha in that order, and format is the pixel format the reader must report.
struct LayoutCase {
    const char* name;
    std::uint32_t headerSize;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::array<std::uint32_t, 4> masks;
    TPixelFormat format;
};

// Raw pixel value of corner colour c in the layout.
std::uint32_t rawCorner(const LayoutCase& c, int corner) {
    const TColor color = kCorners[corner];
    const bool r = color & 0xFF, g = color & 0xFF00, b = color & 0xFF0000;
    switch (c.bitCount) {
    case 1: case 4: case 8: return static_cast<std::uint32_t>(corner);
    case 16:
        // Plain 16-bit pixels use fixed 5-5-5 fields, so each full component is all ones in its
        // five bits.
        if (c.compression != 3) return (r ? 0x7C00u : 0) | (g ? 0x03E0u : 0) | (b ? 0x001Fu : 0);
        // A 16-bit bit-field file drops into the 32-bit case, so both build the value from the
        // file's own masks.
        [[fallthrough]];
    case 32:
        if (c.compression == 3) return (r ? c.masks[0] : 0) | (g ? c.masks[1] : 0) | (b ? c.masks[2] : 0);
        // Plain 32-bit and 24-bit pixels hold the colour as the value Rgb24 gives for it.
        return Rgb24(color);
    default: return Rgb24(color);
    }
}

// Builds a kW by kH file in the case's layout whose pixels are cornerAt's colours, with rows
// packed in the requested order.
BmpSpec layoutSpec(const LayoutCase& c, bool topDown) {
    BmpSpec s;
    s.headerSize = c.headerSize;
    s.width = kW;
    s.height = kH;
    s.topDown = topDown;
    s.bitCount = c.bitCount;
    s.compression = c.compression;
    s.masks = c.masks;
    if (c.bitCount <= 8) {
        s.table = distinctTable(DefaultTableSize(c.bitCount));
        // Tables of 16 or 256 entries keep distinct entries past the eighth, so an index read from
        // the wrong bits would land on an odd colour.
        for (int i = 0; i < 8 && i < static_cast<int>(s.table.size()); ++i) s.table[i] = ToRGBQuad(kCorners[i]);
    }
    // Replaces the table set just above: a 1-bit file can show only corner 7 (white, index 1) and
    // everything else as black (index 0), which the expected pixels in the test mirror.
    if (c.bitCount == 1) {  // two colours only: black and white
        s.table = {ToRGBQuad(kBlack), ToRGBQuad(kWhite)};
    }
    // PackRows is given picture coordinates from the top and puts the rows into file order for
    // topDown, as TopLeftPixelIsTheSameInBothRowOrders shows.
    s.pixels = PackRows(kW, kH, c.bitCount, topDown, [&](int x, int y) {
        return c.bitCount == 1 ? static_cast<std::uint32_t>(cornerAt(x, y) == 7) : rawCorner(c, cornerAt(x, y));
    });
    return s;
}

class BmpLayouts : public ::testing::TestWithParam<LayoutCase> {};

// Each layout is loaded bottom-up and top-down from the same picture, so both orders must produce
// identical pixels, and every layout must report its own format and bit count with independent
// storage.
TEST_P(BmpLayouts, LoadsWithTheLayoutsFormatAndPixelsInBothRowOrders) {
    const LayoutCase& c = GetParam();
    const auto expected = expectedPixels(kW, kH, [&](int x, int y) {
        return c.bitCount == 1 ? (cornerAt(x, y) == 7 ? kWhite : kBlack) : kCorners[cornerAt(x, y)];
    });
    for (bool topDown : {false, true}) {
        if (topDown && c.headerSize == 12) continue;  // a core header's height is unsigned: bottom-up only
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        auto bitmap = load(BuildBmp(layoutSpec(c, topDown)));
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->Width(), kW);
        EXPECT_EQ(bitmap->Height(), kH);
        // Plain and bit-field files give independent storage; run-length files instead give
        // DeviceScreenIndices, as BmpRle checks.
        EXPECT_EQ(bitmap->StorageKind(), TBitmap::Storage::Independent);
        EXPECT_EQ(bitmap->PixelFormat(), c.format);
        EXPECT_EQ(bitmap->BitCount(), c.bitCount);
        EXPECT_FALSE(bitmap->Palette().has_value()) << "a plain file without table extras has no palette";
        EXPECT_EQ(pixelsOf(*bitmap), expected);
    }
}

// Masks are listed as red, green, blue, alpha, the order rawCorner reads them in; kNoMasks leaves
// every mask zero for layouts that carry none.
constexpr std::array<std::uint32_t, 4> kNoMasks{};
// 5-6-5: five bits of red, six of green, five of blue, and no alpha.
constexpr std::array<std::uint32_t, 4> k565{0xF800, 0x07E0, 0x001F, 0};
constexpr std::array<std::uint32_t, 4> k555{0x7C00, 0x03E0, 0x001F, 0};
constexpr std::array<std::uint32_t, 4> k888{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
// Green, blue and red sit in the upper three bytes, the reverse of the usual order, so a reader
// that assumed fixed positions would swap the colours.
constexpr std::array<std::uint32_t, 4> kBgrx{0x0000FF00, 0x00FF0000, 0xFF000000, 0};  // unusual but valid

// The expected formats encode the reader's rules. Plain 16-bit gives pf15bit even when a v4 header
// carries 5-6-5 masks, because masks count only with compression 3. Only 5-6-5 bit fields give
// pf16bit, while 5-5-5 bit fields and all 32-bit bit fields give pfCustom. Header sizes 16 and 64
// are the short and full OS/2 version 2 headers.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BmpLayouts,
    ::testing::Values(
        LayoutCase{"core1", 12, 1, 0, kNoMasks, pf1bit}, LayoutCase{"core4", 12, 4, 0, kNoMasks, pf4bit},
        LayoutCase{"core8", 12, 8, 0, kNoMasks, pf8bit}, LayoutCase{"core24", 12, 24, 0, kNoMasks, pf24bit},
        LayoutCase{"info1", 40, 1, 0, kNoMasks, pf1bit}, LayoutCase{"info4", 40, 4, 0, kNoMasks, pf4bit},
        LayoutCase{"info8", 40, 8, 0, kNoMasks, pf8bit}, LayoutCase{"info16", 40, 16, 0, kNoMasks, pf15bit},
        LayoutCase{"info24", 40, 24, 0, kNoMasks, pf24bit}, LayoutCase{"info32", 40, 32, 0, kNoMasks, pf32bit},
        LayoutCase{"fields16_565", 40, 16, 3, k565, pf16bit},
        LayoutCase{"fields16_555", 40, 16, 3, k555, pfCustom},
        LayoutCase{"fields32", 40, 32, 3, k888, pfCustom},
        LayoutCase{"fields32_unusual", 40, 32, 3, kBgrx, pfCustom},
        LayoutCase{"v4_fields16_565", 108, 16, 3, k565, pf16bit},
        LayoutCase{"v5_fields16_555", 124, 16, 3, k555, pfCustom},
        LayoutCase{"v5_fields32", 124, 32, 3, k888, pfCustom},
        LayoutCase{"v4_plain16_masks_ignored", 108, 16, 0, k565, pf15bit},
        LayoutCase{"v5_plain24", 124, 24, 0, kNoMasks, pf24bit},
        LayoutCase{"v5_8", 124, 8, 0, kNoMasks, pf8bit},
        LayoutCase{"v3_fields16_565", 56, 16, 3, k565, pf16bit},
        LayoutCase{"os2v2_short_header8", 16, 8, 0, kNoMasks, pf8bit},
        LayoutCase{"os2v2_full_header24", 64, 24, 0, kNoMasks, pf24bit}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the top-left pixel is non-zero. Reading it back at (0,0) in both row orders shows the
// reader puts a bottom-up file's last row at the top and a top-down file's first row at the top.
TEST(BmpReader, TopLeftPixelIsTheSameInBothRowOrders) {
    BmpSpec s;
    s.width = 2;
    s.height = 2;
    for (bool topDown : {false, true}) {
        s.topDown = topDown;
        s.pixels = PackRows(2, 2, 24, topDown, [](int x, int y) { return x == 0 && y == 0 ? 0x123456u : 0u; });
        auto bitmap = load(BuildBmp(s));
        EXPECT_EQ(bitmap->Canvas().Pixels(0, 0), ToTColor(0x12, 0x34, 0x56));
        EXPECT_EQ(bitmap->Canvas().Pixels(1, 1), kBlack);
    }
}

// A 12-byte core header stores three-byte table entries. Reading all 256 back equal to four-byte
// RGBQuads whose fourth byte is 0 shows each entry is widened, and the pixels confirm the table
// was read in step.
TEST(BmpReader, CoreHeaderWidensThreeByteTableEntries) {
    BmpSpec s;
    s.headerSize = 12;
    s.width = 16;
    s.height = 16;
    s.bitCount = 8;
    s.table = distinctTable(256);
    // Every index 0 to 255 appears exactly once: index i sits at (i % 16, i / 16), for example 37
    // at (5, 2). A table offset wrong by even one entry would change every pixel.
    s.pixels = PackRows(16, 16, 8, false, [](int x, int y) { return y * 16 + x; });
    auto bitmap = load(BuildBmp(s));
    EXPECT_EQ(bitmap->PixelFormat(), pf8bit);
    ASSERT_EQ(bitmap->Layout().colorTable.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(bitmap->Layout().colorTable[i], s.table[i]);
        EXPECT_EQ(bitmap->Canvas().Pixels(i % 16, i / 16), ToTColor(s.table[i]));
    }
}

// ---------------------------------------------------------------------------
// Colour tables and masks: sizes, where the pixels start, palettes.

TEST(BmpReader, ColorCountSetsTheTableSizeAndPixelsFollowTheTable) {
    // colorCount 3 shortens the table to three entries, so the pixels begin 12 bytes after the
    // header instead of 1024. The pixels x % 3 give indices 0, 1, 2, 0, which must map to entries
    // 0, 1, 2 and 0 again.
    BmpSpec s;
    s.width = 4;
    s.height = 1;
    s.bitCount = 8;
    s.table = distinctTable(3);
    s.colorCount = 3;
    s.pixels = PackRows(4, 1, 8, false, [](int x, int) { return x % 3; });
    auto bitmap = load(BuildBmp(s));
    EXPECT_EQ(bitmap->Layout().colorTable, s.table);
    EXPECT_EQ(pixelsOf(*bitmap), (std::vector<TColor>{ToTColor(s.table[0]), ToTColor(s.table[1]),
                                                      ToTColor(s.table[2]), ToTColor(s.table[0])}));
}

// A 1-bit file with a 16-entry table keeps only the two entries a bit can index, but the pixels
// still start after all 16 entries.
TEST(BmpReader, TableLongerThanTheBitCountIndexesIsReadButNotKept) {
    BmpSpec s;
    s.width = 8;
    s.height = 1;
    s.bitCount = 1;
    s.table = distinctTable(16);
    s.colorCount = 16;
    // One row of eight 1-bit pixels takes one data byte plus three bytes of padding. 0xAA is
    // 10101010, so with the first pixel in the high bit, pixel 0 is index 1 and pixel 1 is index
    // 0.
    s.pixels = {0xAA, 0, 0, 0};
    auto bitmap = load(BuildBmp(s));
    ASSERT_EQ(bitmap->Layout().colorTable.size(), 2u);
    EXPECT_EQ(bitmap->Canvas().Pixels(0, 0), ToTColor(s.table[1]));
    EXPECT_EQ(bitmap->Canvas().Pixels(1, 0), ToTColor(s.table[0]));
}

// In a 16, 24 or 32-bit file a table cannot be indexed, so it becomes the bitmap's palette, its
// colorTable stays empty, and the pixels are still read as direct colours.
TEST(BmpReader, TableOfAFileAbove8BitsBecomesThePalette) {
    for (std::uint16_t bits : {16, 24, 32}) {
        BmpSpec s;
        s.width = 2;
        s.height = 1;
        s.bitCount = bits;
        s.table = distinctTable(5);
        // 0x7FFF sets every field of a plain 5-5-5 pixel and 0xFFFFFF every byte of a 24- or
        // 32-bit pixel; both read as white.
        s.pixels = PackRows(2, 1, bits, false, [&](int x, int) { return x ? (bits == 16 ? 0x7FFFu : 0xFFFFFFu) : 0u; });
        auto bitmap = load(BuildBmp(s));
        ASSERT_TRUE(bitmap->Palette().has_value()) << bits;
        EXPECT_EQ(*bitmap->Palette(), s.table);
        EXPECT_TRUE(bitmap->Layout().colorTable.empty());
        EXPECT_EQ(pixelsOf(*bitmap), (std::vector<TColor>{kBlack, kWhite})) << "pixels follow the table, " << bits;
    }
}

// Bit-field masks are read from inside a 108-byte header, and with a 40-byte header they are read
// only when compression is 3. In both cases here the pixels come straight after the header, so a
// reader that looked for masks in the wrong place would read the wrong colour.
TEST(BmpReader, MasksFollowOnlyA40ByteHeader) {
    // 108-byte header: masks inside, the pixels right after the header.
    BmpSpec v4;
    v4.headerSize = 108;
    v4.width = 1;
    v4.height = 1;
    v4.bitCount = 16;
    v4.compression = 3;
    v4.masks = k565;
    // Little-endian 0xF800, the full red field under k565.
    v4.pixels = {0x00, 0xF8, 0, 0};  // red
    auto bitmap = load(BuildBmp(v4));
    EXPECT_EQ(bitmap->Canvas().Pixels(0, 0), 0x0000FF);
    // The bitmap's layout keeps the red, green and blue masks only; the fourth entry of k565 is
    // not part of Layout().masks.
    EXPECT_EQ(bitmap->Layout().masks, (std::array<std::uint32_t, 3>{0xF800, 0x07E0, 0x001F}));

    // 40-byte header with plain compression: no masks, the pixels right after the header.
    BmpSpec plain = v4;
    plain.headerSize = 40;
    plain.compression = 0;
    // Little-endian 0x7C00, the full red field of the fixed 5-5-5 layout that plain 16-bit pixels
    // use.
    plain.pixels = {0x00, 0x7C, 0, 0};  // red in 5-5-5
    EXPECT_EQ(load(BuildBmp(plain))->Canvas().Pixels(0, 0), 0x0000FF);
}

// ---------------------------------------------------------------------------
// Short files and the pixel-data size rule.

TEST(BmpReader, MissingPixelsOfAShortFileAreBlackOrEntryZero) {
    // Pairs a bit count with the colour a pixel absent from the file must take: black for direct
    // colours, and table entry 0 for indexed pixels.
    struct Case {
        std::uint16_t bits;
        TColor missing;
    };
    // Entry 0 is a colour other than black, so an indexed pixel filled with entry 0 can be told
    // apart from one filled with black.
    const std::vector<RGBQuad> table = {RGBQuad{0x40, 0x80, 0xC0, 0}, RGBQuad{255, 255, 255, 0}};
    for (const Case c : {Case{24, kBlack}, Case{32, kBlack}, Case{16, kBlack}, Case{8, ToTColor(table[0])},
                         Case{4, ToTColor(table[0])}, Case{1, ToTColor(table[0])}}) {
        SCOPED_TRACE(c.bits);
        BmpSpec s;
        s.width = 8;
        s.height = 4;
        s.bitCount = c.bits;
        // The comma operator sets both fields only for indexed files; colorCount 2 keeps
        // headerBytes exactly 8 bytes of table.
        if (c.bits <= 8) s.table = table, s.colorCount = 2;
        s.pixels = PackRows(8, 4, c.bits, false, [&](int, int) { return c.bits <= 8 ? 1u : 0xFFFFFFFFu; });
        const std::size_t headerBytes = 14 + 40 + s.table.size() * 4;
        // The file holds the bottom row and half of the next one.
        s.truncateTo = headerBytes + RowStride(8, c.bits) + RowStride(8, c.bits) / 2;
        auto bitmap = load(BuildBmp(s));
        EXPECT_EQ(bitmap->Canvas().Pixels(0, 3), kWhite);
        EXPECT_EQ(bitmap->Canvas().Pixels(7, 3), kWhite);
        EXPECT_EQ(bitmap->Canvas().Pixels(0, 2), kWhite);
        // Half a row of 1-bit pixels is its whole first byte.
        EXPECT_EQ(bitmap->Canvas().Pixels(7, 2), c.bits == 1 ? kWhite : c.missing);
        EXPECT_EQ(bitmap->Canvas().Pixels(0, 1), c.missing);
        EXPECT_EQ(bitmap->Canvas().Pixels(7, 0), c.missing);
    }
}

// A 1-pixel 24-bit row is 3 bytes plus 1 byte of padding, so imageSize 4 lets exactly one row
// through. That row is the bottom one, the last entry in pixelsOf order.
TEST(BmpReader, ImageSizeLimitsThePixelData) {
    BmpSpec s;
    s.width = 1;
    s.height = 3;
    s.pixels = PackRows(1, 3, 24, false, [](int, int) { return 0xFFFFFFu; });
    s.imageSize = 4;  // the bottom row only, though the file holds all three
    auto bitmap = load(BuildBmp(s));
    EXPECT_EQ(pixelsOf(*bitmap), (std::vector<TColor>{kBlack, kBlack, kWhite}));
    s.imageSize = 1000;  // more than the rows need: the rows are read, the rest ignored
    EXPECT_EQ(pixelsOf(*load(BuildBmp(s))), (std::vector<TColor>{kWhite, kWhite, kWhite}));
}

// The file ends right after the header, yet the bitmap still takes the header's full size and
// every pixel reads as black.
TEST(BmpReader, HeaderWithoutPixelsGivesTheFullSizeInBlack) {
    BmpSpec s;
    s.width = 300;
    s.height = 200;
    auto bitmap = load(BuildBmp(s));
    EXPECT_EQ(bitmap->Width(), 300);
    EXPECT_EQ(bitmap->Height(), 200);
    EXPECT_EQ(bitmap->Canvas().Pixels(299, 199), kBlack);
}

// ---------------------------------------------------------------------------
// Empty results.

TEST(BmpReader, EmptyFileGivesAnEmptyBitmap) {
    // A file of zero bytes gives an empty bitmap in pfDevice, while a file cut after 1 or 10 bytes
    // is refused with a read error in BmpFailures.
    auto empty = load({});
    EXPECT_TRUE(empty->Empty());
    EXPECT_EQ(empty->PixelFormat(), pfDevice);
    EXPECT_EQ(empty->Width(), 0);
    EXPECT_EQ(empty->Height(), 0);
}

// A header of 0 x 5 or 5 x 0 makes the bitmap of its layout without pixels:
// it reads the file's format (pfDevice only for a run-length file).
struct NoPixelsCase {
    // The spec to build, the width and height the bitmap must report, and its expected pixel
    // format.
    const char* name;
    BmpSpec spec;
    std::int32_t width;
    std::int32_t height;
    TPixelFormat format;
};

class HeaderWithoutPixels : public testing::TestWithParam<NoPixelsCase> {};

// The bitmap is not Empty() even though it holds no pixel. Reading (0,0) returns kNoColor rather
// than a table or black colour.
TEST_P(HeaderWithoutPixels, KeepsItsLayout) {
    const NoPixelsCase& c = GetParam();
    auto bitmap = load(BuildBmp(c.spec));
    EXPECT_FALSE(bitmap->Empty());
    EXPECT_EQ(bitmap->Width(), c.width);
    EXPECT_EQ(bitmap->Height(), c.height);
    EXPECT_EQ(bitmap->PixelFormat(), c.format);
    EXPECT_EQ(bitmap->Canvas().Pixels(0, 0), kNoColor);
}

// A valid spec of the given size with, for 8 bits or fewer, a full table of 2^bitCount identical
// entries. `more` runs last, so it can override any field set here.
BmpSpec sized(std::int32_t width, std::int32_t height, std::uint16_t bitCount = 24,
              const std::function<void(BmpSpec&)>& more = {}) {
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.bitCount = bitCount;
    if (bitCount <= 8) s.table.assign(std::size_t{1} << bitCount, RGBQuad{10, 20, 30, 0});
    if (more) more(s);
    return s;
}

// Run-length files report pfDevice even with no pixels; every other layout keeps the format it
// would have with pixels. width_0_with_pixel_bytes shows that pixel bytes present in the file
// change nothing.
INSTANTIATE_TEST_SUITE_P(
    Sizes, HeaderWithoutPixels,
    testing::Values(
        NoPixelsCase{"width_0_bits24", sized(0, 5), 0, 5, pf24bit},
        NoPixelsCase{"height_0_bits24", sized(5, 0), 5, 0, pf24bit},
        NoPixelsCase{"both_0_bits24", sized(0, 0), 0, 0, pf24bit},
        NoPixelsCase{"width_0_top_down", sized(0, 5, 24, [](BmpSpec& s) { s.topDown = true; }), 0, 5, pf24bit},
        NoPixelsCase{"width_0_bits1", sized(0, 5, 1), 0, 5, pf1bit},
        NoPixelsCase{"height_0_bits8", sized(5, 0, 8), 5, 0, pf8bit},
        NoPixelsCase{"width_0_bits16_plain", sized(0, 5, 16), 0, 5, pf15bit},
        NoPixelsCase{"width_0_bits16_565", sized(0, 5, 16, [](BmpSpec& s) {
                         s.compression = 3;
                         s.masks = {0xF800, 0x07E0, 0x001F, 0};
                     }), 0, 5, pf16bit},
        NoPixelsCase{"width_0_bits32", sized(0, 5, 32), 0, 5, pf32bit},
        NoPixelsCase{"width_0_with_pixel_bytes", sized(0, 5, 24, [](BmpSpec& s) {
                         s.imageSize = 40;
                         s.pixels.assign(40, 0xAB);
                     }), 0, 5, pf24bit},
        NoPixelsCase{"width_0_core_header", sized(0, 5, 8, [](BmpSpec& s) { s.headerSize = 12; }), 0, 5, pf8bit},
        NoPixelsCase{"width_0_rle8", sized(0, 5, 8, [](BmpSpec& s) {
                         s.compression = 1;
                         s.pixels = {2, 1, 0, 0, 0, 1};
                     }), 0, 5, pfDevice},
        NoPixelsCase{"height_0_rle4", sized(5, 0, 4, [](BmpSpec& s) {
                         s.compression = 2;
                         s.pixels = {2, 0x12, 0, 1};
                     }), 5, 0, pfDevice}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Run-length coded files.

struct RleCase {
    // A run-length case: bit count 8 selects compression 1 and 4 selects compression 2, over a
    // picture of width by height.
    const char* name;
    std::uint16_t bits;
    int width;
    int height;
};

class BmpRle : public ::testing::TestWithParam<RleCase> {};

// The same index picture is stored once plain and once run-length coded, and the two must decode
// to identical pixels. For example, x = 0 gives index y, x = 3 gives 3 + y and x = 5 gives 7 + y.
// Each index repeats across most of every group of five columns, which yields long runs broken by
// single changes.
TEST_P(BmpRle, DecodesToTheSamePixelsAsThePlainFile) {
    const RleCase& c = GetParam();
    const int colors = c.bits == 8 ? 256 : 16;
    // Long runs, short stretches and single pixels, so encoded and absolute runs both occur.
    const auto index = [&](int x, int y) { return ((x / 5) * 7 + y + (x % 3 == 0 ? x : 0)) % colors; };
    BmpSpec plain;
    plain.width = c.width;
    plain.height = c.height;
    plain.bitCount = c.bits;
    plain.table = distinctTable(colors);
    plain.pixels = PackRows(c.width, c.height, c.bits, false, index);
    BmpSpec rle = plain;
    rle.compression = c.bits == 8 ? 1 : 2;
    // EncodeRle builds the coded stream from the same index function as the plain rows, so any
    // difference comes from decoding.
    rle.pixels = EncodeRle(c.width, c.height, c.bits, index);

    auto expected = load(BuildBmp(plain));
    auto bitmap = load(BuildBmp(rle));
    // Run-length pixels are kept as table indices as wide as the file's, with the table as the
    // palette, instead of as expanded colours.
    EXPECT_EQ(bitmap->StorageKind(), TBitmap::Storage::DeviceScreenIndices) << "indices, not 32-bit pixels";
    EXPECT_EQ(bitmap->PixelFormat(), pfDevice);
    EXPECT_EQ(bitmap->Width(), c.width);
    EXPECT_EQ(bitmap->Height(), c.height);
    EXPECT_EQ(bitmap->StoredBitCount(), c.bits) << "indices as wide as the file's";
    ASSERT_TRUE(bitmap->Palette().has_value());
    EXPECT_EQ(*bitmap->Palette(), plain.table);
    EXPECT_EQ(pixelsOf(*bitmap), pixelsOf(*expected));
}

// Width 37 gives odd rows. 600 and 601 are wider than one count byte's 255 pixels, so rows need
// several codes. rle4_odd is a single 4-bit pixel wide, half a byte per row.
INSTANTIATE_TEST_SUITE_P(Rle, BmpRle,
                         ::testing::Values(RleCase{"rle8", 8, 37, 6}, RleCase{"rle8_wide", 8, 600, 3},
                                           RleCase{"rle4", 4, 37, 6}, RleCase{"rle4_odd", 4, 1, 5},
                                           RleCase{"rle4_wide", 4, 601, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Hand-made streams: the pixels each one gives, as rows of table indices from
// the top; '.' marks a pixel the data never reaches (colour-table entry 0).
struct RleStreamCase {
    // One hand-written stream with the picture it must give. `rows` lists rows from the top,
    // whatever the file's row order, and imageSize, when set, is written into the header to limit
    // the data read.
    const char* name;
    std::uint16_t bits;
    int width;
    int height;
    bool topDown;
    std::vector<std::uint8_t> stream;
    std::vector<std::string> rows;   // one char per pixel: '0'-'9', 'a'-'f' index, '.' untouched
    std::optional<std::uint32_t> imageSize = std::nullopt;
};

class BmpRleStreams : public ::testing::TestWithParam<RleStreamCase> {};

// Builds the file around the raw stream and compares every pixel with the table entry its
// character names.
TEST_P(BmpRleStreams, DecodesByTheRunLengthRules) {
    const RleStreamCase& c = GetParam();
    BmpSpec s;
    s.width = c.width;
    s.height = c.height;
    s.topDown = c.topDown;
    s.bitCount = c.bits;
    s.compression = c.bits == 8 ? 1 : 2;
    s.table = distinctTable(c.bits == 8 ? 256 : 16);
    // Entry 0 is changed because pixels the stream never writes take entry 0. If that entry were
    // black it would look the same as a pixel written with black.
    s.table[0] = RGBQuad{10, 200, 30, 0};  // entry 0 is not black, so untouched pixels show
    s.pixels = c.stream;
    s.imageSize = c.imageSize;
    auto bitmap = load(BuildBmp(s));
    ASSERT_EQ(static_cast<int>(c.rows.size()), c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const char ch = c.rows[y][x];
            // '.' maps to 0, digits to 0-9 and 'a'-'f' to 10-15; for example, 'c' gives entry 12.
            const int index = ch == '.' ? 0 : (ch <= '9' ? ch - '0' : ch - 'a' + 10);
            EXPECT_EQ(bitmap->Canvas().Pixels(x, y), ToTColor(s.table[index])) << "x=" << x << " y=" << y;
        }
}

// A worked case is rle8_delta_skips. Run(1,1) writes x = 0 of the bottom row, and Delta(2,1) moves
// to x = 3 one row up. Run(2,2) then fills x = 3 and 4, giving "...22", and EndOfLine moves to the
// top row for Run(1,3), giving "3....". Other cases show that absolute runs of odd length are
// padded, that runs past the edge are cut, and that data stops at an end of bitmap, a delta below
// the last row, the file's end or imageSize.
INSTANTIATE_TEST_SUITE_P(
    Streams, BmpRleStreams,
    ::testing::Values(
        // Rows are written bottom row first.
        RleStreamCase{"rle8_runs_and_end_of_line", 8, 4, 2, false,
                      RleWriter().Run(4, 1).EndOfLine().Run(2, 2).Run(2, 3).EndOfBitmap().bytes(),
                      {"2233", "1111"}},
        RleStreamCase{"rle8_absolute_odd_is_padded", 8, 5, 2, false,
                      RleWriter().Absolute8({1, 2, 3}).Run(2, 4).EndOfLine().Absolute8({5, 6, 7, 8, 9}).EndOfBitmap().bytes(),
                      {"56789", "12344"}},
        RleStreamCase{"rle8_delta_skips", 8, 5, 3, false,
                      RleWriter().Run(1, 1).Delta(2, 1).Run(2, 2).EndOfLine().Run(1, 3).EndOfBitmap().bytes(),
                      {"3....", "...22", "1...."}},
        RleStreamCase{"rle8_early_end_of_line", 8, 4, 2, false,
                      RleWriter().Run(1, 5).EndOfLine().Run(1, 6).EndOfBitmap().bytes(), {"6...", "5..."}},
        RleStreamCase{"rle8_data_ends_without_end_of_bitmap", 8, 4, 2, false,
                      RleWriter().Run(4, 7).EndOfLine().Run(2, 8).bytes(), {"88..", "7777"}},
        RleStreamCase{"rle8_data_ends_inside_an_absolute_run", 8, 6, 1, false,
                      RleWriter().Bytes({0, 5, 1, 2}).bytes(), {"12...."}},
        RleStreamCase{"rle8_run_past_the_edge_is_cut", 8, 3, 2, false,
                      RleWriter().Run(7, 1).EndOfLine().Run(1, 2).EndOfBitmap().bytes(), {"2..", "111"}},
        RleStreamCase{"rle8_delta_below_the_last_row_ends", 8, 2, 2, false,
                      RleWriter().Run(1, 1).Delta(0, 5).Run(2, 2).bytes(), {"..", "1."}},
        RleStreamCase{"rle8_stops_at_end_of_bitmap", 8, 2, 2, false,
                      RleWriter().Run(2, 1).EndOfBitmap().Run(2, 2).bytes(), {"..", "11"}},
        RleStreamCase{"rle8_image_size_cuts_the_data", 8, 4, 1, false,
                      RleWriter().Run(2, 1).Run(2, 2).EndOfBitmap().bytes(), {"11.."}, 2u},
        RleStreamCase{"rle8_top_down_starts_at_the_top", 8, 2, 2, true,
                      RleWriter().Run(2, 1).EndOfLine().Run(2, 2).EndOfBitmap().bytes(), {"11", "22"}},
        RleStreamCase{"rle8_end_of_line_after_the_last_row_ends", 8, 1, 1, false,
                      RleWriter().Run(1, 1).EndOfLine().Run(1, 2).EndOfLine().EndOfLine().bytes(), {"1"}},
        RleStreamCase{"rle4_alternating_run", 4, 5, 1, false,
                      RleWriter().Run(5, 0x12).EndOfBitmap().bytes(), {"12121"}},
        RleStreamCase{"rle4_absolute_runs_padded", 4, 8, 2, false,
                      RleWriter().Absolute4({1, 2, 3}).Absolute4({4, 5, 6, 7, 8}).EndOfLine()
                          .Absolute4({0xa, 0xb, 0xc, 0xd, 0xe, 0xf}).EndOfBitmap().bytes(),
                      {"abcdef..", "12345678"}},
        RleStreamCase{"rle4_delta_and_early_end", 4, 4, 3, false,
                      RleWriter().Run(2, 0x33).Delta(1, 1).Run(1, 0x90).EndOfLine().Run(3, 0x45).bytes(),
                      {"454.", "...9", "33.."}},
        // Fills and copies of every short length and some long ones.
        RleStreamCase{"rle8_runs_of_many_lengths", 8, 40, 2, false,
                      RleWriter().Run(9, 1).Run(10, 2).Run(17, 3).Absolute8({4, 5, 6, 7}).EndOfLine()
                          .Run(1, 1).Run(2, 2).Run(3, 3).Run(4, 4).Run(5, 5).Run(6, 6).Run(7, 7).Run(8, 8)
                          .Absolute8({9, 1, 2, 3}).EndOfBitmap().bytes(),
                      {"1223334444555556666667777777888888889123", "1111111112222222222333333333333333334567"}},
        RleStreamCase{"rle4_long_runs_and_copies", 4, 40, 2, false,
                      RleWriter().Absolute4({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}).Run(7, 0x78).EndOfLine()
                          .Run(3, 0x12).Run(17, 0x34).Run(20, 0x56).EndOfBitmap().bytes(),
                      {"1213434343434343434356565656565656565656", "0123456789abcdef0123456789abcdef07878787"}},
        // Runs and absolute runs that start on an odd pixel, so that every pixel
        // lands in the other half of a byte than the code holds it in.
        RleStreamCase{"rle4_run_from_an_odd_pixel", 4, 8, 1, false,
                      RleWriter().Run(1, 0x70).Run(6, 0x12).Run(1, 0x30).EndOfBitmap().bytes(), {"71212123"}},
        RleStreamCase{"rle4_odd_run_from_an_odd_pixel", 4, 7, 1, false,
                      RleWriter().Run(1, 0x70).Run(5, 0x12).Run(1, 0x30).EndOfBitmap().bytes(), {"7121213"}},
        RleStreamCase{"rle4_absolute_from_an_odd_pixel", 4, 9, 2, false,
                      RleWriter().Delta(1, 0).Absolute4({1, 2, 3, 4, 5, 6}).Run(2, 0xee).EndOfLine()
                          .Run(3, 0xab).Absolute4({4, 5, 6, 7, 8}).Run(1, 0xc0).EndOfBitmap().bytes(),
                      {"aba45678c", ".123456ee"}},
        RleStreamCase{"rle4_odd_pixel_runs_cut_at_the_edge", 4, 6, 2, false,
                      RleWriter().Run(3, 0x11).Absolute4({2, 3, 4, 5, 6}).EndOfLine()
                          .Run(1, 0x90).Run(9, 0x78).EndOfBitmap().bytes(),
                      {"978787", "111234"}},
        RleStreamCase{"rle4_delta_to_an_odd_pixel_keeps_the_pixels_before", 4, 4, 1, false,
                      RleWriter().Run(1, 0x50).Delta(2, 0).Run(1, 0x60).EndOfBitmap().bytes(), {"5..6"}}),
    [](const auto& info) { return std::string(info.param.name); });

// RLE4 as a photograph codes it: encoded and absolute runs of 1 to 20 pixels
// at random, from even and odd pixels, with deltas, early ends of line and runs
// cut at the right edge, long enough to cross many blocks of file bytes. The
// expected pixels are written down as the codes are made.
TEST(BmpReader, Rle4MixedShortCodesDecodeAsTheyAreWritten) {
    // Each row order runs with a fixed seed, so a failure repeats exactly. expected starts at
    // index 0 everywhere, the entry pixels never written must show.
    for (const bool topDown : {false, true}) {
        constexpr int kWidth = 203;
        constexpr int kHeight = 300;
        std::mt19937 rng(topDown ? 5 : 6);
        std::vector<std::vector<std::uint8_t>> expected(kHeight, std::vector<std::uint8_t>(kWidth, 0));
        RleWriter writer;
        int fileRow = 0;   // rows in file order
        int x = 0;
        // Maps the current file row to a picture row for the chosen order and drops pixels past
        // the right edge, where the decoder must cut the run.
        const auto put = [&](int at, std::uint8_t index) {
            if (at < kWidth) expected[topDown ? fileRow : kHeight - 1 - fileRow][at] = index;
        };
        while (fileRow < kHeight) {
            const unsigned choice = rng() % 100;
            if (x >= kWidth || choice < 2) {   // end of line, early or at the edge
                writer.EndOfLine();
                ++fileRow;
                x = 0;
            } else if (choice < 4 && fileRow + 1 < kHeight) {
                const int right = static_cast<int>(rng() % 7);
                const int down = static_cast<int>(rng() % 2);
                writer.Delta(static_cast<std::uint8_t>(right), static_cast<std::uint8_t>(down));
                x += right;
                fileRow += down;
            } else {
                const int count = 1 + static_cast<int>(rng() % 20);
                if (choice < 52 || count < 3) {   // absolute runs hold 3 or more
                    const auto pair = static_cast<std::uint8_t>(rng());
                    writer.Run(static_cast<std::uint8_t>(count), pair);
                    // k counts from the start of the run, so the high nibble always comes first
                    // even when x is odd. This is the case where a decoder that paired nibbles by
                    // pixel position would go wrong.
                    for (int k = 0; k < count; ++k) put(x + k, k % 2 ? pair & 0x0F : pair >> 4);
                } else {
                    std::vector<std::uint8_t> nibbles(static_cast<std::size_t>(count));
                    for (auto& n : nibbles) n = static_cast<std::uint8_t>(rng() & 0x0F);
                    writer.Absolute4(nibbles);
                    for (int k = 0; k < count; ++k) put(x + k, nibbles[static_cast<std::size_t>(k)]);
                }
                // x advances by the whole count even past the edge, matching a decoder that
                // consumes the full run.
                x += count;
            }
        }
        writer.EndOfBitmap();

        BmpSpec s;
        s.width = kWidth;
        s.height = kHeight;
        s.topDown = topDown;
        s.bitCount = 4;
        s.compression = 2;
        s.table = distinctTable(16);
        s.pixels = writer.bytes();
        auto bitmap = load(BuildBmp(s));
        // All mismatches are counted, but only the first five are reported, so one decoding slip
        // does not flood the output.
        long mismatches = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int px = 0; px < kWidth; ++px)
                if (bitmap->Canvas().Pixels(px, y) != ToTColor(s.table[expected[y][px]]) && ++mismatches <= 5)
                    ADD_FAILURE() << (topDown ? "top-down" : "bottom-up") << " x=" << px << " y=" << y;
        EXPECT_EQ(mismatches, 0);
    }
}

// Random run-length streams of both bit counts in the styles writers use: runs
// of every short length mixed at random with deltas, early ends of line and
// runs cut at the right edge; encoded runs of 1 to 8 pixels only, as
// ImageMagick codes a noisy picture; long runs up to 255. Rows as wide as a
// few codes and as wide as many blocks of them, both row orders. The expected
// pixels are written down as the codes are made.
enum class RunStyle { Mixed, ShortEncodedOnly, Long };

// A random stream's bit count, run style and picture size; the name doubles as the test name and
// as the PrintTo output.
struct RandomRleCase {
    const char* name;
    std::uint16_t bits;
    RunStyle style;
    int width;
    int height;
};

// Lets test output print a case by its name instead of its bytes.
void PrintTo(const RandomRleCase& c, std::ostream* os) { *os << c.name; }

class BmpRleRandomStreams : public ::testing::TestWithParam<RandomRleCase> {};

// The seed comes from the size and row order, so each case and order gets its own stream, and the
// same one on every run.
TEST_P(BmpRleRandomStreams, DecodeAsTheyAreWritten) {
    const RandomRleCase& c = GetParam();
    const unsigned indexMask = c.bits == 8 ? 0xFF : 0x0F;
    for (const bool topDown : {false, true}) {
        std::mt19937 rng(static_cast<unsigned>(c.width * 7 + c.height + (topDown ? 1 : 0)));
        std::vector<std::vector<std::uint8_t>> expected(c.height, std::vector<std::uint8_t>(c.width, 0));
        RleWriter writer;
        int fileRow = 0;
        int x = 0;
        const auto put = [&](int at, unsigned index) {
            if (at < c.width) expected[topDown ? fileRow : c.height - 1 - fileRow][at] = static_cast<std::uint8_t>(index);
        };
        // Only the Mixed style writes early ends of line and deltas; the other styles end a row
        // only once x has reached the edge.
        const bool escapes = c.style == RunStyle::Mixed;
        while (fileRow < c.height) {
            const unsigned choice = rng() % 100;
            if (x >= c.width || (escapes && choice < 2)) {
                writer.EndOfLine();
                ++fileRow;
                x = 0;
                continue;
            }
            if (escapes && choice < 4 && fileRow + 1 < c.height) {
                const int right = static_cast<int>(rng() % 40);
                const int down = static_cast<int>(rng() % 2);
                writer.Delta(static_cast<std::uint8_t>(right), static_cast<std::uint8_t>(down));
                x += right;
                fileRow += down;
                continue;
            }
            // Runs may reach 8 pixels in ShortEncodedOnly, 255 in Long (the most one count byte
            // holds) and 40 in Mixed.
            const int longest = c.style == RunStyle::ShortEncodedOnly ? 8 : c.style == RunStyle::Long ? 255 : 40;
            // Short runs are the most common, as in a photograph.
            const int count = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? longest : std::min(longest, 10)));
            // ShortEncodedOnly writes only encoded runs; otherwise about half the runs are
            // absolute, and never for counts below 3.
            if (c.style == RunStyle::ShortEncodedOnly || choice < 50 || count < 3) {
                const auto value = static_cast<std::uint8_t>(rng());
                writer.Run(static_cast<std::uint8_t>(count), value);
                for (int k = 0; k < count; ++k)
                    put(x + k, c.bits == 8 ? value : (k % 2 ? value & 0x0F : value >> 4));
            } else {
                std::vector<std::uint8_t> indices(static_cast<std::size_t>(count));
                for (auto& i : indices) i = static_cast<std::uint8_t>(rng() & indexMask);
                if (c.bits == 8) writer.Absolute8(indices);
                else writer.Absolute4(indices);
                for (int k = 0; k < count; ++k) put(x + k, indices[static_cast<std::size_t>(k)]);
            }
            x += count;
        }
        writer.EndOfBitmap();

        BmpSpec s;
        s.width = c.width;
        s.height = c.height;
        s.topDown = topDown;
        s.bitCount = c.bits;
        s.compression = c.bits == 8 ? 1 : 2;
        s.table = distinctTable(c.bits == 8 ? 256 : 16);
        s.pixels = writer.bytes();
        auto bitmap = load(BuildBmp(s));
        long mismatches = 0;
        for (int y = 0; y < c.height; ++y)
            for (int px = 0; px < c.width; ++px)
                if (bitmap->Canvas().Pixels(px, y) != ToTColor(s.table[expected[y][px]]) && ++mismatches <= 5)
                    ADD_FAILURE() << (topDown ? "top-down" : "bottom-up") << " x=" << px << " y=" << y;
        EXPECT_EQ(mismatches, 0);
    }
}

// rle8_short_encoded_only uses 1001 columns of codes of at most 8 pixels, which gives hundreds of
// codes a row. rle8_mixed_tiny has 5-column rows, where nearly every run crosses the edge.
INSTANTIATE_TEST_SUITE_P(
    Styles, BmpRleRandomStreams,
    ::testing::Values(RandomRleCase{"rle8_mixed", 8, RunStyle::Mixed, 203, 300},
                      RandomRleCase{"rle8_mixed_narrow", 8, RunStyle::Mixed, 37, 200},
                      RandomRleCase{"rle8_mixed_tiny", 8, RunStyle::Mixed, 5, 100},
                      RandomRleCase{"rle8_short_encoded_only", 8, RunStyle::ShortEncodedOnly, 1001, 60},
                      RandomRleCase{"rle8_short_encoded_only_narrow", 8, RunStyle::ShortEncodedOnly, 33, 200},
                      RandomRleCase{"rle8_long", 8, RunStyle::Long, 1000, 40},
                      RandomRleCase{"rle4_mixed_narrow", 4, RunStyle::Mixed, 37, 200},
                      RandomRleCase{"rle4_short_encoded_only", 4, RunStyle::ShortEncodedOnly, 1001, 60},
                      RandomRleCase{"rle4_long", 4, RunStyle::Long, 1000, 40}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Bands for a row target: every row of every layout arrives once, in a band of
// the file's own layout, holding exactly the bytes the whole bitmap holds.

// Puts the rows of each band into a whole bitmap of the band's layout.
class BandCollector final : public RowTarget {
public:
    // Receives a bitmap only when the reader gives the picture whole; band tests assert it stays
    // empty.
    void TakeBitmap(std::unique_ptr<TBitmap> bitmap) override { whole = std::move(bitmap); }
    // Fails the test if the reader uses row-by-row delivery, because TakesBands says this target
    // accepts bands.
    void BeginRows(std::int32_t, std::int32_t) override { ADD_FAILURE() << "a BMP comes in bands"; }
    void PutRow(std::int32_t, const std::uint8_t*) noexcept override {}
    bool TakesBands() const noexcept override { return true; }
    // Makes an empty bitmap with the storage, layout and palette of the reader's layout bitmap,
    // and resets each row's arrival count to zero. The layout must come before any PutBand, which
    // writes into `assembled`.
    void BeginBands(std::int32_t width, std::int32_t height, const TBitmap& layout) override {
        assembled = layout.StorageKind() == TBitmap::Storage::DeviceScreenIndices
                        ? TBitmap::CreateDeviceScreenIndexed(width, height, layout.IndexColors(), layout.StoredBitCount())
                        : TBitmap::CreateIndependent(width, height, layout.Layout());
        if (layout.Palette()) assembled->SetPalette(*layout.Palette());
        arrivals.assign(static_cast<std::size_t>(height), 0);
    }
    // Copies the first `count` rows of the band to picture row first + step * j. For example,
    // first 22, step -1 and count 3 send band rows 0, 1 and 2 to rows 22, 21 and 20. Each arrival
    // is counted, so a row sent twice or never shows in `arrivals`.
    void PutBand(const TBitmap& band, std::int32_t count, std::int32_t first, int step) override {
        ASSERT_LE(count, band.Height());
        for (std::int32_t j = 0; j < count; ++j) {
            const std::int32_t y = first + step * j;
            ASSERT_TRUE(y >= 0 && y < assembled->Height()) << "row " << y;
            ++arrivals[static_cast<std::size_t>(y)];
            // Copies the band's padded stored row into the whole bitmap; this relies on the band
            // being as wide and as deep per pixel as the picture.
            std::memcpy(storedRow(*assembled, y), storedRow(const_cast<TBitmap&>(band), j), storedBytes(band));
        }
    }
    // Counted so the test can require exactly one end of rows per read.
    void EndRows() override { ++ends; }

    static std::uint8_t* storedRow(TBitmap& bitmap, std::int32_t y) { return bitmap.StoredRow(y); }
    // The stored row rounded up to whole 32-bit words. For example, width 37 at 24 bits is 888
    // bits, and (888 + 31) / 32 * 4 gives 112 bytes.
    static std::size_t storedBytes(const TBitmap& bitmap) {
        const int bits = bitmap.StoredBitCount();
        return (static_cast<std::size_t>(bitmap.Width()) * bits + 31) / 32 * 4;
    }

    std::unique_ptr<TBitmap> whole;
    std::unique_ptr<TBitmap> assembled;
    std::vector<int> arrivals;
    int ends = 0;
};

// The file bytes are made by a function, so each file is built only when its test runs and not
// when the suite is listed.
struct BandFileCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> bytes;
};

void PrintTo(const BandFileCase& c, std::ostream* os) { *os << c.name; }

// 37 pixels make 37 bits, 37 nibbles, 37 bytes, 74 bytes and 111 bytes a row at 1, 4, 8, 16 and 24
// bits, and none of these is a multiple of 4.
constexpr int kBandW = 37;   // rows of every bit count need padding
// 23 rows is not a multiple of most band heights, so the last band is usually short.
constexpr int kBandH = 23;

// A plain or bit-field file of random pixel bytes, padding included.
BmpSpec randomPlain(std::uint16_t bits, bool topDown, unsigned seed) {
    // Every stored byte is random, padding included, so the comparison of stored rows also covers
    // the padding bytes.
    BmpSpec s;
    s.width = kBandW;
    s.height = kBandH;
    s.topDown = topDown;
    s.bitCount = bits;
    if (bits <= 8) s.table = distinctTable(DefaultTableSize(bits));
    std::mt19937 rng(seed);
    s.pixels.resize(RowStride(kBandW, bits) * kBandH);
    for (auto& b : s.pixels) b = static_cast<std::uint8_t>(rng());
    return s;
}

// A run-length file of random codes: encoded and absolute runs, deltas, early
// ends of line, runs past the edge; `ending` codes after the rows, or none.
BmpSpec randomRle(std::uint16_t bits, bool topDown, unsigned seed, bool endOfBitmap) {
    // The 8-bit table has only 200 entries, so random indices from 200 to 255 point past it. Runs
    // are 3 to 32 pixels long, so any run may be absolute.
    BmpSpec s;
    s.width = kBandW;
    s.height = kBandH;
    s.topDown = topDown;
    s.bitCount = bits;
    s.compression = bits == 8 ? 1 : 2;
    s.table = distinctTable(bits == 8 ? 200 : 16);
    std::mt19937 rng(seed);
    RleWriter w;
    int row = 0;
    int x = 0;
    while (row < kBandH) {
        const unsigned choice = rng() % 100;
        if (x >= kBandW || choice < 4) {
            w.EndOfLine();
            ++row;
            x = 0;
        } else if (choice < 8) {
            const int right = static_cast<int>(rng() % 9);
            // A delta of up to 5 rows can pass several bands at once or move below the picture,
            // ending the data early.
            const int down = static_cast<int>(rng() % 6);   // may skip whole bands, or leave the picture
            w.Delta(static_cast<std::uint8_t>(right), static_cast<std::uint8_t>(down));
            x += right;
            row += down;
        } else {
            const int count = 3 + static_cast<int>(rng() % 30);
            if (choice < 50) {
                w.Run(static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(rng()));
            } else {
                std::vector<std::uint8_t> indices(static_cast<std::size_t>(count));
                for (auto& i : indices) i = static_cast<std::uint8_t>(rng() & (bits == 8 ? 0xFF : 0x0F));
                if (bits == 8) w.Absolute8(indices);
                else w.Absolute4(indices);
            }
            x += count;
        }
    }
    if (endOfBitmap) w.EndOfBitmap();
    s.pixels = w.bytes();
    return s;
}

// `before` is the file's size without its pixel bytes: headers, masks and table. For 24 bits, 2576
// pixel bytes at share 0.43 keep 1107 of them, nine rows of 112 and 99 bytes of the tenth. A
// run-length file keeps its full data length in imageSize, so the header still declares bytes the
// file lacks.
BmpSpec cut(BmpSpec s, double share) {
    const std::size_t before = BuildBmp(s).size() - s.pixels.size();
    s.truncateTo = before + static_cast<std::size_t>(static_cast<double>(s.pixels.size()) * share);
    if (s.compression == 1 || s.compression == 2) s.imageSize = static_cast<std::uint32_t>(s.pixels.size());
    return s;
}

// Each case name ends in its row order. Seeds differ by bit count, so the plain files differ
// between layouts, and each lambda captures its settings by value so it can build the file later.
std::vector<BandFileCase> bandFiles() {
    std::vector<BandFileCase> files;
    for (const bool topDown : {false, true}) {
        const std::string order = topDown ? "_top_down" : "_bottom_up";
        const auto add = [&](const std::string& name, std::function<BmpSpec()> spec) {
            files.push_back({name + order, [spec] { return BuildBmp(spec()); }});
        };
        const unsigned seed = topDown ? 7 : 8;
        for (const std::uint16_t bits : {1, 4, 8, 16, 24, 32})
            add("plain" + std::to_string(bits), [=] { return randomPlain(bits, topDown, seed + bits); });
        add("fields16_565", [=] {
            BmpSpec s = randomPlain(16, topDown, seed);
            s.compression = 3;
            s.masks = {0xF800, 0x07E0, 0x001F, 0};
            return s;
        });
        add("v5_fields32", [=] {
            BmpSpec s = randomPlain(32, topDown, seed);
            s.headerSize = 124;
            s.compression = 3;
            s.masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0};
            return s;
        });
        add("table_of_a_24_bit_file", [=] {
            BmpSpec s = randomPlain(24, topDown, seed);
            s.table = distinctTable(5);
            s.colorCount = 5;
            return s;
        });
        add("short_table8", [=] {
            BmpSpec s = randomPlain(8, topDown, seed);
            s.table = distinctTable(20);
            s.colorCount = 20;
            return s;
        });
        for (const std::uint16_t bits : {1, 8, 24})
            add("cut_mid_row" + std::to_string(bits), [=] { return cut(randomPlain(bits, topDown, seed), 0.43); });
        add("image_size_ends_mid_row", [=] {
            BmpSpec s = randomPlain(24, topDown, seed);
            // Nine whole 112-byte rows plus 17 bytes, so the data ends partway through the tenth
            // row with pixels in the file beyond it.
            s.imageSize = static_cast<std::uint32_t>(RowStride(kBandW, 24) * 9 + 17);
            return s;
        });
        for (const std::uint16_t bits : {4, 8}) {
            const std::string b = std::to_string(bits);
            add("rle" + b, [=] { return randomRle(bits, topDown, seed + bits, true); });
            add("rle" + b + "_without_end_of_bitmap", [=] { return randomRle(bits, topDown, seed + 1, false); });
            add("rle" + b + "_cut", [=] { return cut(randomRle(bits, topDown, seed + 2, true), 0.5); });
        }
    }
    // A core header's height is unsigned: bottom-up only.
    files.push_back({"core8", [] {
                         BmpSpec s = randomPlain(8, false, 3);
                         s.headerSize = 12;
                         return BuildBmp(s);
                     }});
    return files;
}

class BmpBands : public ::testing::TestWithParam<BandFileCase> {};

// Whole-bitmap loading of the same bytes is taken as the reference. Each band size must deliver
// every row exactly once, through one BeginBands and one EndRows, with stored bytes equal to the
// reference's.
TEST_P(BmpBands, HoldTheRowsOfTheWholeBitmap) {
    const std::vector<std::uint8_t> bytes = GetParam().bytes();
    const auto expected = load(bytes);
    ASSERT_EQ(expected->Height(), kBandH);
    // One row a band, a few rows (a band ends inside a run-length row's runs
    // and deltas skip whole bands), and the whole picture in one band.
    for (const std::size_t bandBytes : {std::size_t{1}, std::size_t{100}, std::size_t{1} << 20}) {
        SCOPED_TRACE("bands of " + std::to_string(bandBytes) + " bytes");
        ReadLimits limits;
        limits.bandBytes = bandBytes;
        MemorySource source(bytes);
        ByteReader reader(source);
        BandCollector target;
        ReadBmp(reader, target, limits);
        // Delivering in bands must not also build the whole bitmap.
        ASSERT_FALSE(target.whole) << "the whole bitmap is never made";
        ASSERT_TRUE(target.assembled);
        EXPECT_EQ(target.ends, 1);
        EXPECT_EQ(target.arrivals, std::vector<int>(kBandH, 1)) << "every row once";
        TBitmap& got = *target.assembled;
        EXPECT_EQ(got.StorageKind(), expected->StorageKind());
        EXPECT_EQ(got.PixelFormat(), expected->PixelFormat());
        EXPECT_EQ(got.Width(), expected->Width());
        EXPECT_EQ(got.Layout().colorTable, expected->Layout().colorTable);
        EXPECT_EQ(got.Palette(), expected->Palette());
        EXPECT_EQ(got.IndexColors(), expected->IndexColors());
        const std::size_t rowBytes = BandCollector::storedBytes(*expected);
        for (std::int32_t y = 0; y < kBandH; ++y) {
            const std::uint8_t* want = BandCollector::storedRow(*expected, y);
            const std::uint8_t* have = BandCollector::storedRow(got, y);
            ASSERT_EQ(std::vector<std::uint8_t>(want, want + rowBytes), std::vector<std::uint8_t>(have, have + rowBytes))
                << "row " << y;
        }
    }
}

// The cases come from bandFiles, which builds names now and file bytes only when each test runs.
INSTANTIATE_TEST_SUITE_P(Files, BmpBands, ::testing::ValuesIn(bandFiles()),
                         [](const auto& info) { return info.param.name; });

// What has no rows to give, and what a target without bands asks for, arrives whole.
TEST(BmpBandTargets, PicturesWithoutRowsAndTargetsWithoutBandsTakeTheWholeBitmap) {
    // Calls ReadBmp with a target and the default limits; the source and reader live only for that
    // call.
    const auto readInto = [](const std::vector<std::uint8_t>& bytes, RowTarget& target) {
        MemorySource source(bytes);
        ByteReader reader(source);
        ReadBmp(reader, target);
    };
    {
        BandCollector target;
        readInto({}, target);
        ASSERT_TRUE(target.whole);
        EXPECT_TRUE(target.whole->Empty());
        EXPECT_FALSE(target.assembled);
    }
    // A picture of width or height 0 likewise arrives whole, with its size and format intact, and
    // no band is ever started.
    for (const auto& [width, height] : {std::pair{0, 5}, std::pair{5, 0}}) {
        BmpSpec s;
        s.width = width;
        s.height = height;
        s.bitCount = 8;
        s.table = distinctTable(256);
        BandCollector target;
        readInto(BuildBmp(s), target);
        ASSERT_TRUE(target.whole);
        EXPECT_EQ(target.whole->Width(), width);
        EXPECT_EQ(target.whole->Height(), height);
        EXPECT_EQ(target.whole->PixelFormat(), pf8bit);
        EXPECT_FALSE(target.assembled);
    }
    // BitmapRows does not take bands, so it builds the picture through the row path; its result
    // must match a plain load pixel for pixel.
    BitmapRows whole;
    const std::vector<std::uint8_t> bytes = BuildBmp(randomPlain(8, false, 1));
    readInto(bytes, whole);
    auto bitmap = whole.Take();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(pixelsOf(*bitmap), pixelsOf(*load(bytes)));
}

// A bad file fails through a target the same way as without one, before any row arrives.
TEST(BmpBandTargets, RefusalsAreTheSame) {
    // Covers a 3-byte file, a planes value of 2, and a table cut after 100 of its 1024 bytes. Each
    // must give loadError's message and reach the target with nothing: no bands and no whole
    // bitmap.
    BmpSpec bad;
    bad.planes = 2;
    BmpSpec shortTable;
    shortTable.bitCount = 8;
    shortTable.table = distinctTable(256);
    shortTable.truncateTo = 14 + 40 + 100;
    for (const auto& bytes : {std::vector<std::uint8_t>{'B', 'M', 1}, BuildBmp(bad), BuildBmp(shortTable)}) {
        BandCollector target;
        MemorySource source(bytes);
        ByteReader reader(source);
        const std::string message = messageOf([&] { ReadBmp(reader, target); });
        EXPECT_EQ(message, loadError(bytes));
        EXPECT_FALSE(target.assembled);
        EXPECT_FALSE(target.whole);
    }
}

// Index 1 reads entry {0, 0, 255, 0}, which is 0x0000FF. Index 200 lies past the two-entry table
// and reads as black, not as an error.
TEST(BmpReader, RleIndexBeyondTheTableIsBlack) {
    BmpSpec s;
    s.width = 2;
    s.height = 1;
    s.bitCount = 8;
    s.compression = 1;
    s.table = {RGBQuad{255, 255, 255, 0}, RGBQuad{0, 0, 255, 0}};
    s.colorCount = 2;
    s.pixels = RleWriter().Run(1, 1).Run(1, 200).EndOfBitmap().bytes();
    auto bitmap = load(BuildBmp(s));
    EXPECT_EQ(pixelsOf(*bitmap), (std::vector<TColor>{0x0000FF, kBlack}));
}

// ---------------------------------------------------------------------------
// Refusals.

struct FailureCase {
    // A case's file bytes, built lazily, and the exact message the refusal must carry.
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    std::string_view message;
};

class BmpFailures : public ::testing::TestWithParam<FailureCase> {};

// The message must match exactly, and a file that loads gives "", which can never equal a case's
// message.
TEST_P(BmpFailures, FailWithTheirMessage) {
    EXPECT_EQ(loadError(GetParam().bytes()), GetParam().message);
}

// A 2 by 2 24-bit file of black pixels that loads, so each case changes just one thing and that
// change alone causes the refusal.
BmpSpec valid24() {
    BmpSpec s;
    s.width = 2;
    s.height = 2;
    s.pixels = PackRows(2, 2, 24, false, [](int, int) { return 0u; });
    return s;
}

// The change is applied each time the returned function runs, to a fresh valid24 spec.
template <typename Change>
std::function<std::vector<std::uint8_t>()> with(Change change) {
    return [change] {
        BmpSpec s = valid24();
        change(s);
        return BuildBmp(s);
    };
}

// Cuts a valid file to `size` bytes: 13 or fewer leave the 14-byte file header incomplete, and 30
// ends inside the 40-byte info header.
std::function<std::vector<std::uint8_t>()> prefix(std::size_t size) {
    return [size] {
        auto bytes = BuildBmp(valid24());
        bytes.resize(size);
        return bytes;
    };
}

// A file cut short gives kStreamReadError, while any header value the reader rejects gives
// kBitmapImageNotValid. This includes bad magic, planes other than 1, a bad header size, bit count
// or compression, and sizes beyond the pixel or row limits. A table too large for its bit count is
// also refused.
INSTANTIATE_TEST_SUITE_P(
    Failures, BmpFailures,
    ::testing::Values(
        FailureCase{"one_byte", prefix(1), msg::kStreamReadError},
        FailureCase{"ten_bytes", prefix(10), msg::kStreamReadError},
        FailureCase{"thirteen_bytes", prefix(13), msg::kStreamReadError},
        FailureCase{"ends_in_the_info_header", prefix(30), msg::kStreamReadError},
        FailureCase{"ends_in_a_core_header", with([](BmpSpec& s) { s.headerSize = 12; s.truncateTo = 20; }),
                    msg::kStreamReadError},
        FailureCase{"ends_in_a_large_header", with([](BmpSpec& s) { s.headerSize = 124; s.truncateTo = 100; }),
                    msg::kStreamReadError},
        FailureCase{"not_BM", with([](BmpSpec& s) { s.magic[0] = 'M'; s.magic[1] = 'B'; }),
                    msg::kBitmapImageNotValid},
        FailureCase{"not_BM_and_short", [] { return std::vector<std::uint8_t>(14, 'x'); }, msg::kBitmapImageNotValid},
        FailureCase{"planes_0", with([](BmpSpec& s) { s.planes = 0; }), msg::kBitmapImageNotValid},
        FailureCase{"planes_2", with([](BmpSpec& s) { s.planes = 2; }), msg::kBitmapImageNotValid},
        FailureCase{"core_planes_3", with([](BmpSpec& s) { s.headerSize = 12; s.planes = 3; }),
                    msg::kBitmapImageNotValid},
        FailureCase{"header_size_0", with([](BmpSpec& s) { s.headerSize = 0; }), msg::kBitmapImageNotValid},
        FailureCase{"header_size_8", with([](BmpSpec& s) { s.headerSize = 8; }), msg::kBitmapImageNotValid},
        FailureCase{"header_size_absurd", with([](BmpSpec& s) { s.headerSize = 0xFFFFFFF0; }),
                    msg::kBitmapImageNotValid},
        FailureCase{"bit_count_0", with([](BmpSpec& s) { s.bitCount = 0; }), msg::kBitmapImageNotValid},
        FailureCase{"bit_count_2", with([](BmpSpec& s) { s.bitCount = 2; }), msg::kBitmapImageNotValid},
        FailureCase{"bit_count_15", with([](BmpSpec& s) { s.bitCount = 15; }), msg::kBitmapImageNotValid},
        FailureCase{"bit_count_64", with([](BmpSpec& s) { s.bitCount = 64; }), msg::kBitmapImageNotValid},
        FailureCase{"bit_fields_24", with([](BmpSpec& s) { s.compression = 3; }), msg::kBitmapImageNotValid},
        FailureCase{"bit_fields_8", with([](BmpSpec& s) { s.compression = 3; s.bitCount = 8; s.table = GreyTable(256); }),
                    msg::kBitmapImageNotValid},
        FailureCase{"rle8_with_4_bits", with([](BmpSpec& s) { s.compression = 1; s.bitCount = 4; s.table = GreyTable(16); }),
                    msg::kBitmapImageNotValid},
        FailureCase{"rle4_with_8_bits", with([](BmpSpec& s) { s.compression = 2; s.bitCount = 8; s.table = GreyTable(256); }),
                    msg::kBitmapImageNotValid},
        FailureCase{"rle8_with_24_bits", with([](BmpSpec& s) { s.compression = 1; }), msg::kBitmapImageNotValid},
        FailureCase{"compression_jpeg", with([](BmpSpec& s) { s.compression = 4; }), msg::kBitmapImageNotValid},
        FailureCase{"compression_png", with([](BmpSpec& s) { s.compression = 5; }), msg::kBitmapImageNotValid},
        FailureCase{"compression_alpha_fields", with([](BmpSpec& s) { s.compression = 6; s.bitCount = 32; }),
                    msg::kBitmapImageNotValid},
        FailureCase{"compression_huge", with([](BmpSpec& s) { s.compression = 0x80000001; }),
                    msg::kBitmapImageNotValid},
        FailureCase{"negative_width", with([](BmpSpec& s) { s.width = -2; }), msg::kBitmapImageNotValid},
        FailureCase{"height_int32_min", with([](BmpSpec& s) { s.heightField = INT32_MIN; }),
                    msg::kBitmapImageNotValid},
        FailureCase{"too_many_pixels", with([](BmpSpec& s) { s.width = 20000; s.height = 20000; }),
                    msg::kBitmapImageNotValid},
        FailureCase{"too_many_pixels_top_down", with([](BmpSpec& s) { s.width = 0x7FFFFFFF; s.heightField = -0x7FFFFFFF; }),
                    msg::kBitmapImageNotValid},
        // No pixels, but more rows than a bitmap may have: Generate would make a line of each.
        FailureCase{"zero_width_too_many_rows", with([](BmpSpec& s) { s.width = 0; s.height = (1 << 28) + 1; }),
                    msg::kBitmapImageNotValid},
        FailureCase{"zero_height_too_many_columns", with([](BmpSpec& s) { s.width = 0x7FFFFFFF; s.height = 0; }),
                    msg::kBitmapImageNotValid},
        FailureCase{"too_many_pixels_rle", with([](BmpSpec& s) {
                        // 2^15 × 2^14 = 2^29 pixels, twice the 2^28 that
                        // LargestAllowedHeaderWithoutDataLoadsCheaply shows loading; run-length
                        // coding does not relax the limit.
                        s.width = 1 << 15; s.height = 1 << 14; s.compression = 1; s.bitCount = 8;
                        s.table = GreyTable(256); }),
                    msg::kBitmapImageNotValid},
        FailureCase{"core_too_many_pixels", with([](BmpSpec& s) { s.headerSize = 12; s.width = 65535; s.height = 65535; }),
                    msg::kBitmapImageNotValid},
        FailureCase{"colour_count_257", with([](BmpSpec& s) { s.bitCount = 8; s.colorCount = 257; }),
                    msg::kBitmapImageNotValid},
        FailureCase{"colour_count_huge", with([](BmpSpec& s) { s.colorCount = 0xFFFFFFFF; }),
                    msg::kBitmapImageNotValid},
        FailureCase{"ends_in_the_masks", with([](BmpSpec& s) {
                        // The masks take 12 bytes after the 40-byte header; 6 bytes stop the file
                        // inside the second mask.
                        s.bitCount = 16; s.compression = 3; s.masks = k565; s.truncateTo = 14 + 40 + 6; }),
                    msg::kStreamReadError},
        FailureCase{"ends_in_the_table", with([](BmpSpec& s) {
                        // 256 four-byte entries need 1024 bytes, so 1000 bytes end inside entry
                        // 250.
                        s.bitCount = 8; s.table = GreyTable(256); s.truncateTo = 14 + 40 + 1000; }),
                    msg::kStreamReadError},
        FailureCase{"ends_in_a_core_table", with([](BmpSpec& s) {
                        // Sixteen three-byte core entries need 48 bytes, so 47 lack only the last
                        // byte.
                        s.headerSize = 12; s.bitCount = 4; s.table = GreyTable(16); s.truncateTo = 14 + 12 + 47; }),
                    msg::kStreamReadError},
        FailureCase{"ends_in_the_table_of_a_24_bit_file", with([](BmpSpec& s) {
                        // Ten entries need 40 bytes and 20 are present, so the table of a 24-bit
                        // file is read as well and ends the same way.
                        s.colorCount = 10; s.truncateTo = 14 + 40 + 20; }),
                    msg::kStreamReadError},
        FailureCase{"ends_in_the_table_before_bad_bit_count_shows", with([](BmpSpec& s) {
                        // Four bytes hold only the first of four entries. A read error rather than
                        // a bad-file message shows the table is read before bit count 7 is
                        // refused.
                        s.bitCount = 7; s.colorCount = 4; s.truncateTo = 14 + 40 + 4; }),
                    msg::kStreamReadError}),
    [](const auto& info) { return std::string(info.param.name); });

// A 100 by 100 24-bit picture stores 300 bytes per row (already a multiple of 4), so 30000 bytes:
// one byte less refuses it. Likewise 10000 pixels pass and a limit of 9999 refuses.
TEST(BmpReader, StorageLimitIsChecked) {
    BmpSpec s;
    s.width = 100;
    s.height = 100;
    EXPECT_EQ(loadError(BuildBmp(s), ReadLimits{TBitmap::kMaxPixels, 100 * 300 - 1}), msg::kBitmapImageNotValid);
    EXPECT_EQ(loadError(BuildBmp(s), ReadLimits{TBitmap::kMaxPixels, 100 * 300}), "");
    EXPECT_EQ(loadError(BuildBmp(s), ReadLimits{9999, TBitmap::kMaxStorageBytes}), msg::kBitmapImageNotValid);
    EXPECT_EQ(loadError(BuildBmp(s), ReadLimits{10000, TBitmap::kMaxStorageBytes}), "");
}

// 2^14 × 2^14 pixels at 1 bit need 2^28 bits, 32 MiB of storage, while the file is only 14 + 40 +
// 8 bytes. Table entry 0 is black, so the far corner, never given data, reads black.
TEST(BmpReader, LargestAllowedHeaderWithoutDataLoadsCheaply) {
    // 2^28 pixels of 1 bit: allowed; a 62-byte file costs no more than its declared storage.
    BmpSpec s;
    s.width = 1 << 14;
    s.height = 1 << 14;
    s.bitCount = 1;
    s.table = {RGBQuad{0, 0, 0, 0}, RGBQuad{255, 255, 255, 0}};
    auto bitmap = load(BuildBmp(s));
    EXPECT_EQ(bitmap->Width(), 1 << 14);
    EXPECT_EQ(bitmap->Canvas().Pixels((1 << 14) - 1, (1 << 14) - 1), kBlack);
}

}  // namespace
}  // namespace tessarine
