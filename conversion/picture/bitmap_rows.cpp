/*
 * Creates the 24-bit bitmap a decoder fills and copies each finished row into its scan line.
 */
#include "bitmap_rows.h"

#include "pixel_block.h"
#include "conversion/errors.h"

#include <cstring>
#include <new>

namespace tessarine {

std::unique_ptr<TBitmap> CreateDecodedBitmap(std::int32_t width, std::int32_t height) {
    constexpr int kBitCount = 24;
    // Size limits are enforced here as Error, so an Error from the creation below is rethrown as
    // std::bad_alloc instead.
    detail::PixelBlock::check(width, height, kBitCount);
    DibLayout layout;
    layout.bitCount = kBitCount;
    try {
        return TBitmap::CreateIndependent(width, height, std::move(layout));
    } catch (const Error&) {
        throw std::bad_alloc();   // the size passed the check above: only memory is left
    }
}

void BitmapRows::BeginRows(std::int32_t width, std::int32_t height) { bitmap_ = CreateDecodedBitmap(width, height); }

void BitmapRows::PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept {
    std::uint8_t* row = bitmap_->ScanLine(y);
    // A row decoded in place through RowStorage already sits in the scan line, so nothing is
    // copied.
    if (row != bgr) std::memcpy(row, bgr, static_cast<std::size_t>(bitmap_->Width()) * 3);
}

}  // namespace tessarine
