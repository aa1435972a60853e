// --columns and --rows, and the terminal's width (or COLUMNS) as the default number of columns.

#include "cli_runner.h"
#include "support/bmp_writer.h"
#include "support/metafile_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace tessarine {
namespace {

using namespace test_support;

// 10 x 20, the left half (x < 5) black: a cell is "*" when it lies mostly left of
// the middle, so each line shows how many cells it has and where they fall.
std::vector<std::uint8_t> leftHalfPicture(int width = 10, int height = 20) {
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.pixels = PackRows(width, height, 24, false, [width](int x, int) { return 2 * x < width ? 0u : 0xFFFFFFu; });
    return BuildBmp(s);
}

std::string lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\n";
    return text;
}

struct SizeCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::optional<std::string> locale = std::nullopt;
    std::optional<std::string> columnsVariable = std::nullopt;
};

class SizeOptions : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeOptions, SetTheSteps) {
    const SizeCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir.file("half.bmp"), leftHalfPicture());
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--lf");
    args.push_back("half.bmp");
    const CliRun r = RunCli(dir, args, {.locale = c.locale, .columns = c.columnsVariable});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SizeOptions,
    ::testing::Values(
        // N columns with boundaries at floor(i x 10 / N); alone, rows of cells
        // about 2 / k times as tall as wide (M = 20 N k / 20, rounded).
        SizeCase{"columns_divide_the_width", {"--columns", "5"}, lines(5, "**   ")},               // 2 x 4
        // Cells 3, 3 and 4 wide: the middle one has 2 of its 3 columns dark.
        SizeCase{"columns_uneven", {"--columns", "3"}, lines(3, "** ")},                           // rows 6, 7, 7
        SizeCase{"more_columns_than_pixels", {"--columns", "100"}, lines(10, "*****     ")},       // 1 x 2
        SizeCase{"wider_foreground_string", {"--columns", "5", "-f", "##"}, lines(10, "####   ")},  // k 2: 2 x 2
        SizeCase{"wider_background_string", {"--columns", "5", "-b", "   "}, lines(15, "**         ")},  // k 3
        SizeCase{"empty_strings_count_as_one", {"--columns", "5", "-f", "", "-b", ""}, lines(5, "")},
        SizeCase{"chinese_character_is_two_columns", {"--columns", "5", "-f", "\xE4\xB8\xAD"},
                 lines(10, "\xE4\xB8\xAD\xE4\xB8\xAD   "), "C.UTF-8"},
        // Without a multi-byte locale the same bytes are three characters of one column.
        SizeCase{"chinese_bytes_in_the_c_locale", {"--columns", "5", "-f", "\xE4\xB8\xAD"},
                 lines(15, "\xE4\xB8\xAD\xE4\xB8\xAD   "), "C"},
        // M rows; alone, the columns that keep the proportions (N = 2 x 10 M / 20).
        SizeCase{"rows_alone", {"--rows", "4"}, lines(4, "**  ")},                                // cells 2, 3, 2, 3
        SizeCase{"rows_with_a_horizontal_step", {"--rows", "3", "-x", "5"}, lines(3, "* ")},       // 5 x 6, 7, 7
        SizeCase{"one_row_a_pixel", {"--rows", "100"}, lines(20, "*****     ")},                  // 1 x 1
        // The box 5 x 2: two rows decide, and the columns keep the proportions.
        SizeCase{"columns_and_rows", {"--columns", "5", "--rows", "2"}, lines(2, "* ")},          // 5 x 10
        SizeCase{"columns_and_a_vertical_step", {"--columns", "5", "-y", "5"}, lines(4, "**   ")},  // 2 x 5
        // Off a terminal COLUMNS is the width, as a terminal's is; a step or size option wins.
        SizeCase{"columns_variable", {}, lines(5, "**   "), std::nullopt, "5"},
        SizeCase{"columns_variable_and_a_step", {"-x", "5"}, lines(5, "* "), std::nullopt, "5"},
        SizeCase{"columns_variable_and_columns", {"--columns", "2"}, lines(2, "* "), std::nullopt, "5"},
        SizeCase{"columns_variable_not_a_number", {}, lines(5, "* "), std::nullopt, "wide"},
        SizeCase{"no_size_option", {}, lines(5, "* ")}),
    [](const auto& info) { return std::string(info.param.name); });

// However flat or narrow the picture, a fitted size gives at least one row and
// one column, and each line covers the whole width.
struct ExtremeCase {
    const char* name;
    int width, height;
    std::vector<std::string> args;
    std::string out;
};

