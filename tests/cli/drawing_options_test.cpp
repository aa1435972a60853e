// --glyphs, --ramp and --dither: how they are parsed and refused, the glyphs in
// each locale's codeset, and the same text whether the picture's rows are
// turned into text as they are decoded or from its whole bitmap.

#include "cli_runner.h"
#include "cli/locale_text.h"
#include "cli/options.h"
#include "support/bmp_writer.h"
#include "support/picture_encoders.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarine {
namespace {

using namespace test_support;
using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------
// Parsing.

struct StyleCase {
    const char* name;
    std::vector<std::string> args;
    GlyphSet glyphs;
    std::vector<std::string> ramp;
    Dither dither;
    // These defaults are what the parser gives when neither -f, -b nor a two-character ramp sets
    // the strings.
    std::string foreground = "*";
    std::string background = " ";
    DitherStrength strength = DitherStrength::Full();
};

// The options are read in a UTF-8 locale, where every glyph set can be written.
template <typename Case>
class InUtf8Locale : public ::testing::TestWithParam<Case> {
protected:
    // The current LC_CTYPE name is copied into a string before the switch, because the text
    // setlocale returns may be overwritten by its next call.
    void SetUp() override {
        previous_ = std::setlocale(LC_CTYPE, nullptr);
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    }
    // TearDown runs after a GTEST_SKIP too, and previous_ is already set by then, so the locale is
    // always restored.
    void TearDown() override { std::setlocale(LC_CTYPE, previous_.c_str()); }
    std::string previous_;
};

class DrawingOptions : public InUtf8Locale<StyleCase> {};

// Only the parser runs; no file is read, so "p.png" need not exist.
TEST_P(DrawingOptions, AreParsed) {
    const StyleCase& c = GetParam();
    std::vector<std::string> args = c.args;
    // A picture name is appended so that every case is a complete Convert command line.
    args.push_back("p.png");
    const cli::ParsedCommandLine parsed = cli::ParseCommandLine(args);
    ASSERT_EQ(parsed.action, cli::Action::Convert) << parsed.problem;
    const ArtStyle& style = parsed.options.style;
    EXPECT_EQ(style.glyphs, c.glyphs);
    EXPECT_EQ(style.ramp, c.ramp);
    EXPECT_EQ(style.dither, c.dither);
    EXPECT_EQ(style.ditherStrength, c.strength);
    EXPECT_EQ(parsed.options.settings.foreground, c.foreground);
    EXPECT_EQ(parsed.options.settings.background, c.background);
    // A Strings set has no per-pattern texts; any other set has 1 << Dots() of them.
    EXPECT_EQ(style.glyphTexts.size(), c.glyphs == GlyphSet::Strings ? 0u : std::size_t{1} << DotsOf(c.glyphs).Dots());
}

// The name lambda makes each case's name the test's name, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, DrawingOptions,
    ::testing::Values(
        StyleCase{"defaults", {}, GlyphSet::Strings, {}, Dither::None},
        StyleCase{"braille", {"--glyphs", "braille"}, GlyphSet::Braille, {}, Dither::None},
        StyleCase{"sextants_dithered", {"--glyphs=sextants", "--dither", "atkinson"}, GlyphSet::Sextants, {}, Dither::Atkinson},
        StyleCase{"quadrants", {"--glyphs", "quadrants", "--dither=ordered"}, GlyphSet::Quadrants, {}, Dither::Ordered},
        StyleCase{"halves", {"--glyphs", "halves", "--dither", "none"}, GlyphSet::Halves, {}, Dither::None},
        StyleCase{"strings_named", {"--glyphs", "strings", "-f", "#"}, GlyphSet::Strings, {}, Dither::None, "#"},
        StyleCase{"strings_dithered", {"--dither", "floyd-steinberg"}, GlyphSet::Strings, {}, Dither::FloydSteinberg},
        StyleCase{"ramp", {"--ramp", " .:-=+*#%@"}, GlyphSet::Strings, {" ", ".", ":", "-", "=", "+", "*", "#", "%", "@"}, Dither::None},
        StyleCase{"ramp_of_multibyte_characters", {"--ramp", " \u2591\u2592\u2593\u2588"}, GlyphSet::Strings,
                  {" ", "\u2591", "\u2592", "\u2593", "\u2588"}, Dither::None},
        // Two characters are the two strings, lightest first.
        StyleCase{"ramp_of_two", {"--ramp", ".#"}, GlyphSet::Strings, {}, Dither::None, "#", "."},
        StyleCase{"ramp_of_two_dithered", {"--ramp", " @", "--dither", "atkinson"}, GlyphSet::Strings, {}, Dither::Atkinson, "@", " "},
        StyleCase{"braille_damped", {"--glyphs", "braille", "--dither", "floyd-steinberg", "--dither-strength", "60"},
                  GlyphSet::Braille, {}, Dither::FloydSteinberg, "*", " ", DitherStrength::Percent(60)},
        StyleCase{"sextants_by_contrast", {"--glyphs", "sextants", "--dither", "floyd-steinberg", "--dither-strength", "auto"},
                  GlyphSet::Sextants, {}, Dither::FloydSteinberg, "*", " ", DitherStrength::FollowingContrast()},
        // The strength may come before the method; 0 carries nothing on.
        StyleCase{"strength_first", {"--dither-strength=0", "--dither", "ordered"}, GlyphSet::Strings, {}, Dither::Ordered,
                  "*", " ", DitherStrength::Percent(0)}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    std::string problem;
};

class DrawingRefusals : public InUtf8Locale<RefusalCase> {};

// Each refusal must be BadUsage with exactly this message; "-0", "0.5" and "AUTO" are refused even
// though they read as 0, a fraction of a percent and auto.
TEST_P(DrawingRefusals, AreBadUsage) {
    std::vector<std::string> args = GetParam().args;
    args.push_back("p.png");
    const cli::ParsedCommandLine parsed = cli::ParseCommandLine(args);
    EXPECT_EQ(parsed.action, cli::Action::BadUsage);
    EXPECT_EQ(parsed.problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawingRefusals,
    ::testing::Values(
        RefusalCase{"unknown_glyphs", {"--glyphs", "dots"}, "invalid glyph set 'dots' (braille, sextants, quadrants, halves or strings)"},
        RefusalCase{"unknown_dither", {"--dither", "fs"}, "invalid dither method 'fs' (none, floyd-steinberg, atkinson or ordered)"},
        RefusalCase{"strength_over_100", {"--dither", "atkinson", "--dither-strength", "101"},
                    "invalid dither strength '101' (0 to 100, in percent, or auto)"},
        RefusalCase{"strength_signed", {"--dither", "atkinson", "--dither-strength", "-0"},
                    "invalid dither strength '-0' (0 to 100, in percent, or auto)"},
        RefusalCase{"strength_fraction", {"--dither", "atkinson", "--dither-strength", "0.5"},
                    "invalid dither strength '0.5' (0 to 100, in percent, or auto)"},
        RefusalCase{"strength_auto_in_capitals", {"--dither", "atkinson", "--dither-strength", "AUTO"},
                    "invalid dither strength 'AUTO' (0 to 100, in percent, or auto)"},
        RefusalCase{"strength_without_dithering", {"--glyphs", "braille", "--dither-strength", "50"},
                    "--dither-strength scales dithering: it needs --dither floyd-steinberg, atkinson or ordered"},
        RefusalCase{"strength_auto_without_dithering", {"--glyphs", "sextants", "--dither-strength", "auto"},
                    "--dither-strength scales dithering: it needs --dither floyd-steinberg, atkinson or ordered"},
        RefusalCase{"strength_with_dither_none", {"--dither", "none", "--dither-strength", "100"},
                    "--dither-strength scales dithering: it needs --dither floyd-steinberg, atkinson or ordered"},
        RefusalCase{"ramp_of_one", {"--ramp", "#"}, "invalid ramp '#' (2 to 256 characters, lightest first)"},
        RefusalCase{"empty_ramp", {"--ramp", ""}, "invalid ramp '' (2 to 256 characters, lightest first)"},
        RefusalCase{"ramp_not_text", {"--ramp", "a\xFF"}, "invalid ramp 'a\xFF': not text in the locale's character set"},
        RefusalCase{"glyphs_and_ramp", {"--glyphs", "braille", "--ramp", " .#"}, "--glyphs and --ramp cannot be used together"},
        RefusalCase{"glyphs_and_strings", {"--glyphs", "halves", "-f", "#"},
                    "--glyphs draws its own characters: --fg (-f) and --bg (-b) cannot be used with it"},
        RefusalCase{"ramp_and_strings", {"-b", ".", "--ramp", " .#"},
                    "--ramp draws its own characters: --fg (-f) and --bg (-b) cannot be used with it"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The glyphs in a codeset.

struct CodesetCase {
    const char* name;
    GlyphSet set;
    std::string codeset;
    bool holds;
    std::string fullBlock;   // the bytes of the last pattern, when it holds them
};

class GlyphCodesets : public ::testing::TestWithParam<CodesetCase> {};

// GlyphTextsIn gives no value when the codeset cannot write the set; when it can, the last text is
// compared byte for byte with fullBlock.
TEST_P(GlyphCodesets, HoldTheGlyphsOrSaySo) {
    const CodesetCase& c = GetParam();
    const auto texts = cli::GlyphTextsIn(c.set, c.codeset);
    ASSERT_EQ(texts.has_value(), c.holds);
    if (texts) {
        EXPECT_EQ(texts->back(), c.fullBlock);
    }
}

// The ASCII codeset still yields the UTF-8 glyphs, while GB2312, Latin-1 and an unknown name give
// none.
INSTANTIATE_TEST_SUITE_P(
    Codesets, GlyphCodesets,
    ::testing::Values(
        CodesetCase{"utf8_braille", GlyphSet::Braille, "UTF-8", true, "\u28FF"},
        CodesetCase{"c_locale_braille_as_utf8", GlyphSet::Braille, "ANSI_X3.4-1968", true, "\u28FF"},
        CodesetCase{"c_locale_sextants_as_utf8", GlyphSet::Sextants, "ANSI_X3.4-1968", true, "\u2588"},
        // GB18030 holds every character, in its own bytes.
        CodesetCase{"gb18030_braille", GlyphSet::Braille, "GB18030", true, "\x81\x37\xEE\x39"},
        CodesetCase{"gb18030_halves", GlyphSet::Halves, "GB18030", true, "\xA8\x80"},
        // The old PC code page has the half blocks, but no braille or quadrant.
        CodesetCase{"cp437_halves", GlyphSet::Halves, "CP437", true, "\xDB"},
        CodesetCase{"cp437_quadrants", GlyphSet::Quadrants, "CP437", false, ""},
        CodesetCase{"latin1_braille", GlyphSet::Braille, "ISO-8859-1", false, ""},
        CodesetCase{"gb2312_braille", GlyphSet::Braille, "GB2312", false, ""},
        CodesetCase{"unknown_codeset", GlyphSet::Halves, "NO-SUCH-CODESET", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The program in a locale.

class DrawingProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // 4 x 8, the left half dark: at dots of 2 x 2 pixels one braille
        // character of dots 1, 2, 3 and 7.
        WriteFileBytes(dir.file("left.png"), EncodePng(MakePicture(4, 8, [](int x, int) {
                                                  // Columns 0 and 1 are black and columns 2 and 3
                                                  // white, over all 8 rows.
                                                  return x < 2 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
                                              })));
    }
    // Runs the program with the temporary folder as its working directory, so bare names like
    // "left.png" resolve there.
    CliRun run(std::vector<std::string> args, const CliInput& setup = {}) { return RunCli(dir, args, setup); }
    TempDir dir;
};

struct LocaleCase {
    const char* name;
    std::string locale;
    int status;
    std::string out;
    // Compared as a prefix of standard error; an empty errStart matches any output.
    std::string errStart;
};

class DrawingLocales : public DrawingProgram, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(DrawingLocales, WriteTheGlyphsInTheLocalesCodeset) {
    const LocaleCase& c = GetParam();
    // C and POSIX always exist; any other locale is tried in this process, the previous one
    // restored, and the test skipped when the locale is missing.
    if (c.locale != "C" && c.locale != "POSIX") {
        const std::string previous = std::setlocale(LC_CTYPE, nullptr);
        const bool available = std::setlocale(LC_CTYPE, c.locale.c_str()) != nullptr;
        std::setlocale(LC_CTYPE, previous.c_str());
        if (!available) GTEST_SKIP() << "no " << c.locale << " locale";
    }
    // Two pixels per dot in each direction turn the 4 x 8 picture into a single braille character.
    const CliRun r = run({"--lf", "--glyphs", "braille", "-x", "2", "-y", "2", "left.png"}, {.locale = c.locale});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart);
}

// C and POSIX write the same UTF-8 character as C.UTF-8, matching GlyphTextsIn's ASCII case;
// GB2312 exits with status 2 and writes nothing on standard output.
INSTANTIATE_TEST_SUITE_P(
    Locales, DrawingLocales,
    ::testing::Values(LocaleCase{"c", "C", 0, "\u2847\n", ""}, LocaleCase{"posix", "POSIX", 0, "\u2847\n", ""},
                      LocaleCase{"c_utf8", "C.UTF-8", 0, "\u2847\n", ""},
                      LocaleCase{"gb2312", "zh_CN.gb2312", 2, "",
                                 "tessarine-cli: the locale's character set (GB2312) cannot show these glyphs; use a UTF-8 locale\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Streamed rows against the whole bitmap ("-d 24" keeps a 24-bit bitmap as it
// is and takes the whole-bitmap path).

TestPicture spread(int width, int height) {
    // Deterministic values that vary in every direction: at (1, 1) v is 77, green (231 + 1) % 256
    // = 232 and blue 5; blue wraps past x = 51.
    return MakePicture(width, height, [](int x, int y) {
        const auto v = static_cast<std::uint8_t>((x * 29 + y * 47 + x * y) % 256);
        return Rgba{v, static_cast<std::uint8_t>((v * 3 + y) % 256), static_cast<std::uint8_t>(x * 5), 255};
    });
}

struct SameTextCase {
    const char* name;
    std::vector<std::string> args;
};

class DrawingPaths : public DrawingProgram, public ::testing::WithParamInterface<SameTextCase> {
protected:
    void SetUp() override {
        DrawingProgram::SetUp();
        WriteFileBytes(dir.file("a.png"), EncodePng(spread(61, 43)));
        WriteFileBytes(dir.file("a.jpg"), EncodeJpeg(spread(61, 43), {.quality = 85}));
        // The same picture with orientation 4, so both paths must apply the orientation and still
        // agree.
        WriteFileBytes(dir.file("upside_down.jpg"), EncodeJpeg(spread(61, 43), {.quality = 85, .orientation = 4}));
        WriteFileBytes(dir.file("a.webp"), EncodeWebP(spread(61, 43), true, false));
        WriteFileBytes(dir.file("interlaced.png"), EncodePng(spread(61, 43), {.layout = PngLayout::Rgb8, .interlaced = true}));
        // GIF gets a grey version of the same v, one value per pixel, with no green or blue
        // variation.
        WriteFileBytes(dir.file("a.gif"), EncodeGif(MakePicture(61, 43, [](int x, int y) {
                                              const auto v = static_cast<std::uint8_t>((x * 29 + y * 47 + x * y) % 256);
                                              return Rgba{v, v, v, 255};
                                          })));
    }
};

// Each file is run twice, once with "-d 24" in front to take the whole-bitmap path, and the two
// outputs must match.
TEST_P(DrawingPaths, GiveTheSameTextAsTheWholeBitmap) {
    for (const char* file : {"a.png", "interlaced.png", "a.jpg", "upside_down.jpg", "a.gif", "a.webp"}) {
        SCOPED_TRACE(file);
        std::vector<std::string> args = GetParam().args;
        args.push_back(file);
        std::vector<std::string> wholeArgs = args;
        // The options go at the front, before the mode's own arguments and the file name.
        wholeArgs.insert(wholeArgs.begin(), {"-d", "24"});
        const CliRun streamed = run(args, {.locale = "C.UTF-8"});
        const CliRun whole = run(wholeArgs, {.locale = "C.UTF-8"});
        // Only the streamed run's status is checked; a failing whole run shows up as a difference
        // in output.
        EXPECT_EQ(streamed.status, 0) << streamed.err;
        EXPECT_EQ(streamed.out, whole.out);
        // Without this, two runs that both wrote nothing would count as agreeing.
        EXPECT_FALSE(streamed.out.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DrawingPaths,
    ::testing::Values(SameTextCase{"braille", {"--glyphs", "braille", "-x", "1"}},
                      SameTextCase{"sextants_threshold", {"--glyphs", "sextants", "--threshold", "90", "-x", "2"}},
                      SameTextCase{"quadrants_inverted", {"--glyphs", "quadrants", "--invert", "-x", "1", "-y", "1"}},
                      SameTextCase{"halves_columns", {"--glyphs", "halves", "--columns", "13"}},
                      SameTextCase{"braille_floyd_steinberg", {"--glyphs", "braille", "--dither", "floyd-steinberg", "-x", "1"}},
                      SameTextCase{"sextants_atkinson", {"--glyphs", "sextants", "--dither", "atkinson", "--columns", "9"}},
                      SameTextCase{"quadrants_ordered_level_200", {"--glyphs", "quadrants", "--dither", "ordered", "--threshold", "200"}},
                      SameTextCase{"strings_atkinson", {"--dither", "atkinson", "-x", "2", "-y", "3"}},
                      SameTextCase{"ramp", {"--ramp", " .:-=+*#%@", "-x", "2"}},
                      SameTextCase{"ramp_ordered_rows", {"--ramp", " .:-=+*#%@", "--dither", "ordered", "--rows", "7"}},
                      SameTextCase{"ramp_of_two", {"--ramp", ".#", "-x", "1", "-y", "1"}},
                      SameTextCase{"sextants_damped_columns",
                                   {"--glyphs", "sextants", "--dither", "floyd-steinberg", "--dither-strength", "30", "--columns", "9"}},
                      SameTextCase{"braille_ordered_half", {"--glyphs", "braille", "--dither", "ordered", "--dither-strength", "50", "-x", "1"}},
                      SameTextCase{"sextants_by_contrast_columns",
                                   {"--glyphs", "sextants", "--dither", "floyd-steinberg", "--dither-strength", "auto", "--columns", "9"}},
                      SameTextCase{"braille_by_contrast", {"--glyphs", "braille", "--dither", "atkinson", "--dither-strength", "auto", "-x", "1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --columns counts characters and gives exactly that many on every line (the
// picture has pixels enough), --rows exactly that many lines.
struct FitCase {
    const char* name;
    std::vector<std::string> args;
    std::size_t characters;   // on every line
    // A zero in either count skips that check for the case.
    std::size_t lines;        // 0: not checked
};

class DrawingFits : public DrawingProgram {
protected:
    void SetUp() override {
        DrawingProgram::SetUp();
        WriteFileBytes(dir.file("a.png"), EncodePng(spread(61, 43)));
    }
};

// Collects only text that ends in a newline: "a\nb" gives {"a"}, and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
    return lines;
}

// UTF-8 characters: bytes that do not continue one.
std::size_t charactersOf(const std::string& line) {
    std::size_t n = 0;
    // Counts every byte whose top two bits are not 10, so the three bytes E2 A1 87 of U+2847 count
    // as one character.
    for (const char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

TEST_F(DrawingFits, GiveExactlyTheCharactersAsked) {
    for (const FitCase& c : {FitCase{"braille", {"--glyphs", "braille", "--columns", "23"}, 23, 0},
                             FitCase{"sextants_dithered", {"--glyphs", "sextants", "--dither", "atkinson", "--columns", "17"}, 17, 0},
                             FitCase{"quadrants_box", {"--glyphs", "quadrants", "--columns", "30", "--rows", "4"}, 0, 4},
                             FitCase{"halves_rows", {"--glyphs", "halves", "--rows", "9"}, 0, 9},
                             FitCase{"ramp_columns", {"--ramp", " .:#", "--columns", "29"}, 29, 0},
                             FitCase{"strings_dithered", {"--dither", "floyd-steinberg", "--columns", "31"}, 31, 0}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        // --lf and the file go after the mode's options; every line is then checked, including the
        // last.
        args.insert(args.end(), {"--lf", "a.png"});
        const CliRun r = run(args, {.locale = "C.UTF-8"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = linesOf(r.out);
        ASSERT_FALSE(lines.empty());
        if (c.lines != 0) {
            EXPECT_EQ(lines.size(), c.lines);
        }
        for (const std::string& line : lines) {
            if (c.characters != 0) {
                EXPECT_EQ(charactersOf(line), c.characters);
            }
        }
    }
}

// --dither-strength reaches the dithering: a row of four units of luma 80
// (worked out in the quantizer's tables) keeps one light unit at full strength
// and none at half; at 0 each unit takes its own tone.
TEST_F(DrawingProgram, DitherStrengthScalesTheErrorCarriedOn) {
    // A uniform 4 x 1 row at luma 80, one unit per pixel because of -x 1 -y 1.
    WriteFileBytes(dir.file("grey.png"), EncodePng(MakePicture(4, 1, [](int, int) { return Rgba{80, 80, 80, 255}; })));
    for (const auto& [strength, text] : std::vector<std::pair<std::string, std::string>>{
             {"100", "** *\n"}, {"50", "****\n"}, {"0", "****\n"}, {"auto", "****\n"}}) {
        const CliRun r = run({"--lf", "-x", "1", "-y", "1", "--dither", "floyd-steinberg", "--dither-strength", strength, "grey.png"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, text) << strength;
    }
}

// --dither-strength auto follows the contrast: on a white row over two rows of
// luma 160 (the quantizer's contrast_edge_below_white), the row under the edge
// carries its error in full and the smooth row below it 30 %. Full strength
// also darkens a unit of the smooth row; 30 % throughout moves the edge's down.
TEST_F(DrawingProgram, DitherStrengthAutoFollowsTheContrast) {
    // A 3 x 3 picture: a white top row over two rows at 160, so the only contrast is at the first
    // edge.
    WriteFileBytes(dir.file("edge.png"), EncodePng(MakePicture(3, 3, [](int, int y) {
                       const std::uint8_t v = y == 0 ? 255 : 160;
                       return Rgba{v, v, v, 255};
                   })));
    for (const auto& [strength, text] : std::vector<std::pair<std::string, std::string>>{
             {"auto", "   \n * \n   \n"}, {"100", "   \n * \n  *\n"}, {"30", "   \n   \n * \n"}}) {
        const CliRun r = run({"--lf", "-x", "1", "-y", "1", "--dither", "floyd-steinberg", "--dither-strength", strength, "edge.png"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, text) << strength;
    }
}

// --threshold auto picks the level from the whole picture in every mode; a
// flat picture keeps the default level.
TEST_F(DrawingProgram, AutoThresholdWorksInEveryMode) {
    // Four modes: braille, dithered halves, a ramp, and ordered dithering with the default
    // strings.
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"--glyphs", "braille"}, {"--glyphs", "halves", "--dither", "atkinson"}, {"--ramp", " .+#"},
          {"--dither", "ordered"}}) {
        std::vector<std::string> args = mode;
        args.insert(args.end(), {"--lf", "-x", "2", "-y", "2"});
        std::vector<std::string> automatic = args;
        // The automatic and the fixed runs differ only in the threshold, which comes just before
        // the file name.
        automatic.insert(automatic.end(), {"--threshold", "auto", "left.png"});
        args.insert(args.end(), {"--threshold", "128", "left.png"});
        const CliRun a = run(automatic, {.locale = "C.UTF-8"});
        EXPECT_EQ(a.status, 0) << a.err;
        // Two lumas only (0 and 255): any level between them splits the same way.
        EXPECT_EQ(a.out, run(args, {.locale = "C.UTF-8"}).out) << mode.front();
    }
}

}  // namespace
}  // namespace tessarine
