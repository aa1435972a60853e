// The command line of tessarine-cli, parsed: every option form, the defaults,
// the depth mapping and bad usage.

#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarine::cli {
namespace {

// Checks how the command line is parsed into an action (Convert, Help, Version or BadUsage), the
// Options a conversion uses, and the problem text for bad usage, plus the standalone value parsers
// ParseDepth, ParseThreshold and ParseCellCount. Each test builds a fresh argument list, so no
// state carries between tests. The fixed-row tests call parse, which passes its list straight to
// ParseCommandLine, and the parameterized ones call ParseCommandLine on each row's list. Values
// are checked both through the full parser and, where a parser is exposed, on their own, so an
// option form and its value rules are tested apart.
ParsedCommandLine parse(std::vector<std::string> args) { return ParseCommandLine(args); }

// With only a picture given, every setting keeps its default: the steps stay as the text "4", not
// a number, the optional depth, output and ppm targets stay unset, and line ends default to LF.
TEST(CliOptions, DefaultsAreTheSettingsPanelsOwn) {
    const auto parsed = parse({"pic.bmp"});
    ASSERT_EQ(parsed.action, Action::Convert);
    const Options& o = parsed.options;
    EXPECT_EQ(o.pictures, std::vector<std::string>{"pic.bmp"});
    EXPECT_EQ(o.settings.stepXText, "4");
    EXPECT_EQ(o.settings.stepYText, "4");
    EXPECT_EQ(o.settings.foreground, "*");
    EXPECT_EQ(o.settings.background, " ");
    EXPECT_FALSE(o.depth);
    EXPECT_FALSE(o.outputFile);
    EXPECT_FALSE(o.ppmFile);
    EXPECT_TRUE(o.lfLineEnds) << "LF, as Unix tools write";
    EXPECT_FALSE(o.noText);
}

// Every field but name and args defaults to what an untouched command line yields, so a row lists
// only what it changes; "short_attached" sets stepX to "2" and stepY to "$10" and keeps "*", " "
// and "p.bmp".
struct ValueCase {
    const char* name;
    std::vector<std::string> args;
    std::string stepX = "4", stepY = "4", fg = "*", bg = " ";
    std::string picture = "p.bmp";
};

class CliValues : public ::testing::TestWithParam<ValueCase> {};

// Values are stored as the exact text given, with no trimming or number check at this stage, which
// is why "  4", "$10" and "-3" all reach the settings unchanged.
TEST_P(CliValues, AreTakenExactlyAsGiven) {
    const ValueCase& c = GetParam();
    const auto parsed = ParseCommandLine(c.args);
    ASSERT_EQ(parsed.action, Action::Convert) << parsed.problem;
    EXPECT_EQ(parsed.options.settings.stepXText, c.stepX);
    EXPECT_EQ(parsed.options.settings.stepYText, c.stepY);
    EXPECT_EQ(parsed.options.settings.foreground, c.fg);
    EXPECT_EQ(parsed.options.settings.background, c.bg);
    EXPECT_EQ(parsed.options.pictures, std::vector<std::string>{c.picture});
}

// In "values_that_look_like_options" each option takes the next argument whatever it looks like:
// -x takes "-3", -f takes "-b", and -b takes "--lf". "--fg==" yields "=" because only the first
// '=' splits name from value, and after "--" even "-x.bmp" is a picture.
INSTANTIATE_TEST_SUITE_P(
    Forms, CliValues,
    ::testing::Values(
        ValueCase{"short", {"-x", "2", "-y", "3", "-f", "#", "-b", ".", "p.bmp"}, "2", "3", "#", "."},
        ValueCase{"long", {"--step-x", "2", "--step-y", "3", "--fg", "#", "--bg", ".", "p.bmp"}, "2", "3", "#", "."},
        ValueCase{"long_with_equals", {"--step-x=2", "--step-y=", "--fg==", "--bg=a b", "p.bmp"}, "2", "", "=", "a b"},
        ValueCase{"short_attached", {"-x2", "-y$10", "p.bmp"}, "2", "$10"},
        ValueCase{"leading_blanks_kept", {"-x", "  4", "p.bmp"}, "  4"},
        ValueCase{"empty_strings", {"-f", "", "-b", "", "p.bmp"}, "4", "4", "", ""},
        ValueCase{"values_that_look_like_options", {"-x", "-3", "-f", "-b", "-b", "--lf", "p.bmp"}, "-3", "4", "-b", "--lf"},
        ValueCase{"picture_first", {"p.bmp", "-x", "8"}, "8"},
        ValueCase{"last_one_wins", {"-x", "1", "-x", "2", "p.bmp"}, "2"},
        ValueCase{"picture_after_double_dash", {"--", "-x.bmp"}, "4", "4", "*", " ", "-x.bmp"},
        ValueCase{"lone_dash_is_a_picture", {"-"}, "4", "4", "*", " ", "-"},
        ValueCase{"multibyte_strings", {"-f", "\xe2\x96\x88", "-b", "\xc2\xb7", "p.bmp"}, "4", "4", "\xe2\x96\x88", "\xc2\xb7"}),
    [](const auto& info) { return std::string(info.param.name); });

// Output and ppm files are accepted both as separate arguments and in the --name=value form.
TEST(CliOptions, FlagsAndFiles) {
    const auto parsed = parse({"--lf", "--no-text", "-o", "out.txt", "--ppm", "p.ppm", "p.bmp"});
    ASSERT_EQ(parsed.action, Action::Convert);
    EXPECT_TRUE(parsed.options.lfLineEnds);
    EXPECT_TRUE(parsed.options.noText);
    EXPECT_EQ(parsed.options.outputFile, "out.txt");
    EXPECT_EQ(parsed.options.ppmFile, "p.ppm");
    EXPECT_EQ(parse({"--output=o.txt", "--ppm=x.ppm", "p.bmp"}).options.outputFile, "o.txt");
}

// --lf and --crlf set the same field, so whichever comes later wins: {"--crlf", "--lf"} ends with
// LF, {"--lf", "--crlf"} with CRLF.
TEST(CliOptions, LineEndsAreLfUnlessCrlfIsLast) {
    const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
        {{"p.bmp"}, true}, {{"--lf", "p.bmp"}, true}, {{"--crlf", "p.bmp"}, false},
        {{"--crlf", "--lf", "p.bmp"}, true}, {{"--lf", "--crlf", "p.bmp"}, false}};
    for (const auto& [args, lf] : cases) {
        const auto parsed = parse(args);
        ASSERT_EQ(parsed.action, Action::Convert) << args.front();
        EXPECT_EQ(parsed.options.lfLineEnds, lf) << args.front() << " " << args[1];
    }
}

