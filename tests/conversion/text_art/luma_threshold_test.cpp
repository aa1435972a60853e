#include "conversion/text_art/luma_threshold.h"

#include "conversion/picture/bitmap.h"
#include "conversion/picture/tcolor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tessarine {
namespace {

// A histogram from (bin, count) pairs.
LumaHistogram Histogram(std::initializer_list<std::pair<int, std::uint64_t>> bins) {
    LumaHistogram h{};
    for (const auto& [bin, count] : bins) h[static_cast<std::size_t>(bin)] += count;
    return h;
}

struct OtsuCase {
    std::string name;
    LumaHistogram histogram;
    int level;
};

void PrintTo(const OtsuCase& c, std::ostream* os) { *os << c.name; }

class OtsuThresholdTest : public ::testing::TestWithParam<OtsuCase> {};

TEST_P(OtsuThresholdTest, PicksTheLevel) { EXPECT_EQ(OtsuThreshold(GetParam().histogram).Level(), GetParam().level); }

// A bimodal histogram: two bumps three bins wide around `low` and `high`,
// with `lowWeight` and `highWeight` pixels in each bin of them.
LumaHistogram TwoBumps(int low, std::uint64_t lowWeight, int high, std::uint64_t highWeight) {
    LumaHistogram h{};
    for (int d = -1; d <= 1; ++d) {
        h[static_cast<std::size_t>(low + d)] += lowWeight;
        h[static_cast<std::size_t>(high + d)] += highWeight;
    }
    return h;
}

INSTANTIATE_TEST_SUITE_P(
    Histograms, OtsuThresholdTest,
    ::testing::Values(
        // Two levels: every level between them splits alike; the middle of the gap is taken.
        OtsuCase{"TwoLevelsMiddleOfTheGap", Histogram({{50, 100}, {200, 100}}), 125},
        OtsuCase{"TwoLevelsUnequalCounts", Histogram({{10, 9000}, {30, 1}}), 20},
        OtsuCase{"BlackAndWhite", Histogram({{0, 7}, {255, 3}}), 128},
        OtsuCase{"NeighbouringBins", Histogram({{99, 5}, {100, 5}}), 100},
        // A dark photo: both bumps well below one half, the boundary between them.
        OtsuCase{"DarkBimodal", TwoBumps(20, 500, 60, 300), 40},
        OtsuCase{"BrightBimodal", TwoBumps(190, 100, 240, 100), 215},
        // Three equal bumps: the split between the lower pair and the top one, or the
        // lowest and the upper pair, have equal variance; the first (lower) level wins.
        OtsuCase{"ThreeBumps", Histogram({{10, 1}, {100, 1}, {190, 1}}), 55},
        // Nothing to split: the boundary stays where it would be without auto.
        OtsuCase{"AllOneColour", Histogram({{77, 1000}}), DarkBoundary::kDefaultLevel},
        OtsuCase{"AllBlack", Histogram({{0, 25}}), DarkBoundary::kDefaultLevel},
        OtsuCase{"AllWhite", Histogram({{255, 25}}), DarkBoundary::kDefaultLevel},
        OtsuCase{"NoPixels", LumaHistogram{}, DarkBoundary::kDefaultLevel},
        // Counts as large as the pixel limit allows keep the arithmetic exact.
        OtsuCase{"HugeCounts", Histogram({{30, std::uint64_t{1} << 27}, {220, std::uint64_t{1} << 27}}), 125}),
    [](const ::testing::TestParamInfo<OtsuCase>& info) { return info.param.name; });

TEST(LumaHistogramTest, CountsEachPixelInTheBinOfItsLuma) {
    // A 4-bit picture: the table gives the colours, pixel reads the lumas.
    DibLayout layout;
    layout.bitCount = 4;
    layout.colorTable = {ToRGBQuad(kBlack), ToRGBQuad(kWhite), ToRGBQuad(ToTColor(0, 0, 128)),
                         ToRGBQuad(ToTColor(128, 128, 128)), ToRGBQuad(ToTColor(255, 0, 1))};
    auto bitmap = TBitmap::CreateIndependent(5, 2, layout);
    // Row 0: entries 0 1 2 3 4; row 1: entry 1 five times, the last pixel an
    // index past the table, which reads black.
    bitmap->ScanLine(0)[0] = 0x01;
    bitmap->ScanLine(0)[1] = 0x23;
    bitmap->ScanLine(0)[2] = 0x40;
    bitmap->ScanLine(1)[0] = 0x11;
    bitmap->ScanLine(1)[1] = 0x11;
    bitmap->ScanLine(1)[2] = 0xF0;
    const LumaHistogram h = MakeLumaHistogram(*bitmap);
    LumaHistogram want{};
    want[0] = 2;                 // black, and the index past the table
    want[255] = 5;               // white
    want[14] = 1;                // navy: 114 * 128 = 14592
    want[128] = 1;               // grey 128: 128000 exactly, the first luma of bin 128
    want[76] = 1;                // 299 * 255 + 114 = 76359
    EXPECT_EQ(h, want);
}

TEST(LumaHistogramTest, EmptyBitmapHasNoPixels) {
    TBitmap empty;
    EXPECT_EQ(MakeLumaHistogram(empty), LumaHistogram{});
}

}  // namespace
}  // namespace tessarine
