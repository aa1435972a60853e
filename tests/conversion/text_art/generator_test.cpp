/*
 * Checks that Generate turns a picture into text lines, one line per grid row and one string per
 * cell, with the foreground string for cells more than half dark and the background string when
 * inverted. Pictures are drawn as character rows and read back through sinks: CollectLines records
 * lines and the size hint, FailingSink throws partway, and OutputText shows the bytes a text
 * holds. A step that fails leaves the sink untouched, yet the picture is already reduced to black
 * and white device pixels by then. Runs one after another reuse the reduced picture and append
 * after earlier text.
 */
#include "conversion/errors.h"
#include "conversion/text_art/generator.h"
#include "conversion/messages.h"
#include "conversion/text_art/output_text.h"
#include "conversion/picture/picture.h"
#include "support/drawn_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessarine {
namespace {

using test_support::CollectLines;
using test_support::LinesHint;
using test_support::MakeBitmap;
using test_support::Settings;

// No rows means no graphic is assigned at all, rather than an empty bitmap.
std::unique_ptr<TPicture> MakePicture(const std::vector<std::string>& rows) {
    auto picture = std::make_unique<TPicture>();
    if (!rows.empty()) picture->Assign(MakeBitmap(rows));
    return picture;
}

// Refuses its `failAt`-th line (counted from 1), as a full text pane might.
class FailingSink final : public LineSink {
public:
    explicit FailingSink(int failAt) : failAt_(failAt) {}
    void AppendLine(std::string_view line) override {
        // The count rises before the check, so the refused line is never stored while the lines
        // before it are. With failAt 2, only the first line is kept.
        if (++calls_ == failAt_) throw Error("sink refused");
        lines.emplace_back(line);
    }
    std::vector<std::string> lines;

private:
    int failAt_;
    int calls_ = 0;
};

// Takes the settings by value and returns the copy with invert set, so it can wrap Settings(...)
// inline.
GenerateSettings Inverted(GenerateSettings settings) {
    settings.invert = true;
    return settings;
}

// The bitmap must be in pfDevice format and every pixel must read exactly black or white. The
// first pixel that reads otherwise stops the test and reports its position.
void ExpectReduced(TPicture& picture, std::int32_t width, std::int32_t height) {
    TBitmap& bitmap = picture.Bitmap();
    EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
    ASSERT_EQ(bitmap.Width(), width);
    ASSERT_EQ(bitmap.Height(), height);
    const TCanvas& canvas = bitmap.Canvas();
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const TColor c = canvas.Pixels(x, y);
            ASSERT_TRUE(c == kBlack || c == kWhite) << x << "," << y << " reads " << c;
        }
    }
}

// ---------------------------------------------------------------------------
// Lines made from a picture.

struct GridCase {
    std::string name;
    std::vector<std::string> picture;   // empty: no graphic at all
    GenerateSettings settings;
    std::vector<std::string> lines;
};

// Lets gtest print a failing case by its name.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GenerateLines : public testing::TestWithParam<GridCase> {};

TEST_P(GenerateLines, AppendsOneLinePerGridRow) {
    const GridCase& c = GetParam();
    auto picture = MakePicture(c.picture);
    CollectLines sink;
    Generate(*picture, c.settings, sink);
    EXPECT_EQ(sink.lines, c.lines);
    // The hint, when given, comes once, counts the lines, and promises no more
    // bytes than the shortest of them holds: a sink may reserve it all.
    ASSERT_LE(sink.hints.size(), 1u);
    // Any line at all requires exactly one hint; when there are no lines the hint is optional.
    if (!c.lines.empty()) {
        ASSERT_EQ(sink.hints.size(), 1u);
    }
    if (!sink.hints.empty()) {
        EXPECT_EQ(sink.hints[0].count, static_cast<std::int64_t>(c.lines.size()));
        // leastBytesEach may not exceed any line's byte size, so a sink that reserves count x
        // leastBytesEach never reserves more than the text that arrives.
        for (const std::string& line : c.lines) EXPECT_LE(sink.hints[0].leastBytesEach, line.size()) << line;
    }
}