// Pictures accumulate in command-line order between options: "a.png", then "-" for standard input,
// then "-b.bmp" once "--" has ended the options.
TEST(CliOptions, SeveralPicturesKeepTheirOrder) {
    const auto parsed = parse({"a.png", "-x", "2", "-", "--", "-b.bmp"});
    ASSERT_EQ(parsed.action, Action::Convert) << parsed.problem;
    EXPECT_EQ(parsed.options.pictures, (std::vector<std::string>{"a.png", "-", "-b.bmp"}));
    EXPECT_EQ(parsed.options.settings.stepXText, "2") << "options hold for every picture";
}

// The text must match a table entry exactly, with "15" and "16" both giving pf16bit; any other
// case, blank or number fails, and each entry is checked through ParseDepth, -d and --depth=.
TEST(CliOptions, DepthMapsAsTheMenuDoes) {
    const std::vector<std::pair<std::string, TPixelFormat>> depths = {
        {"device", pfDevice}, {"1", pf1bit}, {"4", pf4bit}, {"8", pf8bit},
        {"15", pf16bit}, {"16", pf16bit}, {"24", pf24bit}, {"32", pf32bit}};
    for (const auto& [text, format] : depths) {
        EXPECT_EQ(ParseDepth(text), format) << text;
        EXPECT_EQ(parse({"-d", text, "p.bmp"}).options.depth, format) << text;
        EXPECT_EQ(parse({"--depth=" + text, "p.bmp"}).options.depth, format) << text;
    }
    for (const char* bad : {"", "2", "0", "custom", "Device", " 8", "8 ", "64"}) EXPECT_FALSE(ParseDepth(bad)) << bad;
}

