// The built tessarine-cli as a user runs it: standard output bytes, the message on
// standard error, the exit status and the files it writes (or does not).

#include "cli_runner.h"
#include "support/bmp_writer.h"
#include "support/metafile_writer.h"
#include "support/picture_encoders.h"
#include "support/temp_dir.h"
#include "support/write_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessarine {
namespace {

using namespace test_support;

std::string slurp(const std::string& path) { return Slurp(path); }

CliRun runCli(const TempDir& folder, const std::vector<std::string>& args, const CliInput& setup = {}) {
    return RunCli(folder, args, setup);
}

// 8 x 8: the top-left quarter black, the rest white; default steps make 2 x 2 cells.
std::vector<std::uint8_t> quarterPicture() {
    BmpSpec s;
    s.width = 8;
    s.height = 8;
    s.pixels = PackRows(8, 8, 24, false, [](int x, int y) { return x < 4 && y < 4 ? 0u : 0xFFFFFFu; });
    return BuildBmp(s);
}

// 3 x 2 in distinct colours, for checking decoded pixels through --ppm.
std::vector<std::uint8_t> colorPicture() {
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.pixels = PackRows(3, 2, 24, false, [](int x, int y) { return 0x102030u * (x + 1) + 0x070007u * y; });
    return BuildBmp(s);
}

std::string ppmOf(int width, int height, const std::vector<std::uint8_t>& rgb) {
    return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" + std::string(rgb.begin(), rgb.end());
}

class CliProgram : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(dir.file("quarter.bmp"), quarterPicture());
        WriteFileBytes(dir.file("colour.bmp"), colorPicture());
    }
    CliRun run(const std::vector<std::string>& args, const CliInput& setup = {}) { return runCli(dir, args, setup); }
    // The folder's names, the program's own standard output and error files aside.
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename() != ".stdout" && e.path().filename() != ".stderr")
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool exists(const std::string& name) { return std::filesystem::exists(dir.path() / name); }
    TempDir dir;
};

// ---------------------------------------------------------------------------
// Output bytes.

TEST_F(CliProgram, DefaultsGiveOneGenerateWithLfLineEnds) {
    const CliRun r = run({"quarter.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "* \n  \n");
    EXPECT_EQ(r.err, "");
}

// --crlf gives the bytes Save writes, on standard output and in -o's file;
// the last of --crlf and --lf wins.
TEST_F(CliProgram, CrlfGivesTheSaveBytes) {
    EXPECT_EQ(run({"--crlf", "quarter.bmp"}).out, "* \r\n  \r\n");
    EXPECT_EQ(run({"--lf", "--crlf", "quarter.bmp"}).out, "* \r\n  \r\n");
    EXPECT_EQ(run({"--crlf", "--lf", "quarter.bmp"}).out, "* \n  \n");
    EXPECT_EQ(run({"--crlf", "-o", "save.txt", "quarter.bmp"}).status, 0);
    EXPECT_EQ(slurp(dir.file("save.txt")), "* \r\n  \r\n");
}

TEST_F(CliProgram, StepsAndStringsAreUsedAsGiven) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    for (const Case& c : {Case{{"-x", "2", "-y", "4", "-f", "#", "-b", ".", "quarter.bmp"}, "##..\n....\n"},
                          Case{{"--step-x=$4", "--step-y", "  4", "--fg=", "--bg=ab", "quarter.bmp"}, "ab\nabab\n"},
                          Case{{"-f", "-b", "-b", "-x", "quarter.bmp"}, "-b-x\n-x-x\n"},
                          Case{{"-x", "100", "quarter.bmp"}, "\n\n"},
                          Case{{"-y", "100", "quarter.bmp"}, ""}}) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.args.front();
    }
}

TEST_F(CliProgram, LfIsStillAccepted) {
    EXPECT_EQ(run({"--lf", "quarter.bmp"}).out, "* \n  \n");
}

