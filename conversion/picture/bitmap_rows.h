#pragma once
// The row target that keeps everything: the picture as a bitmap, rows decoded
// straight into a 24-bit one. What --depth, --ppm and the window-exact path use.

#include "bitmap.h"
#include "row_target.h"

#include <memory>

namespace tessarine {

// A 24-bit device-independent bitmap (pf24bit) for a decoded picture, its pixels
// black. Throws Error "Bitmap image is not valid" beyond the bitmap's limits, and
// std::bad_alloc when the memory cannot be had: unlike a bitmap file's header
// (which the window refuses as not valid either way), a picture within the
// limits is no fault of its file.
std::unique_ptr<TBitmap> CreateDecodedBitmap(std::int32_t width, std::int32_t height);

class BitmapRows final : public RowTarget {
public:
    void TakeBitmap(std::unique_ptr<TBitmap> bitmap) override { bitmap_ = std::move(bitmap); }
    // CreateDecodedBitmap's, its pixels black until written.
    void BeginRows(std::int32_t width, std::int32_t height) override;
    std::uint8_t* RowStorage(std::int32_t y) noexcept override { return bitmap_->ScanLine(y); }
    void PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept override;

    // The picture, once it has arrived; nullptr before.
    std::unique_ptr<TBitmap> Take() noexcept { return std::move(bitmap_); }

private:
    std::unique_ptr<TBitmap> bitmap_;
};

}  // namespace tessarine
