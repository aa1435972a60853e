#pragma once
// Decoded rows (blue, green, red) put where an EXIF orientation says the picture
// is to be shown, so that no turned copy of the whole picture is made. Rows that
// stay whole in their orientation (as stored, or upside down) go to the caller's
// row target one by one; the others build the shown picture in a 24-bit bitmap.

#include "exif_orientation.h"
#include "conversion/picture/bitmap.h"
#include "conversion/picture/row_target.h"

#include <cstdint>

namespace tessarine::codecs {

// The stored picture's width and height as shown: the transposing and turning
// orientations (5 to 8) swap them.
inline bool SwapsSides(Orientation orientation) noexcept { return orientation >= Orientation::Transposed; }

// Plain data (no destructor), so that it may live in a frame a decoder's longjmp leaves.
class OrientedRows {
public:
    // Whether each stored row, in this orientation, is one shown row with its
    // pixels in order: those rows can go to a row target as they come.
    static bool KeepsRowsWhole(Orientation orientation) noexcept {
        return orientation == Orientation::AsStored || orientation == Orientation::MirroredTopBottom;
    }

    // Rows into `target` (BeginRows already called with the picture's size), for
    // an orientation KeepsRowsWhole() accepts.
    static OrientedRows IntoTarget(RowTarget& target, Orientation orientation, std::int32_t width, std::int32_t height) noexcept {
        OrientedRows rows(orientation, width, height);
        rows.target_ = &target;
        return rows;
    }

    // Rows into `bitmap` (24 bits a pixel, of the shown size), for any orientation.
    static OrientedRows IntoBitmap(TBitmap& bitmap, Orientation orientation, std::int32_t width, std::int32_t height) noexcept {
        OrientedRows rows(orientation, width, height);
        rows.bitmap_ = &bitmap;
        return rows;
    }

    // Where stored row y can be decoded straight into, when it lands whole on
    // one shown row whose storage the destination offers; otherwise nullptr, and
    // the row goes through Put.
    std::uint8_t* DirectRow(std::int32_t y) const noexcept;

    // Places stored row y (`width` pixels of 3 bytes; may be DirectRow(y)).
    void Put(std::int32_t y, const std::uint8_t* bgr) const noexcept;

private:
    OrientedRows(Orientation orientation, std::int32_t width, std::int32_t height) noexcept
        : orientation_(orientation), width_(width), height_(height) {}
    std::int32_t shownRow(std::int32_t y) const noexcept { return orientation_ == Orientation::MirroredTopBottom ? height_ - 1 - y : y; }

    RowTarget* target_ = nullptr;
    TBitmap* bitmap_ = nullptr;
    Orientation orientation_;
    std::int32_t width_;
    std::int32_t height_;
};

}  // namespace tessarine::codecs
