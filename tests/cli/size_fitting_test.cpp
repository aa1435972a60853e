// The grid --columns, --rows and a terminal's width give Generate, the width
// COLUMNS gives off a terminal, and the display width of the strings that the
// proportions depend on.

#include "cli/size_fitting.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace tessarine::cli {
namespace {

// One run of FittedSettings: options parsed from args, a picture of width x height, and the
// default width, with the step texts and fitted counts expected back.
struct FitCase {
    const char* name;
    std::vector<std::string> args;   // before the picture name
    std::int32_t width, height;
    // The default width from a terminal or COLUMNS; nullopt when there is none, and then nothing
    // is fitted unless --columns or --rows is given.
    std::optional<int> terminal;
    std::string stepX, stepY;                        // the step texts, read where nothing is fitted
    std::optional<std::int32_t> columns, rows;       // the fitted counts
};

// Marks a direction with no fitted count, where the step text applies instead.
constexpr std::nullopt_t kEven = std::nullopt;

class Fitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fitting, GivesTheSteps) {
    const FitCase& c = GetParam();
    std::vector<std::string> args = c.args;
    args.push_back("p.png");
    // ASSERT rather than EXPECT: if the arguments do not parse to a conversion there are no
    // options to fit, and parsed.problem says why.
    const ParsedCommandLine parsed = ParseCommandLine(args);
    ASSERT_EQ(parsed.action, Action::Convert) << parsed.problem;
    // c.terminal stands for --columns T / k, at least 1, when no step or size option is given. For
    // example, 80 with "##" gives 40 columns, and 5 with a ten-column string gives 0, raised to 1.
    // With --rows 60 on 800 x 600, the columns reach 160, past the terminal's 80, because the
    // option wins.
    const GenerateSettings s = FittedSettings(parsed.options, c.width, c.height, c.terminal);
    EXPECT_EQ(s.stepXText, c.stepX);
    EXPECT_EQ(s.stepYText, c.stepY);
    EXPECT_EQ(s.fittedColumns, c.columns);
    EXPECT_EQ(s.fittedRows, c.rows);
    // Fitting touches only the steps and counts, so the cell strings must come through unchanged.
    EXPECT_EQ(s.foreground, parsed.options.settings.foreground);
    EXPECT_EQ(s.background, parsed.options.settings.background);
}

// With --columns N alone, the rows are N x height x k / (2 x width), rounded half up, where k is
// the wider display width of the two cell strings and an empty string counts as 1. For example, 80
// on 768 x 512 gives 26.67, so 27 rows, and 25 with "..." on 100 x 100 gives 37.5, so 38. Counts
// are capped at the picture's pixels and raised to at least 1. With both options, the proportional
// grid shrinks to fit: 10 x 7 on a square keeps 5 rows, and 100 x 10 on 1000 x 1000 keeps 20
// columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fitting,
    ::testing::Values(
        FitCase{"defaults", {}, 5000, 3000, std::nullopt, "4", "4", kEven, kEven},
        FitCase{"steps_kept_as_text", {"-x", " 07", "-y", "$A"}, 50, 30, std::nullopt, " 07", "$A", kEven, kEven},
        // --columns alone: N columns, and rows of cells twice as tall as wide.
        FitCase{"columns_divide_exactly", {"--columns", "100"}, 5000, 3000, std::nullopt, "4", "4", 100, 30},
        FitCase{"columns_uneven", {"--columns", "3"}, 10, 10, std::nullopt, "4", "4", 3, 2},
        FitCase{"columns_above_width", {"--columns", "80"}, 40, 40, std::nullopt, "4", "4", 40, 20},
        FitCase{"columns_on_227_pixels", {"--columns", "113"}, 227, 100, std::nullopt, "4", "4", 113, 25},
        FitCase{"columns_on_768_pixels", {"--columns", "80"}, 768, 512, std::nullopt, "4", "4", 80, 27},
        FitCase{"columns_largest_count", {"--columns", "2147483647"}, 2147483647, 1, std::nullopt, "4", "4",
                2147483647, 1},
        FitCase{"columns_widest_picture", {"--columns", "1"}, 1 << 28, 1, std::nullopt, "4", "4", 1, 1},
        FitCase{"columns_flat_picture_keeps_a_row", {"--columns", "80"}, 2000, 12, std::nullopt, "4", "4", 80, 1},
        FitCase{"columns_two_column_string", {"--columns", "10", "-f", "##"}, 100, 100, std::nullopt, "4", "4", 10, 10},
        FitCase{"columns_three_column_string_rounds", {"--columns", "25", "-b", "..."}, 100, 100, std::nullopt, "4",
                "4", 25, 38},
        FitCase{"columns_wide_string_row_a_pixel", {"--columns", "100", "-f", "##########"}, 100, 100, std::nullopt,
                "4", "4", 100, 100},
        FitCase{"columns_empty_strings", {"--columns", "10", "-f", "", "-b", ""}, 100, 100, std::nullopt, "4", "4",
                10, 5},
        FitCase{"columns_with_vertical_step", {"--columns", "10", "-y", "3"}, 100, 100, std::nullopt, "4", "3", 10,
                kEven},
        // --rows alone: M rows, and the columns that keep the proportions.
        FitCase{"rows_alone", {"--rows", "7"}, 100, 100, std::nullopt, "4", "4", 14, 7},
        FitCase{"rows_landscape", {"--rows", "20"}, 1600, 400, std::nullopt, "4", "4", 160, 20},
        FitCase{"rows_above_height", {"--rows", "100"}, 30, 20, std::nullopt, "4", "4", 30, 20},
        FitCase{"rows_tall_picture_keeps_a_column", {"--rows", "10"}, 1, 1 << 28, std::nullopt, "4", "4", 1, 10},
        FitCase{"rows_with_horizontal_step", {"--rows", "100", "-x", "9"}, 100, 100, std::nullopt, "9", "4", kEven,
                100},
        // Both: the largest grid of those proportions inside the box.
        FitCase{"box_columns_decide", {"--columns", "10", "--rows", "7"}, 100, 100, std::nullopt, "4", "4", 10, 5},
        FitCase{"box_rows_decide", {"--columns", "100", "--rows", "10"}, 1000, 1000, std::nullopt, "4", "4", 20, 10},
        FitCase{"box_portrait", {"--columns", "80", "--rows", "40"}, 100, 1000, std::nullopt, "4", "4", 8, 40},
        FitCase{"box_larger_than_picture", {"--columns", "80", "--rows", "40"}, 10, 10, std::nullopt, "4", "4", 10,
                5},
        FitCase{"box_exact", {"--columns", "40", "--rows", "15"}, 800, 600, std::nullopt, "4", "4", 40, 15},
        FitCase{"empty_picture", {"--columns", "10", "--rows", "10"}, 0, 0, std::nullopt, "4", "4", 1, 1},
        // The default width (a terminal's, or COLUMNS) stands for --columns.
        FitCase{"terminal_width", {}, 800, 600, 80, "4", "4", 80, 30},
        FitCase{"terminal_two_column_cells", {"-f", "##"}, 800, 600, 80, "4", "4", 40, 30},
        FitCase{"terminal_wider_than_cells", {"-f", "##########"}, 800, 600, 5, "4", "4", 1, 4},
        FitCase{"terminal_wider_than_picture", {}, 30, 20, 80, "4", "4", 30, 10},
        FitCase{"terminal_with_step_x", {"-x", "3"}, 800, 600, 80, "3", "4", kEven, kEven},
        FitCase{"terminal_with_step_y", {"-y", "3"}, 800, 600, 80, "4", "3", kEven, kEven},
        FitCase{"terminal_with_rows", {"--rows", "60"}, 800, 600, 80, "4", "4", 160, 60},
        FitCase{"terminal_with_columns", {"--columns", "40"}, 800, 600, 80, "4", "4", 40, 15}),
    [](const auto& info) { return std::string(info.param.name); });