// Several pictures convert one after another; with more than one, each text
// follows a line that names it, as head(1) names its files. A picture that
// fails is reported and the rest still convert.
struct SeveralCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
};

class CliSeveralPictures : public CliProgram, public ::testing::WithParamInterface<SeveralCase> {};

TEST_P(CliSeveralPictures, ConvertInTurn) {
    const SeveralCase& c = GetParam();
    WriteFileBytes(dir.file("black.bmp"), []() {
        BmpSpec s;
        s.width = 4;
        s.height = 4;
        s.pixels = PackRows(4, 4, 24, false, [](int, int) { return 0u; });
        return BuildBmp(s);
    }());
    CliInput input;
    input.standardInput = dir.file("quarter.bmp");
    const CliRun r = run(c.args, input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliSeveralPictures,
    ::testing::Values(
        SeveralCase{"one_has_no_header", {"quarter.bmp"}, 0, "* \n  \n", ""},
        SeveralCase{"two", {"quarter.bmp", "black.bmp"}, 0,
                    "==> quarter.bmp <==\n* \n  \n\n==> black.bmp <==\n*\n", ""},
        SeveralCase{"same_twice", {"black.bmp", "black.bmp"}, 0, "==> black.bmp <==\n*\n\n==> black.bmp <==\n*\n", ""},
        SeveralCase{"standard_input_named", {"black.bmp", "-"}, 0,
                    "==> black.bmp <==\n*\n\n==> standard input <==\n* \n  \n", ""},
        SeveralCase{"crlf_headers_too", {"--crlf", "black.bmp", "quarter.bmp"}, 0,
                    "==> black.bmp <==\r\n*\r\n\r\n==> quarter.bmp <==\r\n* \r\n  \r\n", ""},
        SeveralCase{"failure_in_the_middle", {"black.bmp", "missing.bmp", "quarter.bmp"}, 1,
                    "==> black.bmp <==\n*\n\n==> quarter.bmp <==\n* \n  \n",
                    "tessarine-cli: missing.bmp: Cannot open file missing.bmp.\n"},
        SeveralCase{"failure_first", {"missing.png", "black.bmp"}, 1, "==> black.bmp <==\n*\n",
                    "tessarine-cli: missing.png: Cannot open file missing.png.\n"},
        SeveralCase{"every_one_fails", {"missing.png", "-x", "0", "black.bmp"}, 1, "",
                    "tessarine-cli: missing.png: Cannot open file missing.png.\n"
                    "tessarine-cli: black.bmp: Division by zero.\n"},
        SeveralCase{"no_text_prints_no_header", {"--no-text", "black.bmp", "quarter.bmp"}, 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A cut bitmap converts as far as it goes, as the window opens it, with a
// one-line warning that names it; exit status 0. A complete one warns of nothing.
struct CutBitmapCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    bool fromStandardInput;
    std::string out;
    bool warned;
    std::vector<std::string> options = {};   // before the file's name
};

class CliCutBitmap : public CliProgram, public ::testing::WithParamInterface<CutBitmapCase> {};

TEST_P(CliCutBitmap, ConvertsWithAWarning) {
    const CutBitmapCase& c = GetParam();
    WriteFileBytes(dir.file("cut.bmp"), c.bytes());
    CliInput input;
    if (c.fromStandardInput) input.standardInput = dir.file("cut.bmp");
    const std::string name = c.fromStandardInput ? "-" : "cut.bmp";
    std::vector<std::string> args{"-x", "4", "-y", "4"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(name);
    const CliRun r = run(args, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.warned ? FailureLine(name, "warning: the picture data ends early; the picture is read as far "
                                                  "as it goes")
                              : "");
}

// 8 x 8 run-length white (RLE8, or RLE4 when `bitCount` is 4), bottom-up:
// `rows` rows of codes, each ended by an end of line, then `ending` (an
// end-of-bitmap code, or nothing). The header gives the codes' size plus
// `claimedMore`; the rows the codes leave out stay index 0, black.
BmpSpec whiteRleSpec(int bitCount, int rows, std::initializer_list<std::uint8_t> ending, std::uint32_t claimedMore) {
    BmpSpec s;
    s.width = 8;
    s.height = 8;
    s.bitCount = static_cast<std::uint16_t>(bitCount);
    s.compression = bitCount == 8 ? 1 : 2;
    s.table = {RGBQuad{0, 0, 0, 0}, RGBQuad{255, 255, 255, 0}};
    RleWriter codes;
    for (int y = 0; y < rows; ++y) codes.Run(8, bitCount == 8 ? 0x01 : 0x11).EndOfLine();
    codes.Bytes(ending);
    s.pixels = codes.bytes();
    s.imageSize = static_cast<std::uint32_t>(s.pixels.size()) + claimedMore;
    return s;
}

// 8 x 8 white, bottom-up: the rows a cut file leaves out stay 0, black.
BmpSpec whiteSpec(int bitCount) {
    BmpSpec s;
    s.width = 8;
    s.height = 8;
    s.bitCount = static_cast<std::uint16_t>(bitCount);
    if (bitCount == 8) s.table = {RGBQuad{0, 0, 0, 0}, RGBQuad{255, 255, 255, 0}};
    s.pixels = PackRows(8, 8, bitCount, false, [&](int, int) { return bitCount == 8 ? 1u : 0xFFFFFFu; });
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliCutBitmap,
    ::testing::Values(
        CutBitmapCase{"complete", [] { return BuildBmp(whiteSpec(24)); }, false, "  \n  \n", false},
        CutBitmapCase{"cut_in_the_bottom_half", [] {
                          BmpSpec s = whiteSpec(24);
                          s.pixels.resize(s.pixels.size() / 4);   // the bottom two rows of eight
                          return BuildBmp(s);
                      }, false, "**\n  \n", true},
        CutBitmapCase{"header_alone", [] {
                          BmpSpec s = whiteSpec(24);
                          s.pixels.clear();
                          return BuildBmp(s);
                      }, false, "**\n**\n", true},
        CutBitmapCase{"cut_8_bit", [] {
                          BmpSpec s = whiteSpec(8);
                          s.pixels.resize(s.pixels.size() - 1);
                          return BuildBmp(s);
                      }, false, "  \n  \n", true},
        CutBitmapCase{"cut_on_standard_input", [] {
                          BmpSpec s = whiteSpec(24);
                          s.pixels.resize(s.pixels.size() / 2);
                          return BuildBmp(s);
                      }, true, "**\n  \n", true},
        CutBitmapCase{"complete_on_standard_input", [] { return BuildBmp(whiteSpec(24)); }, true, "  \n  \n", false},
        // Run-length codes that end the picture have lost nothing, however
        // many bytes the header promised; codes that stop short of its end
        // where the file ends were cut. Each through the bands and through
        // the whole bitmap (-d 24).
        CutBitmapCase{"rle8_ended_by_its_code_header_claims_more",
                      [] { return BuildBmp(whiteRleSpec(8, 8, {0, 1}, 64)); }, false, "  \n  \n", false},
        CutBitmapCase{"rle8_ended_by_its_code_whole_bitmap",
                      [] { return BuildBmp(whiteRleSpec(8, 8, {0, 1}, 64)); }, false, "  \n  \n", false, {"-d", "24"}},
        CutBitmapCase{"rle4_ended_below_its_last_row_on_standard_input",
                      [] { return BuildBmp(whiteRleSpec(4, 8, {}, 3)); }, true, "  \n  \n", false},
        CutBitmapCase{"rle4_ended_early_by_its_code", [] { return BuildBmp(whiteRleSpec(4, 4, {0, 1}, 100)); }, false,
                      "**\n  \n", false},
        CutBitmapCase{"rle8_codes_stop_where_the_header_says", [] { return BuildBmp(whiteRleSpec(8, 4, {}, 0)); },
                      false, "**\n  \n", false},
        CutBitmapCase{"rle8_cut", [] { return BuildBmp(whiteRleSpec(8, 4, {}, 40)); }, false, "**\n  \n", true},
        CutBitmapCase{"rle8_cut_whole_bitmap", [] { return BuildBmp(whiteRleSpec(8, 4, {}, 40)); }, false,
                      "**\n  \n", true, {"-d", "24"}},
        CutBitmapCase{"rle4_cut_inside_a_code_on_standard_input",
                      [] { return BuildBmp(whiteRleSpec(4, 4, {0}, 40)); }, true, "**\n  \n", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliProgram, OutputFileGetsTheTextAndReplacesAnOldOne) {
    WriteFileBytes(dir.file("out.txt"), std::vector<std::uint8_t>(100, 'z'));
    const CliRun r = run({"-o", "out.txt", "quarter.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(slurp(dir.file("out.txt")), "* \n  \n");
    EXPECT_EQ(run({"--output", dir.file("new.txt"), "--lf", "quarter.bmp"}).status, 0);
    EXPECT_EQ(slurp(dir.file("new.txt")), "* \n  \n");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".out.txt."), std::string::npos) << "temporary file left";
}

TEST_F(CliProgram, PpmShowsTheDecodedPixels) {
    const CliRun r = run({"--no-text", "--ppm", "p.ppm", "colour.bmp"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "") << "--no-text writes no text";
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const std::uint32_t v = 0x102030u * (x + 1) + 0x070007u * y;
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v)});
        }
    EXPECT_EQ(slurp(dir.file("p.ppm")), ppmOf(3, 2, rgb));
}

TEST_F(CliProgram, PpmAfterGenerateShowsTheReducedPicture) {
    const CliRun r = run({"--ppm", "p.ppm", "quarter.bmp"});
    EXPECT_EQ(r.out, "* \n  \n");
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) rgb.insert(rgb.end(), 3, x < 4 && y < 4 ? 0 : 255);
    EXPECT_EQ(slurp(dir.file("p.ppm")), ppmOf(8, 8, rgb));
}

TEST_F(CliProgram, DepthIsSetBeforeGenerating) {
    // 15 sets the 16-bit format, as the menu item does: the same pixels as 16.
    ASSERT_EQ(run({"-d", "15", "--no-text", "--ppm", "d15.ppm", "colour.bmp"}).status, 0);
    ASSERT_EQ(run({"-d", "16", "--no-text", "--ppm", "d16.ppm", "colour.bmp"}).status, 0);
    ASSERT_EQ(run({"-d", "32", "--no-text", "--ppm", "d32.ppm", "colour.bmp"}).status, 0);
    EXPECT_EQ(slurp(dir.file("d15.ppm")), slurp(dir.file("d16.ppm")));
    EXPECT_NE(slurp(dir.file("d15.ppm")), slurp(dir.file("d32.ppm")));
    // A 1-bit picture has two colours left.
    ASSERT_EQ(run({"--depth=1", "--no-text", "--ppm", "d1.ppm", "quarter.bmp"}).status, 0);
    const std::string ppm = slurp(dir.file("d1.ppm"));
    EXPECT_EQ(ppm.substr(0, 11), "P6\n8 8\n255\n");
    EXPECT_EQ(run({"-d", "device", "quarter.bmp"}).out, "* \n  \n");
}

// One row of greys, one pixel a cell: grey v has luma 1000 v exactly.
std::vector<std::uint8_t> greyRow(const std::vector<unsigned>& greys) {
    BmpSpec s;
    s.width = static_cast<std::int32_t>(greys.size());
    s.height = 1;
    s.pixels = PackRows(s.width, 1, 24, false, [&](int x, int) { return greys[x] * 0x010101u; });
    return BuildBmp(s);
}

TEST_F(CliProgram, ThresholdMovesTheBoundary) {
    WriteFileBytes(dir.file("greys.bmp"), greyRow({0, 60, 99, 100, 101, 200, 255}));
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "*****  "},
        {{"--threshold", "128"}, "*****  "},
        {{"--threshold", "100"}, "***    "},
        {{"--threshold=101"}, "****   "},
        {{"--threshold", "0"}, "       "},
        {{"--threshold", "256"}, "*******"},
        // The depth conversions keep the chosen boundary too.
        {{"--threshold", "100", "-d", "4"}, "***    "},
        {{"--threshold", "100", "-d", "8"}, "***    "},
        {{"--threshold", "100", "-d", "1"}, "***    "},
    };
    for (const auto& [options, line] : cases) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-x", "1", "-y", "1", "greys.bmp"});
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, line + "\n") << ::testing::PrintToString(options);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CliProgram, AutoThresholdSplitsADarkPicture) {
    // Greys 10 and 40 are both dark at the default boundary; auto splits them,
    // whether the picture comes whole (BMP, GIF) or row by row (PNG).
    WriteFileBytes(dir.file("dark.bmp"), greyRow({10, 40, 40, 10, 40}));
    const TestPicture dark = MakePicture(5, 1, [](int x, int) {
        const std::uint8_t v = x == 0 || x == 3 ? 10 : 40;
        return Rgba{v, v, v, 255};
    });
    WriteFileBytes(dir.file("dark.png"), EncodePng(dark));
    WriteFileBytes(dir.file("dark.gif"), EncodeGif(dark));
    for (const std::string name : {"dark.bmp", "dark.png", "dark.gif", "-"}) {
        CliInput input;
        if (name == "-") input.standardInput = dir.file("dark.png");
        EXPECT_EQ(run({"-x", "1", "-y", "1", name}, input).out, "*****\n") << name;
        const CliRun r = run({"--threshold", "auto", "-x", "1", "-y", "1", name}, input);
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.out, "*  * \n") << name;
        EXPECT_EQ(r.err, "") << "auto reports nothing";
    }
}