// The hint's figures: the shorter string once per cell, on every line.
struct HintCase {
    std::string name;
    std::vector<std::string> picture;
    GenerateSettings settings;
    LinesHint hint;
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class GenerateHint : public testing::TestWithParam<HintCase> {};

TEST_P(GenerateHint, TellsTheSinkTheLinesToCome) {
    auto picture = MakePicture(GetParam().picture);
    CollectLines sink;
    Generate(*picture, GetParam().settings, sink);
    // The hint must arrive exactly once and carry exactly these figures.
    EXPECT_EQ(sink.hints, std::vector<LinesHint>{GetParam().hint});
}

// LongerForeground has two cells per line, and the shorter string ". " is 2 bytes, so each line
// holds at least 4 bytes. NoColumns uses a step of 3 on a 2-wide picture, which leaves no cells,
// yet its 3 lines still count, each with 0 bytes.
INSTANTIATE_TEST_SUITE_P(
    Settings, GenerateHint,
    testing::Values(
        HintCase{"SingleBytes", {"#..#", "....", "##.."}, Settings("1", "1"), {3, 4}},
        HintCase{"LongerForeground", {"#..#", "...."}, Settings("2", "1", "<#>", ". "), {2, 4}},
        HintCase{"LongerBackground", {"#..#", "...."}, Settings("1", "2", "*", "..."), {1, 4}},
        HintCase{"InvertedKeepsTheShorter", {"#..#"}, Inverted(Settings("1", "1", "ab", "c")), {1, 4}},
        HintCase{"EmptyString", {"#..#"}, Settings("1", "1", "", "-"), {1, 0}},
        HintCase{"NoColumns", {"##", "##", "##"}, Settings("3", "1"), {3, 0}},
        HintCase{"NegativeHorizontal", {"##", "##"}, Settings("-1", "1", "xy", "zw"), {2, 0}}),
    [](const testing::TestParamInfo<HintCase>& info) { return info.param.name; });

// The default steps give cells 4 pixels square: the 10 columns make two cells across and the 9
// rows make two cells down.
const std::vector<std::string> kTenByNine = {
    // Cells (0,0) dark, (1,0) light, (0,1) light, (1,1) dark; columns 8, 9 and row 8 are dark
    // everywhere and would darken the light cells if any of them were read.
    "####....##", "####....##", "####....##", "####....##",
    "....######", "....######", "....######", "....######", "##########"};

// The threshold is half the cell's pixels, rounded down, and a cell is dark only above it. For 3 x
// 3 the threshold is 4, so 5 dark pixels print '*' while 4 do not.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, GenerateLines,
    testing::Values(
        GridCase{"OneByOnePixelIsItsOwnCell", {".#.", "#.#"}, Settings("1", "1"), {" * ", "* *"}},
        GridCase{"OneByOneFirstAndLastColumnRead", {".#"}, Settings("1", "1"), {" *"}},
        // 2 x 1: threshold 1, so both pixels must be dark.
        GridCase{"TwoByOne", {"##.##.#."}, Settings("2", "1"), {"*   "}},
        // 2 x 2: threshold 2; 4, 3, 2 (two shapes), 1, 0 dark pixels.
        GridCase{"TwoByTwo", {"####.##.#...", "###.#..#...."}, Settings("2", "2"), {"**    "}},
        // 3 x 3: threshold 4; 5, 4 and 9 dark pixels.
        GridCase{"ThreeByThree", {"#########", "##.#..###", "........."}, Settings("3", "3"), {"* *"}},
        // 4 x 4: threshold 8; 9 and exactly 8 dark pixels.
        GridCase{"FourByFour", {"########", "########", "#.......", "........"}, Settings("4", "4"), {"* "}},
        GridCase{"FourByFourHalfIsLight", {"##..##..", "##..##..", "##....##", "##....##"}, Settings("4", "4"),
                 {"  "}}),
    [](const testing::TestParamInfo<GridCase>& info) { return info.param.name; });

