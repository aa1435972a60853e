/*
 * Checks how errors become text: ErrorBoxText's rule for adding a closing full stop, and
 * messages::Format putting an argument in place of %s. It also covers Error objects that keep
 * their pattern and file name apart from the finished message. The naming cases cause real
 * failures, such as a missing file, an unknown extension or a missing folder, inside a temporary
 * folder. A plain Error must carry neither a pattern nor a file name.
 */
#include "conversion/errors.h"
#include "conversion/files/whole_file_writer.h"
#include "conversion/messages.h"
#include "conversion/picture/picture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessarine {
namespace {

struct BoxTextCase {
    std::string message;
    std::string shown;
};

class ErrorBoxTextTest : public testing::TestWithParam<BoxTextCase> {};

// From the cases, a full stop follows a final '/', a letter, a digit or a multi-byte character,
// but not '.', '-', ')', a blank or empty text. '/' lies just above '.' and gains one, while '-'
// lies just below and does not.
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
    // A message with no %s, like kStreamReadError, ignores its argument, and an empty argument
    // leaves "(.)".
    EXPECT_EQ(messages::Format(messages::kInvalidInteger, " 7 "), "' 7 ' is not a valid integer value");
    EXPECT_EQ(messages::Format(messages::kUnknownExtension, ""), "Unknown picture file extension (.)");
    EXPECT_EQ(messages::Format(messages::kStreamReadError, "x"), "Stream read error");
}

// The failures that name a file keep the name apart, as the file system spells
// it (here bytes no narrow code page need hold), so that a front end can show
// it in its own way; the message itself is the usual one.
struct NamingCase {
    const char* name;
    std::function<void(const std::string& folder)> fail;
    std::string_view pattern;
    std::string fileName;  // "<dir>" stands for the folder
};

// Lets the test framework name a failing case by its `name` instead of printing the
// std::function's bytes.
void PrintTo(const NamingCase& row, std::ostream* out) { *out << row.name; }

class NamingFileTest : public testing::TestWithParam<NamingCase> {};

TEST_P(NamingFileTest, KeepsPatternAndName) {
    test_support::TempDir dir;
    const std::string folder = dir.path().string();
    std::string fileName = GetParam().fileName;
    // 5 is the length of "<dir>"; only its first occurrence is replaced.
    if (const auto at = fileName.find("<dir>"); at != std::string::npos) fileName.replace(at, 5, folder);
    try {
        GetParam().fail(folder);
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_EQ(e.pattern(), GetParam().pattern);
        EXPECT_EQ(e.fileName(), fileName);
        // The message must match formatting the pattern with the very name kept, so the two can
        // never disagree.
        EXPECT_EQ(e.message(), messages::Format(GetParam().pattern, fileName));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, NamingFileTest,
    testing::Values(
        NamingCase{"missing_file", [](const std::string& d) { TPicture().LoadFromFile(d + "/caf\xC3\xA9.bmp"); },
                   messages::kCannotOpenFile, "<dir>/caf\xC3\xA9.bmp"},
        NamingCase{"unknown_extension",
                   [](const std::string& d) { TPicture().LoadFromFile(d + "/\xE5\x9B\xBE.\xE4\xBD\x8D"); },
                   messages::kUnknownExtension, "\xE4\xBD\x8D"},
        NamingCase{"missing_folder",
                   [](const std::string& d) { WriteWholeFile(d + "/\xE7\xBC\xBA/out.txt", "text"); },
                   messages::kCannotCreateFile, "<dir>/\xE7\xBC\xBA/out.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlainErrorTest, OtherMessagesNameNoFile) {
    const Error plain(messages::kStreamReadError);
    EXPECT_TRUE(plain.pattern().empty());
    EXPECT_TRUE(plain.fileName().empty());
    EXPECT_EQ(plain.message(), messages::kStreamReadError);
}

}  // namespace
}  // namespace tessarine