TEST_F(CliProgram, InvertGivesMostlyDarkCellsTheBackground) {
    EXPECT_EQ(run({"--invert", "quarter.bmp"}).out, " *\n**\n");
    EXPECT_EQ(run({"--invert", "-f", "#", "-b", ".", "quarter.bmp"}).out, ".#\n##\n");
}

TEST_F(CliProgram, IconLoadsAsAnEmptyPicture) {
    WriteFileBytes(dir.file("a.ico"), BuildIcon(1));
    const CliRun r = run({"--ppm", "e.ppm", "a.ico"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(slurp(dir.file("e.ppm")), "P6\n0 0\n255\n");
}

TEST_F(CliProgram, SamplePictureMakesTextArtAtTheDefaults) {
    // An absolute path: the program runs in the test's own folder.
    const std::string sample = (std::filesystem::path(TESSARINE_SOURCE_DIR) / "resources" / "sample.bmp").string();
    const CliRun r = run({"--lf", sample});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < r.out.size();) {
        const std::size_t end = r.out.find('\n', at);
        lines.push_back(r.out.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 40u);   // 160 rows / 4
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 80u);   // 320 columns / 4
    EXPECT_EQ(lines[2], "             ***** *****  ****  ****  ***  ****  ***** *   * *****              ");
    EXPECT_EQ(lines[39], std::string(80, '*'));
}

TEST_F(CliProgram, HelpAndVersionGoToStandardOutput) {
    const CliRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tessarine-cli"), std::string::npos);
    EXPECT_NE(help.out.find("ends quietly by SIGPIPE"), std::string::npos) << "the exit status of a closed pipe";
    EXPECT_EQ(help.err, "");
    const CliRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tessarine-cli 0.1\n");
}

// ---------------------------------------------------------------------------
// Failures: one line on standard error as the error box shows it, status 1,
// nothing on standard output and no file written.

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    std::string message;   // "%D" stands for the test folder
};

