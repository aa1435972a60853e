// Decoding into a row target: which files give their rows one by one (each row
// once, the decoder writing into the target's storage where it offers it) and
// which arrive whole; and the two-colour target set against the whole-bitmap
// path (decode, ReduceToTwoColors, Generate): the same monochrome bits, palette
// and boundary, the same text at every level, inverted or not, either way.

#include "decode_test_support.h"

#include "codecs/codec_messages.h"
#include "conversion/errors.h"
#include "conversion/text_art/generator.h"
#include "conversion/messages.h"
#include "conversion/text_art/output_text.h"
#include "conversion/picture/picture.h"
#include "conversion/text_art/two_color_reduction.h"
#include "conversion/text_art/text_rows.h"
#include "conversion/text_art/two_color_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace tessarine {
namespace {

using namespace test_support;
using Bytes = std::vector<std::uint8_t>;

// Runs the streaming two-colour path: SniffContent picks the format from the reader, and
// ReadContent decodes into a TwoColorRows target built at `threshold`. The result is whatever that
// target holds once reading ends. Any Error from sniffing or decoding, including one for exceeding
// `limits`, propagates to the caller, which the refusal tests rely on.
std::unique_ptr<TBitmap> decodeReduced(std::span<const std::uint8_t> bytes, DarkBoundary threshold,
                                       const ReadLimits& limits = {}) {
    MemorySource source(bytes);
    ByteReader reader(source);
    TwoColorRows rows(threshold);
    codecs::ReadContent(codecs::SniffContent(reader), reader, rows, limits);
    return rows.Take();
}

// A target that keeps the whole bitmap, offering its storage or not, and
// records how the picture came.
class RecordingRows final : public RowTarget {
public:
    // With `offerStorage` false, RowStorage answers nullptr for every row, so a row-by-row decoder
    // has to pass its own buffer to PutRow instead of writing into the target.
    explicit RecordingRows(bool offerStorage) : offerStorage_(offerStorage) {}
    // A whole bitmap counts as an arrival just as BeginRows does, so `arrivals == 1` shows that
    // exactly one of the two routes was taken, and taken once.
    void TakeBitmap(std::unique_ptr<TBitmap> bitmap) override {
        ++arrivals;
        cameWhole = true;
        inner_.TakeBitmap(std::move(bitmap));
    }
    void BeginRows(std::int32_t width, std::int32_t height) override {
        ++arrivals;
        inner_.BeginRows(width, height);
        // One zeroed counter per row, sized only here; when the picture comes whole the vector
        // stays empty.
        timesPut.assign(static_cast<std::size_t>(height), 0);
    }
    std::uint8_t* RowStorage(std::int32_t y) noexcept override { return offerStorage_ ? inner_.RowStorage(y) : nullptr; }
    // A row outside [0, height) is only counted and never forwarded. With height 21, y = 21 or y =
    // -1 raises strayRows and touches nothing in the inner bitmap.
    void PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept override {
        if (y < 0 || static_cast<std::size_t>(y) >= timesPut.size()) {
            ++strayRows;
            return;
        }
        ++timesPut[static_cast<std::size_t>(y)];
        inner_.PutRow(y, bgr);
    }
    // Counted only, with nothing forwarded; the test requires exactly one end for row-by-row
    // files.
    void EndRows() override { ++rowEnds; }
    std::unique_ptr<TBitmap> Take() { return inner_.Take(); }