// A level is decimal digits only, from 0 to 256 inclusive, with leading zeros allowed ("007" gives
// 7); signs, blanks, hex, exponents and other case spellings of "auto" are refused, and a too-long
// number is refused rather than wrapped. Only the exact text "auto" sets fromPicture, and leaving
// the option out leaves threshold empty.
TEST(CliOptions, ThresholdIsALevelOrAuto) {
    for (const auto& [text, level] : std::vector<std::pair<std::string, int>>{
             {"0", 0}, {"1", 1}, {"128", 128}, {"255", 255}, {"256", 256}, {"007", 7}}) {
        const auto choice = ParseThreshold(text);
        ASSERT_TRUE(choice) << text;
        EXPECT_FALSE(choice->fromPicture) << text;
        EXPECT_EQ(choice->level.Level(), level) << text;
        const auto parsed = parse({"--threshold", text, "p.bmp"});
        ASSERT_EQ(parsed.action, Action::Convert) << text;
        EXPECT_EQ(parsed.options.threshold->level.Level(), level) << text;
    }
    const auto automatic = parse({"--threshold=auto", "p.bmp"});
    ASSERT_EQ(automatic.action, Action::Convert);
    EXPECT_TRUE(automatic.options.threshold->fromPicture);
    for (const char* bad : {"", "-1", "-0", "+0", "257", "1000", "+5", " 5", "5 ", "12x", "1e2", "0x10", "Auto", "AUTO",
                            "99999999999999999999"})
        EXPECT_FALSE(ParseThreshold(bad)) << bad;
    EXPECT_FALSE(parse({"p.bmp"}).options.threshold);
}

// --invert only sets the flag; the foreground and background strings are not swapped.
TEST(CliOptions, InvertIsAGenerateSetting) {
    EXPECT_FALSE(parse({"p.bmp"}).options.settings.invert);
    const auto parsed = parse({"--invert", "p.bmp"});
    ASSERT_EQ(parsed.action, Action::Convert);
    EXPECT_TRUE(parsed.options.settings.invert);
    EXPECT_EQ(parsed.options.settings.foreground, "*") << "the strings stay as given";
}

// Help or version is chosen wherever the flag stands, even after a picture or before an unknown
// option such as "--bogus", which is then not reported. The one exception is when the flag text is
// consumed as another option's value.
TEST(CliOptions, HelpAndVersionWinWhereTheyStand) {
    EXPECT_EQ(parse({"--help"}).action, Action::Help);
    EXPECT_EQ(parse({"-h"}).action, Action::Help);
    EXPECT_EQ(parse({"p.bmp", "--version"}).action, Action::Version);
    EXPECT_EQ(parse({"--version", "--bogus"}).action, Action::Version);
    EXPECT_EQ(parse({"-f", "--help", "p.bmp"}).action, Action::Convert) << "a value, not an option";
    EXPECT_EQ(kVersionText, "tessarine-cli 0.1\n");
}

struct BadCase {
    const char* name;
    std::vector<std::string> args;
};

class CliBadUsage : public ::testing::TestWithParam<BadCase> {};

// A problem must be non-empty and a single line.
TEST_P(CliBadUsage, IsReportedWithAProblem) {
    const auto parsed = ParseCommandLine(GetParam().args);
    EXPECT_EQ(parsed.action, Action::BadUsage);
    EXPECT_FALSE(parsed.problem.empty());
    EXPECT_EQ(parsed.problem.find('\n'), std::string::npos);
}

