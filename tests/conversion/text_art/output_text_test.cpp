/*
 * Checks how OutputText joins generated lines onto the text it already holds, deciding by the
 * text's last bytes. When the text is empty or ends with the configured break, each line is
 * followed by a break. Otherwise the break goes before the line and the text stays without a final
 * break, so each later line is prefixed as well. LineGoesFirst makes that decision on its own, and
 * ExpectLines reserves room for a run of appends without changing the bytes; SetBytes supplies the
 * starting text first.
 */
#include "conversion/text_art/output_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tessarine {
namespace {

struct AppendCase {
    std::string name;
    std::string before;
    std::vector<std::string> lines;
    std::string after;
    // The break defaults to CR LF; the LF cases pass "\n" as the fifth member.
    std::string lineBreak = "\r\n";
};

void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

class AppendRule : public testing::TestWithParam<AppendCase> {};

// Each case sets the starting bytes, appends its lines in order, then compares the whole text.
TEST_P(AppendRule, AppendsByTheTextsLastBytes) {
    OutputText text(GetParam().lineBreak);
    text.SetBytes(GetParam().before);
    for (const std::string& line : GetParam().lines) text.AppendLine(line);
    EXPECT_EQ(text.Bytes(), GetParam().after);
}

// A lone CR or LF does not match a CR LF break, so "typed\r" gets the full break before its line.
// With an LF break, "typed\r\n" ends in "\n" and counts as ending with a break, while "typed\r"
// does not.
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
        AppendCase{"LineWithBlanks", "", {" * "}, " * \r\n"},
        AppendCase{"LfTwoLines", "", {"ab", "cd"}, "ab\ncd\n", "\n"},
        AppendCase{"LfAfterEarlierRun", "x\n", {"y"}, "x\ny\n", "\n"},
        AppendCase{"LfFinalBreakRemoved", "typed", {"a", "b"}, "typed\na\nb", "\n"},
        AppendCase{"LfAfterCrLf", "typed\r\n", {"a"}, "typed\r\na\n", "\n"},
        AppendCase{"LfAfterLoneCarriageReturn", "typed\r", {"a"}, "typed\r\na", "\n"}),
    [](const testing::TestParamInfo<AppendCase>& info) { return info.param.name; });

// Once a line has gone in without a final break, the next append prefixes its break too: "b"
// becomes "b\r\nc", then "b\r\nc\r\nd".
TEST(AppendRuleInSequence, FirstAppendAfterMissingBreakLeavesTextWithoutFinalBreak) {
    OutputText text;
    text.SetBytes("a\r\nb");
    text.AppendLine("c");
    EXPECT_EQ(text.Bytes(), "a\r\nb\r\nc");
    text.AppendLine("d");
    EXPECT_EQ(text.Bytes(), "a\r\nb\r\nc\r\nd");
}

// Room made for the lines to come: the text comes out the same, and lines of
// the promised size go in without the text moving.
struct ExpectCase {
    std::string name;
    std::string before;
    std::string lineBreak;
    // The number of lines promised, signed so that zero and negative counts can be tried.
    std::int64_t count;
    // The least number of bytes of each promised line, not counting its break.
    std::uint64_t leastBytesEach;
    std::vector<std::string> lines;
    std::string after;
};

void PrintTo(const ExpectCase& c, std::ostream* os) { *os << c.name; }

class ExpectedLines : public testing::TestWithParam<ExpectCase> {};

const std::string kLine40(40, '*');
const std::string kLine50(50, '-');

// ExpectLines must leave the bytes unchanged and reserve enough room that the promised lines, each
// with its break, never reallocate.
TEST_P(ExpectedLines, MakeRoomOnceAndKeepTheText) {
    const ExpectCase& c = GetParam();
    OutputText text(c.lineBreak);
    text.SetBytes(c.before);
    text.ExpectLines(c.count, c.leastBytesEach);
    EXPECT_EQ(text.Bytes(), c.before);
    // The pointer is taken after the reservation, so comparing data() after the appends shows
    // whether the buffer moved.
    const char* storage = text.Bytes().data();
    for (const std::string& line : c.lines) text.AppendLine(line);
    EXPECT_EQ(text.Bytes(), c.after);
    EXPECT_EQ(text.Bytes().data(), storage) << "the text moved while the promised lines went in";
}

