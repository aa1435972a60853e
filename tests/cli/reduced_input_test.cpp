// tessarine-cli on PNG and JPEG files when only the text is wanted, the rows then
// reduced to two colours as they are decoded: the same bytes, messages and exit
// status as the whole-bitmap path, which "-d 24" keeps (a 24-bit bitmap is left
// as it is, and the depth option needs the whole bitmap); and a file cut short
// still gives one line and nothing else.

#include "cli_runner.h"
#include "cli/picture_input.h"
#include "conversion/text_art/two_color_rows.h"
#include "support/bmp_writer.h"
#include "support/picture_encoders.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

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
    return MakePicture(width, height, [=](int x, int y) {
        const auto alpha = translucent ? static_cast<std::uint8_t>((x * 61 + y * 17) % 256) : std::uint8_t{255};
        if ((x + y) % 9 == 4) return Rgba{128, 128, 128, alpha};
        if ((x + y) % 9 == 6) return Rgba{127, 128, 128, alpha};
        const auto v = static_cast<std::uint8_t>((x * 29 + y * 47) % 256);
        return Rgba{v, static_cast<std::uint8_t>((v * 3 + y) % 256), static_cast<std::uint8_t>(x * 5), alpha};
    });
}

TestPicture greys(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        const auto v = static_cast<std::uint8_t>((x * 23 + y * 31) % 256);
        return Rgba{v, v, v, 255};
    });
}

Bytes half(Bytes bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

class ReducedInput : public ::testing::Test {
protected:
    void SetUp() override {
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
        WriteFileBytes(dir.file("upside_down.jpg"), EncodeJpeg(picture, {.quality = 80, .orientation = 4}));
        const TestPicture noise = MakePicture(48, 48, [](int x, int y) {
            return Rgba{static_cast<std::uint8_t>(x * 37 ^ y * 91), static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(x + 7 * y), 255};
        });
        WriteFileBytes(dir.file("cut.png"), half(EncodePng(noise)));
        WriteFileBytes(dir.file("cut.jpg"), half(EncodeJpeg(noise, {.quality = 90})));
        WriteFileBytes(dir.file("old.txt"), {'o', 'l', 'd'});
    }
    CliRun run(std::vector<std::string> args, const CliInput& setup = {}) { return RunCli(dir, args, setup); }
    TempDir dir;
};

struct SameTextCase {
    const char* name;
    std::vector<std::string> args;   // the picture last
};

class ReducedInputGivesTheSameText : public ReducedInput, public ::testing::WithParamInterface<SameTextCase> {};

TEST_P(ReducedInputGivesTheSameText, AsTheWholeBitmap) {
    std::vector<std::string> wholeArgs = GetParam().args;
    wholeArgs.insert(wholeArgs.begin(), {"-d", "24"});
    const CliRun reduced = run(GetParam().args);
    const CliRun whole = run(wholeArgs);
    EXPECT_EQ(reduced.status, whole.status);
    EXPECT_EQ(reduced.err, whole.err);
    EXPECT_EQ(reduced.out, whole.out);
    EXPECT_FALSE(reduced.out.empty() && reduced.status == 0) << "no text to compare";
}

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

TEST_F(ReducedInput, StandardInputGivesTheSameTextAsTheFile) {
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
    bool fromStandardInput;
    std::string message;
};

class ReducedInputCutShort : public ReducedInput, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ReducedInputCutShort, GivesOneLineAndNothingElse) {
    const CutCase& c = GetParam();
    CliInput input;
    std::vector<std::string> args = c.args;
    if (c.fromStandardInput) {
        input.standardInput = dir.file(args.back());
        args.back() = "-";
    }
    const CliRun r = run(args, input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, FailureLine(args.back(), c.message));
    EXPECT_EQ(r.out, "");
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
    std::function<Bytes()> bytes;
    bool reduced;   // rows reduced as they are decoded
};

// The two-colour target, recording how the picture came.
class RecordingTwoColorRows final : public RowTarget {
public:
    explicit RecordingTwoColorRows(DarkBoundary threshold) : inner_(threshold) {}
    void TakeBitmap(std::unique_ptr<TBitmap> bitmap) override {
        cameWhole = true;
        inner_.TakeBitmap(std::move(bitmap));
    }
    void BeginRows(std::int32_t width, std::int32_t height) override { inner_.BeginRows(width, height); }
    void PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept override {
        ++rowsPut;
        inner_.PutRow(y, bgr);
    }
    void EndRows() override { inner_.EndRows(); }
    std::unique_ptr<TBitmap> Take() { return inner_.Take(); }

    bool cameWhole = false;
    int rowsPut = 0;

private:
    TwoColorRows inner_;
};

class ReducedInputPath : public ::testing::TestWithParam<PathCase> {
protected:
    TempDir dir;
};

TEST_P(ReducedInputPath, ReducesOnlyRowsThatArriveInPlace) {
    const PathCase& c = GetParam();
    WriteFileBytes(dir.file(c.fileName), c.bytes());
    RecordingTwoColorRows rows(DarkBoundary(100));
    cli::LoadPicture(dir.file(c.fileName), rows);
    EXPECT_EQ(rows.cameWhole, !c.reduced);
    EXPECT_EQ(rows.rowsPut, c.reduced ? 4 : 0);
    const auto bitmap = rows.Take();
    ASSERT_NE(bitmap, nullptr);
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
        PathCase{"webp", "a.webp", [] { return EncodeWebP(spread(9, 4), true, false); }, false},
        PathCase{"bmp", "a.bmp",
                 [] {
                     BmpSpec s;
                     s.width = 9;
                     s.height = 4;
                     s.pixels = PackRows(9, 4, 24, false, [](int x, int y) { return 0x102030u * (x + y); });
                     return BuildBmp(s);
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