// One value of COLUMNS and the width DefaultColumns should give for it, nullopt where the value is
// refused.
struct ColumnsVariableCase {
    const char* name;
    const char* value;   // nullptr: not set
    std::optional<int> columns;
};

class ColumnsVariable : public ::testing::TestWithParam<ColumnsVariableCase> {};

// Standard output here is a file, never a terminal.
TEST_P(ColumnsVariable, GivesTheDefaultWidthOffATerminal) {
    const ColumnsVariableCase& c = GetParam();
    // tmpfile gives a real stream with no terminal behind it; ASSERT returns before DefaultColumns
    // if none could be made.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(DefaultColumns(file, c.value), c.columns);
    std::fclose(file);
}

// Only plain decimal digits with a positive value that fits are taken, and leading zeros are
// allowed, so "040" gives 40. A sign, a blank, an empty value, zero, trailing text or an overlong
// number gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnsVariable,
    ::testing::Values(ColumnsVariableCase{"unset", nullptr, std::nullopt},
                      ColumnsVariableCase{"eighty", "80", 80},
                      ColumnsVariableCase{"one", "1", 1},
                      ColumnsVariableCase{"leading_zero", "040", 40},
                      ColumnsVariableCase{"empty", "", std::nullopt},
                      ColumnsVariableCase{"zero", "0", std::nullopt},
                      ColumnsVariableCase{"negative", "-5", std::nullopt},
                      ColumnsVariableCase{"plus_sign", "+5", std::nullopt},
                      ColumnsVariableCase{"leading_blank", " 80", std::nullopt},
                      ColumnsVariableCase{"trailing_text", "80x", std::nullopt},
                      ColumnsVariableCase{"too_large", "99999999999", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Switches LC_CTYPE to C.UTF-8 so that DisplayWidth reads multi-byte characters, and skips the
// test where that locale is missing.
class DisplayWidths : public ::testing::Test {
protected:
    void SetUp() override {
        // The string setlocale returns can be overwritten by its next call, so the name is copied
        // into previous_ before switching.
        previous_ = std::setlocale(LC_CTYPE, nullptr);
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    }
    // Puts the earlier locale back so the switch does not carry into later tests in the same
    // process.
    void TearDown() override { std::setlocale(LC_CTYPE, previous_.c_str()); }

private:
    std::string previous_;
};

// Widths are terminal columns: a wide character counts two, a combining mark none, and each byte
// that does not form a valid character counts one.
TEST_F(DisplayWidths, CountColumnsNotBytes) {
    EXPECT_EQ(DisplayWidth(""), 0);
    EXPECT_EQ(DisplayWidth("*"), 1);
    EXPECT_EQ(DisplayWidth("##"), 2);
    EXPECT_EQ(DisplayWidth("\xE4\xB8\xAD"), 2);              // a Chinese character
    EXPECT_EQ(DisplayWidth("\xE4\xB8\xAD\xE6\x96\x87"), 4);  // two
    EXPECT_EQ(DisplayWidth("e\xCC\x81"), 1);                 // e and a combining accent
    EXPECT_EQ(DisplayWidth("\xE4\xB8"), 2);                  // cut short: one column a byte
    EXPECT_EQ(DisplayWidth("\xFF*"), 2);                     // not UTF-8 at all
}

}  // namespace
}  // namespace tessarine::cli
