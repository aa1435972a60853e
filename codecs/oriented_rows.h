#pragma once
// Decoded rows (blue, green, red) put into the bitmap as an EXIF orientation says
// the picture is to be shown, so that no turned copy of the whole picture is made;
// or, when only the text art is wanted, reduced to two colours as they come,
// straight into a monochrome bitmap, so that no 24-bit bitmap is made at all.

#include "conversion/picture/bitmap.h"
#include "conversion/picture/tcolor.h"

#include <cstdint>

namespace tessarine::codecs {

// The stored picture's width and height as shown: orientations 5 to 8 turn it by
// a quarter, swapping them.
inline bool SwapsSides(int orientation) noexcept { return orientation >= 5 && orientation <= 8; }

// Plain data (no destructor), so that it may live in a frame a decoder's longjmp leaves.
class OrientedRows {
public:
    // `target` (24 bits a pixel) has the shown size; the stored picture is `width` x `height`.
    OrientedRows(TBitmap& target, int orientation, std::int32_t width, std::int32_t height) noexcept
        : target_(&target), orientation_(orientation), width_(width), height_(height) {}

    // Whether rows in this orientation can be reduced as they come: those that keep
    // each row's pixels in order on one row (1 and 4). The others keep the bitmap.
    static bool Reducible(int orientation) noexcept { return orientation == 1 || orientation == 4; }

    // Rows reduced at `threshold` into `monochrome` (a device-dependent monochrome
    // bitmap of the shown size), for an orientation Reducible() accepts.
    static OrientedRows Reducing(TBitmap& monochrome, DarkBoundary threshold, int orientation, std::int32_t width,
                                 std::int32_t height) noexcept {
        OrientedRows rows(monochrome, orientation, width, height);
        rows.reducing_ = true;
        rows.threshold_ = threshold;
        return rows;
    }

    // Where stored row y can be decoded straight into, when the orientation keeps
    // its pixels in order on one row of a 24-bit target (1 and 4); otherwise (and
    // when reducing) nullptr, and the row goes through Put.
    std::uint8_t* DirectRow(std::int32_t y) const noexcept;

    // Places stored row y (`width` pixels of 3 bytes).
    void Put(std::int32_t y, const std::uint8_t* bgr) const noexcept;

private:
    TBitmap* target_;
    int orientation_;
    std::int32_t width_;
    std::int32_t height_;
    bool reducing_ = false;
    DarkBoundary threshold_;
};

}  // namespace tessarine::codecs
