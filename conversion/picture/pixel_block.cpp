#include "pixel_block.h"

#include "bitmap.h"
#include "conversion/errors.h"
#include "conversion/messages.h"

#include <algorithm>

namespace tessarine::detail {

std::int64_t PixelBlock::check(std::int32_t width, std::int32_t height, int bitCount) {
    if (width < 0 || height < 0) throw Error(messages::kBitmapImageNotValid);
    // Width and height are below 2^31, so their product fits 64 bits. Once it is
    // within the pixel limit, both are at most 2^28 and the byte count fits too.
    // 0 wide or high counts as 1: its rows or columns are bounded all the same.
    const std::int64_t pixels = std::int64_t{std::max(width, 1)} * std::max(height, 1);
    if (pixels > TBitmap::kMaxPixels) throw Error(messages::kBitmapImageNotValid);
    const std::int64_t rowBytes = (std::int64_t{width} * bitCount + 31) / 32 * 4;
    if (rowBytes * height > TBitmap::kMaxStorageBytes) throw Error(messages::kBitmapImageNotValid);
    return rowBytes;
}

PixelBlock::PixelBlock(std::int32_t width, std::int32_t height, int bitCount, std::string_view failure) {
    const std::int64_t rowBytes = check(width, height, bitCount);
    const std::int64_t bytes = rowBytes * height;
    rowBytes_ = static_cast<std::size_t>(rowBytes);
    if (bytes == 0) return;
    data_ = AllocateZeroed(static_cast<std::size_t>(bytes));
    if (!data_) throw Error(failure);
}

}  // namespace tessarine::detail