class CliFailures : public CliProgram, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CliFailures, PrintTheBoxMessageAndWriteNothing) {
    const FailureCase& c = GetParam();
    WriteFileBytes(dir.file("old.txt"), {'o', 'l', 'd'});
    WriteFileBytes(dir.file("bad.bmp"), {'M', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const TestPicture noise = MakePicture(40, 40, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x * 37 ^ y * 91), static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(x + 7 * y), 255};
    });
    const auto half = [](std::vector<std::uint8_t> bytes) {
        bytes.resize(bytes.size() / 2);
        return bytes;
    };
    WriteFileBytes(dir.file("cut.png"), half(EncodePng(noise)));
    WriteFileBytes(dir.file("cut.jpg"), half(EncodeJpeg(noise, {.quality = 90})));
    WriteFileBytes(dir.file("cut.gif"), half(EncodeGif(MakePicture(40, 40, [](int x, int y) { return Rgba{static_cast<std::uint8_t>(x / 5 * 30), static_cast<std::uint8_t>(y / 5 * 30), 0, 255}; }))));
    WriteFileBytes(dir.file("cut.webp"), half(EncodeWebP(noise, false, false)));
    WriteFileBytes(dir.file("bmp.jpg"), quarterPicture());
    std::vector<std::uint8_t> huge = EncodePng(noise);   // the header's width made 100000 (CRC left wrong)
    huge[17] = 0x01;
    huge[18] = 0x86;
    huge[19] = 0xA0;
    WriteFileBytes(dir.file("bad_header.png"), huge);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"-o", "old.txt", "--ppm", "new.ppm"});
    const auto withFolder = [&](std::string text) {
        if (const auto at = text.find("%D"); at != std::string::npos) text.replace(at, 2, dir.path().string());
        return text;
    };
    for (std::string& arg : args) arg = withFolder(arg);
    const std::string message = withFolder(c.message);
    const CliRun r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, FailureLine(args.back(), message));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(slurp(dir.file("old.txt")), "old");
    EXPECT_FALSE(exists("new.ppm"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailures,
    ::testing::Values(
        FailureCase{"missing_file", {"missing.bmp"}, "Cannot open file missing.bmp."},
        FailureCase{"missing_file_full_path", {"%D/missing.bmp"}, "Cannot open file %D/missing.bmp."},
        FailureCase{"missing_jpeg", {"photo.jpg"}, "Cannot open file photo.jpg."},
        FailureCase{"missing_without_extension", {"photo"}, "Cannot open file photo."},
        FailureCase{"bad_bitmap", {"bad.bmp"}, "Bitmap image is not valid."},
        FailureCase{"bad_step", {"-x", "abc", "quarter.bmp"}, "'abc' is not a valid integer value."},
        FailureCase{"zero_step", {"-y", "0", "quarter.bmp"}, "Division by zero."},
        FailureCase{"zero_step_x", {"-x", "0", "quarter.bmp"}, "Division by zero."},
        FailureCase{"cut_png", {"cut.png"}, "PNG image is not valid."},
        FailureCase{"cut_jpeg", {"cut.jpg"}, "JPEG image is not valid."},
        FailureCase{"cut_gif", {"cut.gif"}, "GIF image is not valid."},
        FailureCase{"cut_webp", {"cut.webp"}, "WebP image is not valid."},
        FailureCase{"damaged_png_header", {"bad_header.png"}, "PNG image is not valid."},
        FailureCase{"bmp_named_jpg", {"bmp.jpg"}, "JPEG image is not valid."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliProgram, UnwritableOutputFails) {
    const CliRun r = run({"-o", "no/such/folder/out.txt", "quarter.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, FailureLine("quarter.bmp", "Cannot create file no/such/folder/out.txt."));
    EXPECT_EQ(r.out, "");
    std::filesystem::create_directory(dir.path() / "folder.txt");
    const CliRun onFolder = run({"-o", "folder.txt", "--ppm", "p.ppm", "quarter.bmp"});
    EXPECT_EQ(onFolder.status, 1);
    EXPECT_EQ(onFolder.err, FailureLine("quarter.bmp", "Cannot create file folder.txt."));
    EXPECT_FALSE(exists("p.ppm"));
}

// ---------------------------------------------------------------------------
// -o through the writer every front end shares: the table of targets.

class CliOutputTargets : public CliProgram, public ::testing::WithParamInterface<WriteTargetCase> {};

TEST_P(CliOutputTargets, OutputOption) {
    // One character a pixel, CR LF line ends: 80 bytes, more than the table's file size limit.
    const std::vector<std::string> convert{"--crlf", "-x", "1", "-y", "1", "quarter.bmp"};
    const std::string text = run(convert).out;
    ASSERT_EQ(text.size(), 80u);
    WriteTarget target(GetParam(), dir.path());
    std::vector<std::string> args{"-o", target.path()};
    args.insert(args.end(), convert.begin(), convert.end());
    CliInput setup;
    setup.unprivileged = GetParam().unprivileged;
    setup.sizeLimit = GetParam().sizeLimit;
    const CliRun r = run(args, setup);
    WriteOutcome outcome = WriteOutcome::Other;
    if (r.status == 0 && r.err.empty()) outcome = WriteOutcome::Written;
    if (r.status == 1 && r.err == FailureLine("quarter.bmp", "Cannot create file " + target.path() + "."))
        outcome = WriteOutcome::CannotCreate;
    if (r.status == 1 && r.err == FailureLine("quarter.bmp", "Stream write error.")) outcome = WriteOutcome::WriteError;
    EXPECT_EQ(r.out, "");
    std::string problems;
    for (const auto& p : target.Problems(text, outcome)) problems += "\n  " + p;
    EXPECT_EQ(problems, "") << "status " << r.status << ", standard error: " << r.err;
}

INSTANTIATE_TEST_SUITE_P(Targets, CliOutputTargets, ::testing::ValuesIn(WriteTargetCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// /dev/stdout is a link to the program's own standard output: written into
// when that is a pipe or a device, followed to the file when it is one; the
// link itself is never replaced. (A link of our own stands in for /dev/stdout,
// which a faulty writer running as root would replace for the whole system.)
TEST_F(CliProgram, OutputToItsOwnStandardOutput) {
    std::filesystem::create_symlink("/proc/self/fd/1", dir.path() / "stdout-link");
    const std::string captured = dir.file("captured.txt");
    CliInput toFile;
    toFile.stdoutPath = captured;
    const CliRun r = run({"-o", "stdout-link", "quarter.bmp"}, toFile);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(captured), "* \n  \n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "stdout-link"));
    CliInput toDevice;
    toDevice.stdoutPath = "/dev/null";
    EXPECT_EQ(run({"-o", "stdout-link", "quarter.bmp"}, toDevice).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "stdout-link"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"captured.txt", "colour.bmp", "quarter.bmp", "stdout-link"}));
}

// Every output is written before any file is put in place: when one fails,
// standard output included, no file is left behind and old files keep their bytes.
struct StagingCase {
    const char* name;
    std::vector<std::string> args;
    CliInput setup;
    std::string message;
};

void PrintTo(const StagingCase& c, std::ostream* out) { *out << c.name; }

class CliStaging : public CliProgram, public ::testing::WithParamInterface<StagingCase> {};

TEST_P(CliStaging, NothingIsLeftBehind) {
    const StagingCase& c = GetParam();
    std::filesystem::create_directory(dir.path() / "folder");
    std::filesystem::create_symlink("/dev/full", dir.path() / "full-link");
    WriteFileBytes(dir.file("old.txt"), {'o', 'l', 'd'});
    const std::vector<std::string> before = entries();
    const CliRun r = run(c.args, c.setup);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, FailureLine(c.args.back(), c.message));
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(slurp(dir.file("old.txt")), "old");
}

CliInput stdoutOn(const std::string& path) {
    CliInput setup;
    setup.stdoutPath = path;
    return setup;
}

CliInput sizeLimit(rlim_t bytes) {
    CliInput setup;
    setup.sizeLimit = bytes;
    return setup;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliStaging,
    ::testing::Values(
        StagingCase{"ppm_names_a_folder", {"-o", "new.txt", "--ppm", "folder", "quarter.bmp"}, {},
                    "Cannot create file folder."},
        StagingCase{"output_names_a_folder", {"-o", "folder", "--ppm", "new.ppm", "quarter.bmp"}, {},
                    "Cannot create file folder."},
        StagingCase{"standard_output_full", {"--ppm", "new.ppm", "quarter.bmp"}, stdoutOn("/dev/full"),
                    "Stream write error."},
        StagingCase{"output_on_a_full_device", {"-o", "full-link", "--ppm", "new.ppm", "quarter.bmp"}, {},
                    "Stream write error."},
        StagingCase{"ppm_past_the_size_limit", {"-o", "old.txt", "--ppm", "new.ppm", "quarter.bmp"}, sizeLimit(64),
                    "Stream write error."},
        // The PPM (29 bytes) is complete when the text (244 bytes) fails.
        StagingCase{"output_past_the_size_limit",
                    {"-x", "1", "-y", "1", "-f", std::string(40, '#'), "-b", std::string(40, '.'), "-o", "old.txt",
                     "--ppm", "new.ppm", "colour.bmp"},
                    sizeLimit(64), "Stream write error."}),
    [](const auto& info) { return std::string(info.param.name); });

// A reader that stops early (| head -c 10) ends the program quietly by SIGPIPE,
// as it ends other tools, and the staged PPM file goes with it.
TEST_F(CliProgram, ClosedPipeEndsQuietlyAndLeavesNoFile) {
    CliInput setup;
    setup.stdoutClosedPipe = true;
    const CliRun r = run({"--ppm", "new.ppm", "quarter.bmp"}, setup);
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(entries(), (std::vector<std::string>{"colour.bmp", "quarter.bmp"}));
}

// A header of 0 x 5 makes a bitmap without pixels but with 5 rows: a vertical
// step of 1 gives five empty lines. 5 x 0 gives none.
TEST_F(CliProgram, HeadersWithoutPixels) {
    struct Case {
        int width;
        int height;
        std::string text;
    };
    for (const Case& c : {Case{0, 5, "\n\n\n\n\n"}, Case{5, 0, ""}}) {
        BmpSpec s;
        s.width = c.width;
        s.height = c.height;
        WriteFileBytes(dir.file("zero.bmp"), BuildBmp(s));
        const CliRun r = run({"-x", "1", "-y", "1", "--ppm", "zero.ppm", "zero.bmp"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.text) << c.width << " x " << c.height;
        EXPECT_EQ(slurp(dir.file("zero.ppm")), ppmOf(c.width, c.height, {}));
    }
}

TEST_F(CliProgram, BadUsageExitsWith2AndAUsageMessage) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"--bogus", "quarter.bmp"}, {"quarter.bmp", "-x"}, {"-d", "12", "quarter.bmp"}, {"-o", "out.txt", "a.bmp", "b.bmp"},
             {"--threshold", "300", "quarter.bmp"}, {"--threshold", "dark", "quarter.bmp"}}) {
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // One line naming the problem, then where to look, as GNU tools do.
        EXPECT_EQ(r.err.rfind("tessarine-cli: ", 0), 0u) << r.err;
        const std::string pointer = "Try 'tessarine-cli --help' for more information.\n";
        ASSERT_GT(r.err.size(), pointer.size()) << r.err;
        EXPECT_EQ(r.err.substr(r.err.size() - pointer.size()), pointer) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    }
}

}  // namespace
}  // namespace tessarine
