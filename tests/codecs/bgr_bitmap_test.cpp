// The size check every decoder makes from its header, before anything is allocated:
// the pixel limit, the storage limit (rows of 24 bits padded to whole words), sides
// of 0, and sides no bitmap can have whatever the limits say.

#include "codecs/bgr_bitmap.h"
#include "conversion/errors.h"
#include "conversion/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tessarine {
namespace {

struct SizeCase {
    const char* name;
    std::uint64_t width;
    std::uint64_t height;
    ReadLimits limits;
    bool fits;
};

class PictureSizeCheck : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PictureSizeCheck, PassesWithinTheLimitsAndRefusesBeyondThem) {
    const SizeCase& c = GetParam();
    try {
        codecs::CheckPictureSize(c.width, c.height, c.limits);
        EXPECT_TRUE(c.fits) << "passed";
    } catch (const Error& e) {
        EXPECT_FALSE(c.fits) << "refused";
        EXPECT_EQ(e.message(), messages::kBitmapImageNotValid);
    }
}

constexpr std::uint64_t kHuge = std::uint64_t{1} << 33;
constexpr std::int64_t kAnyStorage = std::int64_t{1} << 62;

INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureSizeCheck,
    ::testing::Values(
        SizeCase{"pixels_at_the_limit", 32, 32, {1024, 1 << 20}, true},
        SizeCase{"one_column_beyond_the_pixels", 33, 32, {1024, 1 << 20}, false},
        SizeCase{"one_row_beyond_the_pixels", 32, 33, {1024, 1 << 20}, false},
        SizeCase{"one_side_beyond_the_pixels", 1025, 1, {1024, 1 << 20}, false},
        SizeCase{"no_width", 0, 5, {}, false},
        SizeCase{"no_height", 5, 0, {}, false},
        // 10 pixels of 3 bytes are a row of 32 bytes: 4 rows are 128.
        SizeCase{"storage_at_the_limit", 10, 4, {1024, 128}, true},
        SizeCase{"storage_one_byte_short", 10, 4, {1024, 127}, false},
        // A row of 1 pixel is padded to 4 bytes, and the padding is stored.
        SizeCase{"padding_counts_against_the_storage", 1, 8, {1024, 32}, true},
        SizeCase{"padding_beyond_the_storage", 1, 8, {1024, 31}, false},
        SizeCase{"the_bitmaps_own_limits_largest_square", 16384, 16384, {}, true},
        SizeCase{"the_bitmaps_own_limits_one_column_more", 16385, 16384, {}, false},
        // Sides whose product overflows 64 bits, and a side above 2^31 under
        // limits that would let its pixels and storage through.
        SizeCase{"sides_whose_product_overflows", kHuge, kHuge, {}, false},
        SizeCase{"widest_bitmap_under_vast_limits", 0x7FFFFFFF, 1, {kHuge, kAnyStorage}, true},
        SizeCase{"wider_than_any_bitmap_under_vast_limits", 0x80000000, 1, {kHuge, kAnyStorage}, false},
        SizeCase{"taller_than_any_bitmap_under_vast_limits", 1, 0x80000000, {kHuge, kAnyStorage}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
