// The stored row length and the size check that the bitmap, the file readers
// and the decoders share.

#include "conversion/picture/storage_size.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tessarine {
namespace {

// Each stored row is padded up to whole 32-bit words. For example, 3 pixels of 24 bits are 72
// bits, which round up to three words, or 12 bytes. 33 one-bit pixels need two words, 8 bytes. The
// last case, 2^28 pixels of 32 bits giving 2^30 bytes, checks that a large row length is still
// exact.
TEST(StoredRowBytes, WholeThirtyTwoBitWords) {
    struct Case {
        std::int64_t width;
        int bitCount;
        std::int64_t bytes;
    };
    const Case cases[] = {{0, 24, 0}, {1, 1, 4},  {32, 1, 4},  {33, 1, 8},  {7, 4, 4},  {9, 4, 8},
                          {4, 8, 4},  {5, 8, 8},  {2, 16, 4},  {3, 16, 8},  {1, 24, 4}, {3, 24, 12},
                          {5, 24, 16}, {1, 32, 4}, {std::int64_t{1} << 28, 32, std::int64_t{1} << 30}};
    for (const Case& c : cases)
        EXPECT_EQ(StoredRowBytes(c.width, c.bitCount), c.bytes) << c.width << " pixels of " << c.bitCount << " bits";
}

// Both limits are inclusive: 100x10 is exactly 1000 pixels and fits, while 101 rows of 40 bytes is
// 4040 bytes and fails. A zero width or height is counted as 1. The last case multiplies 2^31 rows
// by 2^36 bytes, which is 2^67; that is past 64 bits and must be reported as not fitting.
TEST(StorageFits, PixelAndStorageLimits) {
    constexpr std::int64_t kPixels = 1000;
    constexpr std::int64_t kStorage = 4000;
    // Setting a limit to 2^62 takes it out of the way, so the other limit alone decides the case.
    constexpr std::int64_t kHuge = std::int64_t{1} << 62;
    struct Case {
        const char* name;
        std::int64_t width, height, rowBytes, maxPixels, maxStorage;
        bool fits;
    };
    const Case cases[] = {
        {"within both", 10, 10, 40, kPixels, kStorage, true},
        {"pixels at the limit", 100, 10, 12, kPixels, kStorage, true},
        {"one pixel row over", 100, 11, 12, kPixels, kStorage, false},
        {"storage at the limit", 10, 100, 40, kPixels, kStorage, true},
        {"storage one row over", 10, 101, 40, kHuge, kStorage, false},
        {"0 wide counts as 1 wide", 0, 1000, 0, kPixels, kStorage, true},
        {"0 wide, too many rows all the same", 0, 1001, 0, kPixels, kStorage, false},
        {"0 high counts as 1 high", 1001, 0, 4004, kPixels, kStorage, false},
        {"storage product past 64 bits", std::int64_t{1} << 31, std::int64_t{1} << 31, std::int64_t{1} << 36, kHuge,
         kHuge, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StorageFits(c.width, c.height, c.rowBytes, c.maxPixels, c.maxStorage), c.fits) << c.name;
}

}  // namespace
}  // namespace tessarine