    int arrivals = 0;
    bool cameWhole = false;
    int rowEnds = 0;
    int strayRows = 0;
    std::vector<int> timesPut;

private:
    bool offerStorage_;
    // Holds the actual pixels; both routes end up here, so Take returns the same kind of bitmap
    // either way.
    BitmapRows inner_;
};

// Lumas spread over the whole range, so that every level below splits the
// pixels differently; two colours sit right at level 128's boundary.
TestPicture lumaSpread(int width, int height) {
    // Cells where (x + y) % 11 is 3 or 7 get the two boundary greys, for example (1, 2) and (3,
    // 4). Other cells take v = (37x + 23y) % 256 in red, its complement in green and (xy) % 256 in
    // blue, so (2, 1) gives {97, 158, 2, 255}.
    return MakePicture(width, height, [](int x, int y) {
        if ((x + y) % 11 == 3) return Rgba{128, 128, 128, 255};   // luma 128000: light at 128
        if ((x + y) % 11 == 7) return Rgba{127, 128, 128, 255};   // luma 127701: dark at 128
        const auto v = static_cast<std::uint8_t>((x * 37 + y * 23) % 256);
        return Rgba{v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>((x * y) % 256), 255};
    });
}

// The same spread with every opacity, for the files with transparency.
TestPicture translucentSpread(int width, int height) {
    TestPicture p = lumaSpread(width, height);
    // Alpha follows the pixel index: i = 5 gives 265 % 256 = 9. Because 53 is odd, any 256
    // consecutive indices cover every alpha value once.
    for (std::size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i].a = static_cast<std::uint8_t>((i * 53) % 256);
    return p;
}

TestPicture greySpread(int width, int height) {
    // Equal channels, so the luma equals v: (3, 2) gives 123 + 26 = 149.
    return MakePicture(width, height, [](int x, int y) {
        const auto v = static_cast<std::uint8_t>((x * 41 + y * 13) % 256);
        return Rgba{v, v, v, 255};
    });
}

struct ReducedCase {
    const char* name;
    // Called inside each test body, so encoding and any EXPECT it makes count against that test
    // alone.
    std::function<Bytes()> bytes;
    bool rowByRow;   // false: the decoder hands the target a whole bitmap
};

Bytes pngOf(const TestPicture& p, PngLayout layout, bool interlaced = false) {
    // The last two encoder options stay empty here; the png_key_colour case fills the third with a
    // colour.
    return EncodePng(p, {layout, interlaced, std::nullopt, std::nullopt});
}

Bytes jpegOf(const TestPicture& p, JpegOptions options) {
    // Quality is always overwritten with 85, whatever the caller set.
    options.quality = 85;
    return EncodeJpeg(p, options);
}

// The whole-bitmap path's result at `threshold`: the reduced bitmap.
std::unique_ptr<TBitmap> reducedWhole(const Bytes& bytes, DarkBoundary threshold) {
    auto bitmap = DecodeBytes(bytes);
    // The level is stored on the bitmap before reducing it. The comparison later also checks the
    // streamed bitmap's Threshold() against this value.
    bitmap->SetThreshold(threshold);
    ReduceToTwoColors(*bitmap);
    return bitmap;
}

// `alreadyReduced` selects GenerateFromTwoColors on the bitmap as it stands, which suits the
// reduced output of decodeReduced. Otherwise Generate works from the full picture. Either way the
// text's bytes are returned.
std::string textOf(TPicture& picture, bool alreadyReduced, const GenerateSettings& settings) {
    OutputText text;
    if (alreadyReduced) GenerateFromTwoColors(picture.Bitmap(), settings, text);
    else Generate(picture, settings, text);
    return text.Bytes();
}

class ReducedDecoding : public ::testing::TestWithParam<ReducedCase> {};

TEST_P(ReducedDecoding, GivesEveryRowOnceOrTheWholeBitmap) {
    const ReducedCase& c = GetParam();
    const Bytes bytes = c.bytes();
    // The ordinary whole decode is the reference that both storage modes must match.
    const auto expected = DecodeBytes(bytes);
    for (const bool offerStorage : {true, false}) {
        SCOPED_TRACE(offerStorage ? "into the target's storage" : "through the decoder's buffer");
        MemorySource source(bytes);
        ByteReader reader(source);
        RecordingRows rows(offerStorage);
        codecs::ReadContent(codecs::SniffContent(reader), reader, rows);
        EXPECT_EQ(rows.arrivals, 1);
        EXPECT_EQ(rows.cameWhole, !c.rowByRow);
        EXPECT_EQ(rows.strayRows, 0);
        if (c.rowByRow) {
            EXPECT_EQ(rows.rowEnds, 1);
            // Every counter must equal 1: a row put twice and a row never put both lower the count
            // below the vector's size.
            EXPECT_EQ(std::count(rows.timesPut.begin(), rows.timesPut.end(), 1),
                      static_cast<std::ptrdiff_t>(rows.timesPut.size()))
                << "every row exactly once";
        }
        const auto got = rows.Take();
        ASSERT_EQ(got->Width(), expected->Width());
        ASSERT_EQ(got->Height(), expected->Height());
        // The row target always yields 24-bit pixels, whatever the file's layout.
        ASSERT_EQ(got->PixelFormat(), pf24bit);
        for (std::int32_t y = 0; y < got->Height(); ++y)
            ASSERT_EQ(std::memcmp(got->ScanLine(y), expected->ScanLine(y), static_cast<std::size_t>(got->Width()) * 3), 0)
                << "row " << y;
    }
}

TEST_P(ReducedDecoding, LeavesTheReductionsBitsAtEveryLevel) {
    const ReducedCase& c = GetParam();
    const Bytes bytes = c.bytes();
    // 0 and 256 lie past the byte range at either end, and 128 is where lumaSpread's two boundary
    // greys fall on opposite sides.
    for (const int level : {0, 1, 77, 128, 200, 255, 256}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const DarkBoundary threshold(level);
        const auto whole = reducedWhole(bytes, threshold);
        const auto streamed = decodeReduced(bytes, threshold);
        const TBitmap& got = *streamed;
        ASSERT_EQ(got.StorageKind(), whole->StorageKind());
        ASSERT_EQ(got.Width(), whole->Width());
        ASSERT_EQ(got.Height(), whole->Height());
        ASSERT_EQ(got.RowBytes(), whole->RowBytes());
        for (std::int32_t y = 0; y < got.Height(); ++y)
            ASSERT_EQ(std::memcmp(got.ScanLine(y), whole->ScanLine(y), got.RowBytes()), 0) << "row " << y;
        EXPECT_EQ(got.Palette(), whole->Palette());
        EXPECT_EQ(got.Threshold(), whole->Threshold());
        EXPECT_EQ(got.PixelFormat(), whole->PixelFormat());
    }
}

TEST_P(ReducedDecoding, GivesTheSameText) {
    const ReducedCase& c = GetParam();
    const Bytes bytes = c.bytes();
    struct Text {
        int level;
        const char* stepX;
        const char* stepY;
        bool invert;
    };
    // Steps are given as text and are uneven in some cases (3x2, 2x3, 5x1). Inversion is tried at
    // both an ordinary level and the boundary level.
    for (const Text& t : {Text{128, "1", "1", false}, Text{128, "4", "4", false}, Text{0, "3", "2", false},
                          Text{256, "2", "3", false}, Text{77, "5", "1", true}, Text{128, "1", "1", true}}) {
        SCOPED_TRACE(std::to_string(t.level) + " " + t.stepX + "x" + t.stepY + (t.invert ? " inverted" : ""));
        GenerateSettings settings;
        settings.stepXText = t.stepX;
        settings.stepYText = t.stepY;
        settings.foreground = "#";
        settings.background = "..";
        settings.invert = t.invert;
        TPicture whole;
        // The whole picture is left unreduced with only its threshold set; Generate does the
        // reduction itself.
        whole.Assign(DecodeBytes(bytes));
        whole.Bitmap().SetThreshold(DarkBoundary(t.level));
        TPicture streamed;
        streamed.Assign(decodeReduced(bytes, DarkBoundary(t.level)));
        const std::string expected = textOf(whole, false, settings);
        EXPECT_EQ(textOf(streamed, true, settings), expected);

        // Counted as the rows are decoded, keeping no bitmap.
        OutputText counted;
        // The settings callback ignores the width and height it is given and returns the same
        // settings for any size. It captures `settings` by reference, which stays alive through
        // the ReadContent below.
        TextRows rows([&](std::int32_t, std::int32_t) { return settings; }, DarkBoundary(t.level), counted);
        MemorySource source(bytes);
        ByteReader reader(source);
        codecs::ReadContent(codecs::SniffContent(reader), reader, rows);
        EXPECT_EQ(counted.Bytes(), expected);
    }
}

// Widths below, at and past one vector step of the row packing (8 pixels, 28
// bytes read), and heights that end a JPEG band (16 rows) early or late.
INSTANTIATE_TEST_SUITE_P(
    Files, ReducedDecoding,
    ::testing::Values(
        ReducedCase{"png_rgb8", [] { return pngOf(lumaSpread(37, 21), PngLayout::Rgb8); }, true},
        ReducedCase{"png_rgb8_width_1", [] { return pngOf(lumaSpread(1, 19), PngLayout::Rgb8); }, true},
        ReducedCase{"png_rgb8_width_8", [] { return pngOf(lumaSpread(8, 3), PngLayout::Rgb8); }, true},
        ReducedCase{"png_rgb8_wide", [] { return pngOf(lumaSpread(203, 5), PngLayout::Rgb8); }, true},
        ReducedCase{"png_rgb16", [] { return pngOf(lumaSpread(29, 9), PngLayout::Rgb16); }, true},
        ReducedCase{"png_grey8", [] { return pngOf(greySpread(33, 17), PngLayout::Grey8); }, true},
        ReducedCase{"png_grey16", [] { return pngOf(greySpread(33, 17), PngLayout::Grey16); }, true},
        ReducedCase{"png_grey1", [] { return pngOf(Greys({0, 255}, 45, 7), PngLayout::Grey1); }, true},
        ReducedCase{"png_grey4", [] { return pngOf(Greys({0, 17, 119, 136, 238, 255}, 45, 7), PngLayout::Grey4); }, true},
        ReducedCase{"png_palette4", [] { return pngOf(FewColors(16, 31, 13), PngLayout::Palette4); }, true},
        ReducedCase{"png_palette8", [] { return pngOf(Colorful(41, 6), PngLayout::Palette8); }, true},
        ReducedCase{"png_rgba8", [] { return pngOf(translucentSpread(37, 21), PngLayout::Rgba8); }, true},
        ReducedCase{"png_rgba16", [] { return pngOf(translucentSpread(23, 11), PngLayout::Rgba16); }, true},
        ReducedCase{"png_grey_alpha8", [] { return pngOf(Translucent(true, 27, 5), PngLayout::GreyAlpha8); }, true},
        ReducedCase{"png_palette_alpha", [] { return pngOf(Translucent(false, 26, 9), PngLayout::Palette8); }, true},
        ReducedCase{"png_key_colour",
                    [] { return EncodePng(lumaSpread(30, 4), {PngLayout::Rgb8, false, Rgba{128, 128, 128, 255}, std::nullopt}); },
                    true},
        ReducedCase{"png_interlaced", [] { return pngOf(lumaSpread(37, 21), PngLayout::Rgb8, true); }, false},
        ReducedCase{"jpeg_rgb", [] { return jpegOf(lumaSpread(37, 33), {}); }, true},
        ReducedCase{"jpeg_rgb_one_band", [] { return jpegOf(lumaSpread(40, 16), {}); }, true},
        ReducedCase{"jpeg_subsampled", [] { return jpegOf(lumaSpread(50, 35), {.subsampled = true}); }, true},
        ReducedCase{"jpeg_width_1", [] { return jpegOf(lumaSpread(1, 17), {}); }, true},
        ReducedCase{"jpeg_height_1", [] { return jpegOf(lumaSpread(61, 1), {}); }, true},
        ReducedCase{"jpeg_grey", [] { return jpegOf(greySpread(37, 18), {.color = JpegColor::Grey}); }, true},
        ReducedCase{"jpeg_cmyk", [] { return jpegOf(lumaSpread(37, 18), {.color = JpegColor::Cmyk}); }, true},
        ReducedCase{"jpeg_ycck", [] { return jpegOf(lumaSpread(37, 18), {.color = JpegColor::Ycck}); }, true},
        ReducedCase{"jpeg_progressive", [] { return jpegOf(lumaSpread(45, 40), {.progressive = true}); }, true},
        ReducedCase{"jpeg_upside_down", [] { return jpegOf(lumaSpread(37, 33), {.orientation = 4}); }, true},
        ReducedCase{"jpeg_as_stored_tag", [] { return jpegOf(lumaSpread(37, 20), {.orientation = 1}); }, true},
        ReducedCase{"jpeg_mirrored", [] { return jpegOf(lumaSpread(37, 33), {.orientation = 2}); }, false},
        ReducedCase{"jpeg_turned", [] { return jpegOf(lumaSpread(37, 33), {.orientation = 6}); }, false},
        ReducedCase{"gif", [] { return EncodeGif(Colorful(9, 7)); }, true},
        ReducedCase{"gif_frame_inside_the_screen",
                    [] { return EncodeGif(Colorful(9, 7), {.left = 3, .top = 2, .screenWidth = 15, .screenHeight = 12}); },
                    true},
        ReducedCase{"gif_interlaced", [] { return EncodeGif(Colorful(9, 7), {.interlaced = true}); }, false},
        // Rows come from the incremental decoder as it finishes them.
        ReducedCase{"webp", [] { return EncodeWebP(lumaSpread(9, 7), true, false); }, true},
        ReducedCase{"webp_lossy", [] { return EncodeWebP(lumaSpread(40, 33), false, false); }, true},
        ReducedCase{"webp_lossless_alpha", [] { return EncodeWebP(Translucent(false, 37, 21), true, true); }, true},
        ReducedCase{"webp_lossy_alpha", [] { return EncodeWebP(Translucent(false, 40, 33), false, true); }, true},
        // Noise that compresses little: a file of more than one decoding step (64 KiB).
        ReducedCase{"webp_alpha_in_several_steps",
                    [] {
                        // The 300 × 200 channels come from different bit ranges of one mixed
                        // 32-bit value. Alpha comes from its top seven bits, so it spans 0 to 127.
                        const Bytes bytes = EncodeWebP(MakePicture(300, 200, [](int x, int y) {
                                                           const auto h = static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u);
                                                           return Rgba{std::uint8_t(h >> 3), std::uint8_t(h >> 11),
                                                                       std::uint8_t(h >> 19), std::uint8_t(h >> 25)};
                                                       }),
                                                       true, true);
                        // Checks that the noise really produced more than 64 KiB; otherwise the
                        // case would not exercise several decoding steps.
                        EXPECT_GT(bytes.size(), 64u * 1024);
                        return bytes;
                    },
                    true},
        ReducedCase{"webp_lossy_in_several_steps",
                    [] {
                        // Same noise at 400 × 300 with every pixel opaque, lossy this time, still
                        // required to exceed 64 KiB.
                        const Bytes bytes = EncodeWebP(MakePicture(400, 300, [](int x, int y) {
                                                           const auto h = static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u);
                                                           return Rgba{std::uint8_t(h >> 3), std::uint8_t(h >> 11),
                                                                       std::uint8_t(h >> 19), 255};
                                                       }),
                                                       false, false);
                        EXPECT_GT(bytes.size(), 64u * 1024);
                        return bytes;
                    },
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A file cut or damaged after some rows were reduced is refused all the same.

struct ReducedRefusal {
    const char* name;
    std::function<Bytes()> bytes;
    std::string_view message;
};

class ReducedRefusals : public ::testing::TestWithParam<ReducedRefusal> {};

// Reaching FAIL means the damaged file decoded. Only Error is caught here, so any other exception
// type escapes the catch and fails the test as well.
TEST_P(ReducedRefusals, ThrowTheFormatsMessage) {
    const ReducedRefusal& c = GetParam();
    try {
        decodeReduced(c.bytes(), DarkBoundary{});
        FAIL() << "decoded";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), c.message);
    }
}

