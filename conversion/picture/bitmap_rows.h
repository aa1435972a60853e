#pragma once
// The row target that keeps everything: the picture as a bitmap, rows decoded
// straight into a 24-bit one. What --depth, --ppm and the window-exact path use.

#include "bitmap.h"
#include "row_target.h"

#include <memory>

namespace tessarine {

class BitmapRows final : public RowTarget {
public:
    void TakeBitmap(std::unique_ptr<TBitmap> bitmap) override { bitmap_ = std::move(bitmap); }
    // A 24-bit device-independent bitmap (pf24bit), its pixels black until written.
    void BeginRows(std::int32_t width, std::int32_t height) override;
    std::uint8_t* RowStorage(std::int32_t y) noexcept override { return bitmap_->ScanLine(y); }
    void PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept override;

    // The picture, once it has arrived; nullptr before.
    std::unique_ptr<TBitmap> Take() noexcept { return std::move(bitmap_); }

private:
    std::unique_ptr<TBitmap> bitmap_;
};

}  // namespace tessarine
