// The copy loops of the pixel-format conversions split rows between bands:
// every split gives the bytes the copy in one band gives.

#include "conversion/picture/format_copies.h"
#include "conversion/picture/palettes.h"
#include "support/dib_layouts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::detail {
namespace {

using test_support::fieldsLayout;
using test_support::layoutOf;

// A picture whose every byte differs from its neighbours, so a row copied
// twice, skipped or taken from another row changes the result.
std::unique_ptr<TBitmap> varied(DibLayout layout, std::int32_t width, std::int32_t height) {
    auto bitmap = TBitmap::CreateIndependent(width, height, std::move(layout));
    // Any nonzero seed will do: each xorshift step below maps zero to zero, so a zero state would
    // leave every byte 0.
    std::uint32_t state = 2463534242u;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap->ScanLine(y);
        // Every byte up to RowBytes() is filled, not only the bytes the width needs, so the copies
        // see varied data wherever they read.
        for (std::size_t i = 0; i < bitmap->RowBytes(); ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            row[i] = static_cast<std::uint8_t>(state);
        }
    }
    return bitmap;
}

// One conversion under test: bitCount sizes the block that receives its output, and run performs
// the conversion over the source with the given number of bands.
struct Copy {
    std::string name;
    int bitCount;   // of the target
    std::function<void(const TBitmap&, const PixelBlock&, int bands)> run;
};

// Runs one conversion into a fresh block and flattens its rows, each rowBytes() long and in order
// of y, into one vector, so two runs compare with a single ==.
std::vector<std::uint8_t> copied(const TBitmap& source, const Copy& copy, int bands) {
    PixelBlock block(source.Width(), source.Height(), copy.bitCount, "out of memory");
    copy.run(source, block, bands);
    std::vector<std::uint8_t> bytes(block.rowBytes() * static_cast<std::size_t>(source.Height()));
    for (std::int32_t y = 0; y < source.Height(); ++y)
        std::memcpy(bytes.data() + block.rowBytes() * static_cast<std::size_t>(y), block.row(y), block.rowBytes());
    return bytes;
}

TEST(FormatCopies, EverySplitIntoBandsGivesTheBytesOfOneBand) {
    struct Source {
        std::string name;
        DibLayout layout;
    };
    // Each source layout goes through each target copy, so the 24-bit, 32-bit, 32-bit bit-field,
    // 16-bit 565 and table-indexed reading paths are all split.
    const Source sources[] = {{"bits24", layoutOf(24)},
                              {"bits32", layoutOf(32)},
                              {"bits32_fields", fieldsLayout(32, 0xFF000000, 0x00FF0000, 0x0000FF00)},
                              {"bits16_565", fieldsLayout(16, 0xF800, 0x07E0, 0x1F)},
                              {"bits8", layoutOf(8, HalftonePalette())}};
    // Built once and captured by reference; each run makes its own matcher from them, so runs
    // share no matcher state.
    const std::vector<RGBQuad> sixteen = SixteenColorPalette();
    const std::vector<RGBQuad> halftone = HalftonePalette();
    const Copy copies[] = {
        {"sides_1bit", 1,
         [](const TBitmap& s, const PixelBlock& b, int bands) {
             SideMatcher match{0, 1, DarkBoundary{}};
             CopyToIndices(s, b, 1, match, nullptr, bands);
         }},
        {"table_4bit", 4,
         [&](const TBitmap& s, const PixelBlock& b, int bands) {
             TableMatcher match(sixteen);
             CopyToIndices(s, b, 4, match, bands);
         }},
        {"table_8bit", 8,
         [&](const TBitmap& s, const PixelBlock& b, int bands) {
             TableMatcher match(halftone);
             CopyToIndices(s, b, 8, match, bands);
         }},
        {"rgb555", 16, [](const TBitmap& s, const PixelBlock& b, int bands) { CopyDirect(s, b, DirectTarget::Rgb555, bands); }},
        {"rgb565", 16, [](const TBitmap& s, const PixelBlock& b, int bands) { CopyDirect(s, b, DirectTarget::Rgb565, bands); }},
        {"rgb24", 24, [](const TBitmap& s, const PixelBlock& b, int bands) { CopyDirect(s, b, DirectTarget::Rgb24, bands); }},
        {"bgrx32", 32, [](const TBitmap& s, const PixelBlock& b, int bands) { CopyDirect(s, b, DirectTarget::Bgrx32, bands); }},
    };
    // 7 rows: 2 and 3 bands split them unevenly, 9 asks for more bands than rows.
    for (const Source& source : sources) {
        // 37 pixels make rows that end inside a byte for the packed targets: a 1-bit row needs 4
        // whole bytes and 5 bits, a 4-bit row 18 bytes and one nibble.
        const auto bitmap = varied(source.layout, 37, 7);
        for (const Copy& copy : copies) {
            // The one-band copy is the reference that every split must match byte for byte.
            const std::vector<std::uint8_t> whole = copied(*bitmap, copy, 1);
            for (const int bands : {2, 3, 7, 9, kBandsBySize})
                EXPECT_EQ(copied(*bitmap, copy, bands), whole) << source.name << " to " << copy.name << ", " << bands << " bands";
        }
    }
}

}  // namespace
}  // namespace tessarine::detail
