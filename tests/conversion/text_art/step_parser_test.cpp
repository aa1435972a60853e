/*
 * Checks ParseStep against a table of texts that either parse to a 32-bit value or must fail with
 * the invalid-integer message naming the whole text. The decimal, hexadecimal and invalid tables
 * all run through one parameterised test, and a separate test pins the message's literal wording.
 */
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "conversion/text_art/step_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tessarine {
namespace {

// One table row: the text given to ParseStep, and the value it must give.
struct StepCase {
    std::string text;
    std::optional<std::int32_t> value;  // nullopt: the parse fails
};

// gtest finds PrintTo by argument lookup and uses it to name a failing parameter; the quotes make
// leading and trailing blanks visible.
void PrintTo(const StepCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseStepTable : public testing::TestWithParam<StepCase> {};

// A parse that succeeds where failure is expected is itself reported, and the error must quote the
// text exactly as given, blanks included.
TEST_P(ParseStepTable, GivesValueOrNamesWholeText) {
    const StepCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(ParseStep(c.text), *c.value);
        return;
    }
    try {
        const std::int32_t got = ParseStep(c.text);
        ADD_FAILURE() << "parsed as " << got;
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), messages::Format(messages::kInvalidInteger, c.text));
    }
}

// Leading spaces, one sign and leading zeros are accepted, "-0" gives 0, and both ends of the
// 32-bit range parse.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ParseStepTable,
    testing::Values(StepCase{"7", 7}, StepCase{" 7", 7}, StepCase{"   7", 7}, StepCase{"+7", 7},
                    StepCase{"-7", -7}, StepCase{"  -7", -7}, StepCase{"0", 0}, StepCase{"-0", 0},
                    StepCase{"010", 10}, StepCase{"0009", 9}, StepCase{"08", 8},
                    StepCase{"2147483647", 2147483647}, StepCase{"+2147483647", 2147483647},
                    StepCase{"-2147483648", INT32_MIN}, StepCase{"0000000000002147483647", 2147483647},
                    StepCase{"4", 4}));

// The prefixes "$", "0x", "0X", "x" and "X" are accepted, and digits may be any case. Leading
// zeros may run past eight digits, and values past $7FFFFFFF come back as 32-bit two's complement:
// $80000000 gives INT32_MIN and $FFFFFFFF gives -1.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ParseStepTable,
    testing::Values(StepCase{"$A", 10}, StepCase{"0xA", 10}, StepCase{"0XA", 10}, StepCase{"xA", 10},
                    StepCase{"XA", 10}, StepCase{"$a", 10}, StepCase{"  $10", 16}, StepCase{"$0", 0},
                    StepCase{"$7FFFFFFF", 2147483647}, StepCase{"$80000000", INT32_MIN},
                    StepCase{"$FFFFFFFF", -1}, StepCase{"0xffffffff", -1}, StepCase{"$000000001", 1},
                    StepCase{"$0000000000FFFFFFFF", -1}, StepCase{"x00", 0}, StepCase{"$fF", 255},
                    StepCase{"0x0x1", std::nullopt}));

// Rejected texts include tabs, newlines and trailing blanks, a sign before a hex prefix, doubled
// or lone signs, and decimals outside the 32-bit range. A ninth significant hex digit is rejected
// too, as in "$100000000".
INSTANTIATE_TEST_SUITE_P(
    Invalid, ParseStepTable,
    testing::Values(StepCase{"", std::nullopt}, StepCase{"  ", std::nullopt}, StepCase{"7 ", std::nullopt},
                    StepCase{" 7 ", std::nullopt}, StepCase{"\t7", std::nullopt}, StepCase{"1.5", std::nullopt},
                    StepCase{"7a", std::nullopt}, StepCase{"+", std::nullopt}, StepCase{"-", std::nullopt},
                    StepCase{"+-7", std::nullopt}, StepCase{"- 7", std::nullopt}, StepCase{"--7", std::nullopt},
                    StepCase{"2147483648", std::nullopt}, StepCase{"-2147483649", std::nullopt},
                    StepCase{"99999999999999999999", std::nullopt}, StepCase{"-$A", std::nullopt},
                    StepCase{"+$A", std::nullopt}, StepCase{"-0xA", std::nullopt}, StepCase{"$", std::nullopt},
                    StepCase{"0x", std::nullopt}, StepCase{"x", std::nullopt}, StepCase{"$G", std::nullopt},
                    StepCase{"$A ", std::nullopt}, StepCase{"$ A", std::nullopt}, StepCase{"$100000000", std::nullopt},
                    StepCase{"$123456789", std::nullopt}, StepCase{"7\n", std::nullopt},
                    StepCase{"0b101", std::nullopt}, StepCase{"1e3", std::nullopt}, StepCase{"h7", std::nullopt},
                    StepCase{"\xEF\xBC\x97", std::nullopt}));

// The message keeps the text verbatim between single quotes, even when the text is blank-padded or
// empty.
TEST(ParseStep, MessageKeepsLeadingAndTrailingBlanks) {
    try {
        ParseStep("  7 ");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "'  7 ' is not a valid integer value");
    }
    try {
        ParseStep("");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "'' is not a valid integer value");
    }
}

}  // namespace
}  // namespace tessarine
