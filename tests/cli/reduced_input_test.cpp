// tessarine-cli on PNG, JPEG and BMP files when only the text is wanted, the
// rows then reduced to two colours as they are decoded: the same bytes,
// messages and exit status as the whole-bitmap path, which "-d 24" keeps (a
// 24-bit bitmap is left as it is, and the depth option needs the whole bitmap)
// and so does --ppm; and a file cut short still gives one line and nothing else.

#include "cli_runner.h"
#include "cli/picture_input.h"
#include "conversion/text_art/two_color_rows.h"
#include "support/bmp_writer.h"
#include "support/picture_encoders.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessarine {
namespace {

using namespace test_support;
using Bytes = std::vector<std::uint8_t>;

// Lumas across the whole range, and two colours either side of level 128's boundary.
TestPicture spread(int width, int height, bool translucent = false) {
    // Three kinds of pixel, chosen by the diagonal (x + y) % 9. When it is 4 the pixel is exactly
    // grey 128, and when it is 6 it is one unit darker in the first channel. Every other pixel
    // uses v = (x * 29 + y * 47) % 256; for example, x = 1, y = 1 gives v = 76, a second channel
    // of (228 + 1) % 256 = 229, and a third of 5.
    return MakePicture(width, height, [=](int x, int y) {
        // Opaque unless asked otherwise; the translucent alpha walks the full byte range, e.g. x =
        // 3, y = 2 gives (183 + 34) % 256 = 217.
        const auto alpha = translucent ? static_cast<std::uint8_t>((x * 61 + y * 17) % 256) : std::uint8_t{255};
        if ((x + y) % 9 == 4) return Rgba{128, 128, 128, alpha};
        if ((x + y) % 9 == 6) return Rgba{127, 128, 128, alpha};
        const auto v = static_cast<std::uint8_t>((x * 29 + y * 47) % 256);
        return Rgba{v, static_cast<std::uint8_t>((v * 3 + y) % 256), static_cast<std::uint8_t>(x * 5), alpha};
    });
}

// Opaque greys with equal channels, so the luma is v itself; e.g. x = 2, y = 1 gives 46 + 31 = 77.
// Only 256 values can occur, which also fits an 8-bit palette.
TestPicture greys(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        const auto v = static_cast<std::uint8_t>((x * 23 + y * 31) % 256);
        return Rgba{v, v, v, 255};
    });
}