// EmptyLines promises 20 lines of 0 bytes, so the room has to cover only the 20 CR LF breaks,
// which is 40 bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExpectedLines,
    testing::Values(
        ExpectCase{"EmptyText", "", "\r\n", 3, 40, {kLine40, kLine40, kLine40},
                   kLine40 + "\r\n" + kLine40 + "\r\n" + kLine40 + "\r\n"},
        ExpectCase{"AfterEarlierRun", "x\r\n", "\r\n", 2, 40, {kLine40, kLine40},
                   "x\r\n" + kLine40 + "\r\n" + kLine40 + "\r\n"},
        ExpectCase{"TypedTextWithoutBreak", "typed", "\r\n", 2, 50, {kLine50, kLine50},
                   "typed\r\n" + kLine50 + "\r\n" + kLine50},
        ExpectCase{"LfBreak", "", "\n", 2, 40, {kLine40, kLine40}, kLine40 + "\n" + kLine40 + "\n"},
        ExpectCase{"EmptyLines", "", "\r\n", 20, 0, std::vector<std::string>(20, ""), [] {
                       std::string s;
                       for (int i = 0; i < 20; ++i) s += "\r\n";
                       return s;
                   }()}),
    [](const testing::TestParamInfo<ExpectCase>& info) { return info.param.name; });

// Promises no string could hold, or no lines at all, change nothing and throw nothing.
struct ImpossibleCase {
    std::string name;
    std::int64_t count;
    std::uint64_t leastBytesEach;
};

class ImpossibleExpectation : public testing::TestWithParam<ImpossibleCase> {};

TEST_P(ImpossibleExpectation, LeavesTheTextAsItWas) {
    OutputText text;
    text.SetBytes("typed");
    // The capacity is recorded so the check after the call shows that nothing was reserved. The
    // append afterwards shows the usual rule still applies.
    const std::size_t capacity = text.Bytes().capacity();
    EXPECT_NO_THROW(text.ExpectLines(GetParam().count, GetParam().leastBytesEach));
    EXPECT_EQ(text.Bytes(), "typed");
    EXPECT_EQ(text.Bytes().capacity(), capacity);
    text.AppendLine("a");
    EXPECT_EQ(text.Bytes(), "typed\r\na");
}

// The largest values the two parameters can take, used to push the needed size past what the
// arithmetic or a string can hold.
constexpr std::int64_t kMostLines = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kMostBytes = std::numeric_limits<std::uint64_t>::max();

// 2^33 lines of 2^32 bytes need 2^65 bytes, past 64 bits. kMostBytes - 1 bytes plus the two-byte
// default break wrap around. Two lines of half of max_size plus their breaks exceed max_size. A
// zero or negative count promises nothing.
INSTANTIATE_TEST_SUITE_P(
    Counts, ImpossibleExpectation,
    testing::Values(ImpossibleCase{"NoLines", 0, 40}, ImpossibleCase{"NegativeCount", -3, 40},
                    ImpossibleCase{"MostLinesMostBytes", kMostLines, kMostBytes},
                    ImpossibleCase{"OneLineMostBytes", 1, kMostBytes},
                    ImpossibleCase{"OneLineBreakOverflows", 1, kMostBytes - 1},
                    ImpossibleCase{"MostLinesEmpty", kMostLines, 0},
                    ImpossibleCase{"ProductOverflows", std::int64_t{1} << 33, std::uint64_t{1} << 32},
                    ImpossibleCase{"MaxSizeLines", 2, std::string().max_size() / 2}),
    [](const testing::TestParamInfo<ImpossibleCase>& info) { return info.param.name; });

struct FirstCase {
    std::string text;
    std::string lineBreak;
    bool first;
};

class LineGoesFirstTable : public testing::TestWithParam<FirstCase> {};

// The result is true only when the text is empty or ends with the whole break string. A partial
// match, such as a lone CR against CR LF, gives false.
TEST_P(LineGoesFirstTable, DecidesByEmptyOrTrailingBreak) {
    EXPECT_EQ(LineGoesFirst(GetParam().text, GetParam().lineBreak), GetParam().first);
}

// "\n\r" holds both break bytes in the wrong order, so it does not end with CR LF. "a\r\n" ends
// with "\n" and so counts for an LF break.
INSTANTIATE_TEST_SUITE_P(Texts, LineGoesFirstTable,
                         testing::Values(FirstCase{"", "\r\n", true}, FirstCase{"a\r\n", "\r\n", true},
                                         FirstCase{"a", "\r\n", false}, FirstCase{"a\r", "\r\n", false},
                                         FirstCase{"a\n", "\r\n", false}, FirstCase{"\n\r", "\r\n", false},
                                         FirstCase{"a\n", "\n", true}, FirstCase{"", "\n", true},
                                         FirstCase{"a\r\n", "\n", true}));

}  // namespace
}  // namespace tessarine
