/*
 * Places each decoded stored row where the shown picture needs it: on the row target, turned top
 * to bottom where the orientation asks, or into the bitmap. In the bitmap, mirrored rows are
 * reversed pixel by pixel, and side-swapping orientations spread a row down one column.
 */
#include "oriented_rows.h"

#include <cstring>

namespace tessarine::codecs {

// A bitmap offers direct storage only in the orientations that keep rows whole; a target offers it
// whenever its RowStorage does.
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
        const bool flipH = orientation_ == Orientation::MirroredLeftRight || orientation_ == Orientation::TurnedHalf;
        const bool flipV = orientation_ == Orientation::TurnedHalf || orientation_ == Orientation::MirroredTopBottom;
        std::uint8_t* out = bitmap_->ScanLine(flipV ? height_ - 1 - y : y);
        // The row was already decoded into DirectRow(y), which is this same scan line, so there is
        // nothing to copy.
        if (out == bgr) return;
        if (!flipH) {
            std::memcpy(out, bgr, static_cast<std::size_t>(width_) * 3);
            return;
        }
        for (std::int32_t x = 0; x < width_; ++x) std::memcpy(out + 3 * (width_ - 1 - x), bgr + 3 * x, 3);
        return;
    }
    // A stored row becomes a column of the bitmap.
    const std::int32_t column =
        orientation_ == Orientation::Transposed || orientation_ == Orientation::TurnedAnticlockwise ? y : height_ - 1 - y;
    // For example, TurnedClockwise on a stored 4 x 3 picture: stored row 0 fills bitmap column 2,
    // with pixel 0 on bitmap row 0 and pixel 3 on row 3.
    const bool fromTop = orientation_ == Orientation::Transposed || orientation_ == Orientation::TurnedClockwise;
    for (std::int32_t x = 0; x < width_; ++x) {
        std::uint8_t* out = bitmap_->ScanLine(fromTop ? x : width_ - 1 - x) + 3 * static_cast<std::size_t>(column);
        std::memcpy(out, bgr + 3 * x, 3);
    }
}

}  // namespace tessarine::codecs