// A vertical step of 3 on a 1-high picture gives no rows, so no lines. A horizontal step above the
// width gives rows without cells, so one empty line per row. A horizontal step of 0 fails when
// there are rows to divide, but not in the last two cases, which have none. The smallest and
// largest 32-bit steps are accepted, and "$2" and "0x2" both read as 2.
INSTANTIATE_TEST_SUITE_P(
    Grid, GenerateLines,
    testing::Values(
        GridCase{"DefaultsOnTenByNine", kTenByNine, GenerateSettings{}, {"* ", " *"}},
        GridCase{"DefaultsOnTenByNineAllLight", {"........##", "........##", "........##", "........##",
                                                 "........##", "........##", "........##", "........##",
                                                 "##########"}, GenerateSettings{}, {"  ", "  "}},
        GridCase{"OrientationRowOfThree", {"##."}, Settings("3", "1"), {"*"}},
        GridCase{"OrientationColumnOfThree", {"##."}, Settings("1", "3"), {}},
        GridCase{"RemainderNeverRead", {"...#", "...#", "####"}, Settings("3", "2"), {" "}},
        GridCase{"WholePictureOneCell", {"##.", "#.#", ".##"}, Settings("3", "3"), {"*"}},
        GridCase{"VerticalStepAboveHeight", {"##", "##"}, Settings("1", "3"), {}},
        GridCase{"HorizontalStepAboveWidth", {"##", "##", "##"}, Settings("3", "1"), {"", "", ""}},
        GridCase{"HorizontalStepAboveWidthTallCells", {"##", "##", "##"}, Settings("3", "2"), {""}},
        GridCase{"NegativeVertical", {"##", "##"}, Settings("1", "-1"), {}},
        GridCase{"NegativeHorizontal", {"##", "##"}, Settings("-1", "1"), {"", ""}},
        GridCase{"NegativeHorizontalDividesToZeroRows", {"##", "##"}, Settings("-1", "3"), {}},
        GridCase{"SmallestHorizontal", {"##", "##"}, Settings("-2147483648", "2"), {""}},
        GridCase{"SmallestVertical", {"##", "##"}, Settings("1", "-2147483648"), {}},
        GridCase{"LargestSteps", {"##", "##"}, Settings("2147483647", "2147483647"), {}},
        GridCase{"HexSteps", {"##..", "##.."}, Settings("$2", "0x2"), {"* "}},
        GridCase{"HorizontalZeroWithoutRows", {"##", "##"}, Settings("0", "3"), {}},
        GridCase{"HorizontalZeroNegativeVertical", {"##", "##"}, Settings("0", "-1"), {}}),
    [](const testing::TestParamInfo<GridCase>& info) { return info.param.name; });

// Strings are appended byte for byte, blanks and multi-byte sequences included, one per cell with
// no separator. An empty string adds nothing for its cells.
INSTANTIATE_TEST_SUITE_P(
    Strings, GenerateLines,
    testing::Values(
        GridCase{"EmptyForeground", {"##", "#."}, Settings("1", "1", "", "-"), {"", "-"}},
        GridCase{"EmptyBackground", {"#.", ".."}, Settings("1", "1", "X", ""), {"X", ""}},
        GridCase{"BothEmpty", {"#.", ".."}, Settings("1", "1", "", ""), {"", ""}},
        GridCase{"SeveralCharacters", {"#..#", "...."}, Settings("1", "1", "<#>", ". "),
                 {"<#>. . <#>", ". . . . "}},
        GridCase{"BlanksKept", {"#."}, Settings("1", "1", " * ", "  "), {" *   "}},
        GridCase{"MultiByteCharacters", {"#."}, Settings("1", "1", "\xE6\x98\x9F", "\xE3\x80\x80"),
                 {"\xE6\x98\x9F\xE3\x80\x80"}},
        // Inverted: mostly dark cells take the background string, the rest the foreground.
        GridCase{"InvertedSingleBytes", {"#.", ".#"}, Inverted(Settings("1", "1")), {" *", "* "}},
        GridCase{"InvertedSeveralCharacters", {"#..#", "...."}, Inverted(Settings("1", "1", "<#>", ". ")),
                 {". <#><#>. ", "<#><#><#><#>"}},
        GridCase{"InvertedHalfDarkCellIsNotMostlyDark", {"##..", "..##"}, Inverted(Settings("2", "2", "X", "o")),
                 {"XX"}},
        GridCase{"InvertedNoColumns", {"##", "##"}, Inverted(Settings("3", "1")), {"", ""}}),
    [](const testing::TestParamInfo<GridCase>& info) { return info.param.name; });

// With nothing assigned, no line is appended even for a horizontal step of 0, and Bitmap() then
// gives an empty pfDevice bitmap.
TEST(GenerateWithoutBitmap, NoPictureAppendsNothingWhateverTheHorizontalStep) {
    for (const char* stepX : {"0", "4", "-5", "1", "2147483647"}) {
        TPicture picture;
        CollectLines sink;
        Generate(picture, Settings(stepX, "4"), sink);
        EXPECT_TRUE(sink.lines.empty()) << stepX;
        EXPECT_TRUE(picture.Bitmap().Empty());
        EXPECT_EQ(picture.Bitmap().PixelFormat(), pfDevice);
    }
}