// Takes the bytes by value, so the caller's encoding is left whole. The result keeps the first
// size / 2 bytes, rounding down (a 1001-byte file keeps 500), which cuts an encoded picture off
// partway through its data.
Bytes half(Bytes bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// The text read row by row against the same picture read whole: one outcome.
void expectSameRun(const CliRun& reduced, const CliRun& whole) {
    // The status and the error text are checked before the output, so a failing comparison shows
    // whether the two runs disagreed on success first.
    EXPECT_EQ(reduced.status, whole.status);
    EXPECT_EQ(reduced.err, whole.err);
    EXPECT_EQ(reduced.out, whole.out);
    // Guards against a vacuous pass: two successful runs that both print nothing would match on
    // every check above. A failed run may still have empty output.
    EXPECT_FALSE(reduced.out.empty() && reduced.status == 0) << "no text to compare";
}

// Each test gets a fresh TempDir, and SetUp writes every picture the parameterised cases name, so
// arguments can refer to files by bare name.
class ReducedInput : public ::testing::Test {
protected:
    void SetUp() override {
        // One picture is shared by the RGB, interlaced and colour JPEG files, so their cases
        // differ only in encoding.
        const TestPicture picture = spread(45, 37);
        WriteFileBytes(dir.file("rgb.png"), EncodePng(picture));
        WriteFileBytes(dir.file("rgba.png"), EncodePng(spread(45, 37, true), {.layout = PngLayout::Rgba8}));
        WriteFileBytes(dir.file("grey16.png"), EncodePng(greys(31, 20), {.layout = PngLayout::Grey16}));
        WriteFileBytes(dir.file("palette.png"), EncodePng(greys(31, 20), {.layout = PngLayout::Palette8}));
        WriteFileBytes(dir.file("interlaced.png"), EncodePng(picture, {.layout = PngLayout::Rgb8, .interlaced = true}));
        WriteFileBytes(dir.file("rgb.jpg"), EncodeJpeg(picture, {.quality = 80}));
        WriteFileBytes(dir.file("grey.jpg"), EncodeJpeg(greys(31, 20), {.quality = 80, .color = JpegColor::Grey}));
        WriteFileBytes(dir.file("cmyk.jpg"), EncodeJpeg(picture, {.quality = 80, .color = JpegColor::Cmyk}));
        WriteFileBytes(dir.file("progressive.jpg"), EncodeJpeg(picture, {.quality = 80, .progressive = true}));
        // Orientation 4 is the EXIF vertical flip; the path test below expects this one to still
        // be reduced row by row, unlike orientations 3 and 8.
        WriteFileBytes(dir.file("upside_down.jpg"), EncodeJpeg(picture, {.quality = 80, .orientation = 4}));
        const TestPicture noise = MakePicture(48, 48, [](int x, int y) {
            // The uint8_t casts wrap the products, giving busy data so that half of the encoding
            // stops well inside the pixel data.
            return Rgba{static_cast<std::uint8_t>(x * 37 ^ y * 91), static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(x + 7 * y), 255};
        });
        // The cut files are the first half of valid encodings, so decoding starts normally and
        // fails later, after some rows have been reduced.
        WriteFileBytes(dir.file("cut.png"), half(EncodePng(noise)));
        WriteFileBytes(dir.file("cut.jpg"), half(EncodeJpeg(noise, {.quality = 90})));
        // A file with known contents, so the cut-short cases can check that naming it with -o
        // leaves it untouched.
        WriteFileBytes(dir.file("old.txt"), {'o', 'l', 'd'});
    }
    // Runs the CLI inside the fixture directory; the default CliInput means nothing is piped to
    // standard input.
    CliRun run(std::vector<std::string> args, const CliInput& setup = {}) { return RunCli(dir, args, setup); }
    TempDir dir;
};

struct SameTextCase {
    const char* name;
    std::vector<std::string> args;   // the picture last
};

class ReducedInputGivesTheSameText : public ReducedInput, public ::testing::WithParamInterface<SameTextCase> {};

// Each case runs twice: once as given, taking the reduced row path, and once with "-d 24" forcing
// the whole-bitmap path. Both runs must agree.
TEST_P(ReducedInputGivesTheSameText, AsTheWholeBitmap) {
    std::vector<std::string> wholeArgs = GetParam().args;
    // The flag goes in front so the picture stays last, e.g. {"rgb.png"} becomes {"-d", "24",
    // "rgb.png"}.
    wholeArgs.insert(wholeArgs.begin(), {"-d", "24"});
    expectSameRun(run(GetParam().args), run(wholeArgs));
}

// The name lambda turns each case's name into its test name, so names must be unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReducedInputGivesTheSameText,
    ::testing::Values(
        SameTextCase{"png", {"-x", "1", "-y", "1", "rgb.png"}},
        SameTextCase{"png_default_steps", {"rgb.png"}},
        SameTextCase{"png_alpha", {"-x", "2", "-y", "3", "rgba.png"}},
        SameTextCase{"png_grey16", {"-x", "1", "-y", "2", "grey16.png"}},
        SameTextCase{"png_palette", {"-x", "3", "-y", "1", "palette.png"}},
        SameTextCase{"png_interlaced", {"-x", "1", "-y", "1", "interlaced.png"}},
        SameTextCase{"png_level_0", {"--threshold", "0", "-x", "2", "-y", "2", "rgb.png"}},
        SameTextCase{"png_level_256", {"--threshold", "256", "-x", "2", "-y", "2", "rgb.png"}},
        SameTextCase{"png_level_77_inverted", {"--threshold", "77", "--invert", "-x", "1", "-y", "1", "rgb.png"}},
        SameTextCase{"png_columns_and_strings", {"--columns", "9", "-f", "##", "-b", "", "--lf", "rgb.png"}},
        SameTextCase{"jpeg", {"-x", "1", "-y", "1", "rgb.jpg"}},
        SameTextCase{"jpeg_default_steps", {"rgb.jpg"}},
        SameTextCase{"jpeg_grey", {"-x", "1", "-y", "1", "grey.jpg"}},
        SameTextCase{"jpeg_cmyk", {"-x", "2", "-y", "1", "cmyk.jpg"}},
        SameTextCase{"jpeg_progressive", {"-x", "1", "-y", "3", "progressive.jpg"}},
        SameTextCase{"jpeg_upside_down", {"-x", "1", "-y", "1", "upside_down.jpg"}},
        SameTextCase{"jpeg_level_0", {"--threshold", "0", "-x", "1", "-y", "1", "rgb.jpg"}},
        SameTextCase{"jpeg_level_256_inverted", {"--threshold", "256", "--invert", "-x", "1", "-y", "1", "rgb.jpg"}},
        SameTextCase{"jpeg_level_200", {"--threshold", "200", "-x", "1", "-y", "1", "rgb.jpg"}},
        // A step that fails once the picture is read: the same message after either path.
        SameTextCase{"bad_step_after_reading", {"-x", "abc", "rgb.png"}},
        SameTextCase{"zero_step_after_reading", {"-y", "0", "rgb.jpg"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Windows bitmaps of every layout, read in bands: the same text as the whole
// bitmap gives, which --ppm keeps (the reduced picture it writes needs it).

// Colour-table entries and pixel values on both sides of the boundary at every level used.
RGBQuad entry(unsigned i) {
    // For example, i = 0 gives v = 31 and the entry {42, 31, 240, 0}, while i = 1 gives v = 128
    // and {181, 128, 191, 0}. The fourth byte is always zero.
    const auto v = static_cast<std::uint8_t>((i * 97 + 31) % 256);
    return RGBQuad{static_cast<std::uint8_t>(v ^ 0x35), v, static_cast<std::uint8_t>(255 - v / 2), 0};
}

// Builds a width × height bitmap spec at the given bit depth. Colour tables of DefaultTableSize
// entries are made only for depths of 8 or less.
BmpSpec bmpOf(std::uint16_t bits, bool topDown, int width = 41, int height = 29) {
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.topDown = topDown;
    s.bitCount = bits;
    if (bits <= 8)
        for (std::size_t i = 0; i < DefaultTableSize(bits); ++i) s.table.push_back(entry(static_cast<unsigned>(i)));
    s.pixels = PackRows(width, height, bits, topDown, [=](int x, int y) {
        // The unsigned products wrap modulo 2^32, scattering values across the pixels; e.g. x = 0,
        // y = 1 gives 40503.
        const auto v = static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u);
        // For 24 bits only the low three bytes are kept. Other depths pass the full value on to
        // PackRows.
        return bits == 24 ? v & 0xFFFFFF : v;
    });
    return s;
}

class BmpBandsGiveTheSameText : public ReducedInput, public ::testing::WithParamInterface<SameTextCase> {
protected:
    // The base SetUp runs first, so the PNG, JPEG and old.txt files exist here as well.
    void SetUp() override {
        ReducedInput::SetUp();
        const auto put = [&](const char* name, const BmpSpec& s) { WriteFileBytes(dir.file(name), BuildBmp(s)); };
        // Writes twelve files: each of six depths, stored both bottom-up and top-down.
        for (const std::uint16_t bits : {1, 4, 8, 16, 24, 32}) {
            put(("plain" + std::to_string(bits) + ".bmp").c_str(), bmpOf(bits, false));
            put(("top_down" + std::to_string(bits) + ".bmp").c_str(), bmpOf(bits, true));
        }
        BmpSpec lighterFirst = bmpOf(4, false);   // the monochrome step inverts whole bytes
        lighterFirst.table[0] = RGBQuad{255, 255, 255, 0};
        // Entry 0 is made white and entry 1 dark, so the usual dark-first order of the first two
        // entries is reversed.
        lighterFirst.table[1] = RGBQuad{0, 0, 90, 0};
        put("lighter_first4.bmp", lighterFirst);
        BmpSpec fields16 = bmpOf(16, false);
        // Compression 3 is the BMP bit-fields form; these masks give 5-6-5 bits for the three
        // channels.
        fields16.compression = 3;
        fields16.masks = {0xF800, 0x07E0, 0x001F, 0};
        put("fields16.bmp", fields16);
        BmpSpec fields32 = bmpOf(32, true);
        // A 124-byte header is the version 5 BMP header, here carrying 10-bit channel masks.
        fields32.headerSize = 124;
        fields32.compression = 3;
        fields32.masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0};
        put("fields32.bmp", fields32);
        BmpSpec core = bmpOf(8, false);
        // A 12-byte header is the BMP core header, with its shorter header layout.
        core.headerSize = 12;
        put("core8.bmp", core);
        BmpSpec cut = bmpOf(24, false);
        // BuildBmp is run once only to measure the full size; the stored file keeps two thirds of
        // it, cutting off part of the rows.
        cut.truncateTo = BuildBmp(cut).size() * 2 / 3;
        put("cut24.bmp", cut);
        for (const std::uint16_t bits : {4, 8}) {
            BmpSpec rle = bmpOf(bits, false);
            // Compression 1 is RLE8 and 2 is RLE4 in the BMP format.
            rle.compression = bits == 8 ? 1 : 2;
            const int colors = bits == 8 ? 256 : 16;
            // Indices stay below the table size through the % colors. For example, x = 5, y = 0
            // gives (7 + 0 + 5) % colors = 12 at either depth.
            rle.pixels = EncodeRle(41, 29, bits, [=](int x, int y) { return ((x / 4) * 7 + y * 3 + (x % 5 == 0 ? x : 0)) % colors; });
            put(("rle" + std::to_string(bits) + ".bmp").c_str(), rle);
        }
        BmpSpec skips = bmpOf(8, false);   // deltas and early ends of line leave entry 0
        skips.compression = 1;
        skips.pixels = RleWriter().Run(30, 200).Delta(5, 7).Run(3, 9).EndOfLine().Absolute8({1, 250, 3, 4})
                           .Delta(0, 12).Run(41, 77).EndOfBitmap().bytes();
        put("rle8_skips.bmp", skips);
    }
};

// The --ppm option makes the second run keep the whole bitmap, while the first run reads the file
// in bands. Stdout, stderr and status must match.
TEST_P(BmpBandsGiveTheSameText, AsTheWholeBitmap) {
    std::vector<std::string> wholeArgs = GetParam().args;
    wholeArgs.insert(wholeArgs.begin(), {"--ppm", "whole.ppm"});
    expectSameRun(run(GetParam().args), run(wholeArgs));
}

// Builds 102 cases: five argument sets for each of 20 files, plus two extra cases.
std::vector<SameTextCase> bmpTextCases() {
    std::vector<SameTextCase> cases;
    static std::deque<std::string> names;   // the cases keep pointers to them, which a deque never moves
    // Each name is stored in the deque before its c_str() is taken, so the pointer outlives this
    // function, which returns before the tests run.
    const auto add = [&](std::string name, std::vector<std::string> args) {
        names.push_back(std::move(name));
        cases.push_back({names.back().c_str(), std::move(args)});
    };
    std::vector<std::string> files = {"lighter_first4.bmp", "fields16.bmp", "fields32.bmp", "core8.bmp",
                                      "cut24.bmp", "rle4.bmp", "rle8.bmp", "rle8_skips.bmp"};
    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        files.push_back("plain" + std::to_string(bits) + ".bmp");
        files.push_back("top_down" + std::to_string(bits) + ".bmp");
    }
    for (const std::string& file : files) {
        // Drops the four-character ".bmp" suffix, e.g. "plain24.bmp" becomes "plain24".
        const std::string stem = file.substr(0, file.size() - 4);
        add(stem, {"-x", "1", "-y", "1", file});
        // Cell sizes of 3 and 5 do not divide 41 × 29 evenly, leaving 2 spare columns and 4 spare
        // rows.
        add(stem + "_odd_cells_inverted", {"--invert", "-x", "3", "-y", "5", file});
        // Levels 0 and 256 are the two ends of the threshold range.
        add(stem + "_level_0", {"--threshold", "0", "-x", "2", "-y", "2", file});
        add(stem + "_level_200", {"--threshold", "200", "-x", "1", "-y", "2", file});
        add(stem + "_level_256", {"--threshold", "256", "-x", "2", "-y", "1", file});
    }
    add("bmp_columns", {"--columns", "7", "--lf", "plain24.bmp"});
    add("bmp_bad_step_after_reading", {"-x", "abc", "rle8.bmp"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpBandsGiveTheSameText, ::testing::ValuesIn(bmpTextCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReducedInput, StandardInputGivesTheSameTextAsTheFile) {
    // Pipes each file to "-" and compares the output with the whole-bitmap run on the same file by
    // name. Only the output and the piped run's status are checked.
    for (const char* name : {"rgb.png", "rgb.jpg"}) {
        CliInput input;
        input.standardInput = dir.file(name);
        const CliRun piped = run({"-x", "1", "-y", "1", "-"}, input);
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.out, run({"-d", "24", "-x", "1", "-y", "1", name}).out) << name;
    }
}

// ---------------------------------------------------------------------------
// Cut files, refused after some rows were already reduced.

struct CutCase {
    const char* name;
    std::vector<std::string> args;
    // When true, the file named last is piped in and replaced by "-" in the arguments.
    bool fromStandardInput;
    std::string message;
};

class ReducedInputCutShort : public ReducedInput, public ::testing::WithParamInterface<CutCase> {};

// Every cut case must fail with status 1, a single stderr line, and no output. With "-x abc" the
// invalid-image error is still the one reported.
TEST_P(ReducedInputCutShort, GivesOneLineAndNothingElse) {
    const CutCase& c = GetParam();
    CliInput input;
    std::vector<std::string> args = c.args;
    if (c.fromStandardInput) {
        // Because the last argument becomes "-", the expected failure line names "-" rather than
        // the file.
        input.standardInput = dir.file(args.back());
        args.back() = "-";
    }
    const CliRun r = run(args, input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, FailureLine(args.back(), c.message));
    // Rows reduced before the failure must not leak out as partial text.
    EXPECT_EQ(r.out, "");
    // Even the cases passing "-o old.txt" must leave that file unchanged.
    EXPECT_EQ(Slurp(dir.file("old.txt")), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReducedInputCutShort,
    ::testing::Values(
        CutCase{"png", {"cut.png"}, false, "PNG image is not valid."},
        CutCase{"png_into_a_file", {"-o", "old.txt", "cut.png"}, false, "PNG image is not valid."},
        CutCase{"png_standard_input", {"-o", "old.txt", "cut.png"}, true, "PNG image is not valid."},
        CutCase{"png_before_a_bad_step", {"-x", "abc", "cut.png"}, false, "PNG image is not valid."},
        CutCase{"jpeg", {"cut.jpg"}, false, "JPEG image is not valid."},
        CutCase{"jpeg_into_a_file", {"-o", "old.txt", "--threshold", "0", "cut.jpg"}, false, "JPEG image is not valid."},
        CutCase{"jpeg_standard_input", {"--invert", "cut.jpg"}, true, "JPEG image is not valid."}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Which files give their rows one by one, each reduced as it comes; the others
// arrive whole and are reduced as a bitmap. Either way the picture ends reduced.

struct PathCase {
    const char* name;
    std::string fileName;
    // Called when the test runs, so each case builds its bytes only when needed.
    std::function<Bytes()> bytes;
    bool reduced;   // rows reduced as they are decoded
};

// The two-colour target, recording how the picture came.
class RecordingTwoColorRows final : public RowTarget {
public:
    // Wraps a real TwoColorRows with the given threshold, forwarding every call so the result
    // matches the plain target, and records which entry points were used.
    explicit RecordingTwoColorRows(DarkBoundary threshold) : inner_(threshold) {}
    // Only the whole-bitmap path arrives here, so it marks the picture as having come whole.
    void TakeBitmap(std::unique_ptr<TBitmap> bitmap) override {
        cameWhole = true;
        inner_.TakeBitmap(std::move(bitmap));
    }
    void BeginRows(std::int32_t width, std::int32_t height) override { inner_.BeginRows(width, height); }
    // Counts one row for each PutRow call.
    void PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept override {
        ++rowsPut;
        inner_.PutRow(y, bgr);
    }
    // Returns the inner target's answer, so the loader picks the same path it would pick without
    // this wrapper.
    bool TakesBands() const noexcept override { return inner_.TakesBands(); }
    void BeginBands(std::int32_t width, std::int32_t height, const TBitmap& layout) override {
        inner_.BeginBands(width, height, layout);
    }
    void PutBand(const TBitmap& band, std::int32_t count, std::int32_t first, int step) override {
        // Adds the band's row count, so band input and single-row input count the same way in
        // rowsPut.
        rowsPut += count;
        inner_.PutBand(band, count, first, step);
    }
    void EndRows() override { inner_.EndRows(); }
    std::unique_ptr<TBitmap> Take() { return inner_.Take(); }

    bool cameWhole = false;
    int rowsPut = 0;

private:
    TwoColorRows inner_;
};

// Unlike ReducedInput, this fixture writes no files; each case writes its own.
class ReducedInputPath : public ::testing::TestWithParam<PathCase> {
protected:
    TempDir dir;
};

TEST_P(ReducedInputPath, ReducesOnlyRowsThatArriveInPlace) {
    const PathCase& c = GetParam();
    WriteFileBytes(dir.file(c.fileName), c.bytes());
    RecordingTwoColorRows rows(DarkBoundary(100));
    // Calls the loader directly rather than the CLI, so the recording target sees exactly which
    // path was taken.
    cli::LoadPicture(dir.file(c.fileName), rows);
    EXPECT_EQ(rows.cameWhole, !c.reduced);
    // Every picture here is 4 rows tall. The row path must report all 4 rows, and the whole path
    // must report none.
    EXPECT_EQ(rows.rowsPut, c.reduced ? 4 : 0);
    const auto bitmap = rows.Take();
    ASSERT_NE(bitmap, nullptr);
    // Whichever path was taken, the result is a monochrome bitmap keeping the threshold passed in.
    EXPECT_EQ(bitmap->StorageKind(), TBitmap::Storage::DeviceMonochrome);
    EXPECT_EQ(bitmap->Threshold(), DarkBoundary(100));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReducedInputPath,
    ::testing::Values(
        PathCase{"png", "a.png", [] { return EncodePng(spread(9, 4)); }, true},
        PathCase{"png_without_extension", "picture", [] { return EncodePng(spread(9, 4)); }, true},
        PathCase{"jpeg", "a.jpeg", [] { return EncodeJpeg(spread(9, 4)); }, true},
        PathCase{"jpeg_upside_down", "a.jpg", [] { return EncodeJpeg(spread(9, 4), {.orientation = 4}); }, true},
        PathCase{"png_interlaced", "a.png", [] { return EncodePng(spread(9, 4), {.layout = PngLayout::Rgb8, .interlaced = true}); }, false},
        PathCase{"jpeg_turned", "a.jpg", [] { return EncodeJpeg(spread(9, 4), {.orientation = 8}); }, false},
        PathCase{"jpeg_mirrored_upside_down", "a.jpg", [] { return EncodeJpeg(spread(9, 4), {.orientation = 3}); }, false},
        PathCase{"gif", "a.gif", [] { return EncodeGif(greys(9, 4)); }, true},
        PathCase{"gif_interlaced", "a.gif", [] { return EncodeGif(greys(9, 4), {.interlaced = true}); }, false},
        PathCase{"webp", "a.webp", [] { return EncodeWebP(spread(9, 4), true, false); }, true},
        PathCase{"bmp", "a.bmp",
                 [] {
                     BmpSpec s;
                     s.width = 9;
                     s.height = 4;
                     // A 9 × 4 bottom-up 24-bit file; the largest pixel, at x + y = 11, is
                     // 0xB161F0, which still fits 24 bits.
                     s.pixels = PackRows(9, 4, 24, false, [](int x, int y) { return 0x102030u * (x + y); });
                     return BuildBmp(s);
                 },
                 true},
        PathCase{"bmp_rle8", "a.BMP",
                 [] {
                     // Reuses bmpOf's 8-bit colour table at 9 × 4, then replaces the pixels with
                     // an RLE8 stream, in a file named with an upper-case extension.
                     BmpSpec s = bmpOf(8, false, 9, 4);
                     s.compression = 1;
                     s.pixels = RleWriter().Run(9, 1).EndOfLine().Run(2, 200).Delta(0, 2).Run(3, 7).EndOfBitmap().bytes();
                     return BuildBmp(s);
                 },
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
