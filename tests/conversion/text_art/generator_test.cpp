#include "conversion/text_art/cell_counter.h"
#include "conversion/errors.h"
#include "conversion/text_art/generator.h"
#include "conversion/messages.h"
#include "conversion/text_art/output_text.h"
#include "conversion/picture/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tessarine {
namespace {

// A 24-bit picture drawn with one character per pixel: '#' black, '.' white,
// and a few other colours that must not matter where they stand.
std::unique_ptr<TBitmap> MakeBitmap(const std::vector<std::string>& rows) {
    const auto height = static_cast<std::int32_t>(rows.size());
    const auto width = static_cast<std::int32_t>(rows.front().size());
    auto bitmap = TBitmap::CreateIndependent(width, height, DibLayout{});
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* p = bitmap->ScanLine(y);
        for (std::int32_t x = 0; x < width; ++x) {
            TColor c = kWhite;
            switch (rows[y][x]) {
            case '#': c = kBlack; break;
            case 'r': c = ToTColor(255, 0, 0); break;
            case 'g': c = ToTColor(128, 128, 128); break;
            case 'n': c = ToTColor(0, 0, 128); break;
            default: break;
            }
            const RGBQuad q = ToRGBQuad(c);
            p[3 * x] = q.blue;
            p[3 * x + 1] = q.green;
            p[3 * x + 2] = q.red;
        }
    }
    return bitmap;
}

std::unique_ptr<TPicture> MakePicture(const std::vector<std::string>& rows) {
    auto picture = std::make_unique<TPicture>();
    if (!rows.empty()) picture->Assign(MakeBitmap(rows));
    return picture;
}

struct LinesHint {
    std::int64_t count;
    std::uint64_t leastBytesEach;
    bool operator==(const LinesHint&) const = default;
};

class CollectLines final : public LineSink {
public:
    void AppendLine(std::string_view line) override { lines.emplace_back(line); }
    void ExpectLines(std::int64_t count, std::uint64_t leastBytesEach) override {
        hints.push_back({count, leastBytesEach});
    }
    std::vector<std::string> lines;
    std::vector<LinesHint> hints;
};

// Refuses its `failAt`-th line (counted from 1), as a full text pane might.
class FailingSink final : public LineSink {
public:
    explicit FailingSink(int failAt) : failAt_(failAt) {}
    void AppendLine(std::string_view line) override {
        if (++calls_ == failAt_) throw Error("sink refused");
        lines.emplace_back(line);
    }
    std::vector<std::string> lines;

private:
    int failAt_;
    int calls_ = 0;
};

GenerateSettings Settings(std::string stepX, std::string stepY, std::string fg = "*", std::string bg = " ") {
    return GenerateSettings{std::move(stepX), std::move(stepY), std::move(fg), std::move(bg)};
}

GenerateSettings Inverted(GenerateSettings settings) {
    settings.invert = true;
    return settings;
}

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
    if (!c.lines.empty()) {
        ASSERT_EQ(sink.hints.size(), 1u);
    }
    if (!sink.hints.empty()) {
        EXPECT_EQ(sink.hints[0].count, static_cast<std::int64_t>(c.lines.size()));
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
    EXPECT_EQ(sink.hints, std::vector<LinesHint>{GetParam().hint});
}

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

const std::vector<std::string> kTenByNine = {
    // Cells (0,0) dark, (1,0) light, (0,1) light, (1,1) dark; columns 8, 9 and row 8 are dark
    // everywhere and would darken the light cells if any of them were read.
    "####....##", "####....##", "####....##", "####....##",
    "....######", "....######", "....######", "....######", "##########"};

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

TEST(GenerateLines, NoPictureAppendsNothingWhateverTheHorizontalStep) {
    for (const char* stepX : {"0", "4", "-5", "1", "2147483647"}) {
        TPicture picture;
        CollectLines sink;
        Generate(picture, Settings(stepX, "4"), sink);
        EXPECT_TRUE(sink.lines.empty()) << stepX;
        EXPECT_TRUE(picture.Bitmap().Empty());
        EXPECT_EQ(picture.Bitmap().PixelFormat(), pfDevice);
    }
}

