// --help in each locale's codeset: the sample picture's glyphs where the codeset
// holds them, a line saying they need a UTF-8 locale where it does not.

#include "cli_runner.h"
#include "cli/help.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>

#include <iconv.h>

namespace tessarine {
namespace {

using namespace test_support;

const std::string kNoSamples = "The sample picture drawn each way needs a UTF-8 locale";

// `text` from `codeset` back to UTF-8 ("" when it does not convert).
std::string backToUtf8(const std::string& text, const std::string& codeset) {
    iconv_t cd = iconv_open("UTF-8", codeset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    std::string out(4 * text.size() + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* o = out.data();
    std::size_t oLeft = out.size();
    const bool whole = iconv(cd, &in, &inLeft, &o, &oLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    return whole ? out.substr(0, out.size() - oLeft) : "";
}

bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The usage text around the sample picture, which every locale shows alike.
std::string beforeSamples() {
    const std::string text = cli::UsageText();
    return text.substr(0, text.find("The sample picture at 16 columns"));
}
std::string afterSamples() {
    const std::string text = cli::UsageText();
    return text.substr(text.find("\nExit status:"));
}

// The fallback's shape: the text around the samples unchanged, the line in
// their place, nothing outside ASCII.
void expectFallback(const std::string& help) {
    EXPECT_TRUE(isAscii(help));
    EXPECT_EQ(help.substr(0, beforeSamples().size()), beforeSamples());
    EXPECT_EQ(help.substr(beforeSamples().size(), kNoSamples.size()), kNoSamples);
    ASSERT_GE(help.size(), afterSamples().size());
    EXPECT_EQ(help.substr(help.size() - afterSamples().size()), afterSamples());
}

struct HelpCodesetCase {
    const char* name;
    std::string codeset;
    bool showsSamples;
    std::string sampleBytes;   // bytes the samples take in the codeset, when shown
};

class HelpCodesets : public ::testing::TestWithParam<HelpCodesetCase> {};

TEST_P(HelpCodesets, ShowTheSamplesOrSayTheyNeedUtf8) {
    const HelpCodesetCase& c = GetParam();
    const std::string help = cli::UsageTextIn(c.codeset);
    if (!c.showsSamples) {
        expectFallback(help);
        return;
    }
    EXPECT_NE(help.find(c.sampleBytes), std::string::npos);
    const std::string asWritten = c.codeset == "ANSI_X3.4-1968" ? help : backToUtf8(help, c.codeset);
    EXPECT_EQ(asWritten, cli::UsageText()) << "the same text, in the codeset's bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Codesets, HelpCodesets,
    ::testing::Values(HelpCodesetCase{"utf8", "UTF-8", true, "\u2850\u2850\u280c"},
                      // Terminals in the C locale are nearly always UTF-8 today.
                      HelpCodesetCase{"c_locale_as_utf8", "ANSI_X3.4-1968", true, "\u2850\u2850\u280c"},
                      // GB18030 holds every character, braille U+2850 in four bytes.
                      HelpCodesetCase{"gb18030", "GB18030", true, "\x81\x37\xDD\x34"},
                      HelpCodesetCase{"gb2312", "GB2312", false, ""},
                      // The full and half blocks but no braille.
                      HelpCodesetCase{"cp437", "CP437", false, ""},
                      HelpCodesetCase{"latin1", "ISO-8859-1", false, ""},
                      HelpCodesetCase{"unknown_codeset", "NO-SUCH-CODESET", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct HelpLocaleCase {
    const char* name;
    std::string locale;
    bool showsSamples;
};

class HelpLocales : public ::testing::TestWithParam<HelpLocaleCase> {};

TEST_P(HelpLocales, WriteTheHelpInTheLocalesCodeset) {
    const HelpLocaleCase& c = GetParam();
    if (c.locale != "C") {
        const std::string previous = std::setlocale(LC_CTYPE, nullptr);
        const bool available = std::setlocale(LC_CTYPE, c.locale.c_str()) != nullptr;
        std::setlocale(LC_CTYPE, previous.c_str());
        if (!available) GTEST_SKIP() << "no " << c.locale << " locale";
    }
    TempDir dir;
    const CliRun r = RunCli(dir, {"--help"}, {.locale = c.locale});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    if (c.showsSamples) {
        EXPECT_EQ(r.out, cli::UsageText());
    } else {
        expectFallback(r.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, HelpLocales,
                         ::testing::Values(HelpLocaleCase{"c", "C", true}, HelpLocaleCase{"c_utf8", "C.UTF-8", true},
                                           HelpLocaleCase{"gb2312", "zh_CN.gb2312", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
