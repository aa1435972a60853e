#include "bitmap_rows.h"

#include <cstring>

namespace tessarine {

void BitmapRows::BeginRows(std::int32_t width, std::int32_t height) {
    DibLayout layout;
    layout.bitCount = 24;
    bitmap_ = TBitmap::CreateIndependent(width, height, std::move(layout));
}

void BitmapRows::PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept {
    std::uint8_t* row = bitmap_->ScanLine(y);
    if (row != bgr) std::memcpy(row, bgr, static_cast<std::size_t>(bitmap_->Width()) * 3);
}

}  // namespace tessarine