TEST(GenerateLines, IconBecomesEmptyBitmap) {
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

const std::vector<std::string> kColorful = {"#rgn.", ".ngr#", "gg##r", "nnrr."};

std::string Invalid(const std::string& text) { return messages::Format(messages::kInvalidInteger, text); }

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

TEST(GenerateFailure, SinkFailureKeepsEarlierLines) {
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
    Generate(*picture, Settings("1", "1"), text);
    EXPECT_EQ(text.Bytes(), "my own words\r\n* \r\n *");
}

TEST(GenerateRuns, EmptyLineAfterRemovedFinalBreak) {
    auto picture = MakePicture({"##", "##"});
    OutputText text;
    text.SetBytes("a\r\nb");
    Generate(*picture, Settings("5", "1"), text);
    EXPECT_EQ(text.Bytes(), "a\r\nb\r\n\r\n");
}

TEST(GenerateRuns, InvalidStepAfterSuccessKeepsEarlierLines) {
    auto picture = MakePicture({"#.", ".#"});
    OutputText text;
    Generate(*picture, Settings("1", "1"), text);
    const std::string after = text.Bytes();
    EXPECT_THROW(Generate(*picture, Settings("1", "x"), text), Error);
    EXPECT_EQ(text.Bytes(), after);
    ExpectReduced(*picture, 2, 2);
}

TEST(GenerateRuns, FirstCellReadMakesCanvasOnlyWhenCellsExist) {
    auto noCells = MakePicture({"##", "##"});
    CollectLines sink;
    Generate(*noCells, Settings("3", "1"), sink);
    EXPECT_FALSE(noCells->Bitmap().HasCanvas());

    auto cells = MakePicture({"##", "##"});
    Generate(*cells, Settings("1", "1"), sink);
    EXPECT_TRUE(cells->Bitmap().HasCanvas());
}

// ---------------------------------------------------------------------------
// The cell counts: the monochrome bit paths against the colours one by one.

std::vector<std::uint64_t> CountsByPixelReads(TBitmap& bitmap, int stepX, int stepY, int columnCount, int gridRow) {
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(columnCount));
    const TCanvas& canvas = bitmap.Canvas();
    for (int c = 0; c < columnCount; ++c) {
        for (int y = gridRow * stepY; y < (gridRow + 1) * stepY; ++y) {
            for (int x = c * stepX; x < (c + 1) * stepX; ++x) counts[c] += IsDarkPixel(canvas.Pixels(x, y)) ? 1 : 0;
        }
    }
    return counts;
}

// Random dark and light areas of several densities, so cells of every count occur.
std::unique_ptr<TBitmap> RandomPicture(std::int32_t width, std::int32_t height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.'));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const unsigned density = static_cast<unsigned>((x / 5 + y / 3) % 4);  // 0..3 out of 4
            if (random() % 4 < density) rows[y][x] = "#ngr"[random() % 4];
        }
    }
    return MakeBitmap(rows);
}

struct CountCase {
    std::int32_t width;
    std::int32_t height;
    std::int32_t stepX;
    std::int32_t stepY;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " by " << c.stepX << "x" << c.stepY;
}

class CellCounts : public testing::TestWithParam<CountCase> {};

TEST_P(CellCounts, EveryPathMatchesPixelReads) {
    const CountCase& c = GetParam();
    TPicture picture;
    picture.Assign(RandomPicture(c.width, c.height, static_cast<unsigned>(c.width * 31 + c.stepX)));
    TBitmap& colorful = picture.Bitmap();
    const std::int32_t columns = c.width / c.stepX;
    const std::int32_t rows = c.height / c.stepY;
    ASSERT_GT(columns, 0);
    ASSERT_GT(rows, 0);

    // The colour path straight on the 24-bit picture.
    detail::CellCounter colors(colorful, c.stepX, c.stepY, columns, detail::CellCounter::Path::Colors);
    EXPECT_FALSE(colors.UsesMonochromeBits());
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(columns));
    for (std::int32_t r = 0; r < rows; ++r) {
        colors.Count(r, counts.data());
        ASSERT_EQ(counts, CountsByPixelReads(colorful, c.stepX, c.stepY, columns, r)) << "24-bit, grid row " << r;
    }

    // Both paths on the reduced, monochrome picture.
    colorful.SetPixelFormat(pf4bit);
    colorful.SetPixelFormat(pf1bit);
    colorful.SetPixelFormat(pfDevice);
    TBitmap& reduced = picture.Bitmap();
    ASSERT_EQ(reduced.StorageKind(), TBitmap::Storage::DeviceMonochrome);
    detail::CellCounter bits(reduced, c.stepX, c.stepY, columns);
    detail::CellCounter slow(reduced, c.stepX, c.stepY, columns, detail::CellCounter::Path::Colors);
    EXPECT_TRUE(bits.UsesMonochromeBits());
    std::vector<std::uint64_t> slowCounts(static_cast<std::size_t>(columns));
    for (std::int32_t r = 0; r < rows; ++r) {
        bits.Count(r, counts.data());
        slow.Count(r, slowCounts.data());
        const auto expected = CountsByPixelReads(reduced, c.stepX, c.stepY, columns, r);
        ASSERT_EQ(counts, expected) << "monochrome bits, grid row " << r;
        ASSERT_EQ(slowCounts, expected) << "monochrome colours, grid row " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CellCounts,
    testing::Values(CountCase{37, 20, 1, 1}, CountCase{37, 20, 2, 1}, CountCase{37, 20, 3, 3},
                    CountCase{37, 20, 4, 4}, CountCase{33, 20, 4, 4}, CountCase{8, 8, 4, 4},
                    CountCase{150, 9, 4, 1}, CountCase{150, 9, 4, 2}, CountCase{129, 70, 4, 63},
                    CountCase{129, 70, 4, 64}, CountCase{131, 12, 5, 3}, CountCase{131, 12, 7, 2},
                    CountCase{200, 10, 8, 5}, CountCase{200, 10, 9, 1}, CountCase{200, 10, 63, 2},
                    CountCase{200, 10, 64, 2}, CountCase{200, 10, 65, 3}, CountCase{200, 4, 129, 4},
                    CountCase{200, 4, 200, 4}, CountCase{61, 5, 61, 1}, CountCase{64, 3, 32, 1},
                    CountCase{72, 3, 4, 1}));