class SizeOptionsOnExtremePictures : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(SizeOptionsOnExtremePictures, NeverPrintNothing) {
    const ExtremeCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir.file("p.bmp"), leftHalfPicture(c.width, c.height));
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--lf");
    args.push_back("p.bmp");
    const CliRun r = RunCli(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SizeOptionsOnExtremePictures,
    ::testing::Values(ExtremeCase{"flat_2000_by_12", 2000, 12, {"--columns", "80"}, lines(1, std::string(40, '*') + std::string(40, ' '))},
                      ExtremeCase{"flat_by_rows", 2000, 12, {"--rows", "1"}, lines(1, std::string(167, '*') + std::string(166, ' '))},
                      ExtremeCase{"tall_1_by_500", 1, 500, {"--columns", "80"}, lines(250, "*")},
                      ExtremeCase{"tall_by_rows", 3, 500, {"--rows", "3"}, lines(3, "*")},
                      ExtremeCase{"single_pixel", 1, 1, {"--columns", "80", "--rows", "40"}, lines(1, "*")},
                      // 7 columns over 227 pixels: boundaries 0, 32, 64, 97, 129, 162, 194, 227.
                      ExtremeCase{"odd_width", 227, 4, {"--columns", "7", "-y", "4"}, lines(1, "****   ")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SizeOptionsOnEmptyPicture, GiveNoLinesAndNoFailure) {
    TempDir dir;
    WriteFileBytes(dir.file("a.ico"), BuildIcon(1));
    const CliRun r = RunCli(dir, {"--columns", "5", "a.ico"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(SizeOptionsBadUsage, ExitWith2) {
    TempDir dir;
    WriteFileBytes(dir.file("half.bmp"), leftHalfPicture());
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--columns", "5", "-x", "2"},
             {"-x2", "--columns=5"},
             {"--rows", "5", "-y", "2"},
             {"--step-y=3", "--rows=1"},
             {"--columns", "0"},
             {"--columns", "-3"},
             {"--columns", "5x"},
             {"--columns", " 5"},
             {"--rows", ""},
             {"--rows", "99999999999"},
             {"--columns"}}) {
        std::vector<std::string> withPicture = args;
        withPicture.insert(withPicture.begin(), "half.bmp");
        const CliRun r = RunCli(dir, withPicture);
        EXPECT_EQ(r.status, 2) << args.front() << " " << args.back();
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Try 'tessarine-cli --help'"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// On a terminal: the program's standard output is a pseudo-terminal of a given width.

struct TerminalRun {
    int status = -1;
    std::string out;   // without the terminal's CR before each LF
};

TerminalRun runOnTerminal(const TempDir& folder, std::vector<std::string> args, unsigned short columns) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return {};
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    ::ioctl(master, TIOCSWINSZ, &size);
    const std::string slaveName = ::ptsname(master);
    std::string program = TESSARINE_CLI_PATH;
    std::vector<char*> argv{program.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int slave = ::open(slaveName.c_str(), O_RDWR);
        if (slave < 0 || ::chdir(folder.path().c_str()) != 0) ::_exit(126);
        ::dup2(slave, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TerminalRun r;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) r.out.append(buffer, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;   // EIO once the program has closed the terminal
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::erase(r.out, '\r');
    return r;
}

struct TerminalCase {
    const char* name;
    std::vector<std::string> args;
    unsigned short columns;
    std::string out;
};

class OnATerminal : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(OnATerminal, LinesFitItsWidthUnlessAStepOrSizeIsGiven) {
    const TerminalCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir.file("half.bmp"), leftHalfPicture());
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--lf");
    args.push_back("half.bmp");
    const TerminalRun r = runOnTerminal(dir, args, c.columns);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnATerminal,
    ::testing::Values(
        TerminalCase{"width_5", {}, 5, lines(5, "**   ")},
        TerminalCase{"width_3", {}, 3, lines(3, "** ")},
        // Cells of two columns: half as many fit.
        TerminalCase{"width_10_two_column_cells", {"-f", "##", "-b", ".."}, 10, lines(10, "####......")},
        TerminalCase{"horizontal_step_given", {"-x", "5"}, 5, lines(5, "* ")},
        TerminalCase{"vertical_step_given", {"-y", "10"}, 5, lines(2, "* ")},
        TerminalCase{"rows_given", {"--rows", "2"}, 5, lines(2, "* ")},
        TerminalCase{"columns_given", {"--columns", "2"}, 5, lines(2, "* ")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OnATerminalWithOutputFile, TheFileGetsTheDefaultSteps) {
    TempDir dir;
    WriteFileBytes(dir.file("half.bmp"), leftHalfPicture());
    const TerminalRun r = runOnTerminal(dir, {"--lf", "-o", "art.txt", "half.bmp"}, 5);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Slurp(dir.file("art.txt")), lines(5, "* "));
}

}  // namespace
}  // namespace tessarine