// Taken by value and truncated to `size` bytes. A `size` past the end would zero-fill instead, so
// callers pass only smaller sizes.
Bytes firstPart(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Built once and shared by every refusal case, so all the files encode the same 64 × 64 picture.
const TestPicture kNoise = Noise(64, 64);
using codecs::codec_messages::kJpegNotValid;
using codecs::codec_messages::kPngNotValid;

INSTANTIATE_TEST_SUITE_P(
    CutFiles, ReducedRefusals,
    ::testing::Values(
        ReducedRefusal{"png_cut_in_pixels", [] { auto b = EncodePng(kNoise); return firstPart(b, b.size() / 2); }, kPngNotValid},
        ReducedRefusal{"png_cut_before_end_chunk", [] { auto b = EncodePng(kNoise); return firstPart(b, b.size() - 12); }, kPngNotValid},
        ReducedRefusal{"png_pixel_data_damaged",
                       [] {
                           auto b = EncodePng(kNoise);
                           // XOR with a nonzero mask always changes the byte, so the middle of the
                           // file differs from what was encoded.
                           b[b.size() / 2] ^= 0x55;
                           return b;
                       },
                       kPngNotValid},
        ReducedRefusal{"jpeg_cut_in_pixels", [] { auto b = EncodeJpeg(kNoise, {.quality = 90}); return firstPart(b, b.size() / 2); }, kJpegNotValid},
        ReducedRefusal{"jpeg_cut_near_the_end", [] { auto b = EncodeJpeg(kNoise, {.quality = 90}); return firstPart(b, b.size() - 3); }, kJpegNotValid},
        ReducedRefusal{"jpeg_upside_down_cut",
                       [] { auto b = EncodeJpeg(kNoise, {.quality = 90, .orientation = 4}); return firstPart(b, b.size() / 2); },
                       kJpegNotValid},
        ReducedRefusal{"jpeg_cmyk_cut",
                       [] { auto b = EncodeJpeg(kNoise, {.quality = 90, .color = JpegColor::Cmyk}); return firstPart(b, b.size() / 2); },
                       kJpegNotValid},
        ReducedRefusal{"jpeg_progressive_cut",
                       [] { auto b = EncodeJpeg(kNoise, {.quality = 90, .progressive = true}); return firstPart(b, b.size() * 3 / 4); },
                       kJpegNotValid}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReducedDecodingLimits, RefuseAHeaderBeyondThemBeforeAnyStorage) {
    ReadLimits limits;
    limits.maxPixels = 100;
    // 11 × 10 is 110 pixels, ten over the limit of 100, so both the PNG and the JPEG header exceed
    // it.
    for (const Bytes& bytes : {EncodePng(Colorful(11, 10)), EncodeJpeg(Colorful(11, 10))}) {
        try {
            decodeReduced(bytes, DarkBoundary{}, limits);
            FAIL() << "decoded";
        } catch (const Error& e) {
            // Both formats give the same generic message for this refusal rather than their own
            // format messages.
            EXPECT_EQ(e.message(), messages::kBitmapImageNotValid);
        }
    }
}

}  // namespace
}  // namespace tessarine
