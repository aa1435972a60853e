// The steps --columns, --rows and a terminal's width give Generate, and the
// display width of the strings that the proportions depend on.

#include "cli/size_fitting.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace tessarine::cli {
namespace {

struct FitCase {
    const char* name;
    std::vector<std::string> args;   // before the picture name
    std::int32_t width, height;
    std::optional<int> terminal;
    std::string stepX, stepY;
};

class Fitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fitting, GivesTheSteps) {
    const FitCase& c = GetParam();
    std::vector<std::string> args = c.args;
    args.push_back("p.png");
    const ParsedCommandLine parsed = ParseCommandLine(args);
    ASSERT_EQ(parsed.action, Action::Convert) << parsed.problem;
    const GenerateSettings s = FittedSettings(parsed.options, c.width, c.height, c.terminal);
    EXPECT_EQ(s.stepXText, c.stepX);
    EXPECT_EQ(s.stepYText, c.stepY);
    EXPECT_EQ(s.foreground, parsed.options.settings.foreground);
    EXPECT_EQ(s.background, parsed.options.settings.background);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fitting,
    ::testing::Values(
        FitCase{"defaults", {}, 5000, 3000, std::nullopt, "4", "4"},
        FitCase{"steps_kept_as_text", {"-x", " 07", "-y", "$A"}, 50, 30, std::nullopt, " 07", "$A"},
        FitCase{"columns_divide_exactly", {"--columns", "100"}, 5000, 3000, std::nullopt, "50", "100"},
        FitCase{"columns_round_up", {"--columns", "3"}, 10, 10, std::nullopt, "4", "8"},
        FitCase{"columns_above_width", {"--columns", "80"}, 40, 40, std::nullopt, "1", "2"},
        FitCase{"columns_largest_count", {"--columns", "2147483647"}, 2147483647, 1, std::nullopt, "1", "2"},
        FitCase{"columns_widest_picture", {"--columns", "1"}, 1 << 28, 1, std::nullopt, "268435456", "536870912"},
        FitCase{"columns_two_column_string", {"--columns", "10", "-f", "##"}, 100, 100, std::nullopt, "10", "10"},
        FitCase{"columns_three_column_string_rounds", {"--columns", "25", "-b", "..."}, 100, 100, std::nullopt, "4", "3"},
        FitCase{"columns_wide_string_floor_of_one", {"--columns", "100", "-f", "##########"}, 100, 100, std::nullopt, "1", "1"},
        FitCase{"columns_empty_strings", {"--columns", "10", "-f", "", "-b", ""}, 100, 100, std::nullopt, "10", "20"},
        FitCase{"columns_with_vertical_step", {"--columns", "10", "-y", "3"}, 100, 100, std::nullopt, "10", "3"},
        FitCase{"columns_and_rows", {"--columns", "10", "--rows", "7"}, 100, 100, std::nullopt, "10", "15"},
        FitCase{"rows_alone", {"--rows", "7"}, 100, 100, std::nullopt, "4", "15"},
        FitCase{"rows_with_horizontal_step", {"--rows", "100", "-x", "9"}, 100, 100, std::nullopt, "9", "1"},
        FitCase{"empty_picture", {"--columns", "10", "--rows", "10"}, 0, 0, std::nullopt, "1", "1"},
        FitCase{"terminal_width", {}, 800, 600, 80, "10", "20"},
        FitCase{"terminal_two_column_cells", {"-f", "##"}, 800, 600, 80, "20", "20"},
        FitCase{"terminal_wider_than_cells", {"-f", "##########"}, 800, 600, 5, "800", "160"},
        FitCase{"terminal_with_step_x", {"-x", "3"}, 800, 600, 80, "3", "4"},
        FitCase{"terminal_with_step_y", {"-y", "3"}, 800, 600, 80, "4", "3"},
        FitCase{"terminal_with_rows", {"--rows", "60"}, 800, 600, 80, "4", "10"},
        FitCase{"terminal_with_columns", {"--columns", "40"}, 800, 600, 80, "20", "40"}),
    [](const auto& info) { return std::string(info.param.name); });

class DisplayWidths : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::setlocale(LC_CTYPE, nullptr);
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    }
    void TearDown() override { std::setlocale(LC_CTYPE, previous_.c_str()); }

private:
    std::string previous_;
};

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
