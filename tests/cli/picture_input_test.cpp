// tessarine-cli's PICTURE: names the window knows are read as the window reads
// them, other names and standard input by their content.

#include "cli_runner.h"
#include "support/bmp_writer.h"
#include "support/picture_encoders.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tessarine {
namespace {

using namespace test_support;
using Bytes = std::vector<std::uint8_t>;

// 8 x 8: the top-left quarter black, the rest white; default steps make 2 x 2 cells.
const TestPicture kQuarter = MakePicture(8, 8, [](int x, int y) { return x < 4 && y < 4 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255}; });
const std::string kQuarterArt = "* \n  \n";

Bytes quarterBmp() {
    BmpSpec s;
    s.width = 8;
    s.height = 8;
    s.pixels = PackRows(8, 8, 24, false, [](int x, int y) { return x < 4 && y < 4 ? 0u : 0xFFFFFFu; });
    return BuildBmp(s);
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct InputCase {
    const char* name;
    std::string fileName;   // "-": the bytes go to standard input
    std::function<Bytes()> bytes;
    int status;
    std::string out;
    std::string message;   // on failure, as the error box shows it
};

class PictureInput : public ::testing::TestWithParam<InputCase> {
protected:
    TempDir dir;
};

TEST_P(PictureInput, ReadsByNameOrContent) {
    const InputCase& c = GetParam();
    const bool standardInput = c.fileName == "-";
    // A name ending in '/' stands for a folder of that name.
    const bool folder = c.fileName.ends_with('/');
    const std::string name = folder ? c.fileName.substr(0, c.fileName.size() - 1) : c.fileName;
    const std::string path = dir.file(standardInput ? "input" : name);
    std::filesystem::create_directories(folder ? std::filesystem::path(path) : std::filesystem::path(path).parent_path());
    if (c.bytes) WriteFileBytes(path, c.bytes());
    CliInput input;
    if (standardInput) input.standardInput = path;
    const CliRun r = RunCli(dir, {name}, input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.message.empty() ? "" : FailureLine(name, c.message));
}

const auto png = [] { return EncodePng(kQuarter); };
const auto jpeg = [] { return EncodeJpeg(kQuarter); };
const auto gif = [] { return EncodeGif(kQuarter); };
const auto webp = [] { return EncodeWebP(kQuarter, true, false); };

INSTANTIATE_TEST_SUITE_P(
    ByName, PictureInput,
    ::testing::Values(
        InputCase{"png", "q.png", png, 0, kQuarterArt, ""},
        InputCase{"png_upper_case", "q.PNG", png, 0, kQuarterArt, ""},
        InputCase{"jpeg", "q.jpg", jpeg, 0, kQuarterArt, ""},
        InputCase{"jpeg_progressive", "q.jpeg", [] { return EncodeJpeg(kQuarter, {.progressive = true}); }, 0, kQuarterArt, ""},
        InputCase{"gif", "q.gif", gif, 0, kQuarterArt, ""},
        InputCase{"webp_lossless", "q.webp", webp, 0, kQuarterArt, ""},
        InputCase{"webp_lossy", "q.webp", [] { return EncodeWebP(kQuarter, false, false); }, 0, kQuarterArt, ""},
        // Flaws the decoders step over quietly: no warning reaches the terminal.
        InputCase{"jpeg_with_stray_bytes_between_segments", "q.jpg",
                  [] {
                      Bytes b = EncodeJpeg(kQuarter);   // SOI, then the 18-byte JFIF segment
                      b.insert(b.begin() + 20, {0x00, 0x00});
                      return b;
                  },
                  0, kQuarterArt, ""},
        InputCase{"png_with_damaged_ancillary_chunk", "q.png",
                  [] {
                      Bytes b = EncodePng(kQuarter, {.fileGamma = 0.45455});   // gAMA right after the header
                      b[45] ^= 0xFF;                                            // its checksum
                      return b;
                  },
                  0, kQuarterArt, ""},
        // The content decides, whatever the name says.
        InputCase{"png_named_jpg", "q.jpg", png, 0, kQuarterArt, ""},
        InputCase{"gif_without_extension", "q", gif, 0, kQuarterArt, ""},
        InputCase{"jpeg_named_txt", "q.txt", jpeg, 0, kQuarterArt, ""},
        InputCase{"webp_dot_in_folder_only", "q.d/q", webp, 0, kQuarterArt, ""},
        // Content no decoder knows, a BMP included: the refusal of the format the
        // extension names, the window's message for another extension, our own
        // without one.
        InputCase{"bmp_named_jpg", "q.jpg", quarterBmp, 1, "", "JPEG image is not valid."},
        InputCase{"empty_png", "q.png", [] { return Bytes{}; }, 1, "", "PNG image is not valid."},
        InputCase{"png_broken_signature", "q.png",
                  [] {
                      Bytes b = png();
                      b[1] = 'Q';
                      return b;
                  },
                  1, "", "PNG image is not valid."},
        InputCase{"text_named_upper_case_gif", "q.GIF", [] { return text("GIF"); }, 1, "", "GIF image is not valid."},
        InputCase{"text_named_jpeg", "q.jpeg", [] { return text("not a picture"); }, 1, "", "JPEG image is not valid."},
        InputCase{"text_named_webp", "q.webp", [] { return text("RIFF"); }, 1, "", "WebP image is not valid."},
        InputCase{"text_named_txt", "q.txt", [] { return text("not a picture"); }, 1, "", "Unknown picture file extension (.txt)"},
        InputCase{"bmp_without_extension", "q", quarterBmp, 1, "", "Picture format not recognised."},
        // A file that cannot be opened, whatever its name says.
        InputCase{"missing_png", "nosuch.png", nullptr, 1, "", "Cannot open file nosuch.png."},
        InputCase{"missing_without_extension", "nosuch", nullptr, 1, "", "Cannot open file nosuch."},
        InputCase{"folder_named_png", "x.png/", nullptr, 1, "", "Cannot open file x.png."},
        // An animated WebP: a canvas header whose flags say animation (ANIM and frames would follow).
        InputCase{"animated_webp", "a.webp",
                  [] {
                      Bytes b = text("RIFF");
                      b.insert(b.end(), {22, 0, 0, 0});
                      for (const char ch : std::string("WEBPVP8X")) b.push_back(static_cast<std::uint8_t>(ch));
                      b.insert(b.end(), {10, 0, 0, 0, 0x02, 0, 0, 0, 7, 0, 0, 7, 0, 0});
                      return b;
                  },
                  1, "", "Animated WebP images are not supported."},
        // Names the window knows are read as the window reads them.
        InputCase{"bmp", "q.bmp", quarterBmp, 0, kQuarterArt, ""},
        InputCase{"png_named_bmp", "q.bmp", png, 1, "", "Bitmap image is not valid."},
        InputCase{"jpeg_named_upper_case_bmp", "q.BMP", jpeg, 1, "", "Bitmap image is not valid."},
        InputCase{"png_named_ico", "q.ico", png, 1, "", "Icon image is not valid."},
        InputCase{"gif_named_wmf", "q.wmf", gif, 1, "", "Metafile is not valid."},
        InputCase{"missing_bmp", "nosuch.bmp", nullptr, 1, "", "Cannot open file nosuch.bmp."}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    StandardInput, PictureInput,
    ::testing::Values(
        InputCase{"bmp", "-", quarterBmp, 0, kQuarterArt, ""},
        InputCase{"png", "-", png, 0, kQuarterArt, ""},
        InputCase{"png_interlaced", "-", [] { return EncodePng(kQuarter, {.layout = PngLayout::Grey1, .interlaced = true}); }, 0, kQuarterArt, ""},
        InputCase{"jpeg", "-", jpeg, 0, kQuarterArt, ""},
        InputCase{"gif", "-", gif, 0, kQuarterArt, ""},
        InputCase{"webp", "-", webp, 0, kQuarterArt, ""},
        InputCase{"empty", "-", [] { return Bytes{}; }, 1, "", "Picture format not recognised."},
        InputCase{"text", "-", [] { return text("P6\n8 8\n255\n"); }, 1, "", "Picture format not recognised."},
        InputCase{"bmp_cut_in_header", "-", [] { return text("BM\1\2\3"); }, 1, "", "Stream read error."},
        InputCase{"png_cut", "-", [] { Bytes b = png(); b.resize(b.size() - 20); return b; }, 1, "", "PNG image is not valid."}),
    [](const auto& info) { return std::string(info.param.name); });

// Transparent pixels come out white, opaque ones as they are, in every format
// that carries transparency.
TEST(PictureInputPixels, TransparencyIsLaidOverWhite) {
    const TestPicture picture = MakePicture(2, 1, [](int x, int) { return x == 0 ? Rgba{0, 0, 0, 0} : Rgba{0, 0, 0, 255}; });
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, Bytes>>{
             {"a.png", EncodePng(picture, {.layout = PngLayout::Rgba8})},
             {"a.gif", EncodeGif(picture)},
             {"a.webp", EncodeWebP(picture, true, true)}}) {
        TempDir dir;
        WriteFileBytes(dir.file(name), bytes);
        const CliRun r = RunCli(dir, {"--no-text", "--ppm", "p.ppm", name});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(Slurp(dir.file("p.ppm")), std::string("P6\n2 1\n255\n\xFF\xFF\xFF\0\0\0", 17)) << name;
    }
}

// A phone photo taken upright but stored turned comes out upright.
TEST(PictureInputPixels, JpegOrientationIsApplied) {
    // Stored 16 x 8, left half black; orientation 6 (turned a quarter clockwise to show).
    const TestPicture stored = MakePicture(16, 8, [](int x, int) { return x < 8 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255}; });
    TempDir dir;
    WriteFileBytes(dir.file("photo.jpg"), EncodeJpeg(stored, {.orientation = 6}));
    const CliRun r = RunCli(dir, {"--lf", "-x", "4", "-y", "8", "photo.jpg"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Shown 8 x 16: the stored left half is now the top half.
    EXPECT_EQ(r.out, "**\n  \n");
}

}  // namespace
}  // namespace tessarine
