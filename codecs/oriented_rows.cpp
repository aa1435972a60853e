#include "oriented_rows.h"

#include <cstring>

namespace tessarine::codecs {

// Stored pixel (x, y) of a W x H picture is shown at:
//   1 (x, y)        2 (W-1-x, y)        3 (W-1-x, H-1-y)    4 (x, H-1-y)
//   5 (y, x)        6 (H-1-y, x)        7 (H-1-y, W-1-x)    8 (y, W-1-x)

std::uint8_t* OrientedRows::DirectRow(std::int32_t y) const noexcept {
    if (target_ != nullptr) return target_->RowStorage(shownRow(y));
    return KeepsRowsWhole(orientation_) ? bitmap_->ScanLine(shownRow(y)) : nullptr;
}

void OrientedRows::Put(std::int32_t y, const std::uint8_t* bgr) const noexcept {
    if (target_ != nullptr) {
        target_->PutRow(shownRow(y), bgr);
        return;
    }
    if (!SwapsSides(orientation_)) {
        const bool flipH = orientation_ == 2 || orientation_ == 3;
        const bool flipV = orientation_ == 3 || orientation_ == 4;
        std::uint8_t* out = bitmap_->ScanLine(flipV ? height_ - 1 - y : y);
        if (out == bgr) return;
        if (!flipH) {
            std::memcpy(out, bgr, static_cast<std::size_t>(width_) * 3);
            return;
        }
        for (std::int32_t x = 0; x < width_; ++x) std::memcpy(out + 3 * (width_ - 1 - x), bgr + 3 * x, 3);
        return;
    }
    // A stored row becomes a column of the bitmap.
    const std::int32_t column = orientation_ == 5 || orientation_ == 8 ? y : height_ - 1 - y;
    const bool fromTop = orientation_ == 5 || orientation_ == 6;
    for (std::int32_t x = 0; x < width_; ++x) {
        std::uint8_t* out = bitmap_->ScanLine(fromTop ? x : width_ - 1 - x) + 3 * static_cast<std::size_t>(column);
        std::memcpy(out, bgr + 3 * x, 3);
    }
}

}  // namespace tessarine::codecs
