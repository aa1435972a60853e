#include "conversion/errors.h"
#include "conversion/messages.h"

#include <gtest/gtest.h>

namespace tessarine {
namespace {

struct BoxTextCase {
    std::string message;
    std::string shown;
};

class ErrorBoxTextTest : public testing::TestWithParam<BoxTextCase> {};

TEST_P(ErrorBoxTextTest, AddsFullStopOnlyAfterCharactersAbovePeriod) {
    EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    testing::Values(BoxTextCase{"Division by zero", "Division by zero."},
                    BoxTextCase{"Unknown picture file extension (.jpg)", "Unknown picture file extension (.jpg)"},
                    BoxTextCase{"Ends already.", "Ends already."},
                    BoxTextCase{"", ""},
                    BoxTextCase{"Code 7", "Code 7."},
                    BoxTextCase{"trailing blank ", "trailing blank "},
                    BoxTextCase{"slash/", "slash/."},
                    BoxTextCase{"dash-", "dash-"},
                    BoxTextCase{"\xE7\x94\x9F", "\xE7\x94\x9F."},   // a multi-byte character
                    BoxTextCase{"'' is not a valid integer value", "'' is not a valid integer value."}));

TEST(MessageFormat, PutsArgumentInPlaceOfPercentS) {
    EXPECT_EQ(messages::Format(messages::kInvalidInteger, " 7 "), "' 7 ' is not a valid integer value");
    EXPECT_EQ(messages::Format(messages::kUnknownExtension, ""), "Unknown picture file extension (.)");
    EXPECT_EQ(messages::Format(messages::kStreamReadError, "x"), "Stream read error");
}

}  // namespace
}  // namespace tessarine