// All-dark cells count every pixel on the monochrome bits path, at the heights
// where its per-byte partial sums would run past 255 (4 pixels a row, 64 rows
// and more), and Generate gives them the foreground string.
TEST(CellCounts, AllDarkCellsCountEveryPixel) {
    for (const std::int32_t stepX : {4, 8}) {
        for (const std::int32_t stepY : {63, 64, 65, 128, 200}) {
            TPicture picture;
            picture.Assign(MakeBitmap(std::vector<std::string>(static_cast<std::size_t>(stepY),
                                                               std::string(static_cast<std::size_t>(2 * stepX), '#'))));
            picture.Bitmap().SetPixelFormat(pf4bit);
            picture.Bitmap().SetPixelFormat(pf1bit);
            picture.Bitmap().SetPixelFormat(pfDevice);
            detail::CellCounter bits(picture.Bitmap(), stepX, stepY, 2);
            ASSERT_TRUE(bits.UsesMonochromeBits());
            std::vector<std::uint64_t> counts(2);
            bits.Count(0, counts.data());
            const auto all = static_cast<std::uint64_t>(stepX) * static_cast<std::uint64_t>(stepY);
            EXPECT_EQ(counts, (std::vector<std::uint64_t>{all, all})) << stepX << " x " << stepY;
            CollectLines sink;
            GenerateSettings settings;
            settings.stepXText = std::to_string(stepX);
            settings.stepYText = std::to_string(stepY);
            settings.foreground = "#";
            settings.background = ".";
            Generate(picture, settings, sink);
            EXPECT_EQ(sink.lines, std::vector<std::string>{"##"}) << stepX << " x " << stepY;
        }
    }
}

// The whole command gives the same lines whichever path counts the cells:
// here the picture is already monochrome before the run, and the lines are
// compared with those that the colours of its pixel reads give.
TEST(CellCounts, GenerateMatchesPixelReadsOnLargerPicture) {
    TPicture picture;
    picture.Assign(RandomPicture(203, 97, 5));
    for (const auto& [stepX, stepY] : std::vector<std::pair<int, int>>{{4, 4}, {3, 5}, {1, 1}, {70, 2}, {4, 90}}) {
        CollectLines sink;
        Generate(picture, Settings(std::to_string(stepX), std::to_string(stepY), "#", "."), sink);
        TBitmap& bitmap = picture.Bitmap();
        const int columns = bitmap.Width() / stepX;
        const int rows = bitmap.Height() / stepY;
        ASSERT_EQ(sink.lines.size(), static_cast<std::size_t>(rows));
        const std::uint64_t threshold = static_cast<std::uint64_t>(stepX * stepY / 2);
        for (int r = 0; r < rows; ++r) {
            std::string expected;
            for (std::uint64_t dark : CountsByPixelReads(bitmap, stepX, stepY, columns, r)) {
                expected += dark > threshold ? "#" : ".";
            }
            ASSERT_EQ(sink.lines[static_cast<std::size_t>(r)], expected) << stepX << "x" << stepY << " row " << r;
        }
    }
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
    picture.Assign(TBitmap::CreateIndependent(c.width, c.height, DibLayout{}));
    CollectLines out;
    Generate(picture, c.settings, out);
    EXPECT_EQ(out.lines, std::vector<std::string>(c.lines, ""));
    ExpectReduced(picture, c.width, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GenerateWithoutPixels,
    testing::Values(NoPixelsCase{"ZeroWideStepOne", 0, 5, Settings("1", "1"), 5},
                    NoPixelsCase{"ZeroWideStepTwo", 0, 5, Settings("1", "2"), 2},
                    NoPixelsCase{"ZeroHigh", 5, 0, Settings("1", "1"), 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
