#include "conversion/picture/zeroed_memory.h"
#include "conversion/picture/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace tessarine::detail {
namespace {

// Sizes either side of the huge-page boundary, where the block changes from
// calloc's to a mapping that is trimmed at both ends; mappings of whole huge
// pages and ones whose tail stays in small pages.
class AllocateZeroedTest : public testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(AllocateZeroedTest, GivesZeroBytesThatCanAllBeWritten) {
    const auto [bytes, wholeHugePages] = GetParam();
    ZeroedBytes block = AllocateZeroed(bytes, wholeHugePages);
    ASSERT_TRUE(block);
    const std::size_t usable = std::max<std::size_t>(bytes, 1);
    EXPECT_TRUE(std::all_of(block.get(), block.get() + usable, [](std::uint8_t b) { return b == 0; }));
    std::memset(block.get(), 0xA5, usable);
    EXPECT_EQ(block[usable - 1], 0xA5);

    const std::size_t mapped = block.get_deleter().mapped;
    if (mapped != 0) {
        // A mapping starting on a huge-page boundary: whole huge pages, or
        // only the small pages the bytes reach.
        EXPECT_GE(mapped, bytes);
        if (wholeHugePages) {
            EXPECT_EQ(mapped % kHugePageBytes, 0u);
        } else {
            EXPECT_EQ(mapped % 4096, 0u);
            EXPECT_LT(mapped - bytes, 4096u);
        }
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % kHugePageBytes, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AllocateZeroedTest,
                         testing::Combine(testing::Values(0, 1, 4097, kHugePageBytes - 1, kHugePageBytes,
                                                          kHugePageBytes + 1, 3 * kHugePageBytes + 12345),
                                          testing::Bool()));

TEST(ZeroedBlocks, FreedBlocksComeBackZero) {
    // A block written and freed must not come back dirty, from calloc or a mapping.
    for (const std::size_t bytes : {std::size_t{1000}, 2 * kHugePageBytes + 7}) {
        for (int round = 0; round < 3; ++round) {
            ZeroedBytes block = AllocateZeroed(bytes);
            ASSERT_TRUE(block);
            EXPECT_TRUE(std::all_of(block.get(), block.get() + bytes, [](std::uint8_t b) { return b == 0; }))
                << bytes << " bytes, round " << round;
            std::memset(block.get(), 0xFF, bytes);
        }
    }
}

TEST(ZeroedBlocks, LargeBitmapsStartBlackAndConvert) {
    // A bitmap big enough for a mapped block, through a conversion that frees
    // one mapped block and makes another.
    auto bitmap = TBitmap::CreateIndependent(1200, 700, DibLayout{});
    EXPECT_EQ(bitmap->Canvas().Pixels(1199, 699), kBlack);
    bitmap->ScanLine(699)[3 * 1199] = 0xFF;   // the last pixel's blue
    bitmap->SetPixelFormat(pf32bit);
    EXPECT_EQ(bitmap->Canvas().Pixels(1199, 699), ToTColor(0, 0, 255));
    EXPECT_EQ(bitmap->Canvas().Pixels(0, 0), kBlack);
}

}  // namespace
}  // namespace tessarine::detail