// The icon is replaced: Graphic() becomes a TBitmap, and that bitmap is empty.
TEST(GenerateWithoutBitmap, IconBecomesEmptyBitmap) {
    TPicture picture;
    picture.Assign(std::make_unique<TIcon>());
    CollectLines sink;
    Generate(picture, Settings("0", "1"), sink);
    EXPECT_TRUE(sink.lines.empty());
    ASSERT_NE(dynamic_cast<const TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_TRUE(picture.Bitmap().Empty());
}

// ---------------------------------------------------------------------------
// Failures: which message, and what stays done.

struct FailureCase {
    std::string name;
    std::vector<std::string> picture;
    std::string stepX;
    std::string stepY;
    std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class GenerateFailure : public testing::TestWithParam<FailureCase> {};

// The text starts with typed bytes that must stay unchanged, and a picture, when given, must still
// be reduced even though Generate threw.
TEST_P(GenerateFailure, ReportsMessageAfterReducingAndAppendsNothing) {
    const FailureCase& c = GetParam();
    auto picture = MakePicture(c.picture);
    OutputText text;
    text.SetBytes("typed");
    try {
        Generate(*picture, Settings(c.stepX, c.stepY), text);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_EQ(text.Bytes(), "typed");
    if (!c.picture.empty()) {
        ExpectReduced(*picture, static_cast<std::int32_t>(c.picture.front().size()),
                      static_cast<std::int32_t>(c.picture.size()));
    }
}

// Drawn with characters besides '#' and '.'; ExpectReduced then requires every pixel to read black
// or white.
const std::vector<std::string> kColorful = {"#rgn.", ".ngr#", "gg##r", "nnrr."};

// The message quotes the step text exactly as given, blanks and all, as "7 " shows.
std::string Invalid(const std::string& text) { return messages::Format(messages::kInvalidInteger, text); }

// Both steps are parsed before any division check, so "1.5" beside a vertical 0 reports the
// invalid number, and so does "-$1" beside a horizontal 0. When both texts are bad, the horizontal
// one is named. A vertical 0 fails even without a picture.
INSTANTIATE_TEST_SUITE_P(
    Steps, GenerateFailure,
    testing::Values(
        FailureCase{"VerticalZero", kColorful, "1", "0", std::string(messages::kDivisionByZero)},
        FailureCase{"VerticalZeroNoPicture", {}, "1", "0", std::string(messages::kDivisionByZero)},
        FailureCase{"VerticalZeroHorizontalZero", kColorful, "0", "0", std::string(messages::kDivisionByZero)},
        FailureCase{"HorizontalZeroWithRows", kColorful, "0", "1", std::string(messages::kDivisionByZero)},
        FailureCase{"HorizontalZeroHex", kColorful, "$0", "2", std::string(messages::kDivisionByZero)},
        FailureCase{"HorizontalInvalid", kColorful, "7 ", "1", Invalid("7 ")},
        FailureCase{"VerticalInvalid", kColorful, "1", " x", Invalid(" x")},
        FailureCase{"VerticalEmpty", kColorful, "1", "", Invalid("")},
        FailureCase{"BothInvalidNamesHorizontal", kColorful, "a", "b", Invalid("a")},
        FailureCase{"ParseBeforeVerticalDivision", kColorful, "1.5", "0", Invalid("1.5")},
        FailureCase{"ParseBeforeHorizontalDivision", kColorful, "0", "-$1", Invalid("-$1")},
        FailureCase{"InvalidWithoutPicture", {}, "4", "four", Invalid("four")}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The second line throws, so only the first line is kept and the third never reaches the sink.
TEST(GenerateSinkFailure, SinkFailureKeepsEarlierLines) {
    auto picture = MakePicture({"#.", ".#", "##"});
    FailingSink sink(2);
    try {
        Generate(*picture, Settings("1", "1"), sink);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "sink refused");
    }
    EXPECT_EQ(sink.lines, std::vector<std::string>{"* "});
}

// ---------------------------------------------------------------------------
// Runs one after another, and the output text around them.

TEST(GenerateRuns, SecondRunStartsFromReducedPictureAndFollowsDirectly) {
    // The first run leaves the picture stored as device monochrome. The second run reads that
    // bitmap, must give the same lines, and appends them right after the first run's bytes.
    auto picture = MakePicture(kTenByNine);
    OutputText text;
    Generate(*picture, GenerateSettings{}, text);
    EXPECT_EQ(text.Bytes(), "* \r\n *\r\n");
    ExpectReduced(*picture, 10, 9);
    EXPECT_EQ(picture->Bitmap().StorageKind(), TBitmap::Storage::DeviceMonochrome);

    Generate(*picture, GenerateSettings{}, text);
    EXPECT_EQ(text.Bytes(), "* \r\n *\r\n* \r\n *\r\n");
    ExpectReduced(*picture, 10, 9);
}

TEST(GenerateRuns, TypedTextStaysAhead) {
    auto picture = MakePicture({"#.", ".#"});
    OutputText text;
    text.SetBytes("my own words");
    // Typed text without a final break stays ahead of the lines, with a line break between them.
    Generate(*picture, Settings("1", "1"), text);
    EXPECT_EQ(text.Bytes(), "my own words\r\n* \r\n *");
}

TEST(GenerateRuns, EmptyLineAfterRemovedFinalBreak) {
    auto picture = MakePicture({"##", "##"});
    OutputText text;
    text.SetBytes("a\r\nb");
    // A step of 5 on a 2-wide picture gives two empty lines, which follow "b" after a break and
    // end the text with two CRLFs.
    Generate(*picture, Settings("5", "1"), text);
    EXPECT_EQ(text.Bytes(), "a\r\nb\r\n\r\n");
}

TEST(GenerateRuns, InvalidStepAfterSuccessKeepsEarlierLines) {
    auto picture = MakePicture({"#.", ".#"});
    OutputText text;
    Generate(*picture, Settings("1", "1"), text);
    const std::string after = text.Bytes();
    // The failing run appends nothing, so the text stays as the first run left it and the picture
    // stays reduced.
    EXPECT_THROW(Generate(*picture, Settings("1", "x"), text), Error);
    EXPECT_EQ(text.Bytes(), after);
    ExpectReduced(*picture, 2, 2);
}

// A step of 3 on a 2-wide picture leaves no cells, so no pixel is read and no canvas is made; a
// step of 1 reads pixels and makes one.
TEST(GenerateRuns, FirstCellReadMakesCanvasOnlyWhenCellsExist) {
    auto noCells = MakePicture({"##", "##"});
    CollectLines sink;
    Generate(*noCells, Settings("3", "1"), sink);
    EXPECT_FALSE(noCells->Bitmap().HasCanvas());

    auto cells = MakePicture({"##", "##"});
    Generate(*cells, Settings("1", "1"), sink);
    EXPECT_TRUE(cells->Bitmap().HasCanvas());
}

// A bitmap 0 wide and 5 high (as a file's header may give it) has five grid
// rows of no cells: five empty lines at a vertical step of 1. 5 x 0 has none.
struct NoPixelsCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    GenerateSettings settings;
    std::size_t lines;
};

class GenerateWithoutPixels : public testing::TestWithParam<NoPixelsCase> {};

TEST_P(GenerateWithoutPixels, AppendsOneEmptyLinePerGridRow) {
    const NoPixelsCase& c = GetParam();
    TPicture picture;
    // CreateIndependent gives the zero-length side directly, with no pixels to draw.
    picture.Assign(TBitmap::CreateIndependent(c.width, c.height, DibLayout{}));
    CollectLines out;
    Generate(picture, c.settings, out);
    EXPECT_EQ(out.lines, std::vector<std::string>(c.lines, ""));
    // The picture must be reduced even though it has no pixels at all.
    ExpectReduced(picture, c.width, c.height);
}

// 5 rows at a vertical step of 2 give 2 grid rows, with the last pixel row left over.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GenerateWithoutPixels,
    testing::Values(NoPixelsCase{"ZeroWideStepOne", 0, 5, Settings("1", "1"), 5},
                    NoPixelsCase{"ZeroWideStepTwo", 0, 5, Settings("1", "2"), 2},
                    NoPixelsCase{"ZeroHigh", 5, 0, Settings("1", "1"), 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
