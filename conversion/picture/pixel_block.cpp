/*
 * Validates a block's size and allocates its pixels zeroed: the constructor takes its row bytes
 * from check, so a bad size or missing memory throws before any bitmap is changed.
 */
#include "pixel_block.h"

#include "bitmap.h"
#include "storage_size.h"
#include "conversion/errors.h"
#include "conversion/messages.h"

namespace tessarine::detail {

std::int64_t PixelBlock::check(std::int32_t width, std::int32_t height, int bitCount) {
    if (width < 0 || height < 0) throw Error(messages::kBitmapImageNotValid);
    const std::int64_t rowBytes = StoredRowBytes(width, bitCount);
    if (!StorageFits(width, height, rowBytes, TBitmap::kMaxPixels, TBitmap::kMaxStorageBytes))
        throw Error(messages::kBitmapImageNotValid);
    return rowBytes;
}

PixelBlock::PixelBlock(std::int32_t width, std::int32_t height, int bitCount, std::string_view failure) {
    const std::int64_t rowBytes = check(width, height, bitCount);
    const std::int64_t bytes = rowBytes * height;
    rowBytes_ = static_cast<std::size_t>(rowBytes);
    // A block 0 wide or 0 high keeps its row bytes but gets no memory, so hasPixels is false.
    if (bytes == 0) return;
    data_ = AllocateZeroed(static_cast<std::size_t>(bytes));
    if (!data_) throw Error(failure);
}

}  // namespace tessarine::detail