// Output and ppm targets name one file, so they fail with two pictures. Flags given a value fail,
// and the short cluster "-hx" is bad usage rather than help.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadUsage,
    ::testing::Values(BadCase{"nothing", {}}, BadCase{"no_picture", {"-x", "2"}},
                      BadCase{"output_with_two_pictures", {"-o", "out.txt", "a.bmp", "b.bmp"}},
                      BadCase{"ppm_with_two_pictures", {"a.bmp", "--ppm", "a.ppm", "b.bmp"}},
                      BadCase{"unknown_short", {"-q", "a.bmp"}},
                      BadCase{"unknown_long", {"--quiet", "a.bmp"}}, BadCase{"missing_value", {"a.bmp", "-x"}},
                      BadCase{"missing_long_value", {"a.bmp", "--output"}},
                      BadCase{"bad_depth", {"-d", "7", "a.bmp"}}, BadCase{"flag_with_value", {"--lf=1", "a.bmp"}},
                      BadCase{"crlf_with_value", {"--crlf=1", "a.bmp"}},
                      BadCase{"short_flag_with_value", {"-hx", "a.bmp"}},
                      BadCase{"threshold_too_high", {"--threshold", "257", "a.bmp"}},
                      BadCase{"threshold_negative", {"--threshold=-1", "a.bmp"}},
                      BadCase{"threshold_negative_zero", {"--threshold", "-0", "a.bmp"}},
                      BadCase{"threshold_empty", {"--threshold=", "a.bmp"}},
                      BadCase{"threshold_missing", {"a.bmp", "--threshold"}},
                      BadCase{"invert_with_value", {"--invert=yes", "a.bmp"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine::cli

namespace tessarine::cli {
namespace {

// "-" is a picture both after other options and after "--".
TEST(CliOptions, DashAloneIsStandardInput) {
    EXPECT_EQ(parse({"-x", "2", "-"}).options.pictures, std::vector<std::string>{"-"});
    EXPECT_EQ(parse({"--", "-"}).options.pictures, std::vector<std::string>{"-"});
}

// The Given flags record that a step option appeared, not that its value changed: "-x 4" matches
// the default text yet sets stepXGiven. Columns stays empty when not given.
TEST(CliOptions, ColumnsAndRowsAreCounts) {
    const auto parsed = parse({"--columns", "80", "--rows=25", "p.png"});
    ASSERT_EQ(parsed.action, Action::Convert);
    EXPECT_EQ(parsed.options.columns, 80);
    EXPECT_EQ(parsed.options.rows, 25);
    EXPECT_FALSE(parsed.options.stepXGiven);
    EXPECT_FALSE(parsed.options.stepYGiven);
    const auto steps = parse({"-x", "4", "--step-y=4", "p.png"});
    EXPECT_TRUE(steps.options.stepXGiven) << "given, even as the default text";
    EXPECT_TRUE(steps.options.stepYGiven);
    EXPECT_FALSE(steps.options.columns);
}

// A cell count is plain decimal digits from 1 up to 2147483647, the int32 maximum; zero, signs,
// blanks, decimals and 2147483648 give nullopt.
TEST(CliOptions, CellCountsAreWholeNumbersFromOne) {
    for (const auto& [text, value] : std::vector<std::pair<std::string, std::optional<std::int32_t>>>{
             {"1", 1}, {"2147483647", 2147483647}, {"007", 7}, {"0", std::nullopt}, {"-1", std::nullopt},
             {"+3", std::nullopt}, {" 3", std::nullopt}, {"3 ", std::nullopt}, {"3.0", std::nullopt},
             {"2147483648", std::nullopt}, {"", std::nullopt}, {"x", std::nullopt}})
        EXPECT_EQ(ParseCellCount(text), value) << "'" << text << "'";
}

// The conflict is per direction and holds in either order: columns with a horizontal step, or rows
// with a vertical step, is bad usage, while columns with a vertical step, or rows with a
// horizontal one, still converts.
TEST(CliOptions, SizeAndStepOfOneDirectionConflict) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--columns", "3", "-x", "2", "p.png"}, {"-x2", "--columns=3", "p.png"},
             {"--rows", "3", "-y", "2", "p.png"}, {"--step-y", "2", "--rows", "3", "p.png"}}) {
        const auto parsed = parse(args);
        EXPECT_EQ(parsed.action, Action::BadUsage) << args[0];
        EXPECT_NE(parsed.problem.find("cannot be used together"), std::string::npos) << parsed.problem;
    }
    EXPECT_EQ(parse({"--columns", "3", "-y", "2", "p.png"}).action, Action::Convert);
    EXPECT_EQ(parse({"--rows", "3", "-x", "2", "p.png"}).action, Action::Convert);
}

}  // namespace
}  // namespace tessarine::cli
