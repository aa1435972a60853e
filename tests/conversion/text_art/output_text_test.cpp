#include "conversion/text_art/output_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarine {
namespace {

struct AppendCase {
    std::string name;
    std::string before;
    std::vector<std::string> lines;
    std::string after;
};

void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

class AppendRule : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendRule, AppendsByTheTextsLastBytes) {
    OutputText text;
    text.SetBytes(GetParam().before);
    for (const std::string& line : GetParam().lines) text.AppendLine(line);
    EXPECT_EQ(text.Bytes(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AppendRule,
    testing::Values(
        AppendCase{"EmptyText", "", {"ab"}, "ab\r\n"},
        AppendCase{"EmptyTextEmptyLine", "", {""}, "\r\n"},
        AppendCase{"TwoLines", "", {"ab", "cd"}, "ab\r\ncd\r\n"},
        AppendCase{"EmptyLinesOnly", "", {"", "", ""}, "\r\n\r\n\r\n"},
        AppendCase{"AfterEarlierRun", "x\r\n", {"y"}, "x\r\ny\r\n"},
        AppendCase{"FinalBreakRemoved", "typed", {"a", "b"}, "typed\r\na\r\nb"},
        AppendCase{"FinalBreakRemovedThenEmptyLine", "typed", {""}, "typed\r\n"},
        AppendCase{"FinalBreakRemovedThenEmptyLines", "typed", {"", ""}, "typed\r\n\r\n"},
        AppendCase{"LoneCarriageReturn", "typed\r", {"a"}, "typed\r\r\na"},
        AppendCase{"LoneLineFeed", "typed\n", {"a"}, "typed\n\r\na"},
        AppendCase{"BreakOnly", "\r\n", {"a"}, "\r\na\r\n"},
        AppendCase{"LineWithBlanks", "", {" * "}, " * \r\n"}),
    [](const testing::TestParamInfo<AppendCase>& info) { return info.param.name; });

TEST(AppendRule, FirstAppendAfterMissingBreakLeavesTextWithoutFinalBreak) {
    OutputText text;
    text.SetBytes("a\r\nb");
    text.AppendLine("c");
    EXPECT_EQ(text.Bytes(), "a\r\nb\r\nc");
    text.AppendLine("d");
    EXPECT_EQ(text.Bytes(), "a\r\nb\r\nc\r\nd");
}

struct FirstCase {
    std::string text;
    std::string lineBreak;
    bool first;
};

class LineGoesFirstTable : public testing::TestWithParam<FirstCase> {};

TEST_P(LineGoesFirstTable, DecidesByEmptyOrTrailingBreak) {
    EXPECT_EQ(LineGoesFirst(GetParam().text, GetParam().lineBreak), GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(Texts, LineGoesFirstTable,
                         testing::Values(FirstCase{"", "\r\n", true}, FirstCase{"a\r\n", "\r\n", true},
                                         FirstCase{"a", "\r\n", false}, FirstCase{"a\r", "\r\n", false},
                                         FirstCase{"a\n", "\r\n", false}, FirstCase{"\n\r", "\r\n", false},
                                         FirstCase{"a\n", "\n", true}, FirstCase{"", "\n", true},
                                         FirstCase{"a\r\n", "\n", true}));

}  // namespace
}  // namespace tessarine
